/*
 * Moves two menu commands between hidden and shown, calling OnChange after a change and before any
 * message, so the menu is already up to date while the message is open.
 */
#include "app/device/hidden_commands.h"

#include "foundation/user_interaction.h"

namespace tavrilon {

// A first use both shows and checks the command, firing OnChange twice; the next use unchecks and
// hides it.
void TAlwaysReadData::Use() {
  if (!state_.visible) {
    state_.visible = true;
    state_.shortcut = false;
    Changed();
    UserInteraction()->ShowMessage("The 'Always Read Data'-option is now available under the TavriLon menu.");
  }
  state_.checked = !state_.checked;
  if (!state_.checked) {
    state_.visible = false;
    state_.shortcut = true;
  }
  Changed();
}

bool TAlwaysReadData::Consume() {
  if (!state_.checked) return false;
  // The default state is hidden, unchecked and answering the shortcut.
  state_ = THiddenCommandState{};
  Changed();
  return true;
}

void TAlwaysReadData::Changed() {
  if (OnChange) OnChange();
}

bool TLowLevelFormat::Use() {
  if (!state_.visible) {
    state_.visible = true;
    state_.shortcut = false;
    if (OnChange) OnChange();
    UserInteraction()->ShowMessage(
        "The 'Format Memory'-option without additional checks is now available under the TavriLon menu.");
    return false;
  }
  state_ = THiddenCommandState{};
  if (OnChange) OnChange();
  return true;
}

}  // namespace tavrilon
