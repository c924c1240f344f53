// The data window inside the main window: opening a recording goes on after
// the load, with the window maximized and its toolbar and menus handed over;
// a failed load is reported and its window closed.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "app/shell/actions_module.h"
#include "app/shell/main_frm.h"
#include "app/shell/program_state.h"
#include "comm/utils/profile.h"
#include "data_test_support.h"
#include "paused_fifo.h"
#include "scripted_user_interaction.h"
#include "screenshot.h"
#include "shell_test_support.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/data/export_progress_frm.h"
#include "views/score/tr_score_frm.h"
#include "spreadsheet_fake.h"

namespace tavrilon {
namespace {

class DataMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    comm_ = std::make_unique<TCommSettingsModule>(test::NoPorts());
    frm_ = std::make_unique<TMainFrm>(actions_, comm_.get(), TMainFrmOptions{test::MakeTempDir("cfg")});
    RegisterDataWindows([this] { return host_.Host(); });
    frm_->resize(1400, 900);
    frm_->show();
    dir_ = test::MakeTempDir("dmw");
  }
  void TearDown() override {
    frm_.reset();
    SetDataWindowFactory(nullptr);
    comm_.reset();
    CurrentProfile.reset();
  }
  TTqDataFrm* Window(int i) const {
    return dynamic_cast<TTqDataFrm*>(frm_->MdiArea().subWindowList().value(i)->widget());
  }

  TActionsModule actions_;
  std::unique_ptr<TCommSettingsModule> comm_;
  std::unique_ptr<TMainFrm> frm_;
  test::FakeDataHost host_;
  std::string dir_;
};

TEST_F(DataMainWindow, ARecordingOpensMaximizedAndHandsOverItsBars) {
  const std::string file = test::WriteDayRecording(dir_, "DAY.DAT");
  ASSERT_TRUE(frm_->OpenTQFile(file));
  ASSERT_EQ(frm_->MdiArea().subWindowList().size(), 1);
  QMdiSubWindow* sub = frm_->MdiArea().subWindowList()[0];
  EXPECT_TRUE(sub->isMaximized());
  TTqDataFrm* w = Window(0);
  ASSERT_TRUE(test::WaitUntil([&] { return !w->DataFile().empty(); }));
  EXPECT_TRUE(frm_->ActionToolBar().actions().contains(w->Action("ActionFilterA")));
  EXPECT_TRUE(frm_->Menu("GraphMenu")->actions().contains(w->Action("ActionAccX")));
  // F8 is also a key of the main window: on the graph it is "Scale 5 days".
  w->GraphView()->setFocus();
  QKeyEvent f8(QEvent::ShortcutOverride, Qt::Key_F8, Qt::NoModifier);
  QApplication::sendEvent(w->GraphView(), &f8);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QApplication::sendEvent(w->GraphView(), &press);
  EXPECT_EQ(w->Graph().ScaleMode(), TScaleMode::sm5days);
  EXPECT_TRUE(w->Action("ActionScale5d")->isChecked());
}

TEST_F(DataMainWindow, OpenAsksForADataFileAndHandsItToTheMainWindow) {
  ASSERT_TRUE(frm_->OpenTQFile(test::WriteDayRecording(dir_, "DAY.DAT")));
  TTqDataFrm* w = Window(0);
  ASSERT_TRUE(test::WaitUntil([&] { return !w->DataFile().empty(); }));
  test::ScopedDialogs dialogs;
  dialogs->AnswerFile(dir_ + "/NEXT.DAT", true);
  w->Action("ActionFileLoad")->trigger();
  ASSERT_EQ(dialogs->Dialogs().size(), 1u);
  EXPECT_EQ(host_.opened, std::vector<std::string>{dir_ + "/NEXT.DAT"});
  w->Action("ActionReadTavriLon")->trigger();
  EXPECT_EQ(host_.ran, std::vector<std::string>{"ActionReadTavriLon"});
}

TEST_F(DataMainWindow, AFailedLoadIsReportedAndItsWindowCloses) {
  const std::string file = dir_ + "/BROKEN.DAT";
  test::WriteFile(file, {'D', 'A', 'T', 2, 0xFF, 0xFF, 1, 2, 3});
  test::ScopedDialogs dialogs;
  frm_->OpenTQFile(file);
  ASSERT_TRUE(test::WaitUntil([&] { return !dialogs->Dialogs().empty(); }));
  EXPECT_EQ(dialogs->Texts().back().rfind("Failed to open file " + file, 0), 0u) << dialogs->Texts().back();
  EXPECT_TRUE(test::WaitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return frm_->MdiArea().subWindowList().isEmpty();
  }));
}

// Each bad file gives its own messages, naming the reason where the system
// gives one; a missing file is not reported as a file without data.
TEST_F(DataMainWindow, EachOpenFailureSaysWhy) {
  struct Case {
    const char* name;
    bool create;
    std::vector<std::string> texts;  // "%f" stands for the file's name
  } cases[] = {
      {"MISSING.DAT", false, {"Failed to open file %f\r\nCannot open file \"%f\". No such file or directory"}},
      {"EMPTY.DAT", true, {"File contains no data!", "Failed to open file %f\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir_ + "/" + c.name;
    if (c.create) test::WriteFile(file, {});
    test::ScopedDialogs dialogs;
    bool ended = false;
    frm_->OpenTQFile(file, [&] { ended = true; });
    ASSERT_TRUE(test::WaitUntil([&] { return ended; }));
    std::vector<std::string> want;
    for (std::string t : c.texts) {
      for (size_t at; (at = t.find("%f")) != std::string::npos;) t.replace(at, 2, file);
      want.push_back(t);
    }
    EXPECT_EQ(dialogs->Texts(), want);
    EXPECT_TRUE(test::WaitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return frm_->MdiArea().subWindowList().isEmpty();
    }));
  }
}

}  // namespace
}  // namespace tavrilon

namespace tavrilon {
namespace {

// "Export as" (Ctrl+S) of the main window runs the data window's "Save As":
// the name is offered without its extension, CSV and XLSX are written (a
// name without an extension gets XLSX), anything else is refused, and a
// dotted folder keeps its name.
TEST_F(DataMainWindow, SaveAsTable) {
  QDir().mkpath(QString::fromStdString(dir_ + "/v1.2"));
  ASSERT_TRUE(frm_->OpenTQFile(test::WriteDayRecording(dir_ + "/v1.2", "DAY.DAT")));
  TTqDataFrm* w = Window(0);
  ASSERT_TRUE(test::WaitUntil([&] { return !w->DataFile().empty(); }));
  struct Case {
    const char* what;
    std::string answer;
    std::string written;  // "" nothing
  };
  const Case cases[] = {
      {"csv in lower case", dir_ + "/out.csv", dir_ + "/out.csv"},
      {"no extension: XLSX", dir_ + "/book", dir_ + "/book.XLSX"},
      {"txt refused", dir_ + "/out.txt", ""},
      {"dotted folder", dir_ + "/v1.2/table.CSV", dir_ + "/v1.2/table.CSV"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedDialogs dialogs;
    dialogs->AnswerFile(c.answer, true);
    if (first) {
      // By the main window's key, as the user does.
      frm_->activateWindow();
      QTest::keyClick(frm_.get(), Qt::Key_S, Qt::ControlModifier);
    } else {
      frm_->Action("ActionFileSave")->trigger();
    }
    ASSERT_FALSE(dialogs->Dialogs().empty());
    const test::RecordedDialog prompt = dialogs->Dialogs()[0];
    if (first) {
      EXPECT_EQ(prompt.text, dir_ + "/v1.2/DAY") << "only the extension is cut";
    }
    EXPECT_EQ(prompt.filter, "Text file (*.CSV)|*.CSV|Excel 2007 (*.XLSX)|*.XLSX");
    EXPECT_EQ(prompt.filterIndex, 2);
    EXPECT_EQ(prompt.defaultExt, "XLSX");
    first = false;
    if (c.written.empty()) {
      ASSERT_EQ(dialogs->Texts().size(), 2u);
      EXPECT_EQ(dialogs->Texts()[1], "Fileformat not supported. Please select from listed formats.");
      EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(c.answer)));
    } else {
      EXPECT_TRUE(QFileInfo(QString::fromStdString(c.written)).size() > 100) << c.written;
      EXPECT_EQ(dialogs->Dialogs().size(), 1u);
    }
    EXPECT_EQ(actions_.SaveDlg.filter,
              "Text file (*.CSV)|*.CSV|Excel 2007 (*.XLSX)|*.XLSX|TavriLon data file (*.DAT)|*.DAT|"
              "TavriLon parameters (*.INI)|*.INI|All files (*.*)|*.*");
  }
  std::ifstream csv(dir_ + "/out.csv");
  std::string header;
  std::getline(csv, header);
  EXPECT_FALSE(header.empty());
}

// With two recordings open, "Export as" offers the recording of the active
// window, whichever was opened last and whatever was saved before.
TEST_F(DataMainWindow, SaveAsOffersTheActiveWindowsRecording) {
  const std::string other = dir_ + "/other";
  QDir().mkpath(QString::fromStdString(other));
  const std::string files[] = {test::WriteDayRecording(dir_, "FIRST.DAT"), test::WriteDayRecording(other, "SECOND.DAT")};
  for (const std::string& file : files) {
    // Opened as the user opens them, through the open dialog.
    test::ScopedDialogs dialogs;
    dialogs->AnswerFile(file, true);
    frm_->Action("ActionOpenFile")->trigger();
    ASSERT_TRUE(test::WaitUntil([&] {
      for (QMdiSubWindow* sub : frm_->MdiArea().subWindowList())
        if (dynamic_cast<TTqDataFrm*>(sub->widget())->DataFile() == file) return true;
      return false;
    })) << file;
  }
  ASSERT_EQ(frm_->MdiArea().subWindowList().size(), 2);
  struct Case {
    const char* what;
    int window;
    std::string offered;
    std::string answer;  // "" cancels
  };
  const Case cases[] = {
      {"the first window", 0, dir_ + "/FIRST", ""},
      {"the second window", 1, other + "/SECOND", dir_ + "/saved.csv"},
      {"the first again, after a save in the second", 0, dir_ + "/FIRST", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QMdiSubWindow* sub = frm_->MdiArea().subWindowList()[c.window];
    frm_->MdiArea().setActiveSubWindow(sub);
    ASSERT_EQ(frm_->MdiArea().activeSubWindow(), sub);
    test::ScopedDialogs dialogs;
    dialogs->AnswerFile(c.answer, !c.answer.empty());
    frm_->Action("ActionFileSave")->trigger();
    ASSERT_FALSE(dialogs->Dialogs().empty());
    EXPECT_EQ(dialogs->Dialogs()[0].text, c.offered);
  }
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir_ + "/saved.csv")));
}

// The export runs on a worker under the progress window: a 30-row recording
// reports its progress before lines 1 and 26, and the window shows it; Cancel
// in the window stops the real export and leaves no file; a failure is told.
TEST_F(DataMainWindow, ExportProgressCancelAndFailure) {
  ASSERT_TRUE(frm_->OpenTQFile(test::WriteDayRecording(dir_, "DAY.DAT", {}, true, {}, 30)));
  TTqDataFrm* w = Window(0);
  ASSERT_TRUE(test::WaitUntil([&] { return !w->DataFile().empty(); }));
  struct Case {
    const char* file;
    const char* title;
  } cases[] = {{"book.csv", "Export data"}, {"book.xlsx", "Export data to Excel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = dir_ + "/" + c.file;
    for (bool cancel : {false, true}) {
      SCOPED_TRACE(cancel ? "cancelled" : "saved");
      std::mutex m;
      std::vector<std::string> reported;  // on the worker, every call
      std::vector<std::string> shown;     // in the window
      std::atomic<bool> clicked{false};
      std::atomic<bool> clickReached{true};  // the export's second call saw the press
      QString title;
      std::string bar;  // the bar at the last text shown: "position/maximum"
      w->ShowExportProgress = [&](TExportProgressFrm& f) {
        f.OnProgressCall = [&](const std::string& t) {
          size_t calls = 0;
          {
            std::lock_guard<std::mutex> l(m);
            reported.push_back(t);
            calls = reported.size();
          }
          // The user presses Cancel on the first text shown: the export sees
          // it at its second call, before line 26.
          if (cancel && calls == 2)
            clickReached = test::SpinUntil([&] { return clicked.load(); }, std::chrono::seconds(10));
        };
        f.OnShowProgress = [&, frm = &f](const std::string& t) {
          shown.push_back(t);
          title = frm->windowTitle();
          bar = std::to_string(frm->Bar()->value()) + "/" + std::to_string(frm->Bar()->maximum());
          if (cancel && !clicked) {
            test::SaveScreenshot(*frm, "export_progress");
            frm->CancelButton()->click();
            clicked = true;
          }
        };
      };
      {
        // An export that never ends, or one whose failure is told in a
        // message box, fails the test here instead of holding it.
        test::ScopedDialogs told;
        test::ModalDeadline bound("the export to " + name + " to end", std::chrono::seconds(20));
        EXPECT_EQ(w->SaveAs(name), !cancel);
        EXPECT_EQ(told->Texts(), std::vector<std::string>{}) << "nothing is told";
      }
      EXPECT_TRUE(clickReached) << "no text was shown: Cancel was never pressed";
      w->ShowExportProgress = nullptr;
      EXPECT_EQ(QFileInfo::exists(QString::fromStdString(name)), !cancel);
      std::lock_guard<std::mutex> l(m);
      const std::vector<std::string> both{"1 rows of 30 exported...", "26 rows of 30 exported..."};
      if (cancel) {
        // The press may reach the export at its first call already.
        EXPECT_TRUE(reported == both || reported == std::vector<std::string>{both[0]}) << reported.size();
        EXPECT_EQ(shown.front(), "1 rows of 30 exported...");
        EXPECT_EQ(QDir(QString::fromStdString(dir_)).entryList({"book*"}, QDir::Files), QStringList{})
            << "no file and no part of one";
        continue;
      }
      EXPECT_EQ(reported, both);
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back(), "26 rows of 30 exported...");
      EXPECT_EQ(bar, "26/30");
      EXPECT_EQ(title.toStdString(), c.title);
      QFile::remove(QString::fromStdString(name));
    }
  }

  // A failing export is told with the file's name; the window stays usable.
  test::ScopedDialogs dialogs;
  {
    test::ModalDeadline bound("the export to a missing folder to end", std::chrono::seconds(20));
    EXPECT_FALSE(w->SaveAs(dir_ + "/no/such/folder/out.csv"));
  }
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_NE(dialogs->Texts()[0].find(dir_ + "/no/such/folder/out.csv"), std::string::npos) << dialogs->Texts()[0];
}

// A linked window inside the main window closes as a whole once its link has
// ended: its frame goes with it, and the main window's title, toolbar and the
// values window no longer show its recording.  The link's end may wait for
// the application (its own "Save changes?" question while it quits): the
// window waits with it.
TEST_F(DataMainWindow, ALinkedWindowClosesWithItsFrameOnceTheLinkHasEnded) {
  enum class TWay { kCommand, kCloseRequest };
  struct Case {
    const char* what;
    TWay way;
    bool userRunsTheApplication;
  } cases[] = {
      {"Close Link to Excel, the application started by the link", TWay::kCommand, false},
      {"close request with OK, the application started by the link", TWay::kCloseRequest, false},
      {"Close Link to Excel, the user's own application", TWay::kCommand, true},
      {"close request with OK, the user's own application", TWay::kCloseRequest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto app = test::TFakeSpreadsheet::Make();
    if (c.userRunsTheApplication) app->Launch();
    RegisterDataWindows([this, app] {
      TDataFrmHost h = host_.Host();
      h.spreadsheetApp = app->Factory();
      return h;
    });
    ASSERT_TRUE(frm_->OpenTQFile(test::WriteDayRecording(dir_, "LINKED.DAT")));
    QPointer<QMdiSubWindow> sub = frm_->MdiArea().subWindowList().value(0);
    QPointer<TTqDataFrm> w = Window(0);
    ASSERT_TRUE(test::WaitUntil([&] { return !w->DataFile().empty(); }));
    int fills = 0;
    w->LinkProgress = [](const std::string&, const std::string&, int, int) { return true; };
    w->LinkProgressDone = [&] { ++fills; };
    w->Action("ActionLinkToExcel")->trigger();
    ASSERT_TRUE(test::WaitUntil([&] { return fills == 1 && app->Visible(); }));
    w->ScoreFrm()->show();
    ASSERT_TRUE(frm_->windowTitle().contains("LINKED")) << frm_->windowTitle().toStdString();
    // The application is busy with a question of its own until released.
    app->Hold(true);
    test::ScopedDialogs dialogs;
    if (c.way == TWay::kCommand) {
      w->Action("ActionLinkToExcel")->trigger();
    } else {
      dialogs->AnswerModal(mrOk);
      EXPECT_FALSE(sub->close());
    }
    ASSERT_TRUE(test::WaitUntil([&] { return w->ClosePendingDialog() != nullptr; }));
    EXPECT_TRUE(sub);
    app->Hold(false);
    EXPECT_TRUE(test::WaitUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return !sub && !w;
    })) << "an empty frame stays";
    EXPECT_TRUE(frm_->MdiArea().subWindowList().isEmpty());
    EXPECT_FALSE(frm_->windowTitle().contains("LINKED")) << frm_->windowTitle().toStdString();
    for (QAction* a : frm_->ActionToolBar().actions())
      EXPECT_NE(a->objectName(), QString("ActionFilterA")) << "the closed window's toolbar stays";
    for (auto* score : frm_->findChildren<TTRScoreFrm*>()) EXPECT_FALSE(score->isVisible());
    EXPECT_EQ(app->Running(), c.userRunsTheApplication);
  }
}

// The data window's export into a FIFO whose reader pauses: the export hands
// its file over at the reader's pace under the progress window, which stays
// free, and its Cancel ends the export there.
TEST_F(DataMainWindow, AnExportIntoAFifoEndsOnCancelAtOnce) {
  const std::string& dir = dir_;
  ASSERT_TRUE(frm_->OpenTQFile(test::WriteDayRecording(dir, "DAY.DAT", {}, true, {}, 400)));
  auto* w = Window(0);
  ASSERT_TRUE(w);
  ASSERT_TRUE(test::WaitUntil([&] { return !w->DataFile().empty(); }));
  for (const char* name : {"pipe.csv", "pipe.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string file = dir + "/" + name;
    // The reader reads nothing until the test ends it: the export fills the
    // pipe and waits.  Its bound outlasts the test's own.
    test::PausedFifo fifo(QString::fromStdString(file), std::chrono::seconds(90));
    ASSERT_TRUE(fifo.Ok());
    TExportProgressFrm* window = nullptr;
    w->ShowExportProgress = [&](TExportProgressFrm& f) { window = &f; };
    // The window thread goes on while the export waits: once the pipe is
    // full, this timer presses Cancel.
    bool pressed = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (pressed || !window || !fifo.Full()) return;
      pressed = true;
      window->CancelButton()->click();
    });
    press.start(5);
    bool saved = true;
    std::vector<std::string> told;
    {
      test::ScopedDialogs dialogs;
      test::ModalDeadline bound(std::string("the export into a FIFO to end on Cancel (") + name + ")",
                                std::chrono::seconds(60));
      saved = w->SaveAs(file);
      told = dialogs->Texts();
    }
    press.stop();
    w->ShowExportProgress = nullptr;
    EXPECT_TRUE(pressed) << "the pipe never filled";
    EXPECT_FALSE(saved);
    EXPECT_EQ(told, std::vector<std::string>{}) << "a cancel is told nothing";
    EXPECT_FALSE(fifo.Released()) << "the export ended on Cancel, not on its reader";
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays a FIFO";
  }
}

}  // namespace
}  // namespace tavrilon
