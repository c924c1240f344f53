// TfrmHistRpt: the histogram report form: the title, a bar chart of the
// acceleration peaks per axis in five intervals, and the notes (serial number,
// time period, axes left out, active filter), printed through its preview.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

#include "views/print/report_panel_printer.h"
#include "views/reports/report_walks.h"

class QChart;
class QChartView;
class QLabel;

namespace tavrilon {

class TfrmHistRpt : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmHistRpt(QWidget* parent = nullptr);
  ~TfrmHistRpt() override;

  // `labels`: the five intervals' texts.
  void Fill(const TAxisBins5& counts, const QStringList& labels, int serial, TReportRange period, uint8_t excluded,
            const TAccFilter* filter);
  void Preview();

  QWidget* ReportPanel() const { return panel_; }
  QChart* Chart() const { return chart_; }
  QWidget* ExcludedPanel() const { return excluded_; }
  QWidget* FilterPanel() const { return filter_; }
  TReportPageSetup PageSetup() const;
  std::function<void(TReportPreview&)> ExecPreview;
  // The printer the user chose last, which the preview prints on (none: the
  // printing system's default).
  std::function<QPrinter*()> ChosenPrinter;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void RetranslateUi();

  QWidget* panel_ = nullptr;
  QLabel* title_ = nullptr;
  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  QLabel *snLabel_ = nullptr, *snValue_ = nullptr, *periodLabel_ = nullptr, *periodValue_ = nullptr;
  QWidget* excluded_ = nullptr;
  QLabel *excludedLabel_ = nullptr, *excludedList_ = nullptr;
  QWidget* filter_ = nullptr;
  QLabel *filterLabel_ = nullptr, *filterList_ = nullptr;
  uint8_t excludedBits_ = 0;
};

}  // namespace tavrilon
