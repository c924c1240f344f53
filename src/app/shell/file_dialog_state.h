// The shared open and save dialogs as state: every command sets the filter,
// filter index and default extension before it shows one through the dialog
// service; the folder and the name last chosen are kept between commands.
#pragma once

#include <string>

namespace tavrilon {

struct TFileDialogState {
  std::string title;
  std::string filter;  // "Description|*.EXT|..."
  int filterIndex = 1;
  std::string defaultExt;
  std::string initialDir;
  std::string fileName;
  bool save = false;

  void Set(const std::string& newFilter, int newFilterIndex, const std::string& newDefaultExt) {
    filter = newFilter;
    filterIndex = newFilterIndex;
    defaultExt = newDefaultExt;
  }
  // Shows the dialog through the dialog service; true and fileName (and
  // filterIndex) set when the user chose a file.
  bool Execute();
};

// Remembers the folders of the two dialogs: the open dialog's file gives its
// folder; with `open` its name passes to the save dialog; the save dialog's
// file gives its folder and, without an extension, gets one by filter index
// (1 ".DAT", 2 ".INI", 3 ".TXT", 4 ".TPF").
void SaveDirs(TFileDialogState& openDlg, TFileDialogState& saveDlg, bool open);

}  // namespace tavrilon
