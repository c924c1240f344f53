// TCalcPressureSlope ("Slope Calculator"): finds the pressure change per
// degree from two pressure/temperature points, typed or dragged on a chart.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "foundation/ve_edit.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace tavrilon {

class TCalcPressureSlope : public QDialog {
  Q_OBJECT

 public:
  explicit TCalcPressureSlope(QWidget* parent = nullptr);

  // Opens the calculator on (pressure, temperature) with `slope` (stored units:
  // mbar, °C, mbar per °C); true and the new slope after OK.
  static bool CalculateSlope(double pressure, double temperature, double& slope);
  // Runs the calculator modally; tests answer it here.
  static std::function<int(TCalcPressureSlope&)> ExecHook;
  // Sets a chart's axes to the slope graph's ranges and steps.
  static void InitScales(QChart* chart);

  // Computes the slope from the four edits; false (and, when asked, the focus
  // on the edit at fault) for an empty edit or equal temperatures.
  bool UpdateSlope(bool focusOnError);
  // Puts the two points on the chart as the edits read.
  void UpdateGraph();

  void done(int result) override;

  TVEEdit* Pressure1() const { return editPressure1_; }
  TVEEdit* Temp1() const { return editTemp1_; }
  TVEEdit* Pressure2() const { return editPressure2_; }
  TVEEdit* Temp2() const { return editTemp2_; }
  TVEEdit* Slope() const { return editSlope_; }
  QChartView* ChartView() const { return view_; }
  QLineSeries* Series() const { return series_; }
  QPushButton* OkButton() const { return ok_; }

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RetranslateUi();
  bool Validate();
  void MovePoint(const QPoint& pos);

  TVEEdit* editPressure1_;
  TVEEdit* editTemp1_;
  TVEEdit* editPressure2_;
  TVEEdit* editTemp2_;
  TVEEdit* editSlope_;
  QLabel* labels_[5];
  QPushButton* ok_;
  QPushButton* cancel_;
  QChart* chart_;
  QChartView* view_;
  QLineSeries* series_;
  int draggedIndex_ = -1;
  int draggedX_ = -1;
  int draggedY_ = -1;
  QPoint pressAt_;
  bool dragging_ = false;
};

}  // namespace tavrilon
