/*
 * Converts values held in mbar, °C and mbar per °C to the units the user has chosen and back, and
 * formats them for display. The base class holds the text steps and leaves the arithmetic and the
 * number of decimals to the temperature, pressure and slope classes. The chosen units are read
 * from TTRSettings on each conversion, so a change counts from the next call, while edit controls
 * follow only when UpdateEditControl runs. One shared instance of each class is made on first use
 * and served until ReleaseConverters.
 */
#include "foundation/unit_converters.h"

#include <mutex>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

using PU = TTRSettings::TPressureUnit;
using TU = TTRSettings::TTemperatureUnit;

// The two factors are rounded separately, so a trip to psi and back is off by about two parts in a
// billion.
constexpr long double kMbarToPsi = 0.0145037738L;
constexpr long double kPsiToMbar = 68.9475728034313L;
constexpr long double kFahrenheitPerCelsius = 1.8L;

// An enum with an int32_t base can hold numbers outside its list. They are rejected here, so the
// default branches of the switches on this result mean mbar and nothing else.
PU CheckedPressureUnit() {
  const PU u = TTRSettings::PressureUnit;
  if (u != PU::pumBar && u != PU::puPSI && u != PU::pukPa) throw Exception("Unknown pressure unit.");
  return u;
}

TU CheckedTemperatureUnit() {
  const TU u = TTRSettings::TemperatureUnit;
  if (u != TU::tuCelsius && u != TU::tuFarenheit) throw Exception("Unknown temperature unit.");
  return u;
}

// For example, 1000 mbar gives 14.5037738 psi or 100 kPa.
long double PressureToShown(long double mbar) {
  switch (CheckedPressureUnit()) {
    case PU::puPSI: return mbar * kMbarToPsi;
    case PU::pukPa: return mbar / 10;
    default: return mbar;
  }
}

long double PressureFromShown(long double shown) {
  switch (CheckedPressureUnit()) {
    case PU::puPSI: return shown * kPsiToMbar;
    case PU::pukPa: return shown * 10;
    default: return shown;
  }
}

void SetLabel(TVEEdit& edit, const std::string& text) {
  if (QLabel* label = edit.UnitLabel()) label->setText(QString::fromStdString(text));
}

}  // namespace

std::string PressureUnitText(TTRSettings::TPressureUnit unit) {
  switch (unit) {
    case PU::pumBar: return "mbar";
    case PU::puPSI: return "psi";
    case PU::pukPa: return "kPa";
  }
  throw Exception("Unknown pressure unit.");
}

std::string TemperatureUnitText(TTRSettings::TTemperatureUnit unit) {
  switch (unit) {
    case TU::tuCelsius: return "°C";
    case TU::tuFarenheit: return "°F";
  }
  throw Exception("Unknown temperature unit.");
}

double TTRConverterBase::ConvertText(const std::string& text) {
  double shown = 0;
  // Unreadable text counts as 0 in the shown unit, not in the stored one: with Fahrenheit chosen
  // the result is (0 - 32) * 5 / 9, about -17.8 °C.
  if (!TryStrToFloatUser(text, shown)) shown = 0;
  return static_cast<double>(FromShown(shown));
}

std::string TTRConverterBase::ConvertNumberToStr(double number) {
  std::string text = Fmt(GetFormatString(""), ConvertNumber(number));
  // A value that rounds to zero is shown without a sign ("0.0", not "-0.0").
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  // The decimal point is localized last, because the sign test above looks for a plain ".".
  return LocalizeDecimalPoint(text);
}

std::string TTRConverterBase::ConvertNumberToStr(int32_t number) {
  return ConvertNumberToStr(static_cast<double>(number));
}

// Temperature.

std::string TTempConverter::GetFormatString(const std::string& width) {
  // Called only for its check: the format is the same for both units, but an unknown unit must
  // still raise.
  CheckedTemperatureUnit();
  return "%" + width + ".1f";
}

// 25 °C becomes 25 * 9 / 5 + 32 = 77 °F, and FromShown takes 77 back to 25.
double TTempConverter::ConvertNumber(double number) {
  const long double c = number;
  return static_cast<double>(CheckedTemperatureUnit() == TU::tuFarenheit
                                 ? c * 9 / 5 + 32
                                 : c);
}

long double TTempConverter::FromShown(long double shown) {
  return CheckedTemperatureUnit() == TU::tuFarenheit ? (shown - 32) * 5 / 9 : shown;
}

// An int32_t argument selects this overload and raises whatever its value, so temperatures must be
// passed as double.
std::string TTempConverter::ConvertNumberToStr(int32_t) {
  throw Exception("Trying to get temperature as integer.");
}

void TTempConverter::UpdateEditControl(TVEEdit& edit) {
  SetLabel(edit, TemperatureUnitText(CheckedTemperatureUnit()));
}

// Pressure.

std::string TPressureConverter::GetFormatString(const std::string& width) {
  // The decimals keep the resolution similar: 0.1 kPa is exactly 1 mbar and 0.01 psi about 0.7
  // mbar. So 1013.25 mbar shows as 1013, 101.3 or 14.70.
  switch (CheckedPressureUnit()) {
    case PU::puPSI: return "%" + width + ".2f";
    case PU::pukPa: return "%" + width + ".1f";
    default: return "%" + width + ".0f";
  }
}

double TPressureConverter::ConvertNumber(double number) {
  return static_cast<double>(PressureToShown(number));
}

long double TPressureConverter::FromShown(long double shown) { return PressureFromShown(shown); }

void TPressureConverter::UpdateEditControl(TVEEdit& edit) {
  const PU unit = CheckedPressureUnit();
  SetLabel(edit, PressureUnitText(unit));
  // Starts from the control's present set and changes just the decimal separator, so other extra
  // characters stay. In mbar the format has no decimals, hence no separator.
  TSpecialChars extra = edit.GreenCharsExtra();
  if (unit == PU::pumBar)
    extra.Exclude(TSpecialChar::DecimalSep);
  else
    extra.Include(TSpecialChar::DecimalSep);
  edit.SetGreenCharsExtra(extra);
}

// Pressure slope.

std::string TPressureSlopeConverter::GetFormatString(const std::string& width) {
  CheckedTemperatureUnit();
  // One decimal more than plain pressure in each unit.
  switch (CheckedPressureUnit()) {
    case PU::puPSI: return "%" + width + ".3f";
    case PU::pukPa: return "%" + width + ".2f";
    default: return "%" + width + ".1f";
  }
}

double TPressureSlopeConverter::ConvertNumber(double number) {
  const long double p = PressureToShown(number);
  // A slope is per degree, so only the degree size counts and the offset of 32 plays no part: 100
  // mbar per °C is 1.450 psi per °C, and divided by 1.8 gives 0.806 psi per °F.
  return static_cast<double>(CheckedTemperatureUnit() == TU::tuFarenheit
                                 ? p / kFahrenheitPerCelsius
                                 : p);
}

long double TPressureSlopeConverter::FromShown(long double shown) {
  const long double perCelsius =
      CheckedTemperatureUnit() == TU::tuFarenheit ? shown * kFahrenheitPerCelsius : shown;
  return PressureFromShown(perCelsius);
}

void TPressureSlopeConverter::UpdateEditControl(TVEEdit& edit) {
  SetLabel(edit, PressureUnitText(CheckedPressureUnit()) + " / " +
                     TemperatureUnitText(CheckedTemperatureUnit()));
}

// The program's instances.

namespace {
std::mutex g_mutex;
bool g_released = false;
std::shared_ptr<ITRConverter> g_temp, g_pressure, g_slope;

template <typename T>
std::shared_ptr<ITRConverter> Global(std::shared_ptr<ITRConverter>& slot) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The flag keeps a late call from making a new instance after release; such a caller gets a null
  // pointer.
  if (!slot && !g_released) slot = std::make_shared<T>();
  return slot;
}
}  // namespace

std::shared_ptr<ITRConverter> TempConverter() { return Global<TTempConverter>(g_temp); }
std::shared_ptr<ITRConverter> PressureConverter() { return Global<TPressureConverter>(g_pressure); }
std::shared_ptr<ITRConverter> PressureSlopeConverter() {
  return Global<TPressureSlopeConverter>(g_slope);
}

// Drops only the pointers held here; a caller that still has a copy keeps its converter alive.
void ReleaseConverters() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_temp.reset();
  g_pressure.reset();
  g_slope.reset();
  g_released = true;
}

}  // namespace tavrilon
