// TDateTimeFrm: one date and time edited with a date picker (drop-down
// calendar) and a time picker side by side.  The limits are checked on a
// complete value (a picker left, Enter, a click, a step, a paste or a
// calendar pick), not on every key: a date is typed through values outside
// them.  An edit the editor refuses leaves the value it held before the edit,
// and the line under the pickers says why until the value or the limits
// change.
#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <QWidget>
#include <functional>

#include "app/params/date_refusal.h"
#include "foundation/date_time.h"

namespace tavrilon {

// Date-times of the pickers (which offer the dates a logger can hold,
// 1980-01-01 to 2043-12-31); a value outside the years 100..9999 or not
// finite gives an invalid QDateTime.
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDateTime(const QDateTime& value);

class TDateTimeFrm : public QWidget {
  Q_OBJECT

 public:
  explicit TDateTimeFrm(QWidget* parent = nullptr);

  TDateTime DateTime() const;
  // Sets both pickers; a value they cannot show (outside their range or no
  // date at all) gives the current time.  Raises OnChange.
  void SetDateTime(TDateTime value);
  TDateTime MinDateTime() const { return min_; }
  void SetMinDateTime(TDateTime value);
  TDateTime MaxDateTime() const { return max_; }
  void SetMaxDateTime(TDateTime value);

  QDateEdit* DateEdit() const { return date_; }
  QTimeEdit* TimeEdit() const { return time_; }
  // Under the pickers: why the edit last ended was refused; hidden while
  // there is nothing to say.
  QLabel* RefusalLabel() const { return refusal_; }
  // Sets `limit` in place of a value the user gave that the window allows
  // only up to there, and says why under the pickers: `why`, else as a
  // limit of the editor's own.
  void BringToLimit(TDateTime limit, const QString& why = {});

  // A date and time as the editor shows it, in the user's order.
  QString Shown(const QDateTime& value) const;

  // The words of a refusal, in the editor's locale.
  static QString RefusalText(const DateRefusal& why, const QLocale& locale);

  // Raised after the value was set from code (sender none) or changed in a
  // picker (sender the picker), once the value is complete.
  std::function<void(QObject* sender)> OnChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Shows(TDateTime value) const;
  QDate MinDate() const;
  QDate MaxDate() const;
  // `value` within the limits (the limit when not).
  TDateTime Limited(TDateTime value) const;
  void Put(TDateTime value);
  // An edit of `picker` ended: refused with `why`, else its value complete.
  // True when the value stands.
  bool EditEnded(QObject* picker, const std::optional<DateRefusal>& why);
  // A picker's complete value: refused when it lies outside the limits;
  // OnChange when it changed.  `edited`: the user ended an edit, which the
  // line no longer speaks of.  True when the value stands.
  bool Commit(QObject* sender, bool edited);
  // Why `value` lies outside the limits; none when it does not.
  std::optional<DateRefusal> OutsideLimits(const QDateTime& value) const;
  // Why `value` stands in place of `limit`, a limit it lies beyond.
  DateRefusal Beyond(const QDateTime& value, const QDateTime& limit) const;
  void ShowLimitsInCalendar();
  void ShowRefusal(const QString& why);
  void HideRefusal();

  QDateEdit* date_;
  QTimeEdit* time_;
  QLabel* refusal_;
  // The value the last complete edit (or code) left: an edit the editor
  // refuses brings it back.
  TDateTime valueBeforeEdit_ = 0;
  TDateTime min_ = 0;
  TDateTime max_ = 0;
};

}  // namespace tavrilon
