/*
 * Shows the two connect dialogs through the dialog service and reduces their outcome to mrOk or
 * mrAbort.
 */
#include "comm/session/connect_form.h"

#include "datamodel/component_texts.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

std::string TConnectForm::InstructionText() {
  return ComponentText("TConnectForm",
                  "Place the infrared interface accessory on the device and press its button until a LED blinks.\r\n"
                  "On every other link, press the device's Check limit button until a LED blinks.\r\n"
                  "To continue click Proceed.");
}

int TConnectForm::ShowConnectModal() {
  int r = UserInteraction()->TaskMessageDlg(kCaption, InstructionText(), TMsgDlgType::mtInformation,
                                            {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbAbort}, 0, TMsgDlgBtn::mbOK);
  // Any answer other than OK counts as an abort.
  return r == mrOk ? mrOk : mrAbort;
}

int TConnectForm::ShowPasswordModal(std::string& password) {
  // Editing a copy leaves the caller's password unchanged when the prompt is cancelled.
  std::string value = password;
  if (!UserInteraction()->InputQuery(kCaption, ComponentText("TConnectForm", "Password Required"), value)) return mrAbort;
  // Longer entries are cut without notice: nine characters keep the first seven.
  if (value.size() > kMaxPasswordLength) value.resize(kMaxPasswordLength);
  password = value;
  return mrOk;
}

}  // namespace tavrilon
