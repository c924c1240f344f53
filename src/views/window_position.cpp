#include "views/window_position.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "foundation/geometry.h"
#include "foundation/settings_registry.h"

namespace tavrilon {
namespace {

QSize OuterSize(const QWidget& w) {
  return w.isVisible() ? w.frameGeometry().size() : w.sizeHint().expandedTo(w.size());
}

void CentreOnScreen(QWidget& w) {
  QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize size = OuterSize(w);
  const QRect area = screen->availableGeometry();
  w.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

// The whole window on the screen that holds its top-left corner, as far as it
// fits: a position stored on a larger screen leaves no part of it outside.
QPoint KeptOnScreen(const QWidget& w, QPoint topLeft) {
  QScreen* screen = QGuiApplication::screenAt(topLeft);
  if (!screen) screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  if (!screen) return topLeft;
  const QRect area = screen->availableGeometry();
  const QSize size = OuterSize(w);
  const int x = std::max(area.left(), std::min(topLeft.x(), area.left() + area.width() - size.width()));
  const int y = std::max(area.top(), std::min(topLeft.y(), area.top() + area.height() - size.height()));
  return {x, y};
}

}  // namespace

bool RestoreWindowPosition(QWidget& w, const std::string& name) {
  // A stored position is clamped to 0 or more: -1 marks "none stored".
  const TRect none{-1, -1, -1, -1};
  try {
    if (auto reg = SettingsRegistry()) {
      const TRect r = reg->GetWindowSettings(name, none);
      if (!(r == none)) {
        w.move(KeptOnScreen(w, QPoint(r.Left, r.Top)));
        return true;
      }
    }
  } catch (const std::exception&) {
    // An unreadable position: centred below.
  }
  CentreOnScreen(w);
  return false;
}

void SaveWindowPosition(const QWidget& w, const std::string& name) {
  try {
    StoreWindowSettings(name, TRect{w.x(), w.y(), 0, 0});
  } catch (const std::exception&) {
    // A store that cannot be written loses the position only.
  }
}

}  // namespace tavrilon
