#include "app/calc/calc_window.h"

#ifdef TAVRILON_CALCLINK_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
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
    return r ? r->atom : XCB_ATOM_NONE;
  }
};

}  // namespace

bool ActivateXWindow(uint32_t window) {
  TXcb x;
  if (!x.Ok() || window == 0) return false;
  const xcb_atom_t wmState = x.Atom("WM_STATE");
  const xcb_atom_t active = x.Atom("_NET_ACTIVE_WINDOW");
  if (active == XCB_ATOM_NONE) return false;
  // The window the manager knows: the given one or the ancestor that carries
  // WM_STATE (the office may hand out an inner window of its frame).
  xcb_window_t w = window, client = XCB_WINDOW_NONE, root = XCB_WINDOW_NONE;
  for (int depth = 0; depth < 16 && w != XCB_WINDOW_NONE; ++depth) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> p(
        xcb_get_property_reply(x.c, xcb_get_property(x.c, 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr),
        &std::free);
    if (!p) return false;  // gone
    if (p->type != XCB_ATOM_NONE) {
      client = w;
      break;
    }
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> t(
        xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr), &std::free);
    if (!t) return false;
    root = t->root;
    if (t->parent == t->root || t->parent == XCB_WINDOW_NONE) break;
    w = t->parent;
  }
  if (client == XCB_WINDOW_NONE) client = window;
  if (root == XCB_WINDOW_NONE) {
    const xcb_setup_t* setup = xcb_get_setup(x.c);
    root = xcb_setup_roots_iterator(setup).data->root;
  }
  xcb_client_message_event_t e;
  std::memset(&e, 0, sizeof e);
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = client;
  e.type = active;
  e.data.data32[0] = 2;  // from a pager: the user's own request
  e.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(x.c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  // Sent once the server has answered a request made after it.
  std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
  return !xcb_connection_has_error(x.c);
}

#else

bool ActivateXWindow(uint32_t) { return false; }

#endif

}  // namespace tavrilon
