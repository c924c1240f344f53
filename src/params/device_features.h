// A logger's feature set: named features with optional values ("ACC=",
// "MaxG=2.5"), compared to decide whether parameters fit a logger, and the
// captions shown for them.  Callers hold sets through TRDeviceFeaturesPtr and
// make them with NewDeviceFeatures.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/config/interfaced_persistent.h"
#include "foundation/config/string_list.h"
#include "foundation/exceptions.h"

namespace tavrilon {

// Feature keys.
inline constexpr char kFeatPARv[] = "PARv";
inline constexpr char kFeatINIv[] = "INIv";
inline constexpr char kFeatMaxG[] = "MaxG";
inline constexpr char kFeatAccRes[] = "AccRes";
inline constexpr char kFeatACC[] = "ACC";
inline constexpr char kFeatTEMP[] = "TEMP";
inline constexpr char kFeatRH[] = "RH";
inline constexpr char kFeatTILT[] = "TILT";
inline constexpr char kFeatANGLE[] = "ANGLE";
inline constexpr char kFeatGPS[] = "GPS";
inline constexpr char kFeatGSM[] = "GSM";
inline constexpr char kFeatZIGBEE[] = "ZIGBEE";
inline constexpr char kFeatZIGBEE_AUTO[] = "ZIGBEE_AUTO";
inline constexpr char kFeatPRESSURE[] = "PRESSURE";
inline constexpr char kFeatEXTSW[] = "EXTSW";
inline constexpr char kFeatUD_SIZE[] = "UD_SIZE";
inline constexpr char kFeatEXT_INTERVAL[] = "EXT_INTERVAL";
inline constexpr char kFeatBLUETOOTH[] = "BLUETOOTH";
inline constexpr char kFeatTEMP_DS620[] = "TEMP_DS620";
inline constexpr char kFeatSCANNER[] = "SCANNER";
inline constexpr char kFeatFLIGHTMODE[] = "FLIGHTMODE";
inline constexpr char kFeatDVA[] = "DVA";

class ITRDeviceFeatures;
using TRDeviceFeaturesPtr = TVEInterfacedPtr<ITRDeviceFeatures>;

class ITRDeviceFeatures : public TVEInterfacedPersistent {
  Q_OBJECT

 public:
  using TVEInterfacedPersistent::TVEInterfacedPersistent;

  // Every named line of this (required) set is in `other` with the same value.
  virtual bool IsCompatibleWith(const ITRDeviceFeatures& other) const = 0;
  // ETRDeviceFeaturesIsIncompatible when not compatible.
  virtual void CheckCompatibleWith(const TRDeviceFeaturesPtr& other) = 0;
  virtual void AddFeatures(std::initializer_list<std::string_view> names) = 0;
  virtual std::string ToString() const = 0;
  virtual std::string GetFeature(std::string_view name) const = 0;
  virtual int32_t GetFeatureAsInteger(std::string_view name) const = 0;
  virtual double GetFeatureAsFloat(std::string_view name) const = 0;
  virtual bool GetHasFeature(std::string_view name) const = 0;
  virtual const TVEStringList& GetItems() const = 0;
  virtual void SetFeature(std::string_view name, std::string_view value) = 0;
  virtual void SetFeatureAsInteger(std::string_view name, int32_t value) = 0;
  virtual void SetFeatureAsFloat(std::string_view name, double value) = 0;
  virtual void SetHasFeature(std::string_view name, bool has) = 0;
  virtual void SetItems(const TVEStringList& items) = 0;
};

class ETRDeviceFeaturesException : public Exception {
 public:
  ETRDeviceFeaturesException(const std::string& message, TRDeviceFeaturesPtr features);
  const char* ClassName() const override { return "ETRDeviceFeaturesException"; }
  std::unique_ptr<Exception> Clone() const override {
    return std::make_unique<ETRDeviceFeaturesException>(*this);
  }
  [[noreturn]] void Raise() const override { throw ETRDeviceFeaturesException(*this); }
  const TRDeviceFeaturesPtr& Features() const { return features_; }

 private:
  TRDeviceFeaturesPtr features_;
};

class ETRDeviceFeaturesIsIncompatible : public ETRDeviceFeaturesException {
 public:
  ETRDeviceFeaturesIsIncompatible(const std::string& message, TRDeviceFeaturesPtr features,
                                  TRDeviceFeaturesPtr incompatibleWith);
  const char* ClassName() const override { return "ETRDeviceFeaturesIsIncompatible"; }
  std::unique_ptr<Exception> Clone() const override {
    return std::make_unique<ETRDeviceFeaturesIsIncompatible>(*this);
  }
  [[noreturn]] void Raise() const override { throw ETRDeviceFeaturesIsIncompatible(*this); }
  const TRDeviceFeaturesPtr& IncompatibleWith() const { return incompatibleWith_; }

 private:
  TRDeviceFeaturesPtr incompatibleWith_;
};

// The factory: a new empty set from the installed creator; empty without one.
using TDeviceFeaturesCreator = TRDeviceFeaturesPtr (*)();
TRDeviceFeaturesPtr NewDeviceFeatures();
void SetDeviceFeaturesCreator(TDeviceFeaturesCreator creator);

// The caption table: the 22 key=short caption lines, then the 22 short
// caption=long caption lines.  Unlike TVEStringList its names are compared
// with regard to case, first match first.
class TDeviceFeatureNames {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::pair<std::string, std::string>& Line(int i) const { return lines_.at(static_cast<size_t>(i)); }
  // The value of the first line named exactly `name`; empty when none.
  std::string Values(std::string_view name) const;
  void Clear() { lines_.clear(); }
  void Add(std::string name, std::string value) { lines_.emplace_back(std::move(name), std::move(value)); }

 private:
  std::vector<std::pair<std::string, std::string>> lines_;
};

// The program-wide caption table, filled in the current language.
const TDeviceFeatureNames& DeviceFeatureNames();
// Refills it from the translated texts (again after a language change).
void InitDeviceFeatureNames();
// "Acc, Temp, Max G=10": each line by its short caption, with its value when
// it has one; a line without a name as it stands.
std::string FeaturesToText(const TVEStringList& list);

}  // namespace tavrilon
