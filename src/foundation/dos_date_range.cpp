/*
 * Checks dates against the range a logger can store, clamps them into it, and words the refusal
 * for one outside it. The check compares packed DOS values, not TDateTime values, so the rounding
 * to even seconds is part of it.
 */
#include "foundation/dos_date_range.h"

#include <QCoreApplication>
#include <cmath>

namespace tavrilon {

bool LoggerHoldsDateTime(TDateTime t) {
  // Before 1980 (and past 2107) there is no DOS date-time: 0, below the first.
  const uint32_t dos = DateTimeToDosDateTime(t);
  // Packed DOS values run from the year down to the seconds, so comparing them as unsigned numbers
  // compares them in time.
  return dos >= DateTimeToDosDateTime(kFirstLoggerDateTime) && dos <= DateTimeToDosDateTime(kLastLoggerDateTime);
}

TDateTime WithinLoggerDates(TDateTime t) {
  // Tested first so that 23:59:59 on the last day, which packs as 23:59:58, comes back unchanged
  // although it is greater than kLastLoggerDateTime.
  if (LoggerHoldsDateTime(t)) return t;
  // Both infinities and NaN fail the finite test and give the first date.
  return std::isfinite(t) && t > kLastLoggerDateTime ? kLastLoggerDateTime : kFirstLoggerDateTime;
}

std::string LoggerDateRefusal(TLoggerDate which, TDateTime t, int period) {
  const auto tr = [](const char* text) { return QCoreApplication::translate("LoggerDates", text); };
  QString text;
  switch (which) {
    case TLoggerDate::Start:
      text = tr("The start time %1 is outside the dates a Tavrilon device can hold (%2 to %3).");
      break;
    case TLoggerDate::StartOnDownload:
      text = tr("The start on download, %1 by the computer's clock, is outside the dates a Tavrilon device can hold "
                "(%2 to %3).");
      break;
    case TLoggerDate::Stop:
      text = tr("The stop time %1 is outside the dates a Tavrilon device can hold (%2 to %3).");
      break;
    case TLoggerDate::DurationEnd:
      text = tr("The recording duration ends at %1, outside the dates a Tavrilon device can hold (%2 to %3).");
      break;
    case TLoggerDate::PeriodStop:
      text = tr("Scheduled period %4 stops at %1, outside the dates a Tavrilon device can hold (%2 to %3).");
      break;
  }
  const auto q = [](TDateTime d) { return QString::fromStdString(IsoDateTimeText(d)); };
  // Only this text has a %4, so only here is the period number passed as a fourth argument.
  if (which == TLoggerDate::PeriodStop)
    return text.arg(q(t), q(kFirstLoggerDateTime), q(kLastLoggerDateTime), QString::number(period)).toStdString();
  return text.arg(q(t), q(kFirstLoggerDateTime), q(kLastLoggerDateTime)).toStdString();
}

}  // namespace tavrilon
