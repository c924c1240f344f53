/*
 * Shows one modal progress window in two modes. Run starts the export on job_'s worker and stays
 * in exec, which serves the queued progress calls until the end call stores the outcome and closes
 * the dialog. ShowProgress and HideProgress serve work that runs elsewhere and do not block.
 * running_ and showing_ tell which mode is active, and in both the disabled Cancel button is the
 * record that a cancel was asked for.
 */
#include "views/data/export_progress_frm.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <stdexcept>

namespace tavrilon {

TExportProgressFrm::TExportProgressFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("ExportProgressFrm");
  setModal(true);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The box with the text and the bar beside the Cancel button.
  auto* layout = new QHBoxLayout(this);
  box_ = new QGroupBox(this);
  box_->setObjectName("gbProgress");
  auto* inBox = new QVBoxLayout(box_);
  text_ = new QLabel(box_);
  text_->setObjectName("lblProgress");
  inBox->addWidget(text_);
  bar_ = new QProgressBar(box_);
  bar_->setObjectName("pbProgress");
  bar_->setMinimum(1);
  bar_->setTextVisible(false);
  inBox->addWidget(bar_);
  layout->addWidget(box_, 1);
  cancel_ = new QPushButton(this);
  cancel_->setObjectName("btnCancel");
  // Dialog buttons are auto-default in Qt, so without this the Enter key could press Cancel.
  cancel_->setAutoDefault(false);
  layout->addWidget(cancel_, 0, Qt::AlignVCenter);
  connect(cancel_, &QPushButton::clicked, this, &TExportProgressFrm::reject);
  RetranslateUi();
  resize(std::max(492, sizeHint().width()), sizeHint().height());
}

void TExportProgressFrm::SetProgressTitle(const QString& title) {
  setWindowTitle(title);
  box_->setTitle(title);
}

void TExportProgressFrm::UpdateProgress(int position, int count) {
  // With a maximum of 0 QProgressBar would take the range 0 to 0 and draw a busy indicator, so the
  // maximum stays at least 1. Position 0 of 10 shows as 1, and 12 of 10 as 10.
  bar_->setMaximum(std::max(count, 1));
  bar_->setValue(std::clamp(position, 1, std::max(count, 1)));
}

// The job's handlers capture `this`, so the worker is ended before any member is destroyed.
TExportProgressFrm::~TExportProgressFrm() { job_.CancelAndWait(); }

void TExportProgressFrm::RetranslateUi() {
  const bool busy = running_ || showing_;
  // While work is shown, its own title and text survive a language change; the defaults return
  // only when idle.
  if (windowTitle().isEmpty() || !busy) SetProgressTitle(tr("Export data"));
  cancel_->setText(tr("&Cancel"));
  if (!busy) text_->setText(tr("Preparing the export..."));
}

void TExportProgressFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TExportProgressFrm::closeEvent(QCloseEvent* event) {
  // The window goes when the work has ended; a close asks it to stop.
  if (running_ || showing_) {
    reject();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TExportProgressFrm::reject() {
  if (running_ || showing_) {
    if (running_) job_.Cancel();
    // Escape can come again after the first cancel; the button's earlier state lets OnCancel run
    // once per showing.
    const bool first = cancel_->isEnabled();
    cancel_->setEnabled(false);
    if (showing_ && first && OnCancel) OnCancel();
    return;
  }
  QDialog::reject();
}

bool TExportProgressFrm::ShowProgress(const std::string& title, const std::string& text, int position, int count) {
  // Only the first call of a showing enables Cancel, so the later calls still see a press.
  if (!showing_) {
    showing_ = true;
    cancel_->setEnabled(true);
  }
  SetProgressTitle(QString::fromStdString(title));
  text_->setText(QString::fromStdString(text));
  UpdateProgress(position, count);
  if (!isVisible()) open();
  if (OnShowProgress) OnShowProgress(text);
  return !Canceled();
}

void TExportProgressFrm::HideProgress() {
  if (!showing_) return;
  // Cleared before RetranslateUi, which would otherwise take the window for busy and keep the old
  // text.
  showing_ = false;
  hide();
  cancel_->setEnabled(true);
  RetranslateUi();
}

bool TExportProgressFrm::Canceled() const { return !cancel_->isEnabled(); }

TExportProgressFrm::TOutcome TExportProgressFrm::Run(Work work) {
  error_.clear();
  outcome_ = TOutcome::Saved;
  running_ = true;
  cancel_->setEnabled(true);
  RetranslateUi();
  // The job takes its own copy of OnProgressCall, so the worker does not read a member that
  // belongs to the main thread.
  auto job = [work = std::move(work), told = OnProgressCall](TBackgroundJob::TContext& context) {
    const bool saved = work([&context, told](const std::string& title, const std::string& text, int position,
                                             int count) {
      if (told) told(text);
      // The job carries a single text, so title and text are joined here and split at the first
      // newline: the text may contain newlines, the title may not.
      return context.Progress(position, count, title + "\n" + text);
    });
    // An export that stopped without a cancel of ours ended by itself.
    if (!saved && !context.Cancelled()) throw std::runtime_error("The export stopped.");
  };
  const auto progress = [this](int64_t position, int64_t count, const std::string& both) {
    const size_t nl = both.find('\n');
    // Work that ends without having reported progress still causes one call, with an empty text;
    // it leaves the window as it is.
    if (nl == std::string::npos) return;
    SetProgressTitle(QString::fromStdString(both.substr(0, nl)));
    const std::string text = both.substr(nl + 1);
    text_->setText(QString::fromStdString(text));
    UpdateProgress(static_cast<int>(position), static_cast<int>(count));
    if (OnShowProgress) OnShowProgress(text);
  };
  const auto finished = [this](const TBackgroundJob::TResult& r) {
    running_ = false;
    if (r.cancelled) outcome_ = TOutcome::Cancelled;
    else if (!r.Ok()) {
      outcome_ = TOutcome::Failed;
      error_ = r.errorMessage;
    }
    // Ends the exec in Run; the dialog's result code is not used, as outcome_ tells how the export
    // went.
    this->done(QDialog::Accepted);
  };
  if (!job_.Start("Export", std::move(job), progress, finished)) {
    running_ = false;
    error_ = "An export is still running.";
    return TOutcome::Failed;
  }
  // The end call is queued to this thread, so even work that finishes at once cannot close the
  // dialog before exec serves events.
  exec();
  return outcome_;
}

}  // namespace tavrilon
