#include "foundation/config/user_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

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
std::string FollowLinks(const std::string& name, int& error) {
  std::string path = name;
  for (int hops = 0; hops <= 40; ++hops) {
    char to[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
    if (n < 0) return path;
    if (n == static_cast<ssize_t>(sizeof to)) {
      error = ENAMETOOLONG;
      return {};
    }
    const std::string link(to, static_cast<size_t>(n));
    // Relative to the link's folder, taken as it is: a ".." in it is the
    // system's to resolve, past folders that are links themselves.
    if (link.front() == '/') {
      path = link;
    } else {
      const size_t slash = path.rfind('/');
      path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
    }
  }
  error = ELOOP;
  return {};
}

std::string FolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

// Whether the file carries extended attributes (an access list is one) that a
// new file in its place would not have.
bool HasAttributes(const std::string& file) { return ::listxattr(file.c_str(), nullptr, 0) > 0; }

// Writes all of `size` bytes from `in` into `out` at its start; a regular
// file is written in place (`at` on), anything else (a FIFO, a device) as a
// stream.  Returns 0 or the error met.
int CopyInto(int in, int out, bool regular) {
  char buffer[65536];
  off_t at = 0;
  if (::lseek(in, 0, SEEK_SET) != 0) return errno;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const size_t left = static_cast<size_t>(n - done);
      const ssize_t w = regular ? ::pwrite(out, buffer + done, left, at) : ::write(out, buffer + done, left);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += w;
      at += w;
    }
  }
  if (regular && ::ftruncate(out, at) != 0) return errno;
  // A FIFO or a character device has nothing to bring to its disk.
  if (::fsync(out) != 0 && (regular || errno != EINVAL)) return errno;
  return 0;
}

// Writes the whole new content into the file itself, which keeps all it is.
// A regular file gets room for the whole content held on its disk first, so
// that a full disk stops it before the file is touched.  A FIFO that no one
// reads is refused (ENXIO) rather than waited on.  Returns 0 or the error met.
int WriteInto(const std::string& file, int in, bool fifo) {
  const Fd out{::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (fifo ? O_NONBLOCK : 0))};
  if (out.fd < 0) return errno;
  if (fifo && ::fcntl(out.fd, F_SETFL, ::fcntl(out.fd, F_GETFL) & ~O_NONBLOCK) != 0) return errno;
  struct stat what {}, size {};
  if (::fstat(out.fd, &what) != 0 || ::fstat(in, &size) != 0) return errno;
  const bool regular = S_ISREG(what.st_mode);
  if (regular && size.st_size > 0 && ::fallocate(out.fd, FALLOC_FL_KEEP_SIZE, 0, size.st_size) != 0) {
    if (errno != EOPNOTSUPP) return errno;
    // A disk that cannot set room aside: the content must fit in what is free.
    struct statvfs disk {};
    if (::fstatvfs(out.fd, &disk) == 0 &&
        static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < static_cast<unsigned long long>(size.st_size))
      return ENOSPC;
  }
  return CopyInto(in, out.fd, regular);
}

}  // namespace

EUserFile::EUserFile(std::string path, int error, bool folder)
    : std::runtime_error(path + ": " + std::strerror(error)), path_(std::move(path)), error_(error), folder_(folder) {}

TUserFileWrite::TUserFileWrite(const std::string& name) {
  int error = 0;
  file_ = FollowLinks(name, error);
  if (file_.empty()) throw EUserFile(name, error);
  // Made here and never there before (O_EXCL), so that no file of the user's
  // can carry that name.  Created as any new file, to learn the permissions a
  // new file gets here, and at once made the user's alone until it is the file.
  std::random_device random;
  int refused = 0;
  for (int attempt = 0; !refused; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%06x.part", static_cast<unsigned>(random() & 0xFFFFFF));
    const std::string staged = file_ + suffix;
    const Fd fd{::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)};
    if (fd.fd >= 0) {
      staged_ = staged;
      struct stat made {};
      if (::fstat(fd.fd, &made) != 0 || ::fchmod(fd.fd, 0600) != 0) throw EUserFile(file_, errno);
      newMode_ = made.st_mode & 07777;
      return;
    }
    if (errno == EEXIST && attempt < 100) continue;
    if (errno != EACCES && errno != EPERM && errno != EROFS) throw EUserFile(file_, errno);
    refused = errno;
  }
  // The folder refuses new files: the file, when there, is written into, and
  // the new content waits in a private folder meanwhile.
  folderRefused_ = refused;
  struct stat there {};
  if (::stat(file_.c_str(), &there) != 0) {
    if (errno == ENOENT) throw EUserFile(FolderOf(file_), folderRefused_, true);
    throw EUserFile(file_, errno);
  }
  std::string folder = QFile::encodeName(QDir::tempPath()).toStdString() + "/tavrilon-XXXXXX";
  if (!::mkdtemp(folder.data())) throw EUserFile(FolderOf(file_), folderRefused_, true);
  privateFolder_ = folder;
  const std::string staged = folder + "/document";
  const Fd fd{::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
  if (fd.fd < 0) {
    ::rmdir(privateFolder_.c_str());
    throw EUserFile(FolderOf(file_), folderRefused_, true);
  }
  staged_ = staged;
}

TUserFileWrite::~TUserFileWrite() {
  if (!staged_.empty()) ::unlink(staged_.c_str());
  if (!privateFolder_.empty()) ::rmdir(privateFolder_.c_str());
}

void TUserFileWrite::Commit() {
  if (staged_.empty()) return;
  const Fd in{::open(staged_.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw EUserFile(file_, errno);
  struct stat there {};
  if (::stat(file_.c_str(), &there) != 0) {
    if (errno != ENOENT) throw EUserFile(file_, errno);
    if (folderRefused_) throw EUserFile(FolderOf(file_), folderRefused_, true);
    // A new file: the permissions any new file of the user's gets.
    if (::fsync(in.fd) != 0 || ::fchmod(in.fd, newMode_) != 0) throw EUserFile(file_, errno);
  } else {
    bool replace = !folderRefused_ && S_ISREG(there.st_mode) && there.st_nlink == 1 && !HasAttributes(file_);
    // The owner first: a change of owner clears the set-id bits.  One who may
    // not give the file its owner or group writes into it instead.
    if (replace && ::fchown(in.fd, there.st_uid, there.st_gid) != 0) replace = false;
    if (!replace) {
      if (const int failed = WriteInto(file_, in.fd, S_ISFIFO(there.st_mode))) throw EUserFile(file_, failed);
      return;
    }
    if (::fsync(in.fd) != 0 || ::fchmod(in.fd, there.st_mode & 07777) != 0) throw EUserFile(file_, errno);
  }
  if (::rename(staged_.c_str(), file_.c_str()) != 0) throw EUserFile(file_, errno);
  staged_.clear();
}

void SaveUserFile(const std::string& name, ByteSpan data) {
  try {
    TUserFileWrite file(name);
    {
      const Fd out{::open(file.Staged().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
      if (out.fd < 0) throw EUserFile(file.File(), errno);
      for (size_t done = 0; done < data.size();) {
        const ssize_t w = ::write(out.fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) throw EUserFile(file.File(), errno);
        done += static_cast<size_t>(w);
      }
    }
    file.Commit();
  } catch (const EUserFile& e) {
    throw EFileError(Fmt("Cannot write file \"%s\". %s", name, std::strerror(e.Error())));
  }
}

}  // namespace tavrilon
