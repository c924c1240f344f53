// The acceleration wave that some loggers record around a shock event, taken
// from a recording's parsed data set, and its export as semicolon-separated text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "datamodel/data_set.h"
#include "foundation/date_time.h"

namespace tavrilon {

struct TShockwave {
  static constexpr const char* kTitles[3] = {"X", "Y", "Z"};

  // A sample block with the requested time stamp was found.
  bool found = false;
  // Which of X, Y and Z were taken; the values of a series not taken stay empty.
  std::array<bool, 3> active{true, true, true};
  // One value per sample, in G when the recording carries the axis records,
  // otherwise the raw counts.
  std::array<std::vector<float>, 3> series;
  // The value axis: symmetric about 0 and holding every value (both 0 for a
  // wave without values).
  double axisMin = 0, axisMax = 0;

  int SampleCount() const;
};

// The wave of the first DBG_ACD item (from index 1 on) whose time stamp equals
// `stamp` exactly, for the series marked in `active`.  Samples are scaled to G
// when the recording has a DAT block version (0 or more) and the axis record
// (PAR_AccParX/Y/Z) of that series: counts x acc_k1 / 1000, rounded, through
// the recording's acceleration range factor (PAR_MaxG, 10 G when absent).
TShockwave ExtractShockwave(TDataSet& data, TDateTime stamp, std::array<bool, 3> active);

// The export text: a header line with the titles of the series taken, then one
// line per sample index, ";" between fields, "." as decimal point, CR LF.
std::string ShockwaveCsv(const TShockwave& wave);
// Writes the export text to `fileName` through a temporary file that replaces
// the old file only when complete; a failure raises EFileError and leaves any
// old file as it was.
void ExportShockwave(const std::string& fileName, const TShockwave& wave);

}  // namespace tavrilon
