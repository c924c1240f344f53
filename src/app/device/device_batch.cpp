#include "app/device/device_batch.h"

#include <map>
#include <mutex>

#include "comm/bluetooth/bluetooth_chooser.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/utils/profile.h"
#include "datamodel/component_texts.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

constexpr const char* kBluetoothLink = "Bluetooth";

// The profiles with a device command running, and how many each has.
std::mutex& PendingMutex() {
  static std::mutex m;
  return m;
}
std::map<const TProfile*, int>& Pending() {
  static std::map<const TProfile*, int> pending;
  return pending;
}

// Marks the port in use and the profile busy for the life of a command.
class TPortInUse {
 public:
  TPortInUse(TCommSettingsModule* ports, const TProfile* profile) : ports_(ports), profile_(profile) {
    {
      std::lock_guard<std::mutex> l(PendingMutex());
      ++Pending()[profile_];
    }
    if (ports_) ports_->SetPortInUse();
  }
  ~TPortInUse() {
    if (ports_) ports_->FreePortInUse();
    std::lock_guard<std::mutex> l(PendingMutex());
    if (--Pending()[profile_] <= 0) Pending().erase(profile_);
  }
  TPortInUse(const TPortInUse&) = delete;
  TPortInUse& operator=(const TPortInUse&) = delete;

 private:
  TCommSettingsModule* ports_;
  const TProfile* profile_;
};

}  // namespace

void ShowBatchFailure(const APIBatchResultPtr& batch, const std::exception& error) {
  UserInteraction()->ShowMessage(Fmt(ComponentText("TProgressHandlerForm", "%s failed: %s"),
                                     batch ? batch->ToString() : std::string(), std::string(error.what())));
}

TBatchOutcome RunDeviceBatch(const TDeviceEnv& env, const std::string& caption, const TBatchBuilder& build,
                             TBatchHandlers handlers, bool connect) {
  TPortInUse inUse(env.ports, env.profile);
  // Asked before the batch is opened: a refused command leaves no open batch
  // that the next command's batch would be nested in.
  if (env.checkBluetoothLink && !env.checkBluetoothLink()) return TBatchOutcome::Refused;
  if (env.beforeBatch && !env.beforeBatch()) return TBatchOutcome::Refused;
  if (!env.profile) throw EAssertionFailed("No current profile");
  TTQ52Utils& api = env.profile->GetTQ52();
  api.ActionBeginBatch(caption);
  APIBatchResultPtr batch;
  try {
    if (connect) api.Connect();
    if (build) build(api);
    if (connect) api.Disconnect();
  } catch (...) {
    // Closed unsent: aborted before it is queued, it ends without a word to the logger.
    if (auto open = api.Batch()) open->Abort();
    api.EndBatch();
    throw;
  }
  batch = api.EndBatch();

  TProgressHandlerForm* progress = env.progress ? env.progress : GetProgressHandlerForm();
  if (handlers.done && handlers.error) {
    progress->ShowProgress(batch, std::move(handlers.done), std::move(handlers.error));
  } else if (handlers.done) {
    progress->ShowProgress(batch, std::move(handlers.done));
  } else if (handlers.error) {
    const std::string text = batch->ToString();
    progress->ShowProgress(
        batch,
        [text](const APIBatchResultPtr&) {
          UserInteraction()->ShowMessage(Fmt(ComponentText("TProgressHandlerForm", "%s completed successfully"), text));
        },
        std::move(handlers.error));
  } else {
    progress->ShowProgress(batch);
  }
  // ShowProgress returns once the batch has ended.
  try {
    batch->WaitForResult();
  } catch (...) {
    return TBatchOutcome::Failed;
  }
  return TBatchOutcome::Succeeded;
}

bool DeviceBatchPending(const TProfile* profile) {
  {
    std::lock_guard<std::mutex> l(PendingMutex());
    auto it = Pending().find(profile);
    if (it != Pending().end() && it->second > 0) return true;
  }
  // Batches that other windows started (the parameter window's) are known to the progress window.
  return GetProgressHandlerForm()->PendingBatches() > 0;
}

bool CheckBluetoothLink(TCommSettingsModule* ports, TBluetoothChooser& chooser,
                        const std::function<int()>& showModal) {
  if (!ports || ports->LinkType() != kBluetoothLink) return true;
  return ChooseBluetoothDevice(chooser, showModal);
}

}  // namespace tavrilon
