// A test program that dies of a signal says on stderr which test it died in:
// with --gtest_brief=1 nothing else names it, as the run never reaches its
// summary.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A write to an address nothing is mapped at, which the compiler cannot
// see: a real fault (not a null pointer, which a sanitizer build reports on
// its own).
void WriteToNowhere() {
  volatile int* volatile p = reinterpret_cast<int*>(std::uintptr_t{16});
  *p = 1;
}

// Whether the process ended of `sig`.  A sanitizer build takes faults over
// and ends the process with its own report and exit code.
bool DiedOf(int sig, int status) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  (void)sig;
  return status != 0;
#else
  return WIFSIGNALED(status) && WTERMSIG(status) == sig;
#endif
}

TEST(TestProgramDeathTest, ADyingTestProgramNamesTheTestItDiedIn) {
  // The child is a fork of this process inside this test (a child started
  // anew runs no test events: it would not know the test it runs).
  GTEST_FLAG_SET(death_test_style, "fast");
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string named = std::string("\\[  DIED    \\] ") + test->test_suite_name() + "\\." + test->name() + ": ";
  struct Case {
    const char* what;
    int sig;
    void (*die)();
  } cases[] = {
      {"SIGSEGV", SIGSEGV, WriteToNowhere},
      {"SIGSEGV", SIGSEGV, [] { std::thread(WriteToNowhere).join(); }},  // on a thread of the test's
      {"SIGABRT", SIGABRT, [] { std::abort(); }},
      {"SIGBUS", SIGBUS, [] { raise(SIGBUS); }},
      {"SIGFPE", SIGFPE, [] { raise(SIGFPE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(c.die(), [&](int status) { return DiedOf(c.sig, status); }, named + c.what);
  }
}

}  // namespace
