// The date and time pickers of TDateTimeFrm as people type into them: a
// whole date or time typed over the one shown, separators, Tabs and
// Backspaces and all, gives what was typed, whatever was shown before; once
// an edit ends, a picker holds what its text shows, or what it held when the
// edit began with the reason it did not take the text.
#pragma once

#include <QDateEdit>
#include <QDateTime>
#include <QTimeEdit>
#include <functional>
#include <optional>

#include "app/params/date_refusal.h"
#include "app/params/move_on_keys.h"

class QKeyEvent;

namespace tavrilon {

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
// (Shift for a colon) change nothing.  A digit that no value of its section
// can have ("5" after "3" in a day, "5" after a "7" in the minutes that moved
// on by itself) or a separator that leaves a section empty ("2027. . 03")
// makes the edit one that is refused when it ends, whatever follows, unless
// that section is typed anew.  A step, the wheel or Enter that ends a
// refused edit does nothing more: the value held stays, with the line.
// Ctrl+A selects the whole text, over which typing begins in the first
// section.  A paste of a text without separators over a section selected is
// read as typed into it; any other paste as the whole text.  Made for
// QDateEdit and QTimeEdit (typed_picker.cpp).
template <class Picker>
class TypedPicker : public Picker {
 public:
  explicit TypedPicker(QWidget* parent = nullptr);

  // Raised when an edit ends: none when the text typed was taken, else why
  // it was not (the picker shows what it held when the edit began).  Answers
  // whether the value taken stands (false: the editor refused it as well).
  std::function<bool(const std::optional<DateRefusal>& why)> OnEditEnd;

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
  // Why `typed` is refused: it reads as no date (or time) at all, and is to
  // be typed as the value at the edit's beginning shows.
  DateRefusal UnreadRefusal(const QString& typed) const;
  // Why `typed` is refused: its year `year` is none the picker can hold.
  DateRefusal YearRefusal(const QString& typed, const QString& year) const;
  // The section `section` is the month by its name.
  bool NamedMonth(QDateTimeEdit::Section section) const;

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab, Shift+Tab and a format's separator: to the next or the previous
  // section, selected whole; from the last or the first, on to the next
  // control.
  bool focusNextPrevChild(bool next) override;

  // While an edit is under way the text stays as typed: the edit's end reads
  // it.  The picker reads its text on its own when the cursor goes to
  // another section, and puts what it holds in place of a text it does not
  // take: then the text is taken as it is, and read as the value held.
  QValidator::State validate(QString& input, int& pos) const override;
  QDateTime dateTimeFromText(const QString& text) const override;
  QString textFromDateTime(const QDateTime& value) const override;
  void fixup(QString& input) const override;
  // The picker's size is measured on the texts of its limits, never on a
  // text half typed (a shorter one would cut the text once it is whole).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool ReadingOnItsOwn() const { return editing_ && !keyWithPicker_ && !sizing_; }

  // A letter or digit was typed into the section `index` since the edit
  // began.
  bool TypedIntoSection(int index) const { return index >= 0 && index < 32 && (typedSections_ & (1u << index)); }
  int KeysInARowIn(int section) const { return keys_.KeysInARowIn(section); }
  // A letter or digit key is being handled by the picker.
  bool HandlingTypedKey() const { return handlingTypedKey_; }

 private:
  void BeginEdit();
  // The end of an edit: the text taken (`text` in place of the text shown;
  // `pasted`: a whole text pasted), or the value at its beginning back.
  // True when the edit was refused.
  bool EndEdit(std::optional<QString> text = std::nullopt, bool pasted = false);
  // Enter, a step, the wheel or a press ends an edit: true, the event taken,
  // when the edit was refused (it then does nothing more).
  bool EndEditRefused(QEvent* event);
  // A paste: over a section selected, as typed into it; else the whole text.
  void Paste();
  // A key the picker cannot take in the section `index` (`value`: that
  // section as typed): the edit is refused when it ends.
  void Spoil(int index, const QString& value);
  // Why a spoiled edit is refused, its text with the section as typed.
  DateRefusal SpoilRefusal(const QString& text) const;
  void SelectClickedSection();
  // Arrows, Home, End and Ctrl+A move by whole sections; with Shift they
  // select, which types over from the section the selection begins in.
  std::optional<int> SectionKeyTarget(const QKeyEvent& event) const;
  bool KeyPress(QKeyEvent* event);
  bool KeyToPicker(QKeyEvent* event);

  MoveOnKeys keys_;
  unsigned typedSections_ = 0;
  bool editing_ = false;
  // A key is with the picker: what it types is weighed.
  bool keyWithPicker_ = false;
  bool handlingTypedKey_ = false;
  // The picker measures its size: it reads the texts of its limits.
  mutable bool sizing_ = false;
  QDateTime editStart_;
  // A section typed that cannot be, and its text as typed.
  struct SpoiledSection {
    int index = -1;
    QString value;
  };
  std::optional<SpoiledSection> spoil_;
  // The letters and digits typed one after another into the current
  // section, and whether the first was typed over it whole.
  QString run_;
  bool runWhole_ = false;
};

extern template class TypedPicker<QDateEdit>;
extern template class TypedPicker<QTimeEdit>;

}  // namespace tavrilon
