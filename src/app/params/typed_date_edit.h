// The date picker of TDateTimeFrm as people type into it.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <functional>
#include <optional>

#include "app/params/typed_picker.h"

namespace tavrilon {

// The date picker: each section of a typed date is checked against the
// others as typed, not as shown before.  A day typed into a month shown that
// lacks it ("31" over February, "29 Feb" over 2027 before "2028") stays as
// typed until the date is complete; a complete date with a day the user
// typed that its month lacks (31 April) is refused.  A day not typed is
// brought to the month's last day (31 March, "Apr" typed into the month: 30
// April), and a two-digit year is read within the picker's years.
class TypedDateEdit : public TypedPicker<QDateEdit> {
 public:
  explicit TypedDateEdit(QWidget* parent = nullptr);

  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

  // Why the date and time typed (`date` with the time held) lies outside
  // what the editor allows; none when it does not.  Unset: the picker's own
  // first and last dates.
  std::function<std::optional<DateRefusal>(QDate date)> Limits;

 protected:
  std::optional<DateRefusal> TakeText(const QString& text, bool pasted) override;
  void LeavingSection() override;
  bool TypeDay(int day) override;

 private:
  int SectionIndex(QDateTimeEdit::Section section) const;
  // `checked` (the text as the picker corrected it) with the day of `typed`
  // in place of the month's last day the picker cut it to; none when the
  // picker did not cut a day or the user did not type it.
  std::optional<QString> WithTypedDay(const QString& typed, const QString& checked) const;
  // Sets the picker's text as the picker rewrites its own text.
  void PutText(const QString& text);

  // A year typed with fewer than four digits, shown padded once left
  // ("0056"), and the digits typed.
  QString paddedYear_;
  int yearDigits_ = 0;
};

}  // namespace tavrilon
