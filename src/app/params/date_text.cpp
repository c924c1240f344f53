/*
 * Reads and writes date and time text by walking a Qt format string alongside it. ReadSections
 * matches the literals and hands each run of equal letters to a callback, and ReadDateText,
 * SectionSpans and ReadTimeText differ only in that callback. ReadDateText checks form, not range,
 * so a caller can tell an impossible day from text that is no date. CompleteDateText builds on it:
 * it settles short years, then the length of the month, and returns a verdict with what was read.
 */
#include "app/params/date_text.h"

#include <algorithm>

#include "foundation/date_time.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {

// The month whose name `text` starts with at `at` (the longest name wins:
// "June" before "Jun"), 0 for none; `length` gets the name's length.
int ReadMonthName(const QString& text, qsizetype at, const QLocale& locale, QLocale::FormatType type,
                  qsizetype* length) {
  int month = 0;
  *length = 0;
  const QStringView rest = QStringView(text).sliced(at);
  for (int m = 1; m <= 12; ++m) {
    // Some languages write a month differently beside a day and on its own, so both forms are
    // tried.
    for (const QString& name : {locale.monthName(m, type), locale.standaloneMonthName(m, type)}) {
      if (!name.isEmpty() && name.size() > *length && rest.startsWith(name, Qt::CaseInsensitive)) {
        month = m;
        *length = name.size();
      }
    }
  }
  return month;
}

// A literal of the format at `f` ("'de'", "''", a separator) matched in
// `text` at `at`; both move past it.  Spaces of any kind stand for one
// another, as the pickers take them.
bool MatchLiteral(const QString& text, qsizetype& at, const QString& format, qsizetype& f) {
  const QChar c = format[f];
  if (c == u'\'') {
    const qsizetype end = format.indexOf(u'\'', f + 1);
    if (end < 0) return false;
    // Two quotes in a row stand for one quote character; otherwise the literal is the text between
    // the quotes.
    const QString literal = end == f + 1 ? QStringLiteral("'") : format.mid(f + 1, end - f - 1);
    if (!QStringView(text).sliced(at).startsWith(literal)) return false;
    at += literal.size();
    f = end + 1;
    return true;
  }
  if (at >= text.size() || (text[at] != c && !(text[at].isSpace() && c.isSpace()))) return false;
  ++at;
  ++f;
  return true;
}

// Up to `most` digits of `text` at `at`; their count, 0 for none.
qsizetype Digits(const QString& text, qsizetype& at, qsizetype most, int* value) {
  // Stops at the first character that isn't a digit, so "7" is accepted for "dd" with a count of
  // 1.
  qsizetype n = 0;
  *value = 0;
  for (; n < most && at < text.size() && text[at].isDigit(); ++n, ++at) *value = *value * 10 + text[at].digitValue();
  return n;
}

// Walks `format` over `text`: its literals are matched, and each run of one
// letter (a section: "dd", "MMM", "yyyy") is handed to `section` with its
// letter and length, which reads it from `text` at `at` and answers whether
// it could.  True when every literal and section was read, the text to its end.
template <class Section>
bool ReadSections(const QString& text, const QString& format, Section section) {
  qsizetype at = 0;
  for (qsizetype f = 0; f < format.size();) {
    const QChar c = format[f];
    if (c == u'\'' || !c.isLetter()) {
      if (!MatchLiteral(text, at, format, f)) return false;
      continue;
    }
    qsizetype count = 1;
    while (f + count < format.size() && format[f + count] == c) ++count;
    // Moves past the whole run before the callback, which advances only the position in the text.
    f += count;
    if (!section(c, count, at)) return false;
  }
  return at == text.size();
}

}  // namespace

QString EditorDateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // "dd.MM.yy" becomes "dd.MM.yyyy". Without the test, a format that already has four letters
  // would end up with eight.
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

QString EditorDateTimeText(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  const QDateTime at(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
  const QLocale locale = UserTimeLocale();
  return locale.toString(at, EditorDateFormat(locale) + QStringLiteral(" HH:mm:ss"));
}

// Returns the text between neighbouring sections: "dd.MM.yyyy HH:mm" gives ".", ".", " " and ":".
// Text before the first section or after the last is dropped.
std::vector<QString> SectionSeparators(const QString& format) {
  static const QString kSectionLetters = QStringLiteral("dMyhHmszapAPt");
  std::vector<QString> separators;
  QString literal;
  bool section = false;
  for (qsizetype f = 0; f < format.size();) {
    const QChar c = format[f];
    if (kSectionLetters.contains(c)) {
      if (section) separators.push_back(literal);
      literal.clear();
      section = true;
      while (f < format.size() && format[f] == c) ++f;
    } else if (c == u'\'') {
      const qsizetype end = format.indexOf(u'\'', f + 1);
      // A quote that is never closed runs to the end of the format.
      literal += end == f + 1 ? QStringLiteral("'") : format.mid(f + 1, (end < 0 ? format.size() : end) - f - 1);
      f = end < 0 ? format.size() : end + 1;
    } else {
      literal += c;
      ++f;
    }
  }
  return separators;
}

// True for 30 February but not for day 35, which no month has. An invalid month or year gives
// false, as there is no month to compare with.
bool DateText::DayBeyondMonth() const {
  const QDate first(year, month, 1);
  return first.isValid() && day > first.daysInMonth() && day <= 31;
}

std::optional<DateText> ReadDateText(const QString& text, const QString& format, const QLocale& locale) {
  DateText read;
  bool day = false;
  bool month = false;
  bool year = false;
  // A section the callback doesn't know, such as the weekday "ddd", makes the whole read fail.
  const bool whole = ReadSections(text, format, [&](QChar c, qsizetype count, qsizetype& at) {
    if (c == u'd' && count <= 2) {
      read.dayAt = at;
      read.dayLength = Digits(text, at, 2, &read.day);
      return day = read.dayLength > 0;
    }
    if (c == u'M' && count <= 2) return month = Digits(text, at, 2, &read.month) > 0;
    if (c == u'M' && count <= 4) {
      qsizetype length = 0;
      read.month = ReadMonthName(text, at, locale, count == 3 ? QLocale::ShortFormat : QLocale::LongFormat, &length);
      at += length;
      return month = read.month > 0;
    }
    if (c == u'y' && count == 4) {
      read.yearAt = at;
      read.yearLength = Digits(text, at, 4, &read.year);
      return year = read.yearLength > 0;
    }
    return false;
  });
  // The format may lack a section altogether, so reaching the end of the text isn't enough.
  if (!whole || !day || !month || !year) return std::nullopt;
  return read;
}

std::vector<TextSpan> SectionSpans(const QString& text, const QString& format, const QLocale& locale) {
  std::vector<TextSpan> spans;
  // The callback accepts empty sections, so half-typed text still gets its spans: "1..2024" with
  // "dd.MM.yyyy" gives (0, 1), (2, 0) and (3, 4). Only a literal that doesn't match or leftover
  // text empties the result.
  const bool whole = ReadSections(text, format, [&](QChar c, qsizetype count, qsizetype& at) {
    TextSpan span{at, 0};
    if (c == u'M' && count >= 3) {
      ReadMonthName(text, at, locale, count == 3 ? QLocale::ShortFormat : QLocale::LongFormat, &span.length);
      at += span.length;
    } else {
      int value = 0;
      span.length = Digits(text, at, c == u'y' ? 4 : 2, &value);
    }
    spans.push_back(span);
    return true;
  });
  if (!whole) return {};
  return spans;
}

std::optional<QTime> ReadTimeText(const QString& text, const QString& format) {
  int hour = 0, minute = 0, second = 0;
  const bool whole = ReadSections(text, format, [&](QChar c, qsizetype count, qsizetype& at) {
    // A section missing from the format leaves its part at 0, so "HH:mm" yields second 0. An AM/PM
    // section has no part here and is refused.
    int* part = c == u'H' || c == u'h' ? &hour : c == u'm' ? &minute : c == u's' ? &second : nullptr;
    return part && count <= 2 && Digits(text, at, 2, part) > 0;
  });
  if (!whole) return std::nullopt;
  const QTime time(hour, minute, second);
  if (!time.isValid()) return std::nullopt;
  return time;
}

std::optional<int> YearOfTwoDigits(int twoDigits, int first, int last) {
  // A range of at most 100 years holds each two-digit ending no more than once. For 1950 to 2049,
  // 75 gives 1975 and 24 gives 2024; with 2050 included, 50 would be ambiguous.
  if (twoDigits < 0 || twoDigits > 99 || last - first >= 100) return std::nullopt;
  for (int year = first; year <= last; ++year)
    if (year % 100 == twoDigits) return year;
  return std::nullopt;
}

CompletedDate CompleteDateText(const QString& text, const QString& format, const QLocale& locale, bool dayTyped,
                               int firstYear, int lastYear, int yearDigits) {
  CompletedDate done;
  const auto read = ReadDateText(text, format, locale);
  if (!read || read->day < 1 || read->day > 31 || read->month < 1 || read->month > 12) return done;
  done.read = *read;
  int year = read->year;
  // The picker may show fewer digits typed padded with zeros ("00" as
  // "0000"): the keys typed say how many there were.
  int power = 1;
  for (int i = 0; i < yearDigits; ++i) power *= 10;
  // With two keys typed and "0024" shown, 24 is below 100, so the year counts as two digits. If
  // the text shows 2024 instead, the typed count can't be right and the four digits read are used.
  const qsizetype digits = yearDigits > 0 && yearDigits <= 4 && read->year < power ? yearDigits : read->yearLength;
  if (digits == 2) {
    const auto full = YearOfTwoDigits(read->year, firstYear, lastYear);
    if (!full) {
      done.verdict = CompletedDate::YearUnreadable;
      return done;
    }
    year = *full;
  } else if (digits != 4 || year < 1) {
    done.verdict = CompletedDate::YearUnreadable;
    return done;
  }
  // Stored before the day is checked, so a DayBeyondMonth verdict also carries the full year.
  done.year = year;
  const int days = QDate(year, read->month, 1).daysInMonth();
  if (read->day > days && dayTyped) {
    done.verdict = CompletedDate::DayBeyondMonth;
    return done;
  }
  // A day that wasn't typed is fitted to the month: a held 31 becomes 29 in February 2024. A typed
  // 31 has already been refused above.
  done.date = QDate(year, read->month, std::min(read->day, days));
  done.verdict = CompletedDate::Taken;
  return done;
}

}  // namespace tavrilon
