/*
 * Registers the features class, then the details class, then the parameter models, and unregisters
 * them in exactly the reverse order.
 */
#include "params/params_classes.h"

#include "params/parameters_ex.h"
#include "params/tr_device_details.h"
#include "params/tr_device_features.h"

namespace tavrilon {

void RegisterParameterClasses() {
  RegisterDeviceFeaturesClass();
  RegisterDeviceDetailsClass();
  RegisterParameterModelClasses();
}

void UnregisterParameterClasses() {
  UnregisterParameterModelClasses();
  UnregisterDeviceDetailsClass();
  UnregisterDeviceFeaturesClass();
}

}  // namespace tavrilon
