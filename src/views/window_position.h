// Window positions kept in the settings store under the window's name: only
// left and top (width and height stored as 0), as the small tool windows and
// the remark dialogs keep them.
#pragma once

#include <string>

class QWidget;

namespace tavrilon {

// Moves `w` to its stored position (clamped into the screen by the store).
// Without a stored position, or when it cannot be read, `w` is centred on its
// screen.  Returns whether a stored position was used.
bool RestoreWindowPosition(QWidget& w, const std::string& name);
// Stores the left and top of `w` (nothing once the store is gone).
void SaveWindowPosition(const QWidget& w, const std::string& name);

}  // namespace tavrilon
