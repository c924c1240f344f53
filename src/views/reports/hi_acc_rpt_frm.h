// TfrmHiAccRpt: the top-10 report window.  It ranks the acceleration events of
// the graph's current page, lays them out on a white report panel (heading,
// value grid, serial number and time period, the axes left out, the active
// filter) and shows the panel's print preview.
#pragma once

#include <QWidget>
#include <functional>

#include "views/print/report_panel_printer.h"
#include "views/reports/hi_acc.h"

class QLabel;

namespace tavrilon {

class TTRDataGraph;

class TfrmHiAccRpt : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 25;

  explicit TfrmHiAccRpt(QWidget* parent = nullptr);
  ~TfrmHiAccRpt() override;

  void Init(TTRDataGraph& graph);
  // Collects the events and fills the panel (what Preview shows).
  void Fill();
  // Fill, then the print preview, modally.
  void Preview();

  QWidget* ReportPanel() const { return panel_; }
  QWidget* Grid() const { return grid_; }
  QWidget* ExcludedPanel() const { return excluded_; }
  QWidget* FilterPanel() const { return filter_; }
  const THiAccList& List() const { return list_; }
  // The cell of grid row `row` (1 .. 10; 0 the header) and column `col` (0 time,
  // 1..6 X g, X ms, Y g, Y ms, Z g, Z ms).
  QLabel* Cell(int row, int col) const;
  TReportPageSetup PageSetup() const;
  // Runs the preview (tests look at it instead).
  std::function<void(TReportPreview&)> ExecPreview;
  // The printer the user chose last, which the preview prints on (none: the
  // printing system's default).
  std::function<QPrinter*()> ChosenPrinter;

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void RetranslateUi();
  QLabel* Text(QWidget* parent, int left, int top, int width, int height, bool bold = false);

  TTRDataGraph* graph_ = nullptr;
  THiAccList list_;
  QWidget* panel_ = nullptr;
  QLabel* heading_ = nullptr;
  QWidget* grid_ = nullptr;
  QLabel* cells_[11][7] = {};
  QWidget* info_ = nullptr;
  QLabel *snLabel_ = nullptr, *snValue_ = nullptr, *periodLabel_ = nullptr, *periodValue_ = nullptr;
  QWidget* excluded_ = nullptr;
  QLabel *excludedLabel_ = nullptr, *excludedList_ = nullptr;
  QWidget* filter_ = nullptr;
  QLabel* filterLabel_ = nullptr;
  QLabel* filterRows_[3][4] = {};  // axis label, range, ">=", duration
};

}  // namespace tavrilon
