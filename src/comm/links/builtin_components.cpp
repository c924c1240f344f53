/*
 * Ties the entries in the global registries to the lifetime of one object: the constructor adds a
 * factory for each built-in link and protocol, and the destructor removes the same names. No link
 * or protocol is made here; a factory runs only when the registry is asked for that name.
 */
#include "comm/links/builtin_components.h"

#include "comm/bluetooth/bluetooth_link.h"
#include "comm/links/registries.h"
#include "comm/links/serial_link.h"
#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"
#include "comm/zigbee/zigbee_link.h"

namespace tavrilon {

// The set has bits 0, 2, 4, 5 and 6: 1 + 4 + 16 + 32 + 64 = 117.
TRegisterBuiltinTavrilonComponents::TRegisterBuiltinTavrilonComponents()
    : components_(TavrilonComponent(TTavrilonComponent::ccLink_SerialPort) |
                  TavrilonComponent(TTavrilonComponent::ccLink_Zigbee) |
                  TavrilonComponent(TTavrilonComponent::ccProtocol_V1) |
                  TavrilonComponent(TTavrilonComponent::ccProtocol_V2) |
                  TavrilonComponent(TTavrilonComponent::ccProtocol_V3)) {
  // Names must be new to the registry: a second object made while the first one's entries stand
  // fails with ERegistryError.
  if (auto* links = GlobalLinkRegistry()) {
    links->RegisterLink(TSerial::LinkName(), [] { return std::make_shared<TSerial>(); });
    links->RegisterLink(TZigbee::LinkName(), [] { return std::make_shared<TZigbee>(); });
    links->RegisterLink(TTRBluetooth::LinkName(), [] { return std::make_shared<TTRBluetooth>(); });
  }
  if (auto* protocols = GlobalProtocolRegistry()) {
    protocols->RegisterProtocol(TStrategyV1::ProtocolStrategy(), [] { return std::make_shared<TStrategyV1>(); });
    protocols->RegisterProtocol(TStrategyV2::ProtocolStrategy(), [] { return std::make_shared<TStrategyV2>(); });
    protocols->RegisterProtocol(TStrategyV3::ProtocolStrategy(), [] { return std::make_shared<TStrategyV3>(); });
  }
}

TRegisterBuiltinTavrilonComponents::~TRegisterBuiltinTavrilonComponents() {
  // Null once the program's end has released the registries; nothing is left to remove then.
  if (auto* links = GlobalLinkRegistry()) {
    links->UnregisterLink(TSerial::LinkName());
    links->UnregisterLink(TZigbee::LinkName());
    links->UnregisterLink(TTRBluetooth::LinkName());
  }
  if (auto* protocols = GlobalProtocolRegistry()) {
    protocols->UnregisterProtocol(TStrategyV1::ProtocolStrategy());
    protocols->UnregisterProtocol(TStrategyV2::ProtocolStrategy());
    protocols->UnregisterProtocol(TStrategyV3::ProtocolStrategy());
  }
}

}  // namespace tavrilon
