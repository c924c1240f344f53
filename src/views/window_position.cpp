#include "views/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "foundation/geometry.h"
#include "foundation/settings_registry.h"

namespace tavrilon {
namespace {

void CentreOnScreen(QWidget& w) {
  QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QSize size = w.isVisible() ? w.frameGeometry().size() : w.sizeHint().expandedTo(w.size());
  const QRect area = screen->availableGeometry();
  w.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

bool RestoreWindowPosition(QWidget& w, const std::string& name) {
  // A stored position is clamped to 0 or more: -1 marks "none stored".
  const TRect none{-1, -1, -1, -1};
  try {
    if (auto reg = SettingsRegistry()) {
      const TRect r = reg->GetWindowSettings(name, none);
      if (!(r == none)) {
        w.move(r.Left, r.Top);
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
