// The date and time pickers of TDateTimeFrm as people type into them: a
// whole date or time typed over the one shown, separators, Tabs and
// Backspaces and all, gives what was typed, whatever was shown before; what
// the date picker refuses, it says why.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <optional>
#include <vector>

namespace tavrilon {

// Shift, Control, AltGr and the like: keys that type nothing themselves but
// change what the next key types.
bool IsModifierKey(int key);

// One key press as the pickers look at it.
struct KeyStroke {
  int key = 0;
  QString text;
  Qt::KeyboardModifiers modifiers;

  static KeyStroke Of(const QKeyEvent& event) { return {event.key(), event.text(), event.modifiers()}; }
  // Nothing held but Shift (or the key is on the keypad).
  bool Plain() const { return !(modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)); }
  // A letter or a digit typed into a section.
  bool Types() const { return Plain() && !text.isEmpty() && text[0].isLetterOrNumber(); }
  bool Digit() const { return Plain() && text.size() == 1 && text[0].isDigit(); }
  // A space, dot, colon, slash... typed between sections.
  bool Separator() const { return Plain() && text.size() == 1 && text[0].isPrint() && !text[0].isLetterOrNumber(); }
  // Tab forwards, as the picker takes it to the next section.
  bool Tab() const {
    return key == Qt::Key_Tab && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  }
  bool Backspace() const { return key == Qt::Key_Backspace && Plain(); }
};

// What a key does in a picker right after the section typed into moved on
// to the next one by itself (it could take no more: "30" in a day, "8" in an
// hour, "Mar" in a month), or a separator moved on.
enum class KeyAfterMoveOn {
  // To the picker as always; the move is forgotten.
  Pass,
  // To the picker, and the move still counts: Shift, Control... type nothing.
  Keep,
  // Nothing: the move already did what a separator or a Tab asks for (after
  // a separator, only a separator).
  Swallow,
  // Backspace: back into the section left, erasing there what was typed
  // last (the whole section when one key was typed into it).
  BackIntoSection,
  // A second digit of a day that moved on after one because the month shown
  // has no day beginning with it ("3" over February, then "1": the 31st).
  SecondDayDigit,
};

// The one place that decides what a key does after a section moved on by
// itself, and that follows the keys that make a section move on.  Widget
// free: the picker asks before a key and tells after it.
class MoveOnKeys {
 public:
  // What `key` does in the section `current`, which the display format
  // writes after `separator` (". " in "yyyy. MM. dd.").
  KeyAfterMoveOn Before(const KeyStroke& key, int current, const QString& separator) const;
  // `key` went to the picker in the section `before` and left it in `after`;
  // `wholeDay`: it was typed over the whole of the day section.
  void After(const KeyStroke& key, int before, int after, bool wholeDay);
  // The second day digit was put into the day: the month stays where the
  // first digit moved on to.
  void DayDigitTaken();
  // `key`, a separator or a Tab, was swallowed: further separators there
  // are swallowed while they are the rest of the format's separator ("2027"
  // then ". " in "yyyy. MM. dd."); a Tab moves on again.
  void Swallowed(const KeyStroke& key);
  // Forgets the move (the picker got the focus back).
  void Reset();

  int MovedFrom() const { return from_; }
  // The letters and digits typed into the section moved from.
  int TypedInSectionLeft() const { return left_; }
  // The letters and digits typed one after another into `section`, the one
  // typed into last; 0 for another.
  int TypedIn(int section) const { return section >= 0 && section == section_ ? count_ : 0; }
  int FirstDayDigit() const { return dayDigit_; }

 private:
  int from_ = -1;
  // The section moved on to by itself or by a separator, -1 for none.
  int to_ = -1;
  bool bySeparator_ = false;
  // The separators typed since, swallowed or the one that moved on.
  QString separators_;
  int left_ = 0;
  int dayDigit_ = -1;
  int section_ = -1;
  int count_ = 0;
};

// The texts a display format writes between its sections ("HH:mm:ss": ":"
// and ":"; "yyyy. MM. dd.": ". " and ". "), quoted text as it is shown.
std::vector<QString> SectionSeparators(const QString& format);

// The day, month and year a date text shows in a picker's display format
// ("d MMM yyyy", "dd.MM.yyyy"...), and where its day stands; none when the
// text does not hold all three.  The year is read as typed, one to four
// digits.
struct DateText {
  int day = 0;
  int month = 0;
  int year = 0;
  qsizetype dayAt = 0;
  qsizetype dayLength = 0;
  qsizetype yearAt = 0;
  qsizetype yearLength = 0;

  // The day is one some month has but not this month of this year (31
  // April, 29 February 2027).
  bool DayBeyondMonth() const;
};
std::optional<DateText> ReadDateText(const QString& text, const QString& format, const QLocale& locale);

// The year between `first` and `last` (a span under a century) that ends in
// the two digits `twoDigits`: with the years a logger holds, 80-99 are
// 1980-1999 and 00-43 are 2000-2043.  None for the others.
std::optional<int> YearOfTwoDigits(int twoDigits, int first, int last);

// Why a date given was brought to a limit of the editor: it lies after the
// latest date allowed (`after`) or before the earliest; `given` and `limit`
// as the editor shows them.
QString LimitRefusal(bool after, const QString& given, const QString& limit);

// A typed date text once the typing ends (Enter, the picker left, a step, a
// click), between the picker's first and last date.
struct CompletedDate {
  enum Verdict {
    // Not a whole date: left to the picker.
    Unread,
    // `date` is what was typed; a two-digit year and a day the user did not
    // type that the month lacks (31 over March, "Apr" typed into the month)
    // are brought to a date.
    Taken,
    // Refused, the date held stays: the user typed a day the month lacks.
    DayBeyondMonth,
    // Refused, the date held stays: a year of one or three digits, or two
    // that stand for no year between the first and the last.
    YearUnreadable,
    // Before the first date or after the last: `date` is that limit.
    BeforeFirst,
    AfterLast,
  };
  Verdict verdict = Unread;
  QDate date;
  DateText read;
  // The year meant: two digits read as the whole year.
  int year = 0;
};
// `yearTyped`: the digits the user typed into the year, 0 when not known
// (the picker shows "00" typed as "0000").
CompletedDate CompleteDateText(const QString& text, const QString& format, const QLocale& locale, bool dayTyped,
                               QDate first, QDate last, int yearTyped = 0);

// A picker that takes a separator or a Tab typed right after a section it
// left by itself as that section's end and a Backspace there as one in that
// section ("30 Dec 2040" is 30 December, not 30 January; "3", Backspace over
// February erases the 3).  Modifier keys pressed in between (Shift for a
// colon) change nothing.
template <class Picker>
class TypedPicker : public Picker {
 public:
  using Picker::Picker;

 protected:
  bool event(QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return Picker::event(event);
    // Tab moves between sections before a picker's keyPressEvent sees it:
    // every key is decided here.
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const KeyStroke key = KeyStroke::Of(*keyEvent);
    const int current = this->currentSectionIndex();
    // What the format writes before this section, which only a separator
    // typed is weighed against.
    QString separator;
    if (key.Separator() && current >= 1) {
      const std::vector<QString> separators = SectionSeparators(this->displayFormat());
      if (current <= static_cast<int>(separators.size())) separator = separators[current - 1];
    }
    switch (keys_.Before(key, current, separator)) {
      case KeyAfterMoveOn::Keep:
        return Picker::event(event);
      case KeyAfterMoveOn::Swallow:
        keys_.Swallowed(key);
        keyEvent->accept();
        return true;
      case KeyAfterMoveOn::BackIntoSection: {
        // One key typed there (maybe shown padded, "03"): the section is
        // erased; more: their last letter or digit.
        const bool whole = keys_.TypedInSectionLeft() <= 1;
        this->setSelectedSection(this->sectionAt(keys_.MovedFrom()));
        if (!whole) {
          QLineEdit* line = this->lineEdit();
          line->setCursorPosition(line->selectionEnd());
        }
        break;
      }
      case KeyAfterMoveOn::SecondDayDigit:
        if (TypeDay(keys_.FirstDayDigit() * 10 + key.text[0].digitValue())) {
          keys_.DayDigitTaken();
          keyEvent->accept();
          return true;
        }
        break;
      case KeyAfterMoveOn::Pass:
        break;
    }
    const int before = this->currentSectionIndex();
    const bool whole = this->lineEdit()->hasSelectedText();
    if (key.Types() && before >= 0 && before < 32) typedSections_ |= 1u << before;
    typing_ = key.Types();
    const bool handled = Picker::event(event);
    typing_ = false;
    const bool day = before >= 0 && this->sectionAt(before) == QDateTimeEdit::DaySection;
    keys_.After(key, before, this->currentSectionIndex(), whole && day);
    return handled;
  }

  void focusInEvent(QFocusEvent* event) override {
    keys_.Reset();
    Picker::focusInEvent(event);
  }

  // Puts `day` (two digits typed) into the day section; false when the
  // picker has none or cannot show it.
  virtual bool TypeDay(int /*day*/) { return false; }

  // The letters and digits typed one after another into `section`, the one
  // typed into last.
  int TypedIn(int section) const { return keys_.TypedIn(section); }

  // A letter or digit was typed into the section `index` since ForgetTyped.
  bool Typed(int index) const { return index >= 0 && index < 32 && (typedSections_ & (1u << index)); }
  void ForgetTyped() { typedSections_ = 0; }

  // A letter or digit key is with the picker.
  bool typing_ = false;

 private:
  MoveOnKeys keys_;
  unsigned typedSections_ = 0;
};

// The date picker: each section of a typed date is checked against the
// others as typed, not as shown before.  A day typed into a month shown that
// lacks it ("31" over February, "29 Feb" over 2027 before "2028") stays as
// typed until the date is complete; a complete date without a day the user
// typed (31 April) is refused, the date shown before comes back, and
// OnRefused says why.  A day not typed is brought to the month's last day
// (31 March, "Apr" typed into the month: 30 April), and a two-digit year is
// read within the picker's years.
class TypedDateEdit : public TypedPicker<QDateEdit> {
 public:
  explicit TypedDateEdit(QWidget* parent = nullptr);

  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

  // Raised with the reason when a typed date is refused or brought to the
  // first or last date the picker offers.
  std::function<void(const QString& why)> OnRefused;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool TypeDay(int day) override;

 private:
  // The typed date once the typing ends (Enter, the picker left, a click, a
  // step): taken, brought to a date, or refused with its reason.
  void Complete();
  // A two-digit year in the year section as it is left for another section
  // (a separator, Tab): the whole year, before the picker reads it.
  void WidenTypedYear();
  int SectionIndex(QDateTimeEdit::Section section) const;
  // `checked` (the text as the picker corrected it) with the day of `typed`
  // in place of the month's last day the picker cut it to; none when the
  // picker did not cut a day or the user did not type it.
  std::optional<QString> WithTypedDay(const QString& typed, const QString& checked) const;
  // Sets the picker's text as the picker rewrites its own text.
  void PutText(const QString& text);
};

}  // namespace tavrilon
