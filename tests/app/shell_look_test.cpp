// What the main window looks like offscreen: pixel probes of the start page
// and the port lamp; with TAVRILON_SHOT_DIR set, the grabs are written there
// (main window, device menu, status bar) for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QStatusBar>
#include <cstdlib>

#include "app/shell/program_state.h"
#include "app/shell/start_page.h"
#include "app/shell/state_indicator.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"

namespace tavrilon {
namespace {

void Save(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("TAVRILON_SHOT_DIR")) image.save(QString(dir) + "/" + name);
}

TEST(ShellLook, StartPageTilesStatusLampAndDeviceMenu) {
  test::ScopedDialogs dialogs;
  TActionsModule actions;
  TCommSettingsModule comm(test::NoPorts());
  TMainFrm frm(actions, &comm, TMainFrmOptions{test::MakeTempDir("cfg")});
  frm.SetTitle(2, "(debug)");
  frm.ShowSpecialMenu(true);
  frm.resize(800, 700);
  frm.show();
  frm.UpdateCommState();
  ASSERT_TRUE(test::WaitUntil([&] { return frm.StartPage().width() > 0; }));

  const QImage page = frm.StartPage().grab().toImage();
  const auto& tiles = frm.StartPage().Tiles();
  // Background grey between the tiles, silver inside a tile, the caption's
  // row below the picture.
  EXPECT_EQ(page.pixelColor(5, 5), QColor(0x80, 0x80, 0x80));
  const QRect t = tiles[stOpenData].tile;
  EXPECT_EQ(page.pixelColor(t.left() + 8, t.center().y()), QColor(0xc0, 0xc0, 0xc0));
  EXPECT_GT(tiles[stOpenData].label.top(), tiles[stOpenData].picture.bottom());
  EXPECT_LE(tiles[stReadStatus].tile.bottom(), frm.StartPage().height());

  const QImage lamp = frm.statusBar()->findChild<TStateIndicator*>()->grab().toImage();
  EXPECT_EQ(lamp.pixelColor(lamp.width() / 2 + 3, lamp.height() / 2 + 3).blue() > 150, true)
      << "no port selected: the lamp is blue";

  QMenu* device = frm.Menu("DeviceMenu");
  device->popup(frm.mapToGlobal(QPoint(100, 30)));
  ASSERT_TRUE(test::WaitUntil([&] { return device->isVisible(); }));
  const QImage menu = device->grab().toImage();
  EXPECT_GT(menu.height(), 150);
  Save(frm.grab().toImage(), "main.png");
  Save(menu, "device_menu.png");
  QMenu* special = frm.Menu("SpecialMenu");
  special->popup(frm.mapToGlobal(QPoint(300, 60)));
  ASSERT_TRUE(test::WaitUntil([&] { return special->isVisible(); }));
  Save(special->grab().toImage(), "special_menu.png");
  special->hide();
  device->hide();
  frm.close();
}

}  // namespace
}  // namespace tavrilon
