// The device commands through the program as it is put together: the program
// block makes the main window, My Devices and the real data window, and the
// commands run against the simulated logger over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "app/status/status_frm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <cstdlib>

#include "app/data/tq_data_frm.h"
#include "app/mydevices/my_devices_frm.h"
#include "app/shell/program.h"
#include "app/shell/start_page.h"
#include "mydevices_test_support.h"
#include "options_test_support.h"
#include "shell_device_test_support.h"
#include "screenshot.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/recent_files.h"

namespace tavrilon::test {
namespace {

std::string Joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& t : texts) all += "[" + t + "] ";
  return all;
}

class ShellDeviceRoad : public DeviceFixture {
 protected:
  // The program over the logger's profile "Bench", which it takes as the
  // current one; its port list sees the logger's port as available.
  void StartProgram() {
    ClearSettingsStore();
    Start();
    profile_->Save();
    profile_.reset();
    // The program registers the links and protocols itself.
    sim::UnregisterSerialLink();
    TProgramOptions o;
    o.showSplash = false;
    o.watchDevices = false;
    o.comm.sysfsRoot = MakeTempDir("sysfs");
    o.comm.probe = [](const std::string&) { return TVESerialPortStatus::psAvailable; };
    folder_ = MakeTempDir("cfg") + "/TavrilonCfg";
    o.mainFrm.configFolder = folder_;
    o.releaseServices = [] {};
    ASSERT_FALSE(DataWindowFactory()) << "the program registers its own data windows";
    program_ = std::make_unique<TProgram>(o);
    program_->Start({});
    frm_ = program_->MainFrm();
    frm_->resize(1200, 800);
    frm_->show();
  }

  void TearDown() override {
    if (program_) program_->Stop();
    program_.reset();
    CurrentProfile.reset();
    // The next window starts with the default profile again.
    TProfile("Default");
    DeviceFixture::TearDown();
  }

  std::unique_ptr<TProgram> program_;
  TMainFrm* frm_ = nullptr;
  std::string folder_;
};

TEST_F(ShellDeviceRoad, ReadDataOpensTheRecordingInTheRealDataWindow) {
  ScopedDialogs dialogs;
  StartProgram();
  ASSERT_TRUE(CurrentProfile);
  ASSERT_EQ(CurrentProfile->Name(), "Bench");
  ASSERT_TRUE(DataWindowFactory());
  const QList<QAction*> ownToolbar = frm_->ActionToolBar().actions();
  const std::string trip = pc_ + "/trip.DAT";
  WriteBytes(trip, Bytes{'o', 'l', 'd'});
  WriteBytes(pc_ + "/trip.REM", Bytes{'r', 'e', 'm'});
  dialogs->AnswerFile(trip);
  dialogs->AnswerModal(mrYes);

  frm_->Action("ActionReadTavriLon")->trigger();

  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET STATUS.DAT", "GET DATA.DAT", "disconnect"}));
  EXPECT_EQ(ReadBytes(trip), recording_.dat);
  ASSERT_GE(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts().back(), "Data read successful.\r\nOpen file?");
  EXPECT_EQ(program_->CommSettings()->PortInUse(), "");

  // The data window loads the recording it was handed and shows its rows.
  ASSERT_EQ(frm_->DataWindows().size(), 1u);
  auto* w = dynamic_cast<TTqDataFrm*>(frm_->DataWindows()[0]);
  ASSERT_TRUE(w) << "the program's own data window";
  // Its last load step puts the graph in place of the load page.
  ASSERT_TRUE(WaitUntil([&] { return !w->Loading() && w->GraphView()->isVisible(); }));
  EXPECT_EQ(w->DataFile(), trip);
  const TTRDataDB expected(trip, false, ".DAT .PAR .INI .STA .REM", false);
  ASSERT_GT(expected.Count(), 0);
  ASSERT_TRUE(w->Db());
  EXPECT_EQ(w->Db()->Count(), expected.Count());
  ASSERT_TRUE(w->Graph().HasDb());
  EXPECT_EQ(&w->Graph().Db(), w->Db());
  EXPECT_TRUE(frm_->MdiArea().subWindowList()[0]->isMaximized());
  EXPECT_TRUE(frm_->ActionToolBar().actions().contains(w->Action("ActionFilterA")));
  EXPECT_FALSE(frm_->StartPage().isVisible()) << "a data window hides the start page";
  EXPECT_EQ(frm_->RecentFiles().GetName(0), trip);
  // The file prompt and the question only: the load reported nothing.
  EXPECT_EQ(dialogs->Dialogs().size(), 2u) << Joined(dialogs->Texts());
  EXPECT_EQ(dialogs->Unanswered(), 0);

  test::SaveScreenshot(*frm_, "road1_real_window");

  // Its close gives the main window's toolbar and start page back.
  frm_->MdiArea().subWindowList()[0]->close();
  ASSERT_TRUE(WaitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return frm_->MdiArea().subWindowList().isEmpty();
  }));
  EXPECT_EQ(frm_->ActionToolBar().actions(), ownToolbar);
  EXPECT_TRUE(frm_->StartPage().isVisible());
}

TEST_F(ShellDeviceRoad, ViewStatusMarksTheLoggerAsSeenInMyDevicesWithoutSelectingIt) {
  ScopedDialogs dialogs;
  StartProgram();
  TMyDevicesRegister& reg = program_->MyDevicesFrm()->Register();
  ASSERT_TRUE(reg.AddDeviceDetails(GsmLogger(4711), false));
  ASSERT_TRUE(reg.AddDeviceDetails(GsmLogger(123456), false));
  reg.SetCurrentRow(reg.RowOfSerial(4711));
  const TDateTime before = reg.FindDeviceDetails(123456)->GetLastSeen();
  // The status window shows modally: note what it shows and close it.
  QString shownSerial, shownTitle;
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* status = qobject_cast<TStatusFrm*>(w);
      if (!status || !status->isVisible()) continue;
      shownSerial = status->Label(TStatusFrm::siSerial)->text();
      shownTitle = status->windowTitle();
      status->accept();
    }
  });
  closer.start();

  frm_->Action("ViewTLonStatus")->trigger();
  closer.stop();

  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET STATUS.DAT", "GET PAR.DAT", "disconnect"}));
  EXPECT_GT(reg.FindDeviceDetails(123456)->GetLastSeen(), before) << "the logger's serial number was touched";
  EXPECT_EQ(reg.Row(reg.RowOfSerial(123456)).lastSeen, reg.FindDeviceDetails(123456)->GetLastSeen());
  EXPECT_EQ(reg.FindDeviceDetails(4711)->GetLastSeen(), 45000.5);
  EXPECT_EQ(reg.CurrentRow(), reg.RowOfSerial(4711)) << "the current device stays";
  // The status window showed the logger's status file.
  EXPECT_EQ(shownSerial, "123456");
  EXPECT_TRUE(shownTitle.startsWith("Status: ")) << shownTitle.toStdString();
  EXPECT_TRUE(shownTitle.endsWith(".STA")) << shownTitle.toStdString();
  EXPECT_EQ(dialogs->Unanswered(), 0);
  EXPECT_EQ(program_->CommSettings()->PortInUse(), "");
}

}  // namespace
}  // namespace tavrilon::test
