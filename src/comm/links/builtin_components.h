// Registers the built-in links and protocols under their names while it
// exists: the links "Serial Port", "Zigbee" and "Bluetooth" and the protocols
// "V1", "V2" and "V3".  The application's actions module owns one.
#pragma once

#include <cstdint>

#include "foundation/readable.h"

namespace tavrilon {

enum class TTavrilonComponent {
  ccLink_SerialPort, ccLink_TCP_IP, ccLink_Zigbee, ccLink_Bluetooth, ccProtocol_V1, ccProtocol_V2, ccProtocol_V3
};
// A set of TTavrilonComponent: bit (1 << ordinal).
using TTavrilonComponents = uint32_t;
constexpr TTavrilonComponents TavrilonComponent(TTavrilonComponent c) { return 1u << static_cast<int>(c); }

class TRegisterBuiltinTavrilonComponents {
 public:
  TRegisterBuiltinTavrilonComponents();
  ~TRegisterBuiltinTavrilonComponents();
  TRegisterBuiltinTavrilonComponents(const TRegisterBuiltinTavrilonComponents&) = delete;
  TRegisterBuiltinTavrilonComponents& operator=(const TRegisterBuiltinTavrilonComponents&) = delete;

  // The components the application names (serial port, Zigbee, V1 to V3);
  // what is registered does not depend on it.
  TTavrilonComponents RegisterComponents() const { return components_; }

 private:
  TTavrilonComponents components_;
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TTavrilonComponent, "ccLink_SerialPort", "ccLink_TCP_IP", "ccLink_Zigbee",
                    "ccLink_Bluetooth", "ccProtocol_V1", "ccProtocol_V2", "ccProtocol_V3");
