// The data window inside the main window: opening a recording goes on after
// the load, with the window maximized and its toolbar and menus handed over;
// a failed load is reported and its window closed.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

#include "app/shell/actions_module.h"
#include "app/shell/main_frm.h"
#include "app/shell/program_state.h"
#include "comm/utils/profile.h"
#include "data_test_support.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"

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
