// Stored window positions come back on the screen, whole where the window fits.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include "foundation/settings_registry.h"
#include "views/window_position.h"

namespace tavrilon::test {
namespace {

TEST(WindowPosition, StoredPositionKeepsTheWholeWindowOnTheScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    QPoint stored;
    QPoint expected;
  };
  const QSize size(300, 200);
  // QRect::right() is left + width - 1, so the expected corners use left + width instead: on an
  // area 1920 wide starting at 0, a stored x of 1909 must come back as 1620.
  const Case cases[] = {
      {"inside stays", {40, 50}, {40, 50}},
      {"past the right edge moves left", {area.right() - 10, 50}, {area.left() + area.width() - 300, 50}},
      {"past the bottom moves up", {40, area.bottom() - 5}, {40, area.top() + area.height() - 200}},
  };
  for (const Case& c : cases) {
    SettingsRegistry()->SetWindowSettings("Score", TRect{c.stored.x(), c.stored.y(), 0, 0});
    QWidget w;
    // Sized before the restore, because the expected corners are worked out for a window of 300 by
    // 200.
    w.resize(size);
    EXPECT_TRUE(RestoreWindowPosition(w, "Score")) << c.what;
    EXPECT_EQ(w.pos(), c.expected) << c.what;
  }
  // A failed EXPECT does not leave the test, so the stored entry is removed even then.
  SettingsRegistry()->DeleteValue("Score", "Wnds");
}

}  // namespace
}  // namespace tavrilon::test
