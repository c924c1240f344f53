// The communication settings of the options: port lists from a fake sysfs
// tree, the link-change handler, and the choice of link, protocol and port
// read from and written to the profile's configuration and the store.
#include <gtest/gtest.h>

#include "app/options/comm_options.h"
#include "comm/links/builtin_components.h"
#include "comm/links/configuration.h"
#include "comm/links/registries.h"
#include "options_test_support.h"
#include "test_support.h"

namespace tavrilon {
namespace {

class CommOptions : public test::EmptyStoreTest {
 protected:
  void SetUp() override {
    EmptyStoreTest::SetUp();
    comm_.Build(tree_.Options());
  }
  std::vector<std::string> PortTexts() const {
    std::vector<std::string> texts;
    for (const auto& e : comm_.Ports()) texts.push_back(e.text);
    return texts;
  }

  TRegisterBuiltinTavrilonComponents builtin_;
  test::FakePortTree tree_;
  TCommOptions comm_;
};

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
    comm_.Load(Store(), config, nullptr, [&] { ++saves; });
    EXPECT_EQ(comm_.LinkText(), c.link);
    EXPECT_EQ(comm_.ProtocolText(), c.protocol);
    EXPECT_EQ(comm_.PortName(), c.port);  // "ttyUSB1" is no port of the Zigbee link
    EXPECT_EQ(config.Encode(), c.configAfter);
    EXPECT_EQ(saves, 0);
  }
}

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
