// The two device commands that are hidden until their shortcut is used:
// "Always Read Data" (Ctrl+F6) and "Format Memory (skip checks)" (Ctrl+F5).
// A hidden command keeps answering its shortcut (the main window keeps the
// key on a shortcut of its own, since a hidden action loses it); once shown
// in the menu it has no shortcut.  These models hold the states; the main
// window shows them on its actions whenever OnChange fires.
#pragma once

#include <functional>

namespace tavrilon {

struct THiddenCommandState {
  bool visible = false;
  bool checked = false;
  bool shortcut = true;  // the command answers its shortcut
  bool operator==(const THiddenCommandState&) const = default;
};

class TAlwaysReadData {
 public:
  // The action was used (by its shortcut or from the menu): a hidden command
  // is shown (with a message), then the check mark toggles; unchecked, it
  // hides again and answers its shortcut.
  void Use();
  // Read Data takes the armed state once: true when it was checked, and the
  // command is hidden and unchecked again.
  bool Consume();
  const THiddenCommandState& State() const { return state_; }
  std::function<void()> OnChange;

 private:
  void Changed();
  THiddenCommandState state_;
};

class TLowLevelFormat {
 public:
  // Hidden: shows the command (with a message) and answers false.  Shown:
  // hides it again and answers true: the caller formats as Format Memory does.
  bool Use();
  const THiddenCommandState& State() const { return state_; }
  std::function<void()> OnChange;

 private:
  THiddenCommandState state_;
};

}  // namespace tavrilon
