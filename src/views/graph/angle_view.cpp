/*
 * Shows one angle value in a fixed square and leaves the drawing to its drawer. The setters only
 * schedule a repaint; paintEvent does the work later.
 */
#include "views/graph/angle_view.h"

#include <QPainter>

namespace tavrilon {

TTRAngleView::TTRAngleView(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
}

void TTRAngleView::SetRadius(int radius) {
  if (radius == radius_) return;
  radius_ = radius;
  setFixedSize(sizeHint());
  update();
}

void TTRAngleView::SetAngleEntry(const TAngleEntry& entry) {
  drawer_.SetAngleEntry(entry);
  update();
}

QSize TTRAngleView::sizeHint() const { return QSize(2 * radius_, 2 * radius_); }

void TTRAngleView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The null entry selects the value stored by SetAngleEntry.
  drawer_.PaintTo(painter, 0, 0, radius_, nullptr);
}

}  // namespace tavrilon
