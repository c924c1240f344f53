#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "comm/links/builtin_components.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/ports/device_name_queue.h"
#include "foundation/debug_output.h"
#include "foundation/thread.h"
#include "fake_sysfs.h"
#include "test_support.h"

namespace tavrilon {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using PS = TVESerialPortStatus;

// Port states as the probe reports them, and how often each port was probed.
struct FakePorts {
  std::mutex mutex;
  std::map<std::string, PS> status;
  std::map<std::string, int> probes;

  void Set(const std::string& port, PS s) {
    std::lock_guard<std::mutex> lock(mutex);
    status[port] = s;
  }
  int Probes(const std::string& port) {
    std::lock_guard<std::mutex> lock(mutex);
    return probes[port];
  }
  PS Probe(const std::string& port) {
    std::lock_guard<std::mutex> lock(mutex);
    ++probes[port];
    auto it = status.find(port);
    return it == status.end() ? PS::psPortRemoved : it->second;
  }
};

// Two logger cables (CP210x with the cable's product ids), a foreign USB
// adapter and a built-in UART, in a fake sysfs tree.
class PortList : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = test::MakeTempDir("ports");
    UsbPort("1-1", "10c4", "ea60", "ttyUSB0", "Tavrilon Cable A");
    UsbPort("1-2", "10c4", "ea61", "ttyUSB1", "Tavrilon Cable B");
    UsbPort("1-3", "0403", "6001", "ttyUSB2", "FT232R USB UART");
    test::TFakeSysfs(root_).Uart("ttyS0", "4");
    for (auto p : {"ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyS0"}) ports_.Set(p, PS::psAvailable);
  }
  void TearDown() override { module_.reset(); }

  void UsbPort(const std::string& bus, const std::string& vid, const std::string& pid, const std::string& tty,
               const std::string& product) {
    test::TFakeSysfs(root_).UsbPort(bus, vid, pid, tty, product);
  }
  // The port disappears from the tree, as an unplugged adapter does.
  void Unplug(const std::string& tty) {
    fs::remove(fs::path(root_) / "class/tty" / tty);
    ports_.Set(tty, PS::psPortRemoved);
  }

  void Start(const std::string& linkType = "Serial Port") {
    TCommSettingsOptions options;
    options.sysfsRoot = root_;
    options.probe = [this](const std::string& port) { return ports_.Probe(port); };
    module_ = std::make_unique<TCommSettingsModule>(options);
    module_->SetLinkType(linkType);
    // The ticks are driven by the tests; the interval the module sets stays observable.
    module_->MonitorPortStatus(false);
    ASSERT_TRUE(test::WaitUntil([&] { return Row("ttyS0") && Row("ttyUSB2") && Row("Bluetooth"); }));
  }
  const TPortRow* Row(const std::string& port) { return module_->Devices().Find(port); }
  std::vector<std::string> VisibleNames() {
    std::vector<std::string> names;
    for (auto* r : module_->Devices().Visible()) names.push_back(r->PortName);
    return names;
  }
  // Queues a notice for `port` and waits until its row shows `present`.
  void Notice(uint32_t event, const std::string& port, bool present) {
    module_->DeviceChange(event, TCommSettingsModule::kDeviceTypePort, port);
    ASSERT_TRUE(test::WaitUntil([&] { return Row(port) && Row(port)->Present == present; })) << port;
  }

  TRegisterBuiltinTavrilonComponents builtin_;
  std::string root_;
  FakePorts ports_;
  std::unique_ptr<TCommSettingsModule> module_;
};

TEST_F(PortList, ListsEveryPortWithItsPresenceAndShowsThoseTheLinkCanUse) {
  ports_.Set("ttyUSB1", PS::psBusy);
  Start();
  const TPortRow* cable = Row("ttyUSB0");
  ASSERT_NE(cable, nullptr);
  EXPECT_TRUE(cable->Present);
  EXPECT_FALSE(cable->Busy);
  EXPECT_EQ(cable->VID, 0x10C4);
  EXPECT_EQ(cable->PID, 0xEA60);
  EXPECT_EQ(cable->FriendlyName, "Tavrilon Cable A (ttyUSB0)");
  EXPECT_TRUE(Row("ttyUSB1")->Present);
  EXPECT_TRUE(Row("ttyUSB1")->Busy);
  EXPECT_EQ(Row("ttyUSB1")->State, PS::psBusy);
  EXPECT_FALSE(Row("ttyS0")->VID.has_value());
  EXPECT_EQ(Row("Bluetooth")->HardwareID, "KESTROVA\\BLUETOOTH");

  // The serial link takes the two cables only, busy or not.
  EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"ttyUSB0", "ttyUSB1"}));
  EXPECT_EQ(module_->DevicesModel().rowCount(), 2);
  EXPECT_EQ(module_->DevicesModel().data(module_->DevicesModel().index(1, TPortTableModel::Busy)).toBool(), true);

  // Without a link nothing is visible; an unknown link name changes nothing.
  module_->SetLinkType("No Such Link");
  EXPECT_EQ(module_->LinkType(), "Serial Port");
  module_->SetLinkType("");
  EXPECT_TRUE(VisibleNames().empty());
  EXPECT_EQ(module_->DevicesModel().rowCount(), 0);
  // ... and a tick finds no port to fall back to.
  module_->UpdateCommBusyTimerTimer();
  EXPECT_EQ(module_->SelectedPortName(), "");
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), TCommSettingsModule::kUnusableInterval);
}

TEST_F(PortList, DeviceNoticesRefreshThePortsTheyName) {
  Start();
  std::vector<std::string> lines;
  ScopedDebugSink sink([&](std::string_view l) { lines.emplace_back(l); });

  // A busy port is found busy at its next notice; a notice about anything
  // other than a port probes nothing (the queue keeps its order).
  const int before = ports_.Probes("ttyUSB0");
  module_->DeviceChange(TCommSettingsModule::kDeviceArrival, 2, "ttyUSB0");
  ports_.Set("ttyUSB1", PS::psBusy);
  module_->DeviceChange(TCommSettingsModule::kDeviceArrival, TCommSettingsModule::kDeviceTypePort, "ttyUSB1");
  ASSERT_TRUE(test::WaitUntil([&] { return Row("ttyUSB1")->Busy; }));
  EXPECT_EQ(ports_.Probes("ttyUSB0"), before);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Busy changed [False -> True] for Tavrilon Cable B (ttyUSB1)"),
            lines.end());

  // Unplugging gives a "Removed" balloon; plugging a new port in lists it
  // without a balloon.
  Unplug("ttyUSB0");
  Notice(TCommSettingsModule::kDeviceRemoveComplete, "ttyUSB0", false);
  EXPECT_EQ(Row("ttyUSB0")->State, PS::psPortRemoved);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "TrayNotify: Removed: Tavrilon Cable A (ttyUSB0): Device Tavrilon Cable A (ttyUSB0) has been "
                      "removed"),
            lines.end());
  EXPECT_EQ(VisibleNames(), std::vector<std::string>{"ttyUSB1"});

  lines.clear();
  UsbPort("1-4", "10c4", "ea60", "ttyUSB3", "Tavrilon Cable C");
  ports_.Set("ttyUSB3", PS::psAvailable);
  Notice(TCommSettingsModule::kDeviceArrival, "ttyUSB3", true);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Add Device:\r\nPort Name: ttyUSB3\r\n", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("\r\nVID: $10C4\r\nPID: $EA60\r\nState: Available"), std::string::npos) << lines[0];
  for (const auto& l : lines) EXPECT_EQ(l.find("TrayNotify"), std::string::npos) << l;
}

TEST_F(PortList, StatusTimerIntervalsFollowTheSelectedPort) {
  Start();
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), TCommSettingsModule::kFirstInterval);

  EXPECT_TRUE(module_->SelectPortIfAvailable("ttyUSB0"));
  EXPECT_EQ(module_->SelectedPortName(), "ttyUSB0");
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), TCommSettingsModule::kUsableInterval);
  // Selecting it again posts nothing (the interval stays as it is).
  module_->UpdateCommBusyTimer().setInterval(4321);
  EXPECT_TRUE(module_->SelectPortIfAvailable("ttyUSB0"));
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), 4321);
  EXPECT_FALSE(module_->SelectPortIfAvailable(""));
  EXPECT_EQ(module_->SelectedPortName(), "ttyUSB0");
  module_->SetPreferredPortName("ttyUSB0");

  // A scan that updates the selected port's row tells the application.
  int selectedChanges = 0;
  module_->SetOnSelectedDeviceChange([&] { ++selectedChanges; });
  ports_.Set("ttyUSB0", PS::psBusy);
  Notice(TCommSettingsModule::kDeviceArrival, "ttyUSB0", true);
  ASSERT_TRUE(test::WaitUntil([&] { return Row("ttyUSB0")->Busy; }));
  EXPECT_GE(selectedChanges, 1);
  module_->SetOnSelectedDeviceChange(nullptr);
  module_->UpdateCommBusyTimerTimer();
  EXPECT_EQ(module_->SelectedPortName(), "ttyUSB0");
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), TCommSettingsModule::kUnusableInterval);

  // A busy or absent port is not selected, but becomes the preferred one.
  EXPECT_FALSE(module_->SelectPortIfAvailable("ttyUSB5"));
  EXPECT_EQ(module_->PreferredPortName(), "ttyUSB5");
  EXPECT_EQ(module_->SelectedPortName(), "ttyUSB0");

  // A batch on the selected port stops the timer, and ticks meanwhile do nothing.
  module_->SetPreferredPortName("ttyUSB0");
  module_->SetPortInUse();
  EXPECT_EQ(module_->PortInUse(), "ttyUSB0");
  EXPECT_FALSE(module_->UpdateCommBusyTimer().isActive());
  module_->UpdateCommBusyTimer().setInterval(1234);
  module_->UpdateCommBusyTimerTimer();
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), 1234);
  module_->FreePortInUse();
  EXPECT_TRUE(module_->UpdateCommBusyTimer().isActive());
  EXPECT_TRUE(module_->PortInUse().empty());
  module_->MonitorPortStatus(false);
}

TEST_F(PortList, ScansNeverProbeThePortInUse) {
  Start();
  ASSERT_TRUE(module_->SelectPortIfAvailable("ttyUSB0"));
  module_->SetPortInUse();
  module_->MonitorPortStatus(false);
  const int inUse = ports_.Probes("ttyUSB0");
  const int other = ports_.Probes("ttyUSB1");
  module_->DeviceChange(TCommSettingsModule::kDeviceArrival, TCommSettingsModule::kDeviceTypePort, "ttyUSB0");
  module_->DeviceChange(TCommSettingsModule::kDeviceArrival, TCommSettingsModule::kDeviceTypePort, "");
  ASSERT_TRUE(test::WaitUntil([&] { return ports_.Probes("ttyUSB1") > other; }));
  EXPECT_EQ(ports_.Probes("ttyUSB0"), inUse);
  EXPECT_TRUE(Row("ttyUSB0")->Present);  // not taken for gone because it was skipped
}

TEST_F(PortList, TheBluetoothPseudoPortIsNeverProbedNorTakenForGone) {
  Start("Bluetooth");
  EXPECT_EQ(VisibleNames(), std::vector<std::string>{"Bluetooth"});
  ASSERT_TRUE(module_->SelectPortIfAvailable("Bluetooth"));
  std::vector<std::string> lines;
  ScopedDebugSink sink([&](std::string_view l) { lines.emplace_back(l); });
  // A tick queues the selected port; a notice about a real port behind it
  // shows when the queue has been worked off.
  module_->UpdateCommBusyTimerTimer();
  module_->DeviceChange(TCommSettingsModule::kDeviceArrival, TCommSettingsModule::kDeviceTypePort, "Bluetooth");
  ports_.Set("ttyUSB2", PS::psBusy);
  Notice(TCommSettingsModule::kDeviceArrival, "ttyUSB2", true);
  ASSERT_TRUE(test::WaitUntil([&] { return Row("ttyUSB2")->Busy; }));
  EXPECT_TRUE(Row("Bluetooth")->Present);
  EXPECT_EQ(Row("Bluetooth")->State, PS::psAvailable);
  EXPECT_EQ(ports_.Probes("Bluetooth"), 0);
  EXPECT_EQ(module_->SelectedPortName(), "Bluetooth");
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), TCommSettingsModule::kUsableInterval);
  for (const auto& l : lines) EXPECT_EQ(l.find("Bluetooth"), std::string::npos) << l;
}

// ttyUSB0 selected, ttyUSB1 preferred while it is in `preferredState`, then
// ttyUSB0 unplugged; returns the selections after each of `ticks` ticks.
std::vector<std::string> FallBack(PortList& t, PS preferredState, int ticks) {
  EXPECT_TRUE(t.module_->SelectPortIfAvailable("ttyUSB0"));
  t.ports_.Set("ttyUSB1", PS::psBusy);
  t.module_->DeviceChange(TCommSettingsModule::kDeviceArrival, TCommSettingsModule::kDeviceTypePort, "ttyUSB1");
  EXPECT_TRUE(test::WaitUntil([&] { return t.Row("ttyUSB1")->Busy; }));
  EXPECT_FALSE(t.module_->SelectPortIfAvailable("ttyUSB1"));
  EXPECT_EQ(t.module_->PreferredPortName(), "ttyUSB1");
  EXPECT_EQ(t.module_->SelectedPortName(), "ttyUSB0");
  t.ports_.Set("ttyUSB1", preferredState);
  t.module_->DeviceChange(TCommSettingsModule::kDeviceArrival, TCommSettingsModule::kDeviceTypePort, "ttyUSB1");
  EXPECT_TRUE(test::WaitUntil([&] { return t.Row("ttyUSB1")->State == preferredState; }));
  t.Unplug("ttyUSB0");
  t.Notice(TCommSettingsModule::kDeviceRemoveComplete, "ttyUSB0", false);
  std::vector<std::string> selections;
  for (int i = 0; i < ticks; ++i) {
    t.module_->UpdateCommBusyTimerTimer();
    selections.push_back(t.module_->SelectedPortName());
  }
  return selections;
}

TEST_F(PortList, AnAbsentSelectionFallsBackToThePreferredPort) {
  Start();
  std::vector<std::string> lines;
  ScopedDebugSink sink([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_EQ(FallBack(*this, PS::psAvailable, 1), std::vector<std::string>{"ttyUSB1"});
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), TCommSettingsModule::kUsableInterval);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "TrayNotify: Selected: Tavrilon Cable B (ttyUSB1): The interface used to communicate with "
                      "your Tavrilon devices is now Tavrilon Cable B (ttyUSB1)"),
            lines.end());
  // The tray icon stays 30 s after the last notice.
  EXPECT_TRUE(module_->TrayTimer().isActive());
  EXPECT_EQ(module_->TrayTimer().interval(), TCommSettingsModule::kTrayTime);
}

TEST_F(PortList, AnAbsentPreferredPortGivesWayToTheFirstFreePort) {
  UsbPort("1-4", "10c4", "ea60", "ttyUSB3", "Tavrilon Cable C");
  ports_.Set("ttyUSB3", PS::psAvailable);
  Start();
  ASSERT_TRUE(test::WaitUntil([&] { return Row("ttyUSB3") != nullptr; }));
  // The preferred port is taken even while absent; the next tick takes the
  // first present and free port that the link can use.
  EXPECT_EQ(FallBack(*this, PS::psPortRemoved, 2), (std::vector<std::string>{"ttyUSB1", "ttyUSB3"}));
  EXPECT_EQ(module_->UpdateCommBusyTimer().interval(), TCommSettingsModule::kUsableInterval);
}

TEST(PortListIds, UsbVendorAndProductIdsComeFromUsbIdsOnly) {
  struct Case {
    const char* hardwareId;
    const char* vid;
    const char* pid;
  };
  const Case cases[] = {
      {"USB\\VID_10C4&PID_EA60&REV_0100\r\nUSB\\VID_10C4&PID_EA60\r\n", "$10C4", "$EA60"},
      {"usb\\vid_10c4&pid_ea61", "$10C4", "$EA61"},
      {"FTDIBUS\\VID_0403+PID_6001\r\n", "", ""},
      {"PCI\\VID_8086&PID_1234", "", ""},
      {"USB\\VID_10C4X&PID_EA6", "", ""},
      {"USB\\VID_0403&PID_6001\r\nUSB\\VID_10C4&PID_EA60", "$10C4", "$EA60"},
      {"KESTROVA\\BLUETOOTH", "", ""},
  };
  for (const auto& c : cases) {
    std::string vid = "x", pid = "x";
    ParseUsbIds(c.hardwareId, vid, pid);
    EXPECT_EQ(vid, c.vid) << c.hardwareId;
    EXPECT_EQ(pid, c.pid) << c.hardwareId;
  }
}

TEST(DeviceNameQueue, HoldsFourNamesAndDropsFurtherOnesAfterAShortWait) {
  TDeviceNameQueue queue;
  for (auto n : {"a", "b", "", "d"}) EXPECT_TRUE(queue.Push(n));
  EXPECT_FALSE(queue.Push("e"));
  EXPECT_EQ(queue.Count(), 4u);
  std::string name;
  for (auto n : {"a", "b", "", "d"}) {
    ASSERT_TRUE(queue.Pop(name));
    EXPECT_EQ(name, n);
  }
  // A waiting pop is woken by a push, and by the shutdown.
  std::atomic<int> popped{0};
  std::string got;
  auto t = TVEThread::Spawn("pop", [&](TVEThread&) {
    std::string n;
    while (queue.Pop(n)) {
      got = n;
      ++popped;
    }
  });
  EXPECT_TRUE(queue.Push("COM7"));
  ASSERT_TRUE(test::WaitUntil([&] { return popped == 1; }));
  EXPECT_EQ(got, "COM7");
  queue.Shutdown();
  EXPECT_TRUE(t->WaitFor(10000));
  EXPECT_FALSE(queue.Push("late"));
}

}  // namespace
}  // namespace tavrilon
