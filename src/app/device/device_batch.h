// The one shape of every device command of the main window: mark the port in
// use, let the Bluetooth link choose its device, open a batch named after the
// command on the current profile's API, add the command's operations between
// Connect and Disconnect, queue the batch and show it in the progress window
// until it has ended, and free the port again on every way out.
#pragma once

#include <functional>
#include <string>

#include "comm/progress/progress_handler_form.h"

namespace tavrilon {

class TBluetoothChooser;
class TCommSettingsModule;
class TProfile;
class TTQ52Utils;

// What a device command takes from the main window, read on the main thread
// when the command starts.  Callbacks that run on the command thread only
// get copies of these values.
struct TDeviceEnv {
  // The current profile; its API runs the batch.
  TProfile* profile = nullptr;
  // The port list, whose port is marked in use during the command (none: no mark).
  TCommSettingsModule* ports = nullptr;
  // The progress window; GetProgressHandlerForm() when none is given.
  TProgressHandlerForm* progress = nullptr;
  // Asked before the batch is opened; a refusal ends the command quietly.
  // None: the command may always run.
  std::function<bool()> checkBluetoothLink;
  // Asked after the Bluetooth check, with the port marked in use, before the
  // batch is opened (the parameter load's terminal query and adjustments); a
  // refusal ends the command quietly.  None: the command goes on.
  std::function<bool()> beforeBatch;
  // The debug switch of the command line: status files are read with the
  // filters off.
  bool debugMode = false;
  // The "Use new data parser" option.
  bool useNewDataParser = true;
};

enum class TBatchOutcome {
  Refused,    // the Bluetooth check or the pre-batch hook said no: nothing was queued
  Succeeded,  // the batch ran; its completion handler has run
  Failed,     // the batch failed or was aborted; its error handler has run
};

// The operations of one command, added to the open batch.
using TBatchBuilder = std::function<void(TTQ52Utils& api)>;

struct TBatchHandlers {
  // Main thread, after success; none: "<caption> completed successfully", as
  // the progress window says it.
  TProgressHandlerForm::TDoneHandler done;
  // Main thread, after failure or abort; none: "<caption> failed: <error>".
  TProgressHandlerForm::TErrorHandler error;
};

// Runs one device command's batch named `caption` (its hot-key marker is
// dropped) and returns when the batch has ended and its handler has run.
// `connect`: the operations are framed by Connect and Disconnect.  An
// exception of `build` leaves no open batch behind (what was built is
// dropped unsent) and reaches the caller; the port is freed in every case.
TBatchOutcome RunDeviceBatch(const TDeviceEnv& env, const std::string& caption, const TBatchBuilder& build,
                             TBatchHandlers handlers = {}, bool connect = true);

// True while a device command runs a batch on `profile`'s API, or while the
// progress window still waits for a batch: the profile must not be freed then.
bool DeviceBatchPending(const TProfile* profile);

// The Bluetooth check before a device command: true when the link is not
// Bluetooth; otherwise the device chooser decides (see ChooseBluetoothDevice).
bool CheckBluetoothLink(TCommSettingsModule* ports, TBluetoothChooser& chooser,
                        const std::function<int()>& showModal);

// The default texts of the progress window's handlers.
void ShowBatchFailure(const APIBatchResultPtr& batch, const std::exception& error);

}  // namespace tavrilon
