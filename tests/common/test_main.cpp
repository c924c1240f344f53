// Shared main of the test executables: a private HOME and XDG folders for the run,
// the program's application object, offscreen (TAVRILON_TEST_QPA names another platform), then
// GoogleTest.  A test program that dies of a signal names the test it was in.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#define TAVRILON_SANITIZED 1
#endif

#include "foundation/app_routines.h"
#include "foundation/application.h"
#include "test_support.h"

namespace tavrilon::test {
std::string& TempHomeStorage();
}

namespace {

// The test that runs now, or ran last, as "Suite.Name": kept where a signal
// handler can read it without a lock or an allocation.
char testName[1024];
std::atomic<size_t> testNameLength{0};
std::atomic<bool> inTest{false};

class RunningTestRecorder : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    testNameLength = 0;  // a handler reads nothing half written
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    const size_t n = std::min(name.size(), sizeof testName);
    std::memcpy(testName, name.data(), n);
    testNameLength = n;
    inTest = true;
  }
  void OnTestEnd(const ::testing::TestInfo&) override { inTest = false; }
};

// A test that skipped is named on a line of its own with its reason, one
// line, so that the run's summary can count and list them.
class SkipReporter : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    const ::testing::TestResult* result = test.result();
    if (!result || !result->Skipped()) return;
    std::string reason;
    for (int i = 0; i < result->total_part_count(); ++i) {
      const ::testing::TestPartResult& part = result->GetTestPartResult(i);
      if (part.skipped()) reason = part.message();
    }
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    std::printf("TEST SKIPPED: %s.%s: %s\n", test.test_suite_name(), test.name(), reason.c_str());
    std::fflush(stdout);
  }
};

// The faults, and the end a time-out (timeout(1)) gives a run that hangs.
constexpr int kDeadlySignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM};
struct sigaction previousAction[std::size(kDeadlySignals)];

void Say(const char* text, size_t n) {
  while (n > 0) {
    const ssize_t written = write(STDERR_FILENO, text, n);
    if (written <= 0) return;
    text += written;
    n -= static_cast<size_t>(written);
  }
}
void Say(const char* text) { Say(text, strlen(text)); }

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGTERM: return "SIGTERM";
  }
  return "a signal";
}

// Says on stderr which test the process dies in (--gtest_brief=1 names none
// until it ends) and why.
void SayTest(const char* why) {
  const size_t n = testNameLength;
  Say("\n[  DIED    ] ");
  if (n == 0) {
    Say("before any test");
  } else {
    if (!inTest) Say("after the end of ");
    Say(testName, n);
  }
  Say(": ");
  Say(why);
  Say("\n");
}

// The same, then lets the signal take its course: the handler that was
// there before (the default, which ends the process with a core file, or a
// sanitizer's, which reports where).  Only async-signal-safe calls.
void SayTestAndDie(int sig, siginfo_t* info, void*) {
  SayTest(SignalName(sig));
  for (size_t i = 0; i < std::size(kDeadlySignals); ++i)
    if (kDeadlySignals[i] == sig) sigaction(sig, &previousAction[i], nullptr);
  // A fault comes again when the handler returns, now to the handler that
  // was there before, with the place it happened; a signal that was sent is
  // sent again.
  if (info && info->si_code > 0) return;
  raise(sig);
}

void NameTheTestOnDeath() {
  // Its own stack, so that a stack overflow is named too.
  static char stack[64 * 1024];
  stack_t alt{};
  alt.ss_sp = stack;
  alt.ss_size = sizeof stack;
  sigaltstack(&alt, nullptr);
  struct sigaction action {};
  action.sa_sigaction = SayTestAndDie;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kDeadlySignals); ++i) {
    // A signal the run was started to ignore stays ignored.
    if (sigaction(kDeadlySignals[i], nullptr, &previousAction[i]) != 0 ||
        previousAction[i].sa_handler == SIG_IGN)
      continue;
    sigaction(kDeadlySignals[i], &action, nullptr);
  }
#ifdef TAVRILON_SANITIZED
  // A sanitizer that ends the process after its report (an error, or a
  // fault it took over) exits rather than dying of the signal: it calls back
  // first.  Each sanitizer's run-time keeps its own callback (the
  // undefined-behaviour sanitizer's beside the address sanitizer's).
  void (*const say)() = [] { SayTest("a sanitizer's report"); };
  __sanitizer_set_death_callback(say);
  if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD))
    if (auto set = reinterpret_cast<void (*)(void (*)())>(dlsym(ubsan, "__sanitizer_set_death_callback"))) set(say);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does: a lost peer is an error to report, never a signal.
  tavrilon::IgnoreBrokenPipeSignal();
  std::string base = std::filesystem::temp_directory_path().string() + "/tavrilon-test-XXXXXX";
  if (!mkdtemp(base.data())) return 2;
  tavrilon::test::TempHomeStorage() = base;
  for (const char* sub : {"config", "data", "cache", "etc", "runtime", "Documents", "tmp"})
    std::filesystem::create_directories(base + "/" + sub);
  std::filesystem::permissions(base + "/runtime", std::filesystem::perms::owner_all);
  setenv("HOME", base.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (base + "/etc").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (base + "/Documents").c_str(), 1);
  setenv("TMP", (base + "/tmp").c_str(), 1);
  setenv("TMPDIR", (base + "/tmp").c_str(), 1);
  // The tests point the printing library at a printing system of their own
  // (CUPS_SERVER) while the program's threads run, and those threads read the
  // environment (the printing library, the C library's time zone).  Setting
  // a name the environment lacks may move its array and free the old one
  // under a reader; a name that is there only gets a new value.  So the name
  // is there from the start, naming the printing system the library finds by
  // itself (and forgetting it again for this thread).
  setenv("CUPS_SERVER", cupsServer(), 0);
  cupsSetServer(nullptr);
  // Offscreen, unless a test program that needs a real X server asks for one.
  const char* platform = std::getenv("TAVRILON_TEST_QPA");
  setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);

  int rc;
  {
    // The program's application object: errors leaving event handlers are
    // shown and the run goes on, as in the program.
    tavrilon::TVEApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTestRecorder);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReporter);
    NameTheTestOnDeath();
    rc = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return rc;
}
