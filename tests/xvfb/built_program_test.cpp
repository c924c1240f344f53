// The built tavrilon program itself, started as a user starts it and driven
// through xdotool: its standard error has no reader (a closed terminal,
// `tavrilon 2>&1 | head` after head ended), and with debug output on every
// line it writes there fails, without ending the program; an error that
// leaves a command (Edit Parameters on a damaged parameter file) is shown in
// an error box, and the program goes on.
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

// The program running with its standard error on a pipe nobody reads.
class TRunningProgram {
 public:
  explicit TRunningProgram(const std::vector<std::string>& env) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return;
    close(err[0]);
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
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t Pid() const { return pid_; }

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

// Whether the window manager manages `window`: not a popup (a completion
// list, a tooltip), which Qt also titles with the program's name.
bool Managed(const QString& window) {
  QString out;
  return RunTool(QStringLiteral("xwininfo"), {"-id", window}, &out) &&
         out.contains(QStringLiteral("Override Redirect State: no"));
}

// A visible window of `pid` other than `main` that the window manager
// manages (a dialog); "" when none.
QString DialogOf(pid_t pid, const QString& main) {
  for (const QString& w : WindowsOf(pid))
    if (w != main && Managed(w)) return w;
  return {};
}

bool Xdo(const QStringList& args) { return RunTool(QStringLiteral("xdotool"), args); }

TEST(BuiltProgram, RunsWithoutAReaderOfItsErrorsAndShowsACommandsError) {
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

  // The main window (its title names the profile), alone once the splash
  // window has gone.
  QString main;
  WaitFor("the program's main window, alone", [&] {
    const QStringList windows = WindowsOf(program.Pid());
    QString title;
    if (windows.size() == 1 && RunTool(QStringLiteral("xdotool"), {"getwindowname", windows.front()}, &title) &&
        title.contains(QStringLiteral("Profile:")))
      main = windows.front();
    return !main.isEmpty() || !alive();
  });
  ASSERT_FALSE(main.isEmpty()) << "no main window";

  // Edit Parameters (Ctrl+E) asks for a file: the damaged one is typed in;
  // the error leaves the command and is shown.  Returns the box (its title
  // in `title`).
  const auto editDamagedFile = [&](QString& title) -> QString {
    if (!Xdo({"windowactivate", "--sync", main, "key", "--clearmodifiers", "ctrl+e"})) return {};
    QString prompt;
    WaitFor("Edit Parameters' file prompt", [&] { return !(prompt = DialogOf(program.Pid(), main)).isEmpty() || !alive(); });
    if (prompt.isEmpty()) return {};
    Xdo({"windowactivate", "--sync", prompt});
    Xdo({"type", "--delay", "5", QString::fromStdString(damaged)});
    Xdo({"key", "Return"});
    // The box is the next titled dialog: the file dialog's completion list,
    // shown while the name is typed, may still stand for a moment (a popup,
    // which DialogOf passes over).
    QString box;
    const auto titledBox = [&] {
      box = DialogOf(program.Pid(), main);
      title.clear();
      return !box.isEmpty() && box != prompt &&
             RunTool(QStringLiteral("xdotool"), {"getwindowname", box}, &title) && !title.trimmed().isEmpty();
    };
    WaitFor("the error box", [&] { return titledBox() || !alive(); });
    if (box == prompt || box.isEmpty()) return {};
    return box;
  };

  // Twice: the program goes on after the first error as it was.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    QString title;
    const QString box = editDamagedFile(title);
    ASSERT_FALSE(box.isEmpty()) << "no error box";
    EXPECT_EQ(title.trimmed(), QStringLiteral("Error"));
    ASSERT_TRUE(Xdo({"windowactivate", "--sync", box, "key", "Return"}));
    WaitFor("the error box closed", [&] { return DialogOf(program.Pid(), main).isEmpty() || !alive(); });
    ASSERT_TRUE(alive());
  }

  // Closed as the user closes it: it ends by itself.
  ASSERT_TRUE(Xdo({"windowactivate", "--sync", main, "key", "--clearmodifiers", "alt+F4"}));
  WaitFor("the program's end", [&] { return program.Ended().has_value(); });
  EXPECT_EQ(HowItEnded(*program.Ended()), "ended with exit code 0");
}

}  // namespace
}  // namespace tavrilon::test
