/*
 * Turns measured extremes into the finished texts of report rows. The Add methods format values
 * and times into a TExValue and append it through Add, which returns the row's index. The value
 * and date functions are free functions, usable without a list. Temperature and pressure follow
 * the units of the shared settings at the moment of the call, so rows already added keep their old
 * unit if a setting changes.
 */
#include "views/reports/ex_value.h"

#include <QCoreApplication>
#include <QDate>
#include <utility>

#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "foundation/unit_converters.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {
std::string Tr(const char* text) { return QCoreApplication::translate("TExValueList", text).toStdString(); }
std::string Local(const std::string& s) { return LocalizeDecimalPoint(s); }
}  // namespace

TExValue::TExValue(std::string channel, std::string maxTimeStamp, std::string maxV1, std::string maxV2,
                   std::string minTimeStamp, std::string minV1, std::string minV2)
    : Channel(std::move(channel)), MaxTimeStamp(std::move(maxTimeStamp)), MaxV1(std::move(maxV1)),
      MaxV2(std::move(maxV2)), MinTimeStamp(std::move(minTimeStamp)), MinV1(std::move(minV1)),
      MinV2(std::move(minV2)) {}

std::string TemperatureText(double celsius) {
  const auto unit = TTRSettings::TemperatureUnit;
  // Multiplied before dividing: 25 °C gives 25 * 9 / 5 + 32 = 77.
  const double v = unit == TTRSettings::TTemperatureUnit::tuFarenheit ? celsius * 9 / 5 + 32 : celsius;
  return Local(Fmt("%3.1f %s", v, TemperatureUnitText(unit)));
}

std::string HumidityText(double percent) { return Local(Fmt("%3.1f %%", percent)); }

std::string AngleText(int degrees) { return Fmt("%4.0d °", degrees); }

std::string PressureText(int mbar) {
  const auto unit = TTRSettings::PressureUnit;
  const std::string text = PressureUnitText(unit);
  switch (unit) {
    case TTRSettings::TPressureUnit::pumBar: return Fmt("%4d %s", mbar, text);
    // Input is in mbar for each unit: 1000 mbar prints as 14.50 in psi, and 1013 mbar as 101.3 in
    // the default case below.
    case TTRSettings::TPressureUnit::puPSI: return Local(Fmt("%4.2f %s", mbar * 0.0145037738, text));
    default: return Local(Fmt("%4.1f %s", mbar * 0.1, text));
  }
}

std::string ReportDateText(TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  // A year of 0 stands for no date and gives an empty text.
  if (p.year == 0) return {};
  return UserTimeLocale().toString(QDate(p.year, p.month, p.day), QLocale::ShortFormat).toStdString();
}

std::string ReportTimeText(TDateTime t) { return FormatDateTime("tt", t); }

int TExValueList::Add(TExValue v) {
  // Rows default to not visible; adding one to the list makes it visible whatever the caller set.
  v.Visible = true;
  items_.push_back(std::move(v));
  return Count() - 1;
}

int TExValueList::AddNoVal(const std::string& channel, bool addMin) {
  if (addMin) return Add(TExValue(channel, "-", "-", " ", "-", "-", " "));
  // The minimum's fields stay empty here, as in AddAcc, since such a row has a peak and a duration
  // but no minimum.
  return Add(TExValue(channel, "-", "-", "-", "", "", ""));
}

int TExValueList::AddAcc(const std::string& channel, TDateTime timeStamp, double acc, int duration) {
  return Add(TExValue(channel, DateTimeToStr(timeStamp), Local(Fmt("%3.2f g", acc)), Fmt("%4d ms", duration), "",
                      "", ""));
}

int TExValueList::AddTemp(TDateTime maxTime, double max, TDateTime minTime, double min) {
  return Add(TExValue(Tr("Temp"), DateTimeToStr(maxTime), TemperatureText(max), "", DateTimeToStr(minTime),
                      TemperatureText(min), ""));
}

int TExValueList::AddRh(TDateTime maxTime, double max, TDateTime minTime, double min) {
  return Add(TExValue(Tr("Rh"), DateTimeToStr(maxTime), HumidityText(max), "", DateTimeToStr(minTime),
                      HumidityText(min), ""));
}

int TExValueList::AddAngle(const std::string& axis, TDateTime maxTime, int max, TDateTime minTime, int min) {
  return Add(TExValue(Tr("Angle") + " " + axis, DateTimeToStr(maxTime), AngleText(max), "", DateTimeToStr(minTime),
                      AngleText(min), ""));
}

int TExValueList::AddPressure(TDateTime maxTime, int max, TDateTime minTime, int min) {
  return Add(TExValue(Tr("Pressure"), DateTimeToStr(maxTime), PressureText(max), "", DateTimeToStr(minTime),
                      PressureText(min), ""));
}

const TExValue* TExValueList::GetItem(int idx) const {
  // The pointer goes into the vector, so it is good only until the next Add or Clear.
  return idx >= 0 && idx < Count() ? &items_[static_cast<size_t>(idx)] : nullptr;
}

}  // namespace tavrilon
