#include "app/calc/calc_window.h"

#ifdef TAVRILON_CALCLINK_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>
#endif

namespace tavrilon {

#ifdef TAVRILON_CALCLINK_XCB

namespace {

// A connection of its own: errors come back with their request's reply, so
// a window that goes meanwhile costs nothing but a false.
struct TXcb {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ~TXcb() { xcb_disconnect(c); }
  bool Ok() const { return c && !xcb_connection_has_error(c); }
  xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }
};

template <class T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

// The window the manager knows for `window`: the window itself or the
// ancestor that carries WM_STATE (the office may hand out an inner window of
// its frame); none when it has gone.
xcb_window_t ClientOf(TXcb& x, xcb_window_t window) {
  const xcb_atom_t wmState = x.Atom("WM_STATE");
  xcb_window_t w = window;
  for (int depth = 0; depth < 16 && w != XCB_WINDOW_NONE; ++depth) {
    TReply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr),
        &std::free);
    if (!p) return XCB_WINDOW_NONE;
    if (p->type != XCB_ATOM_NONE) return w;
    TReply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr), &std::free);
    if (!t || t->parent == t->root || t->parent == XCB_WINDOW_NONE) break;
    w = t->parent;
  }
  return window;
}

xcb_window_t RootOf(TXcb& x) { return xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root; }

// Asks for `client` to be activated, as a pager does.
bool Activate(TXcb& x, xcb_window_t client) {
  const xcb_atom_t active = x.Atom("_NET_ACTIVE_WINDOW");
  if (active == XCB_ATOM_NONE) return false;
  xcb_client_message_event_t e;
  std::memset(&e, 0, sizeof e);
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = client;
  e.type = active;
  e.data.data32[0] = 2;  // from a pager: the user's own request
  e.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(x.c, 0, RootOf(x), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  // Sent once the server has answered a request made after it.
  std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
  return !xcb_connection_has_error(x.c);
}

// The managed windows that stand over `client` (WM_TRANSIENT_FOR).
std::vector<xcb_window_t> TransientsOf(TXcb& x, xcb_window_t client) {
  std::vector<xcb_window_t> found;
  const xcb_atom_t list = x.Atom("_NET_CLIENT_LIST");
  TReply<xcb_get_property_reply_t> p(
      xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, RootOf(x), list, XCB_ATOM_WINDOW, 0, 4096), nullptr),
      &std::free);
  if (!p || p->format != 32) return found;
  const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(p.get()));
  const int n = xcb_get_property_value_length(p.get()) / 4;
  for (int i = 0; i < n; ++i) {
    TReply<xcb_get_property_reply_t> t(
        xcb_get_property_reply(
            x.c, xcb_get_property(x.c, 0, windows[i], XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    if (t && t->format == 32 && xcb_get_property_value_length(t.get()) == 4 &&
        *static_cast<const xcb_window_t*>(xcb_get_property_value(t.get())) == client)
      found.push_back(windows[i]);
  }
  return found;
}

}  // namespace

bool ActivateQuestionOf(uint32_t window, const std::function<bool()>& stop, std::chrono::milliseconds timeout) {
  TXcb x;
  if (!x.Ok() || window == 0) return false;
  const xcb_window_t client = ClientOf(x, window);
  if (client == XCB_WINDOW_NONE) return false;
  // Windows that stood over it before (a tool window) are not the question.
  const std::vector<xcb_window_t> before = TransientsOf(x, client);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!stop() && std::chrono::steady_clock::now() < deadline) {
    for (xcb_window_t w : TransientsOf(x, client))
      if (std::find(before.begin(), before.end(), w) == before.end()) return Activate(x, w);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool ActivateXWindow(uint32_t window) {
  TXcb x;
  if (!x.Ok() || window == 0) return false;
  const xcb_window_t client = ClientOf(x, window);
  return client != XCB_WINDOW_NONE && Activate(x, client);
}


#else

bool ActivateXWindow(uint32_t) { return false; }
bool ActivateQuestionOf(uint32_t, const std::function<bool()>&, std::chrono::milliseconds) { return false; }

#endif

}  // namespace tavrilon
