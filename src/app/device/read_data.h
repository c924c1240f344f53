// Reading a recording from the logger into a PC file: "Read Data From
// Tavrilon Device" (with backups of the files it replaces) and "Read Only New
// Data".  The PC folder changes only when the read has succeeded: the files
// of the chosen name are moved aside before the read and put back after a
// failure, and the downloads take their targets' places at the end.
#pragma once

#include <functional>
#include <string>

#include "app/device/device_batch.h"

namespace tavrilon {

class TAlwaysReadData;

// What the reading commands use of the main window.
struct TReadDataHost {
  // The shared save dialog: `fileName` receives the choice; false when
  // cancelled.  None: the dialog service's file prompt.
  std::function<bool(std::string& fileName, const std::string& filter, int filterIndex,
                     const std::string& defaultExt)>
      chooseFile;
  // Remembers the dialogs' folders (SaveDirs with false).
  std::function<void(bool open)> saveDirs;
  // The status bar's path text.
  std::function<void(const std::string& info)> commInfo;
  // Opens a recording in a data window.
  std::function<bool(const std::string& fileName)> openTQFile;
};

inline constexpr const char* kReadDataFilter =
    "Text file (*.CSV)|*.CSV|Excel 2007 (*.XLSX)|*.XLSX|TavriLon data file (*.DAT)|*.DAT|"
    "TavriLon parameters (*.INI)|*.INI|All files (*.*)|*.*";
inline constexpr int kReadDataFilterIndex = 3;

// "Read Data From Tavrilon Device" (`caption`: the action's caption).  With
// `alwaysRead` armed the status is not read.  Refused: cancelled, the
// Bluetooth choice refused, or the batch could not be built.
TBatchOutcome ReadDataFromDevice(const TDeviceEnv& env, const TReadDataHost& host, const std::string& caption,
                                 TAlwaysReadData* alwaysRead);

// "Read Only New Data": reads NEWDATA.DAT, without backups.
TBatchOutcome ReadOnlyNewData(const TDeviceEnv& env, const TReadDataHost& host, const std::string& caption);

}  // namespace tavrilon
