// The device details dialog offscreen: loading, the GSM controls, products and
// batteries, OK and Cancel, the settings ini tables, the e-mail list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/mydevices/device_details_frm_ex.h"
#include "foundation/config/ini_file.h"
#include "foundation/user_locale.h"
#include "mydevices_test_support.h"
#include "scripted_user_interaction.h"
#include "screenshot.h"

namespace tavrilon {
namespace {

// Holds one dialog per test, built on a temporary settings ini. A test usually hands details to
// SetDeviceDetails, works the controls by their object names, and then looks at WorkingCopy(),
// which WriteControls fills. Members are built in declaration order: the parameter classes and
// scripted dialogs exist before the form, and the ini path is ready when the form's constructor
// needs it.
class DeviceDetailsFrm : public ::testing::Test {
 protected:
  // The ini text is a parameter so that a derived fixture can start the dialog from other
  // settings; the form gets the file in its constructor, before a test body runs.
  explicit DeviceDetailsFrm(const std::string& ini = "[APN]\nTelia=online.telia.se\nTele2=internet.tele2.se\n")
      : iniPath_(test::TempIni(ini)), frm_(nullptr, iniPath_) {}

  template <typename W>
  W* Get(const char* name) {
    // The lookup needs both the object name and the widget type to fit, and the failure message
    // names the widget that was not found.
    W* w = frm_.findChild<W*>(name);
    EXPECT_TRUE(w) << name;
    return w;
  }
  QString Text(const char* edit) { return Get<QLineEdit>(edit)->text(); }
  // Chooses an entry of a list as the user does.
  void Choose(const char* list, int index) {
    QComboBox* box = Get<QComboBox>(list);
    box->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand to reach the code that answers a user's choice.
    emit box->activated(index);
  }
  std::vector<std::pair<std::string, std::string>> Grid() {
    auto* grid = Get<QTableWidget>("sgFeatures");
    std::vector<std::pair<std::string, std::string>> rows;
    for (int r = 0; r < grid->rowCount(); ++r)
      rows.emplace_back(grid->item(r, 0)->text().toStdString(), grid->item(r, 1)->text().toStdString());
    return rows;
  }
  // Uses isHidden because isVisible is false for every child as long as the dialog itself is not
  // shown. Both the PIN label and the subscription box must be showing for this to be true.
  bool GsmShown() { return !Get<QLabel>("PinLbl")->isHidden() && !Get<QGroupBox>("gbGSMSubscription")->isHidden(); }

  test::ScopedParamClasses classes_;
  test::ScopedDialogs dialogs_;
  std::string iniPath_;
  TDeviceDetailsFrmEx frm_;
};

TEST_F(DeviceDetailsFrm, LoadingFillsTheControls) {
  TRDeviceDetailsPtr d = test::GsmLogger();
  d->SetDetail(kDetEMail, "a@b.se,c@d.se");
  // Flags are stored as text: -1 ticks the box, and a value that is no number leaves it unticked.
  d->SetDetail("ClearData", "-1");
  d->SetDetail("NewData", "rubbish");
  frm_.SetDeviceDetails(d.get());
  frm_.PrepareShow();
  const std::pair<const char*, QString> edits[] = {
      {"DeviceNameEdt", "Container 12"},
      {"DeviceSerialEdt", "4711"},
      {"LastSeenEdt", QString::fromStdString(DateTimeToStr(45000.5))},
      {"PasswordEdt", "secret"},
      {"PinEdt", "1234"},
      {"GSMNumberEdt", "+46701234567"},
  };
  for (const auto& [name, text] : edits) EXPECT_EQ(Text(name), text) << name;
  EXPECT_TRUE(Get<QLineEdit>("DeviceSerialEdt")->isReadOnly());
  const std::pair<const char*, QString> lists[] = {
      {"cbProd", "TQ52 V2 (TQ52-2GSM-30)"},
      {"cbBatt", "Lithium LS33600"},
      {"cbBatt2", "Lithium LSH20"},
      {"cbGSMSubscriptions", "Telia"},
      {"cbEmailList", "a@b.se"},
  };
  for (const auto& [name, text] : lists) EXPECT_EQ(Get<QComboBox>(name)->currentText(), text) << name;
  // The comma-separated detail becomes one entry per address, with the first one shown.
  EXPECT_EQ(Get<QComboBox>("cbEmailList")->count(), 2);
  // The subscription's name comes from the [APN] table of the ini, and the label shows the access
  // point stored beside it.
  EXPECT_EQ(Get<QLabel>("lblGSMSubscriptionInfo")->text(), "APN: online.telia.se");
  EXPECT_TRUE(Get<QCheckBox>("cbClearData")->isChecked());
  EXPECT_FALSE(Get<QCheckBox>("cbNewData")->isChecked());
  EXPECT_FALSE(Get<QGroupBox>("gbBatt2")->isHidden());
  EXPECT_TRUE(GsmShown());
  EXPECT_TRUE(Get<QGroupBox>("gbServer")->isHidden());
  // Long captions; UD_SIZE is a feature like any other here.
  const auto rows = Grid();
  // The row count is settled first, since the lines below index into the list.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], std::make_pair(std::string("Acceleration (X, Y, Z)"), std::string()));
  EXPECT_EQ(rows[4], std::make_pair(std::string("GSM"), std::string()));
  EXPECT_EQ(rows[5], std::make_pair(std::string("Parameter block version "), std::string("7")));
  // Names of a registered device are fixed.
  EXPECT_FALSE(Get<QTableWidget>("sgFeatures")->item(0, 0)->flags() & Qt::ItemIsEditable);
  // Only the name column is locked for a device with a serial number; the values stay editable.
  EXPECT_TRUE(Get<QTableWidget>("sgFeatures")->item(0, 1)->flags() & Qt::ItemIsEditable);
  // The battery capacities went into the working copy only.
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetMBC), "17000");
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetSBC), "13000");
  // The details passed in stay untouched while the dialog works on its copy.
  EXPECT_EQ(d->GetDetail(kDetMBC), "");
}

// Product and battery details are loaded in several combinations into the same dialog, so each
// load must also clear what the one before it selected. The unknown product, for instance, follows
// a case with an alkaline cell and has to end with no battery chosen.
TEST_F(DeviceDetailsFrm, ProductsAndBatteries) {
  TRDeviceDetailsPtr d = test::GsmLogger();
  struct Case {
    const char* pn;
    const char* mb;
    QString main;
    bool secondary;
  } cases[] = {
      {"TQ52-2GSM-30", "LS33600", "Lithium LS33600", true},
      {"TQ52-2A-10", "", "Lithium LS26500", false},           // no MB: the first of two
      {"TQ52-2A-10", "C-cell (LR14)", "Alkaline C-cell (LR14)", false},
      {"NOT-A-PRODUCT", "LS33600", "", false},                // unknown: nothing selected
  };
  for (const auto& c : cases) {
    d->SetDetail(kDetPN, c.pn);
    d->SetDetail(kDetMB, c.mb);
    frm_.SetDeviceDetails(d.get());
    EXPECT_EQ(Get<QComboBox>("cbBatt")->currentText(), c.main) << c.pn << c.mb;
    EXPECT_EQ(!Get<QGroupBox>("gbBatt2")->isHidden(), c.secondary) << c.pn;
    // A selected battery sets this detail to 0; without a selection it stays empty.
    EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetMBU), c.main.isEmpty() ? "" : "0") << c.pn;
  }
  // The user picks another product: the batteries and capacities follow.
  d->SetDetail(kDetPN, "TQ52-2GSM-30");
  // Starts from a product with two batteries, so that the change below has a second battery to
  // remove.
  d->SetDetail(kDetMB, "LS33600");
  frm_.SetDeviceDetails(d.get());
  // Looked up by product number rather than by caption; findData returns -1 when there is none,
  // which the next check catches.
  const int prod = Get<QComboBox>("cbProd")->findData("TQ52-2F-60");
  ASSERT_GE(prod, 0);
  Choose("cbProd", prod);
  EXPECT_EQ(Get<QComboBox>("cbBatt")->currentText(), "Lithium LSH14");
  EXPECT_EQ(Get<QComboBox>("cbBatt")->count(), 1);
  EXPECT_TRUE(Get<QGroupBox>("gbBatt2")->isHidden());
  // The capacity follows the choice at once, before WriteControls is called.
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetMBC), "5800");
  frm_.WriteControls();
  // WriteControls adds the chosen product and battery. The second battery the logger came with is
  // emptied and its capacity set to 0, as the new product has none.
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetPN), "TQ52-2F-60");
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetMB), "LSH14");
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetSB), "");
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetSBC), "0");
}

// Choosing a product with a second battery shows its box beside the first;
// the dialog is laid out for that case from the start, so its width stays.
TEST_F(DeviceDetailsFrm, ASecondBatteryDoesNotWidenTheDialog) {
  struct Case {
    const char* family;
    int pixels;
  } cases[] = {
      {"Liberation Sans", 12},  // the main window's font
      {"DejaVu Sans", 13},
      {"Liberation Sans", 17},  // longer box titles, as in a translation
  };
  TRDeviceDetailsPtr d = test::GsmLogger();
  // Every pass begins with a product that has a single battery. Loading these details again undoes
  // the choice made in the pass before, which only changed the working copy.
  d->SetDetail(kDetPN, "TQ52-2F-60");
  for (const auto& c : cases) {
    QFont f(c.family);
    f.setPixelSize(c.pixels);
    frm_.setFont(f);
    frm_.SetDeviceDetails(d.get());
    frm_.show();
    // Lets the pending layout work finish, so that the width read below is the settled one.
    QCoreApplication::processEvents();
    // If the second box were showing already, the comparison would measure the same layout twice
    // and prove nothing.
    ASSERT_TRUE(Get<QGroupBox>("gbBatt2")->isHidden()) << c.family << c.pixels;
    const int before = frm_.width();
    EXPECT_GE(before, 437);
    Choose("cbProd", Get<QComboBox>("cbProd")->findData("TQ52-2GSM-30"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(Get<QGroupBox>("gbBatt2")->isHidden()) << c.family << c.pixels;
    EXPECT_EQ(frm_.width(), before) << c.family << c.pixels;
    // An unchanged width alone could mean clipped contents, so the layout's minimum must fit into
    // it as well.
    EXPECT_LE(frm_.minimumSizeHint().width(), frm_.width()) << c.family << c.pixels;
    // The file name carries only the pixel size, which differs in each case, so no picture
    // overwrites another.
    test::SaveScreenshot(frm_, QString("device_details_two_batteries_%1").arg(c.pixels));
    frm_.hide();
  }
}

TEST_F(DeviceDetailsFrm, GsmControlsFollowFeaturesAndATypedRow) {
  TRDeviceDetailsPtr d = NewDeviceDetails();  // serial 0: the grid may grow
  d->GetFeatures()->AddFeatures({"ACC"});
  frm_.SetDeviceDetails(d.get());
  EXPECT_FALSE(GsmShown());
  auto* grid = Get<QTableWidget>("sgFeatures");
  EXPECT_TRUE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
  grid->setFocus();
  // sendEvent delivers at once and does not take ownership, so the event can live on the stack and
  // the new row exists on the next line.
  QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &insert);
  ASSERT_EQ(grid->rowCount(), 2);
  // Setting the text raises the table's change signal as typing would, and the GSM controls follow
  // without a reload.
  grid->item(1, 0)->setText("GSM");
  EXPECT_TRUE(GsmShown());
  // A name typed as key becomes its caption; a duplicate is refused.
  grid->item(1, 0)->setText("EXTSW");
  // Replacing GSM by another feature also hides the GSM controls again.
  EXPECT_EQ(grid->item(1, 0)->text(), "External Switch");
  EXPECT_FALSE(GsmShown());
  grid->item(1, 0)->setText("ACC");
  // ACC stands in the first row under its caption, so typed as a key it still counts as a
  // duplicate. The cell returns to its last accepted name.
  EXPECT_EQ(grid->item(1, 0)->text(), "External Switch");
  ASSERT_EQ(dialogs_->Dialogs().size(), 1u);
  EXPECT_EQ(dialogs_->Dialogs()[0].text, "The feature 'Acceleration (X, Y, Z)' is listed already.");
  // Ctrl+Delete removes the current row, so the row to go is selected first.
  grid->setCurrentCell(1, 0);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
  QCoreApplication::sendEvent(grid, &del);
  EXPECT_EQ(grid->rowCount(), 1);
}

// Captions and keys must convert both ways, because features are stored by key but shown by
// caption. A key given where a caption is expected comes back unchanged, and a name without a
// translation, such as Own, is its own caption.
TEST_F(DeviceDetailsFrm, NameTranslationsStopAtNamesThatMapToThemselves) {
  const std::pair<const char*, const char*> names[] = {
      {"ACC", "Acceleration (X, Y, Z)"}, {"GPS", "GPS"}, {"GSM", "GSM"}, {"DVA", "DVA"}, {"EXTSW", "External Switch"},
      {"TILT", "Tilt"}, {"Own", "Own"},
  };
  for (const auto& [key, shown] : names) {
    EXPECT_EQ(TDeviceDetailsFrmEx::FeatureDisplayName(key), shown);
    EXPECT_EQ(TDeviceDetailsFrmEx::FeatureKeyOfName(shown), key);
    EXPECT_EQ(TDeviceDetailsFrmEx::FeatureKeyOfName(key), key);
  }
}

TEST_F(DeviceDetailsFrm, OkWritesTheControls) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    // Set before the details are loaded, as the mode decides whether the serial number can be
    // edited.
    frm_.SetDebugMode(debug);
    TRDeviceDetailsPtr d = test::GsmLogger();
    frm_.SetDeviceDetails(d.get());
    frm_.PrepareShow();
    EXPECT_EQ(Get<QLineEdit>("DeviceSerialEdt")->isReadOnly(), !debug);
    Get<QLineEdit>("DeviceNameEdt")->setText("Renamed");
    Get<QLineEdit>("PasswordEdt")->setText("pw2");
    Get<QLineEdit>("PinEdt")->setText("0042");
    Get<QLineEdit>("GSMNumberEdt")->setText("+4670");
    // setText works on a read-only field too, so outside debug mode WriteControls itself has to
    // ignore this text; the serial number then stays 4711.
    Get<QLineEdit>("DeviceSerialEdt")->setText("4712");
    Get<QLineEdit>("LastSeenEdt")->setText("2024-01-02 03:04:05");
    // The second entry of the ini's [APN] table is Tele2, so internet.tele2.se is the value to be
    // written.
    Get<QComboBox>("cbGSMSubscriptions")->setCurrentIndex(1);
    Get<QCheckBox>("cbNewData")->setChecked(true);
    // Row 5 is the parameter block version, which the logger brings as 7; outside debug mode the
    // typed 8 is dropped.
    Get<QTableWidget>("sgFeatures")->item(5, 1)->setText("8");
    frm_.WriteControls();
    const ITRDeviceDetails& w = *frm_.WorkingCopy();
    const std::pair<const char*, const char*> details[] = {
        {kDetName, "Renamed"}, {kDetPasswd, "pw2"},         {kDetSIMPIN, "0042"}, {kDetSN, "+4670"},
        {kDetAPN, "internet.tele2.se"}, {"ClearData", "0"}, {"NewData", "-1"},    {kDetPN, "TQ52-2GSM-30"},
        {kDetMB, "LS33600"},           {kDetSB, "LSH20"},   {kDetEMail, ""},
    };
    for (const auto& [key, value] : details) EXPECT_EQ(w.GetDetail(key), value) << key;
    EXPECT_EQ(w.GetSerialNumber(), debug ? 4712 : 4711);
    EXPECT_EQ(w.GetLastSeen(), debug ? EncodeDateTime(2024, 1, 2, 3, 4, 5, 0) : 45000.5);
    // Features are rebuilt from the grid in debug mode only, by their keys.
    EXPECT_EQ(w.HeldFeatures()->GetFeature("PARv"), debug ? "8" : "7");
    if (debug) {
      // The grid shows captions, so the rebuilt list proves that each was turned back into its
      // key, in the original order.
      EXPECT_EQ(w.HeldFeatures()->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH=", "GPS=", "GSM=", "PARv=8",
                                                             "INIv=9", "MaxG=10", "UD_SIZE=50"}));
    }
    // The given details change only when the dialog ends with OK.
    EXPECT_EQ(d->GetDetail(kDetName), "Container 12");
  }
}

TEST_F(DeviceDetailsFrm, CancelLeavesTheDetailsOkHandsTheEditBack) {
  for (const char* button : {"CancelBtn", "OkBtn"}) {
    TRDeviceDetailsPtr d = test::GsmLogger();
    // Items are copied before the edit, so that a cancelled dialog can be compared with the
    // complete earlier state.
    const TVEStringList before = d->GetItems();
    // EditDeviceDetails blocks in its own event loop. The timer is queued beforehand and fires
    // inside that loop, where it edits the fields and clicks the button that ends the call.
    QTimer::singleShot(0, &frm_, [&] {
      Get<QLineEdit>("DeviceNameEdt")->setText("Edited");
      Choose("cbBatt", 0);
      Get<QPushButton>(button)->click();
    });
    const int result = frm_.EditDeviceDetails(*d);
    // The working copy lives only as long as the edit, whichever button closed it.
    EXPECT_EQ(frm_.WorkingCopy(), nullptr);
    if (std::string(button) == "CancelBtn") {
      EXPECT_EQ(result, QDialog::Rejected);
      // Neither the typed name nor the battery choice may reach the caller's details after Cancel.
      EXPECT_EQ(d->GetItems(), before);
    } else {
      EXPECT_EQ(result, QDialog::Accepted);
      EXPECT_EQ(d->GetDetail(kDetName), "Edited");
      // Choosing the battery in the dialog set the capacity and the value 0 below, and both are
      // handed back with OK.
      EXPECT_EQ(d->GetDetail(kDetMBC), "17000");
      EXPECT_EQ(d->GetDetail(kDetMBU), "0");
    }
  }
}

TEST_F(DeviceDetailsFrm, EmailList) {
  TRDeviceDetailsPtr d = test::GsmLogger();
  frm_.SetDeviceDetails(d.get());
  frm_.SetShowServer(true);
  auto* list = Get<QComboBox>("cbEmailList");
  list->setEditText("abcdefghij@klmnop.se");  // 20 characters
  // Emitting the signal stands in for pressing Enter in the edit field, which is how an address
  // gets added.
  emit list->lineEdit()->returnPressed();
  EXPECT_EQ(list->count(), 1);
  // The 20 characters of the first address leave 235 of 255.
  EXPECT_EQ(frm_.EmailLimit(), 235);
  list->setEditText("abcdefghij@klmnop.se");  // already listed
  emit list->lineEdit()->returnPressed();
  // An address already in the list is not added a second time.
  EXPECT_EQ(list->count(), 1);
  list->setEditText("x@y.se");
  emit list->lineEdit()->returnPressed();
  // A new address goes to the end and becomes the current entry.
  EXPECT_EQ(list->currentIndex(), 1);
  // Remove acts on the current entry, so the first is selected to show that the other one stays.
  list->setCurrentIndex(0);
  Get<QPushButton>("btnRemoveEmail")->click();
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(list->currentText(), "x@y.se");
  Get<QPushButton>("btnRemoveEmail")->click();
  EXPECT_EQ(list->count(), 0);
  // Removing the last address also clears the edit text.
  EXPECT_EQ(list->currentText(), "");
}

// Starts the dialog from an ini without an [APN] section. It holds a battery of the user's own, a
// known battery with a wrong capacity, and an outdated product, to show which entries the dialog
// keeps and which it replaces.
class DeviceDetailsFrmNoApn : public DeviceDetailsFrm {
 protected:
  DeviceDetailsFrmNoApn()
      : DeviceDetailsFrm("[Batteries]\nLithium MyCell=MyCell\n[MyCell]\nName=Lithium MyCell\nCapacity=1234\n"
                         "[LS26500]\nCapacity=1\n[Products]\nOld product=OLD\n") {}
};

TEST_F(DeviceDetailsFrmNoApn, IniTablesKeepUserBatteriesAndNoApnWritesItEmpty) {
  // No details have been loaded yet, so what is read here was written while the dialog was being
  // constructed.
  TVEIniFile ini(iniPath_);
  TVEStringList products, batteries;
  ini.ReadSectionValues("Products", products);
  ini.ReadSectionValues("Batteries", batteries);
  EXPECT_EQ(products.Count(), 22);
  // The product table is replaced as a whole, so an entry it does not know disappears.
  EXPECT_EQ(products.Values("Old product"), "");
  EXPECT_EQ(batteries.Count(), 8);
  // The battery table is merged instead: the user's cell is among the 8 entries and keeps its own
  // section.
  EXPECT_EQ(batteries.Values("Lithium MyCell"), "MyCell");
  EXPECT_EQ(ini.ReadString("MyCell", "Capacity", ""), "1234");
  // A battery the dialog knows gets its own figures back, so the 1 in the ini becomes 7700.
  EXPECT_EQ(ini.ReadString("LS26500", "Capacity", ""), "7700");
  EXPECT_EQ(ini.ReadString("D-cell (LR20)", "Name", ""), "Alkaline D-cell (LR20)");
  EXPECT_EQ(ini.ReadString("TQ52-2GSM-HS", "SecondaryBattery", ""), "LSH20");
  EXPECT_EQ(Get<QComboBox>("cbBatt2")->count(), 8);

  TRDeviceDetailsPtr d = test::GsmLogger();
  frm_.SetDeviceDetails(d.get());
  frm_.PrepareShow();
  EXPECT_EQ(Get<QComboBox>("cbGSMSubscriptions")->count(), 0);
  EXPECT_EQ(Get<QLabel>("lblGSMSubscriptionInfo")->text(), "");
  frm_.WriteControls();
  // The same logger selects Telia when the ini has an [APN] table. Without one nothing can be
  // selected, and writing the controls leaves the detail empty.
  EXPECT_EQ(frm_.WorkingCopy()->GetDetail(kDetAPN), "");
}

}  // namespace
}  // namespace tavrilon
