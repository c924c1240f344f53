// Typing into the date and time pickers as a user does: clicks into a
// section, keys as a keyboard sends them.
#pragma once

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <string>

#include <gtest/gtest.h>

#include "foundation/date_time.h"
#include "foundation/format.h"

namespace tavrilon {

// Clicks into the section of `picker` whose shown text begins with `part`.
inline void ClickSection(QDateTimeEdit* picker, const QString& part) {
  auto* line = picker->findChild<QLineEdit*>();
  ASSERT_TRUE(line);
  const int at = line->text().indexOf(part);
  ASSERT_GE(at, 0) << part.toStdString() << " in " << line->text().toStdString();
  line->setCursorPosition(at + 1);
  const QPoint inside = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
  QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, inside);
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
