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

TMaxPageExtremes ComputeMaxPageExtremes(TTRDataDB& db);

}  // namespace tavrilon
