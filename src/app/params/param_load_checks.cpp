/*
 * Decides whether a load may go on and lengthens the intervals it writes. CheckBeforeLoad runs the
 * date, period, GPS and alarm checks in turn and stops at the first refusal. The date and period
 * checks return a text, empty when nothing is wrong, so that the batch can repeat some of them
 * with a later clock and show the message itself. SaveBeforeLoad and ConfirmConnectedDevice put
 * questions to the user, and OffsetLoadIntervals changes the set it is given. Times count in days,
 * so durations are simply added to dates.
 */
#include "app/params/param_load_checks.h"

#include <algorithm>

#include "app/params/date_text.h"
#include "app/params/param_window_text.h"
#include "comm/device_name.h"
#include "foundation/dos_date_range.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/user_interaction.h"
#include "params/device_details.h"
#include "params/ggv_item.h"
#include "params/parameters_ex.h"

namespace tavrilon {

namespace {

using param_window::Tr;

int ErrorAbort(const std::string& text) {
  return UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort}, 0);
}

int WarnAbortIgnore(const std::string& text) {
  return UserInteraction()->MessageDlg(text, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0);
}

// A logger as the user knows it: its name in My Devices with the serial
// number, or the serial number alone.
std::string DeviceLabel(const std::string& name, int32_t serial) {
  const std::string unit = Fmt("Unit#%d", serial);
  // A name that is already the unit text is not repeated, which avoids "Unit#5 (Unit#5)".
  return name.empty() || name == unit ? unit : Fmt("%s (%s)", name, unit);
}

}  // namespace

std::string DefaultAlarmServer() { return Fmt("%s:%d", std::string(kAlarmServerHost), kAlarmServerPort); }

// Returns the text for the first date the logger cannot hold, in the order start, stop, scheduled
// periods. An empty string means that all the dates checked here fit.
std::string LoggerDateProblem(const TParametersEx& params, TDateTime now) {
  using params::smStartOnDownload;
  using params::smStopAfterDuration;
  using params::smTimestamp;
  const bool timedStart = params.StartMode() == smTimestamp;
  const TDateTime start = timedStart ? params.Start() : now;
  if (timedStart && !LoggerHoldsDateTime(start)) return LoggerDateRefusal(TLoggerDate::Start, start);
  // A start on download is written as the load's clock.
  if (params.StartMode() == smStartOnDownload && !LoggerHoldsDateTime(now))
    return LoggerDateRefusal(TLoggerDate::StartOnDownload, now);
  if (params.StopMode() == smTimestamp && !LoggerHoldsDateTime(params.Stop()))
    return LoggerDateRefusal(TLoggerDate::Stop, params.Stop());
  // Stop() is a length of time in this mode, so the date to test is the sum: a start on day 100
  // with a stop of 2.5 ends at 102.5.
  if (params.StopMode() == smStopAfterDuration && !LoggerHoldsDateTime(start + params.Stop()))
    return LoggerDateRefusal(TLoggerDate::DurationEnd, start + params.Stop());
  // A period that stops at a date reaches the logger as that date.
  for (int i = 0; i < params.GGVs().Count(); ++i) {
    const TGGVItem& period = *params.GGVs().Item(i);
    // A period with a relative stop is passed over here; SchedulePeriodProblem turns such times
    // into dates and compares them with the record period.
    if (period.StopMode() != smTimestamp || LoggerHoldsDateTime(period.GetStop())) continue;
    return LoggerDateRefusal(TLoggerDate::PeriodStop, period.GetStop(), i + 1);
  }
  return {};
}

// The result is the earlier of two limits: the longest period counted from the start, and the last
// date a logger holds.
TDateTime LatestRecordStop(TDateTime start) { return std::min(start + kLongestRecordPeriod, kLastLoggerDateTime); }

TDateTime EarliestRecordStart(TDateTime stop) {
  return std::max(stop - kLongestRecordPeriod, kFirstLoggerDateTime);
}

std::string RecordPeriodProblem(const TParametersEx& params, TDateTime now) {
  using params::smTimestamp;
  const TDateTime start = params.StartMode() == smTimestamp ? params.Start() : now;
  // Every stop mode other than a date is taken as a duration from the start.
  const TDateTime stop = params.StopMode() == smTimestamp ? params.Stop() : start + params.Stop();
  // Below the logger's second: the rounding of sums of durations.
  if (stop - start <= kLongestRecordPeriod + 0.5 / kSecondsPerDay) return {};
  // Named as the date editors show them, with the latest stop they allow.
  return Tr("The record period from %1 to %2 is too long: the latest stop allowed is %3.", EditorDateTimeText(start),
            EditorDateTimeText(stop), EditorDateTimeText(LatestRecordStop(start)));
}

// Puts each scheduled period and the record period on the same scale of dates, then compares them.
// The first period that fails gives the text, with its number counted from 1.
std::string SchedulePeriodProblem(const TParametersEx& params, TDateTime now) {
  using params::smTimestamp;
  const TDateTime start = params.StartMode() == smTimestamp ? params.Start() : now;
  const TDateTime stop = params.StopMode() == smTimestamp ? params.Stop() : start + params.Stop();
  // A time relative to the record start, as a date.
  const auto date = [start](TDateTime t, params::TINI_RecordPeriodMode mode) {
    // With a record start at day 100, a relative 0.5 becomes 100.5, while a date passes through
    // unchanged.
    return mode == smTimestamp ? t : start + t;
  };
  // Below the logger's second: the rounding of sums of durations.
  const TDateTime slack = 0.5 / kSecondsPerDay;
  for (int i = 0; i < params.GGVs().Count(); ++i) {
    const TGGVItem& period = *params.GGVs().Item(i);
    const TDateTime begin = date(period.Start(), period.StartMode());
    const TDateTime end = date(period.GetStop(), period.StopMode());
    const QString number = QString::number(i + 1);
    const QString from = QString::fromStdString(period.StartString());
    const QString to = QString::fromStdString(period.StopString());
    // Tested before the record limits, so that a reversed period is named as such even when it
    // also lies outside them. A period of zero length passes.
    if (end < begin - slack)
      return Tr("Scheduled period %1 (%2 to %3) stops before it starts.", number, from, to);
    if (begin < start - slack || end > stop + slack)
      return Tr("Scheduled period %1 (%2 to %3) lies outside the record period (%4 to %5).", number, from, to,
                QString::fromStdString(IsoDateTimeText(start)), QString::fromStdString(IsoDateTimeText(stop)));
  }
  return {};
}

// True when the load may go on. Errors end the check at once after one message; missing alarm
// settings only warn, and the user can override them.
bool CheckBeforeLoad(const TParametersEx& params, const TLoadSwitches& boxes, TDateTime now) {
  using params::smTimestamp;
  const bool timedStart = params.StartMode() == smTimestamp;
  const TDateTime start = timedStart ? params.Start() : now;
  const TDateTime stop = params.StopMode() == smTimestamp ? params.Stop() : start + params.Stop();
  // A date a logger cannot hold is named first: it may be why the times
  // are out of order (a computer's clock past the stop).
  if (const std::string problem = LoggerDateProblem(params, now); !problem.empty()) {
    ErrorAbort(problem);
    return false;
  }
  // The second test matters for a timed start: with start 10, stop 12 and now 13 the order is
  // right, but the recording would already be over.
  if (start >= stop || now >= stop) {
    ErrorAbort(Tr("Not logical start and end time"));
    return false;
  }
  if (const std::string problem = RecordPeriodProblem(params, now); !problem.empty()) {
    ErrorAbort(problem);
    return false;
  }
  if (const std::string problem = SchedulePeriodProblem(params, now); !problem.empty()) {
    ErrorAbort(problem);
    return false;
  }
  // This has to come before the intervals are lengthened: OffsetInterval would turn a zero into
  // 300 seconds and hide the missing value.
  if (boxes.gps && params.GPSI() == 0) {
    ErrorAbort(Tr("Invalid GPS interval"));
    return false;
  }
  if (params.GSMEnabled() && !params.GSMAlarms().Empty()) {
    std::string lines;
    if (params.GSMNumber().empty()) lines += Tr(" - Missing Alarm number.") + "\r\n";
    const auto& details = params.DeviceDetails();
    // A set without device details counts as one without an APN.
    if (!details || details->GetDetail(kDetAPN).empty()) lines += Tr(" - Missing APN") + "\r\n";
    if (lines.empty()) return true;
    const std::string text = Tr("GSM Alarm configuration errors:") + "\r\n\r\n" + lines + "\r\n" +
                             Tr("Alarms will NOT be sent!") + "\r\n";
    // Both questions must be answered with Ignore; any other answer to either one stops the load.
    if (WarnAbortIgnore(text) != mrIgnore) return false;
    return WarnAbortIgnore(Tr("Alarms will NOT be sent. Are you sure you want to continue?")) == mrIgnore;
  }
  return true;
}

// True means that the load may go on, not that the set was saved: No, a read-only set and an
// unmodified one also give true.
bool SaveBeforeLoad(TParametersEx& params, const TSaveBeforeLoad& how) {
  if (how.readOnly || !params.IsModified()) return true;
  const int answer = UserInteraction()->MessageDlg(Tr("Save changes before loading parameters into Tavrilon device?"),
                                                   TMsgDlgType::mtConfirmation,
                                                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbAbort}, 0);
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  try {
    // Validated before a file is asked for; an exception from here, the file choice or the saving
    // ends in the handler below.
    params.ValidateParams();
    const auto file = how.chooseFile ? how.chooseFile() : std::nullopt;
    // No file chosen, or no way to choose one, stops the load instead of loading unsaved changes.
    if (!file) return false;
    if (how.save) how.save(*file);
    return true;
  } catch (const std::exception& e) {
    const int r = UserInteraction()->MessageDlg(Tr("Failed to save parameters.\r\n%1", QString::fromUtf8(e.what())),
                                                TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0);
    // Ignore loads the set although it was not saved.
    return r == mrIgnore;
  }
}

// An empty result lets the load go on; PrepareDeviceBlocks throws any other text as ELoadStopped.
std::string ConfirmConnectedDevice(const TParametersEx& set, int32_t loggerSerial) {
  const auto& details = set.DeviceDetails();
  const int32_t chosenSerial = details ? details->GetSerialNumber() : 0;
  // The question needs two known serial numbers that differ. A serial of zero or less on either
  // side counts as unknown and passes without asking.
  if (chosenSerial <= 0 || loggerSerial <= 0 || chosenSerial == loggerSerial) return {};
  const QString connected =
      QString::fromStdString(DeviceLabel(LookupDeviceName(static_cast<uint32_t>(loggerSerial)), loggerSerial));
  const QString chosen = QString::fromStdString(DeviceLabel(details->GetDetail(kDetName), chosenSerial));
  const std::string question = Tr(
      "The connected Tavrilon device is %1, but the parameters were set up for %2.\r\n\r\nLoad them into %1 anyway?",
      connected, chosen);
  // Enter keeps the logger as it is.
  if (UserInteraction()->MessageDlg(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0,
                                    TMsgDlgBtn::mbNo) == mrYes)
    return {};
  // One sentence to a line: the progress window breaks a command's status at
  // a semicolon and its list shows only the first line.
  return Tr("The parameters were set up for %1. Nothing was changed in %2.", chosen, connected);
}

// Adds whole minutes to an interval code while keeping it readable in its own encoding. Without
// extended time the code is plain seconds, so 600 and 1 minute give 660, capped at 65535. With it,
// the top two bits choose the unit.
uint16_t OffsetInterval(uint16_t interval, int minutes, bool extended) {
  if (minutes <= 0) return interval;
  if (!extended) return static_cast<uint16_t>(std::min<int>(interval + minutes * 60, 0xFFFF));
  switch (interval >> 14) {
    case 2:  // minutes in the low 14 bits
      // 0x800A is 10 minutes; 5 more give 0x800F. The cap keeps the sum from running into the unit
      // bits.
      return static_cast<uint16_t>(0x8000 | std::min<int>((interval & 0x3FFF) + minutes, 0x3FFF));
    case 3:  // hours
      // An interval in hours stays as it is, whatever the offset.
      return interval;
    default: {  // seconds in the low 15 bits
      const int seconds = (interval & 0x7FFF) + minutes * 60;
      if (seconds <= 0x7FFF) return static_cast<uint16_t>(seconds);
      // Beyond 15 bits a seconds code would read as another unit: the same
      // time goes as minutes, rounded up to a whole one.
      return static_cast<uint16_t>(0x8000 | std::min((seconds + 59) / 60, 0x3FFF));
    }
  }
}

// Works in place, so a second call would add the offsets again; ReadyForBatch gives it a copy and
// sets that copy's ExtendedTime first, because the encoding is read from it.
void OffsetLoadIntervals(TParametersEx& loadSet, const TLoadSwitches& boxes) {
  if (!boxes.gps && !boxes.gsm) return;
  const bool extended = loadSet.ExtendedTime();
  auto offset = [&](int value, int minutes) {
    // Clamped before the cast, since 70000 would otherwise wrap to 4464.
    return OffsetInterval(static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)), minutes, extended);
  };
  // Each ticked sensor gets its own offset, from 1 minute for temperature to 5 for GPS; unticked
  // ones keep their interval.
  if (boxes.temp) loadSet.SetTempI(offset(loadSet.TempI(), 1));
  if (boxes.rh) loadSet.SetRhI(offset(loadSet.RhI(), 2));
  if (boxes.angle) loadSet.SetAngleI(offset(loadSet.AngleI(), 3));
  if (boxes.gps) loadSet.SetGPSI(offset(loadSet.GPSI(), 5));
}

}  // namespace tavrilon
