/*
 * Turns date-times into graph texts and back by the user's locale, and shifts a recording's stored
 * times from UTC to local time. Parsing tries a short list of locale formats, while formatting
 * walks a pattern from left to right. The shift rewrites the recording in place, so a second run
 * would add the offset again.
 */
#include "views/graph/graph_time_text.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <ctime>

#include "foundation/format.h"
#include "datamodel/dbg_rem_values.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

QString TimeFormat(const QLocale& locale, QLocale::FormatType type) {
  QString f = locale.timeFormat(type);
  // No zone names in a graph.
  f.remove(QLatin1Char('t'));
  // Taking out the zone letter can leave a space at the end, as in "HH:mm:ss t".
  return f.trimmed();
}

}  // namespace

std::string GraphDateText(TDateTime t) { return DateTimeToStr(t); }

bool TryParseGraphDateTime(const std::string& text, TDateTime& t, std::string& error) {
  const QLocale locale = UserTimeLocale();
  const QString s = QString::fromStdString(text).trimmed();
  for (QLocale::FormatType timeType : {QLocale::LongFormat, QLocale::ShortFormat}) {
    for (const QString& f : {locale.dateFormat(QLocale::ShortFormat) + " " + TimeFormat(locale, timeType),
                             locale.dateFormat(QLocale::ShortFormat)}) {
      QDateTime d = locale.toDateTime(s, f);
      if (!d.isValid()) continue;
      // Qt reads a two-digit year as 19yy, so years below 1950 move up a century: 24 gives 1924
      // and then 2024, while 75 stays 1975.
      const QDate date = d.date();
      const QTime time = d.time();
      if (date.year() < 1950 && f.contains(QLatin1String("yy")) && !f.contains(QLatin1String("yyyy")))
        d = d.addYears(100);
      t = EncodeDateTime(d.date().year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                         time.msec());
      return true;
    }
  }
  error = Fmt("'%s' is not a valid date and time", text);
  return false;
}

std::string FormatGraphTime(const std::string& pattern, TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  const QLocale locale = UserTimeLocale();
  const QTime time(p.hour, p.minute, p.second);
  QString out;
  for (size_t i = 0; i < pattern.size();) {
    const std::string rest = pattern.substr(i);
    // The longer token goes first: tested after "t", "tt" would come out as the short time twice.
    if (rest.rfind("tt", 0) == 0) {
      out += locale.toString(time, TimeFormat(locale, QLocale::LongFormat));
      i += 2;
    } else if (rest[0] == 't') {
      out += locale.toString(time, TimeFormat(locale, QLocale::ShortFormat));
      i += 1;
    } else if (rest.rfind("yyyy", 0) == 0) {
      out += QString::number(p.year).rightJustified(4, QLatin1Char('0'));
      i += 4;
    } else if (rest.rfind("dd", 0) == 0) {
      out += QString::number(p.day).rightJustified(2, QLatin1Char('0'));
      i += 2;
    } else if (rest.rfind("mm", 0) == 0) {
      out += QString::number(p.month).rightJustified(2, QLatin1Char('0'));
      i += 2;
    } else if (rest[0] == '/') {
      out += UserDateSeparator();
      i += 1;
    } else {
      out += QLatin1Char(rest[0]);
      i += 1;
    }
  }
  return out.toStdString();
}

void ConvertRecordingTimes(TTRDataDB& db, const std::function<TDateTime(TDateTime)>& toLocal) {
  if (IDataInterface data = db.Data()) {
    for (int i = 1; i < data->Count(); ++i) {
      TDataItem item = data->GetItem(i);
      if (item.GetItemType() != DBG_ACD) continue;
      if (auto v = item.ValueAsInterface<TDBG_ACDValue>(); v && v->GetTimestamp() > 0)
        v->SetTimestamp(toLocal(v->GetTimestamp()));
    }
  }
  TEntryStore& rows = db.Rows();
  for (int r = 0; r < rows.RowCount(); ++r)
    if (rows.Time(r) > 0) rows.SetTime(r, toLocal(rows.Time(r)));
}

void ConvertRecordingToLocalTime(TTRDataDB& db) {
  ConvertRecordingTimes(db, [](TDateTime t) {
    // Rounds to the nearest second, since a day fraction in a double can fall just below a whole
    // second and the cast alone would give the one before.
    const double secs = std::floor((t - kUnixEpochDateTime) * kSecondsPerDay + 0.5);
    const time_t tt = static_cast<time_t>(secs);
    struct tm local {};
    if (!localtime_r(&tt, &local)) return t;
    // The offset is looked up for each stamp, so a recording that spans a clock change gets both
    // offsets. Adding it to the unrounded time keeps fractions of a second.
    return t + static_cast<double>(local.tm_gmtoff) / kSecondsPerDay;
  });
}

}  // namespace tavrilon
