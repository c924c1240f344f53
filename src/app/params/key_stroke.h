// One key press as the date and time pickers look at it: what it types, and
// whether it types at all.
#pragma once

#include <QKeyEvent>
#include <QString>

namespace tavrilon {

struct KeyStroke {
  int key = 0;
  QString text;
  Qt::KeyboardModifiers modifiers;

  static KeyStroke Of(const QKeyEvent& event) { return {event.key(), event.text(), event.modifiers()}; }
  // Shift, Control, AltGr and the like: keys that type nothing themselves
  // but change what the next key types.
  static bool IsModifier(int key);
  bool Modifier() const { return IsModifier(key); }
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

}  // namespace tavrilon
