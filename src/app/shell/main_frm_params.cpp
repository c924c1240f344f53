// The parameter commands of the main window: view, new, edit and load
// parameters, all through the one parameter window.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <memory>

#include "app/params/param_frm_ex.h"
#include "app/shell/actions_module.h"
#include "app/shell/data_window.h"
#include "app/shell/main_frm.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"
#include "views/recent_files.h"

namespace tavrilon {

namespace {

// The editor's tab messages are off while a set is filled in.
auto TabMessagesOff(TParamFrmEx& w) {
  // The returned guard must be kept in a named variable; a discarded one would switch the messages
  // on again at once. It sets true rather than the earlier value, so guards on the same window
  // should not be nested.
  w.Frame().ShowTabMsg = false;
  return qScopeGuard([&w] { w.Frame().ShowTabMsg = true; });
}

}  // namespace

void TMainFrm::SetParamCommands(TParamCommandsHost host) {
  paramHost_ = std::move(host);
  TParamFrmEx* w = paramHost_.window;
  if (w) {
    // The callbacks hold the bare window pointer. The window must therefore outlive them, or a
    // host without a window must be set first, which clears both.
    OnLoadParameters = [w](const std::string& iniFile) { w->LoadFromFile(iniFile); };
    OnViewParameters = [w] { w->ViewModal(""); };
  } else {
    OnLoadParameters = nullptr;
    OnViewParameters = nullptr;
  }
  UpdateActions();
}

TDataWindow* TMainFrm::ShownDataWindow() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  TDataWindow* w = ActiveDataWindow();
  // Data in a minimized window, or a window without a recording, does not count as shown; the
  // callers then ask for a file instead.
  return w && sub && !sub->isMinimized() && w->Recording() ? w : nullptr;
}

void TMainFrm::ViewParamExecute(QObject* sender) {
  TParamFrmEx* w = paramHost_.window;
  if (!w) return;
  actions_.OpenDlg.Set("Parameter files (*.TPF)|*.TPF|Tavrilon files (*.DAT)|*.DAT", 1, "TPF");
  std::string file;
  bool chosen = false;
  // The sender decides the source: none means the file name already stored in the window, the
  // ViewParam action the shown recording or else a dialog, and any other sender the first recent
  // file.
  if (!sender) {
    file = fTRFileName_;
  } else if (sender == Action("ViewParam")) {
    if (TDataWindow* data = ShownDataWindow()) {
      {
        // This guard lives until ViewModal returns, so the tab messages stay off during the
        // viewing too.
        const auto on = TabMessagesOff(*w);
        w->LoadFromDb(*data->Recording(), data->DataFile());
        w->ViewModal("");
      }
      return;
    }
    if (!actions_.OpenDlg.Execute()) return;
    SaveDirs(true);
    file = actions_.OpenDlg.fileName;
    chosen = true;
  } else {
    file = recentFiles_->GetName(0);
  }
  w->LoadFromFile(file);
  // Only a file that loaded joins the recent files.
  if (chosen) recentFiles_->AddFile(file);
  w->ViewModal("");
}

void TMainFrm::NewParamExecute() {
  TParamFrmEx* w = paramHost_.window;
  if (!w) return;
  TTRDataDB* db = paramHost_.templateDb ? paramHost_.templateDb() : nullptr;
  // The legacy template's blocks, copied while the old parser is in use.
  std::unique_ptr<TTRDeviceParams> copy;
  if (db && !TTRSettings::UseNewDataParser) copy = std::make_unique<TTRDeviceParams>(db->Parameters());
  // Prefers the copied blocks, then the template database. With neither it does nothing, and the
  // defaults loaded below remain.
  auto fallback = [&](const std::string& name) {
    if (copy)
      w->LoadFromParameters(*copy, name, TSetSource::Template);
    else if (db)
      w->LoadFromDb(*db, name, TSetSource::Template);
  };
  {
    const auto on = TabMessagesOff(*w);
    // A new set starts from the defaults, so that nothing of the set worked
    // on before stays where the template says nothing.
    w->LoadDefaults("from template");
    // A missing callback and an empty stream are treated alike: both lead to the plain fallback.
    const QByteArray stream = paramHost_.templateStream ? paramHost_.templateStream() : QByteArray();
    if (!stream.isEmpty()) {
      try {
        // A stream that cannot be read is not reported. The fallback loads over whatever it left,
        // and the set's name says "[recovered]".
        w->LoadFromStream(stream, "from template");
      } catch (const std::exception&) {
        fallback("from template [recovered]");
      }
    } else {
      fallback("from template");
    }
  }
  // The guard has ended by now, so the tab messages work while the user edits the new set.
  w->NewModal("");
}

void TMainFrm::EditParamExecute() {
  TParamFrmEx* w = paramHost_.window;
  if (!w) return;
  // Filters count from one, so 2 selects the *.TPF entry here, the same default as index 1 in the
  // view command, where the order is reversed.
  actions_.OpenDlg.Set("Tavrilon files (*.DAT)|*.DAT|Parameter files (*.TPF)|*.TPF", 2, "TPF");
  actions_.SaveDlg.filterIndex = 2;
  actions_.SaveDlg.defaultExt = "INI";
  if (TDataWindow* data = ShownDataWindow()) {
    {
      const auto on = TabMessagesOff(*w);
      w->LoadFromDb(*data->Recording(), data->DataFile());
    }
    w->EditModal("", true);
    return;
  }
  if (!actions_.OpenDlg.Execute()) return;
  SaveDirs(true);
  {
    const auto on = TabMessagesOff(*w);
    w->LoadFromFile(actions_.OpenDlg.fileName);
    recentFiles_->AddFile(actions_.OpenDlg.fileName);
    w->EditModal("", true);
  }
}

void TMainFrm::LoadParamExecute() {
  TParamFrmEx* w = paramHost_.window;
  if (!w) return;
  // Unlike the edit command, this one asks for a file even when a recording is shown.
  actions_.OpenDlg.Set("Parameter files (*.TPF)|*.TPF|Tavrilon files (*.DAT)|*.DAT", 1, "TPF");
  if (!actions_.OpenDlg.Execute()) return;
  {
    const auto on = TabMessagesOff(*w);
    w->LoadFromFile(actions_.OpenDlg.fileName);
  }
  w->EditModal("Load", false);
}

}  // namespace tavrilon
