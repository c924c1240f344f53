/*
 * Spawns an office that listens on a named pipe, and finds running processes by scanning /proc.
 * Start launches the process and leaves the waiting to a detached thread, which reports the end
 * through the atomics of the shared record. OfficeWithPipeRuns searches command lines for the
 * first argument that OfficeAcceptArgs builds, so the pipe argument must stay in front.
 */
#include "app/calc/calc_office.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>


extern char** environ;

namespace tavrilon {

std::shared_ptr<TOfficeProcess> TOfficeProcess::Start(const std::string& program,
                                                      const std::vector<std::string>& args,
                                                      const std::vector<std::string>& env) {
  // These pointers borrow the callers' strings, which must stay unchanged until the spawn returns.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    // Compares the name together with its "=": "AB=1" replaces "AB=0" but leaves "ABC=0". Each
    // entry needs an "=", since npos + 1 is 0 and a comparison of no characters matches every
    // inherited variable.
    for (const std::string& mine : env) replaced |= std::strncmp(*e, mine.c_str(), mine.find('=') + 1) == 0;
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The user's office must not end with the program's terminal or group.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  auto p = std::shared_ptr<TOfficeProcess>(new TOfficeProcess);
  const int err = posix_spawnp(&p->pid_, program.c_str(), &files, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  if (err != 0) throw std::runtime_error(program + ": " + std::strerror(err));
  // Reaps the process whenever it ends; the record outlives the connection.
  std::thread([p] {
    int status = 0;
    while (waitpid(p->pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // The code is stored before the flag, so whoever sees Exited() true reads the final code.
    p->code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    p->exited_ = true;
  }).detach();
  return p;
}

std::vector<std::string> OfficeAcceptArgs(const std::string& pipeName, const std::vector<std::string>& extraArgs) {
  // The ";" after the name also ends it for the search: pipe "x_1" does not match an office on
  // "x_10".
  std::vector<std::string> args{"--accept=pipe,name=" + pipeName + ";urp;", "--norestore", "--nologo",
                                "--nodefault"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return args;
}

namespace {

// A file of /proc; what was read when its process ends meanwhile (a read
// then fails with ESRCH).
std::string ProcFile(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

}  // namespace

std::vector<pid_t> ProcessesWithArgument(const std::string& text) {
  std::vector<pid_t> pids;
  DIR* proc = opendir("/proc");
  if (!proc) return pids;
  while (dirent* e = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    // atoi gives 0 for entries that are not processes, such as "self".
    if (pid <= 0) continue;
    const std::string dir = std::string("/proc/") + e->d_name;
    if (ProcFile(dir + "/cmdline").find(text) == std::string::npos) continue;
    const std::string stat = ProcFile(dir + "/stat");
    // The name in parentheses may itself hold ")", so the last one counts: in "42 (a) b) S" it is
    // at 8 and the state at 10. A zombie ("Z") has ended and is skipped.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') continue;
    pids.push_back(pid);
  }
  closedir(proc);
  return pids;
}

bool OfficeWithPipeRuns(const std::string& pipeName) {
  return !ProcessesWithArgument(OfficeAcceptArgs(pipeName, {}).front()).empty();
}

}  // namespace tavrilon
