// The checks and adjustments before parameters are loaded into a logger,
// without the window: what the frame's "Enabled" boxes show comes in as
// values, questions go through the dialog service, and the save dialog and
// the file save through callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/date_time.h"

namespace tavrilon {

class TParametersEx;

// The frame's "Enabled" boxes the load reads.
struct TLoadSwitches {
  bool gsm = false;
  bool gps = false;
  bool temp = false;
  bool rh = false;
  bool angle = false;
};

// Why the set cannot go into a logger for a date the logger does not hold
// (1980-01-01 00:00:00 to 2043-12-31 23:59:58: it keeps its times as signed
// DOS date-times, and a later one would read as a start by button): the
// record start, the stop (a duration counted from the start, or from `now`
// for a start without a date) and every period that stops at a date.  The
// message names the date and the dates a logger holds; empty when all fit.
std::string LoggerDateProblem(const TParametersEx& params, TDateTime now);

// The longest record period a set may have: 25 years of 365 days.  The
// parameter window keeps its stop within it whichever end moves, and a load
// refuses a set past it.
inline constexpr TDateTime kLongestRecordPeriod = 9125;
// The latest stop of a recording that starts at `start`, and the earliest
// start of one that stops at `stop`, within the dates a logger holds.
TDateTime LatestRecordStop(TDateTime start);
TDateTime EarliestRecordStart(TDateTime stop);
// Why the record period (from the start, or `now` for a start without a
// date, to the stop) is longer than the longest; empty when it is not.
std::string RecordPeriodProblem(const TParametersEx& params, TDateTime now);

// Why a scheduled period cannot go into a logger: it stops before it starts,
// or it lies outside the record period (from the start, or `now` for a start
// without a date, to the stop).  The message names the period by its number
// and its times as the GSM list shows them; empty when every period fits.
std::string SchedulePeriodProblem(const TParametersEx& params, TDateTime now);

// Whether loading may go on: consistent start and stop, no date the logger
// cannot hold (LoggerDateProblem), periods within the record period
// (SchedulePeriodProblem), a GPS interval when GPS is on, and a
// complete GSM alarm set-up (or the user's Ignore twice).
bool CheckBeforeLoad(const TParametersEx& params, const TLoadSwitches& boxes, TDateTime now);

struct TSaveBeforeLoad {
  bool readOnly = false;
  // The window's save dialog: the chosen file, nullopt when cancelled.
  std::function<std::optional<std::string>()> chooseFile;
  // Saves the set (the window's SaveToFile).
  std::function<void(const std::string& fileName)> save;
};
// Whether loading may go on after offering to save unsaved changes.
bool SaveBeforeLoad(TParametersEx& params, const TSaveBeforeLoad& how);

// The question when the device chosen for the set is not the connected
// logger `loggerSerial` (read from it before anything in it changes):
// "Load them into ... anyway?".  Empty when the load may go on: the same
// logger, a set made for no particular device (serial number 0), a logger
// that gives no serial number, or Yes.  Otherwise the reason the load stops.
std::string ConfirmConnectedDevice(const TParametersEx& set, int32_t loggerSerial);

// An interval code lengthened by `minutes`: plain codes count seconds (at
// most 65535); extended codes keep their unit bits: seconds gain minutes x 60
// (past 32767 s they become the minutes code of that time, rounded up),
// minutes (at most 16383) gain the minutes, hours stay.
uint16_t OffsetInterval(uint16_t interval, int minutes, bool extended);

// The interval lengthening of a load with GPS or GSM on: temperature 1
// minute, humidity 2, angle 3, GPS 5, each only with its box ticked.  Applied
// to the set the load writes, never to the window's own set.
void OffsetLoadIntervals(TParametersEx& loadSet, const TLoadSwitches& boxes);

// The default alarm-server endpoint the load writes as the GSM alarm number.
inline constexpr const char* kAlarmServerHost = "alarm.tavrilon.net";
inline constexpr int kAlarmServerPort = 8643;
std::string DefaultAlarmServer();

}  // namespace tavrilon
