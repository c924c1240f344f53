// The data window's live link to a spreadsheet application: the toggling
// command, the time cursor and the selected row kept in step, and the close
// that waits for the link to end.
#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMessageBox>

#include "app/data/tq_data_frm.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "views/data/export_progress_frm.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TTqDataFrm", text); }

constexpr const char* kEndedByLink = "endedByLink";

}  // namespace

void TTqDataFrm::SetupLinkAction() {
  QAction* a = Action("ActionLinkToExcel");
  if (!host_.spreadsheetApp) {
    a->setEnabled(false);
    UpdateLinkAction();
    return;
  }
  // The fill's progress in the exports' modal window; its Cancel ends the
  // link at once (the fill stops at its next line and closes its document).
  linkProgressFrm_ = new TExportProgressFrm(this);
  linkProgressFrm_->setObjectName("LinkProgressFrm");
  linkProgressFrm_->OnCancel = [this] {
    if (excelThread_) excelThread_->Terminate();
  };
  LinkProgress = [this](const std::string& title, const std::string& text, int position, int count) {
    return linkProgressFrm_->ShowProgress(title, text, position, count);
  };
  LinkProgressDone = [this] { linkProgressFrm_->HideProgress(); };
  connect(a, &QAction::triggered, this, [this] {
    if (IsLinkedToExcel())
      CloseLinkToExcel();
    else
      LinkToExcel();
  });
}

void TTqDataFrm::UpdateLinkAction() {
  QAction* a = Action("ActionLinkToExcel");
  a->setText(IsLinkedToExcel() ? Tr("Close &Link to Excel") : Tr("&Link to Excel"));
  if (!host_.spreadsheetApp) {
    // Said on the command itself, in the current language: the link drives
    // the user's LibreOffice Calc, which is found at start-up or not at all.
    const QString hint = Tr("LibreOffice Calc is not installed");
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
}

void TTqDataFrm::LinkToExcel() {
  if (!db_ || !host_.spreadsheetApp || IsLinkedToExcel()) return;
  remarksAnswered_ = false;
  SetClosePending(false);
  const TDataFrmOptions o = host_.options ? host_.options() : options_;
  excelThread_ = std::make_unique<TXLThread>(
      host_.spreadsheetApp, RecordingLinkSource(*db_, graph_->AppliedAccFilter(), TTRSettings::DataSeparator),
      LinkDelimiter(o.dataSeparator));
  excelThread_->OnProgress = LinkProgress;
  excelThread_->OnFillEnd = LinkProgressDone;
  excelThread_->OnCurrentDateTimeChange = [this] {
    if (excelThread_) graph_->SetVerticalLine(excelThread_->CurrentDateTime());
  };
  excelThread_->OnEnd = [this] { LinkEnded(); };
  excelThread_->Start();
  UpdateLinkAction();
}

void TTqDataFrm::LinkCursorMoved() {
  if (excelThread_ && graph_->VerticalLineVisible()) excelThread_->SetCurrentDateTime(graph_->VerticalLine());
}

void TTqDataFrm::CloseLinkToExcel() {
  if (excelThread_) excelThread_->Terminate();
  SetClosePending(true);
}

void TTqDataFrm::LinkEnded() {
  if (!excelThread_) return;
  const std::string error = excelThread_->StartError();
  excelThread_.reset();
  UpdateLinkAction();
  if (!error.empty() && !closePending_)
    UserInteraction()->MessageDlg(Fmt(Tr("The link to the spreadsheet could not be made:\r\n%s").toStdString(), error),
                                  TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  SetClosePending(false);
}

QMessageBox* TTqDataFrm::ClosePendingDialog() const { return closePendingDlg_; }

void TTqDataFrm::SetClosePending(bool value) {
  if (value == closePending_) return;
  closePending_ = value;
  if (!value) remarksAnswered_ = remarksAnswered_ && !excelThread_;
  if (!excelThread_) {
    // Inside the main window the close request goes to the frame, which asks
    // this window and goes with it: closing this window alone would leave
    // its empty frame behind.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
      frame->close();
    else
      close();
  }
  if (QMessageBox* shown = closePendingDlg_) {
    closePendingDlg_ = nullptr;
    shown->setProperty(kEndedByLink, true);
    shown->done(QDialog::Accepted);
  }
  if (!value || !excelThread_) return;
  auto* d = new QMessageBox(QMessageBox::Information, windowTitle(), Tr("Closing link to excel..."),
                            QMessageBox::Cancel, this);
  d->setObjectName("ClosingLinkDlg");
  d->setDefaultButton(QMessageBox::Cancel);
  d->setAttribute(Qt::WA_DeleteOnClose);
  closePendingDlg_ = d;
  connect(d, &QDialog::finished, this, [this, d] {
    if (closePendingDlg_ == d) closePendingDlg_ = nullptr;
    if (!d->property(kEndedByLink).toBool()) SetClosePending(false);
  });
  d->open();
}

}  // namespace tavrilon
