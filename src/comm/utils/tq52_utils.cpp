/*
 * Adds helpers for the logger to the basic device API: captioned batches, checks of the logger's
 * status file, file cleanup and session setup that waits for its end. Both status commands run as
 * callbacks that download STATUS.DAT through a TGetFile sub-command and then parse the local copy,
 * asking the user where the outcome needs a decision. One turns the verdict into a status text or
 * an abort; the other repeats the download until the battery readings reach the given limits or
 * its time is up.
 */
#include "comm/utils/tq52_utils.h"

#include <QAction>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "comm/comm_exceptions.h"
#include "datamodel/component_texts.h"
#include "datamodel/data_parser.h"
#include "foundation/find_files.h"
#include "foundation/user_interaction.h"
#include "foundation/util.h"

namespace tavrilon {

namespace {

constexpr const char* kStatusFile = "STATUS.DAT";

// The ordinal of an enumeration item, `def` when the item is missing or no ordinal.
template <typename E>
E ItemValue(TDataSet& data, TDataItemType type, E def) {
  TValue v;
  if (!data.FindDataItemValue(type, v)) return def;
  E out{};
  return v.TryAs(out) ? out : def;
}

// Missing and unconvertible values both give nullopt, which leaves the choice of a fallback to the
// caller.
std::optional<double> FloatItem(TDataSet& data, TDataItemType type) {
  TValue v;
  if (!data.FindDataItemValue(type, v)) return std::nullopt;
  try {
    return v.AsFloat();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Drops single '&' marks and turns a pair into one literal '&': "&File" gives "File" and "Save &&
// Close" gives "Save & Close". The extra ++i skips the pair's second half, which would otherwise
// be examined as a mark of its own.
std::string StripHotKey(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

TTQ52Utils& TTQ52Utils::ActionBeginBatch(const QAction* sender) {
  return ActionBeginBatch(sender ? sender->text().toStdString() : std::string());
}

TTQ52Utils& TTQ52Utils::ActionBeginBatch(const std::string& actionCaption) {
  return BeginBatch(StripHotKey(actionCaption));
}

// Wraps the base call to return this type, so a chain can go on with the methods of this class.
TTQ52Utils& TTQ52Utils::BeginBatch(const std::string& caption) {
  TBasicAPI::BeginBatch(caption);
  return *this;
}

// Missing items take the cautious value: no EEPROM item counts as a checksum failure and throws,
// no run item asks about formatting, and no read flag counts as unread data.
TStatusVerdict TTQ52Utils::CheckStatusBlock(const std::string& fileName) {
  TDataSet data;
  TDataParser::LoadDataFromFile(fileName, data);
  if (ItemValue(data, STA_CheckEEPROM, TSTA_CheckEEPROM::ceChecksumFailure) != TSTA_CheckEEPROM::ceValid)
    throw ECommandException("EEPROM Checksum error in TQ 52!");
  auto ui = UserInteraction();
  switch (ItemValue(data, STA_CheckRun, TSTA_CheckRun::crMemoryNotInitialized)) {
    case TSTA_CheckRun::crMemoryNotInitialized:
      return ui->MessageDlg(ComponentText("TTQ52Utils", "Memory not initialized, ok to format now?"), TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) == mrYes
                 ? TStatusVerdict::svFormatNeeded
                 : TStatusVerdict::svAbort;
    case TSTA_CheckRun::crDataAvailable:
      if (ItemValue(data, STA_ReadFlag, TSTA_ReadFlag::rfDataNotRead) == TSTA_ReadFlag::rfDataRead)
        return TStatusVerdict::svReadyForFormat;
      // Both answers are needed to give up unread data; the second question appears only after
      // Ignore on the first.
      if (ui->MessageDlg(ComponentText("TTQ52Utils", "There is unread data in TQ 52!"), TMsgDlgType::mtWarning,
                         {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0) == mrIgnore &&
          ui->MessageDlg(ComponentText("TTQ52Utils", "All data will be lost!\r\n\r\nAre you sure you want to continue?"),
                         TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) == mrYes)
        return TStatusVerdict::svDataLossConfirmed;
      return TStatusVerdict::svAbort;
    case TSTA_CheckRun::crMemoryInitializedAndEmpty:
      return TStatusVerdict::svReadyForFormat;
  }
  // Reached when the stored ordinal matches none of the cases above; such a state never permits
  // formatting.
  return TStatusVerdict::svAbort;
}

ICommandPtr TTQ52Utils::CheckStatus() {
  return Callback("Check Status", [](const ISessionCommandPtr& command) {
    const std::string file = TVEUtil::TempFileName("STATUS.STA");
    auto get = MakeCommand<TGetFile>(kStatusFile, file, "Read Status");
    command->ExecuteSubCommand(get, true);
    switch (CheckStatusBlock(file)) {
      case TStatusVerdict::svAbort: command->Abort(); break;
      case TStatusVerdict::svReadyForFormat: command->SetStatus("Ready for format"); break;
      case TStatusVerdict::svDataLossConfirmed: command->SetStatus("Data loss has been confirmed"); break;
      case TStatusVerdict::svFormatNeeded: command->SetStatus("Format needed"); break;
    }
  });
}

ICommandPtr TTQ52Utils::GetStatusFile(const std::string& pcFile, const std::string& caption,
                                      double checkDriftStatus, double checkBackupStatus) {
  // Copied so that the callback does not need this object, and a later change of batteryCheckMs_
  // does not affect a command already made.
  const int checkMs = batteryCheckMs_;
  return Callback(caption, [pcFile, checkDriftStatus, checkBackupStatus, checkMs](const ISessionCommandPtr& command) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(checkMs);
    // The first round skips both the deadline test and the pause, so at least one download is
    // tried even with a check time of 0. The deadline is tested only between downloads and does
    // not interrupt one. Ignore ends the command normally, with the last download left in pcFile.
    for (bool first = true;; first = false) {
      if (!first) {
        if (Clock::now() >= deadline) {
          if (UserInteraction()->MessageDlg(ComponentText("TTQ52Utils", "Reported battery levels are incorrect."), TMsgDlgType::mtError,
                                            {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0) == mrAbort)
            command->Abort();
          return;
        }
        // A poll of the logger, not a wait for something of ours.
        std::this_thread::sleep_for(std::chrono::milliseconds(kBatteryPollMs));
      }
      auto get = MakeCommand<TGetFile>(kStatusFile, pcFile, "Check reported battery levels");
      // Keeps the stream available for GetResult below. Closing it there flushes buffered bytes
      // that the separate ifstream could otherwise miss.
      get->SetFreeStreamWhenDone(false);
      command->ExecuteSubCommand(get, false);
      // The download's stream is the caller's file: close it and read the file.
      if (auto file = std::dynamic_pointer_cast<std::fstream>(get->GetResult())) file->close();
      Bytes bytes;
      {
        std::ifstream in(pcFile, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      TMemoryStream memory(std::move(bytes));
      IDataInterface data;
      LoadData(memory, data);
      // A missing main reading counts as 0.0 and fails any positive limit, while a missing backup
      // reading takes its own limit and passes. With limits 6.0 and 2.5, a main reading of 6.2
      // without a backup item is accepted; a backup reading of 3.0 without a main item leads to
      // another poll.
      const double main = data ? FloatItem(*data, STA_MainBattery).value_or(0.0) : 0.0;
      const double backup = data ? FloatItem(*data, STA_BackupBattery).value_or(checkBackupStatus) : checkBackupStatus;
      if (main >= checkDriftStatus && backup >= checkBackupStatus) return;
    }
  });
}

// Works as best it can: the error_code form of remove reports failure without throwing, so one
// file that cannot be deleted does not keep the rest from being tried, and a failed search is
// ignored.
void TTQ52Utils::Cleanup(const std::string& filePattern) {
  try {
    std::vector<std::string> names;
    TVEFindFiles::Pattern(filePattern, names, false);
    for (const auto& name : names) {
      std::error_code ec;
      std::filesystem::remove(name, ec);
    }
  } catch (const std::exception&) {
  }
}

// Creates the session on demand and refuses to run while a batch is open. Exceptions are not
// caught here, so they reach the caller instead of being shown in a message.
void TTQ52Utils::ConfigureApi(const std::string& configString) {
  if (!GetSession()) CreateSession();
  if (Batch()) throw EAssertionFailed("Attempt to configure session within a command batch");
  ConfigureSession(configString)->WaitForResult();
}

}  // namespace tavrilon
