// TDateTimeFrm: one date and time edited with a date picker (drop-down
// calendar) and a time picker side by side.  The limits are checked on a
// complete value (a picker left, Enter, a step or a calendar pick), not on
// every key: a date is typed through values outside them.  A typed value
// refused or brought to a limit is said under the pickers.
#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <QWidget>
#include <functional>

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
  // Under the pickers: why the value typed last was refused or brought to a
  // limit; hidden while there is nothing to say.
  QLabel* RefusalLabel() const { return refusal_; }
  // Sets `limit` in place of a value the user gave that the window allows
  // only up to there (a stop before the start on the start's own day), and
  // says why under the pickers: `why`, else as a limit of the pickers' own.
  void BringToLimit(TDateTime limit, const QString& why = {});

  // Raised after the value was set from code (sender none) or changed in a
  // picker (sender the picker), once the value is complete.
  std::function<void(QObject* sender)> OnChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Shows(TDateTime value) const;
  QDate MinDate() const;
  QDate MaxDate() const;
  // `value` with its date within the limits' dates (the limit when not).
  TDateTime Limited(TDateTime value) const;
  void Put(TDateTime value);
  // A picker's complete value, brought within the limits; OnChange when it
  // changed (`changed`, a change typed before, or the limits).
  void Commit(QObject* sender, bool changed);
  void ShowLimitsInCalendar();
  // Says why under the pickers, until a value other than the one the
  // refusal left is complete or the value is set from code.
  void ShowRefusal(const QString& why);
  // Why `value` became `limited`: it lies before or after what is allowed.
  QString LimitText(TDateTime value, TDateTime limited) const;
  void HideRefusal();

  QDateEdit* date_;
  QTimeEdit* time_;
  QLabel* refusal_;
  // The value a refusal left, shown with it.
  TDateTime refused_ = 0;
  TDateTime min_ = 0;
  TDateTime max_ = 0;
  // A picker with the focus changed: OnChange once it is left.
  bool pending_ = false;
};

}  // namespace tavrilon
