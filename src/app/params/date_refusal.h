// Why a date and time editor did not take what the user typed or pasted: the
// editor then holds and shows what it held before, and its line says why in
// words made in one place (TDateTimeFrm::RefusalText).
#pragma once

#include <QDate>
#include <QString>

namespace tavrilon {

struct DateRefusal {
  enum Kind {
    // Not a whole date or time in the editor's form.
    NoDate,
    NoTime,
    // A day the month typed lacks.
    DayBeyondMonth,
    // A year of one or three digits, or two that stand for no year the
    // editor offers.
    YearUnreadable,
    // Before the earliest or after the latest date and time allowed.
    BeforeEarliest,
    AfterLatest,
    // A day, month, hour, minute or second that none can be (day 35,
    // month 13, minute 75).
    NoSuchValue,
  };
  enum Part { Day, Month, Hour, Minute, Second };
  Kind kind = NoDate;
  // What was typed, as the editor showed it (a limit: the date and time).
  QString typed;
  // NoDate, NoTime: the value held, as the editor shows it (a model to type).
  // BeforeEarliest, AfterLatest: the limit, as the editor shows it.
  QString shown;
  // DayBeyondMonth: the first of the month typed.
  QDate month;
  // YearUnreadable: the year as typed and the years two digits can stand for.
  QString year;
  int firstYear = 0;
  int lastYear = 0;
  // NoSuchValue: which part, and its digits as typed.
  Part part = Day;
  QString value;
};

}  // namespace tavrilon
