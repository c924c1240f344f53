// The Bluetooth chooser's rules on a fake radio, without widgets: which
// devices are listed where, the search and its messages, selecting, pairing,
// removing, and what the application does with the answer, also when there
// is no radio at all.
#include <gtest/gtest.h>

#include "bluetooth_test_support.h"
#include "comm/bluetooth/bluetooth_chooser.h"
#include "comm/bluetooth/bluetooth_link.h"
#include "comm/comm_exceptions.h"
#include "comm/bluetooth/qt_bluetooth_platform.h"
#include "comm/session/comm_settings.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon::test {
namespace {

using Clock = std::chrono::steady_clock;

// Checks the chooser's rules by calling its click methods directly and reading back its lists,
// enabled flags, page and modal result. The fake radio supplies the devices and records the pair,
// unpair and search requests, while the scripted dialogs answer questions and collect message
// texts. A search ends on the fake's own thread, so tests wait for the chooser to take in the
// result before they look at its lists. The later tests pass the chooser's answer to
// ChooseBluetoothDevice and check what ends up in the settings. The last one uses the machine's
// own radio.
const char* kNothingFound = "No new unpaired devices were found. Is the device already in the paired device list?";

std::vector<std::string> Names(const std::vector<TTRBTDevice>& list) {
  std::vector<std::string> names;
  for (const auto& d : list) names.push_back(d.DeviceName);
  return names;
}

// Gives each test a fresh fake radio with three paired devices and four in range. Tests that need
// another situation change the fake through Configure, before the chooser call that reads it.
class BluetoothChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    radio_ = std::make_shared<FakeBluetoothPlatform>();
    radio_->Configure([](auto& s) {
      // "1234" comes before "0042" here, so the sorted list the tests expect cannot come from the
      // radio's own order.
      s.paired = {{"Tavrilon 1234", "00:80:25:00:12:34", true},
                  {"Tavrilon-0042", "00:80:25:00:00:42", true},
                  {"Phone", "11:22:33:44:55:66", true}};
      // Of these four only "9999" is offered after a search: "1234" repeats a paired name although
      // its address differs, "TAVRILON 7777" has the wrong case, and the headset is no logger.
      s.inRange = {{"Tavrilon 1234", "00:80:25:00:AB:CD", false},  // a paired logger's name
                   {"Tavrilon 9999", "00:80:25:00:99:99", false},
                   {"TAVRILON 7777", "00:80:25:00:77:77", false},
                   {"Headset", "22:33:44:55:66:77", false}};
    });
    platform_ = std::make_unique<ScopedBluetoothPlatform>(radio_);
  }
  // Runs a search and waits until its end has reached the main thread.
  void Scan(TBluetoothChooser& chooser) {
    // The fake answers at once but delivers the result on another thread, so Scanning() may still
    // be true when ScanClick returns.
    chooser.ScanClick();
    ASSERT_TRUE(WaitUntil([&] { return !chooser.Scanning(); }));
  }

  // Members are destroyed in reverse order: the default platform comes back first, then this
  // reference to the fake is dropped, and the scripted dialogs go last.
  ScopedDialogs dialogs_;
  std::shared_ptr<FakeBluetoothPlatform> radio_;
  std::unique_ptr<ScopedBluetoothPlatform> platform_;
};

TEST_F(BluetoothChooserTest, ListsLoggersByTheirSerialNumberOnly) {
  // The prefix is matched with its case, and the separator after it is dropped, whether space or
  // underscore. A name that does not fit gives an empty string, which keeps the device out of the
  // lists.
  EXPECT_EQ(TBluetoothChooser::ShortName("Tavrilon 1234"), "1234");
  EXPECT_EQ(TBluetoothChooser::ShortName("Tavrilon_88"), "88");
  EXPECT_EQ(TBluetoothChooser::ShortName("tavrilon 1234"), "");
  EXPECT_EQ(TBluetoothChooser::ShortName("Phone"), "");

  TBluetoothChooser chooser;
  chooser.Show();
  EXPECT_EQ(Names(chooser.Paired()), (std::vector<std::string>{"0042", "1234"}));  // sorted, loggers only
  EXPECT_TRUE(chooser.Unpaired().empty());  // no search yet
  EXPECT_TRUE(chooser.ScanEnabled());
  EXPECT_FALSE(chooser.SelectEnabled());
  EXPECT_FALSE(chooser.RemoveEnabled());

  Scan(chooser);
  // A found logger whose name a paired one has is not offered again.
  EXPECT_EQ(Names(chooser.Unpaired()), std::vector<std::string>{"9999"});
  EXPECT_EQ(radio_->Searches(), 1);
  EXPECT_TRUE(dialogs_->Dialogs().empty());
}

TEST_F(BluetoothChooserTest, SearchShowsProgressAndTellsWhenItFoundNothing) {
  radio_->Configure([](auto& s) {
    s.inRange.clear();
    // The fake now keeps the end callback until EndSearch is called, which holds the chooser in
    // its searching state for the checks below.
    s.endSearchAtOnce = false;
  });
  TBluetoothChooser chooser;
  chooser.Show();
  chooser.ScanClick();
  EXPECT_TRUE(chooser.Scanning());
  EXPECT_FALSE(chooser.ScanEnabled());
  EXPECT_FALSE(chooser.CloseEnabled());
  EXPECT_FALSE(chooser.ListsEnabled());
  EXPECT_TRUE(chooser.TimerOn());
  std::vector<int> positions;
  // Ticks are made by hand, so no real time passes. Each adds 10; the tenth reaches 100, the
  // eleventh starts again at 0 and the twelfth gives 10.
  for (int i = 0; i < 12; ++i) {
    chooser.TimerTick();
    positions.push_back(chooser.Progress());
  }
  EXPECT_EQ(positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
  chooser.ScanClick();  // a second request while searching is ignored
  EXPECT_EQ(radio_->Searches(), 1);

  radio_->EndSearch();
  // EndSearch only starts the thread that reports the end, so the state may be checked only after
  // this wait.
  ASSERT_TRUE(WaitUntil([&] { return !chooser.Scanning(); }));
  EXPECT_FALSE(chooser.TimerOn());
  EXPECT_EQ(chooser.Progress(), 0);
  EXPECT_TRUE(chooser.ScanEnabled());
  EXPECT_TRUE(chooser.CloseEnabled());
  EXPECT_TRUE(chooser.ListsEnabled());
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{kNothingFound});

  // Showing the dialog again (no search) never says so.
  chooser.Show();
  EXPECT_EQ(dialogs_->Texts().size(), 1u);
}

TEST_F(BluetoothChooserTest, SelectionEnablesTheButtonsOfItsList) {
  TBluetoothChooser chooser;
  chooser.Show();
  Scan(chooser);
  // Rows count in the sorted list: row 0 is "0042" and row 1 is "1234", hence the address ending
  // in 12:34.
  chooser.ClickPaired(1);
  EXPECT_TRUE(chooser.SelectEnabled());
  EXPECT_TRUE(chooser.RemoveEnabled());
  EXPECT_EQ(chooser.GetBTAddress(), "00:80:25:00:12:34");
  chooser.ClickUnpaired(0);
  EXPECT_TRUE(chooser.SelectEnabled());
  EXPECT_FALSE(chooser.RemoveEnabled());
  // Only one list holds a selection at a time: a click in one resets the other to -1. Otherwise it
  // would be unclear which address GetBTAddress should give.
  EXPECT_EQ(chooser.SelectedPaired(), -1);
  EXPECT_EQ(chooser.GetBTAddress(), "00:80:25:00:99:99");
  chooser.ClickPaired(0);
  EXPECT_EQ(chooser.SelectedUnpaired(), -1);
  // Row -1 means no row and takes the selection away, so both buttons go off again.
  chooser.ClickPaired(-1);
  EXPECT_FALSE(chooser.SelectEnabled());
  EXPECT_FALSE(chooser.RemoveEnabled());
  EXPECT_EQ(chooser.Page(), TBTChooserPage::pgScanSelect);
  chooser.ClickUnpaired(0);
  chooser.SelectClick();
  EXPECT_EQ(chooser.Page(), TBTChooserPage::pgConnect);
}

TEST_F(BluetoothChooserTest, WithEmptyListsNothingCanBeChosen) {
  radio_->Configure([](auto& s) {
    s.paired.clear();
    s.inRange.clear();
  });
  TBluetoothChooser chooser;
  chooser.Show();
  // No widget stands in between to block these clicks, so the chooser itself has to ignore them
  // when nothing is selected.
  chooser.SelectClick();
  chooser.ConnectClick();
  EXPECT_FALSE(chooser.SelectEnabled());
  EXPECT_FALSE(chooser.RemoveEnabled());
  EXPECT_EQ(chooser.Page(), TBTChooserPage::pgScanSelect);
  EXPECT_EQ(chooser.ModalResult(), mrNone);
  EXPECT_TRUE(radio_->PairRequests().empty());
}

TEST_F(BluetoothChooserTest, ConnectingPairsANewDeviceAndClosesWithOk) {
  // The first round pairs and the second fails. Both close with mrOk, and only the second adds a
  // message, which is why one text is expected after two pair requests.
  for (bool pairs : {true, false}) {
    radio_->Configure([pairs](auto& s) { s.pairResult = pairs; });
    TBluetoothChooser chooser;
    std::vector<TBTChooserPage> pages;
    // The pairing page is shown only while ConnectClick runs, so it is caught by noting the page
    // at each change.
    chooser.SetOnChange([&] { pages.push_back(chooser.Page()); });
    chooser.Show();
    Scan(chooser);
    chooser.ClickUnpaired(0);
    chooser.SelectClick();
    chooser.SetPassword("secret-too-long");
    chooser.ConnectClick();
    EXPECT_EQ(chooser.ModalResult(), mrOk) << pairs;  // also after a failed pairing
    // The password is cut to seven characters: "secret-too-long" becomes "secret-".
    EXPECT_EQ(chooser.GetPassword(), "secret-");
    EXPECT_NE(std::find(pages.begin(), pages.end(), TBTChooserPage::pgParing), pages.end());
    EXPECT_TRUE(chooser.CloseEnabled());
  }
  EXPECT_EQ(radio_->PairRequests(), (std::vector<std::string>{"00:80:25:00:99:99", "00:80:25:00:99:99"}));
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"Could not pair with selected Bluetooth device"});

  // A paired device needs no pairing.
  TBluetoothChooser chooser;
  chooser.Show();
  chooser.ClickPaired(0);
  // Connecting works straight from the first page, without SelectClick. The request count stays at
  // the two made in the loop.
  chooser.ConnectClick();
  EXPECT_EQ(chooser.ModalResult(), mrOk);
  EXPECT_EQ(radio_->PairRequests().size(), 2u);
}

TEST_F(BluetoothChooserTest, RemovingAsksFirst) {
  TBluetoothChooser chooser;
  chooser.Show();
  chooser.ClickPaired(0);  // "0042"
  // The answer must be set before RemoveClick, which asks its question and acts on the reply
  // before it returns.
  dialogs_->AnswerModal(mrNo);
  chooser.RemoveClick();
  EXPECT_TRUE(radio_->UnpairRequests().empty());
  dialogs_->AnswerModal(mrYes);
  // The row is not clicked again: after a "no" the selection is still there, so the same device is
  // removed now.
  chooser.RemoveClick();
  EXPECT_EQ(radio_->UnpairRequests(), std::vector<std::string>{"00:80:25:00:00:42"});
  // The fake drops the device from its paired list on UnPair, so this also shows that the chooser
  // has refreshed its own list.
  EXPECT_EQ(Names(chooser.Paired()), std::vector<std::string>{"1234"});
  EXPECT_FALSE(chooser.RemoveEnabled());
  EXPECT_EQ(dialogs_->Texts(), (std::vector<std::string>{"Are you sure you want to remove this device from the list?",
                                                         "Are you sure you want to remove this device from the list?"}));
}

TEST_F(BluetoothChooserTest, RadioFailureWhileFillingIsShownAndLeavesTheListsEmpty) {
  TBluetoothChooser chooser;
  // With no adapter the fake's PairedDevices throws kNoRadio. Show has to catch that and turn it
  // into a message with "Error: " in front.
  radio_->Configure([](auto& s) { s.adapter = false; });
  chooser.Show();
  EXPECT_TRUE(chooser.Paired().empty());
  EXPECT_FALSE(chooser.ScanEnabled());
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{std::string("Error: ") + IBluetoothPlatform::kNoRadio});
}

TEST_F(BluetoothChooserTest, TheAnswerGoesToTheSettingsOrIsCleared) {
  TCommSettings settings;
  // ChooseBluetoothDevice is not handed any settings, so the local object must be the global one
  // for its password to be seen here.
  ASSERT_EQ(TCommSettings::Global(), &settings);
  TBluetoothChooser chooser;
  // Stands in for the dialog's modal run: it makes the choice and returns the modal result, as the
  // form would.
  auto ok = [&] {
    chooser.Show();
    chooser.ClickPaired(0);
    chooser.SetPassword("pw");
    chooser.ConnectClick();
    return chooser.ModalResult();
  };
  EXPECT_TRUE(ChooseBluetoothDevice(chooser, ok));
  EXPECT_EQ(settings.Password(), "pw");
  // Any password from the earlier success must not survive a cancelled dialog.
  EXPECT_FALSE(ChooseBluetoothDevice(chooser, [] { return int(mrClose); }));
  EXPECT_EQ(settings.Password(), "");

  // No radio: a message instead of the dialog.
  settings.SetPassword("old");
  // "old" is set first to show that the password is also cleared when the dialog never opens.
  radio_->Configure([](auto& s) { s.adapter = false; });
  bool shown = false;
  EXPECT_FALSE(ChooseBluetoothDevice(chooser, [&] {
    shown = true;
    return int(mrOk);
  }));
  EXPECT_FALSE(shown);
  EXPECT_EQ(settings.Password(), "");
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"No available Bluetooth port could be found."});

  // A radio that fails outright is reported first.
  radio_->Configure([](auto& s) { s.hasAdapterError = "D-Bus gone"; });
  EXPECT_FALSE(ChooseBluetoothDevice(chooser, [] { return int(mrOk); }));
  auto texts = dialogs_->Texts();
  // The first text is left from the case before. This call adds two: the failure itself, then the
  // usual message that there is no port.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "Error: D-Bus gone");
  EXPECT_EQ(texts[2], "No available Bluetooth port could be found.");
}

// The machine's own radio, as the program uses it: on a machine without one
// the chooser is not shown, the user is told so, and nothing waits long.
TEST(BluetoothSystemTest, WithoutARadioTheUserIsToldAndNothingHangs) {
  ScopedDialogs dialogs;
  // Null selects the default platform, so from here on the calls go to the system and not to a
  // fake.
  SetBluetoothPlatform(nullptr);
  auto start = Clock::now();
  if (BluetoothPlatform()->HasAdapter()) GTEST_SKIP() << "this machine has a Bluetooth radio";
  TBluetoothChooser chooser;
  EXPECT_FALSE(ChooseBluetoothDevice(chooser, [] { return int(mrOk); }));
  EXPECT_EQ(dialogs->Texts().back(), "No available Bluetooth port could be found.");
  // A link opened all the same fails at once instead of running into reply time-outs.
  TTRBluetooth link;
  // An address is given so that the open cannot fail for want of a chosen device; the missing
  // radio has to be the reason.
  link.SetAddressSource([] { return std::string("00:80:25:00:12:34"); });
  try {
    link.Open();
    ADD_FAILURE() << "opened without a radio";
  } catch (const ELinkException& e) {
    EXPECT_EQ(e.Message(), IBluetoothPlatform::kNoRadio);
  }
  // One limit covers the radio query, the chooser and the failed open together.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  SetBluetoothPlatform(nullptr);
}

}  // namespace
}  // namespace tavrilon::test
