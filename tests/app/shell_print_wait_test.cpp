// How long the program's print commands wait on a printing system that keeps
// silent (the test's own scheduler, stopped dead): each command waits at most
// one of the program's bounds, one question at a time is out to it, and what
// the user is told comes within that wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

#include "app/data/tq_data_frm.h"
#include "app/options/prop_frm.h"
#include "data_test_support.h"
#include "print_test_support.h"
#include "private_cups.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/print/printing_system.h"
#include "views/print/report_panel_printer.h"

namespace tavrilon {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The longest a command may wait on a silent printing system: the program's
// one bound, and half of it again for the work around it.
constexpr auto kOneBound = kSystemPrintAnswerBound + kSystemPrintAnswerBound / 2;

long long Ms(Clock::duration d) { return std::chrono::duration_cast<milliseconds>(d).count(); }

// The threads this process runs now under the window thread's own name:
// those it started without naming them, as a question to the printing
// system goes out on (Qt's pooled threads, which come and go, have names of
// their own).
int UnnamedThreads() {
  const auto name = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray own = name("/proc/self/comm");
  int n = 0;
  for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (name("/proc/self/task/" + task + "/comm") == own) ++n;
  return n;
}

// The first modal dialog of type D the program shows while this lives, handed
// to `user` (which ends it) as soon as it shows; when it showed.
template <class D>
class FirstShown {
 public:
  explicit FirstShown(std::function<void(D&)> user) : user_(std::move(user)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
      if (!d || at_) return;
      at_ = Clock::now();
      poll_.stop();
      user_(*d);
    });
    poll_.start(10);
  }
  std::optional<Clock::time_point> At() const { return at_; }

 private:
  std::function<void(D&)> user_;
  QTimer poll_;
  std::optional<Clock::time_point> at_;
};

// The main window's Print, again and again, with the printing system silent
// since before the start, or since the printers asked at start-up answered
// (and no printer made yet): each waits at most one bound before the user
// is told (the system printer is unavailable) or the print dialog offers a
// file, and no more than one question stays out to the printing system.
TEST(ShellPrintWait, EachPrintWaitsOneBoundAndLeavesOneQuestionOut) {
  struct Case {
    const char* what;
    bool silentAtStart;
  } cases[] = {{"silent since before the start", true},
               {"silent since the printers asked at start-up answered", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::PrivateCups cups;
    REQUIRE_PRIVATE_CUPS(cups);
    if (k.silentAtStart) cups.Freeze();
    test::ScopedDialogs dialogs;
    TProgram program(test::ProgramTestOptions());
    program.Start({});
    ASSERT_NE(test::OpenARecording(program, test::MakeTempDir("printwait")), nullptr);
    if (!k.silentAtStart) {
      // A question goes out only once the one out (the printers asked at
      // start-up) came back.
      ASSERT_TRUE(SystemPrinters()) << "the printing system does not answer";
      cups.Freeze();
    }
    int offered = 0;
    program.MainFrm()->ExecPrintDialog = [&](QPrintDialog& d) {
      ++offered;
      EXPECT_EQ(d.printer()->outputFormat(), QPrinter::PdfFormat) << "the dialog offers a file";
      return static_cast<int>(QDialog::Rejected);
    };
    // Silent since before the start, the printers asked at start-up are
    // still out now, and no question more may go out: waiting for them,
    // not asking again.  Else one may, once.
    const int threads = UnnamedThreads();
    const int mayGoOut = k.silentAtStart ? 0 : 1;
    const std::string warning = "The system printer \"" + cups.Queue() +
                                "\" is unavailable: the printing system does not answer.\r\nPrint to a file instead?";
    constexpr int kPrints = 4;
    for (int print = 1; print <= kPrints; ++print) {
      SCOPED_TRACE("print " + std::to_string(print));
      if (!k.silentAtStart) dialogs->AnswerModal(mrNo);
      const auto start = Clock::now();
      program.MainFrm()->Action("ActionPrint")->trigger();
      const auto waited = Clock::now() - start;
      EXPECT_LT(waited, kOneBound) << "Print held the window " << Ms(waited) << " ms; the bound is "
                                   << kSystemPrintAnswerBound.count() << " ms";
      EXPECT_LE(UnnamedThreads(), threads + mayGoOut) << "questions pile up on the silent printing system";
    }
    if (k.silentAtStart) {
      EXPECT_EQ(offered, kPrints);
      EXPECT_TRUE(dialogs->Texts().empty());
    } else {
      EXPECT_EQ(offered, 0);
      EXPECT_EQ(dialogs->Texts(), std::vector<std::string>(kPrints, warning));
    }
    program.Stop();
    cups.Thaw();
  }
}

// Print and Printer Setup just after the start, on a printing system that
// answers late but within the bound (stopped dead from before the start, and
// let go on once the command waits for the printers asked at start-up): the
// command waits for those and uses their answer, so that the system printer
// is offered, not a file, and the user is not told it does not answer.  A
// command that asked again instead would find the printing system still
// silent.
TEST(ShellPrintWait, ACommandJustAfterTheStartWaitsForThePrintersAskedThen) {
  struct Case {
    const char* what;
    const char* action;
  } cases[] = {{"Print", "ActionPrint"}, {"Printer Setup", "ActionPrinterSetup"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::PrivateCups cups;
    REQUIRE_PRIVATE_CUPS(cups);
    cups.Freeze();
    test::ScopedDialogs dialogs;
    TProgram program(test::ProgramTestOptions());
    program.Start({});
    ASSERT_NE(test::OpenARecording(program, test::MakeTempDir("printlate")), nullptr);
    std::optional<QPrinter::OutputFormat> format;
    std::string name;
    const auto offered = [&](const QPrinter& p) {
      format = p.outputFormat();
      name = p.printerName().toStdString();
    };
    program.MainFrm()->ExecPrintDialog = [&](QPrintDialog& d) {
      offered(*d.printer());
      return static_cast<int>(QDialog::Rejected);
    };
    const FirstShown<QPageSetupDialog> setup([&](QPageSetupDialog& d) {
      offered(*d.printer());
      d.reject();
    });
    // The printing system goes on once the command begins to wait for the
    // printers asked at start-up.
    bool waited = false;
    SetQuestionOutWaitObserver([&] {
      waited = true;
      cups.Thaw();
    });
    const auto observed = qScopeGuard([] { SetQuestionOutWaitObserver(nullptr); });
    program.MainFrm()->Action(c.action)->trigger();
    cups.Thaw();
    EXPECT_TRUE(waited) << "the command did not wait for the printers asked at start-up";
    ASSERT_TRUE(format) << "no dialog shown";
    EXPECT_EQ(*format, QPrinter::NativeFormat) << "a file offered instead of the system printer";
    EXPECT_EQ(name, cups.Queue());
    EXPECT_TRUE(dialogs->Texts().empty()) << dialogs->Texts().front();
    program.Stop();
  }
}

// The Top-10 report's preview, made while the printing system answered, and
// its Print after it fell silent: the user is told within one bound that the
// job did not reach it, the preview stays open and nothing is queued.
TEST(ShellPrintWait, AReportPrintedOnASilentPrintingSystemIsToldWithinOneBound) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  TTqDataFrm* window = test::OpenARecording(program, test::MakeTempDir("reportwait"));
  ASSERT_NE(window, nullptr);
  std::string told;
  std::optional<Clock::duration> waited;
  bool closedAsPrinted = false;
  window->ExecPreview = [&](TReportPreview& preview) {
    ASSERT_EQ(preview.Printer().printerName().toStdString(), cups.Queue());
    ASSERT_EQ(preview.Printer().outputFormat(), QPrinter::NativeFormat);
    auto* print = preview.findChild<QPushButton*>("btnPrint");
    ASSERT_NE(print, nullptr);
    cups.Freeze();
    const auto start = Clock::now();
    const FirstShown<QMessageBox> message([&](QMessageBox& box) {
      told = box.text().toStdString();
      box.accept();
    });
    print->click();
    if (message.At()) waited = *message.At() - start;
    closedAsPrinted = preview.result() == QDialog::Accepted;
  };
  window->Action("ActionHighestAcc")->trigger();
  ASSERT_TRUE(waited) << "the user was not told";
  EXPECT_LT(*waited, kOneBound) << "told after " << Ms(*waited) << " ms; the bound is "
                                << kSystemPrintAnswerBound.count() << " ms";
  EXPECT_EQ(told, "The print job for the printer \"" + cups.Queue() +
                      "\" did not reach the printing system: the printing system does not answer");
  EXPECT_FALSE(closedAsPrinted);
  cups.Thaw();
  EXPECT_TRUE(cups.JobIds().empty()) << cups.Jobs().toStdString();
  program.Stop();
}

// Printer Setup for the system printer after the printing system fell
// silent: the page setup comes within one bound (listing the papers it knows
// without the printing system), where Qt asking the printing system for the
// printer's papers waits minutes.
TEST(ShellPrintWait, PrinterSetupOfASystemPrinterComesWithinOneBoundOnASilentPrintingSystem) {
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  ASSERT_NE(test::OpenARecording(program, test::MakeTempDir("setupwait")), nullptr) << "Printer Setup needs a data window";
  ASSERT_EQ(program.PropFrm()->Printer().printerName().toStdString(), cups.Queue());
  ASSERT_EQ(program.PropFrm()->Printer().outputFormat(), QPrinter::NativeFormat);
  cups.Freeze();
  const auto start = Clock::now();
  const FirstShown<QPageSetupDialog> setup([](QPageSetupDialog& d) { d.reject(); });
  program.MainFrm()->Action("ActionPrinterSetup")->trigger();
  ASSERT_TRUE(setup.At()) << "no page setup shown";
  const auto waited = *setup.At() - start;
  EXPECT_LT(waited, kOneBound) << "the page setup came after " << Ms(waited) << " ms; the bound is "
                               << kSystemPrintAnswerBound.count() << " ms";
  cups.Thaw();
  program.Stop();
}

// The Top-10 report printed from its preview where nothing can be written:
// the user is told and the preview stays open, where it closed as printed
// with nothing written.
TEST(ShellPrintWait, AReportPrintedWhereNothingCanBeWrittenIsToldAndThePreviewStaysOpen) {
  // No printing system: the print dialog offers a file.
  const TPrintingSystemOutOfReach away;
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  const std::string dir = test::MakeTempDir("reportfile");
  TTqDataFrm* window = test::OpenARecording(program, dir);
  ASSERT_NE(window, nullptr);
  const QString folder = QString::fromStdString(dir + "/report.pdf");
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    const char* what;
    QString file;
    std::string told;  // what the message says
  } cases[] = {
      {"a folder where the file should be", folder,
       "The file \"" + folder.toStdString() + "\" could not be written: Is a directory"},
      // The printer cannot start without a file to write.
      {"no file named", QString(), "Nothing was printed: the file \"\" could not be written."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string told;
    bool closedAsPrinted = false;
    window->ExecPreview = [&](TReportPreview& preview) {
      preview.ExecPrintDialog = [&](QPrintDialog& d) {
        d.printer()->setOutputFormat(QPrinter::PdfFormat);
        d.printer()->setOutputFileName(c.file);
        return static_cast<int>(QDialog::Accepted);
      };
      auto* print = preview.findChild<QPushButton*>("btnPrintDialog");
      ASSERT_NE(print, nullptr);
      const FirstShown<QMessageBox> message([&](QMessageBox& box) {
        told = box.text().toStdString();
        box.accept();
      });
      print->click();
      closedAsPrinted = preview.result() == QDialog::Accepted;
    };
    window->Action("ActionHighestAcc")->trigger();
    EXPECT_EQ(told, c.told);
    EXPECT_FALSE(closedAsPrinted);
  }
  program.Stop();
}

}  // namespace
}  // namespace tavrilon
