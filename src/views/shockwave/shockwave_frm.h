// The floating chart window that plots the acceleration wave of one shock
// event (X, Y and Z sample series).  The values window owns it, shows and hides
// it and asks it to load the wave of the event at the cursor.  Dragging with
// the right mouse button zooms into the rectangle dragged towards the lower
// right (towards the upper left: back to the whole wave); dragging with the
// left button scrolls.  Its context menu exports the wave.
#pragma once

#include <QChartView>
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>

#include "views/shockwave/shockwave_data.h"

class QChart;
class QLineSeries;
class QRubberBand;
class QValueAxis;

namespace tavrilon {

// The chart area with the mouse handling of the window.
class TShockwaveChartView : public QChartView {
  Q_OBJECT

 public:
  explicit TShockwaveChartView(QChart* chart, QWidget* parent = nullptr);

  // A right click without a drag asks for the context menu (at a global point).
  std::function<void(const QPoint&)> OnContextMenu;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRubberBand* band_ = nullptr;
  QPoint zoomFrom_;
  QPoint scrollFrom_;
  bool zooming_ = false;
  bool scrolling_ = false;
};

class TShockwaveFrm : public QWidget {
  Q_OBJECT

 public:
  explicit TShockwaveFrm(QWidget* parent = nullptr);

  // Which series the next SelectData fills (the graph's X, Y and Z channels).
  void SetActiveSeries(bool x, bool y, bool z) { active_ = {x, y, z}; }
  // Loads the wave whose time stamp equals `timestamp`; the chart is empty
  // when there is none.  Answers whether one was found.
  bool SelectData(TDateTime timestamp, const IDataInterface& data);
  // Empties the chart.
  void Clear();
  const TShockwave& Wave() const { return wave_; }

  // "Export shockwave": asks for a file name through the dialog service and
  // writes the wave; a failed write is reported and leaves any old file intact.
  void ExportShockwave();

  QChart* Chart() const { return chart_; }
  TShockwaveChartView* ChartView() const { return view_; }
  QValueAxis* ValueAxis() const { return axisY_; }
  QValueAxis* IndexAxis() const { return axisX_; }
  QLineSeries* Series(int axis) const { return series_[static_cast<size_t>(axis)]; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ShowWave();
  void RetranslateUi();
  void ShowContextMenu(const QPoint& globalPos);

  QChart* chart_;
  TShockwaveChartView* view_;
  std::array<QLineSeries*, 3> series_{};
  QValueAxis* axisX_;
  QValueAxis* axisY_;
  std::array<bool, 3> active_{true, true, true};
  TShockwave wave_;
};

}  // namespace tavrilon
