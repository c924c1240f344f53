// A disk of 4 KiB of its own (a tmpfs) mounted on a folder for as long as the
// object lives, for prints into a file on a disk that is full.  Only a run as
// root can mount one; REQUIRE_SMALL_DISK skips the test elsewhere and fails
// it when a run as root cannot.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <string>

#define REQUIRE_SMALL_DISK(disk)                                                          \
  if (!(disk).Mounted()) {                                                                \
    if (geteuid() != 0) GTEST_SKIP() << "a small disk is mounted only by a run as root"; \
    FAIL() << "no small disk could be mounted";                                           \
  }

namespace tavrilon::test {

class SmallDisk {
 public:
  explicit SmallDisk(const QString& dir) : dir_(QFile::encodeName(dir).toStdString()) {
    mounted_ = QDir().mkpath(dir) && ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=4k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount(dir_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

}  // namespace tavrilon::test
