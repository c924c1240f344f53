// "View &Status": the status window for a status or data file, or for the
// recording of the active data window.
#include <QAction>
#include <QCoreApplication>
#include <filesystem>

#include "app/shell/actions_module.h"
#include "app/shell/data_window.h"
#include "app/shell/main_frm.h"
#include "app/shell/program_state.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/user_interaction.h"
#include "views/recent_files.h"

namespace tavrilon {

namespace {

constexpr const char* kStatusFilter = "Tavrilon Status files (*.STA)|*.STA|Tavrilon files (*.DAT)|*.DAT";

std::string StatusName(const std::string& fileName) {
  // Works on the text of the path only: "trip.DAT" becomes "trip.STA", and a name without an
  // extension gains one.
  return std::filesystem::path(fileName).replace_extension(".STA").string();
}

}  // namespace

void TMainFrm::ViewStatusExecute(QObject* sender) {
  actions_.OpenDlg.Set(kStatusFilter, 1, "STA");
  std::string fileName;
  // The sender selects the source by the same rule as in ViewParamExecute.
  if (!sender) {
    fileName = fTRFileName_;
  } else if (sender == Action("ViewStatus")) {
    TDataWindow* w = ActiveDataWindow();
    // The window's parent widget is tested as well, since it can be minimized while the data
    // window itself does not report it. A usable recording ends the command here, even if no
    // callback is there to show it.
    if (w && !w->isMinimized() && !(w->parentWidget() && w->parentWidget()->isMinimized()) && w->Recording()) {
      if (OnShowStatus) OnShowStatus(*w->Recording(), StatusName(w->DataFile()));
      return;
    }
    if (!actions_.OpenDlg.Execute()) return;
    SaveDirs(true);
    fileName = actions_.OpenDlg.fileName;
    RecentFiles().AddFile(fileName);
  } else {
    fileName = RecentFiles().GetName(0);
  }
  // The check throws inside the try block, so a missing file and an unreadable one reach the user
  // through the same message, with the cause as its second line.
  try {
    // The store reads whatever siblings exist; a chosen file must be there.
    if (!std::filesystem::is_regular_file(fileName))
      throw EFileError(Fmt(QCoreApplication::translate("TMainFrm", "Cannot open file %s").toStdString(), fileName));
    // The database lives only until the end of this block, so OnShowStatus must not keep a
    // reference to it.
    TTRDataDB db(fileName, DebugMode, ".DAT .INI .PAR .STA", true);
    if (OnShowStatus) OnShowStatus(db, StatusName(fileName));
  } catch (const std::exception& e) {
    const std::string text =
        QCoreApplication::translate("TMainFrm", "Failed to open Status file %s.\r\n%s").toStdString();
    UserInteraction()->MessageDlg(Fmt(text, fileName, e.what()), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  }
}

}  // namespace tavrilon
