#include "views/print/print_file_target.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace tavrilon {

namespace {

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
QString CutShortReason(const QString& file) {
  struct statvfs disk {};
  const bool full = ::statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &disk) == 0 &&
                    disk.f_bavail == 0;
  return QString::fromLocal8Bit(std::strerror(full ? ENOSPC : EIO));
}

}  // namespace

EPrintFile::EPrintFile(const QString& file, const QString& reason)
    : std::runtime_error(QCoreApplication::translate("TPrintFileTarget", "The file \"%1\" could not be written: %2")
                             .arg(file, reason)
                             .toStdString()) {}

TPrintFileTarget::TPrintFileTarget(QPrinter& printer) : printer_(printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
  target_ = printer.outputFileName();
  // Made here and never there before (O_EXCL), so that no file of the user's
  // can carry that name; created as any new file (the user's file mask).
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const QString name = target_ + QStringLiteral(".%1.part").arg(random() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temp_ = name;
      break;
    }
    if (errno != EEXIST || attempt > 100) {
      const QString reason = QString::fromLocal8Bit(std::strerror(errno));
      target_.clear();
      throw EPrintFile(printer.outputFileName(), reason);
    }
  }
  printer.setOutputFileName(temp_);
}

TPrintFileTarget::~TPrintFileTarget() {
  if (target_.isEmpty()) return;
  printer_.setOutputFileName(target_);
  if (!temp_.isEmpty()) ::unlink(QFile::encodeName(temp_).constData());
}

void TPrintFileTarget::Commit() {
  if (target_.isEmpty() || temp_.isEmpty()) return;
  if (!WrittenWhole(temp_)) throw EPrintFile(target_, CutShortReason(temp_));
  if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
    throw EPrintFile(target_, QString::fromLocal8Bit(std::strerror(errno)));
  temp_.clear();
}

}  // namespace tavrilon
