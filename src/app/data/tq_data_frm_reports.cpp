// The data window's reports: the printed graph and project reports, the
// top-10 report and the acceleration histogram.
#include <QFileInfo>
#include <QPrinter>

#include "app/data/tq_data_frm.h"
#include "datamodel/recording/tr_data_db.h"
#include "views/graph/tr_data_graph.h"
#include "views/print/printing_system.h"
#include "views/print/report_panel_printer.h"
#include "views/reports/hi_acc_rpt_frm.h"
#include "views/reports/hist_setup_frm.h"
#include "views/reports/prn_prog_frm.h"
#include "views/reports/rpt_selector_frm.h"

namespace tavrilon {

// Without a graph the window reports one page, with 0 as the current one.
int TTqDataFrm::PageCount() const { return graph_ ? graph_->PageCount() : 1; }
int TTqDataFrm::CurrentPage() const { return graph_ ? graph_->CurrentPage() : 0; }

// Asks what to print, then runs the job through the progress window. True means that run ended as
// accepted; no recording, a print already running or a cancelled selector gives false.
bool TTqDataFrm::PrintReport(bool project, int from, int to) {
  if (!db_ || printing_) return false;
  QPrinter* printer = host_.printer ? host_.printer() : nullptr;
  if (!printer) {
    // The fallback printer is created once and kept, so later prints without a host printer reuse
    // it.
    if (!ownPrinter_) ownPrinter_ = NewSystemPrinter();
    printer = ownPrinter_.get();
  }
  const TGraphPrintOptions options = host_.printOptions ? host_.printOptions() : TGraphPrintOptions();
  uint32_t selection = 0;
  if (project) {
    TfrmProjRptSelector dlg(this);
    dlg.ApplyDefaults(options);
    if (Exec(dlg) != QDialog::Accepted) return false;
    selection = dlg.Selection();
  } else {
    TfrmGraphRptSelector dlg(this);
    dlg.ApplyDefaults(options);
    if (Exec(dlg) != QDialog::Accepted) return false;
    selection = dlg.Selection();
  }
  TPrnProgFrm progress(*printer, this);
  progress.setWindowTitle(QString::fromStdString(dataFile_));
  TGraphPrinter& p = progress.GraphPrinter();
  p.Graph = graph_.get();
  p.FromPage = from;
  p.ToPage = to;
  // The folder is dropped for the printed title: "/data/run1.x" becomes "run1.x".
  p.Title = QFileInfo(QString::fromStdString(dataFile_)).fileName().toStdString();
  p.Options = options;
  progress.SelectedPages = selection;
  printing_ = true;
  // Clears printing_ on each way out, an exception included; left set, it would make the check at
  // the top refuse later prints.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{printing_};
  const int result = ExecPrint ? ExecPrint(progress) : progress.Run();
  return result == QDialog::Accepted;
}

void TTqDataFrm::HighestAccExecute() {
  if (!db_) return;
  TfrmHiAccRpt report(this);
  report.Init(*graph_);
  report.ExecPreview = ExecPreview;
  report.ChosenPrinter = host_.printer;
  report.Preview();
}

void TTqDataFrm::AccHistogramExecute() {
  if (!db_) return;
  // A new setup for each command; the window frees the former one.
  delete histSetup_;
  histSetup_ = new TfrmHistSetup(this);
  // Qt::Window gives the setup its own top-level window although it is a child of this one. show()
  // does not block, so the setup must outlive this call and is created on the heap.
  histSetup_->setWindowFlag(Qt::Window);
  histSetup_->ChosenPrinter = host_.printer;
  histSetup_->Init(*graph_);
  histSetup_->show();
}

}  // namespace tavrilon
