// The Bluetooth chooser dialog on a fake radio: what it lists, and the way
// through its pages to a chosen logger.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "bluetooth_test_support.h"
#include "comm/bluetooth/bluetooth_chooser_form.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon::test {
namespace {

// Drives the real chooser dialog through one complete choice while its modal loop is running.
// ShowModal blocks the test, so a repeating timer plays the user: it waits for the visible window
// by title, works through both pages and leaves what it saw in local variables. The test checks
// those variables and the form's answers once the dialog has closed. Button finds a push button by
// its exact text and returns null if there is none.
QPushButton* Button(QDialog* dialog, const char* text) {
  for (auto* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

TEST(BluetoothChooserFormTest, UserChoosesAPairedLoggerAndTypesThePassword) {
  ScopedDialogs dialogs;
  auto radio = std::make_shared<FakeBluetoothPlatform>();
  radio->Configure([](auto& s) {
    // The phone is paired too, so the expected list of just "1234" also shows that other devices
    // are left out.
    s.paired = {{"Tavrilon 1234", "00:80:25:00:12:34", true}, {"Phone", "11:22:33:44:55:66", true}};
  });
  ScopedBluetoothPlatform platform(radio);
  TfrmCfgBlueTooth form;
  ASSERT_TRUE(form.BTAvailable());

  std::vector<std::string> paired;
  bool selectEnabledAtFirst = true;
  int pageAfterSelect = -1;
  QTimer user;
  user.setInterval(10);
  // This runs inside ShowModal's event loop. Ticks that come before the dialog is visible return
  // early and try again 10 ms later.
  QObject::connect(&user, &QTimer::timeout, [&] {
    QDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowTitle() == "Handle Bluetooth devices" && w->isVisible()) dialog = qobject_cast<QDialog*>(w);
    }
    if (!dialog) return;
    // Stopped before the first click, so that the script runs only once even though the dialog
    // keeps processing events.
    user.stop();
    auto lists = dialog->findChildren<QListWidget*>();
    // A failed ASSERT leaves only this lambda, not the test, and the stopped timer does not try
    // again.
    ASSERT_EQ(lists.size(), 2);
    QListWidget* lbDevices = lists[1];
    for (int i = 0; i < lbDevices->count(); ++i) paired.push_back(lbDevices->item(i)->text().toStdString());
    // Has to be read before a row is chosen, since choosing one enables the button.
    selectEnabledAtFirst = Button(dialog, "Select device")->isEnabled();
    lbDevices->setCurrentRow(0);
    Button(dialog, "Select device")->click();
    pageAfterSelect = dialog->findChild<QStackedWidget*>()->currentIndex();
    dialog->findChild<QLineEdit*>()->setText("abc");
    Button(dialog, "Connect Device")->click();
  });
  user.start();
  ModalDeadline bound("the Bluetooth chooser to close on Connect Device");
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(paired, std::vector<std::string>{"1234"});
  EXPECT_FALSE(selectEnabledAtFirst);
  EXPECT_EQ(pageAfterSelect, 1);
  EXPECT_EQ(form.GetBTAddress(), "00:80:25:00:12:34");
  EXPECT_EQ(form.GetPassword(), "abc");
  EXPECT_TRUE(radio->PairRequests().empty());  // already paired
  EXPECT_TRUE(dialogs->Dialogs().empty());
}

}  // namespace
}  // namespace tavrilon::test
