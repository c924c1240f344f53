/*
 * Carries settings from the options dialog to a graph in two stages: the dialog's controls are
 * first copied into plain structs, and the graph is then set up from such a struct without the
 * dialog. Most number texts travel as typed and are parsed only when applied, where a bad one
 * falls back to a default; the print margins are parsed at once and throw instead. The sensor list
 * helpers at the end stand apart from this.
 */
#include "app/data/data_frm_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>

#include "app/options/prop_frm.h"
#include "foundation/exceptions.h"
#include "foundation/tr_settings.h"
#include "foundation/user_locale.h"
#include "foundation/ve_edit.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {

TGraphPrintOptions GraphPrintOptionsFrom(TPropFrm& p) {
  // Blanks around the number are accepted, but "12.5" is not; the message quotes the text
  // untrimmed, as it stands in the control.
  const auto whole = [](TVEEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (!ok) throw EConvertError("'" + e->text().toStdString() + "' is not a valid integer value");
    return v;
  };
  TGraphPrintOptions o;
  o.useMargins = p.MarginUseBox->isChecked();
  // The margins are parsed whether or not the margin box is ticked, so a bad text throws in either
  // case.
  o.marginTop = whole(p.MarginTop);
  o.marginLeft = whole(p.MarginLeft);
  o.marginRight = whole(p.MarginRight);
  o.marginBottom = whole(p.MarginBottom);
  o.graphLegend = p.chbGraphOptLegend->isChecked();
  o.graphParams = p.chbGraphOptParams->isChecked();
  o.graphMinMax = p.chbGraphOptMinMax->isChecked();
  o.projEventSummary = p.chbProjRptEventSummary->isChecked();
  o.projTop10 = p.chbProjRptTop10Acc->isChecked();
  o.projHistogram = p.chbProjRptAccHistogram->isChecked();
  o.projLegend = p.chbProjRptLegend->isChecked();
  o.projSumGraph = p.chbProjRptSumGraph->isChecked();
  o.projSensorGraphs = p.chbProjRptSensorGraphs->isChecked();
  return o;
}

TDataFrmOptions DataFrmOptionsFrom(TPropFrm& p) {
  TDataFrmOptions o;
  o.fontPicked = p.GraphFontPicked();
  // With no font picked, name and size keep their defaults and ApplyGraphOptions leaves the
  // graph's font alone.
  if (o.fontPicked) {
    const QFont f = p.GraphFont();
    o.fontName = f.family().toStdString();
    // A font sized in pixels reports a point size of -1, so its pixels are converted at 96 per
    // inch: 12 pixels give 9 points.
    o.fontSize = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
  }
  o.autoAcc = p.AccBox->isChecked();
  o.autoTemp = p.TempBox->isChecked();
  o.autoRh = p.RhBox->isChecked();
  o.autoPressure = p.PressureBox->isChecked();
  o.zeroCentered = p.ZeroBox->isChecked();
  o.dataSeparator = p.DataSepEdt->text().toStdString();
  o.accWidth = p.AccWidthEdt->text().toStdString();
  // When this is false the filters must not be used; ApplyGraphOptions checks the flag before it
  // hands them on.
  o.haveFilters = p.GetDefaultFilterValues(o.filters);
  o.initActiveFilter = p.GetInitActiveAccFilter();
  o.showGPSErrors = p.ShowGPSErrorsBox->isChecked();
  const TOptionValues v = p.Values();
  o.pressureUnit = v.pressureUnit;
  o.tempUnit = v.tempUnit;
  const auto t = [](TVEEdit* e) { return e->text().toStdString(); };
  o.accMax = t(p.AccMax), o.accMin = t(p.AccMin), o.accStep = t(p.AccStep);
  o.rhMax = t(p.RhMax), o.rhMin = t(p.RhMin), o.rhStep = t(p.RhStep);
  o.tempMax = t(p.TempMax), o.tempMin = t(p.TempMin), o.tempStep = t(p.TempStep);
  o.pressureMax = t(p.PressureMax), o.pressureMin = t(p.PressureMin), o.pressureStep = t(p.PressureStep);
  o.initScale = p.InitScale->currentIndex();
  o.showPageBreaks = p.ShowBreaksBox->isChecked();
  o.showNear = p.ShowNearBox->isChecked();
  return o;
}

namespace {

double Number(const std::string& text, double fallback) {
  double v = 0;
  return TryStrToFloatUser(text, v) ? v : fallback;
}

// Each text falls back by itself: for the acceleration axis "abc", "-4" and "1" give a maximum of
// 10, a minimum of -4 and a step of 1.
void SetScale(TScale& s, const std::string& max, const std::string& min, const std::string& step, double fMax,
              double fMin, double fStep) {
  s.Max = Number(max, fMax);
  s.Min = Number(min, fMin);
  s.Step = Number(step, fStep);
}

}  // namespace

void ApplyDisplayOptions(TTRDataGraph& g, const TDataFrmOptions& o) {
  TAutoScale a;
  if (o.autoAcc) a.Include(TAutoScaleItem::scAcc);
  if (o.autoTemp) a.Include(TAutoScaleItem::scTemp);
  if (o.autoRh) a.Include(TAutoScaleItem::scRh);
  if (o.autoPressure) a.Include(TAutoScaleItem::scPressure);
  g.SetAutoScale(a);
  g.SetAccZeroCentered(o.zeroCentered);
  int width = 5;
  try {
    size_t used = 0;
    width = std::stoi(o.accWidth, &used);
    // stoi stops at the first character it cannot use, so "7px" would pass as 7; comparing the
    // used length with the whole text turns it into 5. A text with no number, or one too large for
    // an int, throws and also ends as 5.
    if (used != o.accWidth.size()) width = 5;
  } catch (...) {
    width = 5;
  }
  g.SetAccWidth(width);
  g.SetShowGPSErrors(o.showGPSErrors);
}

int ApplyGraphOptions(TTRDataGraph& g, const TDataFrmOptions& o, int arf) {
  if (o.fontPicked && !o.fontName.empty()) g.SetFont(o.fontName, o.fontSize);
  ApplyDisplayOptions(g, o);
  if (o.haveFilters) g.SetAccFilters(o.filters);
  // The display units are shared settings, not part of this graph, so the change reaches whatever
  // else reads them. A value out of range leaves the unit as it was.
  if (o.pressureUnit >= 0 && o.pressureUnit <= 2)
    TTRSettings::PressureUnit = static_cast<TTRSettings::TPressureUnit>(o.pressureUnit);
  if (o.tempUnit >= 0 && o.tempUnit <= 1)
    TTRSettings::TemperatureUnit = static_cast<TTRSettings::TTemperatureUnit>(o.tempUnit);
  SetScale(g.MutableScaleAcc(), o.accMax, o.accMin, o.accStep, 10, -10, 2);
  SetScale(g.MutableScaleRh(), o.rhMax, o.rhMin, o.rhStep, 100, 0, 10);
  // The fallbacks depend on the unit, 30 to -20 in °C and 90 to 40 in °F; typed numbers are taken
  // as they are, with no conversion.
  if (o.tempUnit == 0) SetScale(g.MutableScaleTemp(), o.tempMax, o.tempMin, o.tempStep, 30, -20, 5);
  if (o.tempUnit == 1) SetScale(g.MutableScaleTemp(), o.tempMax, o.tempMin, o.tempStep, 90, 40, 5);
  // Fallback maximum, minimum and step, one row per pressure unit in the order of pressureUnit:
  // unit 1 (psi) with an unreadable maximum gets 30. The range test below also keeps the index
  // inside the table.
  static constexpr double kPressure[3][3] = {{2000, 0, 100}, {30, 0, 3}, {200, 0, 10}};
  if (o.pressureUnit >= 0 && o.pressureUnit <= 2) {
    const auto& f = kPressure[o.pressureUnit];
    SetScale(g.MutableScalePressure(), o.pressureMax, o.pressureMin, o.pressureStep, f[0], f[1], f[2]);
  }
  g.SetGScaleFact(arf);
  // The filter is only reported here; the caller activates it, after the filter values above have
  // been set.
  return o.initActiveFilter >= 0 && o.initActiveFilter <= 3 ? o.initActiveFilter : -1;
}

std::vector<int> SensorListIds(const std::vector<int32_t>& temp, const std::vector<int32_t>& rh) {
  std::vector<int> ids;
  // The first id above 0 brings the internal sensor in with it, and repeated ids are dropped:
  // temperature {3, 1} and humidity {3, 2} give {0, 1, 2, 3}. Two empty lists give an empty
  // result, without the 0.
  const auto add = [&](int id) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    if (id > 0 && ids.empty()) ids.push_back(0);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (int id : temp) add(id);
  for (int id : rh) add(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string SensorListText(int id) { return id == 0 ? "Internal" : std::to_string(id); }

}  // namespace tavrilon
