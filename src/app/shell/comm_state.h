// The port state indicator of the status bar: the state of the selected
// interface as a colour, with a debug line at every change.
#pragma once

#include "foundation/readable.h"
#include "foundation/serial/serial_port.h"

namespace tavrilon {

enum class TStateIndicatorType { sitOff, sitGreen, sitRed, sitYellow, sitBlue };

// psAvailable green, psBusy red, psInvalidPort yellow, psUnknownStatus blue,
// anything else off.
TStateIndicatorType VESerialPortStatusToStateIndicatorType(TVESerialPortStatus status);

class TCommStateIndicator {
 public:
  TStateIndicatorType State() const { return state_; }
  // Sets the state; a change writes "Com State change <old> => <new>".
  // True when the state changed.
  bool SetCommState(TStateIndicatorType state);

 private:
  TStateIndicatorType state_ = TStateIndicatorType::sitOff;
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TStateIndicatorType, "sitOff", "sitGreen", "sitRed", "sitYellow", "sitBlue");
