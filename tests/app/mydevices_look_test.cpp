// What the device details dialog and My Devices look like offscreen; with
// TAVRILON_SHOT_DIR set, the grabs are written there for a person to look at.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <cstdlib>

#include "app/mydevices/device_details_frm_ex.h"
#include "app/mydevices/my_devices_frm.h"
#include "app/mydevices/my_devices_model.h"
#include "mydevices_test_support.h"
#include "scripted_user_interaction.h"

namespace tavrilon {
namespace {

// Without the variable nothing is written and the tests check the same things. The result of the
// save is not looked at.
void Save(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("TAVRILON_SHOT_DIR")) image.save(QString(dir) + "/" + name);
}

// Every visible child lies inside its parent (nothing cut off or overlapping the edge).
void ExpectInside(QWidget& root) {
  // The search goes through all levels, so a control in a group box is checked against that box
  // and not against the window.
  for (QWidget* w : root.findChildren<QWidget*>()) {
    // Widgets without a name are left out, such as those Qt makes for its own use inside a view.
    // Hidden ones may never have been laid out, so their geometry says nothing.
    if (!w->isVisible() || !w->parentWidget() || w->objectName().isEmpty()) continue;
    // The geometry is given in the coordinates of the parent, which is why it is compared with the
    // parent's rect() and not with its geometry. Two children that cover each other are not
    // noticed.
    const QRect r = w->geometry();
    EXPECT_TRUE(w->parentWidget()->rect().contains(r)) << w->objectName().toStdString();
  }
}

TEST(MyDevicesLook, DetailsOfAGsmLoggerWithTwoBatteries) {
  test::ScopedParamClasses classes;
  test::ScopedDialogs dialogs;
  TDeviceDetailsFrmEx frm(nullptr, test::TempIni("[APN]\nTelia=online.telia.se\nTele2=internet.tele2.se\n"));
  TRDeviceDetailsPtr d = test::GsmLogger();
  // The dialog gets a plain pointer, so the device is held here for as long as it is shown.
  frm.SetDeviceDetails(d.get());
  frm.PrepareShow();
  frm.show();
  ASSERT_TRUE(test::WaitUntil([&] { return frm.isVisible(); }));
  EXPECT_TRUE(frm.findChild<QGroupBox*>("gbBatt2")->isVisible());
  EXPECT_TRUE(frm.findChild<QGroupBox*>("gbGSMSubscription")->isVisible());
  EXPECT_TRUE(frm.findChild<QLabel*>("PinLbl")->isVisible());
  EXPECT_FALSE(frm.findChild<QGroupBox*>("gbServer")->isVisible());
  ExpectInside(frm);
  Save(frm.grab().toImage(), "device_details_gsm.png");
  // The same dialog is used again for the next device, so the second half also shows that the
  // controls of the GSM logger disappear.
  frm.hide();

  // A device made by hand: no GSM controls, one battery.
  TRDeviceDetailsPtr plain = NewDeviceDetails();
  plain->SetDetail(kDetName, "User Created");
  plain->SetDetail(kDetPN, "TQ52-2A-10");
  plain->GetFeatures()->AddFeatures({"ACC", "TEMP", "RH"});
  frm.SetDeviceDetails(plain.get());
  frm.PrepareShow();
  frm.show();
  ASSERT_TRUE(test::WaitUntil([&] { return frm.isVisible(); }));
  EXPECT_FALSE(frm.findChild<QGroupBox*>("gbBatt2")->isVisible());
  EXPECT_FALSE(frm.findChild<QLabel*>("PinLbl")->isVisible());
  ExpectInside(frm);
  Save(frm.grab().toImage(), "device_details_plain.png");
  frm.hide();
}

TEST(MyDevicesLook, RegisterAndSelectionModes) {
  test::ScopedParamClasses classes;
  test::ScopedDialogs dialogs;
  TMyDevicesServices services;
  services.store = test::TempStore();
  TMyDevicesFrm frm(nullptr, services);
  TMyDevicesRegister& reg = frm.Register();
  reg.AddDeviceDetails(test::GsmLogger(4711), true);
  const char* names[] = {"Truck 3", "Reefer 7", "Pallet A", "Zig node"};
  const char* features[][3] = {{"ACC", "TEMP", "RH"}, {"TEMP", "RH", "PRESSURE"}, {"ACC", "TILT", "ANGLE"},
                               {"ZIGBEE", "TEMP", "RH"}};
  // Gives the serial numbers 5000 to 5003 in the order of the names, so 5001, which is selected
  // further down, is "Reefer 7".
  for (int i = 0; i < 4; ++i) {
    TRDeviceDetailsPtr d = NewDeviceDetails();
    d->SetSerialNumber(5000 + i);
    d->SetLastSeen(45000 + i);
    d->SetDetail(kDetName, names[i]);
    d->GetFeatures()->AddFeatures({features[i][0], features[i][1], features[i][2]});
    reg.AddDeviceDetails(d, true);
  }
  // FormShow and show are called one after the other in place of the modal call, which would block
  // before the window could be looked at and grabbed.
  frm.FormShow(false);
  frm.show();
  ASSERT_TRUE(test::WaitUntil([&] { return frm.isVisible(); }));
  EXPECT_EQ(frm.windowTitle(), "My Tavrilon Devices");
  EXPECT_FALSE(frm.findChild<QPushButton*>("btnCancel")->isVisible());
  EXPECT_EQ(frm.findChild<QPushButton*>("btnSelect")->text(), "Clo&se");
  // Sorted by name at first.
  EXPECT_EQ(frm.Proxy().index(0, TMyDevicesModel::colName).data().toString(), "Container 12");
  // The features fill the rest of the table: no sideways scrolling.
  const QTableView& grid = frm.Grid();
  // The four widths have to add up exactly: a smaller sum would leave an empty strip at the right,
  // a larger one would bring the scroll bar.
  EXPECT_EQ(grid.columnWidth(TMyDevicesModel::colName) + grid.columnWidth(TMyDevicesModel::colLastSeen) +
                grid.columnWidth(TMyDevicesModel::colSerialNumber) + grid.columnWidth(TMyDevicesModel::colFeatures),
            grid.viewport()->width());
  ExpectInside(frm);
  Save(frm.grab().toImage(), "my_devices_register.png");
  frm.hide();

  // The device is made current before the window changes to select mode, and the check on 5001
  // below shows that the change keeps it.
  reg.FindDeviceDetails(5001, false, true);
  frm.FormShow(true);
  frm.show();
  ASSERT_TRUE(test::WaitUntil([&] { return frm.isVisible(); }));
  EXPECT_EQ(frm.windowTitle(), "Select Tavrilon Device");
  EXPECT_TRUE(frm.findChild<QPushButton*>("btnCancel")->isVisible());
  EXPECT_EQ(frm.findChild<QPushButton*>("btnSelect")->text(), "&Select");
  EXPECT_EQ(frm.CurrentDeviceDetails()->GetSerialNumber(), 5001);
  Save(frm.grab().toImage(), "my_devices_select.png");
  frm.hide();
}

}  // namespace
}  // namespace tavrilon
