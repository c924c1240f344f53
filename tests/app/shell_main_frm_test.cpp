// The main window offscreen: opening files into data windows (a stand-in),
// the hand-over of menus and toolbar, the shared dialogs, position and close.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QStatusTipEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>

#include "app/shell/program_state.h"
#include "app/shell/start_page.h"
#include "comm/config_value.h"
#include "comm/links/configuration.h"
#include "comm/links/serial_link.h"
#include "comm/utils/profile.h"
#include "foundation/debug_output.h"
#include "foundation/settings_registry.h"
#include "private_cups.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/print/system_print_job.h"
#include "views/recent_files.h"

namespace tavrilon {
namespace {

using test::FakeDataWindowLog;
using test::ScopedDialogs;
using test::ScopedFakeDataWindows;

// Builds one main window for each test, over a communications module made from test::NoPorts() and
// a fresh settings folder. The tests drive the window through its named actions, menus and
// callbacks, and read the outcome from a FakeDataWindowLog, from scripted dialogs or from the
// settings registry. Fake data windows come from a factory that has to be installed before a file
// is opened, since opening is what creates them. CurrentProfile is global rather than a member, so
// teardown resets it and no profile carries over into the next test.
class ShellMainFrm : public ::testing::Test {
 protected:
  void SetUp() override {
    comm_ = std::make_unique<TCommSettingsModule>(test::NoPorts());
    folder_ = test::MakeTempDir("cfg");
    frm_ = std::make_unique<TMainFrm>(actions_, comm_.get(), TMainFrmOptions{folder_});
  }
  // Goes in the reverse order of creation: the window was given a raw pointer to the module, so
  // the window has to go first.
  void TearDown() override {
    frm_.reset();
    comm_.reset();
    CurrentProfile.reset();
  }
  // Flattens a menu or toolbar to its captions, so that a whole layout compares in one
  // expectation. Separators become "-"; hidden actions are listed too, because visibility is not
  // looked at.
  QStringList Texts(const QList<QAction*>& actions) {
    QStringList t;
    for (auto* a : actions) t << (a->isSeparator() ? QString("-") : a->text());
    return t;
  }

  // Handed to every window the tests make, so the dialog folders and names a test reads here are
  // the ones the window works with. Declared before frm_ and therefore destroyed after it.
  TActionsModule actions_;
  std::unique_ptr<TCommSettingsModule> comm_;
  std::string folder_;
  std::unique_ptr<TMainFrm> frm_;
};

// Nearly all of this is the work of the constructor in SetUp; the window is not even shown. The
// test itself only calls ShowSpecialMenu.
TEST_F(ShellMainFrm, CreationMakesTheFolderCompletesApnAndMakesTheProfile) {
  ASSERT_TRUE(QFile::exists(QString::fromStdString(folder_ + "/tavrilon.ini")));
  QFile ini(QString::fromStdString(folder_ + "/tavrilon.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("Tele2 IoT="));
  ASSERT_TRUE(CurrentProfile);
  // The profile's name is read back rather than written out, so the check holds whatever name the
  // new profile was given.
  EXPECT_EQ(frm_->Title(), "Tavrilon 5.9.11.19 Profile: " + CurrentProfile->Name());
  // The id that goes with a fresh settings folder. A folder whose ini names another one is covered
  // by the test that writes ID=1053.
  EXPECT_EQ(frm_->LangId(), 1033);
  // A QMenu's own isVisible() tells whether it is popped up; whether its title stands in the menu
  // bar is a property of its menuAction().
  EXPECT_FALSE(frm_->Menu("SpecialMenu")->menuAction()->isVisible());
  frm_->ShowSpecialMenu(true);
  EXPECT_TRUE(frm_->Menu("SpecialMenu")->menuAction()->isVisible());
}

TEST_F(ShellMainFrm, MenusFollowTheActionTableAndLaterCommandsStandDisabled) {
  EXPECT_EQ(Texts(frm_->Menu("FileMenu")->actions()),
            (QStringList{"&Open", "Ex&port as", "C&lose", "Propert&ies", "R&ecent Files", "-", "P&rinter Setup", "-",
                         "E&xit"}));
  EXPECT_EQ(frm_->Action("ActionOpenFile")->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(frm_->Action("ActionOpenFile")->statusTip(), "Open a saved registration");
  for (const char* later : {"CallAction"})
    EXPECT_FALSE(frm_->Action(later)->isEnabled()) << later;
  // The parameter commands wait for the parameter window to be plugged in.
  for (const char* name : {"ActionLoadParamTavriLon", "ViewParam", "NewParam", "EditParam"})
    EXPECT_FALSE(frm_->Action(name)->isEnabled()) << name;
  EXPECT_FALSE(frm_->Action("ActionFileSave")->isEnabled()) << "no data window is active";
  // Both menus take their items from the active data window, so without one there is nothing to
  // show.
  EXPECT_FALSE(frm_->Menu("GraphMenu")->menuAction()->isVisible());
  EXPECT_FALSE(frm_->Menu("ReportsMenu")->menuAction()->isVisible());
  EXPECT_EQ(frm_->Action("InitComm")->text(), "&Initiate communications");
  // Hidden in the menu, but its key still works.
  EXPECT_FALSE(frm_->Action("ActionShowCommInterfaces")->isVisible());
  // Qt does not let a hidden action react to its shortcut, so the key is a QShortcut of its own,
  // found by object name. Emitting its signal stands for the key press and needs no keyboard
  // focus.
  auto* f8 = frm_->findChild<QShortcut*>("ActionShowCommInterfacesKey");
  ASSERT_TRUE(f8);
  EXPECT_EQ(f8->key(), QKeySequence(Qt::Key_F8));
  emit f8->activated();
  // isHidden() is asked because this test never shows the main window: isVisible() would be false
  // before and after the key.
  EXPECT_FALSE(frm_->DevicesGrid().isHidden());
  emit f8->activated();
  EXPECT_TRUE(frm_->DevicesGrid().isHidden());
  EXPECT_FALSE(frm_->Action("LowLevelFormatAction")->isVisible());
}

// With a null sender the name passed in is the one that is opened. The extension alone decides
// here, since none of the files exist for the fake windows.
TEST_F(ShellMainFrm, OpenByExtensionWithoutSender) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  struct Case {
    const char* file;
    bool opens;
  };
  // The parameter viewer comes with its window: unknown for now.  Status
  // files go to the status window (ShellStatus tests).
  const Case cases[] = {{"/x/trip.DAT", true}, {"/x/setup.par", false}, {"/x/n.txt", false}};
  for (const auto& c : cases) {
    // Made anew for each case, so that the dialog count below belongs to this file alone.
    ScopedDialogs dialogs;
    // The log runs on through all cases, so only its growth tells: 1 for trip.DAT, 0 for the other
    // two.
    const size_t before = log.loaded.size();
    frm_->OpenFileByExt(nullptr, c.file);
    // The name is kept even when the file turns out to be of a kind that can't be opened.
    EXPECT_EQ(frm_->TRFileName(), c.file);
    EXPECT_EQ(log.loaded.size() - before, c.opens ? 1u : 0u) << c.file;
    if (!c.opens) {
      ASSERT_EQ(dialogs->Dialogs().size(), 1u) << c.file;
      EXPECT_EQ(dialogs->Dialogs()[0].text, std::string("File ") + c.file + " can't be opened.");
      EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtInformation);
    }
  }
}

TEST_F(ShellMainFrm, OpenCommandSetsTheSharedDialogAndRemembersItsFolder) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  ScopedDialogs dialogs;
  // The answer is laid down before the trigger, because the command asks for the file while
  // trigger() is still running.
  dialogs->AnswerFile("/rec/2024/trip.DAT", 1);
  frm_->Action("ActionOpenFile")->trigger();
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  // Held in a local first, so that the reference taken next stays valid even if Dialogs() returns
  // its list by value.
  const auto all = dialogs->Dialogs();
  const auto& d = all[0];
  // One string of caption and pattern pairs parted by bars: four kinds of file, with *.DAT in
  // front.
  EXPECT_EQ(d.filter,
            "Tavrilon files (*.DAT)|*.DAT|TavriLon Parameters (*.INI)|*.INI|TavriLon Status files (*.STA)|*.STA|"
            "Parameter files (*.TPF)|*.TPF");
  EXPECT_EQ(d.filterIndex, 1);
  EXPECT_EQ(d.defaultExt, "DAT");
  EXPECT_FALSE(d.saveDialog);
  EXPECT_EQ(log.loaded, std::vector<std::string>{"/rec/2024/trip.DAT"});
  // One chosen file feeds three places: its folder goes to the open dialog, its full name to the
  // save dialog and to the top of the recent files.
  EXPECT_EQ(actions_.OpenDlg.initialDir, "/rec/2024");
  EXPECT_EQ(actions_.SaveDlg.fileName, "/rec/2024/trip.DAT");
  EXPECT_EQ(frm_->RecentFiles().GetName(0), "/rec/2024/trip.DAT");

  // A second script takes over while the first is still alive. The empty name plays a dialog the
  // user cancelled.
  ScopedDialogs cancelled;
  cancelled->AnswerFile("", false);
  frm_->Action("ActionOpenFile")->trigger();
  EXPECT_EQ(log.loaded.size(), 1u) << "cancelling ends the command";
}

// The fake window refuses to load, so OpenTQFile returns false after it has reported the window's
// own reason on the second line of the message.
TEST_F(ShellMainFrm, AFailedLoadIsReportedClosedAndStillRemembered) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log, /*loadOk=*/false);
  ScopedDialogs dialogs;
  EXPECT_FALSE(frm_->OpenTQFile("/x/broken.DAT"));
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  EXPECT_EQ(dialogs->Dialogs()[0].text, "Failed to open file /x/broken.DAT\r\ndamaged block");
  EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtError);
  // The failed window may still be listed right after the call and go only once events have run,
  // hence the wait instead of a direct check.
  EXPECT_TRUE(test::WaitUntil([&] { return frm_->DataWindows().empty(); }));
  // A recording is remembered although it failed; a parameter file that does not load is not, as
  // the parameter command tests show.
  EXPECT_EQ(frm_->RecentFiles().GetName(0), "/x/broken.DAT");
}

// Follows the menus and the toolbar through a whole cycle: taken over by the active data window,
// rebuilt on each activation, kept while one window is left and given back after the last.
TEST_F(ShellMainFrm, DataWindowsHandOverMenusAndToolbarUntilTheLastGoes) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  frm_->show();
  // Taken before any data window exists. At the end the same action objects must be back in the
  // same order, which is stricter than comparing captions.
  const QList<QAction*> own = frm_->ActionToolBar().actions();
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  ASSERT_TRUE(frm_->OpenTQFile("/x/b.DAT"));
  // subWindowList() lists in creation order by default, so subs[0] is a.DAT and subs[1] is b.DAT.
  // The casts to FakeDataWindow below hold because the installed factory makes nothing else.
  auto subs = frm_->MdiArea().subWindowList();
  ASSERT_EQ(subs.size(), 2);
  EXPECT_TRUE(static_cast<test::FakeDataWindow*>(subs[0]->widget())->localTime)
      << "local time unless \\Properties\\Misc UTCShowLocal says otherwise";
  ASSERT_EQ(subs.size(), 2);
  frm_->MdiArea().setActiveSubWindow(subs[1]);
  EXPECT_EQ(Texts(frm_->ActionToolBar().actions()), QStringList{"DataTool"});
  EXPECT_TRUE(frm_->Menu("GraphMenu")->menuAction()->isVisible());
  EXPECT_EQ(Texts(frm_->Menu("GraphMenu")->actions()), (QStringList{"Zoom", "Pan"}));
  // The first reports item is the main window's print command, the second its project report.
  auto reports = frm_->Menu("ReportsMenu")->actions();
  // The count stays at the window's three items: the first two are replaced by the main window's
  // commands and the third passes through as it is.
  ASSERT_EQ(reports.size(), 3);
  EXPECT_EQ(reports[0], frm_->Action("ActionPrint"));
  EXPECT_EQ(reports[1], frm_->Action("ActionProjRpt"));
  EXPECT_EQ(reports[2]->text(), "Histogram");
  EXPECT_TRUE(frm_->Action("ActionFileSave")->isEnabled());
  // The swap follows the action, not its caption: a translated caption keeps it.
  auto* active = static_cast<test::FakeDataWindow*>(subs[1]->widget());
  active->reports_[0]->setText("&Grafik drucken");
  // The menu is put together on activation, so the window is deactivated and activated again to
  // have the swap decided anew with the changed caption.
  frm_->MdiArea().setActiveSubWindow(nullptr);
  frm_->MdiArea().setActiveSubWindow(subs[1]);
  reports = frm_->Menu("ReportsMenu")->actions();
  ASSERT_EQ(reports.size(), 3);
  EXPECT_EQ(reports[1], frm_->Action("ActionProjRpt"));
  // Another first item keeps the window's second one.
  active->reports_[0]->setObjectName("ActionOther");
  // Going over to the other window and back rebuilds the reports menu, like the deactivation
  // above.
  frm_->MdiArea().setActiveSubWindow(subs[0]);
  frm_->MdiArea().setActiveSubWindow(subs[1]);
  reports = frm_->Menu("ReportsMenu")->actions();
  // The first place goes to the main window's print command either way; only the second depends on
  // the name of the first.
  EXPECT_EQ(reports[0], frm_->Action("ActionPrint"));
  EXPECT_EQ(reports[1], active->reports_[1]);

  // subs still holds the deleted pointer afterwards, so from here on only subs[1] may be used.
  delete subs[0];
  EXPECT_EQ(Texts(frm_->ActionToolBar().actions()), QStringList{"DataTool"}) << "one data window is left";
  EXPECT_TRUE(frm_->Menu("GraphMenu")->menuAction()->isVisible());
  delete subs[1];
  EXPECT_EQ(frm_->ActionToolBar().actions(), own);
  EXPECT_FALSE(frm_->Menu("GraphMenu")->menuAction()->isVisible());
  // The two menus part ways at the end: the graph menu hides again, while the reports menu keeps
  // its title in the bar with nothing under it.
  EXPECT_TRUE(frm_->Menu("ReportsMenu")->menuAction()->isVisible());
  EXPECT_TRUE(frm_->Menu("ReportsMenu")->actions().isEmpty());
}

// A maximized data window puts its buttons into the menu bar's corner; the
// language item stands beside them at the bar's right end, whole, and clear
// of the menus, as it does without them.
TEST_F(ShellMainFrm, LanguageItemStandsBesideTheButtonsOfAMaximizedWindow) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  frm_->resize(1000, 700);
  frm_->show();
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  QMdiSubWindow* sub = frm_->MdiArea().subWindowList().front();
  QMenuBar* bar = frm_->menuBar();
  auto* item = frm_->findChild<QWidget*>("LanguageButton");
  ASSERT_TRUE(item);
  // The third round returns to the normal state, to show that the item goes back to its place
  // after the buttons have left the bar.
  for (const bool maximized : {false, true, false}) {
    SCOPED_TRACE(maximized ? "maximized" : "normal");
    if (maximized)
      sub->showMaximized();
    else
      sub->showNormal();
    // Events run on both sides of adjustSize(): first the change of window state has to reach the
    // bar, then the new layout has to settle. Geometry read earlier could be that of the round
    // before.
    QCoreApplication::processEvents();
    bar->adjustSize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(item->isVisible());
    // Turns a widget's place into the bar's coordinates, so that rectangles compare whatever the
    // widgets' direct parents are. mapTo() requires w to be a descendant of the bar.
    const auto inBar = [bar](QWidget* w) { return QRect(w->mapTo(bar, QPoint()), w->size()); };
    const QRect at = inBar(item);
    EXPECT_TRUE(bar->rect().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    // The window's minimize, restore and close buttons, shown in the bar while it is maximized.
    QWidget* buttons = nullptr;
    // The class is private to Qt and can't be named in a cast, so it is recognized by its class
    // name. Visibility counts as well, because a hidden one must not pass for buttons in the bar.
    for (QWidget* w : bar->findChildren<QWidget*>())
      if (QByteArray(w->metaObject()->className()).contains("ControllerWidget") && w->isVisible()) buttons = w;
    // Checks both directions: buttons must be there when maximized and must be absent in the two
    // normal rounds.
    EXPECT_EQ(maximized, buttons != nullptr) << "the maximized window's buttons";
    int right = at.right();
    if (buttons) {
      const QRect b = inBar(buttons);
      EXPECT_TRUE(bar->rect().contains(b));
      EXPECT_FALSE(at.intersects(b));
      // With the item ending at 900 and the buttons starting at 910 the gap is 10 and passes.
      // Together with the check for no overlap this also fixes the order: the item is to the left.
      EXPECT_LT(b.left() - at.right(), 20) << "beside each other";
      right = std::max(right, b.right());
    }
    // Measured from whichever of the two ends further right. In a bar 1000 wide, a right edge at
    // 985 leaves 15 and passes, one at 970 leaves 30 and fails.
    EXPECT_LT(bar->width() - right, 20) << "at the bar's right end";
    for (QAction* a : bar->actions())
      if (a->menu() && a->isVisible()) {
        EXPECT_FALSE(bar->actionGeometry(a).intersects(at)) << a->text().toStdString();
      }
    EXPECT_EQ(frm_->Action("ActionLanguage")->text(), "E&nglish");
  }
}

TEST_F(ShellMainFrm, PrintAndProjectReportHandThePrintDialogsRangeToTheActiveWindow) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  test::ScopedDialogs dialogs;
  QPrinter printer(QPrinter::HighResolution);
  // Output to a PDF file needs no printing system, so this test is about the dialog and the page
  // range alone.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(test::MakeTempDir("print") + "/x.pdf"));
  frm_->ReportPrinter = [&] { return &printer; };
  frm_->show();
  EXPECT_FALSE(frm_->Action("ActionPrint")->isEnabled()) << "no data window";
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  EXPECT_TRUE(frm_->Action("ActionPrint")->isEnabled());
  // What the dialog is made to answer and the tuple the data window must then print with: true for
  // the project report only, then first and last page. All pages become 1 to 5, a selection is
  // passed as -1 and -1, and the page range 2 to 4 goes through unchanged.
  struct Case {
    const char* action;
    QAbstractPrintDialog::PrintRange range;
    int from, to;
    std::tuple<bool, int, int> expected;
  } cases[] = {
      {"ActionPrint", QAbstractPrintDialog::AllPages, 0, 0, {false, 1, 5}},
      {"ActionPrint", QAbstractPrintDialog::Selection, 0, 0, {false, -1, -1}},
      {"ActionProjRpt", QAbstractPrintDialog::PageRange, 2, 4, {true, 2, 4}},
  };
  for (const Case& c : cases) {
    // Runs in place of the real dialog: it first checks what the main window has preset on the
    // printer, then plays the user's choices and accepts.
    frm_->ExecPrintDialog = [&](QPrintDialog& d) {
      EXPECT_EQ(d.printer()->pageLayout().orientation(), QPageLayout::Landscape);
      EXPECT_EQ(d.printer()->fromPage(), 3) << "the page after the current one";
      EXPECT_EQ(d.printer()->toPage(), 5);
      d.setPrintRange(c.range);
      if (c.range == QAbstractPrintDialog::PageRange) d.printer()->setFromTo(c.from, c.to);
      d.printer()->setCopyCount(3);
      return static_cast<int>(QDialog::Accepted);
    };
    frm_->Action(c.action)->trigger();
    // Also catches an action that never reached the dialog or the window; back() on an empty list
    // would be undefined.
    ASSERT_FALSE(log.printed.empty()) << c.action;
    EXPECT_EQ(log.printed.back(), c.expected) << c.action;
    // The dialog asked for 3 copies; after the print the printer is back at 1, so the number does
    // not stick to the next job.
    EXPECT_EQ(printer.copyCount(), 1);
  }
  log.failNextPrint = true;
  frm_->Action("ActionPrint")->trigger();
  // The three prints above raised no message, so the single text is that of the failed one.
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  // rfind() with position 0 can match only at the very start, which makes it a test for a prefix.
  // The text between prefix and message is left open.
  EXPECT_EQ(dialogs->Texts()[0].rfind("Exception ", 0), 0u);
  EXPECT_NE(dialogs->Texts()[0].find(" raised during print with message:\r\n\tout of paper"), std::string::npos)
      << dialogs->Texts()[0];
}

// A system printer whose printing system has stopped: the user is told
// before the print dialog, which would offer only a file, and chooses; a job
// the printing system refused is reported by the printer's name and reason.
TEST_F(ShellMainFrm, AStoppedPrintingSystemIsToldBeforeThePrintDialog) {
  // The test has a printing system of its own, because it is frozen and stopped below, which must
  // not touch the one of the machine.
  test::PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  QPrinter printer(QPrinter::HighResolution);
  const QString queue = QString::fromStdString(cups.Queue());
  printer.setPrinterName(queue);
  ASSERT_EQ(printer.printerName(), queue) << "Qt does not see the test's queue";
  frm_->ReportPrinter = [&] { return &printer; };
  frm_->show();
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  // Counts print dialogs over the whole test, so the later expectations are running totals: 1
  // after the first print, still 1 after a No, 2 after the Yes.
  int shown = 0;
  QPrinter::OutputFormat offered = QPrinter::NativeFormat;
  const QString file = QString::fromStdString(test::MakeTempDir("print") + "/x.pdf");
  frm_->ExecPrintDialog = [&](QPrintDialog& d) {
    ++shown;
    offered = d.printer()->outputFormat();
    // Printing to a file names it, as the dialog does.
    if (offered == QPrinter::PdfFormat) d.printer()->setOutputFileName(file);
    return static_cast<int>(QDialog::Accepted);
  };
  {
    test::ScopedDialogs dialogs;
    frm_->Action("ActionPrint")->trigger();
    EXPECT_EQ(shown, 1) << "with the printing system running the dialog comes at once";
    EXPECT_TRUE(dialogs->Texts().empty());
  }
  {
    // A scheduler that hangs takes the connection and answers nothing: the
    // question before the dialog gives up at its bound (the library alone
    // would wait a minute for each of its requests).
    SCOPED_TRACE("a hung printing system");
    cups.Freeze();
    test::ScopedDialogs dialogs;
    // Answers the question asked before the dialog. With No the command ends there, which is why
    // the count of print dialogs stays at 1.
    dialogs->AnswerModal(mrNo);
    const auto start = std::chrono::steady_clock::now();
    frm_->Action("ActionPrint")->trigger();
    // A loose ceiling, but well below the minute a single request of the library would take, so
    // staying under it shows that the shorter bound was in force.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The system printer \"" + cups.Queue() +
                                                         "\" is unavailable: the printing system does not "
                                                         "answer.\r\nPrint to a file instead?"});
    EXPECT_EQ(shown, 1);
    cups.Thaw();
    // The question given up stays out until the scheduler, going on, answers
    // it; while it is out the printing system counts as silent.  Once it came
    // back the next print asks again, and is told of the stopped scheduler.
    EXPECT_TRUE(test::WaitUntil([&] { return SystemPrinterProblem(cups.Queue()).empty(); }, std::chrono::minutes(2)))
        << "not answered again once it went on";
  }
  // From frozen to stopped: now nothing takes the connection at all, and the message names the
  // socket instead of only saying that there is no answer.
  cups.Stop();
  // The order of the rows matters. No has to come first, while the printer is still on the system
  // queue; Yes turns it to PDF, and it stays so for the rest of the test.
  struct Case {
    const char* what;
    int answer;
    int dialogs;  // print dialogs shown so far
    QPrinter::OutputFormat format;
  } cases[] = {
      {"No: nothing is printed and the printer stays chosen", mrNo, 1, QPrinter::NativeFormat},
      {"Yes: the dialog offers a file", mrYes, 2, QPrinter::PdfFormat},
  };
  // The print made while the system was running is already in the log, so the loop is measured by
  // growth.
  const size_t printedBefore = log.printed.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedDialogs dialogs;
    dialogs->AnswerModal(c.answer);
    frm_->Action("ActionPrint")->trigger();
    EXPECT_EQ(dialogs->Texts().size(), 1u) << "no word of the stopped printing system";
    // Goes on to the next answer instead of ending the test, and keeps the index below from
    // reaching into an empty list.
    if (dialogs->Texts().size() != 1) continue;
    const std::string text = dialogs->Texts()[0];
    // Head and tail of the message are checked apart, because the reason in the brackets comes
    // from the system and is not fixed here.
    const std::string head = "The system printer \"" + cups.Queue() + "\" is unavailable: the printing system at " + cups.Socket() +
                             " does not answer (";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find(").\r\nPrint to a file instead?"), std::string::npos) << text;
    EXPECT_EQ(shown, c.dialogs);
    EXPECT_EQ(printer.outputFormat(), c.format);
    if (c.format == QPrinter::NativeFormat) EXPECT_EQ(printer.printerName(), queue);
    else EXPECT_EQ(offered, QPrinter::PdfFormat);
  }
  EXPECT_EQ(log.printed.size(), printedBefore + 1) << "only the answer Yes printed";
  {
    // A printer on "file" with no file named yet (no default system printer
    // when the program started): the system printer offered before is named.
    SCOPED_TRACE("a printer that has not printed yet");
    QPrinter fresh(QPrinter::HighResolution);
    fresh.setOutputFormat(QPrinter::PdfFormat);
    frm_->ReportPrinter = [&] { return &fresh; };
    test::ScopedDialogs dialogs;
    dialogs->AnswerModal(mrNo);
    frm_->Action("ActionPrint")->trigger();
    ASSERT_EQ(dialogs->Texts().size(), 1u) << "no word of the stopped printing system";
    EXPECT_EQ(dialogs->Texts()[0].rfind("The system printer \"" + cups.Queue() + "\" is unavailable: ", 0), 0u)
        << dialogs->Texts()[0];
    // Still the total from the loop: the answer No ended this command before its dialog.
    EXPECT_EQ(shown, 2);
    // The remaining prints go to the first printer, which now writes to a named file, so no
    // question comes before the dialog. The callback also must not keep referring to fresh, which
    // ends with this block.
    frm_->ReportPrinter = [&] { return &printer; };
  }

  // A job the printing system did not take: its own message, not an exception's.
  test::ScopedDialogs dialogs;
  // Makes the fake window report a refused job on its next print. Only the wording and the kind of
  // the message are the main window's part.
  log.refuseNextPrintJob = true;
  frm_->Action("ActionPrint")->trigger();
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts()[0],
            "The print job for the printer \"Office\" did not reach the printing system: No such file or directory");
  EXPECT_EQ(dialogs->Dialogs()[0].type, TMsgDlgType::mtError);
  // A file that could not be written: named, with the reason.
  log.unwritableNextPrintFile = true;
  frm_->Action("ActionPrint")->trigger();
  // The same script is still collecting, so the refused job is text 0 and the unwritable file is
  // text 1.
  ASSERT_EQ(dialogs->Texts().size(), 2u);
  EXPECT_EQ(dialogs->Texts()[1], "The file \"/x/keep.pdf\" could not be written: Is a directory");
}

TEST_F(ShellMainFrm, PropertiesOkAppliesToDataWindowsAndYesClosesTheWindowNormally) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  frm_->show();
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  // The callback refers to this variable, so changing it later changes what the next Properties
  // dialog returns.
  int result = mrOk;
  frm_->OnProperties = [&] { return result; };
  // Refreshes the actions after the callback was set and before the trigger, because Qt ignores
  // trigger() on a disabled action.
  frm_->UpdateActions();
  frm_->Action("ActionProperties")->trigger();
  EXPECT_EQ(log.applied, 1);
  EXPECT_EQ(log.closeAsked, 0);
  // A window that fails is reported and the next one still takes the options.
  ASSERT_TRUE(frm_->OpenTQFile("/x/b.DAT"));
  {
    ScopedDialogs dialogs;
    log.failNextApply = true;
    frm_->Action("ActionProperties")->trigger();
    // One application from before plus one now: of the two windows the first to be asked fails and
    // is not counted, the other still takes the options.
    EXPECT_EQ(log.applied, 2);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Property value error\r\nbar width out of range"});
  }
  result = mrYes;
  bool closed = false;
  frm_->OnClosed = [&] { closed = true; };
  frm_->Action("ActionProperties")->trigger();
  // One question for each of the two open windows, a.DAT and b.DAT.
  EXPECT_EQ(log.closeAsked, 2) << "the data windows are asked before the program ends";
  EXPECT_TRUE(closed);
  EXPECT_TRUE(frm_->Closed());
}

TEST_F(ShellMainFrm, ADataWindowThatRefusesKeepsTheMainWindowOpen) {
  FakeDataWindowLog log;
  // The scoped factory is not used here because the window has to be built with refuseClose. The
  // factory is therefore taken out by hand at the end, before the log it refers to goes.
  SetDataWindowFactory([&log](QWidget*) { return new test::FakeDataWindow(log, true, /*refuseClose=*/true); });
  frm_->show();
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  // QWidget::close() returns false when the close event was ignored, which is how the data
  // window's refusal comes through.
  EXPECT_FALSE(frm_->close());
  EXPECT_FALSE(frm_->Closed());
  EXPECT_EQ(log.closeAsked, 1);
  SetDataWindowFactory(nullptr);
}

TEST_F(ShellMainFrm, StoredMainPositionMovesButNeverResizes) {
  auto reg = SettingsRegistry();
  // Stored in the window's own layout: left 40 and top 50, then a width and a height in the right
  // and bottom fields. The size differs from the design size, so taking it over would show.
  reg->SetWindowSettings("Main", TRect{40, 50, 1500, 1200});
  // The fixture's window was created before this position was stored, so a second one is needed to
  // take it up.
  TMainFrm frm(actions_, comm_.get(), TMainFrmOptions{folder_});
  EXPECT_EQ(frm.pos(), QPoint(40, 50));
  EXPECT_EQ(frm.size(), frm_->size()) << "the design size stays";
  frm.show();
  frm.move(60, 70);
  frm.resize(900, 750);
  actions_.OpenDlg.initialDir = "/open/here";
  actions_.SaveDlg.initialDir = "/save/there";
  frm.close();
  // A missing entry turns into an empty rectangle, so the size checks below fail plainly instead
  // of reading an empty optional.
  const TRect stored = test::StoredWindowRect(*reg, "Main").value_or(TRect{});
  // Compared with where the window really is rather than with 60 and 70, since the platform may
  // have the last word on a move.
  EXPECT_EQ(stored.Left, frm.pos().x());
  EXPECT_EQ(stored.Top, frm.pos().y());
  EXPECT_EQ(stored.Right, 900) << "width in the right field";
  EXPECT_EQ(stored.Bottom, 750) << "height in the bottom field";
  std::string dir;
  ASSERT_TRUE(reg->GetSettings("DefOpen", dir));
  EXPECT_EQ(dir, "/open/here");
  ASSERT_TRUE(reg->GetSettings("DefSave", dir));
  EXPECT_EQ(dir, "/save/there");
  EXPECT_FALSE(CurrentProfile) << "closing frees the profile";
}

TEST_F(ShellMainFrm, ClosingWhileMaximizedStoresTheNormalBounds) {
  auto reg = SettingsRegistry();
  frm_->show();
  frm_->move(70, 90);
  frm_->resize(820, 720);
  // The move has to be in force before maximizing, because that is when the normal bounds are set
  // aside.
  ASSERT_TRUE(test::WaitUntil([&] { return frm_->pos() == QPoint(70, 90); }));
  frm_->showMaximized();
  ASSERT_TRUE(test::WaitUntil([&] { return frm_->isMaximized(); }));
  frm_->close();
  const auto stored = test::StoredWindowRect(*reg, "Main");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Left, 70);
  EXPECT_EQ(stored->Top, 90);
  // A width, not an edge: 820 and not 70 + 820 = 890.
  EXPECT_EQ(stored->Right, 820);
  EXPECT_EQ(stored->Bottom, 720);
}

TEST_F(ShellMainFrm, HintsOfTheControlUnderTheMouseGoToTheFirstPanel) {
  // Qt sends this event when the mouse comes over an item with a status tip; sending it directly
  // spares the test a mouse.
  QStatusTipEvent tip("Open a saved registration");
  QCoreApplication::sendEvent(frm_.get(), &tip);
  EXPECT_EQ(frm_->HintPanel().text(), "Open a saved registration");
  frm_->CommInfo("/data/trip.DAT");
  EXPECT_EQ(frm_->PathPanel().text(), "/data/trip.DAT");
}

TEST_F(ShellMainFrm, StartPageLiesBeneathTheSubWindowsAndTilesRunTheirCommands) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  frm_->show();
  EXPECT_EQ(frm_->StartPage().parentWidget(), frm_->MdiArea().viewport());
  EXPECT_EQ(frm_->StartPage().size(), frm_->MdiArea().viewport()->size());
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  const auto children = frm_->MdiArea().viewport()->children();
  // Qt keeps sibling widgets in stacking order, the lowest first, so the smaller index is the one
  // beneath.
  EXPECT_LT(children.indexOf(&frm_->StartPage()), children.indexOf(frm_->MdiArea().subWindowList()[0]));
  EXPECT_TRUE(frm_->StartPage().TileEnabled(stOpenData));
  EXPECT_TRUE(frm_->StartPage().TileEnabled(stReadData));
  EXPECT_TRUE(frm_->StartPage().TileEnabled(stReadStatus));
  ScopedDialogs dialogs;
  dialogs->AnswerFile("", false);
  // Runs the tile's command without a click. The file dialog is cancelled, so the one prompt
  // recorded is the proof that the open command ran.
  frm_->StartPage().OnTile(stOpenData);
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  EXPECT_EQ(dialogs->Dialogs()[0].kind, "PromptForFileName");
}

TEST_F(ShellMainFrm, SelectPortLeavesAConfiguredPortAlone) {
  ASSERT_TRUE(CurrentProfile);
  std::vector<std::string> lines;
  ScopedDebugSink sink([&](std::string_view line) {
    if (line.find("SelectPort") != std::string_view::npos) lines.emplace_back(line);
  });
  // The switch for debug output is global, so its state is remembered and put back for the tests
  // that follow.
  const bool was = DebugOutputEnabled();
  SetDebugOutputEnabled(true);
  frm_->SelectPort("ttyUSB7");
  frm_->SelectPort("ttyUSB7");
  SetDebugOutputEnabled(was);
  // Two calls, one line: the second finds the port already configured and does nothing.
  EXPECT_EQ(lines, std::vector<std::string>{"MainFrm.SelectPort: ttyUSB7"});
  EXPECT_EQ(ConfigValueToString(CurrentProfile->GetTQ52Config()->GetValue("Serial Port")), "ttyUSB7");
}

TEST_F(ShellMainFrm, WithoutSelectedPortTheIndicatorShowsUnknown) {
  frm_->UpdateCommState();
  EXPECT_EQ(frm_->CommState(), TStateIndicatorType::sitBlue);
  // The argument goes in as a preset and comes back as the result; here the check must leave it
  // untouched.
  bool idle = true;
  CommNotInitiated = true;
  frm_->CommIdleCheck(idle);
  EXPECT_TRUE(idle) << "the preset stays while communication is not initiated";
}


TEST_F(ShellMainFrm, InitiateCommunicationsMakesTheSessionAndCloseDetachesIt) {
  ASSERT_TRUE(CurrentProfile);
  CommNotInitiated = true;
  frm_->Action("InitComm")->trigger();
  EXPECT_FALSE(CommNotInitiated);
  ASSERT_TRUE(CurrentProfile->ExistingTQ52());
  EXPECT_TRUE(CurrentProfile->ExistingTQ52()->GetSession());
  EXPECT_EQ(frm_->Action("InitComm")->text(), "Close commun&ications");
  // Once the session has applied its configuration it is idle.
  EXPECT_TRUE(test::WaitUntil([&] {
    // Preset to false on every round, so a true can only come from the check itself.
    bool idle = false;
    frm_->CommIdleCheck(idle);
    return idle;
  }));
  frm_->Action("InitComm")->trigger();
  EXPECT_TRUE(CommNotInitiated);
  // Only the session is gone; the object that held it still exists, so it can be asked. The same
  // action has switched its caption back.
  EXPECT_FALSE(CurrentProfile->ExistingTQ52()->GetSession());
  EXPECT_EQ(frm_->Action("InitComm")->text(), "&Initiate communications");
}


TEST_F(ShellMainFrm, SelectorChoosesTheProfilePortAndTheLampFollowsItsState) {
  TArg port;
  port.PortName = "ttyUSB0";
  port.FriendlyName = "Tavrilon USB Communicator (ttyUSB0)";
  port.Present = true;
  port.State = TVESerialPortStatus::psAvailable;
  port.vid = "$10C4";
  // Written as four hexadecimal digits with leading zeros and in capitals: an id of 0x1a would
  // become "$001A". The id is taken from the serial link's own table, so the port keeps matching
  // if that table changes.
  port.pid = QString("$%1").arg(TSerial::kCableProductIds[0], 4, 16, QChar('0')).toUpper().toStdString();
  comm_->SetLinkType("Serial Port");
  // The module was built without ports, so the port is delivered by hand, after the link type it
  // belongs to has been set.
  comm_->UpdateDevice(port);
  QComboBox& selector = frm_->DeviceSelector();
  ASSERT_EQ(selector.count(), 1);
  EXPECT_EQ(selector.itemText(0), "Tavrilon USB Communicator (ttyUSB0)");

  std::vector<std::string> lines;
  ScopedDebugSink sink([&](std::string_view line) {
    if (line.find("Com State") != std::string_view::npos) lines.emplace_back(line);
  });
  const bool was = DebugOutputEnabled();
  SetDebugOutputEnabled(true);
  // QComboBox emits activated() only for a choice made by the user; setting the index in code
  // would not, so the signal is emitted directly.
  emit selector.activated(0);
  EXPECT_EQ(comm_->SelectedPortName(), "ttyUSB0");
  EXPECT_EQ(frm_->CommState(), TStateIndicatorType::sitGreen);
  EXPECT_EQ(selector.currentIndex(), 0);
  ASSERT_TRUE(CurrentProfile);
  EXPECT_EQ(ConfigValueToString(CurrentProfile->GetTQ52Config()->GetValue("Serial Port")), "ttyUSB0");

  // The port turns busy: one line for the change, however many handlers see it.
  port.Busy = true;
  port.State = TVESerialPortStatus::psBusy;
  comm_->UpdateDevice(port);
  // The same state once more: it must not add another line to the log.
  comm_->UpdateDevice(port);
  SetDebugOutputEnabled(was);
  EXPECT_EQ(frm_->CommState(), TStateIndicatorType::sitRed);
  EXPECT_EQ(lines, (std::vector<std::string>{"Com State change Blue => Green", "Com State change Green => Red"}));
}


TEST_F(ShellMainFrm, RecentFilesCommandPutsTheChosenNameFirstAndOpensIt) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  frm_->RecentFiles().AddFile("/x/a.DAT");
  frm_->RecentFiles().AddFile("/x/b.DAT");
  // The command blocks in a modal dialog, so the choice is queued beforehand and runs in the
  // dialog's own event loop. The name added last stands first, so row 1 is /x/a.DAT.
  QTimer::singleShot(0, [] {
    auto* list = QApplication::activeModalWidget()->findChild<QListWidget*>("lbFileNames");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(1);
    emit list->itemClicked(list->item(1));
  });
  frm_->Action("ActionRecentFiles")->trigger();
  EXPECT_EQ(log.loaded, std::vector<std::string>{"/x/a.DAT"});
  // Before the command b.DAT was first; opening an entry moves it to the top.
  EXPECT_EQ(frm_->RecentFiles().GetName(0), "/x/a.DAT");
  EXPECT_EQ(frm_->TRFileName(), "/x/a.DAT");
}

TEST_F(ShellMainFrm, HideScoreWindowReachesOnlyAnActiveDataWindowThatIsNotMinimized) {
  FakeDataWindowLog log;
  ScopedFakeDataWindows windows(log);
  frm_->show();
  // With no data window the call has to do nothing. A count from here would show in the total of 1
  // below.
  frm_->HideScoreWindow();
  ASSERT_TRUE(frm_->OpenTQFile("/x/a.DAT"));
  frm_->MdiArea().setActiveSubWindow(frm_->MdiArea().subWindowList()[0]);
  frm_->HideScoreWindow();
  EXPECT_EQ(log.scoreHidden, 1);
  frm_->MdiArea().subWindowList()[0]->showMinimized();
  frm_->HideScoreWindow();
  EXPECT_EQ(log.scoreHidden, 1);
}


TEST_F(ShellMainFrm, CreationReadsTheLanguageAndTidiesTheApnSectionOfTheSettingsIni) {
  const std::string folder = test::MakeTempDir("cfg");
  {
    // This block ends before the window is made, because the QFile closes on leaving it and only
    // then is the text sure to be on disk.
    QFile ini(QString::fromStdString(folder + "/tavrilon.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[APN]\nKestrova=k.apn\nTele2 IoT=own.apn\n[LANGUAGE]\nID=1053\n");
  }
  TMainFrm frm(actions_, comm_.get(), TMainFrmOptions{folder});
  EXPECT_EQ(frm.LangId(), 1053);
  QFile ini(QString::fromStdString(folder + "/tavrilon.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  // The whole file is compared: the first APN entry is dropped, the other keeps the user's own
  // value instead of the default, and the language section is untouched.
  EXPECT_EQ(ini.readAll().toStdString(), "[APN]\nTele2 IoT=own.apn\n[LANGUAGE]\nID=1053\n");
}

TEST_F(ShellMainFrm, LoadParametersTileAsksForSavedOrNewFile) {
  // The parameter window comes later: stand-ins count which command ran.
  int edit = 0, created = 0;
  QAction* editParam = frm_->Action("EditParam");
  QAction* newParam = frm_->Action("NewParam");
  // No parameter window is plugged in here, so both commands stand disabled and would ignore the
  // tile's trigger.
  editParam->setEnabled(true);
  newParam->setEnabled(true);
  QObject::connect(editParam, &QAction::triggered, [&] { ++edit; });
  QObject::connect(newParam, &QAction::triggered, [&] { ++created; });
  frm_->StartPage().SetTileEnabled(stLoadParameters, true);
  ASSERT_TRUE(frm_->StartPage().TileEnabled(stLoadParameters));
  for (bool saved : {true, false}) {
    // Arranged first, because the choice has to be made while OnTile() is still waiting for it.
    test::ChooseParameterStartWhenShown(saved);
    frm_->StartPage().OnTile(stLoadParameters);
  }
  // Each answer ran its own command once and not the other's.
  EXPECT_EQ(edit, 1);
  EXPECT_EQ(created, 1);
}

}  // namespace
}  // namespace tavrilon
