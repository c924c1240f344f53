// A test run as root that acts as another user for a while.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace tavrilon::test {

// The process's effective user and group become `id` for as long as the
// object lives (a run as root, which takes them back after).
class AsUser {
 public:
  explicit AsUser(uid_t id) : ok_(::setegid(id) == 0 && ::seteuid(id) == 0) {}
  ~AsUser() {
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace tavrilon::test
