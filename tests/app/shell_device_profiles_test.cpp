// The "Prof&iles" submenu of the real main window: New Profile names,
// choosing a profile from its radio item, deleting the current profile.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QListWidget>
#include <QMenu>

#include "app/device/profile_commands.h"
#include "app/shell/del_profile_frm.h"
#include "comm/bluetooth/bluetooth_platform.h"
#include "comm/config_value.h"
#include "comm/utils/profile.h"
#include "foundation/settings_registry.h"
#include "shell_device_test_support.h"

namespace tavrilon::test {
namespace {

// The window title starts with this; a space, "Profile: " and the name of the current profile
// follow.
const std::string kApp = "Tavrilon 5.9.11.19";

// Looks in the settings store and not in the menu, so it tells what was really written. The name
// has to match in case as well.
bool KeyExists(const std::string& name) {
  std::vector<std::string> keys;
  SettingsRegistry()->ListKeys(keys, TProfile::kProfilesKey);
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}

class ShellProfiles : public ShellDevice {
 protected:
  // Finds the item by its property, not its text; null when the profile is not listed. The tests
  // look the item up again for each use, since the menu is built anew when profiles change.
  QAction* Item(const std::string& name) {
    for (QAction* a : frm_->ProfileItems())
      if (a->property("profileName").toString().toStdString() == name) return a;
    return nullptr;
  }
  // The names of the checked radio items.
  std::vector<std::string> Checked() {
    std::vector<std::string> names;
    for (QAction* a : frm_->ProfileItems())
      if (a->isChecked()) names.push_back(a->property("profileName").toString().toStdString());
    return names;
  }
};

TEST_F(ShellProfiles, NewProfileNamesFromTheMenu) {
  // A key left by an earlier run would turn the good name into an existing one and upset the
  // counts.
  for (const char* name : {"Truck 7", "My Profile"}) SettingsRegistry()->DeleteKey(name, TProfile::kProfilesKey);
  ScopedDialogs dialogs;
  StartWindow();
  const std::string refused = kNoProfileCreated;
  struct Case {
    const char* row;
    std::string answer;
    bool confirmed;
    std::string message;  // empty: made
  } cases[] = {
      {"the proposed name", "My Profile", true, refused},
      {"cancelled", "", false, refused},
      {"the current profile's alias", "__current", true, refused},
      {"an existing name in other case", "bench", true, "A profile with name 'bench' already exists."},
      {"empty", "", true, refused},
      {"with a backslash", "Shop\\Floor", true, refused},
      {"a good one", "Truck 7", true, ""},
  };
  // The good name comes last: the refused ones must leave the list and the title alone, and the
  // checks after the loop see the new profile.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const auto itemsBefore = frm_->ProfileItems().size();
    const std::string titleBefore = frm_->Title();
    dialogs->AnswerText(c.answer, c.confirmed);
    frm_->Action("NewProfile")->trigger();
    const auto shown = dialogs->Dialogs();
    // The list grows over the cases, so the last entry belongs to this one; back() needs at least
    // one.
    ASSERT_GE(shown.size(), 1u);
    if (c.message.empty()) {
      // The last dialog is still the question for the name, so no message followed it.
      EXPECT_EQ(shown.back().kind, "InputBox");
      EXPECT_EQ(frm_->ProfileItems().size(), itemsBefore + 1);
    } else {
      EXPECT_EQ(shown.back().text, c.message);
      EXPECT_EQ(frm_->ProfileItems().size(), itemsBefore);
      EXPECT_EQ(frm_->Title(), titleBefore);
    }
  }
  EXPECT_TRUE(KeyExists("Truck 7"));
  // A backslash separates keys, so "Shop\Floor" would have made a key "Shop" with another below
  // it.
  EXPECT_FALSE(KeyExists("Shop"));
  EXPECT_EQ(frm_->Title(), kApp + " Profile: Truck 7");
  EXPECT_EQ(Checked(), std::vector<std::string>{"Truck 7"});
  ASSERT_TRUE(Item("Truck 7"));
  EXPECT_TRUE(frm_->Menu("ProfilesMenu")->actions().contains(Item("Truck 7")));
  EXPECT_EQ(dialogs->Unanswered(), 0);
  SettingsRegistry()->DeleteKey("Truck 7", TProfile::kProfilesKey);
}

TEST_F(ShellProfiles, ChoosingARadioItemAppliesTheProfilesLinkAndPort) {
  ScopedDialogs dialogs;
  {
    // The braces matter: a profile writes its key when it is freed, and that has to happen before
    // the window lists the profiles.
    TProfile blue("Blue");
    blue.GetTQ52Config()->SetValue("Link", std::string("Bluetooth"));
  }
  StartWindow();
  EXPECT_EQ(Checked(), std::vector<std::string>{"Bench"});
  EXPECT_TRUE(frm_->ProfileItems()[0]->actionGroup()->isExclusive());
  // The design items, a separator, then one radio item per profile, sorted.
  const QList<QAction*> menu = frm_->Menu("ProfilesMenu")->actions();
  ASSERT_GE(menu.size(), 5);
  EXPECT_EQ(menu[0], frm_->Action("NewProfile"));
  EXPECT_EQ(menu[1], frm_->Action("RemoveUserProfile"));
  EXPECT_TRUE(menu[2]->isSeparator());
  EXPECT_EQ(menu[3]->text(), "Bench");
  EXPECT_EQ(menu[4]->text(), "Blue");

  Item("Blue")->trigger();
  EXPECT_EQ(CurrentProfile->Name(), "Blue");
  EXPECT_EQ(frm_->Title(), kApp + " Profile: Blue");
  EXPECT_EQ(ports_->LinkType(), "Bluetooth");
  EXPECT_EQ(Checked(), std::vector<std::string>{"Blue"});

  Item("Bench")->trigger();
  EXPECT_EQ(frm_->Title(), kApp + " Profile: Bench");
  EXPECT_EQ(ports_->LinkType(), "Serial Port");
  // Going back must bring the port along with the link type, or the next command would miss the
  // simulated logger.
  EXPECT_EQ(ConfigValueToString(CurrentProfile->GetTQ52Config()->GetValue("Serial Port")), logger_->PortName());
  EXPECT_EQ(Checked(), std::vector<std::string>{"Bench"});
  EXPECT_TRUE(dialogs->Texts().empty());
  SettingsRegistry()->DeleteKey("Blue", TProfile::kProfilesKey);
}

TEST_F(ShellProfiles, DeletingTheCurrentProfileRebuildsTheMenuAndTheTitle) {
  ScopedDialogs dialogs;
  StartWindow();
  frm_->SetTitle(2, "(debug)");
  ASSERT_EQ(frm_->Title(), kApp + " Profile: Bench (debug)");
  // A mark in the old settings: if it is gone afterwards, the profile really started again from
  // defaults.
  CurrentProfile->GetTQ52Config()->SetValue("Protocol", std::string("V3"));
  const auto before = frm_->ProfileItems().size();

  // The delete dialog: "Bench" checked, "Delete selected", confirmed.
  dialogs->AnswerModal(mrYes);
  bool sawDialog = false;
  // The trigger below does not return while the delete dialog is open, so the dialog has to be
  // worked from a timer that runs in its event loop.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dlg = dynamic_cast<TDelProfileFrm*>(QApplication::activeModalWidget());
    if (!dlg || !dlg->isVisible() || sawDialog) return;
    // Set before the clicks, because the timer can fire again while the confirmation is up.
    sawDialog = true;
    auto found = dlg->lbProfiles().findItems("Bench", Qt::MatchExactly);
    if (found.size() == 1) found[0]->setCheckState(Qt::Checked);
    // Checking the item from code is no click, so the handler is called by hand before the delete
    // button's.
    dlg->lbProfilesClick();
    dlg->btnDeleteClick();
    // Closes a dialog that stayed open; otherwise the trigger would never return and the test
    // would hang.
    if (dlg->isVisible()) dlg->reject();
  });
  poll.start(10);
  frm_->Action("RemoveUserProfile")->trigger();
  poll.stop();
  ASSERT_TRUE(sawDialog);

  // "Bench" is current again (named by "Current"), with default settings;
  // its key is written again only when it is freed, so it is not listed now.
  ASSERT_TRUE(CurrentProfile);
  EXPECT_EQ(CurrentProfile->Name(), "Bench");
  EXPECT_FALSE(CurrentProfile->GetTQ52Config()->ValueExists("Protocol"));
  EXPECT_EQ(frm_->Title(), kApp + " Profile: Bench");
  EXPECT_EQ(frm_->ProfileItems().size(), before - 1);
  EXPECT_EQ(Item("Bench"), nullptr);
  EXPECT_TRUE(Checked().empty());
  int separators = 0;
  for (QAction* a : frm_->Menu("ProfilesMenu")->actions()) separators += a->isSeparator() ? 1 : 0;
  // The rebuild must not add a second separator to the one already there.
  EXPECT_EQ(separators, 1);
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Are you sure you want to delete the selected Profiles?"});
}

// While a read of the current profile has not ended (its data window opens
// in the completion), choosing or deleting a profile is refused.
TEST_F(ShellProfiles, ProfilesStayWhileABatchOfTheCurrentProfileIsPending) {
  ScopedDialogs dialogs;
  {
    TProfile other("Other");
  }
  StartWindow();
  // Kept to compare the object itself: a profile freed and made again under the same name would
  // pass a test of the name.
  TProfile* bench = CurrentProfile.get();
  std::vector<std::string> duringRead;
  // The window is made while the read is still being completed, which is the moment to try both
  // commands. The texts are copied there, before later dialogs can add to them.
  SetDataWindowFactory([&](QWidget*) {
    Item("Other")->trigger();
    frm_->Action("RemoveUserProfile")->trigger();
    duringRead = dialogs->Texts();
    return new RowsDataWindow(windowRows_);
  });
  dialogs->AnswerFile(pc_ + "/trip.DAT");
  dialogs->AnswerModal(mrYes);
  frm_->Action("ActionReadTavriLon")->trigger();
  // Both commands said why, and the delete dialog was never shown.
  EXPECT_EQ(std::count(duringRead.begin(), duringRead.end(), std::string(kProfileBusy)), 2);
  EXPECT_EQ(CurrentProfile.get(), bench);
  EXPECT_EQ(Checked(), std::vector<std::string>{"Bench"});
  EXPECT_EQ(frm_->Title(), kApp + " Profile: Bench");
  // Shows that the factory ran and the read brought data, so the refusals above were not just an
  // unopened window.
  EXPECT_GT(windowRows_, 0);
  // Afterwards the choice goes through.
  Item("Other")->trigger();
  EXPECT_EQ(CurrentProfile->Name(), "Other");
  SettingsRegistry()->DeleteKey("Other", TProfile::kProfilesKey);
}

// The window asks the Bluetooth chooser before a command on a Bluetooth
// link; without a radio nothing reaches the logger.
TEST_F(ShellProfiles, OnABluetoothLinkWithoutARadioNoCommandRuns) {
  ScopedDialogs dialogs;
  StartWindow();
  SetBluetoothPlatform(std::make_shared<FakeRadio>(false));
  ports_->SetLinkType("Bluetooth");
  frm_->Action("ShowClock")->trigger();
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"No available Bluetooth port could be found."});
  // The refusal comes before the link is used: no request reached the logger, and no port is held.
  EXPECT_TRUE(device_->Requests().empty());
  EXPECT_EQ(ports_->PortInUse(), "");
  ports_->SetLinkType("Serial Port");
  frm_->Action("ShowClock")->trigger();
  // The same command goes through once the link is serial again, so it was the missing radio that
  // stopped it.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"connect", "TIME", "disconnect"}));
  // The platform is set for the whole program, so the fake one has to be taken out again for the
  // tests that follow.
  SetBluetoothPlatform(nullptr);
}

}  // namespace
}  // namespace tavrilon::test
