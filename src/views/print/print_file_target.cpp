#include "views/print/print_file_target.h"

#include <sys/statvfs.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/config/user_file.h"

namespace tavrilon {

namespace {

QString Reason(int error) {
  if (error == EWOULDBLOCK || error == ECANCELED)
    return QCoreApplication::translate("TPrintFileTarget",
                                       "it is in use by another program (nothing was written; try again when it is free)");
  return QString::fromLocal8Bit(std::strerror(error));
}

// Whether the document written ends as a PDF does.  Qt's PDF writer does not
// tell when a write failed: a document cut short (a full disk) lacks its end.
bool WrittenWhole(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  f.seek(std::max<qint64>(0, f.size() - 16));
  return f.read(16).trimmed().endsWith("%%EOF");
}

// Why a document was cut short: the disk is full, or (when it has room again)
// writing it failed.
QString CutShortReason(const QString& folder) {
  struct statvfs disk {};
  const bool full = ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 &&
                    disk.f_bavail == 0;
  return Reason(full ? ENOSPC : EIO);
}

// The message for a file the print could not write: the chosen name, or the
// folder where the folder is what refused.
EPrintFile Failed(const QString& chosen, const EUserFile& e) {
  if (e.Folder()) return EPrintFile::Folder(QFile::decodeName(QByteArray::fromStdString(e.Path())), Reason(e.Error()));
  return EPrintFile(chosen, Reason(e.Error()));
}

}  // namespace

EPrintFile::EPrintFile(const QString& file, const QString& reason)
    : std::runtime_error(QCoreApplication::translate("TPrintFileTarget", "The file \"%1\" could not be written: %2")
                             .arg(file, reason)
                             .toStdString()) {}

EPrintFile EPrintFile::Folder(const QString& folder, const QString& reason) {
  return EPrintFile(QCoreApplication::translate("TPrintFileTarget", "The folder \"%1\" could not be written: %2")
                        .arg(folder, reason)
                        .toStdString());
}

EPrintFile EPrintFile::Aborted(const QString& file) {
  return EPrintFile(QCoreApplication::translate("TPrintFileTarget",
                                                "The print into \"%1\" was aborted before the whole document was written.")
                        .arg(file)
                        .toStdString());
}

TPrintFileTarget::TPrintFileTarget(QPrinter& printer) : printer_(printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
  const QString chosen = printer.outputFileName();
  try {
    file_ = std::make_unique<TUserFileWrite>(QFile::encodeName(chosen).toStdString());
  } catch (const EUserFile& e) {
    throw Failed(chosen, e);
  }
  target_ = chosen;
  temp_ = QFile::decodeName(QByteArray::fromStdString(file_->Staged()));
  printer.setOutputFileName(temp_);
}

TPrintFileTarget::~TPrintFileTarget() {
  if (target_.isEmpty()) return;
  printer_.setOutputFileName(target_);
}

bool TPrintFileTarget::Commit(const std::function<bool()>& waiting) {
  if (!file_) return true;
  if (!WrittenWhole(temp_)) throw EPrintFile(target_, CutShortReason(QFileInfo(QFile::decodeName(QByteArray::fromStdString(file_->File()))).absolutePath()));
  bool whole = false;
  try {
    whole = file_->Commit(nullptr, waiting);
  } catch (const EUserFile& e) {
    throw Failed(target_, e);
  }
  file_.reset();
  return whole;
}

}  // namespace tavrilon
