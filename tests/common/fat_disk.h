// A FAT file system of a stick, mounted with fusefat, for tests of saves
// onto a disk that keeps no Unix permissions.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace tavrilon::test {

// A FAT file system of a stick, mounted with fusefat, for the life of the
// object; Skip() says why there is none.
class FatDisk {
 public:
  FatDisk() {
    const std::string dir = MakeTempDir("fat");
    image_ = dir + "/stick.img";
    mount_ = dir + "/stick";
    std::filesystem::create_directory(mount_);
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      skip_ = "no FUSE device (/dev/fuse) to mount a FAT file system with";
      return;
    }
    if (std::system("command -v fusefat >/dev/null && command -v mkfs.fat >/dev/null") != 0) {
      skip_ = "fusefat or mkfs.fat (dosfstools) is not installed";
      return;
    }
    const std::string make = "truncate -s 8M '" + image_ + "' && mkfs.fat '" + image_ + "' >/dev/null";
    if (std::system(make.c_str()) != 0) {
      skip_ = "mkfs.fat could not make an image";
      return;
    }
    const std::string mount = "fusefat -o rw+ '" + image_ + "' '" + mount_ + "' >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0) {
      skip_ = "this machine allows no FUSE mount (fusefat failed)";
      return;
    }
    mounted_ = true;
  }
  ~FatDisk() {
    if (mounted_) std::system(("fusermount -u '" + mount_ + "' >/dev/null 2>&1").c_str());
  }
  FatDisk(const FatDisk&) = delete;
  FatDisk& operator=(const FatDisk&) = delete;
  const std::string& Skip() const { return skip_; }
  const std::string& Root() const { return mount_; }

 private:
  std::string image_, mount_, skip_;
  bool mounted_ = false;
};

}  // namespace tavrilon::test
