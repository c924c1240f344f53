// The main window's actions and menus as data: caption, shortcut, hint and
// state of each action, and the menu tree and toolbar that list them.
#pragma once

#include <span>

namespace tavrilon {

enum class TActionState {
  asEnabled,   // works
  asLater,     // shown disabled; enabled where the program offers it (Print Graph: a data window is active)
  asHidden,    // not listed; its shortcut still works
};

struct TActionDef {
  const char* name;
  const char* category;
  const char* caption;  // translated in context "TMainFrm"
  const char* shortcut;
  const char* hint;
  int image;  // TActionImage, -1 for none
  TActionState state;
  bool checkable = false;
};

// A menu: its caption, object name and items ("-" a separator, "@name" a
// sub-menu, anything else an action name).
struct TMenuDef {
  const char* name;
  const char* caption;
  std::span<const char* const> items;
  bool visible = true;
};

std::span<const TActionDef> MainActions();
// The menu-bar items in order, then the sub-menus.
std::span<const TMenuDef> MainMenus();
std::span<const TMenuDef> MainSubMenus();
std::span<const char* const> MainToolbar();

}  // namespace tavrilon
