// The words of the date and time editor's line: every refusal of a typed or
// pasted date or time is put into words here.
#include "app/params/date_refusal.h"

#include <QLocale>

#include "app/params/date_time_frm.h"

namespace tavrilon {

QString TDateTimeFrm::RefusalText(const DateRefusal& why, const QLocale& locale) {
  switch (why.kind) {
    case DateRefusal::NoDate:
      return tr("\"%1\" is no date: type it as %2.").arg(why.typed, why.shown);
    case DateRefusal::NoTime:
      return tr("\"%1\" is no time: type it as %2.").arg(why.typed, why.shown);
    case DateRefusal::DayBeyondMonth:
      return tr("%1 is no date: %2 has %3 days.")
          .arg(why.typed, locale.toString(why.month, QStringLiteral("MMMM yyyy")))
          .arg(why.month.daysInMonth());
    case DateRefusal::YearUnreadable:
      return tr("The year \"%2\" in %1 cannot be read. Type it with four digits, or with two for the years %3 to %4.")
          .arg(why.typed, why.year)
          .arg(why.firstYear)
          .arg(why.lastYear);
    case DateRefusal::BeforeEarliest:
      return tr("%1 lies before the earliest date allowed here, %2.").arg(why.typed, why.shown);
    case DateRefusal::AfterLatest:
      return tr("%1 lies after the latest date allowed here, %2.").arg(why.typed, why.shown);
  }
  return {};
}

}  // namespace tavrilon
