#include "views/print/print_file_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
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

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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
  return Reason(full ? ENOSPC : EIO);
}

// A descriptor closed when it goes out of scope.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// The file a name stands for: a symbolic link is followed to where it points,
// through further links, whether that file is there yet or not.  Empty, with
// the reason in `error`, when the links go round or a link is too long.
QString FollowLinks(const QString& name, int& error) {
  QString path = name;
  for (int hops = 0; hops <= 40; ++hops) {
    char to[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), to, sizeof to);
    if (n < 0) return path;
    if (n == static_cast<ssize_t>(sizeof to)) {
      error = ENAMETOOLONG;
      return {};
    }
    const QString link = QFile::decodeName(QByteArray(to, static_cast<int>(n)));
    // Relative to the link's folder, taken as it is: a ".." in it is the
    // system's to resolve, past folders that are links themselves.
    path = link.startsWith(QLatin1Char('/')) ? link : QFileInfo(path).path() + QLatin1Char('/') + link;
  }
  error = ELOOP;
  return {};
}

// Gives the written document the owner, group and permissions of the file it
// is to replace.  False when this user may not give it that owner or group;
// any other failure is left in `error` (0 when none).
bool GiveRightsOf(const QString& written, const struct stat& of, int& error) {
  error = 0;
  const Fd fd{::open(QFile::encodeName(written).constData(), O_RDONLY | O_CLOEXEC)};
  if (fd.fd < 0) {
    error = errno;
    return true;
  }
  // The owner first: a change of owner clears the set-id bits.
  if (::fchown(fd.fd, of.st_uid, of.st_gid) != 0) return false;
  if (::fchmod(fd.fd, of.st_mode & 07777) != 0) error = errno;
  return true;
}

// Writes the whole document into the file itself, which keeps its owner,
// group, permissions and links.  Room for the whole document is held on the
// disk first, so that a full disk stops it before the file is touched.
// Returns 0 or the error met.
int WriteInto(const QString& file, const QString& written) {
  const Fd in{::open(QFile::encodeName(written).constData(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return errno;
  const Fd out{::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC)};
  if (out.fd < 0) return errno;
  struct stat size {};
  if (::fstat(in.fd, &size) != 0) return errno;
  if (size.st_size > 0 && ::fallocate(out.fd, FALLOC_FL_KEEP_SIZE, 0, size.st_size) != 0) {
    if (errno != EOPNOTSUPP) return errno;
    // A disk that cannot set room aside: the document must fit in what is free.
    struct statvfs disk {};
    if (::fstatvfs(out.fd, &disk) == 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < static_cast<unsigned long long>(size.st_size))
      return ENOSPC;
  }
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(out.fd, buffer + done, static_cast<size_t>(n - done), at);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
      at += w;
    }
  }
  if (::ftruncate(out.fd, at) != 0 || ::fsync(out.fd) != 0) return errno;
  return 0;
}

}  // namespace

EPrintFile::EPrintFile(const QString& file, const QString& reason)
    : std::runtime_error(QCoreApplication::translate("TPrintFileTarget", "The file \"%1\" could not be written: %2")
                             .arg(file, reason)
                             .toStdString()) {}

TPrintFileTarget::TPrintFileTarget(QPrinter& printer) : printer_(printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
  target_ = printer.outputFileName();
  int error = 0;
  file_ = FollowLinks(target_, error);
  if (file_.isEmpty()) {
    target_.clear();
    throw EPrintFile(printer.outputFileName(), Reason(error));
  }
  // Made here and never there before (O_EXCL), so that no file of the user's
  // can carry that name; created as any new file (the user's file mask).
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const QString name = file_ + QStringLiteral(".%1.part").arg(random() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temp_ = name;
      break;
    }
    if (errno != EEXIST || attempt > 100) {
      const QString reason = Reason(errno);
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
  struct stat there {};
  if (::stat(QFile::encodeName(file_).constData(), &there) == 0 && S_ISREG(there.st_mode)) {
    int error = 0;
    if (!GiveRightsOf(temp_, there, error)) {
      // Another's file stays theirs: the document goes into it.
      if (const int failed = WriteInto(file_, temp_)) throw EPrintFile(target_, Reason(failed));
      return;
    }
    if (error) throw EPrintFile(target_, Reason(error));
  }
  if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(file_).constData()) != 0)
    throw EPrintFile(target_, Reason(errno));
  temp_.clear();
}

}  // namespace tavrilon
