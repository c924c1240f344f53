/*
 * Paints four tiles and turns a mouse release on one of them into a call of OnTile. The rectangles
 * are computed in the constructor and again on each resize; painting and hit testing read the same
 * stored copy, so they agree. The tile's index 0 to 3 is also its TStartTile value and selects its
 * picture, rectangles and enabled flag.
 */
#include "app/shell/start_page.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "app/shell/pictures.h"

namespace tavrilon {

TStartPage::TStartPage(QWidget* parent) : QWidget(parent) {
  setObjectName("pnlSpeedbuttons");
  setAutoFillBackground(false);
  for (int i = 0; i < 4; ++i) pictures_[i] = StartTilePicture(i, PictureSize());
  geometry_ = StartPageLayout(size(), PictureSize(), kLabelHeight);
}

// Looks the text up at each call and keeps no copy, so a repaint is enough to show a new language.
QString TStartPage::Caption(TStartTile tile) const {
  switch (tile) {
    case stLoadParameters: return QCoreApplication::translate("TMainFrm", "Load Parameters");
    case stReadData: return QCoreApplication::translate("TMainFrm", "Read Data");
    case stOpenData: return QCoreApplication::translate("TMainFrm", "Open Data");
    case stReadStatus: return QCoreApplication::translate("TMainFrm", "Read Status");
  }
  return {};
}

void TStartPage::SetTileEnabled(TStartTile tile, bool on) {
  if (enabled_[tile] == on) return;
  enabled_[tile] = on;
  update();
}

void TStartPage::resizeEvent(QResizeEvent* event) {
  geometry_ = StartPageLayout(size(), PictureSize(), kLabelHeight);
  QWidget::resizeEvent(event);
}

void TStartPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(16);
  f.setBold(true);
  p.setFont(f);
  for (int i = 0; i < 4; ++i) {
    const auto& g = geometry_[i];
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(QColor(0xc0, 0xc0, 0xc0));
    // The half-pixel inset centres the one-pixel outline on whole pixels, so antialiasing does not
    // smear it over two.
    p.drawRoundedRect(QRectF(g.tile).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // Dims the picture and caption only, as the tile body is already drawn; set back to 1.0 below
    // for the next tile.
    p.setOpacity(enabled_[i] ? 1.0 : 0.35);
    p.drawPixmap(g.picture.topLeft(), pictures_[i]);
    p.setPen(enabled_[i] ? QColor(Qt::black) : QColor(0x70, 0x70, 0x70));
    p.drawText(g.label, Qt::AlignCenter, Caption(static_cast<TStartTile>(i)));
    p.setOpacity(1.0);
  }
}

void TStartPage::mouseReleaseEvent(QMouseEvent* event) {
  for (int i = 0; i < 4; ++i) {
    if (!geometry_[i].tile.contains(event->position().toPoint())) continue;
    // A release on a disabled tile ends here too and does not reach the base class.
    if (enabled_[i] && OnTile) OnTile(static_cast<TStartTile>(i));
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace tavrilon
