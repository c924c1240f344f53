// A report printed on a system printer, through a printing system of the
// test's own (a CUPS scheduler with a cups-pdf queue): the job reaches the
// queue whole; with the scheduler stopped before the run or while its pages
// are drawn, the run ends with an error that names the printer and the
// reason, and the progress window does not close as if it had printed.
#include <gtest/gtest.h>

#include <QPrinter>
#include <cerrno>
#include <cstring>
#include <QPushButton>
#include <QTimer>

#include "params/tr_device_details.h"
#include "params/tr_device_features.h"
#include "private_cups.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "test_support.h"
#include "views/print/system_print_job.h"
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
};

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
    if (!cups.Available()) GTEST_SKIP() << "no printing system of the test's own can run here: " << cups.Why();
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
  if (!cups.Available()) GTEST_SKIP() << "no printing system of the test's own can run here: " << cups.Why();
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
