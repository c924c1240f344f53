// A print run through the progress window, as the data window starts it:
// what a selection prints, the current page, the margins, Cancel at its two
// moments, the close box during a run and an exception inside a section.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <utility>

#include "params/tr_device_details.h"
#include "params/tr_device_features.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "screenshot.h"
#include "small_disk.h"
#include "test_support.h"
#include "views/print/print_file_target.h"
#include "views/reports/prn_prog_frm.h"
#include "views/reports/rpt_selector_frm.h"

namespace tavrilon {
namespace {

class PrnProgFrmTest : public ::testing::Test {
 protected:
  PrnProgFrmTest() {
    RegisterDeviceFeaturesClass();
    RegisterDeviceDetailsClass();
    printer_.setResolution(300);
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(pdf_);
    printer_.setPageOrientation(QPageLayout::Landscape);
  }
  ~PrnProgFrmTest() override {
    UnregisterDeviceDetailsClass();
    UnregisterDeviceFeaturesClass();
  }
  std::unique_ptr<TPrnProgFrm> Window(uint32_t selection, int from = 1, int to = 2) {
    auto w = std::make_unique<TPrnProgFrm>(printer_);
    w->StartTimer()->setInterval(0);
    w->SelectedPages = selection;
    w->GraphPrinter().Graph = &rec_.graph;
    w->GraphPrinter().FromPage = from;
    w->GraphPrinter().ToPage = to;
    w->GraphPrinter().Options.useMargins = true;
    return w;
  }
  // The run's modal loop, bounded: a window that never ends its run fails
  // the test instead of holding it.
  static int Run(TPrnProgFrm& w) {
    test::ModalDeadline bound("the print progress window to end its run");
    return w.Run();
  }
  std::string dir_ = test::MakeTempDir("prnprog");
  QString pdf_ = QString::fromStdString(dir_ + "/run.pdf");
  QPrinter printer_{QPrinter::HighResolution};
  test::ReportRecording rec_{dir_};
};

TEST_F(PrnProgFrmTest, SelectionsPagesAndTheCurrentPage) {
  struct Case {
    const char* name;
    uint32_t selection;
    int from, to;
    int pages;  // -1: no file
  } cases[] = {
      {"nothing ticked: no file", 0, 1, 2, -1},
      {"Min / Max and Legend: two pages", rpt::kMinMax | rpt::kLegend, 1, 2, 2},
      {"two graph pages", rpt::kGraphs, 1, 2, 2},
      {"the current page only", rpt::kGraphs, -1, -1, 1},
  };
  rec_.graph.SetCurrentPage(1);
  for (const Case& c : cases) {
    QFile::remove(pdf_);
    auto w = Window(c.selection, c.from, c.to);
    EXPECT_EQ(Run(*w), QDialog::Accepted) << c.name;
    EXPECT_EQ(test::PdfPages(pdf_), c.pages) << c.name;
    EXPECT_FALSE(QFile::exists(pdf_ + ".part")) << c.name;
    if (c.from == -1) {
      EXPECT_EQ(w->GraphPrinter().FromPage, 2) << c.name;
      EXPECT_EQ(w->GraphPrinter().ToPage, 2) << c.name;
      EXPECT_DOUBLE_EQ(w->GraphPrinter().PrintFromTime(), rec_.graph.ScaleTime().PageTimeMin) << c.name;
    }
  }
  EXPECT_EQ(rec_.graph.CurrentPage(), 1) << "the graph is back on its page";
  EXPECT_FALSE(rec_.graph.IsPrinting());
}

TEST_F(PrnProgFrmTest, WithoutMarginsTheGraphFillsTheWidth) {
  auto w = Window(rpt::kGraphs, 1, 1);
  w->GraphPrinter().Options.useMargins = false;
  std::vector<QRect> rects;
  w->GraphPrinter().OnGraphRect = [&](const QRect& r) { rects.push_back(r); };
  ASSERT_EQ(Run(*w), QDialog::Accepted);
  ASSERT_EQ(rects.size(), 1u);
  // The printable area: the page layout's margins are the printer's own.
  const QRect page = printer_.pageLayout().paintRectPixels(300);
  EXPECT_EQ(rects[0].left(), 0);
  EXPECT_EQ(rects[0].width(), page.width());
  // One logo height above the graph, one kept free below it.
  const int logoH = (page.height() - rects[0].height()) / 2;
  EXPECT_EQ(rects[0].height(), page.height() - 2 * logoH);
  EXPECT_GT(logoH, 0);
}

TEST_F(PrnProgFrmTest, CancelBeforeTheFirstSectionPrintsItAlone) {
  auto w = Window(rpt::kMinMax | rpt::kLegend | rpt::kGraphs);
  QTimer::singleShot(0, w.get(), [&] { w->CancelButton()->click(); });
  w->StartTimer()->setInterval(50);
  EXPECT_EQ(Run(*w), TPrnProgFrm::kAbort);
  EXPECT_EQ(test::PdfPages(pdf_), 1);
}

TEST_F(PrnProgFrmTest, CancelInGraphPagesLeavesNoFileAndCloseActsAsCancel) {
  auto w = Window(rpt::kMinMax | rpt::kGraphs, 1, 3);
  bool refused = false;
  w->GraphPrinter().OnGraphRect = [&](const QRect&) {
    QCloseEvent close;
    QCoreApplication::sendEvent(w.get(), &close);
    refused = !close.isAccepted() && w->isVisible();
    test::SaveScreenshot(w->grab().toImage(), "print-progress");
  };
  EXPECT_EQ(Run(*w), TPrnProgFrm::kAbort);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(w->GraphPrinter().JobAborted());
  EXPECT_FALSE(QFile::exists(pdf_));
  EXPECT_TRUE(QDir(QString::fromStdString(dir_)).entryList({"run.pdf*"}, QDir::AllEntries | QDir::Hidden).isEmpty())
      << "the file written under a name of its own is gone too";
}

// The progress window's page label follows the graph pages as they are
// drawn, in each run of graph pages (the graphs, the summary) from its first.
TEST_F(PrnProgFrmTest, ThePageLabelCountsThePagesAsTheyArePrinted) {
  struct Case {
    const char* what;
    uint32_t selection;
    int to;
    std::vector<std::string> shown;  // the label as each graph page is drawn
  } cases[] = {
      {"one run after another section", rpt::kMinMax | rpt::kGraphs, 3, {"1 of 3", "2 of 3", "3 of 3"}},
      {"two runs of two pages", rpt::kGraphs | rpt::kSumGraphs, 2, {"1 of 2", "2 of 2", "1 of 2", "2 of 2"}},
      {"two runs of three pages", rpt::kLegend | rpt::kGraphs | rpt::kSumGraphs, 3,
       {"1 of 3", "2 of 3", "3 of 3", "1 of 3", "2 of 3", "3 of 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = Window(c.selection, 1, c.to);
    std::vector<std::string> shown;
    w->GraphPrinter().OnGraphRect = [&](const QRect&) { shown.push_back(w->PageLabel()->text().toStdString()); };
    EXPECT_EQ(Run(*w), QDialog::Accepted);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(w->PageLabel()->text().toStdString(), c.shown.back());
  }
}

// Printing into a file writes the file the user chose and nothing else:
// files and folders beside it that look like a print's leftovers stay as
// they are; a file that cannot be written (a full disk too) is named with
// the reason.
TEST_F(PrnProgFrmTest, PrintToFileTouchesNoOtherFileAndNamesTheFileItCannotWrite) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prnfile")));
  {
    QFile mine(folder.filePath("keep.pdf.part"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own");
  }
  // What an interrupted print into "left.pdf" may have left, under a name a
  // print of its own could draw.
  const QString leftover = folder.filePath("left.pdf.000000.part");
  {
    QFile left(leftover);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("an interrupted print's");
  }
  ASSERT_TRUE(folder.mkdir("trap.pdf.part"));
  ASSERT_TRUE(folder.mkdir("taken.pdf"));
  const test::SmallDisk small(folder.filePath("small"));
  CHECK_SMALL_DISK(small);
  struct Case {
    const char* what;
    const char* file;
    const char* error;  // "" when the print goes through
  } cases[] = {
      {"beside a file of the user's named as a print's leftover", "keep.pdf", ""},
      {"beside a folder named so", "trap.pdf", ""},
      {"beside an interrupted print's leftover", "left.pdf", ""},
      {"into the same file once more", "left.pdf", ""},
      {"a folder where the file should be", "taken.pdf", "Is a directory"},
      {"a folder that is not there", "gone/x.pdf", "No such file or directory"},
      {"a disk that is full", "small/x.pdf", "No space left on device"},
  };
  for (const Case& c : cases) {
    if (!small.Mounted() && QString(c.file).startsWith("small/")) continue;
    SCOPED_TRACE(c.what);
    const QString target = folder.filePath(c.file);
    printer_.setOutputFileName(target);
    auto w = Window(rpt::kMinMax | rpt::kGraphs, 1, 2);
    std::string error;
    try {
      Run(*w);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (*c.error) {
      EXPECT_EQ(error, "The file \"" + target.toStdString() + "\" could not be written: " + c.error);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(test::PdfPages(target), 3);
    }
    EXPECT_EQ(printer_.outputFileName(), target) << "the printer keeps the file chosen";
  }
  QFile mine(folder.filePath("keep.pdf.part"));
  ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
  EXPECT_EQ(mine.readAll(), "the user's own");
  QFile left(leftover);
  ASSERT_TRUE(left.open(QIODevice::ReadOnly));
  EXPECT_EQ(left.readAll(), "an interrupted print's");
  EXPECT_TRUE(QFileInfo(folder.filePath("trap.pdf.part")).isDir());
  EXPECT_TRUE(QFileInfo(folder.filePath("taken.pdf")).isDir());
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
            (QStringList{"keep.pdf", "keep.pdf.part", "left.pdf", "left.pdf.000000.part", "small", "taken.pdf",
                         "trap.pdf", "trap.pdf.part"}))
      << "no file of the prints' own is left";
  EXPECT_EQ(QDir(folder.filePath("small")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{})
      << "a document cut short is not left as the file";
}

// Two prints into one file at once (two windows printing to it): each is
// written under a name of its own, and the file is the print that ended last.
TEST_F(PrnProgFrmTest, TwoPrintsIntoOneFileAtOnceEachWriteUnderANameOfTheirOwn) {
  const QDir folder(QString::fromStdString(test::MakeTempDir("prntwice")));
  const QString target = folder.filePath("both.pdf");
  QPrinter other(QPrinter::HighResolution);
  other.setOutputFormat(QPrinter::PdfFormat);
  for (QPrinter* p : {&printer_, &other}) p->setOutputFileName(target);
  TPrintFileTarget first(printer_);
  std::optional<TPrintFileTarget> second;
  try {
    second.emplace(other);
  } catch (const EPrintFile& e) {
    FAIL() << "the second print could not begin: " << e.what();
  }
  ASSERT_NE(first.Written(), second->Written());
  // Each a whole document, as a print writes it.
  for (auto [file, text] : {std::pair{&first, "%PDF first\n%%EOF\n"}, std::pair{&*second, "%PDF second\n%%EOF\n"}}) {
    QFile written(file->Written());
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(text);
  }
  first.Commit();
  second->Commit();
  QFile both(target);
  ASSERT_TRUE(both.open(QIODevice::ReadOnly));
  EXPECT_EQ(both.readAll(), "%PDF second\n%%EOF\n");
  second.reset();
  EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"both.pdf"});
}

TEST_F(PrnProgFrmTest, ExceptionInASectionReachesTheCallerWithTheGraphRestored) {
  rec_.graph.SetCurrentPage(1);
  const TScales shown = rec_.graph.Scales();
  auto w = Window(rpt::kSensorGraphs, 1, 2);
  int calls = 0;
  w->GraphPrinter().OnGraphRect = [&](const QRect&) {
    EXPECT_TRUE(rec_.graph.IsPrinting());
    if (++calls == 2) throw std::runtime_error("paper jam");
  };
  EXPECT_THROW(Run(*w), std::runtime_error);
  EXPECT_EQ(rec_.graph.CurrentPage(), 1);
  EXPECT_EQ(rec_.graph.Scales(), shown) << "the sensor pages' channels are put back";
  EXPECT_FALSE(rec_.graph.IsPrinting());
  EXPECT_EQ(rec_.graph.ColorMode(), TColorMode::cmColor);
  EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(PrnProgFrmTest, ARunDrawnFirstReachesThePrinterOnlyWhenComplete) {
  struct Case {
    const char* name;
    bool cancel;
    int pages;        // -1: no file
    size_t graphRects;  // the first drawing and, when complete, the printer's
  } cases[] = {
      {"complete: drawn twice", false, 2, 4},
      {"cancelled in the graph pages: nothing printed", true, -1, 1},
  };
  for (const Case& c : cases) {
    QFile::remove(pdf_);
    auto w = Window(rpt::kGraphs, 1, 2);
    w->GraphPrinter().RenderFirst = true;
    std::vector<QRect> rects;
    w->GraphPrinter().OnGraphRect = [&](const QRect& r) {
      rects.push_back(r);
      if (c.cancel) w->CancelButton()->click();
    };
    EXPECT_EQ(Run(*w), c.cancel ? TPrnProgFrm::kAbort : QDialog::Accepted) << c.name;
    EXPECT_EQ(test::PdfPages(pdf_), c.pages) << c.name;
    EXPECT_EQ(rects.size(), c.graphRects) << c.name;
    if (rects.size() == 4) {
      EXPECT_EQ(rects[0], rects[2]) << "both drawings alike";
    }
  }
}

TEST(RptSelectors, SelectionBitsAndDefaults) {
  TfrmGraphRptSelector g;
  EXPECT_EQ(g.Selection(), rpt::kGraphs);
  TGraphPrintOptions o;
  o.graphLegend = true;
  o.graphMinMax = true;
  g.ApplyDefaults(o);
  EXPECT_EQ(g.Selection(), rpt::kGraphs | rpt::kLegend | rpt::kMinMax);
  g.SetSelection(0);
  EXPECT_EQ(g.Selection(), 0u);
  g.SetSelection(rpt::kParams);
  EXPECT_EQ(g.Selection(), rpt::kParams);
  TfrmProjRptSelector p;
  EXPECT_EQ(p.Selection(), rpt::kEventSummary);
  p.SetSelection(rpt::kSensorGraphs | rpt::kTop10);
  EXPECT_EQ(p.Selection(), rpt::kSensorGraphs | rpt::kTop10);
  // A part of the sensor bits is not the sensor section.
  p.SetSelection(0x20020);
  EXPECT_FALSE(p.Box(5)->isChecked());
  test::SaveScreenshot(p.grab().toImage(), "proj-rpt-selector");
}

}  // namespace
}  // namespace tavrilon
