/*
 * Creates, copies, prints and streams device details. Creation goes through one process-wide
 * creator pointer that registration installs and unregistration clears; without a creator,
 * NewDeviceDetails and CopyDeviceDetails give an empty pointer. The name-value lines in items_
 * back the typed getters and setters, while the feature set is created on first request and
 * streamed as a nested object.
 */
#include "params/tr_device_details.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

#include "foundation/config/name_value.h"
#include "foundation/format.h"
#include "foundation/user_locale.h"
#include "params/qt_lines.h"

namespace tavrilon {

namespace {

std::atomic<TDeviceDetailsCreator> detailsCreator{nullptr};

}  // namespace

TRDeviceDetailsPtr NewDeviceDetails() {
  // Loaded once into a local, so a creator cleared between the test and the call cannot lead to a
  // call through null.
  TDeviceDetailsCreator c = detailsCreator.load();
  return c ? c() : TRDeviceDetailsPtr();
}

void SetDeviceDetailsCreator(TDeviceDetailsCreator creator) { detailsCreator.store(creator); }

TRDeviceDetailsPtr CopyDeviceDetails(ITRDeviceDetails& src) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  if (!d) return d;
  d->SetItems(src.GetItems());
  d->SetLastSeen(src.GetLastSeen());
  d->SetSerialNumber(src.GetSerialNumber());
  // HeldFeatures creates nothing, unlike GetFeatures, so a source without a set stays without one.
  // The copy gets a set of its own, so later changes to one do not show in the other.
  if (TRDeviceFeaturesPtr f = src.HeldFeatures()) {
    TRDeviceFeaturesPtr copy = NewDeviceFeatures();
    copy->SetItems(f->GetItems());
    d->SetFeatures(copy);
  }
  return d;
}

TRDeviceDetailsPtr TTRDeviceDetails::CreateInstance() {
  return TRDeviceDetailsPtr(new TTRDeviceDetails());
}

std::string TTRDeviceDetails::ToString() {
  // GetFeatures creates a missing set, so printing can leave the details holding one that
  // WriteDefinedProperties then stores.
  TRDeviceFeaturesPtr f = GetFeatures();
  return Fmt(QCoreApplication::translate("DeviceDetails",
                                         "SerialNumber: %d, Last seen: %s, Details: %s, Features: %s")
                 .toStdString(),
             serialNumber_, DateTimeToStr(lastSeen_), items_.CommaText(),
             f ? f->ToString() : std::string());
}

TRDeviceFeaturesPtr TTRDeviceDetails::GetFeatures() {
  if (!features_) features_ = NewDeviceFeatures();
  return features_;
}

std::string TTRDeviceDetails::GetDetailOrAdd(std::string_view name, std::string_view def) {
  std::string v = GetDetail(name);
  // An empty value counts as missing: with the line "Name=" and def "X", X is stored and returned.
  if (!v.empty()) return v;
  SetDetail(name, def);
  return std::string(def);
}

double TTRDeviceDetails::GetDetailAsFloat(std::string_view name) const {
  return StringsGetFloat(items_, name);
}

int32_t TTRDeviceDetails::GetDetailAsInteger(std::string_view name) const {
  return StringsGetInteger(items_, name);
}

void TTRDeviceDetails::SetDetailAsFloat(std::string_view name, double value) {
  StringsSetFloat(items_, name, value);
}

void TTRDeviceDetails::SetDetailAsInteger(std::string_view name, int32_t value) {
  StringsSetInteger(items_, name, value);
}

QStringList TTRDeviceDetails::ItemsProperty() const { return ToQStringList(items_); }

void TTRDeviceDetails::SetItemsProperty(const QStringList& lines) { items_ = FromQStringList(lines); }

void TTRDeviceDetails::WriteDefinedProperties(TVEWriter& writer) const {
  if (!features_) return;
  writer.WriteStr("Features");
  WritePersistent(writer, *features_);
}

bool TTRDeviceDetails::IsDefinedProperty(const std::string& name) const {
  return SameText(name, "Features");
}

std::function<void(QObject&)> TTRDeviceDetails::ReadDefinedProperty(const std::string&,
                                                                    TVEReader& reader) const {
  std::unique_ptr<QObject> obj = ReadPersistent(reader);
  auto* f = qobject_cast<ITRDeviceFeatures*>(obj.get());
  if (!f) TVEReader::Fail("Invalid property value: Features");
  // Ownership moves only once the cast has succeeded; until then the unique_ptr still deletes an
  // object of another class.
  obj.release();
  TRDeviceFeaturesPtr features(f);
  // Nothing is applied here: the returned action keeps the set alive and hands it to the target
  // when it is run.
  return [features](QObject& target) {
    if (auto* d = qobject_cast<ITRDeviceDetails*>(&target)) d->SetFeatures(features);
  };
}

void RegisterDeviceDetailsClass() {
  RegisterPersistentClass<TTRDeviceDetails>();
  SetDeviceDetailsCreator(&TTRDeviceDetails::CreateInstance);
}

void UnregisterDeviceDetailsClass() {
  SetDeviceDetailsCreator(nullptr);
  UnregisterPersistentClass("TTRDeviceDetails");
}

}  // namespace tavrilon
