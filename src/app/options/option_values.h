// The user options as plain values, their defaults, and how they are read from
// and written to the settings store.  The options dialog shows these values in
// its controls; this part knows no widget, so tables can test it.
//
// Every stored option lives below the store's "\Settings" key in one of five
// sub-keys (kGraphKey ...).  A load fills the values in a fixed order of steps;
// the first failure ends it, and the values of later steps stay as they were.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "datamodel/recording/acc_filter.h"
#include "foundation/font_value.h"
#include "foundation/geometry.h"

namespace tavrilon {

class TTRRegistry;

inline constexpr const char* kPropertiesKey = "\\Properties";
inline constexpr const char* kGraphKey = "\\Properties\\Graph";
inline constexpr const char* kMiscKey = "\\Properties\\Misc";
inline constexpr const char* kPrinterKey = "\\Properties\\Printer";
inline constexpr const char* kParametersKey = "\\Properties\\Parameters";
inline constexpr const char* kErrorReportKey = "\\Properties\\ErrorReport";
// The largest legacy template ("Params") and parameter template ("NewParams") read.
inline constexpr int kParamsReadLimit = 1024;
inline constexpr int kNewParamsReadLimit = 32768;

// The ten initial time scales of "Initial time scale range".
inline constexpr int kTimeScaleCount = 10;
inline constexpr const char* kTimeScaleNames[kTimeScaleCount] = {
    "Scale 60 s", "Scale 10 min", "Scale 1 h", "Scale 12 h", "Scale 24 h",
    "Scale 5 days", "Scale 10 days", "Scale 20 days", "Scale 40 days", "Scale database"};

// The graph font of a first start: Arial Narrow's metric twin, 9 pixels high.
TFontValue DefaultGraphFont();

// The values as the dialog holds them when it is made.  Temperatures are in
// degrees Celsius and pressures in millibar whatever unit shows them.
struct TOptionValues {
  // ---- Graph
  int pressureUnit = 0;  // 0 mbar, 1 psi, 2 kPa
  int tempUnit = 0;      // 0 °C, 1 °F
  bool showNear = true;
  bool showGPSErrors = false;
  bool autoMap = false;
  bool autoAcc = true;
  bool autoTemp = true;
  bool autoRh = true;
  bool autoPressure = true;
  bool accCentered = true;
  std::string accWidth = "5";
  std::string maxAcc = "100", minAcc = "-100", stepAcc = "20";
  std::string maxRh = "100", minRh = "0", stepRh = "10";
  double maxTemp = 80, minTemp = -80, stepTemp = 16;
  double maxPressure = 2000, minPressure = 0, stepPressure = 200;
  int timeScale = -1;  // no item
  bool clampRh = false;  // off on the form; a load without a stored value turns it on
  std::array<TAccFilter, 4> filters;
  int filterActive = -1;  // 0..3 for A..D, -1 none
  // Written only when the user picked a font in this run; never read back
  // before this version (now it is, see LoadOptions).
  bool graphFontPicked = false;
  TFontValue graphFont = DefaultGraphFont();

  // ---- Misc
  std::string gpsMapCommand = "c:\\temp\\test.bat %f %f";
  bool gpsInternal = true;
  bool gpsExternal = false;
  bool utcGSM = true;
  bool utcShowLocal = true;

  // ---- Extras
  bool exclAccEnabled = true;
  std::string exclAccTime = "2500";
  bool useDefaultAccLength = false;
  bool rawRh = false;
  int minBatteryLevel = 1500;
  int minBackupLevel = 1500;
  bool useNewDataParser = true;
  std::string minAccRegLimit = "2";
  std::string minAccRegLimit2 = "5";

  // ---- Printer
  bool prnUseMargin = true;
  std::string marginTop = "2", marginLeft = "2", marginRight = "2", marginBottom = "2";
  bool showPageBreaks = false;
  bool graphOptLegend = false, graphOptParams = false, graphOptMinMax = false;
  bool projRptEventSummary = true, projRptTop10Acc = true, projRptAccHistogram = true;
  bool projRptLegend = false, projRptSummaryGraph = true, projRptSensorGraphs = true;

  // ---- Error Reporting
  bool erEnabled = false;
  std::string erHostname = "ftp://";
  std::string erPort = "21";
  std::string erUsername;
  std::string erPassword;

  // ---- held for the run only
  std::string dataSeparator = ";";
  bool ignoreTimeErrors = false;
  bool skipTimeErrors = false;
  bool skipOutsideStartStop = false;

  bool operator==(const TOptionValues&) const = default;
};

// The values a first start shows: the form's values with the fallbacks a load
// applies when nothing is stored ("Clamp Rh when close to zero" on).  "Load
// &defaults" puts the controls back to these.
TOptionValues DefaultOptionValues();

// Work a load or save does beside the option values, at its place in the
// order of steps; each may be left empty.  An exception from one of them ends
// the load or save like any other failure.
struct TOptionSteps {
  std::function<void()> params;     // "Params" (step 1)
  std::function<void()> newParams;  // "NewParams" (step 2)
  std::function<void()> comm;       // the communication settings
  // Between the units and the scale values of a load: the unit settings take effect.
  std::function<void(const TOptionValues&)> unitsLoaded;
};

// Reads the stored options into `v`.  A missing value keeps what `v` holds
// unless its option has a fallback (units 0; "ClampRh", "GPSInternal", the UTC
// options on; no "GPSExternal" means OpenStreetMap).  Filters fall through: a
// value missing for a letter keeps the letter before it (A starts from the
// filter defaults).  Returns "" or the message of the failure that ended the load.
std::string LoadOptions(const TTRRegistry& store, TOptionValues& v, const TOptionSteps& steps = {});

// Writes every stored option of `v` in the order of the save; the first
// failure raises.  The steps run at their places ("Params", "NewParams" at the
// start, the communication settings before the error-report values).  The
// whole save, the steps' writes included, is one write of the store: false
// when it could not be written (the store then holds what it held), and a
// failure that raises leaves the store as it was.  Inside a caller's
// SettingsBatch it joins that batch, whose end answers instead.
bool SaveOptions(TTRRegistry& store, const TOptionValues& v, const TOptionSteps& steps = {});

// A temperature or pressure as stored: temperatures in the user's number
// format ("30", "-12,5"), pressures as "%.0f" of millibar.
std::string StoredTemperatureText(double celsius);
std::string StoredPressureText(double mbar);
// Temperature scale values beyond +-kTemperatureScaleLimit degrees are refused:
// their slope range would leave the display settings' whole numbers.
inline constexpr double kTemperatureScaleLimit = 1e6;
bool TemperatureScaleValueInRange(double degrees);
// The stored texts read back; `fallback` when the text does not parse or a
// temperature is out of range (with a debug line).
double ParseStoredTemperature(const std::string& text, double fallback);
double ParseStoredPressure(const std::string& text, double fallback);

// The early-acceleration time: the text as an integer, 2500 when it is none.
int EarlyAccTime(const std::string& text);
// "Minimum acc reg limit": for MaxG above 2 the 1/10 g limit, else the 1/100 g
// limit, in g (0 for a text that is no integer).
double MinAccRegLimit(const TOptionValues& v, uint32_t maxG);
// The hint of "Select &Font" once a font was picked: "Graph Font: " + name,
// size and the style words ("Graph Font: Liberation Sans, 9, Bold, Italic").
std::string GraphFontHint(const TFontValue& font);

// The check on leaving "Initial scale values" and on OK: the texts (user's
// number format) of Acc, Temp, Rh and Pressure in this order; for each column
// its maximum must lie above its minimum ("Range check failed for Temp") and
// its step above 0 ("Step must be greater than 0 for Temp"), since a step of 0
// never ends the graph's tick loop.  The message of the first failure (or the
// conversion error of a text that is no number); "" when all pass.
struct TScaleTexts {
  std::string accMax, accMin, tempMax, tempMin, rhMax, rhMin;
  std::string pressureMax, pressureMin;
  std::string accStep, tempStep, rhStep, pressureStep;
};
std::string ScaleRangeError(const TScaleTexts& texts);
// The check on leaving an Rh edit: "" for an integer up to 100.
std::string RhValueError(const std::string& text);
// The margin spin buttons: the text as an integer plus `delta`; false with a
// message in `error` when the text is no integer.
bool StepIntegerText(std::string& text, int delta, std::string& error);

// Active filter of the four "Filter active from start" marks: the highest
// marked letter, -1 for none.
int HighestMarked(const std::array<bool, 4>& marks);

// The axis range and steps of the pressure-slope graph from the scale values
// as shown (display units): Left -h, Right h with h = (tMax - tMin) / 2, Top the
// pressure maximum, Bottom its minimum; each to the nearest integer, halves to even.
TRect SlopeRangeOf(double tMax, double tMin, double pMax, double pMin);
TPoint SlopeStepsOf(double tStep, double pStep);

// Copies the display and import options into TTRSettings.  The slope range
// and steps come from the shown scale numbers (display units).
struct TShownScale {
  double tMax = 80, tMin = -80, tStep = 16, pMax = 2000, pMin = 0, pStep = 200;
};
void ApplyToTTRSettings(const TOptionValues& v, const TShownScale& shown);
// The shown scale numbers of `v` as the unit converters format them under the
// current TTRSettings units.
TShownScale ShownScaleOf(const TOptionValues& v);

}  // namespace tavrilon
