// The main window's parameter commands through the parameter window: from
// the menu, from a file opened by its extension, from the start page's tile
// and on the active data window's recording.
#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

#include "app/params/param_frm_ex.h"
#include "app/shell/start_page.h"
#include "comm/utils/profile.h"
#include "datamodel/recording/tr_data_db.h"
#include "mydevices_test_support.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/recent_files.h"

namespace tavrilon {
namespace {

using test::ScopedDialogs;

// Describes the device that the tests' parameter sets are made for and that the parameter window
// gets when it asks for one. Each call builds new details, so a change made through one set does
// not reach another.
TRDeviceDetailsPtr Logger7() {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(4711);
  d->SetDetail(kDetName, "Crate 7");
  auto f = d->GetFeatures();
  for (const char* name : {"ACC", "TEMP", "RH"}) f->SetHasFeature(name, true);
  f->SetFeatureAsInteger("INIv", 7);
  f->SetFeatureAsInteger("PARv", 6);
  f->SetFeatureAsFloat("MaxG", 16);
  return d;
}

// Gives a set in the form in which the template is handed over. The QByteArray constructor copies
// the bytes, so the result outlives the local buffer.
QByteArray StreamOf(TParametersEx& p) {
  Bytes b;
  p.SaveToStream(b);
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}


// Plugs a real parameter window into the main window and gives it a saved set, an INI/PAR pair and
// a recording read from that pair. The tests start a command and judge it by the caption the
// parameter window showed, which Shown() collects.
class ShellParamCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    comm_ = std::make_unique<TCommSettingsModule>(test::NoPorts());
    folder_ = test::MakeTempDir("cfg");
    frm_ = std::make_unique<TMainFrm>(actions_, comm_.get(), TMainFrmOptions{folder_});
    TParamFrmServices s;
    // Answers the window's question for a device at once, so no selection dialog comes up.
    s.selectDevice = [](int32_t) { return Logger7(); };
    w_ = std::make_unique<TParamFrmEx>(frm_.get(), std::move(s));
    // A saved set, its INI/PAR pair and the recording read from the pair.
    TParametersEx9 p;
    p.SetDeviceDetails(Logger7());
    p.SetTemp(true);
    p.SetTempI(600);
    dir_ = test::MakeTempDir("pcmd");
    tpf_ = dir_ + "/trip.tpf";
    p.SaveToFile(tpf_);
    ini_ = dir_ + "/trip.INI";
    SaveParamsToFile(p, ini_);
    db_ = std::make_unique<TTRDataDB>(ini_, false, ".PAR .INI", true);
    stream_ = StreamOf(p);
    TParamCommandsHost host;
    host.window = w_.get();
    // Both template callbacks read the member at the moment of the command, so a test can exchange
    // stream_ or db_ and the next NewParam works with the new one.
    host.templateStream = [this] { return stream_; };
    host.templateDb = [this] { return db_.get(); };
    frm_->SetParamCommands(std::move(host));
  }
  void TearDown() override {
    // Unplugged first, because the host points to the parameter window. That window goes before
    // the main window it was created under, since a Qt parent deletes its children and w_ would
    // then be deleted twice.
    frm_->SetParamCommands({});
    w_.reset();
    frm_.reset();
    comm_.reset();
    CurrentProfile.reset();
  }
  // The caption the parameter window showed while `run` ran; empty when it
  // was not shown.
  std::string Shown(const std::function<void()>& run) {
    std::string title;
    // The command blocks while the window is open, so a timer with interval 0 does the closing
    // from inside that event loop. It keeps firing until the window is visible, also through
    // dialogs that come before it.
    auto* closer = new QTimer(w_.get());
    closer->setInterval(0);
    QObject::connect(closer, &QTimer::timeout, w_.get(), [this, &title, closer] {
      if (!w_->isVisible()) return;
      title = w_->windowTitle().toStdString();
      closer->stop();
      // Without its modified mark the set gives the window no unsaved changes to deal with on
      // closing.
      w_->Params().ClearModified();
      w_->done(QDialog::Accepted);
    });
    closer->start();
    run();
    // If the window never came up the timer is still running, and it would close the window of a
    // later call.
    delete closer;
    return title;
  }

  // First among the members, so it is in place before the objects that work with parameter sets
  // and goes after them.
  test::ScopedParamClasses classes_;
  ScopedDialogs dialogs_;
  TActionsModule actions_;
  std::unique_ptr<TCommSettingsModule> comm_;
  std::string folder_, dir_, tpf_, ini_;
  std::unique_ptr<TMainFrm> frm_;
  std::unique_ptr<TParamFrmEx> w_;
  std::unique_ptr<TTRDataDB> db_;
  QByteArray stream_;
};

TEST_F(ShellParamCommands, CommandsStandEnabledWithTheWindowOnly) {
  for (const char* name : {"ActionLoadParamTavriLon", "ViewParam", "NewParam", "EditParam"})
    EXPECT_TRUE(frm_->Action(name)->isEnabled()) << name;
  EXPECT_TRUE(frm_->StartPage().TileEnabled(stLoadParameters));
  EXPECT_TRUE(frm_->OnLoadParameters && frm_->OnViewParameters);
  // An empty host takes the commands back: actions and callbacks must be as they were before
  // plugging in.
  frm_->SetParamCommands({});
  for (const char* name : {"ActionLoadParamTavriLon", "ViewParam", "NewParam", "EditParam"})
    EXPECT_FALSE(frm_->Action(name)->isEnabled()) << name;
  EXPECT_FALSE(frm_->OnLoadParameters || frm_->OnViewParameters);
}

TEST_F(ShellParamCommands, MenuCommandsShowTheChosenFileInTheirMode) {
  struct Case {
    const char* action;
    std::string expected;
    const char* filter;
  } cases[] = {
      {"ViewParam", "View: " + tpf_ + " [Read Only]", "Parameter files (*.TPF)|*.TPF|Tavrilon files (*.DAT)|*.DAT"},
      {"EditParam", "Edit: " + tpf_, "Tavrilon files (*.DAT)|*.DAT|Parameter files (*.TPF)|*.TPF"},
      {"ActionLoadParamTavriLon", "Load: " + tpf_,
       "Parameter files (*.TPF)|*.TPF|Tavrilon files (*.DAT)|*.DAT"},
  };
  for (const auto& c : cases) {
    dialogs_->AnswerFile(tpf_);
    const std::string title = Shown([&] { frm_->Action(c.action)->trigger(); });
    // Only the beginning is compared, so a caption may carry more after the file name.
    EXPECT_EQ(title.substr(0, c.expected.size()), c.expected) << c.action;
    const auto prompts = dialogs_->Dialogs();
    ASSERT_FALSE(prompts.empty());
    // The script collects over all cases, so the last prompt is this case's. Edit offers the
    // recordings first, the other two the parameter files.
    EXPECT_EQ(prompts.back().filter, c.filter) << c.action;
  }
  EXPECT_EQ(frm_->RecentFiles().GetName(0), tpf_);
  // Cancelling the file dialog shows nothing.
  dialogs_->AnswerFile("", false);
  // An empty caption means that the window never became visible.
  EXPECT_EQ(Shown([&] { frm_->Action("EditParam")->trigger(); }), "");
}

// A parameter file that does not load names the file and says what is wrong
// with it, the reader's detail on the second line; it does not join the
// recent files.
TEST_F(ShellParamCommands, AFileThatDoesNotLoadSaysWhichAndIsNotRemembered) {
  const std::string damaged = dir_ + "/damaged.tpf";
  {
    // The first 10 bytes of a saved set: its signature and a cut class name.
    std::ifstream in(tpf_, std::ios::binary);
    char head[10] = {};
    in.read(head, sizeof head);
    std::ofstream(damaged, std::ios::binary).write(head, sizeof head);
  }
  // Puts a good file on top, so that remembering the damaged one would show as a change.
  frm_->RecentFiles().AddFile(tpf_);
  for (const char* action : {"ViewParam", "EditParam"}) {
    SCOPED_TRACE(action);
    dialogs_->AnswerFile(damaged);
    std::string error;
    // The error leaves the command as an exception and passes through trigger() to the caller, so
    // the test catches it itself.
    try {
      Shown([&] { frm_->Action(action)->trigger(); });
    } catch (const std::exception& e) {
      error = e.what();
    }
    const std::string first = "The file " + damaged + " is damaged or is not a parameter file.\r\n";
    EXPECT_EQ(error.substr(0, first.size()), first) << error;
    EXPECT_NE(error.find("\r\nStream read error: "), std::string::npos) << error;
    EXPECT_EQ(frm_->RecentFiles().GetName(0), tpf_) << "the damaged file is not remembered";
  }
}

TEST_F(ShellParamCommands, FilesOpenedByExtensionAreViewed) {
  struct Case {
    std::string file;
    QObject* sender;
    std::string shown;
  } cases[] = {
      {tpf_, nullptr, tpf_},
      {dir_ + "/trip.par", nullptr, dir_ + "/trip.par"},
      {ini_, nullptr, ini_},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shown([&] { frm_->OpenFileByExt(c.sender, c.file); }), "View: " + c.shown + " [Read Only]") << c.file;
  // From the recent files: the first name of the list.
  frm_->RecentFiles().AddFile(tpf_);
  // ini_ is passed but tpf_ is shown: with the recent files action as sender, the top of the list
  // wins over the argument.
  EXPECT_EQ(Shown([&] { frm_->OpenFileByExt(frm_->Action("ActionRecentFiles"), ini_); }),
            "View: " + tpf_ + " [Read Only]");
}

TEST_F(ShellParamCommands, NewParametersFromTheTemplateOrItsRecovery) {
  struct Case {
    const char* what;
    QByteArray stream;
    std::string expected;
  } cases[] = {
      {"template stream", stream_, "Edit: from template"},
      {"unreadable stream", QByteArray("TPF0garbage"), "Edit: from template [recovered]"},
      {"empty stream: the template recording", QByteArray(), "Edit: from template"},
  };
  for (const auto& c : cases) {
    stream_ = c.stream;
    const std::string title = Shown([&] { frm_->Action("NewParam")->trigger(); });
    EXPECT_EQ(title.substr(0, c.expected.size()), c.expected) << c.what;
    // "Edit: from template" is also the beginning of the recovered caption, so the prefix alone
    // can't tell the two apart. This compares the presence of the mark in both.
    EXPECT_EQ(title.find("[recovered]") != std::string::npos, c.expected.find("[recovered]") != std::string::npos)
        << title;
  }
}

TEST_F(ShellParamCommands, NewParametersWithoutTemplateStartFromTheDefaults) {
  // The window worked on a set before.
  TParametersEx9 worked;
  worked.SetDeviceDetails(Logger7());
  worked.SetTemp(true);
  worked.SetTempI(1800);
  worked.SetTempHigh(33);
  worked.SetRh(true);
  worked.SetUserData("Crate 7 to Oslo");
  const std::string file = dir_ + "/worked.tpf";
  worked.SaveToFile(file);
  dialogs_->AnswerFile(file);
  ASSERT_EQ(Shown([&] { frm_->Action("EditParam")->trigger(); }).rfind("Edit: " + file, 0), 0u);
  // Makes sure that the window really holds the old set; otherwise the checks for defaults below
  // would prove nothing.
  ASSERT_TRUE(w_->Params().Temp());
  // No template: neither a stream nor a template recording.
  stream_.clear();
  // An empty recording takes the place of the template, and the callback hands out the new one
  // from now on.
  db_ = std::make_unique<TTRDataDB>();
  const std::string title = Shown([&] { frm_->Action("NewParam")->trigger(); });
  EXPECT_EQ(title.rfind("Edit: from template", 0), 0u) << title;
  const TParametersEx9 defaults;
  TParametersEx9& shown = w_->Params();
  EXPECT_EQ(shown.Temp(), defaults.Temp());
  EXPECT_EQ(shown.TempI(), defaults.TempI());
  EXPECT_DOUBLE_EQ(shown.TempHigh(), defaults.TempHigh());
  EXPECT_EQ(shown.Rh(), defaults.Rh());
  EXPECT_EQ(shown.UserData(), defaults.UserData());
  // The window shows that set (it keeps what it showed after closing).
  EXPECT_FALSE(w_->Frame().cbTempEnabled->isChecked());
  EXPECT_FALSE(w_->Frame().cbRhEnabled->isChecked());
  EXPECT_TRUE(w_->Frame().txtUserInformation->toPlainText().isEmpty());
}

TEST_F(ShellParamCommands, ActiveDataWindowShowsItsOwnSet) {
  test::FakeDataWindowLog log;
  // The fake window stands on the fixture's recording, so the commands can take the set from it
  // and need no file dialog; no answer is scripted for the first two.
  SetDataWindowFactory([&](QWidget*) { return new test::RecordingWindow(log, db_.get(), "trip.DAT"); });
  frm_->show();
  ASSERT_TRUE(frm_->OpenTQFile("trip.DAT"));
  ASSERT_EQ(frm_->MdiArea().subWindowList().size(), 1);
  frm_->MdiArea().setActiveSubWindow(frm_->MdiArea().subWindowList()[0]);
  ASSERT_TRUE(frm_->ActiveDataWindow());
  EXPECT_EQ(Shown([&] { frm_->Action("ViewParam")->trigger(); }), "View: trip.DAT [Read Only]");
  EXPECT_EQ(Shown([&] { frm_->Action("EditParam")->trigger(); }).rfind("Edit: trip.DAT", 0), 0u);
  // Minimized, the window is passed over: the file dialog asks.
  frm_->MdiArea().subWindowList()[0]->showMinimized();
  dialogs_->AnswerFile(tpf_);
  EXPECT_EQ(Shown([&] { frm_->Action("ViewParam")->trigger(); }), "View: " + tpf_ + " [Read Only]");
  // The factory refers to the local log, so it is removed before the test ends.
  SetDataWindowFactory(nullptr);
}

TEST_F(ShellParamCommands, LoadParametersTileRunsEditOrNew) {
  for (bool saved : {true, false}) {
    // Only a saved set asks for a file. An answer laid down for the new one would be left over.
    if (saved) dialogs_->AnswerFile(tpf_);
    test::ChooseParameterStartWhenShown(saved);
    const std::string title = Shown([&] { frm_->StartPage().OnTile(stLoadParameters); });
    const std::string expected = saved ? "Edit: " + tpf_ : "Edit: from template";
    EXPECT_EQ(title.substr(0, expected.size()), expected);
  }
}

TEST_F(ShellParamCommands, DeviceParameterViewGoesThroughTheWindow) {
  // Loading only puts the set into the window; it is shown by the view call afterwards, under the
  // name it was loaded with.
  frm_->OnLoadParameters(ini_);
  EXPECT_EQ(w_->ParamsName(), ini_);
  EXPECT_EQ(Shown([&] { frm_->OnViewParameters(); }), "View: " + ini_ + " [Read Only]");
}

}  // namespace
}  // namespace tavrilon
