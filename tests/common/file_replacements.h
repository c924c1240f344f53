// Counts how often a file is written as a whole: a new file renamed over it,
// as every atomic save does (the settings store's among them).  The file's
// folder is watched with inotify, so the writer needs nothing of its own.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tavrilon::test {

class FileReplacements {
 public:
  // The folder of `path` must exist.
  explicit FileReplacements(const std::string& path)
      : name_(std::filesystem::path(path).filename().string()),
        fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) {
      const std::string folder = std::filesystem::path(path).parent_path().string();
      // The temporary file's move comes between two moves onto the file, so
      // that inotify does not merge them into one event.
      if (::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0) broken_ = true;
    } else {
      broken_ = true;
    }
  }
  ~FileReplacements() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileReplacements(const FileReplacements&) = delete;
  FileReplacements& operator=(const FileReplacements&) = delete;

  // Replacements since the object was made; -1 when they could not be counted
  // (no watch, or more events than the queue holds).
  int Count() {
    alignas(inotify_event) char buf[16384];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        if (ev->mask & IN_Q_OVERFLOW) broken_ = true;
        if ((ev->mask & IN_MOVED_TO) && ev->len && name_ == ev->name) ++count_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    return broken_ ? -1 : count_;
  }

 private:
  std::string name_;
  int fd_;
  int count_ = 0;
  bool broken_ = false;
};

}  // namespace tavrilon::test
