// The extremes of the values window's max page: lowest and highest
// temperature, humidity and pressure of a recording, as the texts the page
// shows and as the numbers the graph's auto-scale fits to.  Both come from the
// same text, so the page and the axes never disagree.
#pragma once

#include <string>

#include "datamodel/recording/tr_data_db.h"

namespace tavrilon {

struct TExtremeValue {
  bool found = false;
  TEntry entry;
  std::string text;     // the value's own text in the display unit
  bool parsed = false;  // the text reads as a number
  double value = 0;     // that number
  TDateTime time = 0;
  int32_t sensor = 0;
};

struct TMaxPageExtremes {
  TExtremeValue tempMin, tempMax, rhMin, rhMax, pressureMin, pressureMax;
};

// The rows that hold those extremes.  The choice compares stored values, so it
// holds in every display unit; it walks the whole recording (a worker may find
// them once, right after the load).
struct TMaxPageEntries {
  TEntry tempMin, tempMax, rhMin, rhMax, pressureMin, pressureMax;
};

TMaxPageEntries FindMaxPageEntries(TTRDataDB& db);
// The texts and numbers of found entries in the current display units.
TMaxPageExtremes MaxPageExtremesOf(const TMaxPageEntries& entries);
TMaxPageExtremes ComputeMaxPageExtremes(TTRDataDB& db);

}  // namespace tavrilon
