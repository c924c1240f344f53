/*
 * Makes node choosers from a replaceable, mutex-guarded factory and falls back to the dialog when
 * that factory is empty.
 */
#include "comm/zigbee/zigbee_chooser.h"

#include <mutex>

#include "comm/zigbee/zigbee_connect_form.h"

namespace tavrilon {
namespace {

std::mutex& FactoryMutex() {
  static std::mutex m;
  return m;
}

TZigbeeChooserFactory& Factory() {
  static TZigbeeChooserFactory factory;
  return factory;
}

}  // namespace

void SetZigbeeChooserFactory(TZigbeeChooserFactory factory) {
  std::lock_guard lock(FactoryMutex());
  Factory() = std::move(factory);
}

std::shared_ptr<IZigbeeNodeChooser> CreateZigbeeChooser() {
  // The factory is copied under the lock and called outside it, so it may itself install another
  // without a deadlock.
  TZigbeeChooserFactory factory;
  {
    std::lock_guard lock(FactoryMutex());
    factory = Factory();
  }
  if (factory) return factory();
  return std::make_shared<TZigbeeConnectForm>();
}

}  // namespace tavrilon
