// The options a data window takes over when it loads a recording, as the
// texts and states of the options dialog's controls, and how they set up a
// graph.  No widget here: tests fill the values directly.
#pragma once

#include <string>
#include <vector>

#include "datamodel/recording/acc_filter.h"
#include "views/reports/graph_printer.h"

namespace tavrilon {

class TPropFrm;
class TTRDataGraph;

struct TDataFrmOptions {
  bool fontPicked = false;
  std::string fontName;
  double fontSize = 0;
  bool autoAcc = true, autoTemp = true, autoRh = true, autoPressure = true;
  bool zeroCentered = true;
  std::string accWidth = "5";
  bool haveFilters = false;  // the four default filters below are valid
  TAccFilterList filters{4};
  int initActiveFilter = -1;  // 0..3 for A..D
  bool showGPSErrors = false;
  int pressureUnit = 0;  // 0 mbar, 1 psi, 2 kPa
  int tempUnit = 0;      // 0 °C, 1 °F
  // "Initial scale values", as typed.
  std::string accMax, accMin, accStep, rhMax, rhMin, rhStep, tempMax, tempMin, tempStep;
  std::string pressureMax, pressureMin, pressureStep;
  int initScale = -1;  // "Initial time scale range": no selection
  bool showPageBreaks = false;
  bool showNear = true;
  std::string dataSeparator = ";";  // "Data separator"
};

// The options as the options dialog holds them now.
TDataFrmOptions DataFrmOptionsFrom(TPropFrm& prop);

// The printed margins and the report sections ticked by default; a margin
// that is not a whole number raises EConvertError before anything prints.
TGraphPrintOptions GraphPrintOptionsFrom(TPropFrm& prop);

// Sets up the graph as the options say (font, auto scale, zero line, bar width,
// filters, GPS errors, display units, initial scales, acceleration resolution);
// a text that is not a number takes its fallback.  Returns the filter to
// activate (0..3) or -1.
int ApplyGraphOptions(TTRDataGraph& graph, const TDataFrmOptions& o, int arf);

// The part of those options that the options dialog's OK re-applies to an
// open window: auto-scaled axes, zero line, bar width and GSM/GPS errors.
// Filters, scales and units the user may have changed in the window stay.
void ApplyDisplayOptions(TTRDataGraph& graph, const TDataFrmOptions& o);

// The ids of the "Select Sensor" list: every temperature id, then every
// humidity id not among them, the internal sensor (0) first when any id is
// above 0; ascending.
std::vector<int> SensorListIds(const std::vector<int32_t>& temp, const std::vector<int32_t>& rh);
// "Internal" for 0, else the id.
std::string SensorListText(int id);

}  // namespace tavrilon
