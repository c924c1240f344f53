// What a key does in a date or time picker right after a section moved on
// to the next by itself, decided in one place apart from the picker.
#pragma once

#include <QString>

#include "app/params/key_stroke.h"

namespace tavrilon {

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
  // A second digit of a section that moved on after one because no value
  // of it begins with the first ("3" in a day over February, then "1": the
  // 31st; "7" in the minutes, then "5": minute 75, which is none).
  SecondDigit,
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
  // `whole`: it was typed over the whole of that section.
  void After(const KeyStroke& key, int before, int after, bool whole);
  // The second digit was weighed with the first: the picker stays in the
  // section the first moved on to.
  void SecondDigitTaken();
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
  int FirstDigit() const { return firstDigit_; }
  // The section `current` was entered by a separator (or one typed after it
  // moved on by itself) and nothing has been typed into it since: another
  // separator that leaves it leaves it empty ("2027. . 03").
  bool EnteredBySeparator(int current) const { return current >= 0 && to_ == current && bySeparator_; }

 private:
  int from_ = -1;
  // The section moved on to by itself or by a separator, -1 for none.
  int to_ = -1;
  bool bySeparator_ = false;
  // The separators typed since, swallowed or the one that moved on.
  QString separators_;
  int left_ = 0;
  int firstDigit_ = -1;
  int section_ = -1;
  int count_ = 0;
};

}  // namespace tavrilon
