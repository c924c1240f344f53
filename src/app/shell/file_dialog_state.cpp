/*
 * Shows a file dialog from stored settings and carries folders and names from one dialog to the
 * next.
 */
#include "app/shell/file_dialog_state.h"

#include <QFileInfo>

#include "foundation/user_interaction.h"

namespace tavrilon {

bool TFileDialogState::Execute() {
  // Copies, so a cancelled dialog leaves fileName and filterIndex as they were.
  std::string name = fileName;
  int index = filterIndex;
  if (!UserInteraction()->PromptForFileName(name, filter, index, defaultExt, title, initialDir, save)) return false;
  fileName = name;
  filterIndex = index;
  return true;
}

namespace {
std::string FolderOf(const std::string& fileName) {
  return QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString();
}
}  // namespace

void SaveDirs(TFileDialogState& openDlg, TFileDialogState& saveDlg, bool open) {
  if (!openDlg.fileName.empty()) openDlg.initialDir = FolderOf(openDlg.fileName);
  if (open) saveDlg.fileName = openDlg.fileName;
  if (saveDlg.fileName.empty()) return;
  saveDlg.initialDir = FolderOf(saveDlg.fileName);
  const auto slash = saveDlg.fileName.find_last_of('/');
  const auto dot = saveDlg.fileName.find_last_of('.');
  // A dot before the last slash belongs to a folder, not to an extension: "/data.v2/run" with
  // filter index 1 becomes "/data.v2/run.DAT". An index outside 1 to 4 adds nothing.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    static const char* const kExt[] = {".DAT", ".INI", ".TXT", ".TPF"};
    if (saveDlg.filterIndex >= 1 && saveDlg.filterIndex <= 4) saveDlg.fileName += kExt[saveDlg.filterIndex - 1];
  }
}

}  // namespace tavrilon
