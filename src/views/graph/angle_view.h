// A small control that shows one angle value as TTRAngleViewDrawer draws it,
// in a square of twice its radius.
#pragma once

#include <QWidget>

#include "views/graph/angle_view_drawer.h"

namespace tavrilon {

class TTRAngleView : public QWidget {
  Q_OBJECT

 public:
  explicit TTRAngleView(QWidget* parent = nullptr);

  int Radius() const { return radius_; }
  // Changing the radius resizes and repaints the control.
  void SetRadius(int radius);

  const TAngleEntry& AngleEntry() const { return drawer_.AngleEntry(); }
  void SetAngleEntry(const TAngleEntry& entry);

  TTRAngleViewDrawer& AngleViewDrawer() { return drawer_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TTRAngleViewDrawer drawer_;
  int radius_ = 16;
};

}  // namespace tavrilon
