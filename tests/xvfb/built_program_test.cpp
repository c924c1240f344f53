// The built tavrilon program itself, started as a user starts it and driven
// through xdotool: an error that leaves a command (Edit Parameters on a
// damaged parameter file) is shown in a box and the program goes on, also
// when what it writes to standard error has no reader any more (a closed
// terminal, `tavrilon 2>&1 | head`): that write fails, it does not end the
// program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"
#include "x_tools.h"

extern char** environ;

namespace tavrilon::test {
namespace {

using namespace std::chrono_literals;

// The program running with its standard error on a pipe the test reads.
class TRunningProgram {
 public:
  TRunningProgram(const std::vector<std::string>& env) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return;
    errRead_ = err[0];
    fcntl(errRead_, F_SETFL, O_NONBLOCK);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) vars.emplace_back(*e);
    for (const std::string& mine : env)
      std::erase_if(vars, [&](const std::string& v) { return v.rfind(mine.substr(0, mine.find('=') + 1), 0) == 0; });
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string program = TAVRILON_PROGRAM_FILE;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, err[1], 2);
    // As a shell starts it: the broken-pipe signal at its default (ending the process).
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, program.c_str(), &files, &attr, argv, envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    close(err[1]);
  }
  ~TRunningProgram() {
    CloseErrorOutput();
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t Pid() const { return pid_; }

  // What the program wrote to standard error so far.
  const std::string& ErrorOutput() {
    char buf[4096];
    ssize_t n;
    while (errRead_ >= 0 && (n = read(errRead_, buf, sizeof buf)) > 0) errors_.append(buf, static_cast<size_t>(n));
    return errors_;
  }
  // The reader goes away: the program's next write to standard error has none.
  void CloseErrorOutput() {
    if (errRead_ >= 0) close(errRead_);
    errRead_ = -1;
  }
  // How the program ended; none while it runs.
  std::optional<int> Ended() {
    if (!status_ && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    }
    return status_;
  }

 private:
  pid_t pid_ = 0;
  int errRead_ = -1;
  std::string errors_;
  std::optional<int> status_;
};

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "ended with exit code " + std::to_string(WEXITSTATUS(status));
}

// The visible windows of process `pid`.
QStringList WindowsOf(pid_t pid) {
  QString out;
  RunTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", QString::number(pid)}, &out);
  return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A visible window of `pid` other than `main` (a dialog); "" when none.
QString DialogOf(pid_t pid, const QString& main) {
  for (const QString& w : WindowsOf(pid))
    if (w != main) return w;
  return {};
}

bool Xdo(const QStringList& args) { return RunTool(QStringLiteral("xdotool"), args); }

TEST(BuiltProgram, ACommandsErrorIsShownAndTheProgramGoesOnWithoutAReaderOfItsErrors) {
  const std::string home = MakeTempDir("home");
  const std::string damaged = MakeTempDir("files") + "/DAMAGED.TPF";
  std::ofstream(damaged, std::ios::binary) << std::string("TPF0\x0aTPara", 10);
  TRunningProgram program({"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DATA_HOME=" + home + "/.data",
                           "XDG_CACHE_HOME=" + home + "/.cache", "XDG_CONFIG_DIRS=" + home + "/etc",
                           "TAVRILON_DEBUG=1", "QT_QPA_PLATFORM=xcb"});
  ASSERT_GT(program.Pid(), 0) << "the program did not start";
  bool told = false;
  const auto alive = [&] {
    const std::optional<int> ended = program.Ended();
    if (ended && !told) ADD_FAILURE() << "the program " << HowItEnded(*ended);
    told = told || ended;
    return !ended;
  };

  // The main window, alone once the splash window has gone.
  QString main;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const QStringList windows = WindowsOf(program.Pid());
        if (windows.size() == 1) main = windows.front();
        return !main.isEmpty() || !alive();
      },
      60s));
  ASSERT_FALSE(main.isEmpty()) << "no main window";

  // Edit Parameters (Ctrl+E) asks for a file: the damaged one is typed in;
  // the error leaves the command and is shown.  Returns the box.
  const auto editDamagedFile = [&]() -> QString {
    if (!Xdo({"windowactivate", "--sync", main, "key", "--clearmodifiers", "ctrl+e"})) return {};
    QString prompt;
    if (!WaitUntil([&] { return !(prompt = DialogOf(program.Pid(), main)).isEmpty() || !alive(); }, 30s) ||
        prompt.isEmpty())
      return {};
    Xdo({"windowactivate", "--sync", prompt});
    Xdo({"type", "--delay", "5", QString::fromStdString(damaged)});
    Xdo({"key", "Return"});
    QString box;
    WaitUntil([&] { return (!(box = DialogOf(program.Pid(), main)).isEmpty() && box != prompt) || !alive(); }, 30s);
    return box == prompt ? QString() : box;
  };

  const QString box = editDamagedFile();
  ASSERT_FALSE(box.isEmpty()) << "no error box; standard error: " << program.ErrorOutput();
  // The application object took the error that left the command.
  EXPECT_TRUE(WaitUntil([&] {
    return program.ErrorOutput().find("Error in an event handler: Stream read error") != std::string::npos;
  })) << program.ErrorOutput();
  ASSERT_TRUE(Xdo({"windowactivate", "--sync", box, "key", "Return"}));
  ASSERT_TRUE(WaitUntil([&] { return DialogOf(program.Pid(), main).isEmpty() || !alive(); }, 30s));
  ASSERT_TRUE(alive());

  // Nobody reads its errors now: the same error is written there again, and
  // shown, and the program goes on.
  program.CloseErrorOutput();
  const QString again = editDamagedFile();
  ASSERT_FALSE(again.isEmpty()) << "no error box after standard error lost its reader";
  ASSERT_TRUE(Xdo({"windowactivate", "--sync", again, "key", "Return"}));
  ASSERT_TRUE(WaitUntil([&] { return DialogOf(program.Pid(), main).isEmpty() || !alive(); }, 30s));
  ASSERT_TRUE(alive());

  // Closed as the user closes it: it ends by itself.
  ASSERT_TRUE(Xdo({"windowactivate", "--sync", main, "key", "--clearmodifiers", "alt+F4"}));
  ASSERT_TRUE(WaitUntil([&] { return program.Ended().has_value(); }, 30s)) << "the program did not end";
  EXPECT_EQ(HowItEnded(*program.Ended()), "ended with exit code 0");
}

}  // namespace
}  // namespace tavrilon::test
