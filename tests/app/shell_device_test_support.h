// The real main window over the simulated logger: the profile "Bench" that
// reaches the logger is the current one when the window is made, and a
// stand-in data window loads what it is given as a recording store.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>

#include "app/shell/actions_module.h"
#include "app/shell/data_window.h"
#include "app/shell/main_frm.h"
#include "app/shell/program.h"
#include "app/shell/program_state.h"
#include "comm/ports/comm_settings_module.h"
#include "device_test_support.h"

namespace tavrilon::test {

// A data window that loads the recording and shows how many rows it holds.
class RowsDataWindow : public TDataWindow {
 public:
  explicit RowsDataWindow(int& rows) : rows_(rows) {
    label_ = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    resize(360, 200);
  }
  void SetShowLocalTime(bool) override {}
  bool LoadFile(const std::string& fileName) override {
    TTRDataDB db(fileName, false, ".DAT .PAR .INI .STA .REM", false);
    rows_ = db.Count();
    setWindowTitle(QString::fromStdString(fileName));
    label_->setText(QString("%1 rows").arg(rows_));
    return true;
  }
  std::string LastError() const override { return {}; }
  QList<QAction*> GraphMenu() override { return {}; }
  QList<QAction*> ReportsMenu() override { return {}; }
  QList<QAction*> ToolbarActions() override { return {}; }

 private:
  int& rows_;
  QLabel* label_;
};

// The whole program on the simulated logger: no splash, no device watch,
// every port there, a configuration folder of its own.
inline TProgramOptions ProgramOnLoggerOptions() {
  TProgramOptions o;
  o.showSplash = false;
  o.watchDevices = false;
  o.comm.sysfsRoot = MakeTempDir("sysfs");
  o.comm.probe = [](const std::string&) { return TVESerialPortStatus::psAvailable; };
  o.mainFrm.configFolder = MakeTempDir("cfg") + "/TavrilonCfg";
  o.releaseServices = [] {};
  return o;
}

// The logger's cable on `port` in the program's port list, chosen as the port
// scan would show it.
inline void ChooseLoggersCable(TCommSettingsModule& comm, const std::string& port) {
  TPortRow cable;
  cable.PortName = port;
  cable.FriendlyName = "Tavrilon Cable A";
  cable.Present = true;
  cable.VID = 0x10c4;
  cable.PID = 0xea60;
  comm.Devices().Append(cable);
  ASSERT_TRUE(comm.SelectPortIfAvailable(port));
}

class ShellDevice : public DeviceFixture {
 protected:
  void StartWindow(int baud = 0) {
    Start(baud);
    // Made current by being loaded; saved with the logger's port.
    profile_->Save();
    profile_.reset();
    folder_ = MakeTempDir("cfg");
    frm_ = std::make_unique<TMainFrm>(actions_, ports_.get(), TMainFrmOptions{folder_});
    SetDataWindowFactory([this](QWidget*) { return new RowsDataWindow(windowRows_); });
  }

  void TearDown() override {
    SetDataWindowFactory(nullptr);
    frm_.reset();
    CurrentProfile.reset();
    // The next window starts with the default profile again.
    TProfile("Default");
    DeviceFixture::TearDown();
  }

  // The window active, so that its keys reach it.
  void Activate() {
    frm_->show();
    QApplication::setActiveWindow(frm_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm_.get()));
  }

  void Press(int key) { QTest::keyClick(frm_.get(), static_cast<Qt::Key>(key), Qt::ControlModifier); }

  TActionsModule actions_;
  std::string folder_;
  std::unique_ptr<TMainFrm> frm_;
  int windowRows_ = -1;
};

}  // namespace tavrilon::test
