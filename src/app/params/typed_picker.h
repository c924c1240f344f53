// The date and time pickers of TDateTimeFrm as people type into them: a
// whole date or time typed over the one shown, separators and all, gives
// what was typed, whatever was shown before.
#pragma once

#include <QDateEdit>
#include <QKeyEvent>
#include <optional>

namespace tavrilon {

// Shift, Control, AltGr and the like: keys that type nothing themselves but
// change what the next key types.
bool IsModifierKey(int key);

// The day, month and year a date text shows in a picker's display format
// ("d MMM yyyy", "dd.MM.yyyy"...), and where its day stands; none when the
// text does not hold all three.
struct DateText {
  int day = 0;
  int month = 0;
  int year = 0;
  qsizetype dayAt = 0;
  qsizetype dayLength = 0;

  // The day is one some month has but not this month of this year (31
  // April, 29 February 2027).
  bool DayBeyondMonth() const;
};
std::optional<DateText> ReadDateText(const QString& text, const QString& format, const QLocale& locale);

// A picker that takes a separator typed right after a section it left by
// itself as that section's end: a section that can take no more digits
// ("30" in a day, "8" in an hour) moves on to the next one, and the space,
// dot or colon the user types next must not move on once more ("30 Dec
// 2040" is 30 December, not 30 January).  Modifier keys pressed in between
// (Shift for a colon) change nothing.
template <class Picker>
class TypedPicker : public Picker {
 public:
  using Picker::Picker;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (IsModifierKey(event->key())) {
      Picker::keyPressEvent(event);
      return;
    }
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool separator = plain && text.size() == 1 && text[0].isPrint() && !text[0].isLetterOrNumber();
    if (separator && movedOnTo_ >= 0 && movedOnTo_ == this->currentSectionIndex()) {
      movedOnTo_ = -1;
      event->accept();
      return;
    }
    const int section = this->currentSectionIndex();
    Picker::keyPressEvent(event);
    const bool typed = plain && !text.isEmpty() && text[0].isLetterOrNumber();
    movedOnTo_ = typed && this->currentSectionIndex() > section ? this->currentSectionIndex() : -1;
  }

  void focusInEvent(QFocusEvent* event) override {
    movedOnTo_ = -1;
    Picker::focusInEvent(event);
  }

  // The section the last key moved on to by itself, -1 for none.
  int movedOnTo_ = -1;
};

// The date picker: each section of a typed date is checked against the
// others as typed, not as shown before.  A day typed into a month shown that
// lacks it ("31" over February, "29 Feb" over 2027 before "2028") stays as
// typed until the date is complete; a complete date without that day (31
// April) is refused, the date shown before comes back.
class TypedDateEdit : public TypedPicker<QDateEdit> {
 public:
  explicit TypedDateEdit(QWidget* parent = nullptr);

  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // A date typed whole whose day its month lacks is refused once the typing
  // ends (Enter, the picker left, a click, a step): the date held before
  // comes back.
  void RefuseADayItsMonthLacks();
  // `checked` (the text as the picker corrected it) with the day of `typed`
  // in place of the month's last day the picker cut it to; none when the
  // picker did not cut a day.
  std::optional<QString> WithTypedDay(const QString& typed, const QString& checked) const;
  int DaySectionIndex() const;
  bool PutDay(int day);

  // A key is being typed: a date whose day its month lacks counts as
  // complete, so that a full section moves on as in any other date.
  bool typing_ = false;
  // The digit the day moved on by itself after ("3" over February, where no
  // day 30 exists), -1 for none.
  int dayDigit_ = -1;
};

}  // namespace tavrilon
