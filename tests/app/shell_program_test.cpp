// The program block in this process, offscreen: start-up in order, the
// command line, and a shutdown that stores every window before the settings
// store goes and leaves no thread behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <algorithm>
#include <filesystem>

#include "app/mydevices/my_devices_frm.h"
#include "app/options/prop_frm.h"
#include "app/params/param_frm_ex.h"
#include "app/params/trm_con_dlg.h"
#include "app/shell/actions_module.h"
#include "app/legend/legend_frm.h"
#include "app/shell/pictures.h"
#include "app/shell/program.h"
#include "app/shell/start_frm.h"
#include "app/shell/program_state.h"
#include "comm/utils/profile.h"
#include "foundation/settings_registry.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/recent_files.h"

namespace tavrilon {
namespace {

// The tests build a TProgram from ProgramTestOptions, call Start and then Stop, and look at its
// windows in between; some also read the settings store after Stop. The store, CurrentProfile and
// DebugMode are shared by the whole process, so the tests delete the stored rectangles they depend
// on and put DebugMode back after switching it on. ThreadCount serves the shutdown check: on Linux
// /proc/self/task holds one directory per thread of the process, so counting its entries gives the
// live threads, the calling one included.
int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(ShellProgram, StartStopStoresWindowsFoldersAndProfileThenLeavesNoThread) {
  test::ScopedDialogs dialogs;
  {
    // A whole run goes first, so that threads which a first start leaves in the process for good
    // count in the baseline and not as leaks.
    TProgram warmUp(test::ProgramTestOptions());
    warmUp.Start({});
    warmUp.Stop();
  }
  const int baseline = ThreadCount();

  auto reg = SettingsRegistry();
  reg->DeleteValue("Properties", "Wnds");
  reg->DeleteValue("Main", "Wnds");
  reg->DeleteValue("Legend", "Wnds");
  bool released = false;
  std::optional<TRect> propertiesAtRelease, legendAtRelease;
  // The callback reads the store at the moment the services are released. Reading it only after
  // Stop would show that the rectangles were written, but not that they were written in time.
  TProgram program(test::ProgramTestOptions([&] {
    released = true;
    propertiesAtRelease = test::StoredWindowRect(*reg, "Properties");
    legendAtRelease = test::StoredWindowRect(*reg, "Legend");
  }));
  program.Start({});
  ASSERT_TRUE(program.MainFrm());
  ASSERT_TRUE(program.PropFrm());
  ASSERT_TRUE(CurrentProfile);
  EXPECT_FALSE(DebugMode);
  EXPECT_EQ(program.MainFrm()->Title(), "Tavrilon 5.9.11.19 Profile: " + CurrentProfile->Name());
  EXPECT_FALSE(program.MainFrm()->Menu("SpecialMenu")->menuAction()->isVisible());
  EXPECT_TRUE(program.MainFrm()->Action("ActionProperties")->isEnabled());
  EXPECT_FALSE(program.MainFrm()->Action("ActionPrinterSetup")->isEnabled())
      << "the options' printer setup waits for a data window";
  EXPECT_FALSE(program.MainFrm()->Action("ActionPrint")->isEnabled());
  EXPECT_TRUE(program.MainFrm()->Action("ActionProjRpt")->isEnabled());
  EXPECT_TRUE(program.MainFrm()->OnFindDeviceDetails) << "My Devices' look-up";
  // The parameter window: made after My Devices and before the filter
  // dialog, serving the parameter commands and the options' template button.
  ASSERT_TRUE(program.ParamFrm());
  // Qt appends a child to its parent's list when the parent is set, so a lower index stands for a
  // window made earlier. The order expected below is My Devices, parameter window, filter dialog,
  // then TrmConDlg.
  const QObjectList made = program.MainFrm()->children();
  const auto* filterDlg = program.MainFrm()->findChild<TdlgFilterSettings*>();
  ASSERT_TRUE(filterDlg);
  EXPECT_LT(made.indexOf(program.MyDevicesFrm()), made.indexOf(program.ParamFrm()));
  EXPECT_LT(made.indexOf(program.ParamFrm()), made.indexOf(filterDlg));
  ASSERT_TRUE(program.TrmConDlg());
  EXPECT_LT(made.indexOf(filterDlg), made.indexOf(program.TrmConDlg()));
  EXPECT_TRUE(program.ParamFrm()->OnLoad) << "\"&Load\" reaches the load into a logger";
  for (const char* name : {"ActionLoadParamTavriLon", "ViewParam", "NewParam", "EditParam"})
    EXPECT_TRUE(program.MainFrm()->Action(name)->isEnabled()) << name;
  EXPECT_TRUE(program.PropFrm()->OnEditTemplate);
  EXPECT_TRUE(program.MainFrm()->OnLoadParameters && program.MainFrm()->OnViewParameters);
  EXPECT_TRUE(program.StartFrm()->isHidden());
  // The program's own icon, not the toolkit's, on every window that has none.
  EXPECT_FALSE(QApplication::windowIcon().isNull());
  EXPECT_EQ(QApplication::windowIcon().pixmap(32).toImage(), ProgramIcon().pixmap(32).toImage());
  // Copied now because Stop clears CurrentProfile, while the name is still needed to look for the
  // profile afterwards.
  const std::string profile = CurrentProfile->Name();

  program.MainFrm()->show();
  // The windows get different coordinates, here and below, so a rectangle stored under another
  // window's name would fail the checks after Stop.
  program.MainFrm()->move(33, 44);
  program.PropFrm()->move(120, 80);
  // "&Legend" shows the legend made at start.
  ASSERT_TRUE(program.LegendFrm());
  EXPECT_TRUE(program.MainFrm()->Action("Legend")->isEnabled());
  program.MainFrm()->Action("Legend")->trigger();
  EXPECT_TRUE(program.LegendFrm()->isVisible());
  program.LegendFrm()->move(210, 90);
  program.ActionsModule()->OpenDlg.initialDir = "/open/dir";
  program.ActionsModule()->SaveDlg.initialDir = "/save/dir";

  // The main window's close saves the profile; nothing after it saves it again.
  program.MainFrm()->FinishClose();
  std::vector<std::string> profiles;
  reg->ListKeys(profiles, TProfile::kProfilesKey);
  EXPECT_NE(std::find(profiles.begin(), profiles.end(), profile), profiles.end());
  // The key saved by FinishClose is removed on purpose: if Stop saved the profile again, the key
  // would be back and the search for it further down would find it.
  ASSERT_TRUE(reg->DeleteKey(profile, TProfile::kProfilesKey));
  program.Stop();
  EXPECT_FALSE(program.ParamFrm());
  EXPECT_FALSE(program.TrmConDlg());

  ASSERT_TRUE(released);
  ASSERT_TRUE(propertiesAtRelease) << "the options dialog stored its place before the store was released";
  EXPECT_EQ(propertiesAtRelease->Left, 120);
  EXPECT_EQ(propertiesAtRelease->Top, 80);
  ASSERT_TRUE(legendAtRelease) << "the legend stored its place before the store was released";
  EXPECT_EQ(legendAtRelease->Left, 210);
  EXPECT_EQ(legendAtRelease->Top, 90);
  const auto main = test::StoredWindowRect(*reg, "Main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->Left, 33);
  EXPECT_EQ(main->Top, 44);
  std::string dir;
  EXPECT_TRUE(reg->GetSettings("DefOpen", dir));
  EXPECT_EQ(dir, "/open/dir");
  EXPECT_TRUE(reg->GetSettings("DefSave", dir));
  EXPECT_EQ(dir, "/save/dir");
  profiles.clear();
  reg->ListKeys(profiles, TProfile::kProfilesKey);
  EXPECT_EQ(std::find(profiles.begin(), profiles.end(), profile), profiles.end()) << "profile saved twice";
  EXPECT_FALSE(CurrentProfile);
  EXPECT_FALSE(ActionsModule());
  EXPECT_FALSE(CommSettingsModule());
  // A thread may take a moment to end after Stop returns, so the count is polled for up to five
  // seconds. Fewer threads than the baseline also pass, since one counted there may have ended
  // meanwhile.
  EXPECT_TRUE(test::WaitUntil([&] { return ThreadCount() <= baseline; }, std::chrono::seconds(5)))
      << ThreadCount() << " threads, " << baseline << " before";
}

TEST(ShellProgram, AConfigurationFolderThatCannotBeMadeStillGivesAMainWindow) {
  test::ScopedDialogs dialogs;
  TProgramOptions o = test::ProgramTestOptions();
  const std::string file = test::MakeTempDir("cfg") + "/plain-file";
  QFile f(QString::fromStdString(file));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The folder's parent is a plain file, so creating it fails whatever rights the tests run with;
  // a write-protected folder would not stop root.
  o.mainFrm.configFolder = file + "/TavrilonCfg";
  TProgram program(o);
  program.Start({});
  ASSERT_TRUE(program.MainFrm());
  const auto texts = dialogs->Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].rfind("Unexpected error: ", 0), 0u) << texts[0];
  EXPECT_EQ(program.MainFrm()->RecentFiles().Count(), 0);
  program.MainFrm()->RecentFiles().AddFile("/x/a.DAT");
  EXPECT_EQ(program.MainFrm()->RecentFiles().GetName(0), "/x/a.DAT") << "the list works without its file";
  EXPECT_TRUE(CurrentProfile);
  program.Stop();
}

// Never placed, the options dialog opens centred on the main window, and a run
// that never showed it stores no place for it.
TEST(ShellProgram, OptionsDialogOpensOverTheMainWindowUntilItHasAPlace) {
  test::ScopedDialogs dialogs;
  auto reg = SettingsRegistry();
  reg->DeleteValue("Properties", "Wnds");
  {
    TProgram program(test::ProgramTestOptions());
    program.Start({});
    program.Stop();
  }
  EXPECT_FALSE(test::StoredWindowRect(*reg, "Properties")) << "a run without the dialog stores no place";
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  // Unplaced, the dialog is centred on its parent when shown (the Xvfb test
  // sees where it lands on a real screen).
  EXPECT_FALSE(program.PropFrm()->testAttribute(Qt::WA_Moved)) << "put at a place nobody stored";
  EXPECT_EQ(program.PropFrm()->parentWidget(), program.MainFrm());
  program.MainFrm()->show();
  program.PropFrm()->show();
  QApplication::processEvents();
  // Hidden again before Stop, so the stored place must come from having been shown, not from being
  // visible at shutdown.
  program.PropFrm()->hide();
  program.Stop();
  EXPECT_TRUE(test::StoredWindowRect(*reg, "Properties")) << "a shown dialog keeps its place";
}

TEST(ShellProgram, CommandLineSwitchesDebugModeAndOpensFilesInTheirTurn) {
  test::FakeDataWindowLog log;
  test::ScopedFakeDataWindows windows(log);
  test::ScopedDialogs dialogs;
  TProgram program(test::ProgramTestOptions());
  // Arguments are handled left to right. a.DAT loads with debug mode off; -debug in lower case is
  // no switch and goes to a window as a file name, still with the mode off; -DEBUG turns it on, so
  // b.DAT loads with it on; the second -DEBUG leaves it on instead of toggling it.
  program.Start({"a.DAT", "-debug", "-DEBUG", "b.DAT", "-DEBUG"});
  EXPECT_TRUE(DebugMode);
  EXPECT_EQ(log.loaded, (std::vector<std::string>{"a.DAT", "-debug", "b.DAT"}));
  EXPECT_EQ(log.loadedInDebugMode, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(program.MainFrm()->Title(), "Tavrilon 5.9.11.19 Profile: " + CurrentProfile->Name() + " (debug)");
  EXPECT_TRUE(program.MainFrm()->Menu("SpecialMenu")->menuAction()->isVisible());
  EXPECT_TRUE(program.PropFrm()->DebugMode());
  program.Stop();
  // DebugMode is a global that outlives the program; left on, it would carry over into later tests
  // in this process.
  DebugMode = false;
}

}  // namespace
}  // namespace tavrilon
