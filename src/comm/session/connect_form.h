// The connect dialog: the wake-up instructions shown when a logger does not
// answer, and the password prompt.  Both go through the dialog service, so
// they run on the main thread whichever thread asks.
#pragma once

#include <string>

namespace tavrilon {

class TConnectForm {
 public:
  static constexpr const char* kCaption = "Connect to Tavrilon Device";
  static constexpr size_t kMaxPasswordLength = 7;

  // The wake-up instructions with "&Proceed" (mrOk) and "&Abort" (mrAbort).
  static int ShowConnectModal();
  // The password prompt; `password` is shown first and receives the entry.
  // mrOk when confirmed, else mrAbort.
  static int ShowPasswordModal(std::string& password);

  static std::string InstructionText();
};

}  // namespace tavrilon
