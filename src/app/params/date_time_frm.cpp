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

#include "app/params/typed_picker.h"
#include "foundation/dos_date_range.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {

const QDate kDayZero(1899, 12, 30);

}  // namespace

QDateTime ToQDateTime(TDateTime value) {
  if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0) return {};
  double days = std::floor(value);
  auto ms = static_cast<int64_t>(std::nearbyint((value - days) * 86400000.0));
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
  // Only dates a logger can hold (its times are signed DOS date-times): a
  // year typed past them gives their last day once the date is complete.
  date_->setDateRange(ToQDateTime(kFirstLoggerDateTime).date(), ToQDateTime(kLastLoggerDateTime).date());
  // The user's short date with the whole year: a two-digit year would be
  // read in the 1900s.
  date_->setLocale(UserTimeLocale());
  QString format = UserTimeLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  date_->setDisplayFormat(format);
  time_ = new TypedPicker<QTimeEdit>(this);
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
  date->OnRefused = [this](const QString& why) { ShowRefusal(why); };
  min_ = kFirstLoggerDateTime;
  max_ = kLastLoggerDateTime;
  for (QDateTimeEdit* picker : {static_cast<QDateTimeEdit*>(date_), static_cast<QDateTimeEdit*>(time_)}) {
    picker->setKeyboardTracking(false);
    if (auto* line = picker->findChild<QLineEdit*>()) line->installEventFilter(this);
    // A value typed or stepped in a picker that has the focus is complete
    // when the picker is left or Enter is pressed; any other change (code, a
    // calendar pick) is complete at once.
    connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this, picker] {
      if (picker->hasFocus())
        pending_ = true;
      else
        Commit(picker, true);
    });
    connect(picker, &QDateTimeEdit::editingFinished, this, [this, picker] { Commit(picker, false); });
  }
  if (QCalendarWidget* calendar = date_->calendarWidget()) calendar->installEventFilter(this);
}

TDateTime TDateTimeFrm::DateTime() const { return FromQDateTime(QDateTime(date_->date(), time_->time())); }

QDate TDateTimeFrm::MinDate() const { return ToQDateTime(min_).date(); }
QDate TDateTimeFrm::MaxDate() const { return ToQDateTime(max_).date(); }

bool TDateTimeFrm::Shows(TDateTime value) const {
  const QDateTime dt = ToQDateTime(value);
  return dt.isValid() && dt.date() >= MinDate() && dt.date() <= MaxDate();
}

TDateTime TDateTimeFrm::Limited(TDateTime value) const {
  const QDate date = ToQDateTime(value).date();
  if (date < MinDate()) return min_;
  if (date > MaxDate()) return max_;
  // The last second of the last day a logger holds is no date of its own.
  if (ToQDateTime(value) > ToQDateTime(kLastLoggerDateTime)) return kLastLoggerDateTime;
  return value;
}

void TDateTimeFrm::Put(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  const QSignalBlocker blockDate(date_);
  const QSignalBlocker blockTime(time_);
  date_->setDate(dt.date());
  time_->setTime(dt.time());
}

void TDateTimeFrm::ShowRefusal(const QString& why) {
  refused_ = DateTime();
  refusal_->setText(why);
  refusal_->show();
}

void TDateTimeFrm::HideRefusal() { refusal_->hide(); }

void TDateTimeFrm::Commit(QObject* sender, bool changed) {
  const TDateTime value = DateTime();
  const TDateTime limited = Limited(value);
  if (limited != value) {
    Put(limited);
    ShowRefusal(LimitText(value, limited));
  } else if (value != refused_) {
    HideRefusal();
  }
  if (!changed && !pending_ && limited == value) return;
  pending_ = false;
  if (OnChange) OnChange(sender);
}

QString TDateTimeFrm::LimitText(TDateTime value, TDateTime limited) const {
  const QString format = date_->displayFormat() + QLatin1Char(' ') + time_->displayFormat();
  const auto text = [&](TDateTime t) { return date_->locale().toString(ToQDateTime(t), format); };
  return LimitRefusal(limited < value, text(value), text(limited));
}

void TDateTimeFrm::BringToLimit(TDateTime limit, const QString& why) {
  const TDateTime given = DateTime();
  SetDateTime(limit);
  if (DateTime() != given) ShowRefusal(why.isEmpty() ? LimitText(given, DateTime()) : why);
}

void TDateTimeFrm::SetDateTime(TDateTime value) {
  HideRefusal();
  Put(Limited(Shows(value) ? value : Now()));
  pending_ = false;
  if (OnChange) OnChange(nullptr);
}

void TDateTimeFrm::ShowLimitsInCalendar() {
  if (QCalendarWidget* calendar = date_->calendarWidget()) {
    const QSignalBlocker block(calendar);
    calendar->setDateRange(MinDate(), MaxDate());
  }
}

void TDateTimeFrm::SetMinDateTime(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  if (!dt.isValid()) return;
  min_ = std::clamp(value, kFirstLoggerDateTime, kLastLoggerDateTime);
  if (DateTime() < min_) SetDateTime(min_);
}

void TDateTimeFrm::SetMaxDateTime(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  if (!dt.isValid()) return;
  max_ = std::clamp(value, kFirstLoggerDateTime, kLastLoggerDateTime);
  if (DateTime() > max_) SetDateTime(max_);
}

bool TDateTimeFrm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && date_->calendarWidget() == watched) ShowLimitsInCalendar();
  // A click into a section selects it, so that typing replaces it.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (QDateTimeEdit* picker : {static_cast<QDateTimeEdit*>(date_), static_cast<QDateTimeEdit*>(time_)}) {
      auto* line = picker->findChild<QLineEdit*>();
      if (watched == line && !line->hasSelectedText()) picker->setSelectedSection(picker->currentSection());
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tavrilon
