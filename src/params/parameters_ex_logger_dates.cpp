// A set's dates brought within the dates a logger holds and its record
// period within the longest.
#include "params/parameters_ex.h"

namespace tavrilon {

std::vector<TDateBroughtIn> TParametersEx::BringDatesWithinLoggers(
    const std::function<TDateTime(TDateTime start)>& latestStop, TDateTime now) {
  std::vector<TDateBroughtIn> moved;
  const bool timedStart = fStartMode == params::smTimestamp;
  const bool timedStop = fStopMode == params::smTimestamp;
  const bool startOutside = timedStart && !LoggerHoldsDateTime(fStart);
  bool stopOutside = timedStop && !LoggerHoldsDateTime(fStop);
  // The latest stop of the record's start once that start is a logger's.
  const TDateTime latest = latestStop ? latestStop(timedStart ? WithinLoggerDates(fStart) : now) : 0;
  // Half a second: below what a logger or a file tells apart.
  const bool pastLongest = timedStop && latestStop && WithinLoggerDates(fStop) > latest + 0.5 / 86400.0;
  if (!startOutside && !stopOutside && !pastLongest) return moved;
  stopOutside = stopOutside || pastLongest;
  // The periods' stops as the set held them, before they follow.
  const TDateTime heldStop = fStop;
  std::vector<TDateTime> heldStops;
  for (int i = 0; i < fGGVs->Count(); ++i) heldStops.push_back(fGGVs->Item(i)->GetStop());
  if (startOutside) {
    moved.push_back({TLoggerDate::Start, 0, fStart, WithinLoggerDates(fStart)});
    SetStart(moved.back().now);
  }
  if (stopOutside) {
    moved.push_back({TLoggerDate::Stop, 0, fStop, pastLongest ? latest : WithinLoggerDates(fStop), pastLongest});
    SetStop(moved.back().now);
  }
  for (int i = 0; i < fGGVs->Count() && i < static_cast<int>(heldStops.size()); ++i) {
    const TGGVItem& period = *fGGVs->Item(i);
    // A period that ended with the recording is told as its stop; one the
    // logger holds moves only with a stop brought to the latest.
    if (period.StopMode() != params::smTimestamp || (!pastLongest && LoggerHoldsDateTime(heldStops[i])) ||
        period.GetStop() == heldStops[i] || (stopOutside && heldStops[i] == heldStop))
      continue;
    moved.push_back({TLoggerDate::PeriodStop, i + 1, heldStops[i], period.GetStop()});
  }
  return moved;
}

}  // namespace tavrilon
