// The details as a streamable object: published "Items", "LastSeen" and
// "SerialNumber", and the feature set as the defined property "Features" (a
// nested object with its class name), stored only when a set is held.
#pragma once

#include <QStringList>

#include "foundation/config/persistent.h"
#include "params/device_details.h"

namespace tavrilon {

// Keeps the details as name-value lines in items_, the single store behind both the Items property
// and the detail accessors, so a change through one shows in the other. The feature set is a
// separate pointer that may be empty; it is no Q_PROPERTY and travels through the
// IVEDefinedProperties methods instead.
class TTRDeviceDetails : public ITRDeviceDetails, public IVEDefinedProperties {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ ItemsProperty WRITE SetItemsProperty)
  Q_PROPERTY(double LastSeen READ GetLastSeen WRITE SetLastSeen)
  Q_PROPERTY(int SerialNumber READ GetSerialNumber WRITE SetSerialNumber)

 public:
  // Q_INVOKABLE lets Qt's meta-object construct an instance without the calling code naming the
  // type.
  Q_INVOKABLE explicit TTRDeviceDetails(QObject* parent = nullptr) : ITRDeviceDetails(parent) {}
  static TRDeviceDetailsPtr CreateInstance();

  std::string ToString() override;
  const TVEStringList& GetItems() const override { return items_; }
  TRDeviceFeaturesPtr GetFeatures() override;
  // May return an empty pointer, since it creates no set as GetFeatures would; CopyDeviceDetails
  // relies on that.
  TRDeviceFeaturesPtr HeldFeatures() const override { return features_; }
  TDateTime GetLastSeen() const override { return lastSeen_; }
  int32_t GetSerialNumber() const override { return serialNumber_; }
  std::string GetDetail(std::string_view name) const override { return items_.Values(name); }
  std::string GetDetailOrAdd(std::string_view name, std::string_view def) override;
  double GetDetailAsFloat(std::string_view name) const override;
  int32_t GetDetailAsInteger(std::string_view name) const override;
  void SetItems(const TVEStringList& items) override { items_ = items; }
  // The set is shared with the caller, not cloned. An empty pointer drops the held set, and the
  // next GetFeatures asks for a new one.
  void SetFeatures(TRDeviceFeaturesPtr features) override { features_ = std::move(features); }
  void SetLastSeen(TDateTime value) override { lastSeen_ = value; }
  void SetSerialNumber(int32_t value) override { serialNumber_ = value; }
  void SetDetail(std::string_view name, std::string_view value) override { items_.SetValue(name, value); }
  void SetDetailAsFloat(std::string_view name, double value) override;
  void SetDetailAsInteger(std::string_view name, int32_t value) override;

  QStringList ItemsProperty() const;
  void SetItemsProperty(const QStringList& lines);

  void WriteDefinedProperties(TVEWriter& writer) const override;
  bool IsDefinedProperty(const std::string& name) const override;
  std::function<void(QObject&)> ReadDefinedProperty(const std::string& name,
                                                    TVEReader& reader) const override;

 private:
  TVEStringList items_;
  // Empty until GetFeatures or SetFeatures fills it; while it is empty, no "Features" property is
  // written.
  TRDeviceFeaturesPtr features_;
  TDateTime lastSeen_ = 0;
  int32_t serialNumber_ = 0;
};

void RegisterDeviceDetailsClass();
void UnregisterDeviceDetailsClass();

}  // namespace tavrilon
