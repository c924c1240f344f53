// Where the debug trace goes: nowhere by default, standard error with
// TAVRILON_DEBUG, the file named by TAVRILON_DEBUG_LOG, and a capturing sink
// while one is installed.  The environment is read once per process, so the
// first three run in a child process of this test program.
#include "foundation/debug_output.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace tavrilon {
namespace {

constexpr const char* kChildVar = "TAVRILON_DEBUG_OUTPUT_CHILD";

// Runs in the child process only: writes two lines to the trace.
TEST(DebugOutputChild, WritesTwoLines) {
  if (!std::getenv(kChildVar)) GTEST_SKIP() << "runs as a child of DebugOutput.GoesWhereTheEnvironmentSays";
  TVEDebug::OutputDebugString("first trace line");
  TVEDebug::OutputDebugStringFmt("SetThreadName: %d = '%s'", 42, "Worker");
}

struct ChildRun {
  std::string err;
  bool finished = false;
};

// Runs this test program's child test with the environment changed by `vars`
// and collects its standard error.  A plain fork and exec, which the thread
// sanitizer follows (a process spawned through the shared address space would
// confuse its bookkeeping of the parent).
ChildRun RunChild(const std::vector<std::pair<std::string, std::string>>& vars) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    std::string name = v.substr(0, v.find('='));
    // The child runs its one test whatever shard this process is.
    if (name == "TAVRILON_DEBUG" || name == "TAVRILON_DEBUG_LOG" || name.rfind("GTEST_", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back(std::string(kChildVar) + "=1");
  for (const auto& [k, v] : vars) env.push_back(k + "=" + v);
  std::string exe = QCoreApplication::applicationFilePath().toStdString();
  std::vector<std::string> args = {exe, "--gtest_filter=DebugOutputChild.WritesTwoLines", "--gtest_brief=1"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  ChildRun r;
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(errPipe[1], 2);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 1);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(errPipe[1]);
  if (pid < 0) {
    close(errPipe[0]);
    return r;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buf[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{errPipe[0], POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
    ssize_t n = read(errPipe[0], buf, sizeof buf);
    if (n <= 0) break;  // end of output: the child has closed its side
    r.err.append(buf, static_cast<size_t>(n));
  }
  close(errPipe[0]);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return r;
    }
    poll(nullptr, 0, 10);  // the child is past its output; reap it
  }
  r.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

TEST(DebugOutput, GoesWhereTheEnvironmentSays) {
  const std::string lines = "first trace line\nSetThreadName: 42 = 'Worker'\n";

  ChildRun quiet = RunChild({});
  ASSERT_TRUE(quiet.finished) << quiet.err;
  EXPECT_EQ(quiet.err.find("trace line"), std::string::npos) << quiet.err;

  ChildRun toStderr = RunChild({{"TAVRILON_DEBUG", "1"}});
  ASSERT_TRUE(toStderr.finished) << toStderr.err;
  EXPECT_NE(toStderr.err.find(lines), std::string::npos) << toStderr.err;

  // The log file is appended to, line by line.
  std::string log = test::MakeTempDir("debug") + "/trace.log";
  std::ofstream(log) << "earlier\n";
  ChildRun toFile = RunChild({{"TAVRILON_DEBUG_LOG", log}});
  ASSERT_TRUE(toFile.finished) << toFile.err;
  EXPECT_EQ(test::FileText(log), "earlier\n" + lines);
  EXPECT_EQ(toFile.err.find("trace line"), std::string::npos) << toFile.err;
}

TEST(DebugOutput, CapturingSinkTakesEveryLineAndHandsBack) {
  std::vector<std::string> outer, inner;
  {
    ScopedDebugSink a([&](std::string_view l) { outer.emplace_back(l); });
    TVEDebug::OutputDebugString("one");
    {
      ScopedDebugSink b([&](std::string_view l) { inner.emplace_back(l); });
      TVEDebug::OutputDebugStringFmt("%s=%.2f", "two", 2.5);
      // A bad format never throws from the trace; the line says what went wrong.
      TVEDebug::OutputDebugStringFmt("%d", "x");
    }
    TVEDebug::OutputDebugString("three");
  }
  EXPECT_EQ(outer, (std::vector<std::string>{"one", "three"}));
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0], "two=2.50");
  EXPECT_EQ(inner[1].rfind("%d [bad debug format: ", 0), 0u) << inner[1];
}

}  // namespace
}  // namespace tavrilon
