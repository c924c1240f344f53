/*
 * Paints the current state as a shaded circle. SetState stores the state and asks for a repaint,
 * and paintEvent takes the colour from ColorOf.
 */
#include "app/shell/state_indicator.h"

#include <QPainter>
#include <QRadialGradient>

namespace tavrilon {

TStateIndicator::TStateIndicator(QWidget* parent) : QWidget(parent) {
  setObjectName("StateIndicator");
  setFixedSize(sizeHint());
}

void TStateIndicator::SetState(TStateIndicatorType state) {
  if (state == state_) return;
  state_ = state;
  update();
}

QColor TStateIndicator::ColorOf(TStateIndicatorType state) {
  switch (state) {
    case TStateIndicatorType::sitGreen: return QColor(0x20, 0xb0, 0x30);
    case TStateIndicatorType::sitRed: return QColor(0xd0, 0x20, 0x20);
    case TStateIndicatorType::sitYellow: return QColor(0xe8, 0xc8, 0x10);
    case TStateIndicatorType::sitBlue: return QColor(0x20, 0x50, 0xd0);
    case TStateIndicatorType::sitOff: break;
  }
  // Grey serves sitOff and also a value outside the enum.
  return QColor(0x90, 0x90, 0x90);
}

void TStateIndicator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Leaves two pixels free on the shorter side: at 22 by 18 the diameter is 14 and the circle
  // starts at 4, 2.
  const double d = std::min(width(), height()) - 4.0;
  const QRectF r((width() - d) / 2, (height() - d) / 2, d, d);
  // Shifting the gradient's centre up and left by a fifth of the diameter makes the lamp look lit
  // from the top left.
  QRadialGradient g(r.center() - QPointF(d / 5, d / 5), d / 1.5);
  g.setColorAt(0, ColorOf(state_).lighter(170));
  g.setColorAt(1, ColorOf(state_));
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(g);
  p.drawEllipse(r);
}

}  // namespace tavrilon
