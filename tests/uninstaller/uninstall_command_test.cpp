#include "uninstaller/uninstall_command.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QTimer>

#include <cerrno>
#include <cstring>

#include "uninstaller/tool_process.h"
#include "uninstaller_fixture.h"

namespace tavrilon::uninstaller {
namespace {

// Runs the test inside `dir` as the current folder.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& dir) {
    char buf[4096];
    old_ = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~ScopedCurrentFolder() { (void)chdir(old_.c_str()); }

 private:
  std::string old_;
};

TEST(UninstallCommand, ToolByVersionArgumentsAndFolder) {
  struct Case {
    const char* version;
    const char* tool;
  } cases[] = {
      {"5.40.24", "DriverUninstaller2_5.exe"},
      {"5", "DriverUninstaller2_5.exe"},
      {"50.1", "DriverUninstaller2_5.exe"},
      {"6.7.4", "DriverUninstaller.exe"},
      {"", "DriverUninstaller.exe"},
      {" 5.4", "DriverUninstaller.exe"},
      {"4.5", "DriverUninstaller.exe"},
  };
  const std::string key = "VCP CP210x Cardinal\\{a1}";
  for (const Case& c : cases) {
    EXPECT_EQ(ToolFileName(c.version), c.tool) << c.version;
    // The program word is the same for both tools; the key is one element.
    const TUninstallCommand expected{std::string("/opt/tavrilon/") + c.tool, {"DriverUninstaller.exe", key}};
    EXPECT_EQ(UninstallCommand(c.version, key, "/opt/tavrilon"), expected) << c.version;
    EXPECT_EQ(UninstallCommand(c.version, key, "/opt/tavrilon/"), expected) << c.version;
  }
}

TEST(UninstallCommand, SummaryText) {
  EXPECT_EQ(UninstalledText(0), "0 device drivers uninstalled");
  EXPECT_EQ(UninstalledText(1), "1 device driver uninstalled");
  EXPECT_EQ(UninstalledText(2), "2 device drivers uninstalled");
  EXPECT_EQ(UninstalledText(11), "11 device drivers uninstalled");
}

TEST(UninstallCommand, ToolIsNeverTakenFromTheCurrentFolder) {
  // A tool planted in the current folder would record its run.
  test::ToolFolder decoy;
  decoy.Exits("DriverUninstaller2_5.exe", 0);
  decoy.Exits("DriverUninstaller.exe", 0);
  const std::string programDir = test::MakeTempDir("empty");
  ScopedCurrentFolder cwd(decoy.Dir());

  for (const char* version : {"5.40.24", "6.7.4"}) {
    const TUninstallCommand command = UninstallCommand(version, "VCP CP210x Cardinal\\x", programDir);
    EXPECT_EQ(command.program, programDir + "/" + ToolFileName(version));
    try {
      StartTool(command);
      ADD_FAILURE() << "started without a tool in the program folder";
    } catch (const EUninstallError& e) {
      // The system's text and the full path of the tool that was looked for.
      EXPECT_EQ(std::string(e.what()), "Cannot start \"" + command.program + "\".\n" + std::strerror(ENOENT));
    }
  }
  EXPECT_TRUE(decoy.Runs().empty());
}

// The wait ends with the tool, however it ended, also when it was reaped
// elsewhere before the wait began (then how it ended is not known).
TEST(UninstallCommand, TheWaitEndsWhenTheToolHasEnded) {
  struct Case {
    const char* name;
    const char* script;
    bool reapedElsewhere;
    TToolEnd::Kind kind;
    int code;
  } cases[] = {
      {"exit code 3", "exit 3", false, TToolEnd::Kind::Exited, 3},
      {"killed", "kill -9 $$", false, TToolEnd::Kind::Signalled, 9},
      {"reaped by someone else", "exit 3", true, TToolEnd::Kind::Exited, 0},
  };
  for (const Case& c : cases) {
    const pid_t pid = StartTool({"/bin/sh", {"sh", "-c", c.script}});
    if (c.reapedElsewhere) {
      int status = 0;
      ASSERT_TRUE(tavrilon::test::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
          << c.name << ": the tool did not end";
    }
    TToolWaiter waiter(pid);
    // Bounded: a wait that does not see the end is given up.
    QTimer::singleShot(10000, &waiter, &TToolWaiter::Abandon);
    const TToolEnd end = waiter.Wait();
    EXPECT_EQ(end.kind, c.kind) << c.name;
    EXPECT_EQ(end.code, c.code) << c.name;
  }
}

}  // namespace
}  // namespace tavrilon::uninstaller
