/*
 * Holds a settings store as an in-memory hive and writes changes back so that threads and
 * processes can share one file. Reads use a cached snapshot, reloaded when the file's stamp
 * differs. A write outside a batch goes through Commit: take the lock file, load afresh, change,
 * save, renew the cache. Inside a batch the calling thread works on its own hive and list of
 * changes, which the outermost EndBatch replays onto the file. mutex_ guards cache, batches and
 * last error; it is not recursive, so it is released before Failed, LastError or Commit is called.
 */
#include "foundation/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>

#include "foundation/config/user_file.h"
#include "foundation/debug_output.h"

namespace tavrilon {
namespace {

// Sole owner of a descriptor: copying is deleted because two owners would close the same number
// twice. A negative descriptor from a failed open is accepted and never closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Appends to data until end of file. A read interrupted by a signal is retried; on another error
// the result is false and data may hold a partial text.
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

// Objects are shared by the exact path string, so their users share one cache and one set of
// batches. The map holds weak pointers: an object dies with its last user, and the next Open
// refills the expired slot.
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
  // Nanoseconds tell apart writes within one second: 5 s and 20 ns give 5000000020.
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

std::shared_ptr<const SettingsHive> SettingsFile::Load(Stamp& stamp) const {
  // The stamp is taken before reading. If the file is replaced in between, the newer text is kept
  // under the older stamp, and the next comparison reloads it; the other order could leave old
  // text cached as current.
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
  // A thread with an open batch sees its own pending changes; other threads still get the file's
  // state.
  if (batch != batches_.end()) return batch->second.current;
  const Stamp now = CurrentStamp();
  if (!cached_ || !(now == stamp_)) cached_ = Load(stamp_);
  return cached_;
}

void SettingsFile::Failed(const std::string& error) {
  TVEDebug::OutputDebugStringFmt("Settings store %s not written: %s", path_, error);
  std::lock_guard<std::mutex> lock(mutex_);
  lastError_ = error;
}

std::string SettingsFile::LastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

bool SettingsFile::Save(const SettingsHive& hive) {
  // A store with no write permission for anyone was made so by its user: it
  // is refused, as the system refuses one who is not its owner.
  struct stat st {};
  // Mode 0444 has no write bit and is refused; 0644 leaves 0200 and passes.
  if (::stat(path_.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
    Failed(UserFileError(EUserFile(path_, EACCES), path_).what());
    return false;
  }
  const std::string text = hive.ToText();
  try {
    SaveUserFile(path_, ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  } catch (const std::exception& e) {
    Failed(e.what());
    return false;
  }
  return true;
}

// Within a batch, change edits a copy while mutex_ is held, so it must not call back into this
// object; if it returns false the batch stays as it was. Otherwise the differences are recorded
// for EndBatch to replay.
bool SettingsFile::Modify(const std::function<bool(SettingsHive&)>& change) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto batch = batches_.find(std::this_thread::get_id());
    if (batch != batches_.end()) {
      SettingsHive hive = *batch->second.current;
      if (!change(hive)) return false;
      for (SettingsChange& c : SettingsHive::Changes(*batch->second.current, hive))
        batch->second.changes.push_back(std::move(c));
      batch->second.current = std::make_shared<const SettingsHive>(std::move(hive));
      return true;
    }
  }
  return Commit(change);
}

bool SettingsFile::Change(const std::vector<SettingsChange>& changes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto batch = batches_.find(std::this_thread::get_id());
    if (batch != batches_.end()) {
      SettingsHive hive = *batch->second.current;
      for (const SettingsChange& c : changes) {
        c.ApplyTo(hive);
        batch->second.changes.push_back(c);
      }
      batch->second.current = std::make_shared<const SettingsHive>(std::move(hive));
      return true;
    }
  }
  return Commit([&](SettingsHive& hive) {
    bool any = false;
    // ApplyTo stands first so that it runs for every change; with any in front, the first
    // effective change would short-circuit the rest.
    for (const SettingsChange& c : changes) any = c.ApplyTo(hive) || any;
    // False here means the file already held everything. Commit then clears the last error, which
    // is how the test below reports success for a non-empty list.
    return any;
  }) || (!changes.empty() && LastError().empty());
}

SettingsFile::Mark SettingsFile::BeginBatch() {
  std::lock_guard<std::mutex> lock(mutex_);
  Batch& batch = batches_[std::this_thread::get_id()];
  // Only the outermost call takes a snapshot; nested calls join the same batch and get a mark of
  // its present state.
  if (batch.depth++ == 0) {
    const Stamp now = CurrentStamp();
    if (!cached_ || !(now == stamp_)) cached_ = Load(stamp_);
    batch.current = cached_;
    batch.changes.clear();
  }
  return Mark{batch.current, batch.changes.size()};
}

SettingsFile::Mark SettingsFile::BatchMark() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto batch = batches_.find(std::this_thread::get_id());
  if (batch == batches_.end()) return {};
  return Mark{batch->second.current, batch->second.changes.size()};
}

void SettingsFile::RollBack(const Mark& to) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto batch = batches_.find(std::this_thread::get_id());
  if (batch == batches_.end() || !to.hive) return;
  batch->second.current = to.hive;
  // With a mark at 2 and 5 changes recorded, the last 3 are dropped. The list is only ever
  // shortened.
  if (batch->second.changes.size() > to.changes) batch->second.changes.resize(to.changes);
}

// Replays the changes made since the mark onto what was shown and rebuilds the batch from those
// kept. If 80 was shown and is set again while the store holds 100, the change is dropped and 100
// stays. Setting 90 and then 80 keeps both, as each alters the probe.
void SettingsFile::KeepOnlyChanging(const Mark& since, const SettingsHive& shown) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto batch = batches_.find(std::this_thread::get_id());
  if (batch == batches_.end() || !since.hive) return;
  std::vector<SettingsChange>& changes = batch->second.changes;
  SettingsHive hive = *since.hive;
  SettingsHive probe = shown;
  std::vector<SettingsChange> kept(changes.begin(), changes.begin() + static_cast<long>(since.changes));
  for (size_t i = since.changes; i < changes.size(); ++i) {
    // A change that leaves what was shown as it was is no change of the
    // user's; a value the store lacks still gets what was shown.
    const SettingsChange& c = changes[i];
    const RegKey* key = c.kind == SettingsChange::kSetValue ? since.hive->FindKey(c.path) : nullptr;
    const bool lacking = c.kind == SettingsChange::kSetValue && !(key && SettingsHive::FindValue(*key, c.value.name));
    if (!c.ApplyTo(probe) && !lacking) continue;
    changes[i].ApplyTo(hive);
    kept.push_back(std::move(changes[i]));
  }
  changes = std::move(kept);
  batch->second.current = std::make_shared<const SettingsHive>(std::move(hive));
}

bool SettingsFile::EndBatch(bool keep) {
  std::vector<SettingsChange> changes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto batch = batches_.find(std::this_thread::get_id());
    if (batch == batches_.end()) return false;
    // An inner level returns true whatever keep says, and nothing is written yet; to discard its
    // changes, call RollBack first.
    if (--batch->second.depth > 0) return true;
    changes = std::move(batch->second.changes);
    // The batch must be gone before Change runs, or Change would find it and record the changes
    // again instead of writing them.
    batches_.erase(batch);
  }
  if (!keep) return false;
  // Each change is laid onto the file as it is now; one that finds it so
  // already writes nothing.
  return changes.empty() || Change(changes);
}

bool SettingsFile::Commit(const std::function<bool(SettingsHive&)>& change) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      Failed(UserFileError(EUserFile(folder.string(), ec.value(), true), path_).what());
      return false;
    }
  }
  // The lock file guards the whole read-change-write against other threads
  // and other processes: every instance of the program takes it (the store
  // itself is replaced by each write, so it is no lock of its own).  Where it
  // cannot be made the folder is locked instead.
  {
    const FileDescriptor made(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  }
  std::optional<TUserFileLock> lockFile;
  try {
    lockFile.emplace(path_ + ".lock");
  } catch (const EUserFile& e) {
    Failed(UserFileError(e, path_).what());
    return false;
  }

  Stamp stamp;
  SettingsHive hive;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Reads the file rather than the cache, since another process may have written it before the
    // lock was gained.
    hive = *Load(stamp);
  }
  if (!change(hive)) {
    std::lock_guard<std::mutex> lock(mutex_);
    lastError_.clear();
    return false;
  }
  if (!Save(hive)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  lastError_.clear();
  cached_ = std::make_shared<const SettingsHive>(std::move(hive));
  // The lock file is still held, so this stamp belongs to the text just saved and the next
  // Snapshot need not read it again.
  stamp_ = CurrentStamp();
  return true;
}

SettingsBatch::SettingsBatch(std::shared_ptr<SettingsFile> file)
    : file_(std::move(file)), exceptions_(std::uncaught_exceptions()) {
  if (file_) start_ = file_->BeginBatch();
}

// Ends the batch on the thread that began it, as batches are found by thread id. When an exception
// leaves the scope, only changes since start_ are undone, so an enclosing batch keeps its earlier
// ones.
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
  // Cleared first so that the destructor does not end the batch a second time; later calls return
  // the stored result.
  open_ = false;
  result_ = file_->EndBatch(true);
  return result_;
}

}  // namespace tavrilon
