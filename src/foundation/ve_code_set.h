// Control state set from code.  Qt raises no `clicked` for setChecked and no
// `textEdited` for setText, while the windows rely on their handlers running
// whenever a value changes.  Every state a window sets from code goes through
// these helpers: the control's signals are blocked while the value is set,
// then the handler runs when the value actually changed.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>
#include <functional>

namespace tavrilon {

using TCodeSetHandler = std::function<void()>;

inline void SetChecked(QAbstractButton* box, bool on, const TCodeSetHandler& handler = {}) {
  if (box->isChecked() == on) return;
  {
    const QSignalBlocker block(box);
    box->setChecked(on);
  }
  if (handler) handler();
}

inline void SetText(QLineEdit* edit, const QString& text, const TCodeSetHandler& handler = {}) {
  if (edit->text() == text) return;
  {
    const QSignalBlocker block(edit);
    edit->setText(text);
  }
  if (handler) handler();
}

inline void SetIndex(QComboBox* box, int index, const TCodeSetHandler& handler = {}) {
  if (box->currentIndex() == index) return;
  {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
  }
  if (handler) handler();
}

inline void SetValue(QSpinBox* spin, int value, const TCodeSetHandler& handler = {}) {
  if (spin->value() == value) return;
  {
    const QSignalBlocker block(spin);
    spin->setValue(value);
  }
  if (handler) handler();
}

// Runs the exit handler of the control that has the focus inside `window`
// (exit handlers hang on focus-out) before the window saves, loads or closes.
inline void CommitFocusedControl(QWidget* window) {
  if (!window) return;
  QWidget* focus = window->focusWidget();
  if (!focus) focus = QApplication::focusWidget();
  if (focus && (focus == window || window->isAncestorOf(focus))) focus->clearFocus();
}

}  // namespace tavrilon
