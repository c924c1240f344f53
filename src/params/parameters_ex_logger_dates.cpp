// A set's dates brought within the dates a logger holds.
#include "params/parameters_ex.h"

namespace tavrilon {

std::vector<TDateBroughtIn> TParametersEx::BringDatesWithinLoggers() {
  std::vector<TDateBroughtIn> moved;
  const bool startOutside = fStartMode == params::smTimestamp && !LoggerHoldsDateTime(fStart);
  const bool stopOutside = fStopMode == params::smTimestamp && !LoggerHoldsDateTime(fStop);
  if (!startOutside && !stopOutside) return moved;
  // The periods' stops as the set held them, before they follow.
  const TDateTime heldStop = fStop;
  std::vector<TDateTime> heldStops;
  for (int i = 0; i < fGGVs->Count(); ++i) heldStops.push_back(fGGVs->Item(i)->GetStop());
  if (startOutside) {
    moved.push_back({TLoggerDate::Start, 0, fStart, WithinLoggerDates(fStart)});
    SetStart(moved.back().now);
  }
  if (stopOutside) {
    moved.push_back({TLoggerDate::Stop, 0, fStop, WithinLoggerDates(fStop)});
    SetStop(moved.back().now);
  }
  for (int i = 0; i < fGGVs->Count() && i < static_cast<int>(heldStops.size()); ++i) {
    const TGGVItem& period = *fGGVs->Item(i);
    // A period that ended with the recording is told as its stop.
    if (period.StopMode() != params::smTimestamp || LoggerHoldsDateTime(heldStops[i]) ||
        period.GetStop() == heldStops[i] || (stopOutside && heldStops[i] == heldStop))
      continue;
    moved.push_back({TLoggerDate::PeriodStop, i + 1, heldStops[i], period.GetStop()});
  }
  return moved;
}

}  // namespace tavrilon
