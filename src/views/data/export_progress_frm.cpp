#include "views/data/export_progress_frm.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace tavrilon {

TExportProgressFrm::TExportProgressFrm(QWidget* parent) : QDialog(parent) {
  setObjectName("ExportProgressFrm");
  setModal(true);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName("Text");
  text_->setMinimumWidth(320);
  layout->addWidget(text_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(this);
  cancel_->setObjectName("Cancel");
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &TExportProgressFrm::reject);
  RetranslateUi();
}

TExportProgressFrm::~TExportProgressFrm() { job_.CancelAndWait(); }

void TExportProgressFrm::RetranslateUi() {
  const bool busy = running_ || showing_;
  if (windowTitle().isEmpty() || !busy) setWindowTitle(tr("Export data"));
  cancel_->setText(tr("Cancel"));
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
    const bool first = cancel_->isEnabled();
    cancel_->setEnabled(false);
    if (showing_ && first && OnCancel) OnCancel();
    return;
  }
  QDialog::reject();
}

bool TExportProgressFrm::ShowProgress(const std::string& title, const std::string& text) {
  if (!showing_) {
    showing_ = true;
    cancel_->setEnabled(true);
  }
  setWindowTitle(QString::fromStdString(title));
  text_->setText(QString::fromStdString(text));
  if (!isVisible()) open();
  if (OnShowProgress) OnShowProgress(text);
  return !Canceled();
}

void TExportProgressFrm::HideProgress() {
  if (!showing_) return;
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
  auto job = [work = std::move(work), told = OnProgressCall](TBackgroundJob::TContext& context) {
    int64_t calls = 0;
    const bool saved = work([&context, &calls, told](const std::string& title, const std::string& text) {
      ++calls;
      if (told) told(text);
      return context.Progress(calls, 0, title + "\n" + text);
    });
    // An export that stopped without a cancel of ours ended by itself.
    if (!saved && !context.Cancelled()) throw std::runtime_error("The export stopped.");
  };
  const auto progress = [this](int64_t, int64_t, const std::string& both) {
    const size_t nl = both.find('\n');
    if (nl == std::string::npos) return;
    setWindowTitle(QString::fromStdString(both.substr(0, nl)));
    const std::string text = both.substr(nl + 1);
    text_->setText(QString::fromStdString(text));
    if (OnShowProgress) OnShowProgress(text);
  };
  const auto finished = [this](const TBackgroundJob::TResult& r) {
    running_ = false;
    if (r.cancelled) outcome_ = TOutcome::Cancelled;
    else if (!r.Ok()) {
      outcome_ = TOutcome::Failed;
      error_ = r.errorMessage;
    }
    this->done(QDialog::Accepted);
  };
  if (!job_.Start("Export", std::move(job), progress, finished)) {
    running_ = false;
    error_ = "An export is still running.";
    return TOutcome::Failed;
  }
  exec();
  return outcome_;
}

}  // namespace tavrilon
