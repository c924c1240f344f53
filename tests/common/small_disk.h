// A small disk of its own (a tmpfs, 4 KiB unless told) mounted on a folder for
// as long as the object lives, for saves onto a disk that is full (or filled,
// or made read-only).
// Only a run as root allowed to mount can make one: REQUIRE_SMALL_DISK skips
// the test, with the reason, where mounting is not allowed, and fails it when
// a mount that is allowed fails.
#pragma once

#include <sys/mount.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>

#define REQUIRE_SMALL_DISK(disk)                                                             \
  ASSERT_TRUE((disk).Mounted() || (disk).Refused())                                          \
      << "no small disk could be mounted: " << std::strerror((disk).Error());                  \
  if (!(disk).Mounted())                                                                     \
  GTEST_SKIP() << "this run may not mount a disk of its own (" << std::strerror((disk).Error()) \
               << "): there is no full disk to print on"

namespace tavrilon::test {

class SmallDisk {
 public:
  explicit SmallDisk(const QString& dir, const char* size = "4k") : dir_(QFile::encodeName(dir).toStdString()) {
    if (!QDir().mkpath(dir)) {
      error_ = errno;
      return;
    }
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    if (!mounted_) error_ = errno;
  }
  ~SmallDisk() {
    if (mounted_) ::umount(dir_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }
  // Fills what is left of the disk with a file of its own ("filler"): no
  // further byte fits.  False when it could not.
  bool Fill() const {
    const std::string filler = dir_ + "/filler";
    FILE* f = std::fopen(filler.c_str(), "wb");
    if (!f) return false;
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    while (std::fwrite("f", 1, 1, f) == 1) {
    }
    const bool full = errno == ENOSPC;
    std::fclose(f);
    return full;
  }
  // Mounts the disk again read-only (the files stay as they are).
  bool MakeReadOnly() const {
    return ::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Mounting is not allowed to this run (not root, or root in a sandbox).
  bool Refused() const { return !mounted_ && (error_ == EPERM || error_ == EACCES); }
  int Error() const { return error_; }

 private:
  std::string dir_;
  bool mounted_ = false;
  int error_ = 0;
};

}  // namespace tavrilon::test
