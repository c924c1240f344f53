// Mouse input sent straight to a widget, for tests that press, move and drag
// without a window system's pointer.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace tavrilon::test {

inline void Press(QWidget* w, Qt::MouseButton b, QPoint p) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), w->mapToGlobal(QPointF(p)), b, b, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
inline void Move(QWidget* w, Qt::MouseButton b, QPoint p) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, b, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
inline void Release(QWidget* w, Qt::MouseButton b, QPoint p) {
  QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), w->mapToGlobal(QPointF(p)), b, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}
inline void Drag(QWidget* w, QPoint from, QPoint to) {
  Press(w, Qt::LeftButton, from);
  Move(w, Qt::LeftButton, (from + to) / 2);
  Move(w, Qt::LeftButton, to);
  Release(w, Qt::LeftButton, to);
}

}  // namespace tavrilon::test
