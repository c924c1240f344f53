/*
 * Remembers how a picker came into its present section and decides from that what the next key
 * does. Before only reads this state; After, SecondDigitTaken or Swallowed must then report what
 * happened, or the next decision rests on an outdated move.
 */
#include "app/params/move_on_keys.h"

namespace tavrilon {

KeyAfterMoveOn MoveOnKeys::Before(const KeyStroke& key, int current, const QString& separator) const {
  if (key.Modifier()) return KeyAfterMoveOn::Keep;
  if (to_ < 0 || to_ != current) return KeyAfterMoveOn::Pass;
  if (key.Separator()) {
    // The first separator after a section that moved on by itself, whatever
    // it is ("30/Dec" as "30 Dec"); then only the rest of the format's.
    if (!bySeparator_) return KeyAfterMoveOn::Swallow;
    const QString typed = separators_ + key.text;
    if (typed.size() > separator.size()) return KeyAfterMoveOn::Pass;
    // With the separator ". ", a dot that moved on and then a space match and are swallowed, while
    // a second dot differs at index 1 and passes.
    for (qsizetype i = 0; i < typed.size(); ++i)
      if (typed[i] != separator[i] && !(typed[i].isSpace() && separator[i].isSpace())) return KeyAfterMoveOn::Pass;
    return KeyAfterMoveOn::Swallow;
  }
  if (bySeparator_) return KeyAfterMoveOn::Pass;
  if (key.Tab()) return KeyAfterMoveOn::Swallow;
  if (key.Backspace() && from_ >= 0) return KeyAfterMoveOn::BackIntoSection;
  if (key.Digit() && firstDigit_ >= 0) return KeyAfterMoveOn::SecondDigit;
  return KeyAfterMoveOn::Pass;
}

void MoveOnKeys::After(const KeyStroke& key, int before, int after, bool whole) {
  if (key.Modifier()) return;
  if (key.Types() && before >= 0) {
    if (before != section_) count_ = 0;
    section_ = before;
    ++count_;
  } else {
    section_ = -1;
    count_ = 0;
  }
  const bool moved = key.Types() && before >= 0 && after > before;
  const bool separated = key.Separator() && before >= 0 && after > before;
  from_ = moved ? before : -1;
  to_ = moved || separated ? after : -1;
  bySeparator_ = separated;
  separators_ = separated ? key.text : QString();
  // Taken before count_ is cleared for the new section: "3" and "0" give 2.
  left_ = moved ? count_ : 0;
  firstDigit_ = moved && whole && key.Digit() ? key.text[0].digitValue() : -1;
  if (moved) {
    section_ = after;
    count_ = 0;
  }
}

void MoveOnKeys::SecondDigitTaken() {
  firstDigit_ = -1;
  ++left_;
}

void MoveOnKeys::Swallowed(const KeyStroke& key) {
  from_ = -1;
  // From here the move counts as one made by a separator, so Backspace and digits pass to the
  // picker.
  bySeparator_ = true;
  if (key.Separator()) separators_ += key.text;
  firstDigit_ = -1;
}

void MoveOnKeys::Reset() { *this = MoveOnKeys(); }

}  // namespace tavrilon
