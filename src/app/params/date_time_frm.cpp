#include "app/params/date_time_frm.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <cmath>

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
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  date_ = new QDateEdit(this);
  date_->setObjectName(QStringLiteral("dtDate"));
  date_->setCalendarPopup(true);
  time_ = new QTimeEdit(this);
  time_->setObjectName(QStringLiteral("dtTime"));
  time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  row->addWidget(date_);
  row->addWidget(time_);
  row->addStretch(1);
  min_ = FromQDateTime(QDateTime(date_->minimumDate(), QTime(0, 0)));
  max_ = FromQDateTime(QDateTime(date_->maximumDate(), QTime(23, 59, 59, 999)));
  const auto changed = [this](QObject* sender) {
    if (OnChange) OnChange(sender);
  };
  connect(date_, &QDateEdit::dateChanged, this, [changed, this] { changed(date_); });
  connect(time_, &QTimeEdit::timeChanged, this, [changed, this] { changed(time_); });
}

TDateTime TDateTimeFrm::DateTime() const { return FromQDateTime(QDateTime(date_->date(), time_->time())); }

bool TDateTimeFrm::Shows(TDateTime value) const {
  const QDateTime dt = ToQDateTime(value);
  return dt.isValid() && dt.date() >= date_->minimumDate() && dt.date() <= date_->maximumDate();
}

void TDateTimeFrm::Put(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  const QSignalBlocker blockDate(date_);
  const QSignalBlocker blockTime(time_);
  date_->setDate(dt.date());
  time_->setTime(dt.time());
}

void TDateTimeFrm::SetDateTime(TDateTime value) {
  Put(Shows(value) ? value : Now());
  if (OnChange) OnChange(nullptr);
}

void TDateTimeFrm::SetMinDateTime(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  if (!dt.isValid()) return;
  min_ = value;
  const TDateTime before = DateTime();
  {
    const QSignalBlocker block(date_);
    date_->setMinimumDate(dt.date());
  }
  if (before < value) SetDateTime(value);
}

void TDateTimeFrm::SetMaxDateTime(TDateTime value) {
  const QDateTime dt = ToQDateTime(value);
  if (!dt.isValid()) return;
  max_ = value;
  const TDateTime before = DateTime();
  {
    const QSignalBlocker block(date_);
    date_->setMaximumDate(dt.date());
  }
  if (before > value) SetDateTime(value);
}

}  // namespace tavrilon
