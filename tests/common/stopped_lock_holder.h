// Another program that took a file's lock (flock, as every save does) and then
// stopped (SIGSTOP) while holding it: the lock is never released until the
// object ends, which kills it.  Only system calls run in the child.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tavrilon::test {

class StoppedLockHolder {
 public:
  explicit StoppedLockHolder(const std::string& file) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      const char one = 1;
      if (::write(ready[1], &one, 1) != 1) ::_exit(1);
      ::raise(SIGSTOP);
      ::_exit(0);
    }
    ::close(ready[1]);
    if (pid_ < 0) {
      ::close(ready[0]);
      return;
    }
    // The order of events bounds this: the child tells it holds the lock, or
    // it ended (the pipe closes); a minute is only the child's deadline.
    pollfd told{ready[0], POLLIN, 0};
    char got = 0;
    holding_ = ::poll(&told, 1, 60000) == 1 && ::read(ready[0], &got, 1) == 1 && got == 1;
    ::close(ready[0]);
    int status = 0;
    holding_ = holding_ && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
  }
  ~StoppedLockHolder() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  StoppedLockHolder(const StoppedLockHolder&) = delete;
  StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;
  // It holds the file's lock and is stopped.
  bool Holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace tavrilon::test
