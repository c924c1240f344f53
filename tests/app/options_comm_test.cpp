// The communication settings of the options: port lists from a fake sysfs
// tree, the link-change handler, and the choice of link, protocol and port
// read from and written to the profile's configuration and the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/options/comm_options.h"
#include "comm/links/builtin_components.h"
#include "comm/links/configuration.h"
#include "comm/links/registries.h"
#include "options_test_support.h"
#include "test_support.h"

namespace tavrilon {
namespace {

namespace fs = std::filesystem;
using PS = TVESerialPortStatus;

// Logger cables (CP210x with the cable's product ids), a Zigbee modem, a
// foreign USB adapter and a built-in UART.  ttyUSB3 is known to the machine
// but not plugged in (a tty of type 0).
class FakePortTree {
 public:
  // The four ports with a 10c4 id and a cable or modem name are the ones the tests expect in the
  // lists. ttyUSB2 and ttyS0 are decoys that no link may offer. A port needs an entry in status_
  // only when its state matters, because the probe reports the others as removed.
  FakePortTree() {
    root_ = test::MakeTempDir("sysfs");
    UsbPort("1-1", "10c4", "ea60", "ttyUSB0", "Tavrilon Cable A");
    UsbPort("1-2", "10c4", "ea61", "ttyUSB1", "Tavrilon Cable B");
    UsbPort("1-3", "0403", "6001", "ttyUSB2", "FT232R USB UART");
    UsbPort("1-4", "10c4", "ea60", "ttyUSB3", "Tavrilon Cable C");
    // Written through the link under class/tty, so the file lands in the device's own directory.
    // UsbPort must have made that link first.
    Write(fs::path(root_) / "class/tty/ttyUSB3/type", "0\n");
    UsbPort("1-5", "10c4", "8a5e", "ttyUSB4", "Zigbee Modem");
    Tty(fs::path(root_) / "devices/platform/serial8250", "ttyS0");
    Write(fs::path(root_) / "class/tty/ttyS0/type", "4\n");
    status_ = {{"ttyUSB0", PS::psAvailable}, {"ttyUSB1", PS::psBusy}, {"ttyUSB4", PS::psAvailable}};
  }

  // The probe holds a copy of the states, so the options stay usable without this object. The
  // directories under root_ are read by path and must still exist when the ports are scanned.
  TPortScanOptions Options() const {
    TPortScanOptions o;
    o.sysfsRoot = root_;
    o.probe = [status = status_](const std::string& port) {
      auto it = status.find(port);
      return it == status.end() ? PS::psPortRemoved : it->second;
    };
    return o;
  }

 private:
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  // Builds what a scan follows in sysfs: the class link leads to the tty's directory, and its
  // "device" link leads two levels up to the parent. For ttyUSB0 that is "1-1/1-1:1.0". The class
  // link is relative, so the tree does not depend on where the temporary directory lies.
  void Tty(const fs::path& parent, const std::string& name) {
    fs::path dir = parent / "tty" / name;
    fs::create_directories(dir);
    fs::create_directory_symlink("../..", dir / "device");
    fs::path cls = fs::path(root_) / "class/tty";
    fs::create_directories(cls);
    fs::create_directory_symlink(fs::relative(dir, cls), cls / name);
  }
  // The ids and the product name lie one level above the interface directory that holds the tty:
  // "1-1/idVendor" against "1-1/1-1:1.0/tty/ttyUSB0". A scan has to climb from the "device" target
  // to find them.
  void UsbPort(const std::string& bus, const std::string& vid, const std::string& pid, const std::string& tty,
               const std::string& product) {
    fs::path usb = fs::path(root_) / "devices/pci0000:00/usb1" / bus;
    Write(usb / "idVendor", vid + "\n");
    Write(usb / "idProduct", pid + "\n");
    Write(usb / "product", product + "\n");
    Tty(usb / (bus + ":1.0"), tty);
  }

  std::string root_;
  std::map<std::string, PS> status_;
};

class CommOptions : public test::EmptyStoreTest {
 protected:
  // The base class empties the store before the lists are built from the fake tree.
  void SetUp() override {
    EmptyStoreTest::SetUp();
    comm_.Build(tree_.Options());
  }
  std::vector<std::string> PortTexts() const {
    std::vector<std::string> texts;
    for (const auto& e : comm_.Ports()) texts.push_back(e.text);
    return texts;
  }

  // Declared before comm_, so the links and protocols are registered before comm_ is built and
  // stay registered until it is gone.
  TRegisterBuiltinTavrilonComponents builtin_;
  FakePortTree tree_;
  TCommOptions comm_;
};

// ttyUSB2 and ttyS0 exist in the tree but show up under neither link. ttyUSB3 is listed although
// it is absent, with a text that says so in place of a state.
TEST_F(CommOptions, EachLinkListsThePortsItAcceptsWithTheirState) {
  ASSERT_TRUE(comm_.SelectLinkText("Serial Port"));
  EXPECT_EQ(PortTexts(), (std::vector<std::string>{
                             "ttyUSB0: Tavrilon Cable A\r\nReady",
                             "ttyUSB1: Tavrilon Cable B\r\nBusy",
                             "ttyUSB3: Tavrilon Cable C\r\n-- This device is currently not plugged in --",
                         }));
  EXPECT_EQ(comm_.Ports()[0].imageIndex, 0);
  EXPECT_EQ(comm_.Ports()[2].imageIndex, -1);  // an absent port has no picture
  EXPECT_EQ(comm_.PortIndex(), 0);             // the handler chooses the first entry
  EXPECT_EQ(comm_.PortName(), "ttyUSB0");

  ASSERT_TRUE(comm_.SelectLinkText("Zigbee"));
  EXPECT_EQ(PortTexts(), (std::vector<std::string>{"ttyUSB4: Zigbee Modem\r\nReady"}));
  EXPECT_TRUE(comm_.ListsEnabled());
}

// V3 is chosen first so that the V2 seen afterwards can only come from choosing Bluetooth. Going
// back to the serial port enables the lists again but does not bring V3 back.
TEST_F(CommOptions, BluetoothSelectsProtocolV2AndDisablesTheOtherLists) {
  ASSERT_TRUE(comm_.SelectProtocolText("V3"));
  ASSERT_TRUE(comm_.SelectLinkText("Bluetooth"));
  EXPECT_EQ(comm_.ProtocolText(), "V2");
  EXPECT_FALSE(comm_.ListsEnabled());
  EXPECT_TRUE(comm_.Ports().empty());
  EXPECT_EQ(comm_.PortIndex(), -1);
  ASSERT_TRUE(comm_.SelectLinkText("Serial Port"));
  EXPECT_TRUE(comm_.ListsEnabled());
  EXPECT_EQ(comm_.ProtocolText(), "V2");
}

// The store names a Zigbee link with a serial cable's port on purpose: the port counts only in the
// cases where the profile turns the link to "Serial Port".
TEST_F(CommOptions, TheProfileWinsOverTheStoreAndIsCompletedFromIt) {
  Store().SetSettings("LinkType", "Zigbee", kMiscKey);
  Store().SetSettings("ProtocolVersion", "V2", kMiscKey);
  Store().SetSettings("ComPort", "ttyUSB1", kMiscKey);
  struct Case {
    const char* what;
    const char* configJson;
    const char* link;
    const char* protocol;
    const char* port;
    const char* configAfter;
  } cases[] = {
      {"nothing in the profile: the store's choice", "{}", "Zigbee", "V2", "", 
       R"({"Idle Timeout":"100","Link":"Zigbee","Protocol":"V2"})"},
      {"the profile's link and protocol", R"({"Link":"Serial Port","Protocol":"V3"})", "Serial Port", "V3", "ttyUSB1",
       R"({"Link":"Serial Port","Protocol":"V3"})"},
      {"V1 sets the idle time-out", R"({"Link":"Serial Port","Protocol":"V1","Idle Timeout":20})", "Serial Port",
       "V1", "ttyUSB1", R"({"Idle Timeout":"100","Link":"Serial Port","Protocol":"V1"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TConfiguration config(c.configJson);
    int saves = 0;
    // One comm_ serves all cases, so each load must also replace the choice the case before left.
    // The profile object is completed in memory, but the save callback is not called.
    comm_.Load(Store(), config, nullptr, [&] { ++saves; });
    EXPECT_EQ(comm_.LinkText(), c.link);
    EXPECT_EQ(comm_.ProtocolText(), c.protocol);
    EXPECT_EQ(comm_.PortName(), c.port);  // "ttyUSB1" is no port of the Zigbee link
    EXPECT_EQ(config.Encode(), c.configAfter);
    EXPECT_EQ(saves, 0);
  }
}

// The store's link is not registered, so the load corrects the stored text itself and calls the
// save callback once, unlike a load whose link is known.
TEST_F(CommOptions, AnUnknownLinkFallsBackToTheSerialPortAndIsWrittenBack) {
  Store().SetSettings("LinkType", "Carrier pigeon", kMiscKey);
  TConfiguration config("{}");
  int saves = 0;
  comm_.Load(Store(), config, nullptr, [&] { ++saves; });
  EXPECT_EQ(comm_.LinkText(), "Serial Port");
  EXPECT_EQ(Text("LinkType", kMiscKey), "Serial Port");
  EXPECT_EQ(saves, 1);
  // Without "ComPort" no port is chosen, although the list has entries.
  EXPECT_EQ(comm_.PortIndex(), -1);
  EXPECT_FALSE(comm_.Ports().empty());
  // Without "ProtocolVersion" the last protocol.
  EXPECT_EQ(comm_.ProtocolText(), comm_.Protocols().back());
}

// No port is chosen by hand: "ttyUSB4" is the first entry that choosing Zigbee selected. The
// number 20 in the profile becomes the text "100" with this link, while the second half keeps it
// as the number 20.
TEST_F(CommOptions, SavingWritesTheChoiceToTheStoreAndTheProfile) {
  ASSERT_TRUE(comm_.SelectLinkText("Zigbee"));
  ASSERT_TRUE(comm_.SelectProtocolText("V3"));
  TConfiguration config(R"({"Idle Timeout":20})");
  comm_.Save(Store(), config, nullptr);
  EXPECT_EQ(Text("LinkType", kMiscKey), "Zigbee");
  EXPECT_EQ(Text("ProtocolVersion", kMiscKey), "V3");
  EXPECT_EQ(Text("ComPort", kMiscKey), "ttyUSB4");
  EXPECT_EQ(config.Encode(), R"({"Idle Timeout":"100","Link":"Zigbee","Protocol":"V3","Serial Port":"ttyUSB4"})");

  // V2 over a serial port leaves the idle time-out alone.
  ASSERT_TRUE(comm_.SelectLinkText("Serial Port"));
  ASSERT_TRUE(comm_.SelectProtocolText("V2"));
  TConfiguration other(R"({"Idle Timeout":20})");
  comm_.Save(Store(), other, nullptr);
  EXPECT_EQ(other.Encode(), R"({"Idle Timeout":20,"Link":"Serial Port","Protocol":"V2","Serial Port":"ttyUSB0"})");
}

}  // namespace
}  // namespace tavrilon
