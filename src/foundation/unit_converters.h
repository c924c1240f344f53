// Unit converters: measured values are kept in fixed internal units (°C, mbar,
// mbar per °C) and shown in the units chosen in TTRSettings.  Every call reads
// the current unit settings, so a change of the options takes effect at once.
#pragma once

#include <memory>
#include <string>

#include "foundation/tr_settings.h"
#include "foundation/ve_edit.h"

namespace tavrilon {

class ITRConverter : public IVEEditConverter {
 public:
  // "%" + width + the precision of the shown unit.
  virtual std::string GetFormatString(const std::string& width) = 0;
  // The shown value of an internal value.
  virtual double ConvertNumber(double number) = 0;
};

// Unit labels.
std::string PressureUnitText(TTRSettings::TPressureUnit unit);        // "mbar", "psi", "kPa"
std::string TemperatureUnitText(TTRSettings::TTemperatureUnit unit);  // "°C", "°F"

// Shared behaviour: texts are formatted with GetFormatString("") and parsed in
// the user's locale (a text that does not parse counts as 0 shown units).
class TTRConverterBase : public ITRConverter {
 public:
  double ConvertText(const std::string& text) override;
  std::string ConvertNumberToStr(double number) override;
  std::string ConvertNumberToStr(int32_t number) override;

 protected:
  // The internal value of a shown value.
  virtual long double FromShown(long double shown) = 0;
};

class TTempConverter : public TTRConverterBase {
 public:
  std::string GetFormatString(const std::string& width) override;
  double ConvertNumber(double number) override;
  // Raises "Trying to get temperature as integer.".
  std::string ConvertNumberToStr(int32_t number) override;
  using TTRConverterBase::ConvertNumberToStr;
  void UpdateEditControl(TVEEdit& edit) override;

 protected:
  long double FromShown(long double shown) override;
};

class TPressureConverter : public TTRConverterBase {
 public:
  std::string GetFormatString(const std::string& width) override;
  double ConvertNumber(double number) override;
  // Sets the label and allows a decimal separator only for psi and kPa.
  void UpdateEditControl(TVEEdit& edit) override;

 protected:
  long double FromShown(long double shown) override;
};

class TPressureSlopeConverter : public TTRConverterBase {
 public:
  std::string GetFormatString(const std::string& width) override;
  double ConvertNumber(double number) override;
  void UpdateEditControl(TVEEdit& edit) override;

 protected:
  long double FromShown(long double shown) override;
};

// The program's converters, made on first use.  After ReleaseConverters
// (program end) they are gone and these answer nullptr.
std::shared_ptr<ITRConverter> TempConverter();
std::shared_ptr<ITRConverter> PressureConverter();
std::shared_ptr<ITRConverter> PressureSlopeConverter();
void ReleaseConverters();

}  // namespace tavrilon
