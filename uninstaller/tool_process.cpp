#include "uninstaller/tool_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include "foundation/format.h"
#include "foundation/main_thread.h"

extern char** environ;

namespace tavrilon::uninstaller {
namespace {

// Polling step when the kernel gives no process descriptor to watch.
constexpr int kPollMs = 100;

class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    // The tool starts with default signal handling and nothing blocked,
    // whatever this program changed for itself.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

int PidFdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  errno = ENOSYS;
  return -1;
#endif
}

std::string SignalName(int sig) {
  const char* name = ::strsignal(sig);
  return name ? std::string(name) : std::string("unknown signal");
}

}  // namespace

pid_t StartTool(const TUninstallCommand& command) {
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  SpawnAttributes attr;
  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, command.program.c_str(), nullptr, attr.get(), argv.data(), environ);
  if (err != 0)
    throw EUninstallError(Fmt("Cannot start \"%s\".\n%s", command.program, std::string(std::strerror(err))));
  return pid;
}

TToolWaiter::TToolWaiter(pid_t pid, QObject* parent) : QObject(parent), pid_(pid) {}

bool TToolWaiter::Reap() {
  if (ended_) return true;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  ended_ = true;
  if (r == pid_ && WIFSIGNALED(status)) {
    end_ = {TToolEnd::Kind::Signalled, WTERMSIG(status)};
  } else {
    // Reaped by someone else (ECHILD): it has ended, how is not known.
    end_ = {TToolEnd::Kind::Exited, r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : 0};
  }
  emit stopWaiting();
  return true;
}

void TToolWaiter::Abandon() {
  abandoned_ = true;
  emit stopWaiting();
}

TToolEnd TToolWaiter::Wait() {
  if (Reap()) return end_;
  if (abandoned_ || ApplicationTerminated()) return {};

  QEventLoop loop;
  connect(this, &TToolWaiter::stopWaiting, &loop, &QEventLoop::quit);
  std::unique_ptr<QSocketNotifier> notifier;
  QTimer poll;
  const int fd = PidFdOpen(pid_);
  if (fd >= 0) {
    // The descriptor becomes readable when the process ends.
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, [this] { Reap(); });
  } else {
    connect(&poll, &QTimer::timeout, this, [this] { Reap(); });
    poll.start(kPollMs);
  }
  // It may have ended between the first look and the watch.
  if (!Reap()) loop.exec();
  notifier.reset();
  if (fd >= 0) ::close(fd);
  // The loop also ends when the application quits: the tool is left running.
  return ended_ ? end_ : TToolEnd{};
}

void CheckToolEnd(const TToolEnd& end, const std::string& program) {
  if (end.kind == TToolEnd::Kind::Signalled)
    throw EUninstallError(Fmt("\"%s\" was ended by signal %d (%s).", program, end.code, SignalName(end.code)));
}

}  // namespace tavrilon::uninstaller
