/*
 * Draws the logo from shapes and text in a 3 : 1 box, with lengths taken as shares of the box
 * height, and leaves the painter's state as it was.
 */
#include "views/print/report_logo.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tavrilon {

void PaintReportLogo(QPainter& painter, const QRectF& r) {
  painter.save();
  // A narrow rectangle limits the height: 90 by 60 gives h = 30, so a 90 by 30 box starting 15
  // below the top.
  const double h = std::min(r.height(), r.width() / 3);
  const QRectF box(r.left(), r.top() + (r.height() - h) / 2, 3 * h, h);
  // A wave through a rounded square, then the name.
  const QRectF mark(box.left(), box.top(), h, h);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1F, 0x4E, 0x79));
  painter.drawRoundedRect(mark, h * 0.18, h * 0.18);
  QPainterPath wave;
  wave.moveTo(mark.left() + h * 0.12, mark.center().y());
  const double step = h * 0.76 / 6;
  // Shares of h, positive upwards because the loop subtracts them from y; the final 0 brings the
  // wave back to the centre line.
  const double amp[] = {0.08, -0.32, 0.36, -0.2, 0.1, 0};
  for (int i = 0; i < 6; ++i)
    wave.lineTo(mark.left() + h * 0.12 + step * (i + 1), mark.center().y() - amp[i] * h);
  painter.setPen(QPen(Qt::white, h * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(wave);
  QFont f("Liberation Sans");
  f.setBold(true);
  // A tiny h would truncate to 0, which is no valid pixel size.
  f.setPixelSize(std::max(1, static_cast<int>(h * 0.42)));
  painter.setFont(f);
  painter.setPen(QColor(0x1F, 0x4E, 0x79));
  painter.drawText(QRectF(mark.right() + h * 0.12, box.top(), box.width() - h * 1.12, h),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tavrilon"));
  painter.restore();
}

}  // namespace tavrilon
