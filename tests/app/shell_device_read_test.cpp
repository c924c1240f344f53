// The main window's device commands against the simulated logger: Read Data
// from the menu into a data window, the hidden commands behind Ctrl+F5 and
// Ctrl+F6, and the commands whose windows come later.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "app/device/device_commands.h"
#include "comm/progress/progress_nodes.h"
#include "comm/utils/profile.h"
#include "shell_device_test_support.h"
#include "views/recent_files.h"

namespace tavrilon::test {
namespace {

const std::vector<std::string> kReadSteps = {"connect", "GET STATUS.DAT", "GET DATA.DAT", "disconnect"};

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every text the progress window's command items hold.
std::vector<std::string> ProgressTexts() {
  std::vector<std::string> texts;
  TProgressHandlerForm* form = GetProgressHandlerForm();
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    if (auto node = form->NodeOf(item)) texts.push_back(node->GetProp("Text"));
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < form->Tree().topLevelItemCount(); ++i) walk(form->Tree().topLevelItem(i));
  return texts;
}

TEST_F(ShellDevice, Road1ReadDataFromTheMenuOpensTheRecordingInADataWindow) {
  ScopedDialogs dialogs;
  // A logger paced like a fast serial line, so that the progress window's
  // texts can be watched while the recording arrives.
  StartWindow(115200);
  ASSERT_TRUE(CurrentProfile);
  EXPECT_EQ(CurrentProfile->Name(), "Bench");
  frm_->show();
  std::set<std::string> progressTexts;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (const auto& text : ProgressTexts()) progressTexts.insert(text);
    progressTexts.insert(GetProgressHandlerForm()->LblItemStatus().text().toStdString());
  });
  watch.start(5);
  const std::string trip = pc_ + "/trip.DAT";
  WriteBytes(trip, Bytes{'o', 'l', 'd'});
  WriteBytes(pc_ + "/trip.STA", Bytes{'s', 't', 'a'});
  WriteBytes(pc_ + "/trip.REM", Bytes{'r', 'e', 'm'});
  WriteBytes(pc_ + "/trip_backup.par", Bytes{'e', 'a', 'r', 'l', 'y'});
  WriteBytes(pc_ + "/trip.csv", Bytes{'a', ';', 'b'});
  dialogs->AnswerFile(trip);
  dialogs->AnswerModal(mrYes);

  frm_->Action("ActionReadTavriLon")->trigger();

  EXPECT_EQ(frm_->PathPanel().text().toStdString(), "Read tavri lon into " + trip);
  EXPECT_EQ(Steps(), kReadSteps);
  EXPECT_EQ(ReadBytes(trip), recording_.dat);
  EXPECT_EQ(ReadBytes(pc_ + "/trip.STA"), StatusFile(1, 1));
  std::vector<std::string> names;
  for (const auto& [name, bytes] : Snapshot(pc_)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"trip.DAT", "trip.STA", "trip.csv"}));
  EXPECT_EQ(ReadBytes(pc_ + "/trip.csv"), (Bytes{'a', ';', 'b'}));
  // A data window shows the recording's rows.
  ASSERT_EQ(frm_->DataWindows().size(), 1u);
  EXPECT_GT(windowRows_, 0);
  EXPECT_EQ(frm_->RecentFiles().GetName(0), trip);
  EXPECT_NE(FileText(folder_ + "/RecentFiles.ini").find("NAME0=" + trip), std::string::npos);
  EXPECT_EQ(ports_->PortInUse(), "");
  // The shared save dialog was asked with the read's filter, and its folder is remembered.
  auto shown = dialogs->Dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].filterIndex, 3);
  EXPECT_EQ(shown[0].defaultExt, "DAT");
  EXPECT_EQ(shown[1].text, "Data read successful.\r\nOpen file?");
  EXPECT_EQ(actions_.SaveDlg.initialDir, pc_);
  // The progress window named the chosen file, never the working file beside it.
  bool named = false;
  watch.stop();
  for (const auto& text : progressTexts) {

    EXPECT_EQ(text.find("/.trip."), std::string::npos) << text;
    if (text.find("Receiving file...\r\n" + trip) != std::string::npos) named = true;
  }
  EXPECT_TRUE(named);

  // Pictures for the developer to look at, when asked for.
  if (const char* dir = std::getenv("TAVRILON_SHOT_DIR")) {
    frm_->resize(1000, 700);
    frm_->grab().save(QString(dir) + "/main_after_read.png");
    // The whole screen too, when there is one (Xvfb).
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && QGuiApplication::platformName() == "xcb") {
      QApplication::processEvents();
      screen->grabWindow(0).save(QString(dir) + "/screen_after_read.png");
    }
    for (const char* name : {"DeviceMenu", "ProfilesMenu", "SpecialMenu"}) {
      QMenu* menu = frm_->Menu(name);
      menu->popup(QPoint(0, 0));
      menu->grab().save(QString(dir) + "/" + name + ".png");
      menu->hide();
    }
  }
}

TEST_F(ShellDevice, AlwaysReadDataAnswersCtrlF6WhileHiddenAndIsUsedOnce) {
  ScopedDialogs dialogs;
  StartWindow();
  Activate();
  QAction* always = frm_->Action("AlwaysReadDataAction");
  auto* key = frm_->findChild<QShortcut*>("AlwaysReadDataActionKey");
  ASSERT_TRUE(key);
  EXPECT_FALSE(always->isVisible());

  Press(Qt::Key_F6);
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The 'Always Read Data'-option is now available under the "
                                                       "TavriLon menu."});
  EXPECT_TRUE(always->isVisible());
  EXPECT_TRUE(always->isChecked());
  EXPECT_TRUE(always->shortcut().isEmpty());
  EXPECT_FALSE(key->isEnabled());
  // Shown, it has no key: Ctrl+F6 does nothing now.
  Press(Qt::Key_F6);
  EXPECT_TRUE(always->isChecked());
  EXPECT_EQ(dialogs->Texts().size(), 1u);

  // Armed, the next read takes the recording without the status, and disarms.
  const std::string trip = pc_ + "/trip.DAT";
  dialogs->AnswerFile(trip);
  dialogs->AnswerModal(mrNo);
  frm_->Action("ActionReadTavriLon")->trigger();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET DATA.DAT", "disconnect"}));
  EXPECT_EQ(ReadBytes(trip), recording_.dat);
  EXPECT_FALSE(always->isVisible());
  EXPECT_FALSE(always->isChecked());
  EXPECT_EQ(always->shortcut(), QKeySequence("Ctrl+F6"));
  EXPECT_TRUE(key->isEnabled());
  EXPECT_TRUE(frm_->DataWindows().empty()) << "answered No";

  // Armed and unchecked from the menu: hidden again, and the key works again.
  Activate();
  Press(Qt::Key_F6);
  ASSERT_TRUE(always->isVisible());
  always->trigger();
  EXPECT_FALSE(always->isVisible());
  EXPECT_FALSE(always->isChecked());
  EXPECT_TRUE(key->isEnabled());
  Press(Qt::Key_F6);
  EXPECT_TRUE(always->isChecked());
}

TEST_F(ShellDevice, FormatWithoutChecksAnswersCtrlF5WhileHiddenAndFormatsFromTheMenu) {
  ScopedDialogs dialogs;
  StartWindow();
  Activate();
  QAction* format = frm_->Action("LowLevelFormatAction");
  EXPECT_FALSE(format->isVisible());

  Press(Qt::Key_F5);
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The 'Format Memory'-option without additional checks is "
                                                       "now available under the TavriLon menu."});
  EXPECT_TRUE(format->isVisible());
  EXPECT_TRUE(format->shortcut().isEmpty());
  EXPECT_TRUE(Steps().empty()) << "the key only shows the command";

  // From the menu: hidden again with its key, then the format's own warning.
  dialogs->AnswerModal(mrAbort);
  format->trigger();
  EXPECT_FALSE(format->isVisible());
  EXPECT_EQ(format->shortcut(), QKeySequence("Ctrl+F5"));
  EXPECT_EQ(dialogs->Texts().back(), "-- Warning --\r\n\r\nAny existing data in the TQ52 will be lost!");
  EXPECT_TRUE(Steps().empty()) << "Abort sends nothing";

  Activate();
  Press(Qt::Key_F5);
  dialogs->AnswerModal(mrIgnore);
  format->trigger();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "FORMAT", "disconnect"}));
  EXPECT_EQ(ports_->PortInUse(), "");
}

// The status and parameter windows come later: the files are read, and the
// user is told what cannot be shown yet; an empty logger needs no window.
TEST_F(ShellDevice, ViewingCommandsReadTheirFilesAndReachTheWindowsOrSayWhatIsMissing) {
  ScopedDialogs dialogs;
  StartWindow();
  frm_->Action("ViewTLonStatus")->trigger();
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET STATUS.DAT", "GET PAR.DAT", "disconnect"}));
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_NE(dialogs->Texts()[0].find("no status window is available"), std::string::npos);

  int32_t serial = 0;
  std::string statusName;
  frm_->OnFindDeviceDetails = [&](int32_t sn) { serial = sn; };
  frm_->OnShowStatus = [&](TTRDataDB&, const std::string& fileName) { statusName = fileName; };
  frm_->Action("ViewTLonStatus")->trigger();
  EXPECT_EQ(serial, 123456);
  EXPECT_EQ(statusName, StatusViewFile());
  EXPECT_EQ(dialogs->Texts().size(), 1u);

  // A recording period: the parameter window would show it.
  frm_->Action("ViewTLonParams")->trigger();
  ASSERT_EQ(dialogs->Texts().size(), 2u);
  EXPECT_NE(dialogs->Texts()[1].find("no parameter window is available"), std::string::npos);
  std::string loaded;
  int viewed = 0;
  frm_->OnLoadParameters = [&](const std::string& ini) { loaded = ini; };
  frm_->OnViewParameters = [&] { ++viewed; };
  frm_->Action("ViewTLonParams")->trigger();
  EXPECT_EQ(loaded, ParamsViewIniFile());
  EXPECT_EQ(viewed, 1);
  // Start equal to stop: formatted and empty, with or without the window.
  const uint32_t t = recording::DosTime(2026, 1, 1, 8, 0, 0);
  WriteBytes(loggerFolder_ + "/INIT.DAT", InitFile(t, t));
  frm_->OnViewParameters = nullptr;
  frm_->Action("ViewTLonParams")->trigger();
  EXPECT_EQ(dialogs->Texts().back(), "Tavrilon Device is formated and empty");
  EXPECT_EQ(ports_->PortInUse(), "");
}

TEST_F(ShellDevice, ClockAbortAndFirmwareFromTheMenus) {
  ScopedDialogs dialogs;
  StartWindow();
  frm_->Action("ShowClock")->trigger();
  ASSERT_FALSE(dialogs->Texts().empty());
  EXPECT_EQ(dialogs->Texts().back().rfind("Time in TQ52: ", 0), 0u) << dialogs->Texts().back();
  frm_->Action("AbortAction")->trigger();
  EXPECT_EQ(dialogs->Texts().back(), "Use the abort button in the progress dialog.");
  // Set Clock has no menu entry, but works; the logger holds data, so no clock is sent.
  for (const char* menu : {"DeviceMenu", "SpecialMenu", "ProfilesMenu"})
    EXPECT_FALSE(frm_->Menu(menu)->actions().contains(frm_->Action("SetClock"))) << menu;
  frm_->Action("SetClock")->trigger();
  EXPECT_EQ(dialogs->Texts().end()[-2], "Only allowed to set clock when device is initialized and empty.");
  EXPECT_EQ(dialogs->Texts().back(), "Set Clock failed: Aborted");
  const std::string image = pc_ + "/fw.BIN";
  Bytes fw(200, 0x5A);
  fw[8] = 200;
  fw[9] = fw[10] = fw[11] = 0;
  WriteBytes(image, fw);
  dialogs->AnswerFile(image);
  frm_->Action("DownloadFirmwareAction")->trigger();
  const auto steps = Steps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "FIRMWARE"), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "TIME"), 1) << "the clock read; no clock set";
  EXPECT_EQ(ports_->PortInUse(), "");
}

}  // namespace
}  // namespace tavrilon::test
