// The data window's exports: the recording saved under another name and
// format, and served to the user's browser.
#include <QCoreApplication>

#include "app/data/tq_data_frm.h"
#include "app/shell/actions_module.h"
#include "views/data/export_progress_frm.h"
#include "views/data/save_as_names.h"
#include "views/graph/tr_data_graph.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/format.h"
#include "foundation/user_interaction.h"
#include "views/web/export_graph_data.h"

namespace tavrilon {

namespace {

std::string TrS(const char* text) { return QCoreApplication::translate("TTqDataFrm", text).toStdString(); }

void ShowError(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace

void TTqDataFrm::SaveAsExecute() {
  TActionsModule* module = ActionsModule();
  if (!module || !db_) return;
  TFileDialogState& dlg = module->SaveDlg;
  dlg.title = TrS("Save file");
  dlg.Set(kSaveAsFilter, 2, "XLSX");
  // This window's recording, offered without its extension (a "." in a folder
  // name stays); the shared dialog's name may belong to another window.
  dlg.fileName = WithoutExtension(dataFile_);
  if (dlg.Execute()) {
    const std::string name = WithDefaultExtension(dlg.fileName, dlg.defaultExt);
    if (ExtensionListed(name, kSaveAsFilter))
      SaveAs(name);
    else
      UserInteraction()->MessageDlg(TrS("Fileformat not supported. Please select from listed formats."),
                                    TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
  }
  dlg.filter = kMainSaveFilter;
}

bool TTqDataFrm::SaveAs(const std::string& fileName) {
  if (!db_) return false;
  TTRDataDB* db = db_.get();
  // The export works on a copy of the filter the graph applies: with no
  // filter active every value is written.
  std::shared_ptr<const TAccFilter> filter;
  if (const TAccFilter* applied = graph_->AppliedAccFilter()) filter = std::make_shared<TAccFilter>(*applied);
  TExportProgressFrm progress(this);
  if (ShowExportProgress) ShowExportProgress(progress);
  const auto outcome = progress.Run([db, filter, fileName](const TExportProgressFrm::Progress& p) {
    return db->SaveTo(fileName, filter.get(), p);
  });
  if (outcome == TExportProgressFrm::TOutcome::Failed) {
    ShowError(Fmt(TrS("Saving %s failed: %s"), fileName, progress.ErrorMessage()));
    return false;
  }
  return outcome == TExportProgressFrm::TOutcome::Saved;
}

bool TTqDataFrm::ExportToBrowser() {
  if (!db_ || !db_->Data()) return false;
  TTRWebServerModule* server = host_.webServer ? host_.webServer() : nullptr;
  if (!server) {
    ShowError(TrS("The local web server is not available."));
    return false;
  }
  if (!server->Start()) {
    ShowError(server->LastError());
    return false;
  }
  if (!browserExport_) {
    // A window showing another recording of the same name gets its own address.
    const std::string prefix = FreeExportPrefix(dataFile_, *server);
    browserExport_ = RegisterExportResources(prefix, db_->Data(), *server);
    browserUrl_ = ExportPageUrl(prefix, *server);
  }
  if (!OpenBrowser || !OpenBrowser(QString::fromStdString(browserUrl_))) {
    ShowError(Fmt(TrS("Failed to open web browser.\r\nURL: %s"), browserUrl_));
    return false;
  }
  return true;
}

void TTqDataFrm::WithdrawBrowserExport() {
  if (!browserExport_) return;
  if (TTRWebServerModule* server = host_.webServer ? host_.webServer() : nullptr)
    UnregisterExportResources(browserExport_, *server);
  browserExport_.reset();
  browserUrl_.clear();
}

}  // namespace tavrilon
