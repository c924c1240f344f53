// The walks of the printed reports and report windows over one recording and a
// time range, without a printer or a window: the extreme values of each channel,
// the ten highest acceleration events and both histogram countings.
//
// Rows are in file order and a logger's clock may go back, so every walk tests
// each row's time against the range; a row belongs to the range when its time
// is at or after the start and at or before the end.
#pragma once

#include <array>
#include <cstdint>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "views/reports/hi_acc.h"

namespace tavrilon {

class TTRDataGraph;

struct TReportRange {
  TDateTime from = 0, to = 0;
  bool Contains(TDateTime t) const { return t >= from && t <= to; }
};

// What a walk over the acceleration events needs besides the range.
struct TAccWalk {
  TReportRange range;
  // Raw counts divided by this give hundredths of g (the recording's ARF / 100).
  double divisor = 1;
  // Axes the report leaves out: 1 X, 2 Y, 4 Z.
  uint8_t excluded = 0;
  // The active filter, when there is one: events that do not pass are skipped.
  const TAccFilter* filter = nullptr;
  int arf = 100;
};

// The recording's measuring range in g: its maximum G, or 10 g (what its
// resolution factor means) when it states none.
double ReportMaxG(TTRDataDB& db);
// A walk of the recording's events in the range, with nothing excluded.
TAccWalk AccWalkOf(TTRDataDB& db, TReportRange range);
// The same walk as the graph shows it: the axes it does not show excluded,
// its active filter applied.
TAccWalk AccWalkOf(TTRDataGraph& graph, TReportRange range);
// The excluded-axis bits of a graph's shown scales.
uint8_t ExcludedAxesOf(const TTRDataGraph& graph);

// ---- extremes
struct TAccAxisExtreme {
  bool found = false;  // a visible value other than 0.00 g
  int value = 0;       // hundredths of g, with its sign
  int ms = 0;
  TDateTime time = 0;
};
// Per axis X, Y, Z: the largest absolute value, on a tie the longer duration;
// the first such event wins a complete tie.
std::array<TAccAxisExtreme, 3> FindAccExtremes(TTRDataDB& db, const TAccWalk& walk);

struct TScalarExtreme {
  bool present = false;  // the recording has values of this kind
  bool found = false;    // a visible value lies in the range
  int max = 0, min = 0;  // stored units: tenths (temperature, humidity), mbar, degrees
  TDateTime maxTime = 0, minTime = 0;
};
struct TSensorExtremes {
  TScalarExtreme temp, rh, pressure, angleX, angleY;
};
// Maximum and minimum start from the first visible value in the range and are
// tracked each on its own.
TSensorExtremes FindSensorExtremes(TTRDataDB& db, TReportRange range);

// ---- top 10
// Every event in the range that passes the filter, added to the cleared list.
void CollectTopEvents(TTRDataDB& db, const TAccWalk& walk, THiAccList& list);

// ---- histograms
using TAxisBins10 = std::array<std::array<int, 10>, 3>;
// The project report's histogram: ten bins of maxG / 10 per axis; a value of
// exactly k bin widths counts in bin k - 1, values above maxG in bin 9, values
// of 0 nowhere.
TAxisBins10 CountHistogramBins(TTRDataDB& db, const TAccWalk& walk, double maxG);

using TAxisBins5 = std::array<std::array<int, 5>, 3>;
// The histogram report's five intervals between six limits (hundredths of g):
// interval k counts limits[k] <= value <= limits[k + 1], so a value on a shared
// limit counts in both neighbours.
TAxisBins5 CountHistogramIntervals(TTRDataDB& db, const TAccWalk& walk, const std::array<int, 6>& limits);

// The vertical scale of the histogram page for its largest count.
struct THistogramScale {
  int labelStep = 1;
  int steps = 1;
  double pixelsPerCount = 0;
  int pixelsPerStep = 0;
};
THistogramScale HistogramScale(int largestCount, int plotHeight);

}  // namespace tavrilon
