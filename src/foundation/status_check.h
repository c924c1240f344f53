// The check before a device's memory is formatted.
#pragma once

#include <cstdint>

namespace tavrilon {

// Decides from the status block fields check_eeprom, check_run and read_flag
// whether the memory may be formatted, asking the user through the dialog
// service where needed.  Returns 0 when a question was declined, 1 when no
// question was needed, 2 when unread data may be lost, 3 when uninitialized
// memory may be formatted.  An invalid EEPROM checksum raises
// "EEPROM Checksum error in TQ 52!".
int CheckStatusBlock(uint8_t eepromValid, uint8_t memoryState, uint8_t readFlag);

}  // namespace tavrilon
