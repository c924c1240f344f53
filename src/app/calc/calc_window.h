// Bringing a window of the office to the front on the X server.  Part of the
// bridge library.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tavrilon {

// Asks the window manager to activate the top-level window that holds the X
// window `window` (raise it and give it the focus), as a user's click in a
// task bar does: window managers that keep another program from stepping in
// front of the one the user works in follow such a request.  False when there
// is no X server to ask or the window has gone.
bool ActivateXWindow(uint32_t window);

// Waits until a window stands over the top-level window that holds `window`
// (a question the office asks there) and activates it as ActivateXWindow
// does; gives up when `stop` says so or after `timeout`.  A window shown
// while another program's window opens may be kept behind that one: the
// question is what the user has to see.
bool ActivateQuestionOf(uint32_t window, const std::function<bool()>& stop, std::chrono::milliseconds timeout);

}  // namespace tavrilon
