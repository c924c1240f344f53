/*
 * Moves the user options between a plain value struct and the settings store, and checks and
 * converts the texts that are edited. Tables pair a stored name with a struct member, and the same
 * tables drive loading and saving, so those options cannot get out of step; the others are read
 * and written one by one. Temperatures and pressures are stored in Celsius and millibar, and
 * ShownScaleOf turns them into display units. ApplyToTTRSettings hands the result to the
 * program-wide TTRSettings, whose units have to be in force before ShownScaleOf is called.
 */
#include "app/options/option_values.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <exception>
#include <variant>

#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/saturate.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"
#include "foundation/unit_converters.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

// Letters and axes are joined by index into the stored names. kAxes and kAxisNames have to keep
// the same order, or a value would be filed under another axis.
constexpr const char kFilterLetters[4] = {'A', 'B', 'C', 'D'};
constexpr TAccAxis kAxes[3] = {TAccAxis::X, TAccAxis::Y, TAccAxis::Z};
constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};

// FilterValueName(0, 0, "Min") gives "FilterA_AccXMin". These names are the keys in the store, so
// with a changed spelling a load would no longer find values saved before.
std::string FilterValueName(int filter, int axis, const char* field) {
  return std::string("Filter") + kFilterLetters[filter] + "_Acc" + kAxisNames[axis] + field;
}

// Reads of one sub-key; each leaves the value untouched when nothing is stored.
class Reader {
 public:
  Reader(const TTRRegistry& store, const char* subKey) : store_(store), subKey_(subKey) {}
  bool Get(const char* name, bool& v) const { return store_.GetSettings(name, v, subKey_); }
  bool Get(const char* name, std::string& v) const { return store_.GetSettings(name, v, subKey_); }
  bool Get(const char* name, int& v) const {
    int32_t i = 0;
    if (!store_.GetSettings(name, i, subKey_)) return false;
    v = i;
    return true;
  }
  // With a value for a missing one.
  template <typename T, typename D>
  void Get(const char* name, T& v, const D& missing) const {
    if (!Get(name, v)) v = missing;
  }

 private:
  const TTRRegistry& store_;
  std::string subKey_;
};

class Writer {
 public:
  Writer(TTRRegistry& store, const char* subKey) : store_(store), subKey_(subKey) {}
  // A bare char pointer would pick this overload, because its conversion to bool ranks above the
  // one to std::string; text has to be passed as a std::string.
  void Set(const char* name, bool v) const { store_.SetSettings(name, v, subKey_); }
  void Set(const char* name, int v) const { store_.SetSettings(name, static_cast<int32_t>(v), subKey_); }
  void Set(const char* name, const std::string& v) const { store_.SetSettings(name, v, subKey_); }
  void Set(const char* name, const TFontValue& v) const { store_.SetSettings(name, v, subKey_); }

 private:
  TTRRegistry& store_;
  std::string subKey_;
};

// Options read and written one by one, in the order of the save.
using Member = std::variant<bool TOptionValues::*, int TOptionValues::*, std::string TOptionValues::*>;
// Ties a stored name to a member of TOptionValues. The member's type picks the Reader and Writer
// overload, so a new kind of member needs an entry in the variant and a two-argument Get and Set.
struct Field {
  const char* name;
  Member member;
};

const Field kGraphChecks[] = {
    {"Score_ShowNear", &TOptionValues::showNear},      {"ShowGPSErrors", &TOptionValues::showGPSErrors},
    {"Init_AutoAcc", &TOptionValues::autoAcc},         {"Init_AutoTemp", &TOptionValues::autoTemp},
    {"Init_AutoRh", &TOptionValues::autoRh},           {"Init_AutoPressure", &TOptionValues::autoPressure},
    {"Init_AccCentered", &TOptionValues::accCentered}, {"AutoMap", &TOptionValues::autoMap},
};

const Field kPrinterFields[] = {
    {"Prn_UseMargin", &TOptionValues::prnUseMargin},
    {"Prn_ShowPageBreaks", &TOptionValues::showPageBreaks},
    {"Prn_GraphOptLegend", &TOptionValues::graphOptLegend},
    {"Prn_GraphOptParams", &TOptionValues::graphOptParams},
    {"Prn_GraphOptMinMax", &TOptionValues::graphOptMinMax},
    {"Prn_ProjRptEventSummary", &TOptionValues::projRptEventSummary},
    {"Prn_ProjRptTop10Acc", &TOptionValues::projRptTop10Acc},
    {"Prn_ProjRptAccHistogram", &TOptionValues::projRptAccHistogram},
    {"Prn_ProjRptLegend", &TOptionValues::projRptLegend},
    {"Prn_ProjRptSummaryGraph", &TOptionValues::projRptSummaryGraph},
    {"Prn_ProjRptSensorGraphs", &TOptionValues::projRptSensorGraphs},
    {"Prn_Margin_Top", &TOptionValues::marginTop},
    {"Prn_Margin_Left", &TOptionValues::marginLeft},
    {"Prn_Margin_Right", &TOptionValues::marginRight},
    {"Prn_Margin_Bottom", &TOptionValues::marginBottom},
};

// These have no sub-key of their own: load and save both pass the kMiscKey reader and writer, so a
// name here must not clash with "GPSInternal" and the other names kept there.
const Field kExtrasFields[] = {
    {"ExclAccEnabled", &TOptionValues::exclAccEnabled},   {"ExclAccTime", &TOptionValues::exclAccTime},
    {"UseDefaultAccLength", &TOptionValues::useDefaultAccLength}, {"RawRhData", &TOptionValues::rawRh},
    {"MinBatteryLevel", &TOptionValues::minBatteryLevel}, {"MinBackupLevel", &TOptionValues::minBackupLevel},
    {"UseNewDataParser", &TOptionValues::useNewDataParser}, {"MinAccRegLimit", &TOptionValues::minAccRegLimit},
    {"MinAccRegLimit2", &TOptionValues::minAccRegLimit2},
};

const Field kErrorReportFields[] = {
    {"Enabled", &TOptionValues::erEnabled},     {"Hostname", &TOptionValues::erHostname},
    {"Port", &TOptionValues::erPort},           {"Username", &TOptionValues::erUsername},
    {"Password", &TOptionValues::erPassword},
};

template <size_t N>
void LoadFields(const Reader& r, const Field (&fields)[N], TOptionValues& v) {
  // std::visit calls the lambda with the concrete member pointer, so v.*member is a bool, an int
  // or a string. A name that is not stored leaves the member as it was.
  for (const Field& f : fields) std::visit([&](auto member) { r.Get(f.name, v.*member); }, f.member);
}

template <size_t N>
void SaveFields(const Writer& w, const Field (&fields)[N], const TOptionValues& v) {
  for (const Field& f : fields) std::visit([&](auto member) { w.Set(f.name, v.*member); }, f.member);
}

void LoadFilters(const Reader& graph, TOptionValues& v) {
  TAccFilter f;  // the filter defaults; each letter starts from the one before
  for (int i = 0; i < 4; ++i) {
    for (int a = 0; a < 3; ++a) {
      std::string text;
      if (graph.Get(FilterValueName(i, a, "Min").c_str(), text)) f.SetMin(kAxes[a], text);
      if (graph.Get(FilterValueName(i, a, "Max").c_str(), text)) f.SetMax(kAxes[a], text);
      if (graph.Get(FilterValueName(i, a, "ms").c_str(), text)) f.SetMs(kAxes[a], text);
    }
    // The copy is taken after all three axes, and f is not reset: if only FilterA_AccXMin is
    // stored, B, C and D get that X minimum as well.
    v.filters[static_cast<size_t>(i)] = f;
  }
}

void SaveFilters(const Writer& graph, const TOptionValues& v) {
  for (int i = 0; i < 4; ++i) {
    const TAccFilter& f = v.filters[static_cast<size_t>(i)];
    for (int a = 0; a < 3; ++a) {
      graph.Set(FilterValueName(i, a, "Min").c_str(), f.MinStr(kAxes[a]));
      graph.Set(FilterValueName(i, a, "Max").c_str(), f.MaxStr(kAxes[a]));
      graph.Set(FilterValueName(i, a, "ms").c_str(), f.MsStr(kAxes[a]));
    }
  }
}

// Formats the value and parses the text back, so the number carries the same rounding as the text
// on display. Without a converter the internal value is used as it is; a text that does not parse
// gives 0.
double ShownNumber(const std::shared_ptr<ITRConverter>& converter, double internal) {
  if (!converter) return internal;
  double shown = 0;
  if (!TryStrToFloatUser(converter->ConvertNumberToStr(internal), shown)) return 0;
  return shown;
}

}  // namespace

TFontValue DefaultGraphFont() {
  TFontValue f;
  f.Name = "Liberation Sans Narrow";
  f.Height = -9;
  return f;
}

TOptionValues DefaultOptionValues() {
  TOptionValues v;
  v.clampRh = true;
  return v;
}

// Uses the user's decimal separator because ParseStoredTemperature reads with it: 12.5 may be
// stored as "12,5".
std::string StoredTemperatureText(double celsius) { return LocalizeDecimalPoint(FloatToStr(celsius)); }

// Whole millibar only: 1013.25 becomes "1013". ParseStoredPressure takes integers, so a fraction
// here would make the next load use its fallback.
std::string StoredPressureText(double mbar) { return Fmt("%.0f", mbar); }

bool TemperatureScaleValueInRange(double celsius) {
  return std::isfinite(celsius) && std::fabs(celsius) <= kTemperatureScaleLimit;
}

// Only a number out of range leaves a debug line; a text that does not parse falls back silently.
double ParseStoredTemperature(const std::string& text, double fallback) {
  double v = 0;
  if (!TryStrToFloatUser(text, v)) return fallback;
  if (!TemperatureScaleValueInRange(v)) {
    DebugOutputFmt("Stored temperature scale value %s is out of range, %s used", text, FloatToStr(fallback));
    return fallback;
  }
  return v;
}

double ParseStoredPressure(const std::string& text, double fallback) {
  bool ok = false;
  const int v = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok ? v : fallback;
}

// Blanks around the number are allowed. "abc", an empty text and a number too large for int all
// give 2500.
int EarlyAccTime(const std::string& text) {
  bool ok = false;
  const int v = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok ? v : 2500;
}

// A maxG of exactly 2 belongs to the finer limit. With the defaults "2" and "5", a maxG of 16
// gives 2 / 10 = 0.2 g and a maxG of 2 gives 5 / 100 = 0.05 g.
double MinAccRegLimit(const TOptionValues& v, uint32_t maxG) {
  bool ok = false;
  if (maxG > 2) {
    const int tenths = QString::fromStdString(v.minAccRegLimit).trimmed().toInt(&ok);
    return ok ? tenths / 10.0 : 0.0;
  }
  const int hundredths = QString::fromStdString(v.minAccRegLimit2).trimmed().toInt(&ok);
  return ok ? hundredths / 100.0 : 0.0;
}

namespace {

bool ParseInt(const std::string& text, int& value) {
  bool ok = false;
  value = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok;
}

std::string NotAnInteger(const std::string& text) { return Fmt("'%s' is not a valid integer value", text); }

}  // namespace

std::string GraphFontHint(const TFontValue& font) {
  std::string styles;
  const std::pair<TFontStyle, const char*> words[] = {{TFontStyle::fsBold, "Bold"},
                                                      {TFontStyle::fsItalic, "Italic"},
                                                      {TFontStyle::fsUnderline, "Underline"},
                                                      {TFontStyle::fsStrikeOut, "Strike out"}};
  for (const auto& [style, word] : words) {
    // Each style brings its own leading comma, so the format below needs none and a plain font
    // ends after its size.
    if (font.Style.Contains(style)) styles += std::string(", ") + word;
  }
  return "Graph Font: " + Fmt("%s, %d%s", font.Name, font.Size(), styles);
}

// Stops at the first failing column, and within a column tests parsing, then range, then step.
// With Acc from 10 to 10 and a step of 0 the message is "Range check failed for Acc", since equal
// limits already fail.
std::string ScaleRangeError(const TScaleTexts& t) {
  const struct {
    const char* word;
    const std::string& max;
    const std::string& min;
    const std::string& step;
  } columns[4] = {{"Acc", t.accMax, t.accMin, t.accStep},
                  {"Temp", t.tempMax, t.tempMin, t.tempStep},
                  {"Rh", t.rhMax, t.rhMin, t.rhStep},
                  {"Pressure", t.pressureMax, t.pressureMin, t.pressureStep}};
  for (const auto& c : columns) {
    double values[3] = {};
    const std::string* texts[3] = {&c.max, &c.min, &c.step};
    for (int i = 0; i < 3; ++i) {
      if (!TryStrToFloatUser(*texts[i], values[i])) {
        return Fmt("'%s' is not a valid floating point value", *texts[i]);
      }
    }
    // The address tells the temperature column apart, which works because the struct holds
    // references to the caller's texts. Only that column has the extra limit, so a maximum of
    // 2000000 is refused for Temp but not for Pressure.
    const bool temp = &c.max == &t.tempMax;
    if (values[0] <= values[1] ||
        (temp && !(TemperatureScaleValueInRange(values[0]) && TemperatureScaleValueInRange(values[1]))))
      return Fmt("Range check failed for %s", std::string(c.word));
    // Written as a negated test so that NaN fails as well.
    if (!(values[2] > 0)) return Fmt("Step must be greater than 0 for %s", std::string(c.word));
  }
  return {};
}

std::string RhValueError(const std::string& text) {
  int value = 0;
  if (!ParseInt(text, value)) return NotAnInteger(text);
  return value > 100 ? "Rh value must be less than or equal to 100" : "";
}

// On failure the text stays as it was and only the message is set; on success an earlier message
// is not cleared. "2" with a delta of -1 becomes "1".
bool StepIntegerText(std::string& text, int delta, std::string& error) {
  int value = 0;
  if (!ParseInt(text, value)) {
    error = NotAnInteger(text);
    return false;
  }
  text = std::to_string(value + delta);
  return true;
}

// Searches from D down, so A and C marked together give 2.
int HighestMarked(const std::array<bool, 4>& marks) {
  for (int i = 3; i >= 0; --i) {
    if (marks[static_cast<size_t>(i)]) return i;
  }
  return -1;
}

// The temperature axis is centred on 0 and keeps only the width of the range: 30 and 10 give h =
// 10, so Left is -10 and Right is 10. Top holds the larger pressure, not the smaller coordinate.
TRect SlopeRangeOf(double tMax, double tMin, double pMax, double pMin) {
  const double h = (tMax - tMin) / 2;
  return TRect{RoundToInt32(-h), RoundToInt32(pMax), RoundToInt32(h), RoundToInt32(pMin)};
}

TPoint SlopeStepsOf(double tStep, double pStep) { return TPoint{RoundToInt32(tStep), RoundToInt32(pStep)}; }

TShownScale ShownScaleOf(const TOptionValues& v) {
  auto t = TempConverter();
  auto p = PressureConverter();
  return TShownScale{ShownNumber(t, v.maxTemp),     ShownNumber(t, v.minTemp),     ShownNumber(t, v.stepTemp),
                     ShownNumber(p, v.maxPressure), ShownNumber(p, v.minPressure), ShownNumber(p, v.stepPressure)};
}

// The unit fields are cast straight to the enums, so they have to be in range already; LoadOptions
// sees to that for stored values. The shown numbers come ready from the caller and are not
// converted again when the units change here.
void ApplyToTTRSettings(const TOptionValues& v, const TShownScale& shown) {
  TTRSettings::SkipTimeErrors = v.skipTimeErrors;
  TTRSettings::SkipOutsideStartStop = v.skipOutsideStartStop;
  TTRSettings::IgnoreTimeErrors = v.ignoreTimeErrors;
  TTRSettings::DataSeparator = v.dataSeparator;
  TTRSettings::ExcludeFirstAcc = v.exclAccEnabled;
  TTRSettings::ExcludeFirstAccTime = EarlyAccTime(v.exclAccTime);
  TTRSettings::UpdateAccLength = !v.useDefaultAccLength;
  TTRSettings::ClampRh = v.clampRh;
  TTRSettings::RawRh = v.rawRh;
  TTRSettings::UseNewDataParser = v.useNewDataParser;
  TTRSettings::PressureUnit = static_cast<TTRSettings::TPressureUnit>(v.pressureUnit);
  TTRSettings::TemperatureUnit = static_cast<TTRSettings::TTemperatureUnit>(v.tempUnit);
  TTRSettings::SlopeRange = SlopeRangeOf(shown.tMax, shown.tMin, shown.pMax, shown.pMin);
  TTRSettings::SlopeSteps = SlopeStepsOf(shown.tStep, shown.pStep);
}

// Values read before a failure stay in v, so a caller that gets a message may hold a mix of newly
// read and earlier values.
std::string LoadOptions(const TTRRegistry& store, TOptionValues& v, const TOptionSteps& steps) {
  try {
    const Reader graph(store, kGraphKey), misc(store, kMiscKey), printer(store, kPrinterKey),
        error(store, kErrorReportKey);
    if (steps.params) steps.params();
    if (steps.newParams) steps.newParams();
    // Units first, so that the scale values below are shown in the right unit.
    graph.Get("Init_PressureUnit", v.pressureUnit, 0);
    graph.Get("Init_TempUnit", v.tempUnit, 0);
    if (v.pressureUnit < 0 || v.pressureUnit > 2) v.pressureUnit = 0;
    if (v.tempUnit < 0 || v.tempUnit > 1) v.tempUnit = 0;
    if (steps.unitsLoaded) steps.unitsLoaded(v);
    LoadFields(graph, kGraphChecks, v);
    LoadFilters(graph, v);
    int active = 0;
    if (graph.Get("FilterDefaultActive", active)) v.filterActive = active >= 0 && active <= 3 ? active : -1;
    graph.Get("Graph_Acc_Width", v.accWidth);
    graph.Get("Init_Max_Acc", v.maxAcc);
    graph.Get("Init_Max_Rh", v.maxRh);
    graph.Get("Init_Min_Acc", v.minAcc);
    graph.Get("Init_Min_Rh", v.minRh);
    graph.Get("Init_Step_Acc", v.stepAcc);
    graph.Get("Init_Step_Rh", v.stepRh);
    int scale = 0;
    if (graph.Get("Init_TimeScale", scale)) v.timeScale = scale >= 0 && scale < kTimeScaleCount ? scale : -1;
    graph.Get("ClampRh", v.clampRh, true);
    // Written whenever the user picked a font; read back so that the choice lasts.
    TFontValue font = v.graphFont;
    if (store.GetSettings("Graph_Font", font, kGraphKey)) v.graphFont = font;

    misc.Get("GPSMapCommand", v.gpsMapCommand);
    misc.Get("GPSInternal", v.gpsInternal, true);
    if (!misc.Get("GPSExternal", v.gpsExternal)) v.gpsInternal = true;
    // The two are one choice of two radio buttons.
    if (v.gpsExternal) v.gpsInternal = false;
    // If both are stored as on, the external one wins; if both are off, the internal one does.
    // Exactly one is on after this.
    if (!v.gpsInternal && !v.gpsExternal) v.gpsInternal = true;
    misc.Get("UTCGSM", v.utcGSM, true);
    misc.Get("UTCShowLocal", v.utcShowLocal, true);

    LoadFields(printer, kPrinterFields, v);

    LoadFields(misc, kExtrasFields, v);

    if (steps.comm) steps.comm();

    std::string text;
    // The fallbacks here serve a stored text that cannot be used, not a missing one: an unreadable
    // maximum gives 30, while a missing one keeps what v holds.
    if (graph.Get("Init_Max_Temp", text)) v.maxTemp = ParseStoredTemperature(text, 30);
    if (graph.Get("Init_Min_Temp", text)) v.minTemp = ParseStoredTemperature(text, 10);
    if (graph.Get("Init_Step_Temp", text)) v.stepTemp = ParseStoredTemperature(text, 2);
    if (graph.Get("Init_Max_Pressure", text)) v.maxPressure = ParseStoredPressure(text, 2000);
    if (graph.Get("Init_Min_Pressure", text)) v.minPressure = ParseStoredPressure(text, 0);
    if (graph.Get("Init_Step_Pressure", text)) v.stepPressure = ParseStoredPressure(text, 200);

    LoadFields(error, kErrorReportFields, v);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

bool SaveOptions(TTRRegistry& store, const TOptionValues& v, const TOptionSteps& steps) {
  // Every value below is one change of the store, written once at the end.
  SettingsBatch batch(store.UserFile());
  if (steps.params) steps.params();
  if (steps.newParams) steps.newParams();
  const Writer graph(store, kGraphKey), misc(store, kMiscKey), printer(store, kPrinterKey),
      error(store, kErrorReportKey);
  SaveFields(graph, kGraphChecks, v);
  SaveFilters(graph, v);
  graph.Set("FilterDefaultActive", v.filterActive);

  graph.Set("Graph_Acc_Width", v.accWidth);
  graph.Set("Init_Max_Acc", v.maxAcc);
  graph.Set("Init_Max_Temp", StoredTemperatureText(v.maxTemp));
  graph.Set("Init_Max_Rh", v.maxRh);
  graph.Set("Init_Max_Pressure", StoredPressureText(v.maxPressure));
  graph.Set("Init_Min_Acc", v.minAcc);
  graph.Set("Init_Min_Temp", StoredTemperatureText(v.minTemp));
  graph.Set("Init_Min_Rh", v.minRh);
  graph.Set("Init_Min_Pressure", StoredPressureText(v.minPressure));
  graph.Set("Init_Step_Acc", v.stepAcc);
  graph.Set("Init_Step_Temp", StoredTemperatureText(v.stepTemp));
  graph.Set("Init_Step_Rh", v.stepRh);
  graph.Set("Init_Step_Pressure", StoredPressureText(v.stepPressure));
  // Without a pick nothing is written, so the default font does not get into the store and a font
  // saved earlier stays there.
  if (v.graphFontPicked) graph.Set("Graph_Font", v.graphFont);
  graph.Set("Init_TimeScale", v.timeScale);
  graph.Set("Init_PressureUnit", v.pressureUnit);
  graph.Set("Init_TempUnit", v.tempUnit);
  graph.Set("ClampRh", v.clampRh);

  misc.Set("GPSMapCommand", v.gpsMapCommand);
  misc.Set("GPSInternal", v.gpsInternal);
  misc.Set("GPSExternal", v.gpsExternal);
  misc.Set("UTCGSM", v.utcGSM);
  misc.Set("UTCShowLocal", v.utcShowLocal);

  SaveFields(printer, kPrinterFields, v);

  SaveFields(misc, kExtrasFields, v);

  if (steps.comm) steps.comm();

  SaveFields(error, kErrorReportFields, v);
  return batch.Commit();
}

}  // namespace tavrilon
