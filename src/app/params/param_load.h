// The load of a parameter set into a logger, from the marked port to the
// progress window's verdict: the terminal query of loggers without the tilt
// feature on a plain serial line, the acceleration minimums, and the batch
// "Load" (status check, both blocks read, the features checked and the new
// blocks made and read back, then format, clock and the new blocks written).  What the window decides before
// (alarm number, APN, checks, the offer to save, the temporary scheduled
// item) comes before this.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/device/device_batch.h"
#include "app/params/param_load_checks.h"
#include "app/params/terminal_link.h"
#include "comm/comm_exceptions.h"
#include "foundation/date_time.h"

namespace tavrilon {

class TParametersEx;

struct TParamLoadEnv {
  // As the main window fills it; the load sets its pre-batch hook.
  TDeviceEnv device;
  // The link type of the port list, and the port the batch's link opens (the
  // profile's serial port), which the terminal query uses too.
  std::string linkType;
  std::string portName;
  // The terminal link's port, clock and dialog; none: the serial port and the
  // steady clock, without dialog.
  ITrmPort* trmPort = nullptr;
  ITrmClock* trmClock = nullptr;
  TTrmUi trmUi;
  // The stored "MinAccRegLimit2" setting.
  std::optional<std::string> minAccRegLimit2;
  // Where the logger's blocks are read to and the new ones written.
  std::string tempFolder;
  // The load's clock: the logger's clock (DeviceTime) and a start on download
  // are set to it and the dates checked with it; none: Now().
  std::function<TDateTime()> now;
};

struct TParamLoadResult {
  TBatchOutcome outcome = TBatchOutcome::Refused;
  bool queryFailed = false;  // "Load failed: Communication Error." or no port to ask
  int memoryLimit = TTerminalLink::kDefaultMemoryLimit;
  TDateTime deviceTime = 0;
};

// Loads `set` (the window's set: its acceleration minimums may be raised;
// the interval offsets go only into the blocks written) into the logger.
TParamLoadResult LoadParametersIntoDevice(TParametersEx& set, const TLoadSwitches& boxes, const TParamLoadEnv& env,
                                          const std::string& caption = "&Load");

// A load the user stopped (No to the question about another device): it is
// reported as stopped, not as failed.
TAVRILON_EXCEPTION(ELoadStopped, ECommandException);

// The batch callback's work on the main thread: reads the downloaded blocks
// (a damaged reply stops here), asks whether to go on when the set was made
// for another logger (ConfirmConnectedDevice), checks the set's features
// against the logger's and writes the new blocks over the downloaded files
// (compiled for "INIv" 8 or more, else merged), keeping the logger's own
// share of its parameter block, its serial number among it; the new blocks
// must read back as a logger's of the same versions; a start on download is
// written as `writeMoment` (0: the current time).  Raises ECommandException
// when the load must not go on, ELoadStopped when the user said so.
void PrepareDeviceBlocks(TParametersEx& loadSet, const std::string& parFile, const std::string& iniFile,
                         bool debugMode, bool useNewDataParser, TDateTime writeMoment = 0);

}  // namespace tavrilon
