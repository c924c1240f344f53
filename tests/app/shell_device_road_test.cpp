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
#include <QTreeWidget>
#include <cstdlib>
#include <QScopeGuard>

#include "app/data/tq_data_frm.h"
#include "app/mydevices/my_devices_frm.h"
#include "app/mydevices/my_devices_model.h"
#include "app/params/param_frm_ex.h"
#include "app/options/apn_list.h"
#include "app/params/param_load_checks.h"
#include "app/params/terminal_link.h"
#include "foundation/tr_settings.h"
#include "foundation/date_time.h"
#include "foundation/format.h"
#include "params/device_features.h"
#include "app/shell/program.h"
#include "comm/config_value.h"
#include "comm/links/serial_link.h"
#include "app/shell/start_page.h"
#include "logger_block_fields.h"
#include "mydevices_test_support.h"
#include "options_test_support.h"
#include "shell_device_test_support.h"
#include "screenshot.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/recent_files.h"
#include "tools/logger_sim/sim_profile.h"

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
  // `storeProfiles` runs once "Bench" is stored, before the program starts.
  void StartProgram(sim::TTerminalOptions terminal = {}, const std::function<void()>& storeProfiles = {}) {
    ClearSettingsStore();
    Start(0, terminal);
    profile_->Save();
    profile_.reset();
    if (storeProfiles) storeProfiles();
    // The program registers the links and protocols itself.
    sim::UnregisterSerialLink();
    TProgramOptions o = ProgramOnLoggerOptions();
    folder_ = o.mainFrm.configFolder;
    ASSERT_FALSE(DataWindowFactory()) << "the program registers its own data windows";
    program_ = std::make_unique<TProgram>(o);
    program_->Start({});
    frm_ = program_->MainFrm();
    frm_->resize(1200, 800);
    frm_->show();
  }

  // The logger's cable in the port list, chosen as the port scan would show it.
  void ChooseLoggersCable() { test::ChooseLoggersCable(*program_->CommSettings(), logger_->PortName()); }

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

// The parameter lines of `set` (the summary's keyed list).
std::vector<std::string> ParamLines(TParametersEx& set) {
  TVEStringList lines;
  set.GetParamList(lines, false);
  std::vector<std::string> out;
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
  return out;
}

// Road 2: a saved set goes through the parameter window into a logger
// without the tilt feature.  The logger is chosen in My Devices, "&Load"
// asks its memory limit over the terminal link (19200 8N1, wake frame, "k")
// and the batch writes the new blocks, which read back as the window's set
// with the load's own changes.
TEST_F(ShellDeviceRoad, Road2LoadsASavedSetThroughTheParameterWindow) {
  ScopedDialogs dialogs;
  ScopedParamClasses classes;
  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));
  recording::Parameters par;
  par.serialNumber = 123456;
  par.features = 2 | 4;  // GPS, GSM
  WriteBytes(loggerFolder_ + "/PAR.DAT", recording::Block("PAR", 8, recording::ParametersPayload(par, 8)));
  WriteBytes(loggerFolder_ + "/INIT.DAT", InitFileOfVersion(8, recording::DosTime(2026, 1, 1, 8, 0, 0),
                                                            recording::DosTime(2026, 6, 1, 8, 0, 0)));
  sim::TTerminalOptions terminal;
  terminal.enabled = true;
  StartProgram(terminal);
  ChooseLoggersCable();

  // The logger as My Devices knows it, with its access point.
  TRDeviceDetailsPtr details = LoggerSet(loggerFolder_)->DeviceDetails();
  ASSERT_FALSE(details->GetFeatures()->GetHasFeature(kFeatTILT));
  ASSERT_TRUE(details->GetFeatures()->GetHasFeature(kFeatGSM));
  details->SetDetail(kDetName, "Crate 9");
  details->SetDetail(kDetAPN, "online.telia.se");
  ASSERT_TRUE(program_->MyDevicesFrm()->Register().AddDeviceDetails(details, false));
  const std::string ini = SettingsIniPath();
  std::filesystem::create_directories(std::filesystem::path(ini).parent_path());
  ASSERT_FALSE(std::filesystem::exists(ini));
  std::ofstream(ini) << "[APN]\nCompany=internet.company.se\nTelia=online.telia.se\n";
  const auto removeIni = qScopeGuard([&] { std::filesystem::remove(ini); });

  // The saved set: GSM (temperature alarms) with its access point, GPS,
  // temperature and humidity, no scheduled period.
  TParametersEx9 saved;
  saved.SetDeviceDetails(details);
  saved.SetStartMode(params::smTimestamp);
  saved.SetStart(EncodeDateTime(2027, 1, 2, 3, 4, 6, 0));
  saved.SetStopMode(params::smTimestamp);
  saved.SetStop(EncodeDateTime(2027, 3, 2, 3, 4, 6, 0));
  saved.SetGSMEnabled(true);
  TFeatures alarms;
  alarms.Include(TFeature::dfTemp);
  saved.SetGSMAlarms(alarms);
  saved.SetGPS(true);
  saved.SetGPSI(3600);
  saved.SetTemp(true);
  saved.SetTempI(600);
  saved.SetRh(true);
  saved.SetRhI(1200);
  saved.SetAccRegLimitX(0.1);
  ASSERT_EQ(saved.GGVs().Count(), 0);
  const std::string tpf = pc_ + "/crate.TPF";
  saved.SaveToFile(tpf);

  dialogs->AnswerFile(tpf);
  dialogs->AnswerModal(mrNo);  // "Save changes before loading ...?"
  TParamFrmEx* w = program_->ParamFrm();
  bool chosen = false, loaded = false;
  std::string portAfterLoad;
  int itemsAfterLoad = -1;
  TLoadSwitches boxes;
  std::unique_ptr<TParametersEx9> afterLoad;
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    TMyDevicesFrm* devices = program_->MyDevicesFrm();
    if (devices->isVisible() && !chosen) {
      chosen = true;
      EXPECT_EQ(devices->Register().CurrentDeviceDetails()->GetSerialNumber(), 123456) << "preselected";
      QTimer::singleShot(0, devices, &QDialog::accept);
    }
    if (!w->isVisible() || loaded) return;
    loaded = true;
    QTimer::singleShot(0, w, [&] {
      EXPECT_EQ(w->ModalTitle(), "Load");
      EXPECT_FALSE(w->IsReadOnly());
      boxes = w->LoadSwitches();
      test::SaveScreenshot(*w, "road2_param_window");
      // Shown with GSM on, the set got the default period; the user deletes it.
      EXPECT_EQ(w->Params().GGVs().Count(), 1);
      w->Frame().EmptyGGV();
      ASSERT_TRUE(w->Frame().cbGSMEnabled->isChecked());
      w->LoadParametersAction->trigger();
      portAfterLoad = program_->CommSettings()->PortInUse();
      itemsAfterLoad = w->Params().GGVs().Count();
      afterLoad = std::make_unique<TParametersEx9>();
      w->Params().AssignTo(*afterLoad);
      dialogs->AnswerModal(mrNo);  // "Save changes before closing?"
      w->done(QDialog::Accepted);
    });
  });
  step.start(10);

  frm_->Action("ActionLoadParamTavriLon")->trigger();
  step.stop();

  ASSERT_TRUE(chosen);
  ASSERT_TRUE(afterLoad);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(boxes.gsm);
  EXPECT_TRUE(boxes.gps);
  EXPECT_TRUE(boxes.temp);
  EXPECT_TRUE(boxes.rh);
  // The terminal query at 19200 8N1 without flow control, then the batch in order.
  ExpectMemoryLimitQuery();
  const DateTimeParts t = DecodeDateTime(w->DeviceTime);
  const std::string clock =
      Fmt("TIME %.4d%.2d%.2d%.2d%.2d%.2d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "GET STATUS.DAT", "GET PAR.DAT", "GET INIT.DAT", "FORMAT",
                                                clock, "SEND PAR.DAT", "SEND INIT.DAT", "disconnect"}));
  // The set afterwards: the alarm server, no scheduled period, the port free.
  EXPECT_EQ(afterLoad->GSMNumber(), DefaultAlarmServer());
  EXPECT_EQ(itemsAfterLoad, 0);
  EXPECT_EQ(portAfterLoad, "");
  EXPECT_DOUBLE_EQ(afterLoad->AccRegLimitX(), 0.2) << "the 512 memory limit's minimum";
  EXPECT_EQ(afterLoad->TempI(), 600) << "the offsets go only into the blocks";
  const auto texts = dialogs->Texts();
  // The alarm server made the set modified: the offer to save came first.
  for (const char* text : {"Save changes before loading parameters into Tavrilon device?", "Load completed successfully"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text << " in " << Joined(texts);

  // The uploaded blocks read back as the window's set with the intervals
  // lengthened for GSM and GPS and the scheduled period of this load.  (The
  // older loader reads blocks up to version 6 only.)
  TParametersEx9 expected;
  afterLoad->AssignTo(expected);
  OffsetLoadIntervals(expected, boxes);
  EXPECT_EQ(expected.TempI(), 660);
  expected.AddGGVItem()->SetAlarms(expected.GSMAlarms());
  expected.RebuildGGVTimes();
  ASSERT_TRUE(TTRSettings::UseNewDataParser);
  auto uploaded = LoggerSet(loggerFolder_);
  EXPECT_EQ(uploaded->DeviceDetails()->GetSerialNumber(), 123456);
  EXPECT_EQ(uploaded->GGVs().Count(), 1);
  EXPECT_EQ(ParamLines(*uploaded), ParamLines(expected));
  EXPECT_EQ(program_->CommSettings()->PortInUse(), "");
}

// The load of a set into a logger other than the one chosen for it: My
// Devices knows the connected logger, Unit#123456, and Unit#777777, and the
// user chooses Unit#777777 for a set saved for the connected one.  Once the
// logger was read, and before anything in it changes, the user is asked: No
// leaves every file of the logger as it was, Yes loads and the logger keeps
// its serial number, with compiled blocks (INI 10) and with its own blocks
// merged (INI 7).
TEST_F(ShellDeviceRoad, ALoadForAnotherLoggerAsksAndTheLoggerKeepsItsSerialNumber) {
  const struct {
    const char* name;
    int iniVersion, parVersion;
  } loggers[] = {{"INI 10 / PAR 8 (compiled)", 10, 8}, {"INI 7 / PAR 6 (merged)", 7, 6}};
  const std::string question =
      "The connected Tavrilon device is Unit#123456, but the parameters were set up for Unit#777777.\r\n\r\n"
      "Load them into Unit#123456 anyway?";
  for (const auto& logger : loggers) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(::testing::Message() << logger.name << (yes ? ", Yes" : ", No"));
      NextCase();
      ScopedDialogs dialogs;
      ScopedParamClasses classes;
      WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));
      WriteBytes(loggerFolder_ + "/PAR.DAT", ParFile(123456, logger.parVersion));
      WriteBytes(loggerFolder_ + "/INIT.DAT", InitFileOfVersion(logger.iniVersion, recording::DosTime(2026, 1, 1, 8, 0, 0),
                                                                recording::DosTime(2026, 6, 1, 8, 0, 0)));
      sim::TTerminalOptions terminal;
      terminal.enabled = true;
      StartProgram(terminal);
      ChooseLoggersCable();

      // The set saved for the connected logger, as read from it.
      std::unique_ptr<TParametersEx9> saved = LoggerSet(loggerFolder_);
      TRDeviceDetailsPtr connected = saved->DeviceDetails();
      ASSERT_EQ(connected->GetDetail(kDetName), "Unit#123456");
      TRDeviceDetailsPtr other = CopyDeviceDetails(*connected);
      other->SetSerialNumber(777777);
      other->SetDetail(kDetName, "Unit#777777");
      TMyDevicesRegister& reg = program_->MyDevicesFrm()->Register();
      ASSERT_TRUE(reg.AddDeviceDetails(connected, false));
      ASSERT_TRUE(reg.AddDeviceDetails(other, false));
      saved->SetStartMode(params::smTimestamp);
      saved->SetStart(EncodeDateTime(2027, 1, 2, 3, 4, 6, 0));
      saved->SetStopMode(params::smTimestamp);
      saved->SetStop(EncodeDateTime(2027, 3, 2, 3, 4, 6, 0));
      saved->SetGSMNumber(DefaultAlarmServer());
      // With this logger's acceleration minimums the question is the load's only message.
      ClampAccLimits(*saved, true, std::nullopt);
      const std::string tpf = pc_ + "/crate.TPF";
      saved->SaveToFile(tpf);
      const auto before = Snapshot(loggerFolder_);
      const BlockFields parBefore = FileFields(before.at("PAR.DAT"));

      dialogs->AnswerFile(tpf);
      // The progress window behind the load's last message.
      std::optional<bool> abortEnabled;
      std::vector<std::string> progressItems;
      dialogs->SetOnShown([&](const RecordedDialog& d) {
        if (!d.text.starts_with("Load ")) return;
        TProgressHandlerForm* form = GetProgressHandlerForm();
        abortEnabled = form->AbortEnabled();
        for (QTreeWidgetItem* item : form->Tree().findItems("", Qt::MatchContains | Qt::MatchRecursive))
          progressItems.push_back(item->text(0).toStdString());
        test::SaveScreenshot(*form, yes ? "load_for_another_logger_yes" : "load_for_another_logger_no");
      });
      TParamFrmEx* w = program_->ParamFrm();
      bool chosen = false, loaded = false;
      QTimer step;
      QObject::connect(&step, &QTimer::timeout, [&] {
        TMyDevicesFrm* devices = program_->MyDevicesFrm();
        if (devices->isVisible() && !chosen) {
          chosen = true;
          EXPECT_EQ(devices->CurrentDeviceDetails()->GetSerialNumber(), 123456) << "preselected";
          // The user double-clicks the other device.
          QTimer::singleShot(0, devices, [devices] {
            for (int row = 0; row < devices->Proxy().rowCount(); ++row) {
              const QModelIndex at = devices->Proxy().index(row, TMyDevicesModel::colSerialNumber);
              if (at.data().toInt() != 777777) continue;
              devices->Grid().setCurrentIndex(at);
              emit devices->Grid().doubleClicked(at);
            }
          });
        }
        if (!w->isVisible() || loaded) return;
        loaded = true;
        QTimer::singleShot(0, w, [&] {
          EXPECT_EQ(w->Params().DeviceDetails()->GetSerialNumber(), 777777);
          // Another device makes the set modified.
          dialogs->AnswerModal(mrNo);  // "Save changes before loading parameters into Tavrilon device?"
          dialogs->AnswerModal(yes ? mrYes : mrNo);  // the question
          w->LoadParametersAction->trigger();
          // Closed without the question about saving: an answer the load did
          // not take stays unused instead of answering it.
          w->QDialog::done(QDialog::Accepted);
        });
      });
      step.start(10);
      frm_->Action("ActionLoadParamTavriLon")->trigger();
      step.stop();
      ASSERT_TRUE(loaded);

      const auto shown = dialogs->Dialogs();
      const auto asked = std::find_if(shown.begin(), shown.end(), [&](const auto& d) { return d.text == question; });
      ASSERT_NE(asked, shown.end()) << Joined(dialogs->Texts());
      EXPECT_EQ(dialogs->Unanswered(), 0) << Joined(dialogs->Texts());
      EXPECT_EQ(asked->type, TMsgDlgType::mtConfirmation);
      EXPECT_EQ(asked->buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}));
      EXPECT_EQ(asked->defaultButton, TMsgDlgBtn::mbNo) << "Enter leaves the logger as it is";
      EXPECT_TRUE(asked->onMainThread);
      const std::vector<std::string> read = {"connect", "GET STATUS.DAT", "GET PAR.DAT", "GET INIT.DAT"};
      const std::vector<std::string> steps = Steps();
      ASSERT_GE(steps.size(), read.size() + 1) << Joined(steps);
      EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 4), read) << "the logger was read first";
      const auto texts = dialogs->Texts();
      EXPECT_EQ(abortEnabled, std::optional<bool>(false)) << "the batch has ended: nothing is left to abort";
      if (!yes) {
        EXPECT_EQ(steps.size(), read.size() + 1) << Joined(steps);
        EXPECT_EQ(steps.back(), "disconnect");
        EXPECT_EQ(Snapshot(loggerFolder_), before) << "nothing in the logger changed";
        // The user stopped the load: it did not fail.
        const std::string stop = "The parameters were set up for Unit#777777. Nothing was changed in Unit#123456.";
        EXPECT_EQ(texts.back(), "Load stopped: " + stop) << Joined(texts);
        EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("Load failed"); }))
            << Joined(texts);
        // The progress window's list shows the step's text whole.
        EXPECT_NE(std::find(progressItems.begin(), progressItems.end(), "Check device features: " + stop),
                  progressItems.end())
            << Joined(progressItems);
      } else {
        EXPECT_NE(std::find(steps.begin(), steps.end(), "SEND PAR.DAT"), steps.end()) << Joined(steps);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Load completed successfully"), texts.end()) << Joined(texts);
        const BlockFields par = FileFields(ReadBytes(loggerFolder_ + "/PAR.DAT"));
        EXPECT_EQ(par.at("PAR.serial"), "123456");
        EXPECT_EQ(par.at("PAR.programVersion"), parBefore.at("PAR.programVersion"));
        EXPECT_NE(ReadBytes(loggerFolder_ + "/INIT.DAT"), before.at("INIT.DAT")) << "the set was loaded";
      }
      EXPECT_EQ(program_->CommSettings()->PortInUse(), "");
    }
  }
}

// Road 2 as a user runs it by hand: the simulator's tool stores its profile
// over the current one, the program starts over that store with nothing in
// its port list, and "&Load" of a saved set runs without the profile being
// chosen again.  The dialog texts come back.
class ShellDeviceRoadByHand : public ShellDeviceRoad {
 protected:
  void SetUp() override {
    ShellDeviceRoad::SetUp();
    WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));  // its recording was read
  }

  // With `withPort` false the profile is stored without a port.
  std::vector<std::string> LoadThroughTheSimulatorsProfile(bool withPort) {
    ScopedDialogs dialogs;
    ScopedParamClasses classes;
    sim::TTerminalOptions terminal;
    terminal.enabled = true;
    StartProgram(terminal, [&] {
      {
        // The profile current until now reaches no logger.
        TProfile bench("Bench");
        bench.GetTQ52Config()->SetValue(ConfigKey::SerialPort, std::string("/dev/null/nothing"));
      }
      EXPECT_EQ(sim::StoreSimulatorProfile("Sim", withPort ? logger_->PortName() : std::string(), 2), "");
    });
    EXPECT_TRUE(CurrentProfile && CurrentProfile->Name() == "Sim");
    EXPECT_EQ(program_->CommSettings()->SelectedPortName(), "") << "nothing chosen in the port list";

    TRDeviceDetailsPtr details = LoggerSet(loggerFolder_)->DeviceDetails();
    EXPECT_TRUE(program_->MyDevicesFrm()->Register().AddDeviceDetails(details, false));
    TParametersEx9 saved;
    saved.SetDeviceDetails(details);
    saved.SetStartMode(params::smTimestamp);
    saved.SetStart(EncodeDateTime(2027, 1, 2, 3, 4, 6, 0));
    saved.SetStopMode(params::smTimestamp);
    saved.SetStop(EncodeDateTime(2027, 3, 2, 3, 4, 6, 0));
    saved.SetTemp(true);
    saved.SetTempI(600);
    const std::string tpf = pc_ + "/bench.TPF";
    saved.SaveToFile(tpf);
    dialogs->AnswerFile(tpf);
    dialogs->AnswerModal(mrNo);  // "Save changes before loading parameters into Tavrilon device?"

    TParamFrmEx* w = program_->ParamFrm();
    bool chosen = false, loaded = false;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
      TMyDevicesFrm* devices = program_->MyDevicesFrm();
      if (devices->isVisible() && !chosen) {
        chosen = true;
        QTimer::singleShot(0, devices, &QDialog::accept);
      }
      if (!w->isVisible() || loaded) return;
      loaded = true;
      QTimer::singleShot(0, w, [&] {
        w->LoadParametersAction->trigger();
        dialogs->AnswerModal(mrNo);  // "Save changes before closing?"
        w->done(QDialog::Accepted);
      });
    });
    step.start(10);
    frm_->Action("ActionLoadParamTavriLon")->trigger();
    step.stop();
    EXPECT_TRUE(loaded) << "the parameter window was shown";
    EXPECT_EQ(program_->CommSettings()->PortInUse(), "");
    return dialogs->Texts();
  }

  static bool Shown(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

TEST_F(ShellDeviceRoadByHand, LoadReachesTheLoggerThroughTheStoredProfilesPort) {
  const Bytes parBefore = ReadBytes(loggerFolder_ + "/PAR.DAT");
  const auto texts = LoadThroughTheSimulatorsProfile(true);
  ExpectMemoryLimitQuery();
  const std::vector<std::string> steps = Steps();
  ASSERT_EQ(steps.size(), 9u) << Joined(steps) << Joined(texts);
  EXPECT_EQ(steps[6], "SEND PAR.DAT");
  EXPECT_EQ(steps[7], "SEND INIT.DAT");
  EXPECT_TRUE(Shown(texts, "Load completed successfully")) << Joined(texts);
  // The saved set's values arrive, field by field; the logger keeps its own.
  const BlockFields before = FileFields(parBefore);
  const BlockFields par = FileFields(ReadBytes(loggerFolder_ + "/PAR.DAT"));
  EXPECT_EQ(par.at("PAR.serial"), before.at("PAR.serial"));
  EXPECT_EQ(par.at("PAR.programVersion"), before.at("PAR.programVersion"));
  const BlockFields ini = FileFields(ReadBytes(loggerFolder_ + "/INIT.DAT"));
  EXPECT_EQ(ini.at("INI.start"), std::to_string(static_cast<int32_t>(recording::DosTime(2027, 1, 2, 3, 4, 6))));
  EXPECT_EQ(ini.at("INI.stop"), std::to_string(static_cast<int32_t>(recording::DosTime(2027, 3, 2, 3, 4, 6))));
  EXPECT_EQ(ini.at("INI.tempI"), "0x0258") << "600 s";
  EXPECT_EQ(std::stoi(ini.at("INI.sensors"), nullptr, 16) & 0x0008, 0x0008) << "temperature on";
}

TEST_F(ShellDeviceRoadByHand, AStoredProfileWithoutAPortSaysSoAndLeavesTheLoggerAlone) {
  const auto before = Snapshot(loggerFolder_);
  const auto texts = LoadThroughTheSimulatorsProfile(false);
  EXPECT_TRUE(device_->TerminalReceived().empty());
  EXPECT_EQ(Steps(), std::vector<std::string>{});
  EXPECT_TRUE(Shown(texts, std::string("Load failed: ") + TSerial::kNoPortText)) << Joined(texts);
  EXPECT_FALSE(Shown(texts, "Load failed: Communication Error.")) << Joined(texts);
  EXPECT_EQ(Snapshot(loggerFolder_), before);
}

}  // namespace
}  // namespace tavrilon::test
