/*
 * Turns a serial port status into an indicator colour and keeps the colour last set, so that a
 * caller can tell a change from a repeat.
 */
#include "app/shell/comm_state.h"

#include "foundation/debug_output.h"

namespace tavrilon {

TStateIndicatorType VESerialPortStatusToStateIndicatorType(TVESerialPortStatus status) {
  switch (status) {
    case TVESerialPortStatus::psAvailable: return TStateIndicatorType::sitGreen;
    case TVESerialPortStatus::psBusy: return TStateIndicatorType::sitRed;
    case TVESerialPortStatus::psInvalidPort: return TStateIndicatorType::sitYellow;
    case TVESerialPortStatus::psUnknownStatus: return TStateIndicatorType::sitBlue;
    default: return TStateIndicatorType::sitOff;
  }
}

bool TCommStateIndicator::SetCommState(TStateIndicatorType state) {
  if (state == state_) return false;
  // Written before state_ is overwritten, since the line needs both the old and the new state.
  DebugOutputFmt("Com State change %s => %s", TVEEnum<TStateIndicatorType>::Readable(state_, 3),
                 TVEEnum<TStateIndicatorType>::Readable(state, 3));
  state_ = state;
  return true;
}

}  // namespace tavrilon
