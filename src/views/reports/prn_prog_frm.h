// TPrnProgFrm: the print progress window.  It starts a run of its
// TGraphPrinter from a timer once it is shown, shows the status and lets the
// user cancel; the close box and Escape cancel too.  It closes with OK after a
// run, with Abort after a cancelled one.  An exception of the run is kept and
// raised again by Run() after the modal loop.
#pragma once

#include <QDialog>
#include <cstdint>
#include <exception>

#include "views/reports/graph_printer.h"

class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTimer;

namespace tavrilon {

class TPrnProgFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TPrnProgFrm(QPrinter& printer, QWidget* parent = nullptr);
  ~TPrnProgFrm() override;

  TGraphPrinter& GraphPrinter() { return printer_; }
  uint32_t SelectedPages = 0x10003;
  // Shows the window modally until the run ends; the modal result (Accepted
  // or kAbort).  Raises what the run raised.
  int Run();
  static constexpr int kAbort = 3;
  bool Running() const { return running_; }
  QTimer* StartTimer() const { return timer_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* StatusLabel() const { return status_; }
  QLabel* PageLabel() const { return pageLabel_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void changeEvent(QEvent* e) override;

 private:
  void RetranslateUi();
  void StartPrinting();
  void ShowPage(int page);
  void CancelClicked();
  void Progress(bool& abort);

  QPrinter& device_;
  TGraphPrinter printer_;
  QGroupBox* box_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel *pageCaption_ = nullptr, *pageLabel_ = nullptr, *printerCaption_ = nullptr, *printerLabel_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QTimer* timer_ = nullptr;
  bool running_ = false;
  bool finished_ = false;
  std::exception_ptr error_;
};

}  // namespace tavrilon
