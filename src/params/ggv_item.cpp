/*
 * Keeps the times, alarms and GSM settings of one schedule item and converts them to and from the
 * raw ggv_V1 record and TGGV_DataValue. Start and stop can each be a timestamp or relative, and
 * the setters use these modes to keep fStart, fStop and fDuration in step, so a mode has to be set
 * before its time. Settings that belong to certain item classes are carried over after a check of
 * the object's class.
 */
#include "params/ggv_item.h"

#include <QCoreApplication>

#include <cmath>

#include "datamodel/ggv_value.h"
#include "datamodel/params/raw_blocks.h"
#include "foundation/format.h"
#include "foundation/interval_texts.h"
#include "foundation/saturate.h"
#include "params/schedule_bits.h"

namespace tavrilon {

namespace {

bool Relative(params::TINI_RecordPeriodMode m) { return m != params::smTimestamp; }

// True for classes derived from T as well, as qobject_cast follows the inheritance.
template <typename T>
bool IsA(const TGGVItem& item) {
  return qobject_cast<const T*>(&item) != nullptr;
}

}  // namespace

// With both ends relative, start 0.5 and duration 0.25 give 0.75 days. With a timestamp as start,
// a relative stop is the duration alone.
TDateTime TGGVItem::GetStop() const {
  if (!Relative(fStopMode)) return fStop;
  return Relative(fStartMode) ? fStart + fDuration : fDuration;
}

bool TGGVItem::StopsBeforeStart() const {
  if (Relative(fStopMode)) return fDuration < 0;
  // A relative start and a timestamp as stop have no common zero point, so that pair is not
  // reported.
  return !Relative(fStartMode) && fStop < fStart;
}

void TGGVItem::SetStart(TDateTime x) {
  fStart = x;
  // A relative stop, or one still 0, moves with the start. A set timestamp stays and the duration
  // gives way: with stop 12, moving the start from 10 to 11 changes the duration from 2 to 1.
  if (Relative(fStopMode) || GetStop() == 0)
    fStop = fStart + fDuration;
  else
    fDuration = GetStop() - fStart;
}

void TGGVItem::SetStop(TDateTime x) {
  if (Relative(fStopMode)) {
    // Reverses the sum in GetStop: 0.75 with a relative start of 0.5 stores a duration of 0.25.
    if (Relative(fStartMode)) x -= fStart;
    SetDuration(x);
  } else {
    fStop = x;
    fDuration = x - fStart;
  }
}

void TGGVItem::SetDuration(TDateTime x) {
  fDuration = x;
  // With a start of 0 there is nothing to add to, and fStop keeps its value.
  if (fStart > 0) fStop = x + fStart;
}

std::string TGGVItem::StartString() const {
  if (Relative(fStartMode)) return Fmt("T+%s", DurationText(fStart));
  return IsoDateTimeText(fStart);
}

std::string TGGVItem::StopString() const {
  if (Relative(fStopMode)) return Fmt("T+%s", DurationText(GetStop()));
  return IsoDateTimeText(GetStop());
}

std::string TGGVItem::GSMModeString(bool extended) const {
  switch (fGSMMode) {
    case params::gmOff: return {};
    case params::gmOn: return QCoreApplication::translate("ParametersEx", "Yes").toStdString();
    case params::gmIntervall:
      return Fmt("%s/%s", IntervalValueText(static_cast<uint16_t>(fGSMOn), extended),
                 IntervalValueText(static_cast<uint16_t>(fGSMIntervall), extended));
  }
  // Reached for modes other than the three above; AssignGGV takes the mode from a data value by
  // number, without a range check.
  return QCoreApplication::translate("ParametersEx", "Undefined").toStdString();
}

void TGGVItem::Assign(const TGGVItem& src) {
  fStartMode = src.fStartMode;
  fStopMode = src.fStopMode;
  fStart = src.fStart;
  // The fields are copied directly because the setters would recompute one from another. GetStop
  // resolves a relative stop, so fStop may differ from the source's own field.
  fStop = src.GetStop();
  fDuration = src.fDuration;
  fGPSRequired = src.fGPSRequired;
  fAlarms = src.fAlarms;
  fGSMMode = src.fGSMMode;
  fGSMOn = src.fGSMOn;
  fGSMIntervall = src.fGSMIntervall;
  // The fields are reachable in the base class, so these checks are what keeps a setting from
  // passing between items when one of them does not support it.
  if (IsA<TGGVItem_v2>(*this) && IsA<TGGVItem_v2>(src)) fGPSOn = src.fGPSOn;
  if (IsA<TGGVItem_v2b>(*this) && IsA<TGGVItem_v2b>(src)) fExtInterval = src.GetExtInterval();
  if (IsA<TGGVItem_v3>(*this) && IsA<TGGVItem_v3>(src)) fGSMNewData = src.fGSMNewData;
  if (IsA<TGGVItem_v4>(*this) && IsA<TGGVItem_v4>(src)) fFlightMode = src.fFlightMode;
}

ggv_V1 TGGVItem::Cast() const {
  ggv_V1 r;
  uint32_t flags = kGgvAlwaysSet;
  if (fGPSRequired) flags |= kGgvGPSRequired;
  flags |= AlarmsToGgvFlags(fAlarms);
  // The time field has two meanings, told apart by the flag: the duration in seconds, so 0.5 days
  // gives 43200, or the stop as a packed DOS date and time.
  if (Relative(fStopMode)) {
    flags |= kGgvStopAfterDuration;
    r.set_time(RoundToInt32(fDuration * kSecondsPerDay));
  } else {
    r.set_time(static_cast<int32_t>(DateTimeToDosDateTime(GetStop())));
  }
  if (fGSMMode == params::gmOn) flags |= kGgvGSMOn;
  if (fGSMMode == params::gmIntervall) {
    flags |= kGgvGSMIntervall;
    r.set_win_time(static_cast<int16_t>(fGSMOn));
    r.set_win_intervall(static_cast<int16_t>(fGSMIntervall));
  }
  if (IsA<TGGVItem_v2>(*this) && fGPSOn) flags |= kGgvGPSOn;
  if (IsA<TGGVItem_v3>(*this) && fGSMNewData) flags |= kGgvGSMNewData;
  if (IsA<TGGVItem_v4>(*this) && fFlightMode) flags |= kGgvFlightMode;
  r.set_flags(static_cast<int32_t>(flags));
  return r;
}

void TGGVItem::AssignGGV(const ggv_V1& r) {
  uint32_t flags = static_cast<uint32_t>(r.flags());
  fAlarms = GgvFlagsToAlarms(flags);
  if (flags & kGgvGSMIntervall) fGSMMode = params::gmIntervall;
  // Tested after the interval flag, so gmOn wins when both are set.
  if (flags & kGgvGSMOn) fGSMMode = params::gmOn;
  fGPSRequired = (flags & kGgvGPSRequired) != 0;
  // Interval words are 16-bit codes (the extended encoding uses the top bits).
  fGSMOn = static_cast<uint16_t>(r.win_time());
  fGSMIntervall = static_cast<uint16_t>(r.win_intervall());
  // The record carries no start, so the setters below work from the fStart the item already has.
  if (flags & kGgvStopAfterDuration) {
    fStopMode = params::smStopAfterDuration;
    SetDuration(static_cast<double>(r.time()) / kSecondsPerDay);
  } else {
    // Set before SetStop, which would otherwise take the timestamp for a relative stop and store
    // it as a duration.
    fStopMode = params::smTimestamp;
    SetStop(DosDateTimeToDateTime(static_cast<uint32_t>(r.time())));
  }
  if (IsA<TGGVItem_v2>(*this)) fGPSOn = (flags & kGgvGPSOn) != 0;
  if (IsA<TGGVItem_v3>(*this)) fGSMNewData = (flags & kGgvGSMNewData) != 0;
  if (IsA<TGGVItem_v4>(*this)) fFlightMode = (flags & kGgvFlightMode) != 0;
}

void TGGVItem::AssignGGV(const TGGV_DataValue& v) {
  fAlarms = AlarmSensorsToAlarms(v.AlarmSensors());
  // Converted by number, here and in AssignTo, so the enumerators of both types must keep matching
  // values.
  fGSMMode = static_cast<params::TGGV_GSMMode>(v.GSMMode());
  // The value holds the words sign-extended; the item keeps the 16-bit codes,
  // as from the raw record.
  fGSMOn = static_cast<uint16_t>(v.OnTime());
  fGSMIntervall = static_cast<uint16_t>(v.Intervall());
  fGPSRequired = v.RequireGPSPosition();
  // Another GSMOff value leaves the stop mode, stop and duration as they were.
  if (v.GSMOff() == TGGV_GSMOff::goAfterDuration) {
    fStopMode = params::smStopAfterDuration;
    SetDuration(static_cast<double>(v.Duration()) / kSecondsPerDay);
  } else if (v.GSMOff() == TGGV_GSMOff::goAtTimestamp) {
    fStopMode = params::smTimestamp;
    SetStop(v.Stop());
  }
  if (IsA<TGGVItem_v2>(*this)) fGPSOn = v.GPSOn();
  if (IsA<TGGVItem_v3>(*this)) fGSMNewData = v.GSMNewData();
  if (IsA<TGGVItem_v4>(*this)) fFlightMode = v.FlightMode();
}

void TGGVItem::AssignTo(TGGV_DataValue& v) const {
  v.SetRequireGPSPosition(fGPSRequired);
  v.SetAlarmSensors(AlarmsToAlarmSensors(fAlarms));
  v.SetOnTime(fGSMOn);
  v.SetIntervall(fGSMIntervall);
  // Duration and stop are both written in either mode; GSMOff tells which one applies.
  v.SetDuration(RoundToInt32(fDuration * kSecondsPerDay));
  v.SetStop(GetStop());
  v.SetGSMMode(static_cast<TGGV_GSMMode>(fGSMMode));
  v.SetGSMOff(Relative(fStopMode) ? TGGV_GSMOff::goAfterDuration : TGGV_GSMOff::goAtTimestamp);
  if (IsA<TGGVItem_v2>(*this)) v.SetGPSOn(fGPSOn);
  if (IsA<TGGVItem_v3>(*this)) v.SetGSMNewData(fGSMNewData);
  if (IsA<TGGVItem_v4>(*this)) v.SetFlightMode(fFlightMode);
}

}  // namespace tavrilon
