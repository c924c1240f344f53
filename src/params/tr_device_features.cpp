/*
 * Keeps a device's features as name-value lines and compares two such sets. A feature is present
 * when a line with its name exists, whatever its value, and both SetHasFeature and the
 * compatibility test build on that. Registration makes the class streamable and installs the
 * creator for new sets.
 */
#include "params/tr_device_features.h"

#include "foundation/config/name_value.h"
#include "foundation/config/persistent.h"
#include "params/qt_lines.h"

#include <QCoreApplication>

namespace tavrilon {

TRDeviceFeaturesPtr TTRDeviceFeatures::CreateInstance() {
  return TRDeviceFeaturesPtr(new TTRDeviceFeatures());
}

// The test has a direction: each named line here must be in `other` with an equal value, while
// extra lines there are ignored. "A=1" is compatible with "A=1", "B=2", but not the other way
// round, because B is missing. An empty set is compatible with any other.
bool TTRDeviceFeatures::IsCompatibleWith(const ITRDeviceFeatures& other) const {
  const TVEStringList& offered = other.GetItems();
  for (int i = 0; i < items_.Count(); ++i) {
    if (!items_.HasName(i)) continue;
    std::string name = items_.Names(i);
    int at = offered.IndexOfName(name);
    if (at < 0 || offered.ValueFromIndex(at) != items_.ValueFromIndex(i)) return false;
  }
  return true;
}

// An empty `other` counts as incompatible and raises the same exception as a mismatch.
void TTRDeviceFeatures::CheckCompatibleWith(const TRDeviceFeaturesPtr& other) {
  if (other && IsCompatibleWith(*other)) return;
  throw ETRDeviceFeaturesIsIncompatible(
      QCoreApplication::translate("DeviceFeatures", "Incompatible set of device features.").toStdString(),
      TRDeviceFeaturesPtr(this), other);
}

void TTRDeviceFeatures::AddFeatures(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) SetHasFeature(n, true);
}

int32_t TTRDeviceFeatures::GetFeatureAsInteger(std::string_view name) const {
  return StringsGetInteger(items_, name);
}

double TTRDeviceFeatures::GetFeatureAsFloat(std::string_view name) const {
  return StringsGetFloat(items_, name);
}

void TTRDeviceFeatures::SetFeatureAsInteger(std::string_view name, int32_t value) {
  StringsSetInteger(items_, name, value);
}

void TTRDeviceFeatures::SetFeatureAsFloat(std::string_view name, double value) {
  StringsSetFloat(items_, name, value);
}

void TTRDeviceFeatures::SetHasFeature(std::string_view name, bool has) {
  // Returning early keeps names from being added twice and keeps a present value: setting "X=5" to
  // true leaves the 5. It also means that Delete below gets a valid index.
  if (has == GetHasFeature(name)) return;
  if (has)
    items_.Add(std::string(name) + "=");
  else
    items_.Delete(items_.IndexOfName(name));
}

QStringList TTRDeviceFeatures::ItemsProperty() const { return ToQStringList(items_); }

void TTRDeviceFeatures::SetItemsProperty(const QStringList& lines) { items_ = FromQStringList(lines); }

void RegisterDeviceFeaturesClass() {
  RegisterPersistentClass<TTRDeviceFeatures>();
  SetDeviceFeaturesCreator(&TTRDeviceFeatures::CreateInstance);
}

void UnregisterDeviceFeaturesClass() {
  SetDeviceFeaturesCreator(nullptr);
  UnregisterPersistentClass("TTRDeviceFeatures");
}

}  // namespace tavrilon
