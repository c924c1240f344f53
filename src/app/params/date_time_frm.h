// TDateTimeFrm: one date and time edited with a date picker (drop-down
// calendar) and a time picker side by side.
#pragma once

#include <QDateEdit>
#include <QTimeEdit>
#include <QWidget>
#include <functional>

#include "foundation/date_time.h"

namespace tavrilon {

// Date-times of the pickers; a value outside the years 100..9999 or not finite
// gives an invalid QDateTime.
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

  // Raised after the value was set from code (sender none) or changed in a
  // picker (sender the picker).
  std::function<void(QObject* sender)> OnChange;

 private:
  bool Shows(TDateTime value) const;
  void Put(TDateTime value);

  QDateEdit* date_;
  QTimeEdit* time_;
  TDateTime min_ = 0;
  TDateTime max_ = 0;
};

}  // namespace tavrilon
