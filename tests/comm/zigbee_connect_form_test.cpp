// The node chooser dialog as the modem thread uses it: shown from a worker
// thread, fed with nodes, answered by a click on the main thread, and closed
// with Cancel when the modem thread ends it first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <future>

#include "comm/zigbee/zigbee_connect_form.h"
#include "test_support.h"

namespace tavrilon::test {
namespace {

const std::string kEui = "000D6F0000A1B2C3";

QDialog* ChooserDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowTitle() == "Zigbee Connect" && w->isVisible()) return qobject_cast<QDialog*>(w);
  }
  return nullptr;
}

TEST(ZigbeeConnectFormTest, UserPicksANodeFromTheList) {
  TZigbeeConnectForm form;
  std::atomic<bool> presented{false};
  auto modem = std::async(std::launch::async, [&] {
    form.BeginPresent();
    bool isNew = form.PresentDevice("", kEui, "-45");
    bool again = form.PresentDevice("1234", kEui, "");
    presented = true;
    while (!form.IsPresentDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::make_tuple(isNew, again, form.EndPresent());
  });
  // The dialog runs modally on the main thread: the user's hand comes as a timer inside its loop.
  std::string caption, serial, dBm;
  bool selectEnabledBefore = true, selectEnabledAfter = false;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QDialog* dialog = ChooserDialog();
    if (!presented || !dialog) return;
    auto* list = dialog->findChild<QTreeWidget*>();
    if (!list || list->topLevelItemCount() != 1) return;
    user.stop();
    caption = list->topLevelItem(0)->text(0).toStdString();
    serial = list->topLevelItem(0)->text(1).toStdString();
    dBm = list->topLevelItem(0)->text(3).toStdString();
    for (auto* b : dialog->findChildren<QPushButton*>()) {
      if (b->text() != "&Select") continue;
      selectEnabledBefore = b->isEnabled();
      list->topLevelItem(0)->setSelected(true);
      selectEnabledAfter = b->isEnabled();
      b->click();
    }
  });
  user.start();
  ASSERT_TRUE(WaitUntil([&] { return modem.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  auto [isNew, again, address] = modem.get();
  EXPECT_TRUE(isNew);
  EXPECT_FALSE(again);
  EXPECT_EQ(caption, "Unit#1234");
  EXPECT_EQ(serial, "1234");
  EXPECT_EQ(dBm, "-45");
  EXPECT_FALSE(selectEnabledBefore);
  EXPECT_TRUE(selectEnabledAfter);
  EXPECT_EQ(address, kEui);
  EXPECT_EQ(ChooserDialog(), nullptr);
}

TEST(ZigbeeConnectFormTest, EndingItFirstClosesItWithoutANode) {
  TZigbeeConnectForm form;
  auto modem = std::async(std::launch::async, [&] {
    form.BeginPresent();
    form.PresentDevice("", kEui, "-45");
    return std::make_pair(form.IsPresentDone(), form.EndPresent());
  });
  ASSERT_TRUE(WaitUntil([&] { return modem.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  auto [done, address] = modem.get();
  EXPECT_FALSE(done);
  EXPECT_EQ(address, "");
  EXPECT_EQ(ChooserDialog(), nullptr);
}

}  // namespace
}  // namespace tavrilon::test
