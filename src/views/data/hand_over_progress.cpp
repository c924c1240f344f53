/*
 * Lets a slow hand-over on the window thread be watched and cancelled. Waiting is called
 * repeatedly: the first call creates the window, and each call that is not already stopped
 * refreshes it and serves pending events, so that a press of Cancel can arrive. Once stopped, it
 * keeps answering false.
 */
#include "views/data/hand_over_progress.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QWidget>
#include <memory>

#include "foundation/config/user_file.h"
#include "views/data/export_progress_frm.h"

namespace tavrilon {

THandOverProgress::THandOverProgress(const QString& title, const QString& text, QWidget* parent)
    : title_(title), text_(text), parent_(parent) {}

// window_ is null if the parent has already deleted the window, and deleting null does nothing.
THandOverProgress::~THandOverProgress() { delete window_; }

bool THandOverProgress::Waiting() {
  if (stopped_) return false;
  if (!window_) {
    window_ = new TExportProgressFrm(parent_);
    window_->setObjectName("HandOverProgress");
    // How much the reader has taken is not known.
    window_->Bar()->hide();
  }
  window_->ShowProgress(title_.toStdString(), text_.toStdString(), 1, 1);
  QCoreApplication::processEvents();
  // A window gone with the one it stood over stops the content too.
  stopped_ = !window_ || window_->Canceled();
  return !stopped_;
}

void InstallSaveHandOverProgress() {
  UserFileStreamWaiting() = [](const std::string& file) -> std::function<bool()> {
    auto progress = std::make_shared<THandOverProgress>(
        QCoreApplication::translate("THandOverProgress", "Saving..."),
        QCoreApplication::translate("THandOverProgress", "Writing into \"%1\"...")
            .arg(QFile::decodeName(QByteArray::fromStdString(file))),
        QApplication::activeWindow());
    // The returned function owns the progress object, so the window goes when the last copy of it
    // is dropped.
    return [progress] { return progress->Waiting(); };
  };
}

}  // namespace tavrilon
