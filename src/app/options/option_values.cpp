#include "app/options/option_values.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <exception>

#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"
#include "foundation/unit_converters.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

constexpr const char kFilterLetters[4] = {'A', 'B', 'C', 'D'};
constexpr TAccAxis kAxes[3] = {TAccAxis::X, TAccAxis::Y, TAccAxis::Z};
constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};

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
  void Set(const char* name, bool v) const { store_.SetSettings(name, v, subKey_); }
  void Set(const char* name, int v) const { store_.SetSettings(name, static_cast<int32_t>(v), subKey_); }
  void Set(const char* name, const std::string& v) const { store_.SetSettings(name, v, subKey_); }
  void Set(const char* name, const TFontValue& v) const { store_.SetSettings(name, v, subKey_); }

 private:
  TTRRegistry& store_;
  std::string subKey_;
};

void LoadFilters(const Reader& graph, TOptionValues& v) {
  TAccFilter f;  // the filter defaults; each letter starts from the one before
  for (int i = 0; i < 4; ++i) {
    for (int a = 0; a < 3; ++a) {
      std::string text;
      if (graph.Get(FilterValueName(i, a, "Min").c_str(), text)) f.SetMin(kAxes[a], text);
      if (graph.Get(FilterValueName(i, a, "Max").c_str(), text)) f.SetMax(kAxes[a], text);
      if (graph.Get(FilterValueName(i, a, "ms").c_str(), text)) f.SetMs(kAxes[a], text);
    }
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

std::string StoredTemperatureText(double celsius) { return LocalizeDecimalPoint(FloatToStr(celsius)); }

std::string StoredPressureText(double mbar) { return Fmt("%.0f", mbar); }

double ParseStoredTemperature(const std::string& text, double fallback) {
  double v = 0;
  return TryStrToFloatUser(text, v) && std::isfinite(v) ? v : fallback;
}

double ParseStoredPressure(const std::string& text, double fallback) {
  bool ok = false;
  const int v = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok ? v : fallback;
}

int EarlyAccTime(const std::string& text) {
  bool ok = false;
  const int v = QString::fromStdString(text).trimmed().toInt(&ok);
  return ok ? v : 2500;
}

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

std::string ScaleRangeError(const TScaleTexts& t) {
  const struct {
    const char* word;
    const std::string& max;
    const std::string& min;
  } pairs[3] = {{"Acc", t.accMax, t.accMin}, {"Temp", t.tempMax, t.tempMin}, {"Rh", t.rhMax, t.rhMin}};
  for (const auto& p : pairs) {
    double max = 0, min = 0;
    for (const std::string* text : {&p.max, &p.min}) {
      if (!TryStrToFloatUser(*text, text == &p.max ? max : min)) {
        return Fmt("'%s' is not a valid floating point value", *text);
      }
    }
    if (max <= min) return Fmt("Range check failed for %s", std::string(p.word));
  }
  return {};
}

std::string RhValueError(const std::string& text) {
  int value = 0;
  if (!ParseInt(text, value)) return NotAnInteger(text);
  return value > 100 ? "Rh value must be less than or equal to 100" : "";
}

bool StepIntegerText(std::string& text, int delta, std::string& error) {
  int value = 0;
  if (!ParseInt(text, value)) {
    error = NotAnInteger(text);
    return false;
  }
  text = std::to_string(value + delta);
  return true;
}

int HighestMarked(const std::array<bool, 4>& marks) {
  for (int i = 3; i >= 0; --i) {
    if (marks[static_cast<size_t>(i)]) return i;
  }
  return -1;
}

TRect SlopeRangeOf(double tMax, double tMin, double pMax, double pMin) {
  const double h = (tMax - tMin) / 2;
  auto round = [](double x) { return static_cast<int32_t>(std::nearbyint(x)); };
  return TRect{round(-h), round(pMax), round(h), round(pMin)};
}

TPoint SlopeStepsOf(double tStep, double pStep) {
  return TPoint{static_cast<int32_t>(std::nearbyint(tStep)), static_cast<int32_t>(std::nearbyint(pStep))};
}

TShownScale ShownScaleOf(const TOptionValues& v) {
  auto t = TempConverter();
  auto p = PressureConverter();
  return TShownScale{ShownNumber(t, v.maxTemp),     ShownNumber(t, v.minTemp),     ShownNumber(t, v.stepTemp),
                     ShownNumber(p, v.maxPressure), ShownNumber(p, v.minPressure), ShownNumber(p, v.stepPressure)};
}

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
    graph.Get("Score_ShowNear", v.showNear);
    graph.Get("ShowGPSErrors", v.showGPSErrors);
    graph.Get("Init_AutoAcc", v.autoAcc);
    graph.Get("Init_AutoTemp", v.autoTemp);
    graph.Get("Init_AutoRh", v.autoRh);
    graph.Get("Init_AutoPressure", v.autoPressure);
    graph.Get("Init_AccCentered", v.accCentered);
    graph.Get("AutoMap", v.autoMap);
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
    if (!v.gpsInternal && !v.gpsExternal) v.gpsInternal = true;
    misc.Get("UTCGSM", v.utcGSM, true);
    misc.Get("UTCShowLocal", v.utcShowLocal, true);

    printer.Get("Prn_UseMargin", v.prnUseMargin);
    printer.Get("Prn_ShowPageBreaks", v.showPageBreaks);
    printer.Get("Prn_GraphOptLegend", v.graphOptLegend);
    printer.Get("Prn_GraphOptParams", v.graphOptParams);
    printer.Get("Prn_GraphOptMinMax", v.graphOptMinMax);
    printer.Get("Prn_Margin_Top", v.marginTop);
    printer.Get("Prn_Margin_Left", v.marginLeft);
    printer.Get("Prn_Margin_Right", v.marginRight);
    printer.Get("Prn_Margin_Bottom", v.marginBottom);
    printer.Get("Prn_ProjRptEventSummary", v.projRptEventSummary);
    printer.Get("Prn_ProjRptTop10Acc", v.projRptTop10Acc);
    printer.Get("Prn_ProjRptAccHistogram", v.projRptAccHistogram);
    printer.Get("Prn_ProjRptLegend", v.projRptLegend);
    printer.Get("Prn_ProjRptSummaryGraph", v.projRptSummaryGraph);
    printer.Get("Prn_ProjRptSensorGraphs", v.projRptSensorGraphs);

    misc.Get("ExclAccEnabled", v.exclAccEnabled);
    misc.Get("ExclAccTime", v.exclAccTime);
    misc.Get("UseDefaultAccLength", v.useDefaultAccLength);
    misc.Get("RawRhData", v.rawRh);
    misc.Get("MinBatteryLevel", v.minBatteryLevel);
    misc.Get("MinBackupLevel", v.minBackupLevel);
    misc.Get("UseNewDataParser", v.useNewDataParser);
    misc.Get("MinAccRegLimit", v.minAccRegLimit);
    misc.Get("MinAccRegLimit2", v.minAccRegLimit2);

    if (steps.comm) steps.comm();

    std::string text;
    if (graph.Get("Init_Max_Temp", text)) v.maxTemp = ParseStoredTemperature(text, 30);
    if (graph.Get("Init_Min_Temp", text)) v.minTemp = ParseStoredTemperature(text, 10);
    if (graph.Get("Init_Step_Temp", text)) v.stepTemp = ParseStoredTemperature(text, 2);
    if (graph.Get("Init_Max_Pressure", text)) v.maxPressure = ParseStoredPressure(text, 2000);
    if (graph.Get("Init_Min_Pressure", text)) v.minPressure = ParseStoredPressure(text, 0);
    if (graph.Get("Init_Step_Pressure", text)) v.stepPressure = ParseStoredPressure(text, 200);

    error.Get("Enabled", v.erEnabled);
    error.Get("Hostname", v.erHostname);
    error.Get("Port", v.erPort);
    error.Get("Username", v.erUsername);
    error.Get("Password", v.erPassword);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

void SaveOptions(TTRRegistry& store, const TOptionValues& v, const TOptionSteps& steps) {
  if (steps.params) steps.params();
  if (steps.newParams) steps.newParams();
  const Writer graph(store, kGraphKey), misc(store, kMiscKey), printer(store, kPrinterKey),
      error(store, kErrorReportKey);
  graph.Set("Score_ShowNear", v.showNear);
  graph.Set("ShowGPSErrors", v.showGPSErrors);
  graph.Set("Init_AutoAcc", v.autoAcc);
  graph.Set("Init_AutoTemp", v.autoTemp);
  graph.Set("Init_AutoRh", v.autoRh);
  graph.Set("Init_AutoPressure", v.autoPressure);
  graph.Set("Init_AccCentered", v.accCentered);
  graph.Set("AutoMap", v.autoMap);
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

  printer.Set("Prn_UseMargin", v.prnUseMargin);
  printer.Set("Prn_ShowPageBreaks", v.showPageBreaks);
  printer.Set("Prn_GraphOptLegend", v.graphOptLegend);
  printer.Set("Prn_GraphOptParams", v.graphOptParams);
  printer.Set("Prn_GraphOptMinMax", v.graphOptMinMax);
  printer.Set("Prn_ProjRptEventSummary", v.projRptEventSummary);
  printer.Set("Prn_ProjRptTop10Acc", v.projRptTop10Acc);
  printer.Set("Prn_ProjRptAccHistogram", v.projRptAccHistogram);
  printer.Set("Prn_ProjRptLegend", v.projRptLegend);
  printer.Set("Prn_ProjRptSummaryGraph", v.projRptSummaryGraph);
  printer.Set("Prn_ProjRptSensorGraphs", v.projRptSensorGraphs);
  printer.Set("Prn_Margin_Top", v.marginTop);
  printer.Set("Prn_Margin_Left", v.marginLeft);
  printer.Set("Prn_Margin_Right", v.marginRight);
  printer.Set("Prn_Margin_Bottom", v.marginBottom);

  misc.Set("ExclAccEnabled", v.exclAccEnabled);
  misc.Set("ExclAccTime", v.exclAccTime);
  misc.Set("UseDefaultAccLength", v.useDefaultAccLength);
  misc.Set("RawRhData", v.rawRh);
  misc.Set("MinBatteryLevel", v.minBatteryLevel);
  misc.Set("MinBackupLevel", v.minBackupLevel);
  misc.Set("UseNewDataParser", v.useNewDataParser);
  misc.Set("MinAccRegLimit", v.minAccRegLimit);
  misc.Set("MinAccRegLimit2", v.minAccRegLimit2);

  if (steps.comm) steps.comm();

  error.Set("Enabled", v.erEnabled);
  error.Set("Hostname", v.erHostname);
  error.Set("Port", v.erPort);
  error.Set("Username", v.erUsername);
  error.Set("Password", v.erPassword);
}

}  // namespace tavrilon
