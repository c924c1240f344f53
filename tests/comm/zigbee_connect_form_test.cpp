// The node chooser dialog as the modem thread uses it: shown from a worker
// thread, fed with nodes, answered by a click on the main thread, and closed
// with Cancel when the modem thread ends it first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <future>

#include "comm/zigbee/zigbee_connect_form.h"
#include "marking_translator.h"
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
  std::atomic<bool> userDone{false};
  auto modem = std::async(std::launch::async, [&] {
    form.BeginPresent();
    bool isNew = form.PresentDevice("", kEui, "-45");
    bool again = form.PresentDevice("1234", kEui, "");
    presented = true;
    userDone = SpinUntil([&] { return form.IsPresentDone(); });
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
  // Longer than the worker's own bound, which ends it: the main thread must
  // still serve it then, or the future's end would wait for ever.
  ASSERT_TRUE(WaitUntil([&] { return modem.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        std::chrono::seconds(30)));
  auto [isNew, again, address] = modem.get();
  EXPECT_TRUE(userDone) << "the dialog did not end with the user's choice";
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

// A language switch while the dialog shows sets its texts again, and back.
TEST(ZigbeeConnectFormTest, ItsTextsFollowALanguageSwitch) {
  TZigbeeConnectForm form;
  std::atomic<bool> userDone{false};
  auto modem = std::async(std::launch::async, [&] {
    form.BeginPresent();
    userDone = SpinUntil([&] { return form.IsPresentDone(); });
    return form.EndPresent();
  });
  const auto texts = [](QDialog& d) {
    QStringList t{d.windowTitle()};
    QTreeWidgetItem* header = d.findChild<QTreeWidget*>()->headerItem();
    for (int c = 0; c < header->columnCount(); ++c) t << header->text(c);
    for (auto* b : d.findChildren<QPushButton*>()) t << b->text();
    auto* check = d.findChild<QCheckBox*>();
    t << check->text() << check->toolTip();
    return t;
  };
  const QStringList english{"Zigbee Connect", "Device Name", "Serial Number", "Signal Strength", "dBm",
                            "&Select", "&Cancel", "&Auto select", "Select first available device from My Devices"};
  QStringList marked;
  for (const QString& t : english) marked << "DE:" + t;
  std::vector<QStringList> seen;
  MarkingTranslator german;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QDialog* dialog = ChooserDialog();
    if (!dialog) return;
    user.stop();
    seen.push_back(texts(*dialog));
    QCoreApplication::installTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    seen.push_back(texts(*dialog));
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    seen.push_back(texts(*dialog));
    for (auto* b : dialog->findChildren<QPushButton*>())
      if (b->text() == "&Cancel") b->click();
  });
  user.start();
  // Longer than the worker's own bound, which ends it: the main thread must
  // still serve it then, or the future's end would wait for ever.
  ASSERT_TRUE(WaitUntil([&] { return modem.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                        std::chrono::seconds(30)));
  EXPECT_EQ(modem.get(), "");
  EXPECT_TRUE(userDone) << "the dialog did not end with the user's Cancel";
  EXPECT_EQ(seen, (std::vector<QStringList>{english, marked, english}));
}

}  // namespace
}  // namespace tavrilon::test
