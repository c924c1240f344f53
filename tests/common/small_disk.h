// A small disk of its own (a tmpfs, 4 KiB unless told) mounted on a folder for
// as long as the object lives, for prints into a file on a disk that is full.
// Only a run as root allowed to mount can make one: REQUIRE_SMALL_DISK skips
// the test, with the reason, where mounting is not allowed, and fails it when
// a mount that is allowed fails.
#pragma once

#include <sys/mount.h>
#include <cerrno>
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
  // Mounting is not allowed to this run (not root, or root in a sandbox).
  bool Refused() const { return !mounted_ && (error_ == EPERM || error_ == EACCES); }
  int Error() const { return error_; }

 private:
  std::string dir_;
  bool mounted_ = false;
  int error_ = 0;
};

}  // namespace tavrilon::test
