// The program's print commands against a printing system of the test's own:
// a scheduler that hangs holds neither the start nor a print into a file, and
// the paper chosen in the options' Printer Setup, in the print dialog and for
// a report window stays chosen through Qt's dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "app/data/tq_data_frm.h"
#include "app/options/prop_frm.h"
#include "app/params/param_frm_ex.h"
#include "data_test_support.h"
#include "print_test_support.h"
#include "private_cups.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/print/printing_system.h"
#include "views/print/report_panel_printer.h"
#include "views/reports/hi_acc_rpt_frm.h"
#include "views/reports/hist_rpt_frm.h"
#include "views/reports/hist_setup_frm.h"
#include "views/reports/prn_prog_frm.h"

namespace tavrilon {
namespace {

using Clock = std::chrono::steady_clock;

// The longest the window may be held by a printing system that does not
// answer: a few of the program's bounds, where the library alone waits
// minutes.
constexpr auto kHeldAtMost = 8 * kSystemPrintAnswerBound;

// The data window of a recording opened in the program, whose section
// dialogs are accepted as they come.
TTqDataFrm* OpenARecording(TProgram& program, const std::string& dir) {
  TTqDataFrm* w = test::OpenARecording(program, dir);
  if (w) w->ExecDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
  return w;
}

// The modal dialog of type D that the program shows next, handed to `user`,
// which ends it.
template <class D>
void WhenShown(std::function<void(D&)> user) {
  QTimer::singleShot(0, [user] {
    if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) user(*d);
    else ADD_FAILURE() << "no " << typeid(D).name() << " shown";
  });
}

// The size of a PDF's first page in points as pdfinfo gives it; empty
// without one.
QSizeF PdfPageSize(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  if (!p.waitForFinished(30000)) return {};
  const auto m = QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+) pts")
                     .match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// "W x H" in whole points.
std::string InPoints(const QSizeF& size) {
  return std::to_string(std::lround(size.width())) + " x " + std::to_string(std::lround(size.height()));
}

// Runs a print dialog as a user does: `choose` picks in it, then it is
// accepted.
int ChooseAndAccept(QPrintDialog& d, std::function<void(QPrintDialog&)> choose) {
  QTimer::singleShot(0, &d, [&d, choose] {
    choose(d);
    d.accept();
  });
  test::ModalDeadline bound("the print dialog");
  return d.exec();
}

// Picks the printer named in the print dialog's list of printers (its last
// entry is the file).
std::function<void(QPrintDialog&)> PickPrinter(const std::string& name) {
  return [name](QPrintDialog& d) {
    auto* printers = d.findChild<QComboBox*>("printers");
    ASSERT_NE(printers, nullptr);
    const int at = printers->findText(QString::fromStdString(name));
    ASSERT_GE(at, 0) << name << " not offered";
    printers->setCurrentIndex(at);
  };
}

// A scheduler that hangs (stopped dead while it holds its socket) before the
// program starts, or after it started and before Print: the main window
// comes, the user is told of the system printer and Print goes on into a
// file, each within a few of the program's bounds, and the file is written.
TEST(ShellPrint, AHungPrintingSystemHoldsNeitherTheStartNorAPrintIntoAFile) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  struct Case {
    const char* what;
    bool hungAtStart;
    std::vector<std::string> told;  // before the print dialog
  } cases[] = {
      {"hung before the start: no system printer is known", true, {}},
      {"hung after a system printer was made",
       false,
       {"The system printer \"" + cups.Queue() +
        "\" is unavailable: the printing system does not answer.\r\nPrint to a file instead?"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (k.hungAtStart) cups.Freeze();
    test::ScopedDialogs dialogs;
    const auto start = Clock::now();
    TProgram program(test::ProgramTestOptions());
    program.Start({});
    program.MainFrm()->show();
    const auto started = Clock::now() - start;
    EXPECT_LT(started, kHeldAtMost) << "the main window came after "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(started).count()
                                    << " ms";
    const std::string dir = test::MakeTempDir("shellprint");
    TTqDataFrm* w = OpenARecording(program, dir);
    ASSERT_NE(w, nullptr);
    if (!k.hungAtStart) {
      ASSERT_EQ(program.PropFrm()->Printer().printerName().toStdString(), cups.Queue());
      cups.Freeze();
    }
    const QString file = QString::fromStdString(dir + "/report.pdf");
    bool offered = false;
    program.MainFrm()->ExecPrintDialog = [&](QPrintDialog& d) {
      offered = true;
      EXPECT_EQ(d.printer()->outputFormat(), QPrinter::PdfFormat) << "the dialog offers a file";
      d.printer()->setOutputFileName(file);
      return static_cast<int>(QDialog::Accepted);
    };
    dialogs->AnswerModal(mrYes);
    const auto printing = Clock::now();
    program.MainFrm()->Action("ActionPrint")->trigger();
    const auto printed = Clock::now() - printing;
    EXPECT_EQ(dialogs->Texts(), k.told);
    EXPECT_TRUE(offered) << "no print dialog";
    EXPECT_LT(printed, kHeldAtMost) << "Print held the window "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(printed).count()
                                    << " ms";
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "the file was not written";
    const QByteArray written = pdf.readAll();
    EXPECT_TRUE(written.startsWith("%PDF-") && written.trimmed().endsWith("%%EOF")) << "not a whole PDF";
    program.Stop();
    cups.Thaw();
  }
}

// US Letter chosen in the options' Printer Setup for an A4 printer is shown
// there again and stays on the printer through the print dialog of the main
// window's Print; a report window prints on its own A4 through its print
// dialog on a US Letter printer.  Each dialog is Qt's own, accepted as a user
// does.
TEST(ShellPrint, ThePaperChosenStaysChosenThroughTheProgramsDialogs) {
  const std::string dir = test::MakeTempDir("shellpaper");
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  TTqDataFrm* window = OpenARecording(program, dir);
  ASSERT_NE(window, nullptr);
  TMainFrm& main = *program.MainFrm();
  QPrinter& printer = program.PropFrm()->Printer();
  ASSERT_EQ(printer.printerName().toStdString(), cups.Queue());
  ASSERT_EQ(printer.pageLayout().pageSize().key(), "A4") << "the printer's own paper";

  std::string shown;
  WhenShown<QPageSetupDialog>([&](QPageSetupDialog& d) {
    auto* paper = d.findChild<QComboBox*>("pageSizeCombo");
    ASSERT_NE(paper, nullptr);
    paper->setCurrentIndex(paper->findText("US Letter"));
    d.accept();
  });
  main.Action("ActionPrinterSetup")->trigger();
  EXPECT_EQ(printer.pageLayout().pageSize().key(), "Letter");
  WhenShown<QPageSetupDialog>([&](QPageSetupDialog& d) {
    if (auto* paper = d.findChild<QComboBox*>("pageSizeCombo")) shown = paper->currentText().toStdString();
    d.accept();
  });
  main.Action("ActionPrinterSetup")->trigger();
  EXPECT_EQ(shown, "US Letter") << "Printer Setup shows the paper chosen";
  EXPECT_EQ(printer.pageLayout().pageSize().key(), "Letter");

  main.ExecPrintDialog = [](QPrintDialog& d) {
    QTimer::singleShot(0, &d, [&d] { d.accept(); });
    test::ModalDeadline bound("the print dialog");
    return d.exec();
  };
  std::string printedOn;
  window->ExecPrint = [&](TPrnProgFrm&) {
    printedOn = printer.pageLayout().pageSize().key().toStdString();
    return static_cast<int>(QDialog::Rejected);
  };
  main.Action("ActionPrint")->trigger();
  EXPECT_EQ(printedOn, "Letter") << "the print dialog kept the paper chosen";

  // The report's own paper is A4; the print dialog's page properties start
  // from the printer's own, which now is US Letter.
  ASSERT_TRUE(cups.SetDefault("PageSize", "Letter"));

  window->ExecPreview = [](TReportPreview& preview) {
    preview.ExecPrintDialog = [](QPrintDialog& d) {
      QTimer::singleShot(0, &d, [&d] { d.accept(); });
      test::ModalDeadline bound("the report's print dialog");
      return d.exec();
    };
    auto* button = preview.findChild<QPushButton*>("btnPrintDialog");
    ASSERT_NE(button, nullptr);
    button->click();
  };
  window->Action("ActionHighestAcc")->trigger();
  const std::vector<int> jobs = cups.JobIds();
  ASSERT_EQ(jobs.size(), 1u) << cups.Jobs().toStdString();
  EXPECT_EQ(cups.JobAttribute(jobs[0], "media"), "A4") << "the report's own paper";
  program.Stop();
}

// Prints both reports of the recording, the top-10 report and the
// histogram, each through its own command and its preview, where `print`
// presses Print or "Print...".
void PrintBothReports(TTqDataFrm& window, const std::function<void(TReportPreview&)>& print) {
  window.ExecPreview = print;
  window.Action("ActionHighestAcc")->trigger();
  window.Action("ActionAccHistogram")->trigger();
  TfrmHistSetup* setup = window.HistSetup();
  ASSERT_NE(setup, nullptr);
  setup->ExecReport = [print](TfrmHistRpt& report) {
    report.ExecPreview = print;
    report.Preview();
  };
  QPushButton* button = nullptr;
  for (QPushButton* b : setup->findChildren<QPushButton*>())
    if (b->text() == "Print") button = b;
  ASSERT_NE(button, nullptr);
  button->click();
  setup->close();
}

// The preview's button of that name pressed; with "Print...", `choose` picks
// in the print dialog.
std::function<void(TReportPreview&)> Press(const char* name, std::function<void(QPrintDialog&)> choose = nullptr) {
  return [name, choose](TReportPreview& preview) {
    if (choose) preview.ExecPrintDialog = [choose](QPrintDialog& d) { return ChooseAndAccept(d, choose); };
    auto* button = preview.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(preview.result(), QDialog::Accepted) << "not printed";
  };
}

// Another queue chosen in the main window's print dialog: the top-10 and the
// histogram reports print there, each on its own paper, not on the
// printing system's default.  A queue chosen in a report's print dialog is
// then the one chosen for every print.
TEST(ShellPrint, TheReportsPrintOnThePrinterChosenLast) {
  const std::string dir = test::MakeTempDir("shellchosen");
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  const std::string other = cups.AddQueue();
  ASSERT_FALSE(other.empty());
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  TTqDataFrm* window = OpenARecording(program, dir);
  ASSERT_NE(window, nullptr);
  QPrinter& printer = program.PropFrm()->Printer();
  ASSERT_EQ(printer.printerName().toStdString(), cups.Queue()) << "the default queue";

  program.MainFrm()->ExecPrintDialog = [&](QPrintDialog& d) { return ChooseAndAccept(d, PickPrinter(other)); };
  window->ExecPrint = [](TPrnProgFrm&) { return static_cast<int>(QDialog::Rejected); };
  program.MainFrm()->Action("ActionPrint")->trigger();
  ASSERT_EQ(printer.printerName().toStdString(), other) << "chosen in the print dialog";

  struct Case {
    const char* what;
    std::function<void(TReportPreview&)> print;
    std::string queue;  // where both jobs go
  } cases[] = {
      {"Print, after the other queue was chosen in the main window", Press("btnPrint"), other},
      {"Print... with the default queue chosen in the report's dialog", Press("btnPrintDialog", PickPrinter(cups.Queue())),
       cups.Queue()},
      {"Print after that", Press("btnPrint"), cups.Queue()},
  };
  std::vector<int> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintBothReports(*window, c.print);
    EXPECT_EQ(printer.printerName().toStdString(), c.queue) << "the printer chosen last";
    std::vector<int> jobs;
    for (const std::string& queue : {cups.Queue(), other})
      for (int id : cups.JobIds(queue))
        if (std::find(seen.begin(), seen.end(), id) == seen.end()) {
          EXPECT_EQ(queue, c.queue) << "job " << id << " went to the wrong queue";
          jobs.push_back(id);
        }
    std::sort(jobs.begin(), jobs.end());
    ASSERT_EQ(jobs.size(), 2u) << cups.Jobs().toStdString();
    seen.insert(seen.end(), jobs.begin(), jobs.end());
    // The top-10 report's 210.82 x 297.18 mm goes onto the queue's A4, a few
    // points from it; the histogram's A4 stays A4.
    for (int id : jobs) {
      EXPECT_EQ(cups.JobAttribute(id, "media"), "A4") << "job " << id;
      const QString sheets = cups.PrintedFile(id);
      ASSERT_FALSE(sheets.isEmpty()) << cups.Jobs().toStdString();
      EXPECT_EQ(InPoints(PdfPageSize(sheets)), "595 x 842") << "job " << id;
    }
  }
  program.Stop();
}

// The parameter window's summary prints on the queue chosen last too.
TEST(ShellPrint, TheParameterSummaryPrintsOnThePrinterChosenLast) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  const std::string other = cups.AddQueue();
  ASSERT_FALSE(other.empty());
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  program.PropFrm()->Printer().setPrinterName(QString::fromStdString(other));
  TParamFrmEx* params = program.ParamFrm();
  ASSERT_NE(params, nullptr);
  params->LoadDefaults("summary");
  params->Frame().ExecPreview = Press("btnPrint");
  params->Frame().PrintSummary();
  EXPECT_TRUE(cups.JobIds(cups.Queue()).empty()) << "a job on the default queue";
  const std::vector<int> jobs = cups.JobIds(other);
  ASSERT_EQ(jobs.size(), 1u) << cups.Jobs().toStdString();
  EXPECT_EQ(cups.JobAttribute(jobs[0], "media"), "A4");
  program.Stop();
}

// Each report printed into a file through its print dialog (without LANG, as
// a desktop session may start the program) keeps its own paper in the file,
// where the dialog would put its own default.
TEST(ShellPrint, TheReportsPrintIntoAFileOnTheirOwnPaper) {
  const test::ScopedEnv noLanguage("LANG", nullptr);
  const std::string dir = test::MakeTempDir("shellreportfile");
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  TTqDataFrm* window = OpenARecording(program, dir);
  ASSERT_NE(window, nullptr);
  std::vector<QString> files;
  const auto intoFile = [&](QPrintDialog& d) {
    auto* printers = d.findChild<QComboBox*>("printers");
    auto* name = d.findChild<QLineEdit*>("filename");
    ASSERT_TRUE(printers && name);
    printers->setCurrentIndex(printers->count() - 1);
    files.push_back(QString::fromStdString(dir + "/report" + std::to_string(files.size()) + ".pdf"));
    name->setText(files.back());
  };
  PrintBothReports(*window, Press("btnPrintDialog", intoFile));
  ASSERT_EQ(files.size(), 2u);
  const std::string own[] = {InPoints(TfrmHiAccRpt().PageSetup().paper.size(QPageSize::Point)),
                             InPoints(TfrmHistRpt().PageSetup().paper.size(QPageSize::Point))};
  EXPECT_EQ(own[0], "598 x 842") << "210.82 x 297.18 mm";
  EXPECT_EQ(own[1], "595 x 842") << "A4";
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(InPoints(PdfPageSize(files[i])), own[i]) << files[i].toStdString();
  program.Stop();
}

}  // namespace
}  // namespace tavrilon
