#include "foundation/user_locale.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <clocale>

namespace tavrilon {
namespace {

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
