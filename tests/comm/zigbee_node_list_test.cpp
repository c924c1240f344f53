// The node chooser's content and rules, without widgets: names, signal bars,
// ageing of silent nodes, the automatic selection rules and the known-devices
// filter.
#include <gtest/gtest.h>

#include "comm/device_name.h"
#include "comm/zigbee/known_devices.h"
#include "comm/zigbee/zigbee_node_list.h"

namespace tavrilon::test {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kEuiA = "000D6F0000000A01";
const std::string kEuiB = "000D6F0000000B02";
const std::string kEuiC = "000D6F0000000C03";

class FakeKnownDevices : public IKnownDevices {
 public:
  std::vector<TKnownDevice> Records() const override {
    std::vector<TKnownDevice> out;
    for (const auto& d : all) {
      if (!filtered || filter != kZigbeeDeviceFilter || d.type == "ZIGBEE") out.push_back(d);
    }
    return out;
  }
  std::string Filter() const override { return filter; }
  bool Filtered() const override { return filtered; }
  void SetFilter(const std::string& f, bool on) override {
    filter = f;
    filtered = on;
  }
  std::vector<TKnownDevice> all;
  std::string filter;
  bool filtered = false;
};

class NodeListTest : public ::testing::Test {
 protected:
  void SetUp() override { TZigbeeNodeList::SetGlobalAutoSelect(false); }
  void TearDown() override {
    TZigbeeNodeList::SetGlobalAutoSelect(false);
    SetDeviceNameLookup({});
    SetKnownDevices(nullptr);
  }
  // A shown dialog whose clock the test moves.
  TZigbeeNodeList Shown() {
    TZigbeeNodeList list([this] { return now_; });
    list.FormCreate();
    list.FormShow();
    return list;
  }
  Clock::time_point now_ = Clock::now();
};

TEST_F(NodeListTest, SignalPositionOfRssi) {
  struct Case {
    const char* rssi;
    std::optional<int> pos;
  } cases[] = {{"-45", 46}, {"-90", -8}, {"0", 100}, {"10", 100}, {" -50 ", 40}, {"-4x", std::nullopt},
               {"", std::nullopt}, {"strong", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(TZigbeeNodeList::SignalPosition(c.rssi), c.pos) << c.rssi;
}

TEST_F(NodeListTest, DisplayNameLooksUpSerialNumbers) {
  SetDeviceNameLookup([](uint32_t serial) { return serial == 1234 ? std::string("Truck 7") : std::string(); });
  EXPECT_EQ(TZigbeeNodeList::DisplayName(""), "Unknown device");
  EXPECT_EQ(TZigbeeNodeList::DisplayName("1234"), "Truck 7");
  EXPECT_EQ(TZigbeeNodeList::DisplayName("5678"), "Unit#5678");
  EXPECT_EQ(TZigbeeNodeList::DisplayName("Gateway"), "Gateway");
  EXPECT_EQ(TZigbeeNodeList::DisplayName("12a"), "12a");
}

TEST_F(NodeListTest, NewAndKnownNodes) {
  auto list = Shown();
  EXPECT_TRUE(list.PresentDevice("", kEuiA, "-45"));
  ASSERT_EQ(list.Rows().size(), 1u);
  EXPECT_EQ(list.Rows()[0].caption, "Unknown device");
  EXPECT_EQ(list.Rows()[0].serialNumber, kEuiA);  // no description yet: the address
  EXPECT_EQ(list.Rows()[0].signal, 46);
  EXPECT_EQ(list.Rows()[0].dBm, "-45");

  // Heard again: no new row; a non-integer strength keeps the bar where it was.
  EXPECT_FALSE(list.PresentDevice("", kEuiA, "n/a"));
  EXPECT_EQ(list.Rows()[0].signal, 46);
  EXPECT_EQ(list.Rows()[0].dBm, "n/a");
  EXPECT_FALSE(list.PresentDevice("", kEuiA, "-90"));
  EXPECT_EQ(list.Rows()[0].signal, -8);

  // The description arrives: a serial number becomes the name and the serial number.
  EXPECT_FALSE(list.PresentDevice("4321", kEuiA, ""));
  EXPECT_EQ(list.Rows()[0].caption, "Unit#4321");
  EXPECT_EQ(list.Rows()[0].serialNumber, "4321");
  EXPECT_EQ(list.Rows()[0].dBm, "-90");
  // A description that is no serial number leaves the serial number alone.
  EXPECT_TRUE(list.PresentDevice("", kEuiB, ""));
  EXPECT_FALSE(list.PresentDevice("Gateway", kEuiB, ""));
  EXPECT_EQ(list.Rows()[1].caption, "Gateway");
  EXPECT_EQ(list.Rows()[1].serialNumber, kEuiB);
  EXPECT_FALSE(list.Done());
}

TEST_F(NodeListTest, SilentNodesAgeOutAfterTwelveSeconds) {
  auto list = Shown();
  list.PresentDevice("", kEuiA, "-40");
  list.PresentDevice("", kEuiB, "-40");
  list.SelectRow(1);
  // A keeps reporting every few seconds; B falls silent.
  for (int t = 4; t <= 12; t += 4) {
    now_ += std::chrono::seconds(4);
    list.PresentDevice("", kEuiA, "-41");
    list.ExpireNodes();
    EXPECT_EQ(list.Rows().size(), 2u) << t;
  }
  now_ += std::chrono::milliseconds(1);  // B silent for just over 12 s
  list.ExpireNodes();
  ASSERT_EQ(list.Rows().size(), 1u);
  EXPECT_EQ(list.Rows()[0].eui, kEuiA);
  EXPECT_EQ(list.SelectedRow(), -1);  // the selected node went with its row
  EXPECT_FALSE(list.CanSelect());
}

TEST_F(NodeListTest, AutoSelectWithManualSerialPicksOnlyThatNode) {
  auto list = Shown();
  list.PresentDevice("", kEuiA, "-40");
  list.PresentDevice("", kEuiB, "-40");
  list.ClickRule(TZigbeeSelectRule::srManual);  // checks auto-select
  EXPECT_TRUE(list.AutoSelectChecked());
  EXPECT_FALSE(list.AutoSelectEnabled());
  EXPECT_TRUE(TZigbeeNodeList::GlobalAutoSelect());
  EXPECT_FALSE(list.Done());  // no row has a serial number yet
  list.SetManualText("1234");
  list.PresentDevice("999", kEuiA, "");
  EXPECT_FALSE(list.Done());
  list.PresentDevice("1234", kEuiB, "");
  ASSERT_TRUE(list.Done());
  EXPECT_EQ(list.ModalResult(), mrOk);
  EXPECT_EQ(list.Result(), kEuiB);
  // Done is done: later reports change nothing.
  list.PresentDevice("1234", kEuiA, "");
  EXPECT_EQ(list.Result(), kEuiB);
}

TEST_F(NodeListTest, ManualTextChangeAppliesToTheListInManualModeOnly) {
  auto list = Shown();
  list.PresentDevice("", kEuiA, "");
  list.PresentDevice("77", kEuiA, "");
  list.PresentDevice("", kEuiB, "");
  list.PresentDevice("88", kEuiB, "");
  list.SetManualText("88");  // automatic rule, auto-select off: nothing
  EXPECT_FALSE(list.Done());
  list.SetAutoSelectChecked(true);  // the user ticks "Auto select": first row passing "88"
  ASSERT_TRUE(list.Done());
  EXPECT_EQ(list.Result(), kEuiB);
}

TEST_F(NodeListTest, ComboRuleAndFilterRules) {
  auto list = Shown();
  // No automatic pick for descriptions that are no serial numbers, whatever the rule.
  EXPECT_TRUE(list.AutoSelectFilter("Gateway"));
  EXPECT_TRUE(list.AutoSelectFilter(kEuiA));
  EXPECT_FALSE(list.AutoSelectFilter("5"));  // automatic rule, empty edit: any serial number
  list.SetManualText("12");
  EXPECT_TRUE(list.AutoSelectFilter("5"));
  EXPECT_FALSE(list.AutoSelectFilter("12"));
  list.SetComboSerial(42);
  list.ClickRule(TZigbeeSelectRule::srCombo);  // the edit no longer counts, the lookup box does
  EXPECT_TRUE(list.AutoSelectFilter("12"));
  EXPECT_FALSE(list.AutoSelectFilter("42"));
  list.SetComboSerial(std::nullopt);
  EXPECT_FALSE(list.AutoSelectFilter("12"));
}

TEST_F(NodeListTest, ShowingUnchecksAutoSelectAndSelectionNeedsARow) {
  TZigbeeNodeList::SetGlobalAutoSelect(true);
  TZigbeeNodeList list;
  list.FormCreate();
  EXPECT_TRUE(list.AutoSelectChecked());
  list.FormShow();
  EXPECT_FALSE(list.AutoSelectChecked());
  EXPECT_FALSE(TZigbeeNodeList::GlobalAutoSelect());
  EXPECT_EQ(list.Rule(), TZigbeeSelectRule::srAuto);

  list.Accept();  // nothing selected: stays open
  EXPECT_FALSE(list.Done());
  list.PresentDevice("", kEuiC, "");
  list.SelectRow(0);
  list.Accept();
  EXPECT_EQ(list.ModalResult(), mrOk);
  EXPECT_EQ(list.Result(), kEuiC);

  TZigbeeNodeList cancelled;
  cancelled.PresentDevice("", kEuiC, "");
  cancelled.SelectRow(0);
  cancelled.Close(mrCancel);
  EXPECT_EQ(cancelled.Result(), "");
}

TEST_F(NodeListTest, KnownDevicesFilterIsSetWhileOpenAndRestored) {
  auto devices = std::make_shared<FakeKnownDevices>();
  devices->all = {{"", "ZIGBEE", "Truck 7", "", 1234, ""}, {"", "USB", "Desk", "", 99, ""}};
  for (auto [before, on] : {std::pair<std::string, bool>{"", false}, {"Type = 'USB'", true}}) {
    devices->SetFilter(before, on);
    SetKnownDevices(devices);
    TZigbeeNodeList list;
    list.FormCreate();
    EXPECT_EQ(devices->Filter(), kZigbeeDeviceFilter);
    EXPECT_TRUE(devices->Filtered());
    auto items = list.ComboItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], (std::pair<std::string, int64_t>{"Truck 7", 1234}));
    list.RestoreFilter();
    EXPECT_EQ(devices->Filter(), before);
    EXPECT_EQ(devices->Filtered(), on);
  }
}

}  // namespace
}  // namespace tavrilon::test
