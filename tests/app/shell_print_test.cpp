// The program's print commands against a printing system of the test's own:
// a scheduler that hangs holds neither the start nor a print into a file, and
// the paper chosen in the options' Printer Setup, in the print dialog and for
// a report window stays chosen through Qt's dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>

#include "app/data/tq_data_frm.h"
#include "app/options/prop_frm.h"
#include "data_test_support.h"
#include "private_cups.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/print/printing_system.h"
#include "views/print/report_panel_printer.h"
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
  program.MainFrm()->show();
  if (!program.MainFrm()->OpenTQFile(test::WriteDayRecording(dir, "DAY.DAT"))) return nullptr;
  QMdiSubWindow* sub = program.MainFrm()->MdiArea().subWindowList().value(0);
  auto* w = sub ? dynamic_cast<TTqDataFrm*>(sub->widget()) : nullptr;
  if (!w || !test::WaitUntil([&] { return !w->DataFile().empty(); })) return nullptr;
  w->ExecDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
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

}  // namespace
}  // namespace tavrilon
