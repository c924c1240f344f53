// The feature set as a streamable object: one published string list "Items".
#pragma once

#include <QStringList>

#include "params/device_features.h"

namespace tavrilon {

// Holds one list, items_, which the Items property and the feature accessors share. Replacing the
// list through SetItems or the property therefore replaces the whole set, with no merging of old
// and new lines.
class TTRDeviceFeatures : public ITRDeviceFeatures {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ ItemsProperty WRITE SetItemsProperty)

 public:
  // Q_INVOKABLE lets Qt's meta-object construct an instance at run time.
  Q_INVOKABLE explicit TTRDeviceFeatures(QObject* parent = nullptr) : ITRDeviceFeatures(parent) {}
  static TRDeviceFeaturesPtr CreateInstance();

  bool IsCompatibleWith(const ITRDeviceFeatures& other) const override;
  void CheckCompatibleWith(const TRDeviceFeaturesPtr& other) override;
  void AddFeatures(std::initializer_list<std::string_view> names) override;
  std::string ToString() const override { return FeaturesToText(items_); }
  // An empty result does not mean that the feature is absent, since SetHasFeature adds features
  // with an empty value; GetHasFeature tells the two apart.
  std::string GetFeature(std::string_view name) const override { return items_.Values(name); }
  int32_t GetFeatureAsInteger(std::string_view name) const override;
  double GetFeatureAsFloat(std::string_view name) const override;
  // Looks for the name only, so "X=" counts as present.
  bool GetHasFeature(std::string_view name) const override { return items_.IndexOfName(name) >= 0; }
  const TVEStringList& GetItems() const override { return items_; }
  void SetFeature(std::string_view name, std::string_view value) override { items_.SetValue(name, value); }
  void SetFeatureAsInteger(std::string_view name, int32_t value) override;
  void SetFeatureAsFloat(std::string_view name, double value) override;
  void SetHasFeature(std::string_view name, bool has) override;
  void SetItems(const TVEStringList& items) override { items_ = items; }

  QStringList ItemsProperty() const;
  void SetItemsProperty(const QStringList& lines);

 private:
  TVEStringList items_;
};

// Registers TTRDeviceFeatures for streaming and installs its creator; the
// other undoes both.  Registering runs once at program start.
void RegisterDeviceFeaturesClass();
void UnregisterDeviceFeaturesClass();

}  // namespace tavrilon
