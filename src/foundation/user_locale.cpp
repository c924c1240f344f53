/*
 * Reads and writes numbers, dates and times by the C library's current locale: LC_NUMERIC governs
 * numbers, LC_TIME dates and times. The locale is looked up anew on each call, and no state is
 * kept here. DateTimeToStr and StrToDateTime share the order short date, blank, time, and
 * StrToDateTime places two-digit years in a century relative to today. FormatDateTime follows the
 * caller's pattern and takes only separators and time formats from the locale.
 */
#include "foundation/user_locale.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <clocale>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

// A null second argument makes setlocale report the current name without changing it. Group
// separators are neither written nor accepted, so with a decimal comma "1.234" is refused rather
// than read as 1234.
QLocale LocaleOf(int category) {
  const char* name = std::setlocale(category, nullptr);
  const QString n = QString::fromLatin1(name ? name : "C");
  QLocale locale = (n == QLatin1String("C") || n == QLatin1String("POSIX")) ? QLocale::c()
                                                                             : QLocale(n);
  locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return locale;
}

// First character of a format that is neither a letter nor a quote nor blank.
QChar SeparatorOf(const QString& format, QChar fallback) {
  for (QChar c : format)
    if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) return c;
  return fallback;
}

// The long time format without the time-zone field.
QString TimeFormatWithoutZone(const QLocale& locale) {
  // "HH:mm:ss t" becomes "HH:mm:ss" once the leftover blank is trimmed; a 't' inside a quoted
  // literal stays. The callers work with a QTime, which has no zone.
  QString f = locale.timeFormat(QLocale::LongFormat);
  QString out;
  bool quoted = false;
  for (QChar c : f) {
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) continue;
    out += c;
  }
  return out.trimmed();
}

// The year of a two-digit year: the one within 50 years of the current year.
int WindowedYear(int twoDigits) {
  const int now = DecodeDateTime(Now()).year;
  // Starts in the current century and moves by at most 100 years into the range now - 49 to now +
  // 50. If the current year is 2025, 75 stays 2075, while 80 gives 2080, which is above 2075, and
  // becomes 1980.
  int year = now / 100 * 100 + twoDigits;
  if (year > now + 50) year -= 100;
  else if (year <= now - 50) year += 100;
  return year;
}

// Whether a Qt date format writes the year with two digits only.
bool TwoDigitYear(const QString& format) {
  return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

// Rewrites a date text of a two-digit-year format so that its year is the
// windowed four-digit year and the format reads "yyyy" there: the date is then
// checked in the right century (29 Feb "00" is valid as 2000, not as 1900).
// False when the text does not have the format's shape.
bool WidenTwoDigitYear(QString& format, QString& text) {
  // Pattern and widened format grow side by side. Each y, d or M field opens one capture group, so
  // groups yields the number under which the year is found later. For "dd.MM.yy" the year is group
  // 3, and "29.02.00" becomes "29.02.2000" with the format "dd.MM.yyyy".
  QString pattern = QStringLiteral("^");
  QString widened;
  int yearGroup = 0, groups = 0;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == QLatin1Char('\'')) {
      // A quoted literal; '' inside (or alone) is one quote.
      qsizetype j = i + 1;
      QString literal;
      while (j < format.size()) {
        if (format[j] == QLatin1Char('\'')) {
          if (j + 1 < format.size() && format[j + 1] == QLatin1Char('\'')) {
            literal += QLatin1Char('\'');
            j += 2;
            continue;
          }
          break;
        }
        literal += format[j++];
      }
      if (j == i + 1 && literal.isEmpty()) literal = QStringLiteral("'");
      pattern += QRegularExpression::escape(literal);
      // The pattern gets the bare text, but the widened format keeps the quotes, so letters in the
      // literal are still not read as fields.
      widened += format.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    const QString field = format.mid(i, run);
    if (c == QLatin1Char('y')) {
      ++groups;
      if (run == 2) {
        yearGroup = groups;
        pattern += QStringLiteral("(\\d{2})");
        widened += QStringLiteral("yyyy");
      } else {
        pattern += QStringLiteral("([-+]?\\d+)");
        widened += field;
      }
    } else if (c == QLatin1Char('d') || c == QLatin1Char('M')) {
      ++groups;
      pattern += run <= 2 ? QStringLiteral("(\\d{1,2})") : QStringLiteral("(.+?)");
      widened += field;
    } else {
      pattern += QRegularExpression::escape(field);
      widened += field;
    }
    i += run;
  }
  pattern += QLatin1Char('$');
  if (yearGroup == 0) return false;
  const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
  // Up to here format and text are untouched, so on false the caller can still parse the
  // originals.
  if (!m.hasMatch()) return false;
  const QString year = QStringLiteral("%1").arg(WindowedYear(m.captured(yearGroup).toInt()), 4, 10, QLatin1Char('0'));
  text.replace(m.capturedStart(yearGroup), m.capturedLength(yearGroup), year);
  format = widened;
  return true;
}

}  // namespace

QLocale UserLocale() { return LocaleOf(LC_NUMERIC); }
QLocale UserTimeLocale() { return LocaleOf(LC_TIME); }

QChar UserDecimalSeparator() {
  const QString s = UserLocale().decimalPoint();
  return s.isEmpty() ? QLatin1Char('.') : s[0];
}

QChar UserThousandSeparator() {
  const QString s = UserLocale().groupSeparator();
  return s.isEmpty() ? QLatin1Char(',') : s[0];
}

QChar UserDateSeparator() {
  return SeparatorOf(UserTimeLocale().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar UserTimeSeparator() {
  return SeparatorOf(UserTimeLocale().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

bool TryStrToFloatUser(std::string_view text, double& value) {
  bool ok = false;
  const double v = UserLocale().toDouble(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed(), &ok);
  if (ok) value = v;
  return ok;
}

std::string LocalizeDecimalPoint(std::string_view text) {
  const QString dec = UserLocale().decimalPoint();
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Every full stop is replaced, so the text must be a plain number.
  s.replace(QLatin1Char('.'), dec);
  return s.toStdString();
}

std::string DateTimeToStr(TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  if (p.year == 0) return {};
  const QLocale locale = UserTimeLocale();
  const QDate date(p.year, p.month, p.day);
  const QTime time(p.hour, p.minute, p.second, p.msec);
  return (locale.toString(date, QLocale::ShortFormat) + QLatin1Char(' ') +
          locale.toString(time, TimeFormatWithoutZone(locale)))
      .toStdString();
}

}  // namespace tavrilon

namespace tavrilon {

TDateTime StrToDateTime(std::string_view text) {
  const auto fail = [text]() {
    return EConvertError(Fmt("'%s' is not a valid date and time", std::string(text)));
  };
  const QLocale locale = UserTimeLocale();
  const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).simplified();
  // The date takes as many blank-separated words as its format has.
  const qsizetype dateWords = dateFormat.simplified().count(QLatin1Char(' ')) + 1;
  const QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() < dateWords) throw fail();
  QString dateText = words.mid(0, dateWords).join(QLatin1Char(' '));
  QDate date;
  QString widenedFormat = dateFormat;
  if (TwoDigitYear(dateFormat) && WidenTwoDigitYear(widenedFormat, dateText)) {
    date = locale.toDate(dateText, widenedFormat);
  } else {
    date = locale.toDate(dateText, dateFormat);
    // For a two-digit format this is reached when the text could not be widened. The century Qt
    // picked is dropped and the last two digits are windowed; a day missing in that year fails the
    // test below.
    if (date.isValid() && TwoDigitYear(dateFormat)) date = QDate(WindowedYear(date.year() % 100), date.month(), date.day());
  }
  if (!date.isValid()) throw fail();
  QTime time(0, 0);
  if (words.size() > dateWords) {
    const QString rest = words.mid(dateWords).join(QLatin1Char(' '));
    time = locale.toTime(rest, TimeFormatWithoutZone(locale));
    // A time without seconds, such as "14:20", does not fit a long format like "HH:mm:ss", so the
    // short one is tried before giving up.
    if (!time.isValid()) time = locale.toTime(rest, locale.timeFormat(QLocale::ShortFormat));
    if (!time.isValid()) throw fail();
  }
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(date.year(), date.month(), date.day(), d) ||
      !TryEncodeTime(time.hour(), time.minute(), time.second(), time.msec(), t))
    throw fail();
  return ComposeDateTime(d, t);
}

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  const DateTimeParts p = DecodeDateTime(value);
  const QLocale locale = UserTimeLocale();
  const QTime time(p.hour, p.minute, p.second, p.msec);
  QString out;
  const auto twoDigits = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  size_t i = 0;
  // Setting bit 0x20 folds upper to lower case, so "YYYY" counts like "yyyy". The character at i
  // has matched already when this is called, so the result is at least 1 and the scan moves on.
  const auto run = [&](char c) {
    size_t n = 0;
    while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    const char c = pattern[i];
    const char lower = static_cast<char>(c | 0x20);
    size_t n = 1;
    if (c == '"' || c == '\'') {
      // An unclosed quote runs to the end of the pattern. For 'at' with its quotes at i = 0 the
      // closing one is at 3, so 2 characters are copied and 4 passed over.
      const size_t end = pattern.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? pattern.size() : end;
      out += QString::fromUtf8(pattern.data() + i + 1, static_cast<qsizetype>(stop - i - 1));
      n = stop - i + (end == std::string_view::npos ? 0 : 1);
    } else if (lower == 'y') {
      n = run('y');
      out += n <= 2 ? twoDigits(p.year % 100) : QString::number(p.year).rightJustified(4, QLatin1Char('0'));
    } else if (lower == 'm') {
      // m is always the month; the time of day comes only through t or tt, the locale's short or
      // long form.
      n = std::min<size_t>(run('m'), 2);
      out += n == 2 ? twoDigits(p.month) : QString::number(p.month);
    } else if (lower == 'd') {
      n = std::min<size_t>(run('d'), 2);
      out += n == 2 ? twoDigits(p.day) : QString::number(p.day);
    } else if (lower == 't') {
      n = std::min<size_t>(run('t'), 2);
      out += locale.toString(time, n == 2 ? TimeFormatWithoutZone(locale)
                                          : locale.timeFormat(QLocale::ShortFormat));
    } else if (c == '/') {
      // Outside quotes / and : stand for the user's separators: "d/m/yy" gives "5.3.24" for 5
      // March 2024 where the date separator is a full stop. To get the sign itself, quote it.
      out += UserDateSeparator();
    } else if (c == ':') {
      out += UserTimeSeparator();
    } else {
      out += QLatin1Char(c);
    }
    i += n;
  }
  return out.toStdString();
}

}  // namespace tavrilon
