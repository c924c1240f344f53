/*
 * Shows a progress window with a Cancel button while a file's lock is waited for. Waiting is
 * installed as the hook: a call with a file name opens the window if there is none, serves events
 * briefly and returns whether to go on waiting, and a call with an empty name removes the window.
 */
#include "views/dialogs/lock_wait_window.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>

#include <memory>

#include "foundation/config/user_file.h"

namespace tavrilon {

namespace {

// The window of the wait going on in the window thread, if any.
QPointer<QProgressDialog>& Window() {
  // A QPointer turns null when the window is deleted elsewhere, for example together with its
  // parent, so Waiting can test it.
  static QPointer<QProgressDialog> window;
  return window;
}

bool Waiting(const std::string& file) {
  QCoreApplication* app = QCoreApplication::instance();
  // Widgets may be used only in the application's thread; a wait in another thread goes on without
  // a window.
  if (!app || QThread::currentThread() != app->thread()) return true;
  QPointer<QProgressDialog>& window = Window();
  if (file.empty()) {
    // The wait is over.
    delete window.data();
    return true;
  }
  if (!window) {
    window = new QProgressDialog(QApplication::activeWindow());
    window->setObjectName(QStringLiteral("LockWait"));
    window->setWindowTitle(QCoreApplication::translate("TLockWaitWindow", "File in use"));
    window->setLabelText(QCoreApplication::translate("TLockWaitWindow",
                                                     "Waiting for \"%1\", which another program is saving...")
                             .arg(QFile::decodeName(QByteArray::fromStdString(file))));
    window->setCancelButtonText(QCoreApplication::translate("TLockWaitWindow", "Cancel"));
    // Equal limits of 0 make the bar a busy indicator, as the length of the wait is unknown.
    window->setRange(0, 0);
    window->setWindowModality(Qt::ApplicationModal);
    window->setMinimumDuration(0);
    window->show();
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Cancel, or the window closed: the wait is given up.
  return window && window->isVisible() && !window->wasCanceled();
}

}  // namespace

void InstallLockWaitWindow() { SetUserFileLockWaiting(Waiting); }

}  // namespace tavrilon
