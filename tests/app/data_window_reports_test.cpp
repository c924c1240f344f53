// The data window's reports: a printed report through its section dialog and
// the progress window (the window refusing to close meanwhile), the top-10
// report's preview and the histogram setup, and the main window's print
// dialog handing its page range to the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "data_test_support.h"
#include "params/tr_device_details.h"
#include "params/tr_device_features.h"
#include "screenshot.h"
#include "views/graph/tr_data_graph.h"
#include "views/print/report_panel_printer.h"
#include "views/reports/hist_setup_frm.h"
#include "views/reports/prn_prog_frm.h"
#include "views/reports/rpt_selector_frm.h"

namespace tavrilon {
namespace {

// Prints from a real data window into a PDF and checks the outcome through the file itself. The
// window borrows one printer and one options record from the fixture through host callbacks, and
// its dialogs, print runs and previews are answered by the ExecDialog, ExecPrint and ExecPreview
// hooks, which have to be set before the command that uses them. Pages are counted by the external
// pdfinfo tool; -1 means that it did not finish within 30 seconds or gave no page count.
int PdfPages(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  if (!p.waitForFinished(30000)) return -1;
  const auto m = QRegularExpression("Pages: +(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class DataWindowReports : public ::testing::Test {
 protected:
  DataWindowReports() {
    RegisterDeviceFeaturesClass();
    RegisterDeviceDetailsClass();
    printer_.setResolution(300);
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(pdf_);
  }
  // The window goes first, while the parameter classes are still registered and the printer it
  // borrows still exists.
  ~DataWindowReports() override {
    w_.reset();
    UnregisterDeviceDetailsClass();
    UnregisterDeviceFeaturesClass();
  }
  TTqDataFrm& Open() {
    TDataFrmHost host = host_.Host();
    host.printer = [this] { return &printer_; };
    // Returns a copy of options_ at each call, so ticks that a test sets after Open still reach
    // the next report.
    host.printOptions = [this] { return options_; };
    w_ = std::make_unique<TTqDataFrm>(host);
    w_->resize(1000, 600);
    w_->show();
    EXPECT_TRUE(w_->LoadFile(test::WriteDayRecording(dir_, "DAY.DAT"))) << w_->LastError();
    return *w_;
  }
  std::string dir_ = test::MakeTempDir("dwrpt");
  // Built from dir_, which therefore has to stay declared above it.
  QString pdf_ = QString::fromStdString(dir_ + "/out.pdf");
  QPrinter printer_{QPrinter::HighResolution};
  TGraphPrintOptions options_;
  test::FakeDataHost host_;
  std::unique_ptr<TTqDataFrm> w_;
};

TEST_F(DataWindowReports, ReportPrintsWhatTheSectionDialogTicksWhileTheWindowStaysOpen) {
  TTqDataFrm& w = Open();
  options_.graphMinMax = true;
  options_.graphLegend = true;
  QString dialogTitle;
  w.ExecDialog = [&](QDialog& d) {
    dialogTitle = d.windowTitle();
    auto* sel = dynamic_cast<TfrmGraphRptSelector*>(&d);
    EXPECT_NE(sel, nullptr);
    if (sel) {
      EXPECT_EQ(sel->Selection(), rpt::kMinMax | rpt::kLegend | rpt::kGraphs) << "the options' ticks";
    }
    return static_cast<int>(QDialog::Accepted);
  };
  bool refused = false;
  w.ExecPrint = [&](TPrnProgFrm& p) {
    EXPECT_EQ(p.windowTitle().toStdString(), w.DataFile());
    p.StartTimer()->setInterval(0);
    // Called in the middle of the run, so the close is tried while pages are being printed. The
    // flag becomes true only if the window is still visible and still printing afterwards.
    p.GraphPrinter().OnGraphRect = [&](const QRect&) {
      w.close();
      refused = w.isVisible() && w.Printing();
    };
    test::ModalDeadline bound("the print progress window to end its run");
    return p.Run();
  };
  EXPECT_TRUE(w.Print(-1, -1));
  EXPECT_EQ(dialogTitle, "Graph report");
  EXPECT_TRUE(refused);
  EXPECT_FALSE(w.Printing());
  // One page each for Min / Max and the legend, plus one graph page because -1, -1 names no page
  // range: 1 + 1 + 1 = 3.
  EXPECT_EQ(PdfPages(pdf_), 3) << "Min / Max, legend and the current page";

  // Nothing ticked: the run ends at once and leaves no file.
  QFile::remove(pdf_);
  w.ExecDialog = [](QDialog& d) {
    if (auto* sel = dynamic_cast<TRptSelectorBase*>(&d)) sel->SetSelection(0);
    return static_cast<int>(QDialog::Accepted);
  };
  // True although nothing is printed: the result tells that the dialog was accepted, and only the
  // Cancel case below gives false.
  EXPECT_TRUE(w.PrintProjRpt(1, 1));
  EXPECT_FALSE(QFile::exists(pdf_));
  // Cancel in the section dialog prints nothing.
  w.ExecDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
  EXPECT_FALSE(w.Print(1, 1));
}

TEST_F(DataWindowReports, TopTenAndHistogramActions) {
  TTqDataFrm& w = Open();
  bool previewed = false;
  w.ExecPreview = [&](TReportPreview& p) {
    previewed = true;
    p.show();
    test::SaveScreenshot(p.grab().toImage(), "data-window-top10-preview");
  };
  w.Action("ActionHighestAcc")->trigger();
  EXPECT_TRUE(previewed);
  w.Action("ActionAccHistogram")->trigger();
  ASSERT_NE(w.HistSetup(), nullptr);
  EXPECT_TRUE(w.HistSetup()->isVisible());
  // The range is in hundredths of a g: 16 g x 100 = 1600.
  EXPECT_EQ(w.HistSetup()->MaxRange(), 1600) << "the recording's 16 g";
  test::SaveScreenshot(w.HistSetup()->grab().toImage(), "data-window-hist-setup");
  w.Action("ActionPrintGraph")->trigger();
  w.Action("ActionProjRpt")->trigger();
  // These two actions are passed on to the host instead of printing here; ActionPrintGraph arrives
  // there under the name ActionPrint.
  EXPECT_EQ(host_.ran, (std::vector<std::string>{"ActionPrint", "ActionProjRpt"}));
}

}  // namespace
}  // namespace tavrilon
