// The top-10 report window over a page of a small recording: its rows, the
// "-" cells of axes left out, the dominant axis's colour, the optional panels,
// the empty grid, and its printed page.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "foundation/user_locale.h"

#include "screenshot.h"
#include "small_disk.h"
#include "paused_fifo.h"
#include "test_support.h"
#include "graph_fixtures.h"
#include "report_test_support.h"
#include "views/graph/tr_data_graph.h"
#include "views/print/report_panel_printer.h"
#include "views/reports/hi_acc_rpt_frm.h"

namespace tavrilon {
namespace {

using test::AddAcc;
using test::AddRow;
using test::kMinute;
using test::kT0;

struct PageFixture {
  TTRDataDB db;
  TTRDataGraph graph;
  explicit PageFixture(int events) {
    for (int i = 0; i < events; ++i)
      AddAcc(AddRow(db, kT0 + (i + 1) * kMinute), static_cast<int16_t>(100 + 37 * i),
             static_cast<int16_t>(-(50 + 61 * (i % 5))), static_cast<int16_t>(20 * i), 10 + i);
    AddRow(db, kT0 + 0.9).AddTemperatureEntry().set_temp(200);
    graph.SetSerial(424242);
    graph.SetDb(&db);
    test::SetGeometry(graph, 1);
  }
};

TEST(HiAccRptFrm, GridShowsTheTenHighestWithLeftOutAxesAndTheDominantColour) {
  PageFixture f(14);
  TScales shown = f.graph.Scales();
  shown.Exclude(TScaleItem::fsAccY);
  f.graph.SetScales(shown);
  TfrmHiAccRpt w;
  w.Init(f.graph);
  w.Fill();
  ASSERT_EQ(w.List().Count(), 10);
  EXPECT_EQ(w.Grid()->height(), 11 * TfrmHiAccRpt::kRowHeight);
  // Highest first: X grows with the minute, so the event of minute 14 leads.
  EXPECT_EQ(w.Cell(1, 0)->text().toStdString(), DateTimeToStr(kT0 + 14 * kMinute));
  for (int r = 1; r <= 10; ++r) {
    EXPECT_EQ(w.Cell(r, 3)->text(), "-") << r;
    EXPECT_EQ(w.Cell(r, 4)->text(), "-") << r;
    EXPECT_TRUE(w.Cell(r, 1)->isVisibleTo(&w)) << r;
  }
  const THiAcc* top = w.List().GetItem(0);
  const int dominantCol = top->HiFlg == 1 ? 1 : 5;
  EXPECT_TRUE(w.Cell(1, dominantCol)->styleSheet().contains("#A6CAF0"));
  EXPECT_FALSE(w.Cell(1, dominantCol == 1 ? 5 : 1)->styleSheet().contains("#A6CAF0"));
  EXPECT_TRUE(w.ExcludedPanel()->isVisibleTo(&w));
  EXPECT_EQ(w.ExcludedPanel()->height(), 60);
  EXPECT_FALSE(w.FilterPanel()->isVisibleTo(&w));
  test::SaveScreenshot(w.ReportPanel()->grab().toImage(), "top10-window");

  f.graph.AccFilters().GetFilter(1).SetValues(1000, 150, 5, 1000, 150, 5, 1000, 150, 5);
  f.graph.SetActiveAccFilterIndex(1);
  w.Fill();
  EXPECT_TRUE(w.FilterPanel()->isVisibleTo(&w));
  test::SaveScreenshot(w.ReportPanel()->grab().toImage(), "top10-window-filter");
}

TEST(HiAccRptFrm, PageWithoutEventsGivesTheHeaderOnly) {
  PageFixture f(0);
  TfrmHiAccRpt w;
  w.Init(f.graph);
  w.Fill();
  EXPECT_EQ(w.List().Count(), 0);
  EXPECT_EQ(w.Grid()->height(), TfrmHiAccRpt::kRowHeight);
  EXPECT_FALSE(w.Cell(1, 0)->isVisibleTo(&w));
  EXPECT_FALSE(w.ExcludedPanel()->isVisibleTo(&w));
}

TEST(HiAccRptFrm, PrintedPageAndPreview) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    PageFixture f(4);
    TfrmHiAccRpt w;
    w.Init(f.graph);
    w.Fill();
    const std::string dir = test::MakeTempDir("top10");
    const QString pdf = QString::fromStdString(dir + "/top10.pdf");
    ASSERT_EQ(PrintReportPanelToPdf(*w.ReportPanel(), w.PageSetup(), pdf), 1);
    EXPECT_EQ(test::PdfPages(pdf), 1);
    EXPECT_EQ(test::PdfTitle(pdf), "Top 10 acc values");
    const QString text = test::PdfPageText(pdf, 1);
    EXPECT_TRUE(text.contains("Top 10 acc values")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page 1 / 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("424242")) << text.toStdString();
    // The highest event's X value in the user's locale.
    EXPECT_TRUE(text.contains(QString::fromStdString(locale == std::string("C") ? "2.11" : "2,11")))
        << text.toStdString();
    test::KeepPdfPages(pdf, QString("top10-pdf-") + (locale == std::string("C") ? "C" : "de"));
  }

  PageFixture f(3);
  TfrmHiAccRpt w;
  w.Init(f.graph);
  bool shown = false;
  w.ExecPreview = [&](TReportPreview& p) {
    shown = true;
    p.show();
    EXPECT_NE(p.findChild<QWidget*>("btnPrint"), nullptr);
    EXPECT_NE(p.findChild<QWidget*>("btnPrintDialog"), nullptr);
    test::SaveScreenshot(p.grab().toImage(), "top10-preview");
  };
  w.Preview();
  EXPECT_TRUE(shown);
}

// The report printed into `file`, chosen in its print dialog: what the user
// was told, and whether the preview closed as printed.
std::pair<std::string, bool> PrintFromPreviewInto(TTRDataGraph& graph, const QString& file) {
  TfrmHiAccRpt w;
  w.Init(graph);
  QString told;
  bool closed = true;
  w.ExecPreview = [&](TReportPreview& p) {
    p.ExecPrintDialog = [&](QPrintDialog& d) {
      d.printer()->setOutputFormat(QPrinter::PdfFormat);
      d.printer()->setOutputFileName(file);
      return static_cast<int>(QDialog::Accepted);
    };
    QTimer::singleShot(0, &p, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        told = box->text();
        box->accept();
      }
    });
    auto* print = p.findChild<QPushButton*>("btnPrintDialog");
    ASSERT_NE(print, nullptr);
    print->click();
    closed = p.result() == QDialog::Accepted;
  };
  w.Preview();
  return {told.toStdString(), closed};
}

// The report printed into a file that cannot be written, chosen in its print
// dialog: the user is told of the file, named as a file, and why; the
// preview stays open, and nothing is left in the folder.
TEST(HiAccRptFrm, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("top10file")));
  ASSERT_TRUE(folder.mkdir("taken.pdf"));
  struct Case {
    const char* what;
    const char* file;
    const char* reason;
  } cases[] = {
      {"a folder that does not exist", "no-such-folder/report.pdf", "No such file or directory"},
      {"a folder where the file should be", "taken.pdf", "Is a directory"},
  };
  PageFixture f(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = folder.filePath(c.file);
    const auto [told, closed] = PrintFromPreviewInto(f.graph, file);
    EXPECT_EQ(told, "The file \"" + file.toStdString() + "\" could not be written: " + c.reason);
    EXPECT_FALSE(closed) << "closed as printed";
  }
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"taken.pdf"});
}

// The same on a disk that is full: the document cut short is not left as the
// file, nor anything else on the disk.
TEST(HiAccRptFrm, AFullDiskIsNamedAndLeavesNoFile) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("top10full")));
  const test::SmallDisk small(folder.filePath("small"));
  REQUIRE_SMALL_DISK(small);
  PageFixture f(3);
  const QString file = folder.filePath("small/report.pdf");
  const auto [told, closed] = PrintFromPreviewInto(f.graph, file);
  EXPECT_EQ(told, "The file \"" + file.toStdString() + "\" could not be written: No space left on device");
  EXPECT_FALSE(closed) << "closed as printed";
  EXPECT_EQ(QDir(folder.filePath("small")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{});
}

// Printed into a FIFO whose reader stops reading: the document goes on into
// it off the window thread, and a progress window answers meanwhile.  Its
// Cancel ends the print: the user is told it was aborted and the preview stays
// open.  A reader that goes on gets the whole document, and the preview closes
// as printed.  Nothing is left beside the FIFO either way.
TEST(HiAccRptFrm, AFifoWhoseReaderPausesLeavesTheWindowFreeAndCancelEndsThePrint) {
  const struct Case {
    const char* what;
    bool cancel;  // Cancel pressed while the FIFO is full, else the reader goes on
  } cases[] = {{"Cancel pressed", true}, {"the reader goes on", false}};
  PageFixture f(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QDir folder(QString::fromStdString(test::MakeTempDir("top10pause")));
    const QString pipe = folder.filePath("pipe");
    const QByteArray fifo = QFile::encodeName(pipe);
    // The reader reads nothing until it is let go: once the print has ended,
    // or, when it goes on, once the progress window showed over the full
    // FIFO.  Should the window thread be held in the FIFO, the reader takes
    // the rest after the bound of a modal wait.
    test::PausedFifo reader(pipe, std::chrono::seconds(30));
    ASSERT_TRUE(reader.Ok());
    TfrmHiAccRpt w;
    w.Init(f.graph);
    QString told;
    bool closed = true, answered = false;
    // The window thread's own timer: once the FIFO is full, it presses the
    // progress window's Cancel or lets the reader go on; it reads the message
    // that follows.
    QTimer press;
    press.setInterval(0);
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        told = box->text();
        box->accept();
        return;
      }
      if (answered || !reader.Full()) return;
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* cancel = window->isVisible() ? window->findChild<QPushButton*>("btnCancel") : nullptr;
        if (!cancel || !cancel->isEnabled()) continue;
        answered = true;
        test::SaveScreenshot(window->grab(), "top10-fifo-progress");
        if (c.cancel) cancel->click();
        else reader.Release();
      }
    });
    press.start();
    w.ExecPreview = [&](TReportPreview& p) {
      p.ExecPrintDialog = [&](QPrintDialog& d) {
        d.printer()->setOutputFormat(QPrinter::PdfFormat);
        d.printer()->setOutputFileName(pipe);
        return static_cast<int>(QDialog::Accepted);
      };
      auto* print = p.findChild<QPushButton*>("btnPrintDialog");
      ASSERT_NE(print, nullptr);
      print->click();
      closed = p.result() == QDialog::Accepted;
    };
    w.Preview();
    press.stop();
    EXPECT_TRUE(answered) << "the window never answered while the FIFO was full";
    const QByteArray got = reader.Finish();
    if (c.cancel) {
      EXPECT_EQ(told.toStdString(), "The print into \"" + pipe.toStdString() +
                                        "\" was aborted before the whole document was written.");
      EXPECT_FALSE(closed) << "closed as printed";
      EXPECT_FALSE(got.trimmed().endsWith("%%EOF")) << "the whole document went";
    } else {
      EXPECT_EQ(told.toStdString(), "");
      EXPECT_TRUE(closed) << "not closed as printed";
      EXPECT_TRUE(got.startsWith("%PDF-") && got.trimmed().endsWith("%%EOF")) << got.size() << " bytes";
    }
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still one";
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{"pipe"});
  }
}

}  // namespace
}  // namespace tavrilon
