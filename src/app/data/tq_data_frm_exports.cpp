// The data window's exports: the recording served to the user's browser.
#include <QCoreApplication>

#include "app/data/tq_data_frm.h"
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
    ShowError(Fmt(TrS("The browser could not be opened with %s"), browserUrl_));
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
