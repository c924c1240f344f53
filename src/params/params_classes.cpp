#include "params/params_classes.h"

#include "params/tr_device_details.h"
#include "params/tr_device_features.h"

namespace tavrilon {

void RegisterParameterClasses() {
  RegisterDeviceFeaturesClass();
  RegisterDeviceDetailsClass();
}

void UnregisterParameterClasses() {
  UnregisterDeviceDetailsClass();
  UnregisterDeviceFeaturesClass();
}

}  // namespace tavrilon
