/*
 * Draws the program's pictures in code, so that no image files are needed and each size is painted
 * afresh. The small drawing helpers take a rectangle and place their shapes by fractions of it;
 * the public functions create a pixmap, choose a background and combine the helpers. Shapes are
 * painted from back to front, so the order of the calls decides what covers what. The helpers
 * change the painter's pen and brush without restoring them, so each sets its own before drawing.
 */
#include "app/shell/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavrilon {

namespace {

const QColor kNavy(0x1d, 0x3b, 0x5c);
const QColor kTeal(0x2a, 0x8c, 0x8c);
const QColor kAmber(0xe8, 0xa3, 0x3d);

// Covers the whole pixmap. The callers rely on this, because a new QPixmap starts with undefined
// content and they do not fill it themselves.
void Sky(QPainter& p, QSize size, QColor top, QColor bottom) {
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(QRect(QPoint(), size), g);
}

// A lorry on a road.
void DrawTransport(QPainter& p, QRectF r) {
  // One unit is a tenth of the height. The road spans 8.6 to 10 units and the wheels, centred at
  // 8.2 with radius 1, reach down to 9.2, so they stand on the road.
  const double u = r.height() / 10.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x55, 0x5a, 0x60));
  p.drawRect(QRectF(r.left(), r.top() + 8.6 * u, r.width(), 1.4 * u));
  p.setBrush(kTeal);
  p.drawRoundedRect(QRectF(r.left() + 0.1 * r.width(), r.top() + 2.5 * u, 0.55 * r.width(), 5.5 * u), u * 0.3,
                    u * 0.3);
  p.setBrush(kNavy);
  p.drawRoundedRect(QRectF(r.left() + 0.67 * r.width(), r.top() + 4 * u, 0.2 * r.width(), 4 * u), u * 0.5,
                    u * 0.5);
  p.setBrush(QColor(0xcf, 0xe6, 0xf2));
  p.drawRect(QRectF(r.left() + 0.74 * r.width(), r.top() + 4.6 * u, 0.1 * r.width(), 1.4 * u));
  p.setBrush(QColor(0x22, 0x22, 0x22));
  // Drawn last, so that the wheels cover the lower edge of body and cab.
  for (double x : {0.2, 0.5, 0.78}) p.drawEllipse(QPointF(r.left() + x * r.width(), r.top() + 8.2 * u), u, u);
}

// An envelope.
void DrawPost(QPainter& p, QRectF r) {
  QRectF env(r.center().x() - r.width() * 0.35, r.top() + r.height() * 0.2, r.width() * 0.7, r.height() * 0.6);
  // The lower limit keeps the outline visible in small pictures; above a height of 120 it grows
  // with the picture.
  p.setPen(QPen(kNavy, std::max(2.0, r.height() / 60)));
  p.setBrush(QColor(0xfa, 0xf6, 0xea));
  p.drawRect(env);
  // The path stays open, so only the two slanting edges get a line; the fill closes it by itself
  // in the envelope's colour.
  QPainterPath flap;
  flap.moveTo(env.topLeft());
  flap.lineTo(env.center().x(), env.top() + env.height() * 0.55);
  flap.lineTo(env.topRight());
  p.drawPath(flap);
  p.setBrush(kAmber);
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(env.right() - env.width() * 0.18, env.top() + env.height() * 0.08, env.width() * 0.12,
                    env.height() * 0.2));
}

// An aircraft wing over clouds.
void DrawWing(QPainter& p, QRectF r) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 200));
  for (double x : {0.15, 0.45, 0.8})
    p.drawEllipse(QPointF(r.left() + x * r.width(), r.bottom() - r.height() * 0.15), r.width() * 0.12,
                  r.height() * 0.1);
  // The clouds are already painted, so the wing lies over them.
  QPainterPath wing;
  wing.moveTo(r.left(), r.top() + r.height() * 0.55);
  wing.lineTo(r.left() + r.width() * 0.85, r.top() + r.height() * 0.25);
  wing.lineTo(r.left() + r.width() * 0.95, r.top() + r.height() * 0.3);
  wing.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.75);
  wing.lineTo(r.left(), r.top() + r.height() * 0.75);
  wing.closeSubpath();
  p.setBrush(QColor(0xd8, 0xdd, 0xe3));
  p.drawPath(wing);
  p.setBrush(kAmber);
  p.drawEllipse(QPointF(r.left() + r.width() * 0.9, r.top() + r.height() * 0.28), r.height() * 0.03,
                r.height() * 0.03);
}

// A logger: a rounded box with a display and a sensor dot.
void DrawLogger(QPainter& p, QRectF r) {
  p.setPen(QPen(kNavy, std::max(1.5, r.height() / 50)));
  p.setBrush(QColor(0xf0, 0xf3, 0xf6));
  // Both radii come from the width, which keeps the corners circular in a tall box; the sensor dot
  // below does the same.
  p.drawRoundedRect(r, r.width() * 0.12, r.width() * 0.12);
  p.setBrush(kTeal);
  p.drawRect(QRectF(r.left() + r.width() * 0.18, r.top() + r.height() * 0.18, r.width() * 0.64, r.height() * 0.3));
  p.setBrush(kAmber);
  p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.72), r.width() * 0.1, r.width() * 0.1);
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, QColor c, double width) {
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // The line is turned round so that it starts at the tip. Changing the length or angle of a
  // QLineF moves only its end point, so both barbs stay fixed to the tip, 35 degrees to either
  // side of the shaft. With a width of 2 each is 4.4 long.
  QLineF l(to, from);
  QLineF a = l;
  a.setLength(width * 2.2);
  a.setAngle(l.angle() + 35);
  QLineF b = l;
  b.setLength(width * 2.2);
  b.setAngle(l.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

void DrawFolder(QPainter& p, QRectF r) {
  p.setPen(QPen(kNavy, std::max(1.0, r.height() / 40)));
  p.setBrush(kAmber);
  QPainterPath path;
  path.moveTo(r.left(), r.top() + r.height() * 0.2);
  path.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.2);
  path.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.3);
  path.lineTo(r.right(), r.top() + r.height() * 0.3);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.drawPath(path);
}

void DrawChart(QPainter& p, QRectF r) {
  p.setPen(QPen(kNavy, std::max(1.5, r.height() / 50)));
  p.setBrush(Qt::white);
  p.drawRect(r);
  p.setPen(QPen(kTeal, std::max(2.0, r.height() / 30)));
  QPolygonF line;
  const double ys[] = {0.7, 0.5, 0.6, 0.3, 0.45, 0.2, 0.35};
  // The seven points run from 0.08 to 0.08 + 6 * 0.14 = 0.92 of the width, leaving equal margins.
  // The loop limit must match the number of heights; a smaller height value lies further up.
  for (int i = 0; i < 7; ++i) line << QPointF(r.left() + r.width() * (0.08 + i * 0.14), r.top() + r.height() * ys[i]);
  p.drawPolyline(line);
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is drawn on its own instead of being scaled, so the minimum line widths hold at 16
  // pixels too.
  for (int side : {16, 24, 32, 48, 64}) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawChart(p, QRectF(1, 1, side - 2, side - 2));
    // The painter is ended before the pixmap goes into the icon, since it would otherwise still be
    // active on it.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QPixmap SplashPicture(int index, QSize size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The art takes 5 to 47 percent of the width and the name 50 to 98 percent, so the two do not
  // overlap.
  const QRectF art(size.width() * 0.05, size.height() * 0.12, size.width() * 0.42, size.height() * 0.8);
  switch (index) {
    case 1:
      Sky(p, size, QColor(0xf4, 0xe9, 0xd6), QColor(0xe3, 0xcc, 0xa8));
      DrawPost(p, art);
      break;
    case 2:
      Sky(p, size, QColor(0x6f, 0xa8, 0xdc), QColor(0xc9, 0xe2, 0xf5));
      DrawWing(p, art);
      break;
    // Any index other than 1 and 2, including 0 and negative ones, gets the lorry.
    default:
      Sky(p, size, QColor(0xc9, 0xe2, 0xf5), QColor(0xee, 0xf4, 0xf8));
      DrawTransport(p, art);
      break;
  }
  QFont f(QStringLiteral("Liberation Sans"));
  // Whole-number division: a height under 5 would give 0, and Qt accepts only pixel sizes above
  // zero.
  f.setPixelSize(size.height() / 5);
  f.setBold(true);
  p.setFont(f);
  p.setPen(kNavy);
  p.drawText(QRectF(size.width() * 0.5, size.height() * 0.1, size.width() * 0.48, size.height() * 0.35),
             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Tavrilon"));
  return pm;
}

QPixmap LoadingPicture(QSize size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  Sky(p, size, kNavy, kTeal);
  DrawLogger(p, QRectF(size.height() * 0.15, size.height() * 0.15, size.height() * 0.6, size.height() * 0.7));
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(size.height() / 5);
  p.setFont(f);
  p.setPen(Qt::white);
  // The text starts one picture height from the left, so the picture must be wider than high. At
  // 400 by 100 the logger covers 15 to 75 and the text 100 to 400.
  p.drawText(QRectF(size.height(), 0, size.width() - size.height(), size.height()), Qt::AlignVCenter,
             QStringLiteral("Loading Tavrilon..."));
  return pm;
}

QPixmap StartTilePicture(int tile, QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  const QRectF left(r.left() + r.width() * 0.05, r.top() + r.height() * 0.2, r.width() * 0.38, r.height() * 0.6);
  const QRectF right(r.left() + r.width() * 0.57, r.top() + r.height() * 0.2, r.width() * 0.38, r.height() * 0.6);
  // Serves as arrow width and as the gap at both its ends. At 200 by 100 it is 5; the left box
  // ends at 86 and the right one starts at 114, so the arrow runs from 91 to 109.
  const double w = std::max(3.0, r.height() / 20);
  switch (tile) {
    case 0:  // load parameters: a sheet into a logger
      DrawChart(p, left);
      DrawLogger(p, right);
      DrawArrow(p, QPointF(left.right() + w, r.center().y()), QPointF(right.left() - w, r.center().y()), kAmber, w);
      break;
    case 1:  // read data: a logger into a chart
      DrawLogger(p, left);
      DrawChart(p, right);
      DrawArrow(p, QPointF(left.right() + w, r.center().y()), QPointF(right.left() - w, r.center().y()), kAmber, w);
      break;
    case 2:  // open data: a folder with a chart
      DrawFolder(p, r.adjusted(r.width() * 0.08, r.height() * 0.15, -r.width() * 0.08, -r.height() * 0.1));
      // Drawn after the folder, so the chart appears to lie in front of it.
      DrawChart(p, r.adjusted(r.width() * 0.25, r.height() * 0.4, -r.width() * 0.25, -r.height() * 0.18));
      break;
    // Also taken for any tile number outside 0 to 2.
    default: {  // read status: a logger with a check mark
      DrawLogger(p, r.adjusted(r.width() * 0.25, r.height() * 0.1, -r.width() * 0.25, -r.height() * 0.1));
      p.setPen(QPen(QColor(0x2e, 0x9d, 0x4a), w * 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPolygonF tick;
      tick << QPointF(r.width() * 0.58, r.height() * 0.7) << QPointF(r.width() * 0.68, r.height() * 0.8)
           << QPointF(r.width() * 0.88, r.height() * 0.55);
      p.drawPolyline(tick);
      break;
    }
  }
  return pm;
}

QIcon ActionIcon(TActionImage image) {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // One pixel is left free on each side, so that outlines are not cut off at the edge.
  const QRectF r(1, 1, 18, 18);
  switch (image) {
    case TActionImage::aiOpen:
      DrawFolder(p, r.adjusted(0, 2, 0, -1));
      break;
    case TActionImage::aiReadData:
      DrawLogger(p, QRectF(1, 4, 9, 14));
      // The arrow points away from the logger here; for loading parameters the logger stands on
      // the right and the arrow points at it.
      DrawArrow(p, QPointF(11, 11), QPointF(19, 11), kTeal, 2);
      break;
    case TActionImage::aiLoadParameters:
      DrawLogger(p, QRectF(10, 4, 9, 14));
      DrawArrow(p, QPointF(1, 11), QPointF(9, 11), kAmber, 2);
      break;
    case TActionImage::aiPort:
      p.setPen(QPen(kNavy, 1.5));
      p.setBrush(QColor(0xd8, 0xdd, 0xe3));
      p.drawRoundedRect(QRectF(3, 6, 14, 9), 2, 2);
      p.setBrush(kNavy);
      for (double x : {6.0, 10.0, 14.0}) p.drawEllipse(QPointF(x, 10.5), 1.2, 1.2);
      break;
    case TActionImage::aiFlag:
      p.setPen(Qt::NoPen);
      p.setBrush(kNavy);
      p.drawRect(QRectF(2, 4, 16, 12));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2, 8.5, 16, 3));
      p.drawRect(QRectF(7, 4, 3, 12));
      break;
  }
  return QIcon(pm);
}

QPixmap LanguageFlag(int languageId, QSize size) {
  QPixmap pm(size);
  QPainter p(&pm);
  const double w = size.width(), h = size.height();
  const auto stripes = [&](std::initializer_list<QColor> colours, bool vertical) {
    const double n = static_cast<double>(colours.size());
    int i = 0;
    for (const QColor& c : colours) {
      // The extra pixel closes the seams that fractional edges would leave. At a height of 16,
      // three stripes start at 0, 5.33 and 10.67 and are 6.33 high; the next stripe covers the
      // surplus, and the last one's falls outside the pixmap.
      const QRectF r = vertical ? QRectF(w * i / n, 0, w / n + 1, h) : QRectF(0, h * i / n, w, h / n + 1);
      p.fillRect(r, c);
      ++i;
    }
  };
  switch (languageId) {
    case 1031:
      stripes({Qt::black, QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)}, false);
      break;
    case 1053:
      p.fillRect(pm.rect(), QColor(0x00, 0x6a, 0xa7));
      // The upright bar covers 5/16 to 7/16 of the width and so sits left of the centre.
      p.fillRect(QRectF(w * 5 / 16, 0, w / 8, h), QColor(0xfe, 0xcc, 0x00));
      p.fillRect(QRectF(0, h * 2 / 5, w, h / 5), QColor(0xfe, 0xcc, 0x00));
      break;
    case 1034:
      p.fillRect(pm.rect(), QColor(0xaa, 0x15, 0x1b));
      p.fillRect(QRectF(0, h / 4, w, h / 2), QColor(0xf1, 0xbf, 0x00));
      break;
    case 1040:
      stripes({QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xce, 0x2b, 0x37)}, true);
      break;
    // An id without a case of its own still gets a flag, so callers never receive an unpainted
    // pixmap.
    default: {
      p.fillRect(pm.rect(), QColor(0x01, 0x21, 0x69));
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(Qt::white, h / 5));
      p.drawLine(QPointF(0, 0), QPointF(w, h));
      p.drawLine(QPointF(0, h), QPointF(w, 0));
      p.setPen(QPen(QColor(0xc8, 0x10, 0x2e), h / 12));
      p.drawLine(QPointF(0, 0), QPointF(w, h));
      p.drawLine(QPointF(0, h), QPointF(w, 0));
      // Both white bars come before the red ones. The upright red bar, from 0.45 to 0.55, then
      // keeps a white rim inside 0.4 to 0.6, and the white hides the diagonals in the middle.
      p.fillRect(QRectF(w * 0.4, 0, w * 0.2, h), Qt::white);
      p.fillRect(QRectF(0, h * 0.35, w, h * 0.3), Qt::white);
      p.fillRect(QRectF(w * 0.45, 0, w * 0.1, h), QColor(0xc8, 0x10, 0x2e));
      p.fillRect(QRectF(0, h * 0.42, w, h * 0.16), QColor(0xc8, 0x10, 0x2e));
      break;
    }
  }
  p.setPen(QColor(0x60, 0x60, 0x60));
  p.setBrush(Qt::NoBrush);
  // Smoothing may still be on from the default case and would blur the thin frame.
  p.setRenderHint(QPainter::Antialiasing, false);
  // A one-pixel outline reaches one pixel beyond the rectangle's size, so one is taken off to keep
  // the right and lower edges inside the picture.
  p.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
  return pm;
}

}  // namespace tavrilon
