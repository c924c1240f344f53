/*
 * Keeps the feature set factory, the feature exceptions and the caption table behind the texts
 * shown for features. The table is one shared object, filled on first use by DeviceFeatureNames
 * and refilled in place by InitDeviceFeatureNames. FeaturesToText takes its captions from there,
 * while the exceptions add the sets' own ToString text to their message. The factory depends on a
 * creator being installed first; until then it returns an empty pointer.
 */
#include "params/device_features.h"

#include <QCoreApplication>

#include <atomic>

#include "foundation/format.h"

namespace tavrilon {

namespace {

std::atomic<TDeviceFeaturesCreator> featuresCreator{nullptr};

// The context must match the one in the QT_TRANSLATE_NOOP entries below, or their translations are
// not found.
std::string Tr(const char* text) {
  return QCoreApplication::translate("DeviceFeatures", text).toStdString();
}

TDeviceFeatureNames& Names() {
  static TDeviceFeatureNames names = [] {
    TDeviceFeatureNames n;
    return n;
  }();
  return names;
}

std::string FeaturesTextOf(const TRDeviceFeaturesPtr& f) { return f ? f->ToString() : std::string(); }

}  // namespace

// The base is initialised before features_, so the text is taken while the parameter still holds
// the pointer. A null pointer adds an empty text.
ETRDeviceFeaturesException::ETRDeviceFeaturesException(const std::string& message,
                                                       TRDeviceFeaturesPtr features)
    : Exception(Fmt(Tr("%s\n\rFeatures: %s"), message, FeaturesTextOf(features))),
      features_(std::move(features)) {}

ETRDeviceFeaturesIsIncompatible::ETRDeviceFeaturesIsIncompatible(const std::string& message,
                                                                 TRDeviceFeaturesPtr features,
                                                                 TRDeviceFeaturesPtr incompatibleWith)
    : ETRDeviceFeaturesException(message, std::move(features)),
      incompatibleWith_(std::move(incompatibleWith)) {
  // Message() already ends with the features line from the base class, so this appends a second
  // one. It reads the member because the parameter has been moved from.
  SetMessage(Fmt(Tr("%s\n\rIncompatible with: %s"), Message(), FeaturesTextOf(incompatibleWith_)));
}

TRDeviceFeaturesPtr NewDeviceFeatures() {
  // Loaded once, so the null test and the call use the same pointer even if another thread
  // installs a creator in between.
  TDeviceFeaturesCreator c = featuresCreator.load();
  return c ? c() : TRDeviceFeaturesPtr();
}

void SetDeviceFeaturesCreator(TDeviceFeaturesCreator creator) { featuresCreator.store(creator); }

std::string TDeviceFeatureNames::Values(std::string_view name) const {
  for (const auto& [n, v] : lines_)
    if (n == name) return v;
  return {};
}

const TDeviceFeatureNames& DeviceFeatureNames() {
  // The static initialiser runs the fill once, even when several threads arrive together. Later
  // calls do not refill, so a language change needs its own call of InitDeviceFeatureNames.
  static const bool filled = [] {
    InitDeviceFeatureNames();
    return true;
  }();
  (void)filled;
  return Names();
}

void InitDeviceFeatureNames() {
  struct Caption {
    const char* key;
    const char* shortText;
    const char* longText;
  };
  // QT_TRANSLATE_NOOP marks the literals for translation but leaves them unchanged, so this static
  // array stays valid across language changes and Tr is applied at each refill.
  static const Caption captions[] = {
      {"ACC", QT_TRANSLATE_NOOP("DeviceFeatures", "Acc"), QT_TRANSLATE_NOOP("DeviceFeatures", "Acceleration (X, Y, Z)")},
      {"TEMP", QT_TRANSLATE_NOOP("DeviceFeatures", "Temp"), QT_TRANSLATE_NOOP("DeviceFeatures", "Temperature")},
      {"RH", QT_TRANSLATE_NOOP("DeviceFeatures", "Rh"), QT_TRANSLATE_NOOP("DeviceFeatures", "Humidity")},
      {"TILT", QT_TRANSLATE_NOOP("DeviceFeatures", "Tilt"), QT_TRANSLATE_NOOP("DeviceFeatures", "Tilt")},
      {"ANGLE", QT_TRANSLATE_NOOP("DeviceFeatures", "Angle"), QT_TRANSLATE_NOOP("DeviceFeatures", "Angle")},
      {"GPS", QT_TRANSLATE_NOOP("DeviceFeatures", "GPS"), QT_TRANSLATE_NOOP("DeviceFeatures", "GPS")},
      {"GSM", QT_TRANSLATE_NOOP("DeviceFeatures", "GSM"), QT_TRANSLATE_NOOP("DeviceFeatures", "GSM")},
      {"EXTSW", QT_TRANSLATE_NOOP("DeviceFeatures", "Ext. Sw."), QT_TRANSLATE_NOOP("DeviceFeatures", "External Switch")},
      {"ZIGBEE", QT_TRANSLATE_NOOP("DeviceFeatures", "Zigbee"), QT_TRANSLATE_NOOP("DeviceFeatures", "Zigbee")},
      {"ZIGBEE_AUTO", QT_TRANSLATE_NOOP("DeviceFeatures", "Zigbee Auto"), QT_TRANSLATE_NOOP("DeviceFeatures", "Zigbee Autoconnect")},
      {"PRESSURE", QT_TRANSLATE_NOOP("DeviceFeatures", "Pressure"), QT_TRANSLATE_NOOP("DeviceFeatures", "Pressure")},
      {"PARv", QT_TRANSLATE_NOOP("DeviceFeatures", "PAR v"), QT_TRANSLATE_NOOP("DeviceFeatures", "Parameter block version ")},
      {"INIv", QT_TRANSLATE_NOOP("DeviceFeatures", "INI v"), QT_TRANSLATE_NOOP("DeviceFeatures", "Init block version ")},
      {"MaxG", QT_TRANSLATE_NOOP("DeviceFeatures", "Max G"), QT_TRANSLATE_NOOP("DeviceFeatures", "Max G")},
      {"AccRes", QT_TRANSLATE_NOOP("DeviceFeatures", "Acc Res"), QT_TRANSLATE_NOOP("DeviceFeatures", "Acc Resolution")},
      {"UD_SIZE", QT_TRANSLATE_NOOP("DeviceFeatures", "User Info"), QT_TRANSLATE_NOOP("DeviceFeatures", "User Info Size (chars)")},
      {"EXT_INTERVAL", QT_TRANSLATE_NOOP("DeviceFeatures", "Ext Interval"), QT_TRANSLATE_NOOP("DeviceFeatures", "Extended Time Interval")},
      {"BLUETOOTH", QT_TRANSLATE_NOOP("DeviceFeatures", "Bluetooth"), QT_TRANSLATE_NOOP("DeviceFeatures", "Bluetooth")},
      {"TEMP_DS620", QT_TRANSLATE_NOOP("DeviceFeatures", "Extended Temp"), QT_TRANSLATE_NOOP("DeviceFeatures", "Extended Temperature range")},
      {"SCANNER", QT_TRANSLATE_NOOP("DeviceFeatures", "Scanner"), QT_TRANSLATE_NOOP("DeviceFeatures", "Scanner via Bluetooth")},
      {"FLIGHTMODE", QT_TRANSLATE_NOOP("DeviceFeatures", "Flight mode"), QT_TRANSLATE_NOOP("DeviceFeatures", "Flight mode support")},
      {"DVA", QT_TRANSLATE_NOOP("DeviceFeatures", "DVA"), QT_TRANSLATE_NOOP("DeviceFeatures", "Detailed Vibration Analysis")},
  };
  // Goes through Names because DeviceFeatureNames calls this function from its static initialiser
  // and must not be entered again from there.
  TDeviceFeatureNames& n = Names();
  n.Clear();
  for (const auto& c : captions) n.Add(c.key, Tr(c.shortText));
  // Added after the key lines, as the first match wins. With untranslated texts, "ACC" gives
  // "Acc", and "Acc" in turn gives "Acceleration (X, Y, Z)".
  for (const auto& c : captions) n.Add(Tr(c.shortText), Tr(c.longText));
}

std::string FeaturesToText(const TVEStringList& list) {
  const TDeviceFeatureNames& names = DeviceFeatureNames();
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ", ";
    if (!list.HasName(i)) {
      out += list[i];
      continue;
    }
    std::string caption = names.Values(list.Names(i));
    std::string value = list.ValueFromIndex(i);
    // "ACC=" becomes "Acc" and "MaxG=10" becomes "Max G=10".
    out += value.empty() ? caption : Fmt("%s=%s", caption, value);
  }
  return out;
}

}  // namespace tavrilon
