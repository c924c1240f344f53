// A report printed on a system printer, through a printing system of the
// test's own (a CUPS scheduler with a cups-pdf queue): the job reaches the
// queue whole; with the scheduler stopped before the run or while its pages
// are drawn, the run ends with an error that names the printer and the
// reason, and the progress window does not close as if it had printed.  A
// hung scheduler is given up at a bound; a job cut off on its way leaves
// nothing queued; the paper, the copies and the orientation reach the job;
// every page keeps its ink inside the printable area of a printer whose four
// margins differ; a report's print preview queues nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstring>

#include "params/tr_device_details.h"
#include "params/tr_device_features.h"
#include "private_cups.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "test_support.h"
#include "views/print/paper_choice.h"
#include "views/print/printing_system.h"
#include "views/print/report_panel_printer.h"
#include "views/print/system_print_job.h"
#include "views/reports/hi_acc_rpt_frm.h"
#include "views/reports/hist_rpt_frm.h"
#include "views/reports/prn_prog_frm.h"

namespace tavrilon {
namespace {

class SystemPrinterTest : public ::testing::Test {
 protected:
  SystemPrinterTest() {
    RegisterDeviceFeaturesClass();
    RegisterDeviceDetailsClass();
  }
  ~SystemPrinterTest() override {
    UnregisterDeviceDetailsClass();
    UnregisterDeviceFeaturesClass();
  }
  std::string dir_ = test::MakeTempDir("sysprn");
  test::ReportRecording rec_{dir_};

  // A progress window printing pages `from`..`to` of `selection` on `printer`.
  std::unique_ptr<TPrnProgFrm> Window(QPrinter& printer, uint32_t selection, int from = 1, int to = 3) {
    auto w = std::make_unique<TPrnProgFrm>(printer);
    w->StartTimer()->setInterval(0);
    w->SelectedPages = selection;
    w->GraphPrinter().Graph = &rec_.graph;
    w->GraphPrinter().FromPage = from;
    w->GraphPrinter().ToPage = to;
    return w;
  }
};

// The printer's own size of that name, as its page setup lists it.
QPageSize PrinterPaper(const QPrinter& printer, const QString& key) {
  for (const QPageSize& size : QPrinterInfo(printer).supportedPageSizes())
    if (size.key() == key) return size;
  return {};
}

// A printer that cannot print near the sheet's edges, by a different amount
// at each edge: cups-pdf's description with the printable areas of A4 and US
// Letter changed (in points from the sheet's lower left corner).
struct UnevenPaper {
  const char* key;
  QSizeF sheet;
  QRectF area;  // left, bottom, right, top as the description gives them
  // The printable area on the upright sheet, y downwards.
  QRectF OnSheet() const {
    return QRectF(QPointF(area.left(), sheet.height() - area.bottom()),
                  QPointF(area.right(), sheet.height() - area.top()));
  }
};
const UnevenPaper kUneven[] = {
    {"A4", QSizeF(595, 842), QRectF(QPointF(56.69, 28.35), QPointF(580.83, 799.48))},
    {"Letter", QSizeF(612, 792), QRectF(QPointF(40, 20), QPointF(590, 762))},
};

std::string UnevenMarginsPpd(const std::string& dir) {
  QFile in(test::PrivateCups::kCupsPdfPpd);
  if (!in.open(QIODevice::ReadOnly)) return test::PrivateCups::kCupsPdfPpd;
  QByteArray text = in.readAll();
  for (const UnevenPaper& p : kUneven) {
    const QByteArray head = QByteArray("*ImageableArea ") + p.key + "/";
    const qsizetype at = text.indexOf("\n" + head) + 1;
    const qsizetype end = text.indexOf('\n', at);
    const QByteArray name = text.mid(at, text.indexOf(':', at) - at);
    text.replace(at, end - at,
                 name + QStringLiteral(": \"%1 %2 %3 %4\"")
                            .arg(p.area.left())
                            .arg(p.area.top())
                            .arg(p.area.right())
                            .arg(p.area.bottom())
                            .toLatin1());
  }
  const std::string path = dir + "/uneven.ppd";
  QFile out(QString::fromStdString(path));
  if (out.open(QIODevice::WriteOnly)) out.write(text);
  return path;
}

TEST_F(SystemPrinterTest, AJobReachesTheQueueOrEndsWithThePrinterAndTheReason) {
  enum Stop { kNever, kBeforeTheRun, kAtTheSecondGraphPage, kCancelWhileSent };
  struct Case {
    const char* what;
    Stop stop;
  } cases[] = {
      {"scheduler running: the whole job reaches the queue", kNever},
      {"scheduler stopped before Print", kBeforeTheRun},
      {"scheduler stopped while the pages are drawn", kAtTheSecondGraphPage},
      {"Cancel pressed while the job goes out: the job is taken back", kCancelWhileSent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PrivateCups cups;
    REQUIRE_PRIVATE_CUPS(cups);
    const QString queue = QString::fromStdString(cups.Queue());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    ASSERT_EQ(printer.printerName(), queue) << "Qt does not see the test's queue";
    printer.setPageOrientation(QPageLayout::Landscape);

    TPrnProgFrm w(printer);
    w.StartTimer()->setInterval(0);
    w.SelectedPages = rpt::kMinMax | rpt::kGraphs;
    w.GraphPrinter().Graph = &rec_.graph;
    w.GraphPrinter().FromPage = 1;
    w.GraphPrinter().ToPage = 3;
    int graphPages = 0;
    w.GraphPrinter().OnGraphRect = [&](const QRect&) {
      if (++graphPages == 2 && c.stop == kAtTheSecondGraphPage) cups.Stop();
      // The click comes with the first events served after the last page,
      // while the finished job is sent.
      if (graphPages == 3 && c.stop == kCancelWhileSent)
        QTimer::singleShot(0, &w, [&] { w.CancelButton()->click(); });
    };
    if (c.stop == kBeforeTheRun) cups.Stop();

    if (c.stop == kCancelWhileSent) {
      EXPECT_EQ(w.Run(), TPrnProgFrm::kAbort);
      EXPECT_TRUE(test::WaitUntil([&] { return cups.JobState(1) >= IPP_JSTATE_CANCELED; }, std::chrono::seconds(60)))
          << cups.Jobs().toStdString();
      EXPECT_EQ(cups.JobState(1), IPP_JSTATE_CANCELED) << cups.Jobs().toStdString();
      continue;
    }
    if (c.stop == kNever) {
      EXPECT_EQ(w.Run(), QDialog::Accepted);
      const QStringList files = cups.JobFiles();
      ASSERT_EQ(files.size(), 1) << cups.Jobs().toStdString();
      EXPECT_EQ(test::PdfPages(files[0]), 4) << "Min / Max and three graph pages";
      // The queue prints it to its end: not taken back, not stopped.
      EXPECT_TRUE(test::WaitUntil([&] { return cups.JobState(1) >= IPP_JSTATE_CANCELED; }, std::chrono::seconds(60)))
          << cups.Jobs().toStdString();
      EXPECT_EQ(cups.JobState(1), IPP_JSTATE_COMPLETED) << cups.Jobs().toStdString();
      continue;
    }
    try {
      w.Run();
      ADD_FAILURE() << "the run ended as printed";
    } catch (const ESystemPrintJob& e) {
      EXPECT_EQ(e.Printer(), cups.Queue());
      EXPECT_FALSE(e.Reason().empty());
      EXPECT_EQ(std::string(e.what()), "The print job for the printer \"" + cups.Queue() +
                                           "\" did not reach the printing system: " + e.Reason());
    }
    EXPECT_EQ(w.result(), TPrnProgFrm::kAbort) << "the progress window closed as if printed";
    EXPECT_EQ(graphPages, 3) << "the run was drawn to its end";
    EXPECT_TRUE(cups.JobFiles().isEmpty());
    EXPECT_FALSE(rec_.graph.IsPrinting());
  }
}

TEST_F(SystemPrinterTest, AStoppedSchedulerIsNamedAsTheProblem) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  EXPECT_EQ(SystemPrinterProblem(cups.Queue()), "");
  EXPECT_EQ(SystemPrinterProblem(cups.Queue() + "/draft"), "") << "an instance of the queue";
  EXPECT_EQ(SystemPrinterProblem("NoSuchQueue"), "the printing system does not know it");
  cups.Stop();
  // The system's own reason for the socket: gone, or nobody listening on it.
  const std::string problem = SystemPrinterProblem(cups.Queue());
  const std::string head = "the printing system at " + cups.Socket() + " does not answer (";
  EXPECT_TRUE(problem == head + std::strerror(ENOENT) + ")" || problem == head + std::strerror(ECONNREFUSED) + ")")
      << problem;
}

}  // namespace
}  // namespace tavrilon

namespace tavrilon {
namespace {

// A scheduler that hangs (stopped dead while it holds its socket) before a
// print or while its pages are drawn: the window thread goes on answering
// while the job waits, and the run ends at the bound with the printer named
// and the reason, not after the library's minutes of waiting.
TEST_F(SystemPrinterTest, AHungSchedulerIsGivenUpAtTheBound) {
  enum Freeze { kBeforeTheRun, kAtTheSecondGraphPage };
  struct Case {
    const char* what;
    Freeze freeze;
  } cases[] = {{"hung before the run", kBeforeTheRun}, {"hung while the pages are drawn", kAtTheSecondGraphPage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PrivateCups cups;
    REQUIRE_PRIVATE_CUPS(cups);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(cups.Queue()));
    auto w = Window(printer, rpt::kMinMax | rpt::kGraphs);
    int graphPages = 0, ticksAfterTheLastPage = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticksAfterTheLastPage; });
    w->GraphPrinter().OnGraphRect = [&](const QRect&) {
      ++graphPages;
      if (graphPages == 2 && c.freeze == kAtTheSecondGraphPage) cups.Freeze();
      if (graphPages == 3) ticker.start();
    };
    if (c.freeze == kBeforeTheRun) cups.Freeze();
    const auto start = std::chrono::steady_clock::now();
    std::string reason;
    try {
      w->Run();
      ADD_FAILURE() << "the run ended as printed";
    } catch (const ESystemPrintJob& e) {
      EXPECT_EQ(e.Printer(), cups.Queue());
      reason = e.Reason();
    }
    ticker.stop();
    EXPECT_EQ(reason, "the printing system does not answer");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50))
        << "the library's own wait for an answer is a minute";
    EXPECT_EQ(graphPages, 3) << "the run was drawn to its end";
    EXPECT_GT(ticksAfterTheLastPage, 0) << "the window thread did not answer while the job waited";
    EXPECT_EQ(w->result(), TPrnProgFrm::kAbort);
    cups.Thaw();
  }
  // The question before the print dialog, with a bound of the test's own and
  // with the program's: given up at the bound, not at a multiple of it (the
  // library alone waits a minute and more).  While the question given up is
  // still out, the next one is not put: it comes back at once, however long
  // its bound.  Once the printing system goes on, it is answered again.
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  const struct {
    std::chrono::milliseconds bound, within;
  } bounds[] = {{std::chrono::milliseconds(500), std::chrono::seconds(30)},
                {kSystemPrintAnswerBound, 8 * kSystemPrintAnswerBound}};
  for (const auto& b : bounds) {
    SCOPED_TRACE("bound " + std::to_string(b.bound.count()) + " ms");
    cups.Freeze();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SystemPrinterProblem(cups.Queue(), b.bound), "the printing system does not answer");
    EXPECT_LT(std::chrono::steady_clock::now() - start, b.within);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(SystemPrinterProblem(cups.Queue(), std::chrono::minutes(5)), "the printing system does not answer");
    EXPECT_LT(std::chrono::steady_clock::now() - start, kSystemPrintAnswerBound) << "asked again";
    cups.Thaw();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SystemPrinterProblem(cups.Queue()).empty(); }, 120000))
        << "answered again once it goes on";
  }
}

// A job the scheduler stops taking half way (it ended while the file went
// out) is reported with the reason the system gave, and the scheduler, once
// started again, holds no job for it; a job the queue refuses is reported
// with the scheduler's reason.
TEST_F(SystemPrinterTest, AJobCutOffOrRefusedIsReportedAndLeavesNothingQueued) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  const std::string pdf = dir_ + "/big.pdf";
  {
    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    const QByteArray filler(1 << 20, ' ');
    for (int i = 0; i < 8; ++i) f.write(filler);
  }
  int pieces = 0;
  std::string reason;
  try {
    SubmitSystemPrintJob(cups.Queue(), pdf, "cut off", {}, [&](long long) {
      if (++pieces == 1) cups.Stop();
    });
    ADD_FAILURE() << "the job counted as sent";
  } catch (const ESystemPrintJob& e) {
    reason = e.Reason();
  }
  EXPECT_EQ(pieces, 1) << "the upload went on after the scheduler ended";
  const std::vector<std::string> systemReasons = {std::strerror(EPIPE), std::strerror(ECONNRESET),
                                                  "the printing system closed the connection"};
  EXPECT_NE(std::find(systemReasons.begin(), systemReasons.end(), reason), systemReasons.end()) << reason;
  ASSERT_TRUE(cups.Start()) << cups.Why();
  EXPECT_TRUE(cups.JobIds().empty()) << cups.Jobs().toStdString();

  ASSERT_TRUE(cups.RejectJobs());
  try {
    SubmitSystemPrintJob(cups.Queue(), pdf, "refused", {});
    ADD_FAILURE() << "a refused job counted as sent";
  } catch (const ESystemPrintJob& e) {
    EXPECT_NE(e.Reason().find("not accepting jobs"), std::string::npos) << e.Reason();
  }
  EXPECT_TRUE(cups.JobIds().empty()) << cups.Jobs().toStdString();
}

// US Letter chosen in the page setup stays chosen (the setup shows it again,
// the print dialog keeps it) and reaches the job; so do two copies, and the
// sheet is turned for a landscape report only.
TEST_F(SystemPrinterTest, TheJobCarriesThePaperCopiesAndOrientationChosen) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QString::fromStdString(cups.Queue()));
  ASSERT_EQ(printer.pageLayout().pageSize().key(), "A4") << "the queue's own default";
  const auto pageSetup = [&](const std::function<void(QComboBox&)>& user) {
    QPageSetupDialog dialog(&printer);
    ShowChosenPaper(dialog, printer.pageLayout().pageSize());
    QTimer::singleShot(0, &dialog, [&] {
      QComboBox* paper = dialog.findChild<QComboBox*>("pageSizeCombo");
      if (paper) user(*paper);
      else ADD_FAILURE() << "no paper list in the page setup";
      dialog.accept();
    });
    test::ModalDeadline bound("the page setup");
    return dialog.exec();
  };
  EXPECT_EQ(pageSetup([](QComboBox& paper) { paper.setCurrentIndex(paper.findText("US Letter")); }),
            QDialog::Accepted);
  EXPECT_EQ(printer.pageLayout().pageSize().key().toStdString(), "Letter");
  std::string shown;
  pageSetup([&](QComboBox& paper) { shown = paper.currentText().toStdString(); });
  EXPECT_EQ(shown, "US Letter") << "the page setup shows the paper chosen";
  EXPECT_EQ(printer.pageLayout().pageSize().key().toStdString(), "Letter");
  {
    QPrintDialog dialog(&printer);
    const QPageSize paper = printer.pageLayout().pageSize();
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    test::ModalDeadline bound("the print dialog");
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    KeepChosenPaper(dialog, printer, paper);
  }
  EXPECT_EQ(printer.pageLayout().pageSize().key().toStdString(), "Letter") << "the print dialog kept the paper chosen";

  struct Case {
    const char* what;
    QPageLayout::Orientation orientation;
    int copies;
    bool landscape;
  } cases[] = {
      {"portrait, one copy", QPageLayout::Portrait, 1, false},
      {"landscape, two copies", QPageLayout::Landscape, 2, true},
  };
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    printer.setPageOrientation(c.orientation);
    printer.setCopyCount(c.copies);
    auto w = Window(printer, rpt::kMinMax | rpt::kGraphs, 1, 1);
    ASSERT_EQ(w->Run(), QDialog::Accepted);
    ++job;
    ASSERT_EQ(cups.JobIds().size(), static_cast<size_t>(job)) << cups.Jobs().toStdString();
    EXPECT_EQ(cups.JobAttribute(job, "media"), "Letter");
    const std::string copies = cups.JobAttribute(job, "copies");
    EXPECT_EQ(copies.empty() ? 1 : std::stoi(copies), c.copies);
    EXPECT_EQ(cups.JobAttribute(job, "landscape") == "true", c.landscape) << cups.JobAttribute(job, "landscape");
    const QString printed = cups.PrintedFile(job);
    ASSERT_FALSE(printed.isEmpty()) << cups.Jobs().toStdString();
    EXPECT_NE(test::RunPdfTool("pdfinfo", {printed}).indexOf(QRegularExpression("Page size: +612 x 792 pts")), -1)
        << test::RunPdfTool("pdfinfo", {printed}).toStdString();
  }
}

// A report window printed from its preview through the print dialog, with
// the printer, its paper and the orientation of `chosen`; or with "Print" on
// the chosen printer, on the report's own paper.
void PrintFromPreview(TReportPreview& preview, const QPrinter& chosen, bool dialog = true) {
  preview.ExecPrintDialog = [](QPrintDialog&) { return static_cast<int>(QDialog::Accepted); };
  QPrinter& printer = preview.Printer();
  printer.setPrinterName(chosen.printerName());
  if (dialog) {
    printer.setPageSize(chosen.pageLayout().pageSize());
    printer.setPageOrientation(chosen.pageLayout().orientation());
  }
  auto* button = preview.findChild<QPushButton*>(dialog ? "btnPrintDialog" : "btnPrint");
  ASSERT_NE(button, nullptr);
  button->click();
}

// Every page of the reports and of the report windows, upright and across,
// on A4 and US Letter, printed by the scheduler onto the sheet: its ink
// stays inside the printable area of a printer whose four margins differ.
TEST_F(SystemPrinterTest, EveryPageKeepsItsInkInsideThePrintableAreaOfFourDifferentMargins) {
  test::PrivateCups cups(UnevenMarginsPpd(dir_));
  REQUIRE_PRIVATE_CUPS(cups);
  rec_.graph.SetActiveAccFilterIndex(0);
  const auto graphReport = [this](uint32_t selection) {
    return [this, selection](QPrinter& printer) {
      auto w = Window(printer, selection, 1, 2);
      ASSERT_EQ(w->Run(), QDialog::Accepted);
    };
  };
  const struct {
    const char* name;
    int minPages;
    std::function<void(QPrinter&)> print;
    bool ownPaper = false;  // printed on the report's paper (A4 or near it), upright
  } reports[] = {
      {"graph", 4, graphReport(rpt::kParams | rpt::kMinMax | rpt::kLegend | rpt::kGraphs)},
      {"project", 4,
       graphReport(rpt::kEventSummary | rpt::kTop10 | rpt::kHistogram | rpt::kProjLegend | rpt::kSumGraphs |
                   rpt::kSensorGraphs)},
      {"top10", 1,
       [this](QPrinter& printer) {
         TfrmHiAccRpt w;
         w.Init(rec_.graph);
         w.ExecPreview = [&printer](TReportPreview& p) { PrintFromPreview(p, printer); };
         w.Preview();
       }},
      {"top10-as-set-up", 1,
       [this](QPrinter& printer) {
         TfrmHiAccRpt w;
         w.Init(rec_.graph);
         w.ExecPreview = [&printer](TReportPreview& p) { PrintFromPreview(p, printer, false); };
         w.Preview();
       },
       true},
      {"histogram", 1,
       [](QPrinter& printer) {
         TfrmHistRpt w;
         const TAxisBins5 counts{{{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {2, 2, 2, 2, 2}}};
         w.Fill(counts, {"0-1 G", "1-2 G", "2-3 G", "3-4 G", "4-5 G"}, 1234, TReportRange{0, 1}, 0, nullptr);
         w.ExecPreview = [&printer](TReportPreview& p) { PrintFromPreview(p, printer); };
         w.Preview();
       }},
  };
  int job = 0;
  for (const UnevenPaper& paper : kUneven) {
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
      for (const auto& report : reports) {
        const QString name = QString("uneven-%1-%2-%3")
                                 .arg(paper.key, orientation == QPageLayout::Portrait ? "portrait" : "landscape",
                                      report.name);
        SCOPED_TRACE(name.toStdString());
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(QString::fromStdString(cups.Queue()));
        printer.setPageSize(PrinterPaper(printer, paper.key));
        printer.setPageOrientation(orientation);
        ASSERT_EQ(printer.pageLayout().pageSize().key(), paper.key);
        report.print(printer);
        if (HasFatalFailure()) return;
        const QString printed = cups.PrintedFile(++job);
        ASSERT_FALSE(printed.isEmpty()) << cups.Jobs().toStdString();
        test::KeepPdfPages(printed, name);
        const int pages = test::PdfPages(printed);
        EXPECT_GE(pages, report.minPages);
        // At 72 dpi a pixel is a point; one the printable area covers only
        // in part may carry ink.
        const UnevenPaper& sheet = report.ownPaper ? kUneven[0] : paper;
        const QRectF area = sheet.OnSheet();
        const QRect printable(QPoint(static_cast<int>(std::floor(area.left())), static_cast<int>(std::floor(area.top()))),
                              QPoint(static_cast<int>(std::ceil(area.right())) - 1,
                                     static_cast<int>(std::ceil(area.bottom())) - 1));
        for (int i = 1; i <= pages; ++i) {
          const test::PageInk ink = test::PdfPageInk(printed, i, 72, QString::fromStdString(dir_));
          EXPECT_EQ(ink.page, sheet.sheet.toSize()) << "page " << i << ": the sheet, upright";
          ASSERT_FALSE(ink.ink.isNull()) << "page " << i;
          EXPECT_TRUE(printable.contains(ink.ink))
              << "page " << i << ": ink from (" << ink.ink.left() << ", " << ink.ink.top() << ") to ("
              << ink.ink.right() << ", " << ink.ink.bottom() << "), printable (" << printable.left() << ", "
              << printable.top() << ") to (" << printable.right() << ", " << printable.bottom() << ")";
        }
      }
    }
  }
}

// A report's print preview on a system printer only draws its pages: showing
// and repainting it asks the printing system nothing and queues no job, even
// with the printing system hung once the preview was made (the window is not
// held), and it shows as many pages as "Print" then sends to the queue.
TEST_F(SystemPrinterTest, APreviewOnASystemPrinterDrawsItsPagesAndQueuesNoJob) {
  const struct {
    const char* what;
    bool hung;
  } cases[] = {{"printing system answering", false}, {"printing system hung while the preview is open", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::PrivateCups cups;
    REQUIRE_PRIVATE_CUPS(cups);
    TfrmHiAccRpt w;
    w.Init(rec_.graph);
    int shown = 0, printed = 0;
    w.ExecPreview = [&](TReportPreview& p) {
      ASSERT_EQ(p.Printer().outputFormat(), QPrinter::NativeFormat);
      ASSERT_EQ(p.Printer().printerName().toStdString(), cups.Queue());
      QPrintPreviewWidget& preview = *p.PreviewWidget();
      int paints = 0;
      QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&paints] { ++paints; });
      if (c.hung) cups.Freeze();
      const auto start = std::chrono::steady_clock::now();
      try {
        p.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 60000)) << "the preview was not drawn";
        preview.updatePreview();
      } catch (const std::exception& e) {
        FAIL() << "the preview raised: " << e.what();
      }
      EXPECT_LT(std::chrono::steady_clock::now() - start, 8 * kSystemPrintAnswerBound)
          << "the library's own wait for an answer is a minute";
      EXPECT_GE(paints, 2) << "painted again";
      shown = preview.pageCount();
      cups.Thaw();
      EXPECT_TRUE(cups.JobIds().empty()) << "the preview queued a job: " << cups.Jobs().toStdString();
      // The preview's "Print" still prints.
      auto* print = p.findChild<QPushButton*>("btnPrint");
      ASSERT_NE(print, nullptr);
      print->click();
      ASSERT_EQ(cups.JobIds().size(), 1u) << cups.Jobs().toStdString();
      const QString file = cups.PrintedFile(cups.JobIds()[0]);
      ASSERT_FALSE(file.isEmpty()) << cups.Jobs().toStdString();
      printed = test::PdfPages(file);
    };
    w.Preview();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(shown, printed) << "the preview shows the pages printed";
  }
}

// A preview made while the printing system keeps silent has no printer to
// print to: "Print" opens the print dialog, which offers a file, and the file
// gets the pages; the preview never closes as if it had printed.  A printing
// system that kept silent past the bound is not asked again while the
// question it left unanswered is still out: the next one comes back at once,
// where the library would wait a minute again.
TEST_F(SystemPrinterTest, APreviewMadeWhileThePrintingSystemIsHungPrintsIntoAChosenFile) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  cups.Freeze();
  EXPECT_FALSE(SystemPrinters());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SystemPrinters(std::chrono::minutes(5)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kSystemPrintAnswerBound) << "asked again";
  TfrmHiAccRpt w;
  w.Init(rec_.graph);
  const QString file = QString::fromStdString(dir_) + "/preview.pdf";
  int dialogs = 0;
  bool closedAsPrinted = false;
  w.ExecPreview = [&](TReportPreview& p) {
    EXPECT_NE(p.Printer().outputFormat(), QPrinter::NativeFormat);
    p.ExecPrintDialog = [&](QPrintDialog& d) {
      ++dialogs;
      d.printer()->setOutputFileName(file);
      return int(QDialog::Accepted);
    };
    auto* print = p.findChild<QPushButton*>("btnPrint");
    ASSERT_NE(print, nullptr);
    print->click();
    closedAsPrinted = p.result() == QDialog::Accepted;
  };
  w.Preview();
  EXPECT_EQ(dialogs, 1) << "the print dialog chooses where the pages go";
  EXPECT_TRUE(closedAsPrinted);
  EXPECT_GT(test::PdfPages(file), 0);
  cups.Thaw();
  EXPECT_TRUE(QTest::qWaitFor([] { return SystemPrinters().has_value(); }, 120000))
      << "asked again once it answers";
}

}  // namespace
}  // namespace tavrilon
