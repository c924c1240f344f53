// The My Devices window: what it publishes while it exists, tabs and sorting,
// the commands on its buttons, and "&Add" against the simulated logger on the
// loopback link.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include <fstream>

#include "app/mydevices/device_details_frm_ex.h"
#include "app/mydevices/my_devices_frm.h"
#include "app/mydevices/my_devices_model.h"
#include "app/shell/program.h"
#include "comm/bluetooth/bluetooth_platform.h"
#include "comm/device_name.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/links/configuration.h"
#include "comm/progress/progress_handler_form.h"
#include "comm/session/session.h"
#include "comm/session/session_context.h"
#include "comm/utils/tq52_utils.h"
#include "comm/zigbee/known_devices.h"
#include "comm/zigbee/zigbee_node_list.h"
#include "foundation/tr_settings.h"
#include "mydevices_test_support.h"
#include "recording_builder/recording_builder.h"
#include "scripted_user_interaction.h"
#include "tools/logger_sim/loopback_link.h"

namespace tavrilon {
namespace {

// The last seen value follows the last two digits of the serial number: 31 gives 44031 and 33
// gives 44033. Devices numbered in one hundred therefore sort by last seen as they do by serial
// number.
TRDeviceDetailsPtr Device(int32_t serial, const std::string& name, std::initializer_list<std::string_view> features) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(serial);
  d->SetDetail(kDetName, name);
  d->SetLastSeen(44000 + serial % 100);
  d->GetFeatures()->AddFeatures(features);
  return d;
}

// Reads the store directly, past the register, to show what was really written. Sorting makes the
// result independent of the order in which the store lists its values.
std::vector<std::string> StoredNames(TTRRegistry& store) {
  std::vector<std::string> names;
  store.ListValues(names, TMyDevicesRegister::kStoreKey);
  std::sort(names.begin(), names.end());
  return names;
}

class MyDevicesFrm : public ::testing::Test {
 protected:
  MyDevicesFrm() : store_(test::TempStore()) {
    // The window and a second register in a test share this one store, so each sees what the other
    // wrote. The details dialog is passed as a plain pointer and belongs to the fixture, which
    // outlives the windows made in the tests.
    services_.store = store_;
    services_.detailsFrm = &details_;
  }
  std::unique_ptr<TMyDevicesFrm> Make() { return std::make_unique<TMyDevicesFrm>(nullptr, services_); }
  // Goes through the proxy, so the names come filtered by the tab and in the order of the grid,
  // not in the order of the register.
  std::vector<std::string> ShownNames(TMyDevicesFrm& frm) {
    std::vector<std::string> names;
    for (int r = 0; r < frm.Proxy().rowCount(); ++r)
      names.push_back(frm.Proxy().index(r, TMyDevicesModel::colName).data().toString().toStdString());
    return names;
  }

  // Declared first, so the parameter classes are registered before the dialog below is built and
  // are unregistered after the other members are gone.
  test::ScopedParamClasses classes_;
  test::ScopedDialogs dialogs_;
  std::shared_ptr<TTRRegistry> store_;
  TDeviceDetailsFrmEx details_{nullptr, test::TempIni("")};
  TMyDevicesServices services_;
};

TEST_F(MyDevicesFrm, PublishesLookupsWhileItExists) {
  {
    auto frm = Make();
    frm->Register().AddDeviceDetails(Device(11, "Eleven", {"ACC"}), true);
    frm->Register().AddDeviceDetails(Device(12, "Twelve", {"ZIGBEE"}), true);
    EXPECT_EQ(LookupDeviceName(11), "Eleven");
    EXPECT_EQ(LookupDeviceName(13), "");
    ASSERT_TRUE(KnownDevices());
    ASSERT_TRUE(DeviceRegister());
    EXPECT_EQ(DeviceRegister()->FindDeviceDetails(12)->GetDetail(kDetName), "Twelve");
    const auto records = KnownDevices()->Records();
    // No tab has been chosen, so both devices are listed. The next test shows that the ZigBee tab
    // narrows the same list.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].deviceDetails, "1");
    EXPECT_EQ(records[1].type, "ZIGBEE");
    EXPECT_EQ(records[1].serialNumber, 12);
  }
  // The lookups are free functions that outlive the window. They have to fall back to an empty
  // name and to null, or they would reach into a destroyed register.
  EXPECT_EQ(LookupDeviceName(11), "");
  EXPECT_FALSE(KnownDevices());
  EXPECT_FALSE(DeviceRegister());
}

// FormCreate of the chooser moves the window to the ZigBee tab, and the known devices then follow
// that filter. RestoreFilter has to bring back both the tab and the filter text that were there
// before.
TEST_F(MyDevicesFrm, ZigbeeChooserShowsRegisterNamesAndPutsTheTabBack) {
  auto frm = Make();
  frm->Register().AddDeviceDetails(Device(21, "Plain", {"ACC"}), false);
  frm->Register().AddDeviceDetails(Device(22, "Zig one", {"ZIGBEE"}), false);
  frm->SetTab(2);  // "V2"
  ASSERT_EQ(ShownNames(*frm), std::vector<std::string>{"Plain"});

  TZigbeeNodeList chooser;
  chooser.FormCreate();
  EXPECT_EQ(frm->Tabs().currentIndex(), 3);
  const auto records = KnownDevices()->Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "Zig one");
  EXPECT_EQ(ShownNames(*frm), std::vector<std::string>{"Zig one"});
  EXPECT_EQ(TZigbeeNodeList::DisplayName("22"), "Zig one");
  EXPECT_EQ(TZigbeeNodeList::DisplayName("21"), "Plain");  // any registered device has its name
  // A serial number that is not in the register gets a name made from the number itself.
  EXPECT_EQ(TZigbeeNodeList::DisplayName("23"), "Unit#23");
  chooser.RestoreFilter();
  EXPECT_EQ(frm->Register().Filter(), "Type = 'V2'");
  EXPECT_EQ(frm->Tabs().currentIndex(), 2);
  EXPECT_EQ(ShownNames(*frm), std::vector<std::string>{"Plain"});
}

TEST_F(MyDevicesFrm, TabsAndTitleClicksSortTheRows) {
  auto frm = Make();
  frm->Register().AddDeviceDetails(Device(33, "b", {"ACC"}), false);
  frm->Register().AddDeviceDetails(Device(31, "C", {"BLUETOOTH"}), false);
  frm->Register().AddDeviceDetails(Device(32, "a", {"PARv=0"}), false);
  // The order by name ignores case: "C" comes after "b", where a plain comparison of characters
  // would put it first.
  EXPECT_EQ(ShownNames(*frm), (std::vector<std::string>{"a", "b", "C"}));
  frm->Grid().horizontalHeader()->setSortIndicator(TMyDevicesModel::colSerialNumber, Qt::AscendingOrder);
  // The serial numbers 31, 32 and 33 belong to "C", "a" and "b".
  EXPECT_EQ(ShownNames(*frm), (std::vector<std::string>{"C", "a", "b"}));
  frm->Grid().horizontalHeader()->setSortIndicator(TMyDevicesModel::colLastSeen, Qt::DescendingOrder);
  // The last seen values are 44033 for "b", 44032 for "a" and 44031 for "C", so descending order
  // starts with "b".
  EXPECT_EQ(ShownNames(*frm), (std::vector<std::string>{"b", "a", "C"}));
  // One list for each tab, from "All" at 0. "PARv=0" puts "a" on tab 1, a device with only "ACC"
  // lands on tab 2, tab 3 is for ZigBee and empty here, and tab 4 is for Bluetooth. The first list
  // also shows that the chosen sorting stays when the tab changes.
  const std::vector<std::vector<std::string>> byTab{{"b", "a", "C"}, {"a"}, {"b"}, {}, {"C"}};
  for (int tab = 0; tab < 5; ++tab) {
    frm->SetTab(tab);
    EXPECT_EQ(ShownNames(*frm), byTab[static_cast<size_t>(tab)]) << tab;
  }
  // Selecting a device the tab hides shows it on "All".
  frm->SetTab(1);
  // Device 31 is the Bluetooth one, so tab 1 does not show it.
  frm->Register().FindDeviceDetails(31, false, true);
  EXPECT_EQ(frm->Tabs().currentIndex(), 0);
  EXPECT_EQ(frm->CurrentDeviceDetails()->GetSerialNumber(), 31);
  EXPECT_EQ(frm->Grid().selectionModel()->selectedRows().size(), 1);
}

TEST_F(MyDevicesFrm, CreateDeleteAndDetails) {
  auto frm = Make();
  auto click = [&](const char* name) { frm->findChild<QPushButton*>(name)->click(); };
  EXPECT_FALSE(frm->findChild<QPushButton*>("btnDetails")->isEnabled());
  click("btnCreate");
  // The second click adds nothing. A created device has serial number 0 and is stored under "#0",
  // so there is one such row until it gets a number of its own.
  click("btnCreate");
  EXPECT_EQ(frm->Register().RowCount(), 1);
  EXPECT_EQ(StoredNames(*store_), std::vector<std::string>{"#0"});
  EXPECT_TRUE(frm->findChild<QPushButton*>("btnDetails")->isEnabled());
  // The created device is the current row: "&Details" at once opens it.
  EXPECT_EQ(frm->Register().CurrentRow(), 0);
  // Stays as it is if the dialog never opens, so the comparison below fails with a telling text.
  QString shownName = "(not opened)";
  // The click on "&Details" returns only when the dialog is closed. What is done in the dialog
  // must be queued before the click, to run in the dialog's own event loop.
  QTimer::singleShot(0, &details_, [&] {
    shownName = details_.findChild<QLineEdit*>("DeviceNameEdt")->text();
    details_.findChild<QPushButton*>("CancelBtn")->click();
  });
  click("btnDetails");
  EXPECT_EQ(shownName, "User Created");

  // "&Details" on the current row: the name typed in the dialog is stored.
  frm->Register().AddDeviceDetails(Device(41, "Forty-one", {"ACC"}), true);
  // Makes 41 the current row, or "&Details" would open the created device again.
  frm->Register().FindDeviceDetails(41, false, true);
  QTimer::singleShot(0, &details_, [&] {
    details_.findChild<QLineEdit*>("DeviceNameEdt")->setText("Renamed");
    details_.findChild<QPushButton*>("OkBtn")->click();
  });
  click("btnDetails");
  EXPECT_EQ(frm->Register().LookupDeviceName(41), "Renamed");
  {
    // A second register on the same store sees only what was saved, so this shows that the new
    // name got further than the memory of the window.
    TMyDevicesRegister reader(store_);
    reader.ReloadDevices();
    EXPECT_EQ(reader.LookupDeviceName(41), "Renamed");
  }
  // Cancel changes nothing.
  QTimer::singleShot(0, &details_, [&] {
    details_.findChild<QLineEdit*>("DeviceNameEdt")->setText("Not this");
    details_.findChild<QPushButton*>("CancelBtn")->click();
  });
  click("btnDetails");
  EXPECT_EQ(frm->Register().LookupDeviceName(41), "Renamed");

  // Delete asks first; No keeps the rows.
  frm->Grid().selectAll();
  // The answer is set before the click, because the question is asked and answered inside it.
  // After the refusal the created device and 41 are both still there.
  dialogs_->AnswerModal(mrCancel);
  click("btnDelete");
  EXPECT_EQ(frm->Register().RowCount(), 2);
  dialogs_->AnswerModal(mrOk);
  click("btnDelete");
  EXPECT_EQ(frm->Register().RowCount(), 0);
  EXPECT_TRUE(StoredNames(*store_).empty());
  EXPECT_EQ(dialogs_->Dialogs().back().text, "Delete all selected records?");
  EXPECT_FALSE(frm->findChild<QPushButton*>("btnDelete")->isEnabled());
}

TEST_F(MyDevicesFrm, DoubleClickInSelectModeChoosesTheDevice) {
  auto frm = Make();
  frm->Register().AddDeviceDetails(Device(51, "Pick me", {"ACC"}), false);
  // SelectModal blocks until the window closes, so the double click is queued first. The index
  // comes from the proxy, as it does for a real click in the grid.
  QTimer::singleShot(0, frm.get(), [&] {
    const QModelIndex at = frm->Proxy().index(0, TMyDevicesModel::colName);
    emit frm->Grid().doubleClicked(at);
  });
  EXPECT_EQ(frm->SelectModal(51), QDialog::Accepted);
  EXPECT_EQ(frm->CurrentDeviceDetails()->GetSerialNumber(), 51);
  // Select mode ends with the modal call, so the window opens as a plain register the next time.
  EXPECT_FALSE(frm->SelectMode());
}

TEST(MyDevicesProgram, CreatedAtStartBehindTheMyDevicesCommand) {
  test::ScopedDialogs dialogs;
  TProgramOptions o;
  o.showSplash = false;
  o.watchDevices = false;
  o.comm.sysfsRoot = test::MakeTempDir("sysfs");
  // Reports each port as removed, so the outcome does not depend on the serial ports of the
  // machine.
  o.comm.probe = [](const std::string&) { return TVESerialPortStatus::psPortRemoved; };
  o.mainFrm.configFolder = test::MakeTempDir("cfg") + "/TavrilonCfg";
  o.releaseServices = [] {};
  TProgram program(o);
  program.Start({});
  // Both windows exist once Start returns, before the command is used. The lookups they publish
  // are therefore there from the start.
  ASSERT_TRUE(program.MyDevicesFrm());
  ASSERT_TRUE(program.DeviceDetailsFrm());
  QAction* command = program.MainFrm()->Action("MyDevicesAction");
  EXPECT_TRUE(command->isEnabled());
  EXPECT_EQ(command->shortcut(), QKeySequence("Ctrl+D"));
  EXPECT_TRUE(KnownDevices());
  // The product tables went into the main window's settings ini.
  EXPECT_NE(test::ReadText(o.mainFrm.configFolder + "/tavrilon.ini").find("[Products]"), std::string::npos);
  // Queued before the command is triggered, since the window then waits in its own loop for
  // somebody to close it.
  QTimer::singleShot(0, program.MyDevicesFrm(), [&] { program.MyDevicesFrm()->reject(); });
  command->trigger();
  EXPECT_EQ(program.MyDevicesFrm()->windowTitle(), "My Tavrilon Devices");
  program.Stop();
  // Stop has to take the window down with the program, which withdraws the lookups.
  EXPECT_FALSE(KnownDevices());
  EXPECT_FALSE(DeviceRegister());
}

// ---- "&Add" on the simulated logger

class NoRadio : public IBluetoothPlatform {
 public:
  bool HasAdapter() override { return false; }
  // Asking for the paired devices fails with the same exception as Connect, while the calls below
  // that return a value report nothing found.
  std::vector<TBTDeviceInfo> PairedDevices() override { throw Exception(kNoRadio); }
  // The end callback is dropped, so code that waits for a discovery to finish would hear nothing
  // from here.
  void StartDiscovery(uint32_t, TBTDiscoveryEnd) override {}
  std::vector<TBTDeviceInfo> LastDiscoveredDevices() override { return {}; }
  bool Pair(const std::string&) override { return false; }
  void UnPair(const std::string&) override {}
  int Connect(const std::string&, const std::string&, std::chrono::milliseconds,
              const std::function<bool()>&) override {
    throw Exception(kNoRadio);
  }
};

// Runs "&Add" for real: the window starts a batch on the API, the session talks over the loopback
// link, and the simulated logger answers from the files in its folder. A test changes the logger
// between batches with Serve, and the kind of link with link_.
class MyDevicesAdd : public MyDevicesFrm {
 protected:
  void SetUp() override {
    folder_ = test::MakeTempDir("logger");
    sim::TLoggerOptions options;
    options.folder = folder_;
    device_ = std::make_shared<sim::TLoggerSim>(options);
    // Comes before ApplyConfig, whose configuration names the link "Loopback".
    sim::RegisterLoopbackLink(device_);
    api_ = std::make_unique<TTQ52Utils>("Test");
    api_->CreateSession();
    api_->GetSession()->GetContext()->ApplyConfig(
        std::make_shared<TConfiguration>("{\"Link\":\"Loopback\",\"Protocol\":\"V2\"}"));
    GetProgressHandlerForm()->AttachAPI(*api_);
    TCommSettingsOptions ports;
    ports.sysfsRoot = test::MakeTempDir("sysfs");
    ports.probe = [](const std::string&) { return TVESerialPortStatus::psPortRemoved; };
    comm_ = std::make_unique<TCommSettingsModule>(ports);
    // Only the name counts: it is what a batch marks as in use, while the data goes over the
    // loopback link.
    comm_->SetPreferredPortName("ttyUSB3");
    // Notes whether the port was marked in use while the window's loop ran.
    probe_.callOnTimeout([this] {
      if (comm_->PortInUse() == "ttyUSB3") portSeenInUse_ = true;
    });
    // AddExecute returns when the batch is over and the port is free again. A check every
    // millisecond from inside its event loop is how the test learns that the port was marked in
    // between.
    probe_.start(1);
    services_.api = [this] { return api_.get(); };
    services_.ports = comm_.get();
    // Reads link_ at each call, so a test can switch the link after the window has been made.
    services_.linkType = [this] { return link_; };
    frm_ = Make();
    frm_->show();  // the completion handler shows the window modally otherwise
  }
  void TearDown() override {
    // The window goes first because it uses the API and the ports, and the API goes before the
    // link its session runs on.
    frm_.reset();
    api_.reset();
    sim::UnregisterLoopbackLink();
    // The progress form is shared by the whole process, so it has to be hidden before the next
    // test starts.
    ASSERT_TRUE(test::WaitUntil([] { return !GetProgressHandlerForm()->isVisible(); }));
  }
  // The logger's PAR.DAT and INIT.DAT.
  void Serve(int parVersion, int iniVersion, uint16_t featureWord) {
    // Each version goes both into the header of its block and into the layout of the payload, so
    // the two always agree. The files are overwritten, and the next batch reads the new ones.
    recording::Parameters par;
    par.serialNumber = 6060;
    par.features = featureWord;
    par.pin = 4321;
    recording::StartSettings ini;
    auto write = [](const std::string& path, const Bytes& b) {
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    write(folder_ + "/PAR.DAT",
          recording::Block("PAR", uint8_t(parVersion), recording::ParametersPayload(par, parVersion)));
    write(folder_ + "/INIT.DAT",
          recording::Block("INI", uint8_t(iniVersion), recording::StartSettingsPayload(ini, iniVersion)));
  }
  // Calling back() on an empty list is undefined, so no dialog at all counts as an empty text.
  std::string LastText() { return dialogs_->Dialogs().empty() ? "" : dialogs_->Dialogs().back().text; }
  // The port was marked in use during the batch and is free again.
  void ExpectPortFreed() {
    EXPECT_TRUE(portSeenInUse_);
    // Reset so that the next batch in the same test has to mark the port again to pass.
    portSeenInUse_ = false;
    EXPECT_EQ(comm_->PortInUse(), "");
    EXPECT_TRUE(frm_->findChild<QPushButton*>("btnAdd")->isEnabled());
  }

  std::string folder_;
  std::string link_ = "Serial";
  std::shared_ptr<sim::TLoggerSim> device_;
  std::unique_ptr<TTQ52Utils> api_;
  std::unique_ptr<TCommSettingsModule> comm_;
  std::unique_ptr<TMyDevicesFrm> frm_;
  // Declared after comm_ and so destroyed before it: the timer's callback reads comm_.
  QTimer probe_;
  bool portSeenInUse_ = false;
};

TEST_F(MyDevicesAdd, NewThenChangedThenTooNewLoggers) {
  Serve(8, 10, 0x0004);  // GSM
  frm_->AddExecute();
  EXPECT_EQ(LastText(), "Successfully added info about Tavrilon device: Unit#6060");
  EXPECT_EQ(StoredNames(*store_), std::vector<std::string>{"#6060"});
  // The PIN comes from the parameter block, so this shows that the details were filled from the
  // download and not just from the serial number.
  EXPECT_EQ(frm_->Register().FindDeviceDetails(6060)->GetDetailAsInteger(kDetSIMPIN), 4321);
  ExpectPortFreed();

  // The word is now 0x45. GSM was known from the first batch, so only GPS and pressure are
  // reported as added.
  Serve(8, 10, 0x0004 | 0x0001 | 0x0040);  // GSM, GPS, pressure
  frm_->AddExecute();
  EXPECT_EQ(LastText(),
            "Successfully updated info about TQ52 device: Unit#6060\r\n\r\nAdded feature(s): GPS, Pressure.\r\n");
  // The same serial number updates the row that exists and does not add a second one.
  EXPECT_EQ(frm_->Register().RowCount(), 1);
  EXPECT_EQ(frm_->CurrentDeviceDetails()->GetSerialNumber(), 6060);
  ExpectPortFreed();

  // One version too high is enough for a refusal: first the parameters at 9 instead of 8, then the
  // start settings at 11 instead of 10.
  for (auto [par, ini] : {std::pair{9, 10}, std::pair{8, 11}}) {
    Serve(par, ini, 0);
    frm_->AddExecute();
    EXPECT_EQ(LastText(), "Tavrilon Device not supported by this program version.") << par << ini;
  }
  EXPECT_EQ(frm_->Register().RowCount(), 1);
  // Four batches ran and each asked for two files, which makes 8. The loggers that are too new are
  // thus refused only after both files were requested.
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcGetFile), 8u);
}

// The fault is set for five file requests, so repeating the request a few times does not get round
// it. Neither the register nor the store may keep a part of the device.
TEST_F(MyDevicesAdd, AFailedBatchLeavesTheRegister) {
  Serve(8, 10, 0);
  // The logger breaks off the download: the batch fails.
  device_->InjectFault({sim::TFaultKind::ErrorMarker, TPDUCode::pcGetFile, 5});
  frm_->AddExecute();
  EXPECT_EQ(frm_->Register().RowCount(), 0);
  EXPECT_TRUE(StoredNames(*store_).empty());
  ASSERT_FALSE(dialogs_->Dialogs().empty());
  // Only the beginning is compared, because the rest of the text is the reason for the failure.
  EXPECT_EQ(LastText().rfind("Add device failed: ", 0), 0u) << LastText();
  ExpectPortFreed();
}

TEST_F(MyDevicesAdd, NoBluetoothRadioEndsQuietlyAndTheNextBatchRuns) {
  SetBluetoothPlatform(std::make_shared<NoRadio>());
  link_ = "Bluetooth";
  frm_->AddExecute();
  // No batch may be left over, or the second attempt below could not start. The logger saw no
  // request and the port was never left marked.
  EXPECT_FALSE(api_->Batch());
  EXPECT_TRUE(dialogs_->Dialogs().empty());
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcGetFile), 0u);
  EXPECT_EQ(comm_->PortInUse(), "");
  // The platform is set outside the fixture, so NoRadio would otherwise stay in place for later
  // tests.
  SetBluetoothPlatform(nullptr);

  link_ = "Serial";
  Serve(8, 10, 0);
  frm_->AddExecute();
  EXPECT_EQ(LastText(), "Successfully added info about Tavrilon device: Unit#6060");
}

}  // namespace
}  // namespace tavrilon
