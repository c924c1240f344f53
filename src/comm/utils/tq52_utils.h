// The device API with the logger family's own steps: batches named after the
// action that started them, the status check that guards formatting the
// logger's memory, and the battery check after a battery change.  Both checks
// read the logger's status file through the data model.
#pragma once

#include <string>

#include "comm/session/basic_api.h"

class QAction;

namespace tavrilon {

// The verdict of a status check.
enum class TStatusVerdict { svAbort = 0, svReadyForFormat = 1, svDataLossConfirmed = 2, svFormatNeeded = 3 };

// A menu or toolbar caption without its hot-key marker ("&Read Data" -> "Read Data"; "&&" stays "&").
std::string StripHotKey(const std::string& caption);

class TTQ52Utils : public TBasicAPI {
 public:
  static constexpr int kBatteryCheckMs = 10000;
  static constexpr int kBatteryPollMs = 100;

  using TBasicAPI::TBasicAPI;

  // BeginBatch named after the action's caption.
  TTQ52Utils& ActionBeginBatch(const QAction* sender);
  TTQ52Utils& ActionBeginBatch(const std::string& actionCaption);
  TTQ52Utils& BeginBatch(const std::string& caption) override;

  // A callback "Check Status": downloads STATUS.DAT and decides whether the
  // memory may be formatted; a negative verdict aborts the batch.
  ICommandPtr CheckStatus();
  // A callback captioned `caption` that downloads STATUS.DAT into `pcFile`
  // until the logger reports at least the given battery voltages (volts).
  ICommandPtr GetStatusFile(const std::string& pcFile, const std::string& caption, double checkDriftStatus,
                            double checkBackupStatus);
  // Deletes the files matching the wildcard pattern; failures are ignored.
  static void Cleanup(const std::string& filePattern);
  // Configures the session (made when there is none) and waits for it.
  void ConfigureApi(const std::string& configString);

  // How long the battery check waits for the required levels before it asks.
  int BatteryCheckMs() const { return batteryCheckMs_; }
  void SetBatteryCheckMs(int ms) { batteryCheckMs_ = ms; }

  // The verdict for a status file; asks the user through the dialog service.
  static TStatusVerdict CheckStatusBlock(const std::string& fileName);

 private:
  int batteryCheckMs_ = kBatteryCheckMs;
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TStatusVerdict, "svAbort", "svReadyForFormat", "svDataLossConfirmed",
                    "svFormatNeeded");
