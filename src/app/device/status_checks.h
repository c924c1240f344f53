// The checks that device commands run inside their batch, on the session's
// command thread.  They hold no window and get only values copied on the
// main thread when the batch was built; they ask the user through the dialog
// service.
#pragma once

#include <string>

#include "comm/session/session_interfaces.h"
#include "datamodel/data_item_type.h"

namespace tavrilon {

// The two status values the checks decide on.
struct TStatusValues {
  TSTA_CheckRun run = TSTA_CheckRun::crMemoryNotInitialized;
  bool eepromValid = false;
};

// Loads a status file as a recording store (filters off with `debugMode`)
// and takes the memory state and the EEPROM check from its data items (the
// new data parser) or from its status record.  Raises when the file holds no
// status.
TStatusValues ReadStatusValues(const std::string& statusFile, bool debugMode, bool useNewDataParser);

// "Check device status" of the reading commands.
struct TDeviceStatusCheck {
  std::string statusFile;  // the downloaded STATUS.DAT
  std::string tqFile;      // the logger file read when data is available
  std::string pcFile;      // where it goes
  std::string shownFile;   // the name the progress window shows for it (pcFile when empty)
  bool debugMode = false;
  bool useNewDataParser = true;

  // An invalid EEPROM check asks "EEPROM Checksum error in TQ 52!" (Abort
  // aborts the batch, Ignore goes on); no recorded data fails the batch with
  // "No data available"; otherwise the logger file is read as a sub-command.
  void operator()(const ISessionCommandPtr& command) const;
};

// "Check status" of Set Clock: reads STATUS.DAT into `statusFile` and goes
// on only when the memory is initialized and empty; otherwise it says "Only
// allowed to set clock when device is initialized and empty." and aborts.
struct TClockStatusCheck {
  std::string statusFile;
  bool debugMode = false;
  bool useNewDataParser = true;

  void operator()(const ISessionCommandPtr& command) const;
};

}  // namespace tavrilon
