// The date and time pickers of TDateTimeFrm as people type into them: a
// whole date or time typed over the one shown, separators, Tabs and
// Backspaces and all, gives what was typed, whatever was shown before; once
// an edit ends, a picker holds what its text shows, or what it held when the
// edit began with the reason it did not take the text.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <functional>
#include <optional>
#include <vector>

#include "app/params/date_refusal.h"
#include "app/params/date_text.h"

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
  // How many letters and digits were typed one after another into
  // `section`, the one typed into last; 0 for another.
  int KeysInARowIn(int section) const { return section >= 0 && section == section_ ? count_ : 0; }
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


// A picker whose edits follow one rule.  An edit begins with the first key
// that may change the text and ends with Enter, the picker left, a click, a
// step or a paste; then the picker holds exactly what its text shows, as
// typed (TakeText), or what it held when the edit began, and OnEditEnd says
// why.  Between, sections are left and entered only by selecting them whole
// (Tab, Shift+Tab, separators, arrows, Home, End, a click or a drag): the
// picker never reads a half-typed text on its own and never mixes it with
// the value it held.  A separator or a Tab typed right after a section the
// picker left by itself is that section's end, and a Backspace there one in
// that section ("30 Dec 2040" is 30 December, not 30 January; "3",
// Backspace over February erases the 3).  Modifier keys pressed in between
// (Shift for a colon) change nothing.
template <class Picker>
class TypedPicker : public Picker {
 public:
  explicit TypedPicker(QWidget* parent = nullptr) : Picker(parent) { this->lineEdit()->installEventFilter(this); }

  // Raised when an edit ends: none when the text typed was taken, else why
  // it was not (the picker shows what it held when the edit began).
  std::function<void(const std::optional<DateRefusal>& why)> OnEditEnd;

  // An edit is under way: keys have been typed since it began.
  bool Editing() const { return editing_; }

 protected:
  // Reads the text typed (`pasted`: a whole text pasted, every section of it
  // typed) and takes it, without a signal; or says why not.
  virtual std::optional<DateRefusal> TakeText(const QString& text, bool pasted) = 0;
  // The current section is left for another: a two-digit year becomes the
  // year it stands for.
  virtual void LeavingSection() {}
  // Puts `day` (two digits typed) into the day section; false when the
  // picker has none or cannot show it.
  virtual bool TypeDay(int /*day*/) { return false; }

  // The value shown when the current edit began.
  QDateTime EditStart() const { return editStart_; }

  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        return KeyPress(static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn:
        keys_.Reset();
        break;
      case QEvent::FocusOut:
      case QEvent::Wheel:
      case QEvent::MouseButtonPress:
        EndEdit();
        keys_.Reset();
        break;
      default:
        break;
    }
    return Picker::event(event);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == this->lineEdit()) {
      if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        EndEdit();
        keys_.Reset();
      } else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SelectClickedSection();
      }
    }
    return Picker::eventFilter(watched, event);
  }

  // Tab, Shift+Tab and a format's separator: to the next or the previous
  // section, selected whole; from the last or the first, on to the next
  // control.
  bool focusNextPrevChild(bool next) override {
    const int to = this->currentSectionIndex() + (next ? 1 : -1);
    if (to < 0 || to >= this->sectionCount()) return Picker::focusNextPrevChild(next);
    const bool key = keyWithPicker_;
    keyWithPicker_ = false;
    LeavingSection();
    this->setSelectedSection(this->sectionAt(to));
    keyWithPicker_ = key;
    return true;
  }

  // While an edit is under way the text stays as typed: the edit's end reads
  // it.  The picker reads its text on its own when the cursor goes to
  // another section, and puts what it holds in place of a text it does not
  // take: then the text is taken as it is, and read as the value held.
  QValidator::State validate(QString& input, int& pos) const override {
    if (ReadingOnItsOwn()) return QValidator::Acceptable;
    return Picker::validate(input, pos);
  }
  QDateTime dateTimeFromText(const QString& text) const override {
    if (ReadingOnItsOwn()) return this->dateTime();
    return Picker::dateTimeFromText(text);
  }
  QString textFromDateTime(const QDateTime& value) const override {
    if (ReadingOnItsOwn()) return this->lineEdit()->text();
    return Picker::textFromDateTime(value);
  }
  void fixup(QString& input) const override {
    if (!editing_) Picker::fixup(input);
  }
  // The picker's size is measured on the texts of its limits, never on a
  // text half typed (a shorter one would cut the text once it is whole).
  QSize sizeHint() const override {
    const Measuring measuring(sizing_);
    return Picker::sizeHint();
  }
  QSize minimumSizeHint() const override {
    const Measuring measuring(sizing_);
    return Picker::minimumSizeHint();
  }
  bool ReadingOnItsOwn() const { return editing_ && !keyWithPicker_ && !sizing_; }

  // A letter or digit was typed into the section `index` since the edit
  // began.
  bool TypedIntoSection(int index) const { return index >= 0 && index < 32 && (typedSections_ & (1u << index)); }
  int KeysInARowIn(int section) const { return keys_.KeysInARowIn(section); }

  // A letter or digit key is being handled by the picker.
  bool handlingTypedKey_ = false;

 private:
  void BeginEdit() {
    if (editing_) return;
    editing_ = true;
    editStart_ = this->dateTime();
    // The picker forgets a day it kept from before a step (31 behind a 30
    // shown): a month typed keeps the day shown.
    const QSignalBlocker quiet(this);
    this->setDateTime(editStart_);
  }

  // The end of an edit: the text taken, or the value at its beginning back.
  void EndEdit(std::optional<QString> pasted = std::nullopt) {
    if (!editing_) return;
    editing_ = false;
    std::optional<DateRefusal> why = TakeText(pasted ? *pasted : this->lineEdit()->text(), pasted.has_value());
    if (why) {
      const QSignalBlocker quiet(this);
      this->setDateTime(editStart_);
    }
    typedSections_ = 0;
    if (OnEditEnd) OnEditEnd(why);
  }

  void SelectClickedSection() {
    QLineEdit* line = this->lineEdit();
    // A drag selects from the section it began in (whichever way it went).
    if (line->hasSelectedText()) line->setCursorPosition(line->selectionStart());
    // A click on the first letter or digit of a section is one into it, not
    // into the section before the separator.
    const QString text = line->text();
    const int at = line->cursorPosition();
    if (at < text.size() && text[at].isLetterOrNumber() && (at == 0 || !text[at - 1].isLetterOrNumber()))
      line->setCursorPosition(at + 1);
    this->setSelectedSection(this->currentSection());
  }

  // Arrows, Home, End and Ctrl+A move by whole sections; with Shift they
  // select, which types over from the section the selection begins in.
  std::optional<int> SectionKeyTarget(const QKeyEvent& event) const {
    const int current = std::max(0, this->currentSectionIndex());
    const int last = this->sectionCount() - 1;
    if (event.matches(QKeySequence::SelectAll)) return 0;
    if (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::ControlModifier)) return std::nullopt;
    if ((event.modifiers() & Qt::ControlModifier) && event.key() != Qt::Key_Left && event.key() != Qt::Key_Right)
      return std::nullopt;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    switch (event.key()) {
      case Qt::Key_Left:
        return shift ? current : std::max(0, current - 1);
      case Qt::Key_Right:
        return shift ? current : std::min(last, current + 1);
      case Qt::Key_Home:
        return 0;
      case Qt::Key_End:
        return shift ? current : last;
      default:
        return std::nullopt;
    }
  }

  bool KeyPress(QKeyEvent* event) {
    const KeyStroke key = KeyStroke::Of(*event);
    if (IsModifierKey(key.key)) return Picker::event(event);
    if (event->matches(QKeySequence::Paste)) {
      BeginEdit();
      EndEdit(QApplication::clipboard()->text());
      keys_.Reset();
      event->accept();
      return true;
    }
    switch (key.key) {
      // Enter and the steps end an edit first.
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        EndEdit();
        keys_.Reset();
        return Picker::event(event);
      default:
        break;
    }
    if (const auto to = SectionKeyTarget(*event)) {
      if (*to != this->currentSectionIndex()) LeavingSection();
      this->setSelectedSection(this->sectionAt(*to));
      keys_.Reset();
      event->accept();
      return true;
    }
    const int current = this->currentSectionIndex();
    // What the format writes before this section, which only a separator
    // typed is weighed against.
    QString separator;
    if (key.Separator() && current >= 1) {
      const std::vector<QString> separators = SectionSeparators(this->displayFormat());
      if (current <= static_cast<int>(separators.size())) separator = separators[current - 1];
    }
    const bool changesText = key.Types() || key.Backspace() || key.key == Qt::Key_Delete ||
                             event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo) ||
                             event->matches(QKeySequence::Redo);
    if (changesText) BeginEdit();
    switch (keys_.Before(key, current, separator)) {
      case KeyAfterMoveOn::Keep:
        return KeyToPicker(event);
      case KeyAfterMoveOn::Swallow:
        keys_.Swallowed(key);
        event->accept();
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
          event->accept();
          return true;
        }
        break;
      case KeyAfterMoveOn::Pass:
        break;
    }
    // A separator of the format after this section: on to the next one, as
    // by Tab.
    if (key.Separator() && current >= 0 && current + 1 < this->sectionCount()) {
      const std::vector<QString> separators = SectionSeparators(this->displayFormat());
      if (current < static_cast<int>(separators.size()) && separators[current].contains(key.text)) {
        LeavingSection();
        this->setSelectedSection(this->sectionAt(current + 1));
        keys_.After(key, current, this->currentSectionIndex(), false);
        event->accept();
        return true;
      }
    }
    const int before = this->currentSectionIndex();
    const bool whole = this->lineEdit()->hasSelectedText();
    if (key.Types() && before >= 0 && before < 32) typedSections_ |= 1u << before;
    handlingTypedKey_ = key.Types();
    const QString textBefore = this->lineEdit()->text();
    bool handled = KeyToPicker(event);
    handlingTypedKey_ = false;
    // A second digit the picker would not take after a first that could
    // begin no other day of the month shown ("3", "1" in a last section over
    // February): the day typed, which the end of the edit weighs.
    if (key.Digit() && this->lineEdit()->text() == textBefore && this->currentSectionIndex() == before &&
        this->sectionAt(before) == QDateTimeEdit::DaySection && keys_.KeysInARowIn(before) == 1) {
      if (const auto read = ReadDateText(textBefore, this->displayFormat(), this->locale());
          read && read->day < 10 && TypeDay(read->day * 10 + key.text[0].digitValue()))
        handled = true;
    }
    const bool day = before >= 0 && this->sectionAt(before) == QDateTimeEdit::DaySection;
    keys_.After(key, before, this->currentSectionIndex(), whole && day);
    return handled;
  }

  bool KeyToPicker(QKeyEvent* event) {
    keyWithPicker_ = true;
    const bool handled = Picker::event(event);
    keyWithPicker_ = false;
    return handled;
  }

  MoveOnKeys keys_;
  unsigned typedSections_ = 0;
  bool editing_ = false;
  // A key is with the picker: what it types is weighed.
  bool keyWithPicker_ = false;
  // The picker measures its size: it reads the texts of its limits.
  mutable bool sizing_ = false;
  QDateTime editStart_;

  // Sets a flag for as long as it lives.
  struct Measuring {
    explicit Measuring(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Measuring() { flag_ = was_; }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;
    bool& flag_;
    bool was_;
  };
};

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

// The time picker: a time typed is taken once every section holds one.
class TypedTimeEdit : public TypedPicker<QTimeEdit> {
 public:
  explicit TypedTimeEdit(QWidget* parent = nullptr) : TypedPicker(parent) {}

 protected:
  std::optional<DateRefusal> TakeText(const QString& text, bool pasted) override;
};

}  // namespace tavrilon
