/*
 * Condenses a recording's events into the figures the reports show: extremes, top events and
 * histogram counts. AccWalkOf collects the settings of an acceleration walk, and the acceleration
 * functions hand them to WalkAcc, which applies the time range, the filter and the scaling.
 * Visibility bits and excluded axes are left to the callbacks. The other sensors go through
 * ScalarExtreme, and HistogramScale turns the largest count into axis steps.
 */
#include "views/reports/report_walks.h"

#include <cmath>
#include <cstdlib>

#include "datamodel/data_item_type.h"
#include "views/graph/tr_data_graph.h"
#include "views/score/score_logic.h"

namespace tavrilon {

namespace {

// Signed x, y, z in hundredths of g. Bits 1, 2 and 4 of `visible` stand for the same three axes.
struct TAxisValues {
  int v[3];
  uint8_t visible;
};

// The range's events that pass the filter: `f(record, values in hundredths of g)`.
template <typename F>
void WalkAcc(TTRDataDB& db, const TAccWalk& walk, F&& f) {
  TEntryStore& rows = db.Rows();
  auto& acc = rows.Acc();
  const int n = acc.Count();
  // A divisor of zero or less is replaced by 1, so the raw values pass unscaled instead of being
  // divided by zero.
  const double div = walk.divisor > 0 ? walk.divisor : 1;
  for (int i = 0; i < n; ++i) {
    const TAccRec& r = acc[i];
    if (!walk.range.Contains(rows.Time(r.row))) continue;
    if (walk.filter && !AccEventPasses(TAccEntry(&rows, i), *walk.filter, walk.arf)) continue;
    // Truncation goes toward zero, so both signs shrink alike: with a divisor of 2.5, 1001 becomes
    // 400 and -1001 becomes -400.
    const TAxisValues a{{static_cast<int>(std::trunc(r.x / div)), static_cast<int>(std::trunc(r.y / div)),
                         static_cast<int>(std::trunc(r.z / div))},
                        r.visible};
    f(r, a);
  }
}

// Seeds from the first visible value, then tracks maximum and minimum apart.
template <typename Chain, typename Visible, typename Value>
TScalarExtreme ScalarExtreme(TTRDataDB& db, const Chain& chain, TReportRange range, Visible visible, Value value) {
  TScalarExtreme e;
  const int n = chain.Count();
  // `present` tells that records exist at all, `found` that a visible one lies in the range.
  e.present = n > 0;
  const TEntryStore& rows = db.Rows();
  for (int i = 0; i < n; ++i) {
    const auto& r = chain[i];
    if (!visible(r)) continue;
    const TDateTime t = rows.Time(r.row);
    if (!range.Contains(t)) continue;
    const int v = value(r);
    if (!e.found) {
      e.found = true;
      e.max = e.min = v;
      e.maxTime = e.minTime = t;
      continue;
    }
    // Strict comparisons: of equal values, the first in the chain keeps its time.
    if (v > e.max) e.max = v, e.maxTime = t;
    if (v < e.min) e.min = v, e.minTime = t;
  }
  return e;
}

}  // namespace

double ReportMaxG(TTRDataDB& db) {
  double maxG = 0;
  // A missing range, or one below 0.01, falls back to 10.
  if (db.GetFloat(PAR_MaxG, maxG) && maxG >= 0.01) return maxG;
  return 10;
}

TAccWalk AccWalkOf(TTRDataDB& db, TReportRange range) {
  TAccWalk w;
  w.range = range;
  w.arf = db.GetARF();
  // Dividing raw values by arf / 100 gives hundredths of g: with an arf of 50 the divisor is 0.5,
  // and a raw 200 becomes 400, or 4 g.
  w.divisor = w.arf / 100.0;
  return w;
}

// Sets the bit of each axis the graph does not show: with X alone visible the result is 2 + 4 = 6.
uint8_t ExcludedAxesOf(const TTRDataGraph& graph) {
  const TScales s = graph.Scales();
  return static_cast<uint8_t>((s.Contains(TScaleItem::fsAccX) ? 0 : 1) | (s.Contains(TScaleItem::fsAccY) ? 0 : 2) |
                              (s.Contains(TScaleItem::fsAccZ) ? 0 : 4));
}

TAccWalk AccWalkOf(TTRDataGraph& graph, TReportRange range) {
  TAccWalk w = AccWalkOf(graph.Db(), range);
  w.excluded = ExcludedAxesOf(graph);
  w.filter = graph.AppliedAccFilter();
  return w;
}

std::array<TAccAxisExtreme, 3> FindAccExtremes(TTRDataDB& db, const TAccWalk& walk) {
  std::array<TAccAxisExtreme, 3> ex;
  std::array<bool, 3> seeded{};
  WalkAcc(db, walk, [&](const TAccRec& r, const TAxisValues& a) {
    const int ms[3] = {r.x_tid, r.y_tid, r.z_tid};
    for (int k = 0; k < 3; ++k) {
      if (!(a.visible & (1 << k))) continue;
      TAccAxisExtreme& e = ex[static_cast<size_t>(k)];
      const int cand = std::abs(a.v[k]), cur = std::abs(e.value);
      // The larger magnitude wins and a tie goes to the longer duration, while the stored value
      // keeps its sign: -300 replaces 250, and a longer 300 then replaces -300. The first visible
      // value always seeds, even a zero.
      if (seeded[static_cast<size_t>(k)] && !(cand > cur || (cand == cur && ms[k] > e.ms))) continue;
      seeded[static_cast<size_t>(k)] = true;
      e.value = a.v[k];
      e.ms = ms[k];
      e.time = db.Rows().Time(r.row);
    }
  });
  // An axis whose visible values were all zero counts as not found.
  for (auto& e : ex) e.found = e.value != 0;
  return ex;
}

TSensorExtremes FindSensorExtremes(TTRDataDB& db, TReportRange range) {
  TEntryStore& rows = db.Rows();
  const auto scalarVisible = [](const TScalarRec& r) { return r.visible; };
  const auto scalarValue = [](const TScalarRec& r) { return static_cast<int>(r.value); };
  TSensorExtremes s;
  s.temp = ScalarExtreme(db, rows.Temp(), range, scalarVisible, scalarValue);
  s.rh = ScalarExtreme(db, rows.Moist(), range, scalarVisible, scalarValue);
  s.pressure = ScalarExtreme(db, rows.Pressure(), range, scalarVisible, scalarValue);
  // One record carries both angles with separate visibility bits, so each gets its own pass.
  s.angleX = ScalarExtreme(
      db, rows.Angle(), range, [](const TAngleRec& r) { return (r.visible & 1) != 0; },
      [](const TAngleRec& r) { return static_cast<int>(r.x); });
  s.angleY = ScalarExtreme(
      db, rows.Angle(), range, [](const TAngleRec& r) { return (r.visible & 2) != 0; },
      [](const TAngleRec& r) { return static_cast<int>(r.y); });
  return s;
}

// Replaces the list's content. Values are passed on in g, and the excluded axes go along for the
// list to deal with.
void CollectTopEvents(TTRDataDB& db, const TAccWalk& walk, THiAccList& list) {
  list.Clear();
  WalkAcc(db, walk, [&](const TAccRec& r, const TAxisValues& a) {
    list.Add(db.Rows().Time(r.row), a.v[0] / 100.0, a.v[1] / 100.0, a.v[2] / 100.0, r.x_tid, r.y_tid, r.z_tid,
             walk.excluded, static_cast<uint8_t>(a.visible & 7));
  });
}

TAxisBins10 CountHistogramBins(TTRDataDB& db, const TAccWalk& walk, double maxG) {
  TAxisBins10 bins{};
  // A tenth of the range: maxG 10 gives 100, or 1 g per bin.
  const double width = maxG * 10;  // hundredths of g
  // Written as a negation so that NaN is caught too, as well as zero and negative ranges.
  if (!(width > 0)) return bins;
  WalkAcc(db, walk, [&](const TAccRec&, const TAxisValues& a) {
    for (int k = 0; k < 3; ++k) {
      if (!(a.visible & (1 << k))) continue;
      const double v = std::abs(a.v[k]);
      // Zero belongs to no bin. A bin excludes its lower bound and includes its upper one: at
      // width 100, the value 100 falls in bin 0 and 101 in bin 1. Anything beyond the range ends
      // up in bin 9.
      if (!(v > 0)) continue;
      // The highest bin i with v > i x width.
      int i = v / width > 9 ? 9 : static_cast<int>(v / width);
      while (i > 0 && !(v > i * width)) --i;
      while (i < 9 && v > (i + 1) * width) ++i;
      ++bins[static_cast<size_t>(k)][static_cast<size_t>(i)];
    }
  });
  return bins;
}

// Both ends of an interval are inclusive and the loop doesn't stop at a match: with limits 100,
// 200, 300, a peak of 200 counts in both intervals. Magnitudes outside the limits are not counted.
TAxisBins5 CountHistogramIntervals(TTRDataDB& db, const TAccWalk& walk, const std::array<int, 6>& limits) {
  TAxisBins5 bins{};
  WalkAcc(db, walk, [&](const TAccRec&, const TAxisValues& a) {
    for (int k = 0; k < 3; ++k) {
      if (!(a.visible & (1 << k))) continue;
      const int v = std::abs(a.v[k]);
      for (size_t i = 0; i < 5; ++i)
        if (limits[i] <= v && v <= limits[i + 1]) ++bins[static_cast<size_t>(k)][i];
    }
  });
  return bins;
}

THistogramScale HistogramScale(int largestCount, int plotHeight) {
  THistogramScale s;
  const double p = plotHeight;
  if (largestCount <= 0) {  // nothing counted: one step, no bars
    s.pixelsPerCount = p;
    s.pixelsPerStep = plotHeight;
    return s;
  }
  // Few counts get one step each: 7 counts on 100 pixels make steps of 14, while pixelsPerCount
  // keeps the fraction.
  if (largestCount <= 20) {
    s.steps = largestCount;
    s.pixelsPerCount = p / largestCount;
    s.pixelsPerStep = static_cast<int>(std::trunc(p / largestCount));
    return s;
  }
  // Ten steps up to the top of the scale: 50, 100, 200, 500, 1000, then the
  // next power of ten.
  int top = 0;
  for (int t : {50, 100, 200, 500, 1000})
    if (largestCount <= t) {
      top = t;
      break;
    }
  // 25000 leads to a top of 100000. The bound stops the growth at 1000000000, which still fits an
  // int.
  if (top == 0) {
    top = 10000;
    while (top < largestCount && top <= 100000000) top *= 10;
  }
  s.steps = 10;
  // A largest count of 137 gives top 200 and labels 20 apart; on 300 pixels that is 1.5 per count
  // and 30 per step.
  s.labelStep = top / 10;
  s.pixelsPerCount = p / top;
  s.pixelsPerStep = static_cast<int>(std::trunc(p / 10));
  return s;
}

}  // namespace tavrilon
