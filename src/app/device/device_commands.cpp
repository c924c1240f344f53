/*
 * Builds the batch of each command and deals with what it brings back. A command fixes its file
 * names and values first, puts them by copy into a done handler, and passes a builder to
 * RunDeviceBatch, whose outcome it returns. The builders capture locals by reference, which works
 * because RunDeviceBatch returns only after the batch has ended. The handlers then read the
 * fetched files or the batch's sub-results and show them. Formatting and firmware loading ask the
 * user first and never reach RunDeviceBatch when the answer is no.
 */
#include "app/device/device_commands.h"

#include <ctime>

#include "app/device/status_checks.h"
#include "comm/utils/tq52_utils.h"
#include "datamodel/data_parser.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/app_routines.h"
#include "foundation/local_time.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

void Inform(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace

std::string StatusViewFile() { return TempFilePath("DATA.STA"); }
std::string ParamsViewIniFile() { return TempFilePath("INIT.INI"); }
std::string ClockStatusFile() { return TempFilePath("STATUS.STA"); }

// False as well when the file does not load or lacks either item, so such a file counts as holding
// no recording. Only equality matters, not order: 45000.5 and 45000.5 give false, 45000.5 and
// 45001.5 give true, and so does a start after the stop.
bool StartDiffersFromStop(const std::string& iniFile) {
  IDataInterface data = TDataParser::LoadDataFromFile(iniFile);
  TValue start, stop;
  if (!data || !data->FindDataItemValue(INI_Start, start) || !data->FindDataItemValue(INI_Stop, stop)) return false;
  return start.AsFloat() != stop.AsFloat();
}

// The store is given the .STA path and the extension ".PAR" but not parFile, so both files must
// keep the common base name DATA.
TBatchOutcome ViewDeviceStatus(const TDeviceEnv& env, const TStatusViewHost& host, const std::string& caption) {
  const std::string staFile = StatusViewFile();
  const std::string parFile = TempFilePath("DATA.PAR");
  const double mainMin = host.mainBattThreshold, backupMin = host.backupBattThreshold;
  TBatchHandlers handlers;
  const bool debugMode = env.debugMode;
  handlers.done = [host, staFile, debugMode](const APIBatchResultPtr&) {
    // The store lives only as long as this handler, so showStatus has to be finished with the
    // reference when it returns.
    TTRDataDB store(staFile, debugMode, ".PAR", true);
    if (host.findDeviceDetails) host.findDeviceDetails(store.SerialNumber());
    if (host.showStatus) host.showStatus(store, staFile);
  };
  return RunDeviceBatch(
      env, caption,
      [&](TTQ52Utils& api) {
        api.GetStatusFile(staFile, "Read status", mainMin, backupMin);
        api.GetFile("PAR.DAT", parFile, "Read parameters", true);
      },
      std::move(handlers));
}

TBatchOutcome ViewDeviceParameters(const TDeviceEnv& env, const TParamsViewHost& host, const std::string& caption) {
  const std::string iniFile = ParamsViewIniFile();
  const std::string parFile = TempFilePath("INIT.PAR");
  TBatchHandlers handlers;
  handlers.done = [host, iniFile](const APIBatchResultPtr&) {
    if (host.loadFromFile) host.loadFromFile(iniFile);
    // The settings are loaded into the window even for an empty logger; this test only decides
    // whether the window or the message is shown.
    if (StartDiffersFromStop(iniFile)) {
      if (host.viewModal) host.viewModal();
    } else {
      UserInteraction()->MessageDlg("Tavrilon Device is formated and empty", TMsgDlgType::mtError,
                                    {TMsgDlgBtn::mbOK}, 0);
    }
  };
  return RunDeviceBatch(
      env, caption,
      [&](TTQ52Utils& api) {
        api.GetFile("PAR.DAT", parFile, "Read device parameters", true);
        api.GetFile("INIT.DAT", iniFile, "Read device initblock", true);
      },
      std::move(handlers));
}

TBatchOutcome ShowDeviceClock(const TDeviceEnv& env, const std::string& caption) {
  TBatchHandlers handlers;
  handlers.done = [](const APIBatchResultPtr& batch) {
    std::any value;
    // The index counts the batch's operations from 0, and Connect takes 0. An operation added
    // before GetTime, or a batch without Connect, would shift it.
    batch->SubResult(1, value);  // the clock read, after Connect
    // No result gives an empty text; a result of a type other than std::string makes any_cast
    // throw.
    const std::string clock = value.has_value() ? std::any_cast<std::string>(value) : std::string();
    Inform(Fmt("Time in TQ52: %s", FormatCompactDateTime(clock)));
  };
  return RunDeviceBatch(env, caption, [](TTQ52Utils& api) { api.GetTime(); }, std::move(handlers));
}

std::string CompactNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Fourteen digits and the terminator need 15 characters. 9 March 2024, 07:05:02 gives
  // "20240309070502".
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

// The same `clock` text goes to the logger and into the message, so the message tells the time
// that was passed in, not the moment of writing.
TBatchOutcome SetDeviceClock(const TDeviceEnv& env, const std::string& caption, const std::string& clock) {
  TClockStatusCheck check{ClockStatusFile(), env.debugMode, env.useNewDataParser};
  TBatchHandlers handlers;
  handlers.done = [clock](const APIBatchResultPtr&) { Inform("Time set to: " + FormatCompactDateTime(clock)); };
  return RunDeviceBatch(
      env, caption,
      [&](TTQ52Utils& api) {
        // Must stay ahead of SetTime: the check has to run before the clock is touched.
        api.Callback("Check status", check);
        api.SetTime(clock);
      },
      std::move(handlers));
}

TBatchOutcome FormatDeviceMemory(const TDeviceEnv& env, const std::string& caption) {
  // Tests for Ignore rather than for Abort, so a dialog closed in some other way does not format
  // either.
  if (UserInteraction()->MessageDlg("-- Warning --\r\n\r\nAny existing data in the TQ52 will be lost!",
                                    TMsgDlgType::mtWarning, {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore},
                                    0) != mrIgnore)
    return TBatchOutcome::Refused;
  return RunDeviceBatch(env, caption, [](TTQ52Utils& api) { api.FormatMemory(); });
}

TBatchOutcome DownloadDeviceFirmware(
    const TDeviceEnv& env, const std::string& caption,
    const std::function<bool(std::string&, const std::string&, int, const std::string&)>& chooseFile) {
  std::string fileName;
  const bool chosen = chooseFile ? chooseFile(fileName, kFirmwareFilter, 1, "BIN")
                                 : UserInteraction()->PromptForFileName(fileName, kFirmwareFilter, "BIN", "", "", false);
  if (!chosen) return TBatchOutcome::Refused;
  return RunDeviceBatch(env, caption, [&](TTQ52Utils& api) { api.DownloadFirmware(fileName); });
}

void AbortDeviceCommand() { UserInteraction()->ShowMessage("Use the abort button in the progress dialog."); }

}  // namespace tavrilon
