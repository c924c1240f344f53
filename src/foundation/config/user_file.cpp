#include "foundation/config/user_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "foundation/exceptions.h"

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

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The permissions the process's new files get: 0666 less the file mask, as
// the system tells it (read afresh, for the mask may be changed), else as
// the mask was when first asked (setting it to learn it is not safe while
// other threads make files).
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    try {
      return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    } catch (const std::exception&) {
      break;
    }
  }
  static const mode_t mode = [] {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

void Step(const char* step, const std::string& name) {
  if (UserFileSeams().step) UserFileSeams().step(step, name);
}

// fchmod and fchown, through the tests' seam: 0 or the error met.
int ChangeMode(int fd, mode_t mode) {
  if (UserFileSeams().fail)
    if (const int error = UserFileSeams().fail("fchmod")) return error;
  return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

int ChangeOwner(int fd, uid_t owner, gid_t group) {
  if (UserFileSeams().fail)
    if (const int error = UserFileSeams().fail("fchown")) return error;
  return ::fchown(fd, owner, group) == 0 ? 0 : errno;
}

// Whether the file carries extended attributes (an access list is one) that a
// new file in its place would not have.
bool HasAttributes(const std::string& file) { return ::llistxattr(file.c_str(), nullptr, 0) > 0; }

// The name a file's folder keeps of a change (a rename) brought to its disk.
// A disk whose folders cannot be flushed (some FUSE ones) has nothing more to
// give.
int SyncFolder(const std::string& file) {
  const Fd folder{::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd < 0) return 0;
  if (::fsync(folder.fd) != 0 && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  return 0;
}

std::string RandomSuffix() {
  static thread_local std::mt19937 random{std::random_device{}()};
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%06x.part", static_cast<unsigned>(random() & 0xFFFFFF));
  return suffix;
}

// Reads the `size` bytes of `in` from its start and hands each piece read to
// `put` (the piece and where it lies), which answers 0 or the error it met.
// Returns 0 or the first error met.
template <class Put>
int CopyContent(int in, off_t size, Put put) {
  char buffer[65536];
  for (off_t at = 0; at < size;) {
    const ssize_t n = ::pread(in, buffer, static_cast<size_t>(std::min<off_t>(sizeof buffer, size - at)), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    if (const int failed = put(buffer, static_cast<size_t>(n), at)) return failed;
    at += n;
  }
  return 0;
}

// Writes the `n` bytes at `data` to the blocking descriptor `out` where it
// stands.  Returns 0 or the error met.
int WriteAll(int out, const char* data, size_t n) {
  for (size_t done = 0; done < n;) {
    const ssize_t w = ::write(out, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return errno;
    done += static_cast<size_t>(w);
  }
  return 0;
}

// Writes the `size` bytes of `in` into the regular file `out` at its start,
// then cuts it there.  Returns 0 or the error met.
int CopyIntoFile(int in, int out, off_t size) {
  const int failed = CopyContent(in, size, [out](const char* piece, size_t n, off_t at) {
    for (size_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(out, piece + done, n - done, at + static_cast<off_t>(done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += static_cast<size_t>(w);
    }
    return 0;
  });
  if (failed) return failed;
  if (::ftruncate(out, size) != 0) return errno;
  return ::fsync(out) == 0 ? 0 : errno;
}

// Writes the `size` bytes of `in` into the stream `out` (a FIFO, a device),
// which is non-blocking: waits for it to take more, until `stop` is readable.
// Returns 0, ECANCELED when stopped, or the error met.
int CopyIntoStream(int in, int out, off_t size, int stop) {
  const int failed = CopyContent(in, size, [out, stop](const char* piece, size_t n, off_t) {
    for (size_t done = 0; done < n;) {
      const ssize_t w = ::write(out, piece + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno == EAGAIN) {
        pollfd fds[2] = {{out, POLLOUT, 0}, {stop, POLLIN, 0}};
        if (::poll(fds, stop >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return errno;
        if (stop >= 0 && (fds[1].revents & POLLIN)) return ECANCELED;
        continue;
      }
      if (w < 0) return errno;
      done += static_cast<size_t>(w);
    }
    return 0;
  });
  if (failed) return failed;
  // A FIFO or a character device has nothing to bring to its disk.
  if (::fsync(out) != 0 && errno != EINVAL && errno != EROFS) return errno;
  return 0;
}

// Hands the content to a stream on a thread of its own, calling `waiting` on
// this one until it is done; stopped when `waiting` answers false.
int CopyIntoStreamWaiting(int in, int out, off_t size, const std::function<bool()>& waiting) {
  const Fd stop{::eventfd(0, EFD_CLOEXEC)};
  if (stop.fd < 0) return errno;
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  int result = 0;
  std::thread writer([&] {
    const int r = CopyIntoStream(in, out, size, stop.fd);
    const std::lock_guard<std::mutex> lock(m);
    result = r;
    done = true;
    cv.notify_all();
  });
  bool stopped = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(m);
      // The caller's window gets in at least ten times a second.
      if (cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) break;
    }
    bool goOn = false;
    try {
      goOn = waiting();
    } catch (...) {
      goOn = false;
    }
    if (!goOn && !stopped) {
      stopped = true;
      const uint64_t one = 1;
      if (::write(stop.fd, &one, sizeof one) < 0) {
      }
    }
  }
  writer.join();
  return result;
}

// A file without a name in `folder`, for the user alone (-1 and errno when
// its disk makes none).
int MakeNameless(const std::string& folder) {
  if (UserFileSeams().fail)
    if (const int error = UserFileSeams().fail("O_TMPFILE")) {
      errno = error;
      return -1;
    }
  return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// The waiting the program gives a hand-over to a stream on its window thread,
// made once the hand-over took its first while; none on any other thread.
std::function<bool()> WindowThreadWaiting(const std::string& file) {
  const TUserFileWaitingMaker& maker = UserFileStreamWaiting();
  QCoreApplication* app = QCoreApplication::instance();
  if (!maker || !app || QThread::currentThread() != app->thread()) return {};
  auto made = std::make_shared<std::function<bool()>>();
  return [maker, made, file] {
    if (!*made) *made = maker(file);
    return !*made || (*made)();
  };
}

}  // namespace

TUserFileSeams& UserFileSeams() {
  static TUserFileSeams seams;
  return seams;
}

EUserFile::EUserFile(std::string path, int error, bool folder)
    : std::runtime_error(path + ": " + std::strerror(error)), path_(std::move(path)), error_(error), folder_(folder) {}

// ------------------------------------------------------------------ the lock

namespace {

// The files (device, inode) some lock of this process holds, and the thread
// it holds them for.
std::mutex heldMutex;
std::map<std::pair<unsigned long long, unsigned long long>, std::thread::id>& HeldFiles() {
  static std::map<std::pair<unsigned long long, unsigned long long>, std::thread::id> held;
  return held;
}

std::mutex waitingMutex;
std::function<bool(const std::string&)>& LockWaiting() {
  static std::function<bool(const std::string&)> waiting;
  return waiting;
}

}  // namespace

void SetUserFileLockWaiting(std::function<bool(const std::string& file)> waiting) {
  const std::lock_guard<std::mutex> lock(waitingMutex);
  LockWaiting() = std::move(waiting);
}

TUserFileLock::TUserFileLock(const std::string& name) {
  int error = 0;
  file_ = FollowLinks(name, error);
  // Links that go round: nothing to lock, and the save names the reason.
  if (file_.empty()) file_ = name;
  else Take();
}

TUserFileLock::TUserFileLock(const std::string& file, Resolved) : file_(file) { Take(); }

TUserFileLock::Taken TUserFileLock::Wait(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Taken::kNone;
  const std::pair<unsigned long long, unsigned long long> id{st.st_dev, st.st_ino};
  {
    const std::lock_guard<std::mutex> lock(heldMutex);
    const auto mine = HeldFiles().find(id);
    if (mine != HeldFiles().end() && mine->second == std::this_thread::get_id()) return Taken::kMine;
  }
  const std::chrono::milliseconds limit =
      UserFileSeams().lockWait.count() > 0 ? UserFileSeams().lockWait : kUserFileLockWait;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::function<bool(const std::string&)> waiting;
  {
    const std::lock_guard<std::mutex> lock(waitingMutex);
    waiting = LockWaiting();
  }
  bool told = false;
  // The hook hears the end of a wait it was told of.
  const auto over = [&] {
    if (!told) return;
    try {
      waiting(std::string());
    } catch (...) {
    }
  };
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      over();
      return Taken::kNone;  // a disk without locks
    }
    int given = 0;
    if (std::chrono::steady_clock::now() >= deadline) given = EWOULDBLOCK;
    if (!given && waiting) {
      bool goOn = false;
      told = true;
      try {
        goOn = waiting(file_);
      } catch (...) {
      }
      if (!goOn) given = ECANCELED;
    }
    if (given) {
      over();
      Release();
      throw EUserFile(file_, given);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  over();
  const std::lock_guard<std::mutex> lock(heldMutex);
  HeldFiles()[id] = std::this_thread::get_id();
  held_.push_back(id);
  return Taken::kLocked;
}

void TUserFileLock::Take() {
  // The file itself is locked; a save that replaces it does so holding the
  // lock of the file it replaced, so one that waited finds the name standing
  // for another file and locks that.  A file not there yet: its folder holds
  // the saves that would make it.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(file_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      if (errno != ENOENT || folderFd_ >= 0) return;
      folderFd_ = ::open(FolderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (folderFd_ < 0) return;
      if (Wait(folderFd_) != Taken::kLocked) {
        ::close(folderFd_);
        folderFd_ = -1;
        return;
      }
      continue;  // made meanwhile?
    }
    struct stat locked {};
    if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
      ::close(fd);
      return;
    }
    Taken taken;
    try {
      taken = Wait(fd);
    } catch (...) {
      ::close(fd);
      throw;
    }
    struct stat named {};
    if (taken != Taken::kLocked) {
      ::close(fd);
      return;
    }
    if (::lstat(file_.c_str(), &named) == 0 && SameFile(named, locked)) {
      fileFd_ = fd;
      return;
    }
    // Replaced meanwhile: the lock of the file that is gone holds nothing.
    {
      const std::lock_guard<std::mutex> lock(heldMutex);
      const std::pair<unsigned long long, unsigned long long> id{locked.st_dev, locked.st_ino};
      HeldFiles().erase(id);
      std::erase(held_, id);
    }
    ::close(fd);
  }
}

void TUserFileLock::Release() {
  {
    const std::lock_guard<std::mutex> lock(heldMutex);
    for (const auto& id : held_) HeldFiles().erase(id);
    held_.clear();
  }
  if (fileFd_ >= 0) ::close(fileFd_);
  if (folderFd_ >= 0) ::close(folderFd_);
  fileFd_ = folderFd_ = -1;
}

TUserFileLock::~TUserFileLock() { Release(); }

// ----------------------------------------------------------------- the write

TUserFileWrite::TUserFileWrite(const std::string& name) {
  int error = 0;
  file_ = FollowLinks(name, error);
  if (file_.empty()) throw EUserFile(name, error);
  const std::string folder = FolderOf(file_);
  // Without a name while it is written, and the user's alone from the start.
  fd_ = MakeNameless(folder);
  int refused = 0;
  if (fd_ >= 0) {
    Made();
  } else {
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      refused = errno;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      throw EUserFile(file_, errno);
    } else {
      // A disk without nameless files: a name no file of the user's can carry
      // (made here and never there before), for the user alone.
      for (int attempt = 0; fd_ < 0 && !refused; ++attempt) {
        const std::string staged = file_ + RandomSuffix();
        fd_ = ::open(staged.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
          name_ = staged;
          Made();
          break;
        }
        if (errno == EEXIST && attempt < 100) continue;
        if (errno != EACCES && errno != EPERM && errno != EROFS) throw EUserFile(file_, errno);
        refused = errno;
      }
    }
  }
  if (refused) {
    // The folder refuses new files: the file, when there, is written into, and
    // the new content waits elsewhere meanwhile.
    folderRefused_ = refused;
    struct stat there {};
    if (::stat(file_.c_str(), &there) != 0) {
      if (errno == ENOENT) throw EUserFile(folder, folderRefused_, true);
      throw EUserFile(file_, errno);
    }
    fd_ = PrivateTemporary();
    if (fd_ < 0) throw EUserFile(folder, folderRefused_, true);
    Made();
  }
}

void TUserFileWrite::Made() {
  staged_ = ::access("/proc/self/fd", X_OK) == 0 || name_.empty() ? "/proc/self/fd/" + std::to_string(fd_) : name_;
  try {
    Step("staged", staged_);
  } catch (...) {
    Discard();
    throw;
  }
}

TUserFileWrite::~TUserFileWrite() { Discard(); }

void TUserFileWrite::Discard() {
  if (!name_.empty()) {
    // Only the file this write made: a name taken over meanwhile is left.
    struct stat mine {}, named {};
    if (::fstat(fd_, &mine) == 0 && ::lstat(name_.c_str(), &named) == 0 && SameFile(mine, named))
      ::unlink(name_.c_str());
    name_.clear();
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TUserFileWrite::Commit(TUserFileLock* held, const std::function<bool()>& waiting) {
  if (fd_ < 0) return true;
  Step("commit", file_);
  std::unique_ptr<TUserFileLock> own;
  if (!held) {
    own.reset(new TUserFileLock(file_, TUserFileLock::Resolved{}));
    held = own.get();
  }
  struct stat content {};
  if (::fstat(fd_, &content) != 0) throw EUserFile(file_, errno);
  const struct stat there = LookAtFile();
  if (!ReplacingKeepsTheFile(there, content)) return WriteIntoFile(there, content, waiting);
  ReplaceFile(there, content);
  return true;
}

struct stat TUserFileWrite::LookAtFile() const {
  struct stat there {};
  if (::lstat(file_.c_str(), &there) != 0) {
    if (errno != ENOENT) throw EUserFile(file_, errno);
    // A new file in a folder that refuses new files.
    if (folderRefused_) throw EUserFile(FolderOf(file_), folderRefused_, true);
    return {};
  }
  // A name that became a link after the write began is not the file chosen.
  if (S_ISLNK(there.st_mode)) throw EUserFile(file_, ELOOP);
  return there;
}

bool TUserFileWrite::ReplacingKeepsTheFile(const struct stat& there, const struct stat& content) {
  if (there.st_mode == 0) {
    // A new file: the permissions any new file of the user's gets, where its
    // disk keeps them.
    ChangeMode(fd_, NewFileMode());
    return true;
  }
  if (folderRefused_ || !S_ISREG(there.st_mode) || there.st_nlink != 1 || HasAttributes(file_)) return false;
  // The owner first: a change of owner clears the set-id bits.  One who may
  // not give the new content the file's owner, group or permissions (or a
  // disk that keeps none) writes into the file instead.
  if ((content.st_uid != there.st_uid || content.st_gid != there.st_gid) &&
      ChangeOwner(fd_, there.st_uid, there.st_gid) != 0)
    return false;
  struct stat given {};
  if (::fstat(fd_, &given) != 0) throw EUserFile(file_, errno);
  if ((given.st_mode & 07777) != (there.st_mode & 07777) && ChangeMode(fd_, there.st_mode & 07777) != 0)
    return false;
  // A disk that answers a change it does not keep.
  return ::fstat(fd_, &given) == 0 && given.st_uid == there.st_uid && given.st_gid == there.st_gid &&
         (given.st_mode & 07777 & ~(there.st_mode & 07777)) == 0;
}

bool TUserFileWrite::WriteIntoFile(const struct stat& there, const struct stat& content,
                                   const std::function<bool()>& waiting) {
  // Into the file itself, which keeps all it is.  The open never waits: a
  // FIFO that no one reads is refused (ENXIO) rather than waited on, and
  // what was opened must be the file looked at, whatever came to the name
  // meanwhile.
  Step("opening", file_);
  const Fd out{::open(file_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (out.fd < 0) throw EUserFile(file_, errno);
  struct stat opened {};
  if (::fstat(out.fd, &opened) != 0) throw EUserFile(file_, errno);
  if (!SameFile(opened, there)) throw EUserFile(file_, ESTALE);
  int failed = 0;
  if (S_ISREG(opened.st_mode)) {
    if (::fcntl(out.fd, F_SETFL, ::fcntl(out.fd, F_GETFL) & ~O_NONBLOCK) != 0) throw EUserFile(file_, errno);
    // Room for the whole content held on its disk first, so that a full disk
    // stops it before the file is touched.
    if (content.st_size > 0 && ::fallocate(out.fd, FALLOC_FL_KEEP_SIZE, 0, content.st_size) != 0) {
      if (errno != EOPNOTSUPP) throw EUserFile(file_, errno);
      // A disk that cannot set room aside: the content must fit in what is free.
      struct statvfs disk {};
      if (::fstatvfs(out.fd, &disk) == 0 && static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize <
                                                static_cast<unsigned long long>(content.st_size))
        throw EUserFile(file_, ENOSPC);
    }
    failed = CopyIntoFile(fd_, out.fd, content.st_size);
  } else if (!S_ISFIFO(opened.st_mode) && !S_ISCHR(opened.st_mode)) {
    if (::fcntl(out.fd, F_SETFL, ::fcntl(out.fd, F_GETFL) & ~O_NONBLOCK) != 0) throw EUserFile(file_, errno);
    failed = CopyIntoStream(fd_, out.fd, content.st_size, -1);
  } else {
    // A stream takes the content at its reader's pace.
    const std::function<bool()> wait = waiting ? waiting : WindowThreadWaiting(file_);
    failed = wait ? CopyIntoStreamWaiting(fd_, out.fd, content.st_size, wait)
                  : CopyIntoStream(fd_, out.fd, content.st_size, -1);
    if (failed == ECANCELED) return false;
  }
  if (failed) throw EUserFile(file_, failed);
  Discard();
  return true;
}

void TUserFileWrite::ReplaceFile(const struct stat& there, const struct stat& content) {
  if (::fsync(fd_) != 0) throw EUserFile(file_, errno);
  // The content gets its name beside the file only now, and is renamed over
  // the file only while that name stands for it: a name taken over meanwhile
  // (a folder others may write) is left as it is, and the file too.
  if (name_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int tries = 0; name_.empty(); ++tries) {
      const std::string staged = file_ + RandomSuffix();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staged.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = staged;
      } else if (errno != EEXIST || tries >= 100) {
        throw EUserFile(file_, errno);
      }
    }
  }
  Step("linked", name_);
  struct stat named {};
  if (::lstat(name_.c_str(), &named) != 0 || !SameFile(named, content)) {
    name_.clear();
    throw EUserFile(file_, EEXIST);
  }
  // The last look at the file's name: one that became a link (or another
  // file) since it was looked at is not the file chosen.
  struct stat now {};
  const bool exists = ::lstat(file_.c_str(), &now) == 0;
  if (exists && S_ISLNK(now.st_mode)) throw EUserFile(file_, ELOOP);
  if (exists != (there.st_mode != 0) || (exists && !SameFile(now, there))) throw EUserFile(file_, ESTALE);
  if (::rename(name_.c_str(), file_.c_str()) != 0) throw EUserFile(file_, errno);
  name_.clear();
  Discard();
  if (const int failed = SyncFolder(file_)) throw EUserFile(file_, failed);
}

// ---------------------------------------------------------------- the stream

EFileError UserFileError(const EUserFile& e, const std::string& name) {
  const QString reason = QString::fromLocal8Bit(std::strerror(e.Error()));
  if (e.Folder())
    return EFileError(QCoreApplication::translate("TUserFileWrite", "Cannot write into the folder \"%1\". %2")
                          .arg(QFile::decodeName(QByteArray::fromStdString(e.Path())), reason)
                          .toStdString());
  const QString file = QFile::decodeName(QByteArray::fromStdString(name));
  if (e.Error() == EWOULDBLOCK)
    return EFileError(QCoreApplication::translate("TUserFileWrite",
                                                  "The file \"%1\" is in use by another program. Nothing was "
                                                  "written; try again when it is free.")
                          .arg(file)
                          .toStdString());
  if (e.Error() == ECANCELED)
    return EFileError(QCoreApplication::translate("TUserFileWrite",
                                                  "The file \"%1\" is in use by another program. Nothing was "
                                                  "written: the wait for it was cancelled.")
                          .arg(file)
                          .toStdString());
  return EFileError(QCoreApplication::translate("TUserFileWrite", "Cannot write file \"%1\". %2")
                        .arg(file, reason)
                        .toStdString());
}

TUserFileStream::TUserFileStream(const std::string& name) : name_(name) {
  try {
    file_ = std::make_unique<TUserFileWrite>(name);
  } catch (const EUserFile& e) {
    Failed(e);
  }
}

TUserFileStream::~TUserFileStream() = default;

void TUserFileStream::Failed(const EUserFile& e) const { throw UserFileError(e, name_); }

void TUserFileStream::Write(std::string_view bytes) {
  if (const int failed = WriteAll(file_->Descriptor(), bytes.data(), bytes.size()))
    Failed(EUserFile(file_->File(), failed));
}

void TUserFileStream::WriteFileContent(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) Failed(EUserFile(file_->File(), errno));
  const int out = file_->Descriptor();
  const int failed =
      CopyContent(fd, st.st_size, [out](const char* piece, size_t n, off_t) { return WriteAll(out, piece, n); });
  if (failed) Failed(EUserFile(file_->File(), failed));
}

bool TUserFileStream::Commit(TUserFileLock* held, const std::function<bool()>& waiting) {
  try {
    return file_->Commit(held, waiting);
  } catch (const EUserFile& e) {
    Failed(e);
  }
}

void SaveUserFile(const std::string& name, ByteSpan data, TUserFileLock* held) {
  TUserFileStream file(name);
  file.Write(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!file.Commit(held))
    throw EFileError(QCoreApplication::translate("TUserFileWrite",
                                                 "The save into \"%1\" was stopped before all was written.")
                         .arg(QFile::decodeName(QByteArray::fromStdString(name)))
                         .toStdString());
}

int PrivateTemporary() {
  const QByteArray temp = QFile::encodeName(QDir::tempPath());
  const int fd = ::open(temp.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return fd >= 0 ? fd : ::memfd_create("tavrilon-save", MFD_CLOEXEC);
}

TUserFileWaitingMaker& UserFileStreamWaiting() {
  static TUserFileWaitingMaker maker;
  return maker;
}

}  // namespace tavrilon
