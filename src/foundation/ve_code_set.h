// Control state set from code.  Qt raises no `clicked` for setChecked and no
// `textEdited` for setText, while the windows rely on their handlers running
// whenever a value changes.  Every state a window sets from code goes through
// these helpers: the control's signals are blocked while the value is set,
// then the handler runs when the value actually changed.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>
#include <functional>

namespace tavrilon {

using TCodeSetHandler = std::function<void()>;

// Ticked in full: a grey (partly checked) box counts as not ticked.
inline bool Ticked(const QAbstractButton* box) {
  const auto* check = qobject_cast<const QCheckBox*>(box);
  return check ? check->checkState() == Qt::Checked : box->isChecked();
}

// A grey box set ticked or unticked leaves the grey state for good: the
// user's clicks then toggle between ticked and unticked only.
inline void SetChecked(QAbstractButton* box, bool on, const TCodeSetHandler& handler = {}) {
  if (Ticked(box) == on) return;
  {
    const QSignalBlocker block(box);
    if (auto* check = qobject_cast<QCheckBox*>(box)) {
      check->setCheckState(on ? Qt::Checked : Qt::Unchecked);
      check->setTristate(false);
    } else {
      box->setChecked(on);
    }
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
