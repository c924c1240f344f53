/*
 * Edits one date and time through two pickers and keeps it within an earliest and a latest limit.
 * A finished change ends in Commit, which weighs both pickers together as one value; EditEnded
 * handles the edits a picker itself turns down. Both bring back valueBeforeEdit_, the last value
 * that stood, when the answer is no. Values from code go through SetDateTime, which limits them
 * and renews that remembered value. Put writes the pickers with their signals blocked, so no
 * half-written pair reaches OnChange.
 */
#include "app/params/date_time_frm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/params/date_text.h"
#include "app/params/typed_date_edit.h"
#include "app/params/typed_time_edit.h"
#include "foundation/dos_date_range.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {

const QDate kDayZero(1899, 12, 30);

}  // namespace

// The whole part counts days from 1899-12-30 and the fraction is the time of day: 43831.5 is
// 2020-01-01 and 0.5 * 86400000 = 43200000 ms, 12:00. With floor the fraction is never negative:
// -0.25 becomes day -1 and 0.75, which is 18:00 on 1899-12-29.
QDateTime ToQDateTime(TDateTime value) {
  if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0) return {};
  double days = std::floor(value);
  auto ms = static_cast<int64_t>(std::nearbyint((value - days) * 86400000.0));
  // Rounding can reach a whole day: a fraction of 0.9999999999 is about 86399999.99 ms and rounds
  // to 86400000, which is no time of day. It becomes midnight of the next day.
  if (ms >= 86400000) {
    days += 1;
    ms = 0;
  }
  const QDate date = kDayZero.addDays(static_cast<qint64>(days));
  if (date.year() < 100) return {};
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime FromQDateTime(const QDateTime& value) {
  if (!value.isValid()) return 0;
  return static_cast<double>(kDayZero.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

TDateTimeFrm::TDateTimeFrm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TDateTimeFrm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  auto* date = new TypedDateEdit(this);
  date_ = date;
  date_->setObjectName(QStringLiteral("dtDate"));
  date_->setCalendarPopup(true);
  // Only dates a logger can hold (its times are signed DOS date-times).
  date_->setDateRange(ToQDateTime(kFirstLoggerDateTime).date(), ToQDateTime(kLastLoggerDateTime).date());
  // The user's short date with the whole year: a two-digit year would be
  // read in the 1900s.
  date_->setLocale(UserTimeLocale());
  date_->setDisplayFormat(EditorDateFormat(UserTimeLocale()));
  auto* time = new TypedTimeEdit(this);
  time_ = time;
  time_->setObjectName(QStringLiteral("dtTime"));
  time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  row->addWidget(date_);
  row->addWidget(time_);
  row->addStretch(1);
  refusal_ = new QLabel(this);
  refusal_->setObjectName(QStringLiteral("lblRefusal"));
  refusal_->setWordWrap(true);
  refusal_->setStyleSheet(QStringLiteral("color: #b00000;"));
  refusal_->hide();
  column->addWidget(refusal_);
  min_ = kFirstLoggerDateTime;
  max_ = kLastLoggerDateTime;
  // A date typed is weighed with the time held against the limits before the
  // date picker takes it: it may be one the picker cannot hold.
  date->Limits = [this](QDate typed) { return OutsideLimits(QDateTime(typed, time_->time())); };
  date->OnEditEnd = [this, date](const std::optional<DateRefusal>& why) { return EditEnded(date, why); };
  time->OnEditEnd = [this, time](const std::optional<DateRefusal>& why) { return EditEnded(time, why); };
  // A value typed is complete when its edit ends; a step or a calendar pick
  // is complete at once.  What the picker reads of a text while an edit is
  // under way is not a value.
  const auto follow = [this](QDateTimeEdit* picker, std::function<bool()> editing) {
    picker->setKeyboardTracking(false);
    connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this, picker, editing] {
      if (!editing()) Commit(picker, false);
    });
    // This may follow an edit that EditEnded has just refused. Commit then finds the restored
    // value unchanged and, with `edited` false, leaves the refusal line standing.
    connect(picker, &QDateTimeEdit::editingFinished, this, [this, picker] { Commit(picker, false); });
  };
  follow(date, [date] { return date->Editing(); });
  follow(time, [time] { return time->Editing(); });
  // The picker's own range stays the logger's; narrower limits are put into the calendar when it
  // is shown.
  if (QCalendarWidget* calendar = date_->calendarWidget()) calendar->installEventFilter(this);
  valueBeforeEdit_ = DateTime();
}

TDateTime TDateTimeFrm::DateTime() const { return FromQDateTime(QDateTime(date_->date(), time_->time())); }

QDate TDateTimeFrm::MinDate() const { return ToQDateTime(min_).date(); }
QDate TDateTimeFrm::MaxDate() const { return ToQDateTime(max_).date(); }

// Compares days only. A time beyond a limit on the limit's own day still passes here, and Limited
// then moves it to the limit.
bool TDateTimeFrm::Shows(TDateTime value) const {
  const QDateTime dt = ToQDateTime(value);
  return dt.isValid() && dt.date() >= MinDate() && dt.date() <= MaxDate();
}

TDateTime TDateTimeFrm::Limited(TDateTime value) const {
  const QDateTime dt = ToQDateTime(value);
  if (dt < ToQDateTime(min_)) return min_;
  if (dt > ToQDateTime(max_)) return max_;
  return value;
}

// Without the blockers setDate would run Commit on the new date with the old time, a pair that
// could be refused or reported.
void TDateTimeFrm::Put(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  const QSignalBlocker blockDate(date_);
  const QSignalBlocker blockTime(time_);
  date_->setDate(dt.date());
  time_->setTime(dt.time());
}

QString TDateTimeFrm::Shown(const QDateTime& value) const {
  return date_->locale().toString(value, date_->displayFormat() + QLatin1Char(' ') + time_->displayFormat());
}

DateRefusal TDateTimeFrm::Beyond(const QDateTime& value, const QDateTime& limit) const {
  DateRefusal why;
  why.kind = value < limit ? DateRefusal::BeforeEarliest : DateRefusal::AfterLatest;
  why.typed = Shown(value);
  why.shown = Shown(limit);
  return why;
}

std::optional<DateRefusal> TDateTimeFrm::OutsideLimits(const QDateTime& value) const {
  const QDateTime first = ToQDateTime(min_);
  const QDateTime last = ToQDateTime(max_);
  if (value >= first && value <= last) return std::nullopt;
  return Beyond(value, value < first ? first : last);
}

QString TDateTimeFrm::RefusalText(const DateRefusal& why, const QLocale& locale) {
  switch (why.kind) {
    case DateRefusal::NoDate:
      // Both texts go into one arg call, which fills the markers in a single pass: a "%2" inside
      // the typed text stays as typed.
      return tr("\"%1\" is no date: type it as %2.").arg(why.typed, why.shown);
    case DateRefusal::NoTime:
      return tr("\"%1\" is no time: type it as %2.").arg(why.typed, why.shown);
    case DateRefusal::DayBeyondMonth:
      return tr("%1 is no date: %2 has %3 days.")
          .arg(why.typed, locale.toString(why.month, QStringLiteral("MMMM yyyy")))
          .arg(why.month.daysInMonth());
    case DateRefusal::YearUnreadable:
      // The first call fills %1 and %2; each later arg takes the lowest marker left, so firstYear
      // goes to %3 and lastYear to %4.
      return tr("The year \"%2\" in %1 cannot be read. Type it with four digits, or with two for the years %3 to %4.")
          .arg(why.typed, why.year)
          .arg(why.firstYear)
          .arg(why.lastYear);
    case DateRefusal::BeforeEarliest:
      return tr("%1 lies before the earliest date allowed here, %2.").arg(why.typed, why.shown);
    case DateRefusal::AfterLatest:
      return tr("%1 lies after the latest date allowed here, %2.").arg(why.typed, why.shown);
    case DateRefusal::NoSuchValue:
      switch (why.part) {
        case DateRefusal::Day:
          return tr("%1 is no date: there is no day %2.").arg(why.typed, why.value);
        case DateRefusal::Month:
          return tr("%1 is no date: there is no month %2.").arg(why.typed, why.value);
        case DateRefusal::Hour:
          return tr("%1 is no time: there is no hour %2.").arg(why.typed, why.value);
        case DateRefusal::Minute:
          return tr("%1 is no time: there is no minute %2.").arg(why.typed, why.value);
        case DateRefusal::Second:
          return tr("%1 is no time: there is no second %2.").arg(why.typed, why.value);
      }
      break;
  }
  return {};
}

void TDateTimeFrm::ShowRefusal(const QString& why) {
  refusal_->setText(why);
  refusal_->show();
}

void TDateTimeFrm::HideRefusal() { refusal_->hide(); }

bool TDateTimeFrm::EditEnded(QObject* picker, const std::optional<DateRefusal>& why) {
  if (!why) return Commit(picker, true);
  // The whole value the edit began with, in both pickers.
  Put(valueBeforeEdit_);
  ShowRefusal(RefusalText(*why, date_->locale()));
  // OnChange is not raised, since the pickers are back at the value held before the edit.
  return false;
}

bool TDateTimeFrm::Commit(QObject* sender, bool edited) {
  const TDateTime value = DateTime();
  // Date and time are judged together: with an earliest limit of 10 May 12:00, setting the time to
  // 11:00 on 10 May is refused although the day is allowed.
  if (const auto why = OutsideLimits(QDateTime(date_->date(), time_->time()))) {
    Put(valueBeforeEdit_);
    ShowRefusal(RefusalText(*why, date_->locale()));
    return false;
  }
  // Exact comparison works because both numbers come from DateTime(), where the same day and
  // millisecond give the same number.
  const bool changed = value != valueBeforeEdit_;
  valueBeforeEdit_ = value;
  if (changed || edited) HideRefusal();
  // Comes last, after the value is remembered and the old line hidden: the listener may set
  // another value or show a line through BringToLimit, and neither may be overwritten here.
  if (changed && OnChange) OnChange(sender);
  return true;
}

void TDateTimeFrm::BringToLimit(TDateTime limit, const QString& why) {
  const TDateTime given = DateTime();
  // SetDateTime hides the line and raises OnChange, so the new line has to follow it. It may also
  // limit the value further, which is why the text names DateTime() and not `limit`.
  SetDateTime(limit);
  if (DateTime() == given) return;
  ShowRefusal(why.isEmpty() ? RefusalText(Beyond(ToQDateTime(given), ToQDateTime(DateTime())), date_->locale())
                            : why);
}

void TDateTimeFrm::SetDateTime(TDateTime value) {
  HideRefusal();
  // A value that cannot be shown gives way to the current time, still held to the limits: with a
  // latest limit in the past, 0 ends up as that limit.
  Put(Limited(Shows(value) ? value : Now()));
  valueBeforeEdit_ = DateTime();
  if (OnChange) OnChange(nullptr);
}

void TDateTimeFrm::ShowLimitsInCalendar() {
  if (QCalendarWidget* calendar = date_->calendarWidget()) {
    // A narrower range can move the calendar's selection; blocked, that move is not announced as
    // if the user had picked a day.
    const QSignalBlocker block(calendar);
    calendar->setDateRange(MinDate(), MaxDate());
  }
}

// An invalid value leaves the limit as it was, and one beyond the logger's range is clamped to it.
// The two limits are not compared with each other, so callers keep the earliest no later than the
// latest.
void TDateTimeFrm::SetMinDateTime(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  if (!dt.isValid()) return;
  const TDateTime min = std::clamp(value, kFirstLoggerDateTime, kLastLoggerDateTime);
  // A line names the limit that refused: it goes when that changes.
  if (min != min_) HideRefusal();
  // Stored before SetDateTime runs, because Limited reads it there.
  min_ = min;
  if (ToQDateTime(DateTime()) < ToQDateTime(min_)) SetDateTime(min_);
}

void TDateTimeFrm::SetMaxDateTime(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  if (!dt.isValid()) return;
  const TDateTime max = std::clamp(value, kFirstLoggerDateTime, kLastLoggerDateTime);
  if (max != max_) HideRefusal();
  max_ = max;
  if (ToQDateTime(DateTime()) > ToQDateTime(max_)) SetDateTime(max_);
}

bool TDateTimeFrm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && date_->calendarWidget() == watched) ShowLimitsInCalendar();
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavrilon
