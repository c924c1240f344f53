// Typing into the date and time pickers as a user does: clicks into a
// section, keys as a keyboard sends them.
#pragma once

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <string>

#include <gtest/gtest.h>

#include "foundation/date_time.h"
#include "foundation/format.h"

namespace tavrilon {

// A point of `line` that a click puts the cursor at `pos` by, found as the
// line edit itself maps a click to a cursor position: nothing is moved.
inline QPoint PointAtCursor(QLineEdit* line, int pos) {
  int first = -1, last = -1;
  const int y = line->height() / 2;
  for (int x = 0; x < line->width(); ++x) {
    if (line->inputMethodQuery(Qt::ImCursorPosition, QPointF(x, y)).toInt() != pos) continue;
    if (first < 0) first = x;
    last = x;
  }
  return first < 0 ? QPoint(line->width() - 2, y) : QPoint((first + last) / 2, y);
}

// Clicks into the section of `picker` whose shown text begins with `part`,
// as a user does: the cursor stays where it was until the click.
inline void ClickSection(QDateTimeEdit* picker, const QString& part) {
  auto* line = picker->findChild<QLineEdit*>();
  ASSERT_TRUE(line);
  const int at = static_cast<int>(line->text().indexOf(part));
  ASSERT_GE(at, 0) << part.toStdString() << " in " << line->text().toStdString();
  QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, PointAtCursor(line, at + 1));
}

// A notch of the wheel (up or down) over the picker with the focus; false
// when no picker has it.
inline bool WheelNotch(bool up) {
  QWidget* focus = QApplication::focusWidget();
  auto* picker = qobject_cast<QDateTimeEdit*>(focus);
  if (!picker && focus) picker = qobject_cast<QDateTimeEdit*>(focus->parentWidget());
  if (!picker) return false;
  const QPointF at(picker->width() / 2.0, picker->height() / 2.0);
  QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(picker, &wheel);
  return true;
}

// A key pressed and released at the widget with the focus, the modifiers
// held pressed around it as a keyboard sends them.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers held = Qt::NoModifier, const QString& text = {}) {
  const auto to = [] { return QApplication::focusWidget(); };
  if (held & Qt::ShiftModifier) QTest::simulateEvent(to(), true, Qt::Key_Shift, Qt::NoModifier, QString(), false);
  if (held & Qt::ControlModifier)
    QTest::simulateEvent(to(), true, Qt::Key_Control, held & Qt::ShiftModifier, QString(), false);
  if (QWidget* w = to()) {
    QTest::simulateEvent(w, true, key, held, text, false);
    QTest::simulateEvent(w, false, key, held, text, false);
  }
  if (held & Qt::ControlModifier) QTest::simulateEvent(to(), false, Qt::Key_Control, held, QString(), false);
  if (held & Qt::ShiftModifier) QTest::simulateEvent(to(), false, Qt::Key_Shift, Qt::ShiftModifier, QString(), false);
}

// A mouse drag in `line` from the cursor position `from` to `to`.
inline void DragAcross(QLineEdit* line, int from, int to) {
  const QPoint a = PointAtCursor(line, from), b = PointAtCursor(line, to);
  QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, a);
  QTest::mouseMove(line, (a + b) / 2);
  QTest::mouseMove(line, b);
  QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, b);
}

// "yyyy-mm-dd hh:nn:ss".
inline std::string Text(TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  return Fmt("%.4d-%.2d-%.2d %.2d:%.2d:%.2d", p.year, p.month, p.day, p.hour, p.minute, p.second);
}

// Types `keys` into `w` as a keyboard sends them: a capital or a colon is
// Shift pressed, the key pressed and released with Shift held, Shift
// released; "\t" is Tab and "\b" Backspace.  Besides, "^" holds Shift for the
// next key (Shift with a space), "+" taps Shift alone and "|" taps Control
// alone.  Each key goes to the widget with the focus (`w` when none has
// it): a key that moves the focus on sends the next keys elsewhere.
inline void TypeAsAKeyboard(QWidget* w, const QString& keys) {
  const auto target = [w] {
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : w;
  };
  const auto modifier = [&](Qt::Key key, Qt::KeyboardModifier held, bool press) {
    QTest::simulateEvent(target(), press, key, press ? Qt::NoModifier : held, QString(), false);
  };
  bool shift = false;
  for (const QChar c : keys) {
    if (c == u'^') {
      shift = true;
      continue;
    }
    if (c == u'+' || c == u'|') {
      const bool isShift = c == u'+';
      const Qt::Key key = isShift ? Qt::Key_Shift : Qt::Key_Control;
      modifier(key, isShift ? Qt::ShiftModifier : Qt::ControlModifier, true);
      modifier(key, isShift ? Qt::ShiftModifier : Qt::ControlModifier, false);
      continue;
    }
    shift = shift || c.isUpper() || QStringLiteral("~!@#$%&*()_{}:\"<>?").contains(c);
    const Qt::KeyboardModifiers held = shift ? Qt::ShiftModifier : Qt::NoModifier;
    const Qt::Key key = QTest::asciiToKey(c.toLatin1());
    if (shift) modifier(Qt::Key_Shift, Qt::ShiftModifier, true);
    QWidget* to = target();
    QTest::simulateEvent(to, true, key, held, QString(c), false);
    QTest::simulateEvent(to, false, key, held, QString(c), false);
    if (shift) modifier(Qt::Key_Shift, Qt::ShiftModifier, false);
    shift = false;
  }
}

}  // namespace tavrilon
