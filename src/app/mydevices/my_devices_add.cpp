// "&Add": reads the logger on the selected port (its PAR.DAT and INIT.DAT)
// and adds it to the register or tells what changed.
#include <QPushButton>
#include <QTableView>

#include "app/mydevices/my_devices_frm.h"
#include "comm/bluetooth/bluetooth_chooser_form.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/progress/progress_handler_form.h"
#include "comm/session/comm_settings.h"
#include "comm/utils/tq52_utils.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/app_routines.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

constexpr const char* kBluetoothLink = "Bluetooth";

// The port in use and the command disabled for the life of the object.
class TAddInProgress {
 public:
  TAddInProgress(TCommSettingsModule* ports, QPushButton* button) : ports_(ports), button_(button) {
    if (ports_) ports_->SetPortInUse();
    button_->setEnabled(false);
  }
  ~TAddInProgress() {
    if (ports_) ports_->FreePortInUse();
    button_->setEnabled(true);
  }
  TAddInProgress(const TAddInProgress&) = delete;
  TAddInProgress& operator=(const TAddInProgress&) = delete;

 private:
  TCommSettingsModule* ports_;
  QPushButton* button_;
};

void StoreBluetoothChoice(const std::string& address, const std::string& password) {
  if (TCommSettingsModule* ports = CommSettingsModule()) ports->SetBTAddress(address);
  if (TCommSettings* settings = TCommSettings::Global()) settings->SetPassword(password);
}

}  // namespace

void TMyDevicesFrm::AddExecute() {
  {
    TAddInProgress busy(services_.ports, addBtn_);
    try {
      RunAddBatch(TempFilePath("INIT.PAR"), TempFilePath("INIT.INI"));
    } catch (const std::exception& e) {
      UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    }
  }
}

bool TMyDevicesFrm::RunAddBatch(const std::string& parFile, const std::string& iniFile) {
  TTQ52Utils* api = services_.api ? services_.api() : nullptr;
  if (!api) return false;
  const std::string link =
      services_.linkType ? services_.linkType() : (services_.ports ? services_.ports->LinkType() : std::string());
  // The radio and the device are chosen before the batch opens, so that
  // ending here leaves no open batch for the next command to nest in.
  if (link == kBluetoothLink) {
    TfrmCfgBlueTooth chooser(this);
    if (!chooser.BTAvailable()) return false;
    if (chooser.ShowModal() == mrOk)
      StoreBluetoothChoice(chooser.GetBTAddress(), chooser.GetPassword());
    else
      StoreBluetoothChoice("", "");
  }
  api->BeginBatch("Add device");
  try {
    api->Connect();
    api->GetFile("PAR.DAT", parFile, "", true);
    api->GetFile("INIT.DAT", iniFile, "", true);
    api->Disconnect();
  } catch (...) {
    // Closed unsent.
    if (auto open = api->Batch()) open->Abort();
    api->EndBatch();
    throw;
  }
  APIBatchResultPtr batch = api->EndBatch();
  TProgressHandlerForm* progress = services_.progress ? services_.progress : GetProgressHandlerForm();
  // Returns once the batch has ended; a failure is reported by the progress window.
  progress->ShowProgress(batch, [this, iniFile](const APIBatchResultPtr&) { AddCompleted(iniFile); });
  return true;
}

void TMyDevicesFrm::AddCompleted(const std::string& iniFile) {
  try {
    TTRDataDB recording(iniFile, services_.debugMode, ".PAR", false);
    const auto result = reg_->AddFromRecording(recording);
    UserInteraction()->ShowMessage(result.message);
    if (result.outcome != TMyDevicesRegister::TAddOutcome::aoNotSupported && isVisible()) grid_->setFocus();
  } catch (const std::exception& e) {
    UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  }
  if (!isVisible()) ShowRegister();
}

}  // namespace tavrilon
