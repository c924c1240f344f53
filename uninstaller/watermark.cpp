#include "uninstaller/watermark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace tavrilon::uninstaller {
namespace {

// One branch of the symbol: from the stem out by `dx` (rising by `rise`), then
// straight up to `endY`.  Leaves the painter set to fill the branch's end mark
// and returns where that mark goes.
QPointF DrawBranch(QPainter& p, const QPen& pen, QPointF from, qreal dx, qreal rise, qreal endY) {
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  path.moveTo(from);
  path.lineTo(from.x() + dx, from.y() - rise);
  path.lineTo(from.x() + dx, endY);
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  p.setBrush(pen.color());
  return {from.x() + dx, endY};
}

// The USB symbol centred on (cx, top) with the given height: a stem with an
// arrow head, a round end at the foot, and two branches ending in a circle and
// a square.
void DrawUsbSymbol(QPainter& p, qreal cx, qreal top, qreal h, const QColor& color) {
  const qreal w = h * 0.55;
  const qreal stroke = h * 0.055;
  QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const qreal headH = h * 0.14;
  const qreal footR = h * 0.075;
  const qreal stemTop = top + headH * 0.9;
  const qreal stemBottom = top + h - footR * 2;
  p.drawLine(QPointF(cx, stemTop), QPointF(cx, stemBottom));

  // Arrow head.
  QPainterPath head;
  head.moveTo(cx, top);
  head.lineTo(cx - headH * 0.6, top + headH);
  head.lineTo(cx + headH * 0.6, top + headH);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPath(head);
  // Round foot.
  p.drawEllipse(QPointF(cx, stemBottom + footR * 0.6), footR, footR);

  // Left branch with a round end, right branch with a square end.
  const QPointF leftEnd = DrawBranch(p, pen, QPointF(cx, top + h * 0.62), -w * 0.45, h * 0.12, top + h * 0.40);
  p.drawEllipse(QPointF(leftEnd.x(), leftEnd.y() - stroke), stroke * 1.6, stroke * 1.6);
  const QPointF rightEnd = DrawBranch(p, pen, QPointF(cx, top + h * 0.72), w * 0.45, h * 0.12, top + h * 0.47);
  const qreal sq = stroke * 3;
  p.drawRect(QRectF(rightEnd.x() - sq / 2, rightEnd.y() - sq, sq, sq));
}

}  // namespace

QPixmap DrawWatermark(const QSize& size) {
  QPixmap pix(size);
  const qreal W = size.width();
  const qreal H = size.height();
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient bg(0, 0, W * 0.3, H);
  bg.setColorAt(0.0, QColor(0x1f, 0x6f, 0xa8));
  bg.setColorAt(1.0, QColor(0x0b, 0x2e, 0x52));
  p.fillRect(QRectF(0, 0, W, H), bg);

  // Soft light behind the symbol.
  QRadialGradient glow(QPointF(W / 2, H * 0.38), W * 0.6);
  glow.setColorAt(0.0, QColor(255, 255, 255, 70));
  glow.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillRect(QRectF(0, 0, W, H), glow);

  // Faint circuit traces along the foot.
  p.setPen(QPen(QColor(255, 255, 255, 40), 1.5));
  for (int i = 0; i < 5; ++i) {
    const qreal y = H * 0.78 + i * H * 0.04;
    const qreal x = W * (0.1 + 0.12 * i);
    p.drawLine(QPointF(0, y), QPointF(x, y));
    p.drawLine(QPointF(x, y), QPointF(x + H * 0.04, y - H * 0.04));
    p.drawEllipse(QPointF(x + H * 0.04, y - H * 0.04), 2.0, 2.0);
  }

  const qreal symbolH = std::min(H * 0.5, W * 1.1);
  const qreal top = H * 0.12;
  DrawUsbSymbol(p, W / 2, top, symbolH, QColor(255, 255, 255, 230));

  // Removal mark: a red disc with a white bar, at the symbol's lower right.
  const qreal r = symbolH * 0.17;
  const QPointF c(W / 2 + symbolH * 0.33, top + symbolH * 0.95);
  p.setPen(QPen(QColor(255, 255, 255), r * 0.18));
  p.setBrush(QColor(0xd2, 0x3b, 0x2f));
  p.drawEllipse(c, r, r);
  p.setPen(QPen(QColor(255, 255, 255), r * 0.32, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(c.x() - r * 0.5, c.y()), QPointF(c.x() + r * 0.5, c.y()));
  p.end();
  return pix;
}

}  // namespace tavrilon::uninstaller
