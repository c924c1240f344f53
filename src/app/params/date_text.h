// Reading the text a date or time picker shows in its display format, apart
// from the picker: which day, month and year a typed text names, with the
// completions the pickers apply once the typing ends.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

#include "foundation/date_time.h"

namespace tavrilon {

// The date editors' display format in `locale`: its short date with the
// whole year (a two-digit year would be read in the 1900s).
QString EditorDateFormat(const QLocale& locale);
// A date and time (TDateTime) as the date and time editors show it: the
// user's date format of the editors, then "HH:mm:ss".
QString EditorDateTimeText(TDateTime value);

// The texts a display format writes between its sections ("HH:mm:ss": ":"
// and ":"; "yyyy. MM. dd.": ". " and ". "), quoted text as it is shown.
std::vector<QString> SectionSeparators(const QString& format);

// The day, month and year a date text shows in a picker's display format
// ("d MMM yyyy", "dd.MM.yyyy"...), and where its day stands; none when the
// text does not hold all three.  The year is read as typed, one to four
// digits.
struct DateText {
  int day = 0;
  int month = 0;
  int year = 0;
  qsizetype dayAt = 0;
  qsizetype dayLength = 0;
  qsizetype yearAt = 0;
  qsizetype yearLength = 0;

  // The day is one some month has but not this month of this year (31
  // April, 29 February 2027).
  bool DayBeyondMonth() const;
};
std::optional<DateText> ReadDateText(const QString& text, const QString& format, const QLocale& locale);

// Where each section of a date or time text stands, left to right, in a
// picker's display format; a section may be empty.  Empty when the text
// does not follow the format (its literals, digits of a number: up to four in
// a year, two elsewhere; a month's name).
struct TextSpan {
  qsizetype at = 0;
  qsizetype length = 0;
};
std::vector<TextSpan> SectionSpans(const QString& text, const QString& format, const QLocale& locale);

// The time a time text shows in a display format of hours, minutes and
// seconds ("HH:mm:ss"); none when a section is empty or out of its range.
std::optional<QTime> ReadTimeText(const QString& text, const QString& format);

// The year between `first` and `last` (a span under a century) that ends in
// the two digits `twoDigits`: with the years a logger holds, 80-99 are
// 1980-1999 and 00-43 are 2000-2043.  None for the others.
std::optional<int> YearOfTwoDigits(int twoDigits, int first, int last);

// A typed date text once the typing ends (Enter, the picker left, a step, a
// click), read with the years `firstYear` to `lastYear` for two digits.
struct CompletedDate {
  enum Verdict {
    // Not a whole date.
    Unread,
    // `date` is what was typed; a two-digit year and a day the user did not
    // type that the month lacks (31 over March, "Apr" typed into the month)
    // are brought to a date.  Limits are the caller's to check.
    Taken,
    // The user typed a day the month lacks.
    DayBeyondMonth,
    // A year of one or three digits, or two that stand for no year between
    // the first and the last.
    YearUnreadable,
  };
  Verdict verdict = Unread;
  QDate date;
  DateText read;
  // The year meant: two digits read as the whole year.
  int year = 0;
};
// `yearDigits`: the digits the user typed into the year, 0 when not known
// (the picker shows "00" typed as "0000").
CompletedDate CompleteDateText(const QString& text, const QString& format, const QLocale& locale, bool dayTyped,
                               int firstYear, int lastYear, int yearDigits = 0);

}  // namespace tavrilon
