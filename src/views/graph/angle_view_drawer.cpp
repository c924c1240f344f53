#include "views/graph/angle_view_drawer.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>

namespace tavrilon {
namespace {

// The channel colours of the three axes (aqua, fuchsia, lime).
constexpr QRgb kAxisColors[3] = {qRgb(0x00, 0xFF, 0xFF), qRgb(0xFF, 0x00, 0xFF),
                                 qRgb(0x00, 0xFF, 0x00)};

}  // namespace

void TTRAngleViewDrawer::SetHorisont(int16_t x, int16_t y) {
  horizX_ = x;
  horizY_ = y;
  hasHoriz_ = true;
}

void TTRAngleViewDrawer::PaintTo(QPainter& painter, int T, int L, int R, const TAngleEntry* ae) const {
  const TAngleEntry& e = ae && *ae ? *ae : angleEntry_;
  if (e)
    PaintAngles(painter, T, L, R, e.x_angle(), e.y_angle(), e.z_angle());
  else
    PaintOutline(painter, T, L, R);
}

void TTRAngleViewDrawer::PaintAngles(QPainter& painter, int T, int L, int R, int16_t x, int16_t y,
                                     int16_t z) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  PaintAxes(painter, T, L, R, x, y, z);
  painter.restore();
  PaintOutline(painter, T, L, R);
}

void TTRAngleViewDrawer::PaintAxes(QPainter& painter, int T, int L, int R, int16_t x, int16_t y,
                                   int16_t z) const {
  const QPoint c(L + R, T + R);
  const int r = R - 1;
  // Angles measured from the horizon, in 16 bits as the logger keeps them.
  const struct {
    bool shown;
    int16_t angle;
  } axes[3] = {
      {drawX_, static_cast<int16_t>(x - horizX_)},
      {drawY_, static_cast<int16_t>(y - horizY_)},
      {drawZ_, z},
  };
  // The half discs are concentric with the outline and, with their 3-pixel
  // edge, fill it up to the outline without crossing it.
  const QRectF discBox(c.x() - (R - 2), c.y() - (R - 2), 2 * (R - 2), 2 * (R - 2));
  for (int k = 0; k < 3; ++k) {
    if (!axes[k].shown) continue;
    const QColor color = QColor::fromRgb(kAxisColors[k]);
    QPen pen(color);
    pen.setWidth(3);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(color);
    const double b = axes[k].angle / 180.0 * std::numbers::pi;
    const QPoint end(c.x() + static_cast<int>(std::trunc(r * std::cos(b))),
                     c.y() + static_cast<int>(std::trunc(r * std::sin(b))));
    if (!hasHoriz_) {
      painter.drawLine(c, end);
    } else {
      // From the point opposite the angle counter-clockwise (on screen) to the
      // angle's point: the half on the side the angle turns to.  Qt counts
      // angles counter-clockwise in sixteenths of a degree.
      painter.drawChord(discBox, (180 - axes[k].angle) * 16, 180 * 16);
    }
  }
}

void TTRAngleViewDrawer::PaintOutline(QPainter& painter, int T, int L, int R) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  QPen pen(Qt::black);
  pen.setWidth(1);
  painter.setPen(pen);
  // Covers the pixels L .. L + 2R - 1.
  painter.drawEllipse(QRect(L, T, 2 * R - 1, 2 * R - 1));
  painter.restore();
}

}  // namespace tavrilon
