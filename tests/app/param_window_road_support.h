// The program's parameter window against the simulated logger: a fixture
// that starts the program on a logger My Devices knows, opens a saved set
// through a main-window command, and reads what the window showed and what
// reached the logger.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/mydevices/my_devices_frm.h"
#include "app/params/param_frm_ex.h"
#include "app/params/param_load_checks.h"
#include "app/params/terminal_link.h"
#include "app/shell/program.h"
#include "app/shell/program_state.h"
#include "comm/links/serial_link.h"
#include "comm/utils/profile.h"
#include "shell_device_test_support.h"
#include "foundation/date_time.h"
#include "logger_block_fields.h"
#include "mydevices_test_support.h"
#include "options_test_support.h"
#include "params/ggv_item.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"

namespace tavrilon::test {

// "<start> - <stop>" as the summary writes a period between two dates.
inline std::string Period(TDateTime start, TDateTime stop) { return IsoDateTimeText(start) + " - " + IsoDateTimeText(stop); }

// Whether the page control shows the tab: its bar draws it where a click
// reaches it (the bar's own visibility flag may say so while it does not).
inline bool TabShown(QTabWidget* pages, int index) {
  const QTabBar* bar = pages->tabBar();
  const QRect r = bar->tabRect(index);
  return pages->isTabVisible(index) && !r.isEmpty() && bar->tabAt(r.center()) == index;
}

// What one set showed and what reached the logger.
struct Seen {
  std::string editors;  // the record-period page's start and stop editors
  std::string summary;  // Summary's "Record period:"
  bool startByButtonTab = false;
  bool stopAfterDurationTab = false;
};

class ParamWindowRoadFixture : public DeviceFixture {
 protected:
  // The logger's parameter block: version 8 without GSM or GPS.
  virtual Bytes LoggerParFile() const { return ParFile(123456, 8); }

  void SetUp() override {
    DeviceFixture::SetUp();
    // The logger: start settings of version 10 with a button start and a
    // stop on 2027-06-01 08:00, a parameter block of version 8.
    WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));
    WriteBytes(loggerFolder_ + "/PAR.DAT", LoggerParFile());
    WriteBytes(loggerFolder_ + "/INIT.DAT", InitFileOfVersion(10, 0, recording::DosTime(2027, 6, 1, 8, 0, 0)));
    SetNowSource([] { return kNow; });
    ClearSettingsStore();
    sim::TTerminalOptions terminal;
    terminal.enabled = true;
    Start(0, terminal);
    profile_->Save();
    profile_.reset();
    sim::UnregisterSerialLink();  // the program registers its own
    program_ = std::make_unique<TProgram>(ProgramOnLoggerOptions());
    program_->Start({});
    program_->MainFrm()->resize(1200, 800);
    program_->MainFrm()->show();
    ChooseLoggersCable(*program_->CommSettings(), logger_->PortName());
    // My Devices knows the logger.
    ASSERT_TRUE(program_->MyDevicesFrm()->Register().AddDeviceDetails(LoggerSet(loggerFolder_)->DeviceDetails(), false));
  }

  void TearDown() override {
    if (program_) program_->Stop();
    program_.reset();
    CurrentProfile.reset();
    TProfile("Default");
    SetNowSource({});
    DeviceFixture::TearDown();
  }

  // A set saved for the logger: as read from it, with `fill` applied.
  std::string SavedSet(const std::string& name, const std::function<void(TParametersEx&)>& fill) {
    auto set = LoggerSet(loggerFolder_);
    set->SetGSMNumber(DefaultAlarmServer());
    ClampAccLimits(*set, true, std::nullopt);  // the logger's minimums: the load says nothing of them
    fill(*set);
    const std::string file = pc_ + "/" + name + ".TPF";
    set->SaveToFile(file);
    return file;
  }

  // The main window's command `action` on `file` (the file dialog answered,
  // none for a command that asks for no file; My Devices confirming the
  // logger it preselects); `use` runs once the parameter window shows and
  // closes it.
  void InWindow(const char* action, const std::string& file, const std::function<void(TParamFrmEx&)>& use) {
    if (!file.empty()) dialogs_->AnswerFile(file);
    TParamFrmEx* w = program_->ParamFrm();
    bool used = false;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
      TMyDevicesFrm* devices = program_->MyDevicesFrm();
      if (devices->isVisible()) QTimer::singleShot(0, devices, &QDialog::accept);
      if (!w->isVisible() || used) return;
      used = true;
      QTimer::singleShot(0, w, [&] {
        use(*w);
        if (w->isVisible()) ADD_FAILURE() << "the window stayed open";
      });
    });
    step.start(10);
    program_->MainFrm()->Action(action)->trigger();
    step.stop();
    ASSERT_TRUE(used) << "the parameter window was shown";
  }

  // The record-period page as the user looks at it, then Summary.
  static Seen Look(TParamFrmEx& w, const char* shot) {
    TParamFrameEx& f = w.Frame();
    f.PageControl->setCurrentIndex(tabRecord);
    SaveScreenshot(w, shot);
    Seen seen;
    seen.editors = Period(f.dtStart->DateTime(), f.dtStop->DateTime());
    seen.startByButtonTab = TabShown(f.pcStart, 1);
    seen.stopAfterDurationTab = TabShown(f.pcStop, 1);
    f.PageControl->setCurrentIndex(tabSummary);
    for (const auto& section : f.SummaryPlan())
      for (const auto& row : section.rows)
        if (row.label == "Record period:" && !row.values.empty()) seen.summary = row.values[0];
    return seen;
  }

  // A tab of the start or stop page control clicked.
  static void ClickTab(QTabWidget* pages, int index) {
    QTabBar* bar = pages->tabBar();
    ASSERT_TRUE(TabShown(pages, index));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    ASSERT_EQ(pages->currentIndex(), index);
  }

  // Ctrl+L in the window; a set that the device's choice marked modified is
  // not saved first.
  void Load(TParamFrmEx& w) {
    if (!w.IsReadOnly() && w.Params().IsModified()) dialogs_->AnswerModal(mrNo);
    w.LoadParametersAction->trigger();
  }
  // Closed without the question about saving.
  static void Close(TParamFrmEx& w) { w.QDialog::done(QDialog::Accepted); }

  // The logger's record period, as the summary would write it.
  std::string LoggerPeriod() const {
    const BlockFields ini = FileFields(ReadBytes(loggerFolder_ + "/INIT.DAT"));
    const auto at = [](const std::string& field) { return static_cast<uint32_t>(std::stol(field)); };
    const uint32_t start = at(ini.at("INI.start"));
    return (start == 0 ? std::string("button") : IsoDateTimeText(DosDateTimeToDateTime(start))) + " - " +
           IsoDateTimeText(DosDateTimeToDateTime(at(ini.at("INI.stop"))));
  }

  static constexpr TDateTime kNow = 46370.375;  // 2026-12-14 09:00
  ScopedDialogs dialogs_;
  ScopedParamClasses classes_;
  std::unique_ptr<TProgram> program_;
};

}  // namespace tavrilon::test
