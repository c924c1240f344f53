/*
 * Turns three status bytes into a go-ahead code for formatting, asking at most two questions in
 * turn and stopping at the first one declined.
 */
#include "foundation/status_check.h"

#include "foundation/exceptions.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

int CheckStatusBlock(uint8_t eepromValid, uint8_t memoryState, uint8_t readFlag) {
  if (eepromValid == 0) throw Exception("EEPROM Checksum error in TQ 52!");
  auto ui = UserInteraction();
  if (memoryState == 1 && readFlag == 0) {
    // Only Ignore leads on to the second question; any other answer gives 0. With a non-zero read
    // flag, state 1 skips both questions and returns 1 below.
    if (ui->MessageDlg("There is unread data in TQ 52!", TMsgDlgType::mtWarning,
                       {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0) != mrIgnore)
      return 0;
    return ui->MessageDlg("All data will be lost!\r\n\r\nAre you sure you want to continue?",
                          TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                          0) == mrYes
               ? 2
               : 0;
  }
  if (memoryState != 0) return 1;
  return ui->MessageDlg("Memory not initialized, ok to format now?", TMsgDlgType::mtConfirmation,
                        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) == mrYes
             ? 3
             : 0;
}

}  // namespace tavrilon
