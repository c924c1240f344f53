/*
 * Decides from a logger's status file whether a running batch may go on. Both checks get the
 * memory state and the EEPROM result through ReadStatusValues, then either let the batch continue
 * or stop it through the command they are given. The device check expects its status file to be on
 * disk already, while the clock check downloads its own first.
 */
#include "app/device/status_checks.h"

#include "comm/comm_exceptions.h"
#include "comm/session/stream_commands.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

// Missing data, an absent item and a value of another type all end in the same EInvalidCast, so a
// caller never gets a default value by mistake.
template <typename E>
E ItemOf(const IDataInterface& data, TDataItemType type) {
  TValue v;
  E out{};
  if (!data || !data->FindDataItemValue(type, v) || !v.TryAs(out)) throw EInvalidCast("Invalid class typecast");
  return out;
}

}  // namespace

TStatusValues ReadStatusValues(const std::string& statusFile, bool debugMode, bool useNewDataParser) {
  TTRDataDB store(statusFile, debugMode, "", false);
  TStatusValues values;
  if (useNewDataParser) {
    values.run = ItemOf<TSTA_CheckRun>(store.Data(), STA_CheckRun);
    values.eepromValid = ItemOf<TSTA_CheckEEPROM>(store.Data(), STA_CheckEEPROM) != TSTA_CheckEEPROM::ceChecksumFailure;
  } else {
    const TTRDeviceParams& params = store.Parameters();
    // Only the low byte carries the state: a field of 0x0102 gives state 2.
    values.run = static_cast<TSTA_CheckRun>(params.sb.check_run & 0xFF);
    values.eepromValid = params.sb.check_eeprom != 0;
  }
  return values;
}

void TDeviceStatusCheck::operator()(const ISessionCommandPtr& command) const {
  const TStatusValues status = ReadStatusValues(statusFile, debugMode, useNewDataParser);
  // The question is asked only for an invalid EEPROM, and every answer but Ignore aborts.
  if (!status.eepromValid &&
      UserInteraction()->MessageDlg("EEPROM Checksum error in TQ 52!", TMsgDlgType::mtError,
                                    {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0,
                                    TMsgDlgBtn::mbAbort) != mrIgnore) {
    command->Abort();
    return;
  }
  if (status.run != TSTA_CheckRun::crDataAvailable) throw ECommandException("No data available");
  command->SetStatus("Reading device data...");
  auto read = MakeCommand<TGetRecording>(tqFile, pcFile, "Read data");
  read->SetShownName(shownFile);
  command->ExecuteSubCommand(read, true);
}

void TClockStatusCheck::operator()(const ISessionCommandPtr& command) const {
  // The download has to come first, because the next line reads the file it writes.
  command->ExecuteSubCommand(MakeCommand<TGetFile>("STATUS.DAT", statusFile, "Read status"), true);
  if (ReadStatusValues(statusFile, debugMode, useNewDataParser).run == TSTA_CheckRun::crMemoryInitializedAndEmpty)
    return;
  UserInteraction()->MessageDlg("Only allowed to set clock when device is initialized and empty.",
                                TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0);
  command->Abort();
}

}  // namespace tavrilon
