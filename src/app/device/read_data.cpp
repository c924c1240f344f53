/*
 * Reads a recording from the logger into a file the user chooses, with both public commands going
 * through ReadInto. The batch writes only to side files; a full read first moves the existing
 * files aside. One shared TReadRecord owns the backups and side files, and both handlers hold it.
 * On success the done handler commits the side files and drops the backups; on failure, refusal or
 * an exception, Undo removes the new files and brings the old ones back.
 */
#include "app/device/read_data.h"

#include <filesystem>
#include <memory>

#include "app/device/device_files.h"
#include "app/device/hidden_commands.h"
#include "app/device/status_checks.h"
#include "comm/session/stream_commands.h"
#include "comm/utils/tq52_utils.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

// What a read keeps from building its batch to its end (main thread only;
// the callbacks on the command thread get copies of the names).
struct TReadRecord {
  std::string fileName;
  // False for a read of new data only, which moves no existing files aside.
  bool withBackups = false;
  TDeviceFileBackup backup;
  std::unique_ptr<TSideFile> data;
  std::unique_ptr<TSideFile> status;  // none when the status is not read

  // After a failure: the new files go, the old ones come back.
  void Undo() {
    for (TSideFile* f : {data.get(), status.get()}) {
      if (!f) continue;
      // A committed file already stands under the target's name. If the status was committed and
      // the data then failed, the new .STA is removed here before Restore puts the old one back.
      if (f->Committed()) {
        std::error_code ec;
        std::filesystem::remove(f->Target(), ec);
      }
      f->Discard();
    }
    if (withBackups) backup.Restore();
  }
};

void FailedToRead(const std::string& message) {
  UserInteraction()->MessageDlg(Fmt("Failed to Read data.\r\n%s", message), TMsgDlgType::mtError,
                                {TMsgDlgBtn::mbOK}, 0);
}

std::string WithExtension(const std::string& fileName, const std::string& ext) {
  return std::filesystem::path(fileName).replace_extension(ext).string();
}

// The progress window names the file chosen, not the working file beside it.
void ShowAs(const ICommandPtr& command, const std::string& shownName) {
  // Commands of other types keep the name they show.
  if (auto stream = std::dynamic_pointer_cast<TStreamCommand>(command)) stream->SetShownName(shownName);
}

bool ChooseFile(const TReadDataHost& host, std::string& fileName) {
  fileName.clear();
  if (host.chooseFile) return host.chooseFile(fileName, kReadDataFilter, kReadDataFilterIndex, "DAT");
  return UserInteraction()->PromptForFileName(fileName, kReadDataFilter, "DAT", "", "", true);
}

TBatchOutcome ReadInto(const TDeviceEnv& env, const TReadDataHost& host, const std::string& caption,
                       TAlwaysReadData* alwaysRead, bool newData) {
  std::string fileName;
  if (!ChooseFile(host, fileName)) return TBatchOutcome::Refused;
  auto record = std::make_shared<TReadRecord>();
  record->fileName = fileName;
  record->withBackups = !newData;
  try {
    if (host.saveDirs) host.saveDirs(false);
    // Comes before the side files are made, so a failure here leaves none of them to remove.
    if (record->withBackups) record->backup.Backup(fileName);
    if (host.commInfo) host.commInfo("Read tavri lon into " + fileName);
    record->data = std::make_unique<TSideFile>(fileName);
    // Asked only after a file was chosen, so a cancelled dialog leaves the option armed. A read of
    // new data stops at the first condition and does not use it up.
    const bool always = !newData && alwaysRead && alwaysRead->Consume();
    if (!always) record->status = std::make_unique<TSideFile>(WithExtension(fileName, ".STA"));

    const std::string dataFile = record->data->Name();
    TDeviceStatusCheck check;
    if (record->status) {
      check.statusFile = record->status->Name();
      check.tqFile = newData ? "NEWDATA.DAT" : "DATA.DAT";
      check.pcFile = dataFile;
      check.shownFile = fileName;
      check.debugMode = env.debugMode;
      check.useNewDataParser = env.useNewDataParser;
    }
    // With the option armed the data is fetched without a look at the status. Otherwise the status
    // file must arrive first, since the check queued after it is given that file's name.
    auto build = [&](TTQ52Utils& api) {
      if (always) {
        // The names are copied because this callback runs on the command thread, outside the main
        // thread's record.
        api.Callback("Reading device data...", [dataFile, fileName](const ISessionCommandPtr& command) {
          auto read = MakeCommand<TGetRecording>("DATA.DAT", dataFile, "Read data");
          read->SetShownName(fileName);
          command->ExecuteSubCommand(read, true);
        });
      } else {
        ShowAs(api.GetFile("STATUS.DAT", check.statusFile, "", true), record->status->Target());
        api.Callback("Check device status", check);
      }
    };
    TBatchHandlers handlers;
    std::function<bool(const std::string&)> open = host.openTQFile;
    handlers.done = [record, open](const APIBatchResultPtr&) {
      try {
        // The data takes its place last; if either rename fails, Undo takes back both and the
        // question about opening is not asked.
        if (record->status) record->status->Commit();
        record->data->Commit();
      } catch (const std::exception& e) {
        try {
          record->Undo();
        } catch (...) {
        }
        FailedToRead(e.what());
        return;
      }
      if (UserInteraction()->MessageDlg("Data read successful.\r\nOpen file?", TMsgDlgType::mtInformation,
                                        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) == mrYes &&
          open)
        open(record->fileName);
      // The old files are kept until the new recording has been opened or the user has declined.
      if (record->withBackups) record->backup.Discard();
    };
    handlers.error = [record](const APIBatchResultPtr& batch, const std::exception& error) {
      std::string restoreFailure;
      try {
        // The files are put back before any message appears. A failure to do so is kept and told
        // after the batch's own error, which came first.
        record->Undo();
      } catch (const std::exception& e) {
        restoreFailure = e.what();
      }
      ShowBatchFailure(batch, error);
      if (!restoreFailure.empty()) FailedToRead(restoreFailure);
    };
    const TBatchOutcome outcome = RunDeviceBatch(env, caption, build, std::move(handlers));
    // A refused Bluetooth choice read nothing: the folder is as it was.
    if (outcome == TBatchOutcome::Refused) record->Undo();
    return outcome;
  } catch (const std::exception& e) {
    // Reached for instance when the backup or a side file cannot be made, or when building the
    // batch throws. The caller gets Refused, and the user has already seen the reason.
    FailedToRead(e.what());
    try {
      record->Undo();
    } catch (...) {
    }
    return TBatchOutcome::Refused;
  }
}

}  // namespace

TBatchOutcome ReadDataFromDevice(const TDeviceEnv& env, const TReadDataHost& host, const std::string& caption,
                                 TAlwaysReadData* alwaysRead) {
  return ReadInto(env, host, caption, alwaysRead, false);
}

TBatchOutcome ReadOnlyNewData(const TDeviceEnv& env, const TReadDataHost& host, const std::string& caption) {
  // No option is passed, so the status is always read and an armed "Always Read Data" stays armed
  // for the next full read.
  return ReadInto(env, host, caption, nullptr, true);
}

}  // namespace tavrilon
