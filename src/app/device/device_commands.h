// The main window's other device commands: the logger's status, parameters
// and clock, setting the clock, formatting the memory, loading firmware, and
// the commands that only answer with a message.  Each builds its batch on
// the current profile's API through RunDeviceBatch; the windows they end in
// are reached through the seams below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/device/device_batch.h"

namespace tavrilon {

class TTRDataDB;

// View Status: the options' battery thresholds (volts) and the windows the
// status ends in.
struct TStatusViewHost {
  double mainBattThreshold = 0;
  double backupBattThreshold = 0;
  // My Devices' look-up of the logger's serial number (Touch on, Select off).
  std::function<void(int32_t serialNumber)> findDeviceDetails;
  // The status window, modal, for the store loaded from `fileName`.
  std::function<void(TTRDataDB& store, const std::string& fileName)> showStatus;
};

// View Parameters: the parameter window.
struct TParamsViewHost {
  // Loads the logger's start settings file into the parameter window (tab
  // messages off meanwhile).
  std::function<void(const std::string& iniFile)> loadFromFile;
  // Shows the loaded parameters read-only.
  std::function<void()> viewModal;
};

// The local files of the viewing commands, in the program's temporary folder.
std::string StatusViewFile();      // "DATA.STA"
std::string ParamsViewIniFile();   // "INIT.INI"
std::string ClockStatusFile();     // "STATUS.STA"

TBatchOutcome ViewDeviceStatus(const TDeviceEnv& env, const TStatusViewHost& host, const std::string& caption);
TBatchOutcome ViewDeviceParameters(const TDeviceEnv& env, const TParamsViewHost& host, const std::string& caption);
// "Time in TQ52: yyyy-mm-dd hh:nn:ss".
TBatchOutcome ShowDeviceClock(const TDeviceEnv& env, const std::string& caption);
// Sets the logger's clock to `clock` ("yyyymmddhhnnss", the local time when
// the command started) on an initialized, empty memory only.
TBatchOutcome SetDeviceClock(const TDeviceEnv& env, const std::string& caption, const std::string& clock);
// The local time now as "yyyymmddhhnnss".
std::string CompactNow();
// Asks "-- Warning --..." first; only Ignore formats.
TBatchOutcome FormatDeviceMemory(const TDeviceEnv& env, const std::string& caption);
// Asks for a firmware file (none: the dialog service's prompt), then loads it.
TBatchOutcome DownloadDeviceFirmware(
    const TDeviceEnv& env, const std::string& caption,
    const std::function<bool(std::string& fileName, const std::string& filter, int filterIndex,
                             const std::string& defaultExt)>& chooseFile = {});
// "&Abort": the progress window aborts; this only says so.
void AbortDeviceCommand();

inline constexpr const char* kFirmwareFilter = "Firmware files (*.BIN)|*.BIN|Any file (*.*)|*.*";

// Whether a start settings file holds a recording period (start differs from stop).
bool StartDiffersFromStop(const std::string& iniFile);

}  // namespace tavrilon
