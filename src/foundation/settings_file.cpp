#include "foundation/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <map>

#include "foundation/debug_output.h"

namespace tavrilon {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& data) {
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    data.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

std::shared_ptr<SettingsFile> SettingsFile::Open(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<SettingsFile>> files;
  std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<SettingsFile>& slot = files[path];
  std::shared_ptr<SettingsFile> file = slot.lock();
  if (!file) {
    file = std::make_shared<SettingsFile>(path);
    slot = file;
  }
  return file;
}

SettingsFile::Stamp SettingsFile::CurrentStamp() const {
  struct stat st {};
  Stamp s;
  if (::stat(path_.c_str(), &st) != 0) return s;
  s.exists = true;
  s.ino = static_cast<long long>(st.st_ino);
  s.size = static_cast<long long>(st.st_size);
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

std::shared_ptr<const SettingsHive> SettingsFile::Load(Stamp& stamp) const {
  stamp = CurrentStamp();
  if (!stamp.exists) return std::make_shared<const SettingsHive>();
  FileDescriptor fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (fd.get() < 0 || !ReadAll(fd.get(), text)) {
    TVEDebug::OutputDebugStringFmt("Settings store %s not readable", path_);
    return std::make_shared<const SettingsHive>();
  }
  return std::make_shared<const SettingsHive>(SettingsHive::FromText(text));
}

std::shared_ptr<const SettingsHive> SettingsFile::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto batch = batches_.find(std::this_thread::get_id());
  if (batch != batches_.end()) return batch->second.current;
  const Stamp now = CurrentStamp();
  if (!cached_ || !(now == stamp_)) cached_ = Load(stamp_);
  return cached_;
}

bool SettingsFile::Save(const SettingsHive& hive) const {
  const std::string text = hive.ToText();
  std::string tmp = path_ + ".XXXXXX";
  FileDescriptor fd(::mkstemp(tmp.data()));
  if (fd.get() < 0) return false;
  bool ok = WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
  ok = ::close(fd.release()) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    TVEDebug::OutputDebugStringFmt("Settings store %s not written", path_);
  }
  return ok;
}

bool SettingsFile::Modify(const std::function<bool(SettingsHive&)>& change) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto batch = batches_.find(std::this_thread::get_id());
    if (batch != batches_.end()) {
      SettingsHive hive = *batch->second.current;
      if (!change(hive)) return false;
      batch->second.current = std::make_shared<const SettingsHive>(std::move(hive));
      return true;
    }
  }
  return Commit(change);
}

std::shared_ptr<const SettingsHive> SettingsFile::BeginBatch() {
  std::lock_guard<std::mutex> lock(mutex_);
  Batch& batch = batches_[std::this_thread::get_id()];
  if (batch.depth++ == 0) {
    const Stamp now = CurrentStamp();
    if (!cached_ || !(now == stamp_)) cached_ = Load(stamp_);
    batch.base = batch.current = cached_;
  }
  return batch.current;
}

void SettingsFile::RollBack(const std::shared_ptr<const SettingsHive>& to) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto batch = batches_.find(std::this_thread::get_id());
  if (batch != batches_.end()) batch->second.current = to;
}

bool SettingsFile::EndBatch(bool keep) {
  std::shared_ptr<const SettingsHive> base, current;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto batch = batches_.find(std::this_thread::get_id());
    if (batch == batches_.end()) return false;
    if (--batch->second.depth > 0) return true;
    base = std::move(batch->second.base);
    current = std::move(batch->second.current);
    batches_.erase(batch);
  }
  if (!keep) return false;
  if (current == base || *current == *base) return true;
  return Commit([&](SettingsHive& hive) {
    SettingsHive::ApplyChanges(*base, *current, hive);
    return true;
  });
}

bool SettingsFile::Commit(const std::function<bool(SettingsHive&)>& change) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
  }
  // The lock file guards the whole read-change-write against other threads
  // (each opens its own description) and other processes.
  FileDescriptor lockFd(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lockFd.get() < 0) return false;
  while (::flock(lockFd.get(), LOCK_EX) != 0)
    if (errno != EINTR) return false;

  std::lock_guard<std::mutex> lock(mutex_);
  Stamp stamp;
  SettingsHive hive = *Load(stamp);
  if (!change(hive)) return false;
  if (!Save(hive)) return false;
  cached_ = std::make_shared<const SettingsHive>(std::move(hive));
  stamp_ = CurrentStamp();
  return true;
}

SettingsBatch::SettingsBatch(std::shared_ptr<SettingsFile> file)
    : file_(std::move(file)), exceptions_(std::uncaught_exceptions()) {
  if (file_) start_ = file_->BeginBatch();
}

SettingsBatch::~SettingsBatch() {
  if (!file_ || !open_) return;
  const bool unwinding = std::uncaught_exceptions() > exceptions_;
  try {
    if (unwinding) file_->RollBack(start_);
    if (!file_->EndBatch(!unwinding) && !unwinding)
      TVEDebug::OutputDebugStringFmt("Settings store %s: changes not written", file_->Path());
  } catch (...) {
    // Nothing may leave a destructor; the file keeps what it held.
  }
}

bool SettingsBatch::Commit() {
  if (!file_) return false;
  if (!open_) return result_;
  open_ = false;
  result_ = file_->EndBatch(true);
  return result_;
}

}  // namespace tavrilon
