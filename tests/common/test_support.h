// Helpers shared by every test executable.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QTimer;

namespace tavrilon::test {

// The private folder that HOME and the XDG folders point at for this test run.
const std::string& TempHome();

// Makes a new empty folder below TempHome() and returns its path.
std::string MakeTempDir(const std::string& prefix = "t");

// The whole content of the file `path`; empty when it cannot be read.
std::string FileText(const std::string& path);

// The seed of a randomized test: TAVRILON_TEST_SEED when set, else a fresh
// one; printed as "TAVRILON_TEST_SEED=<n>" so that a run can be repeated.
uint64_t TestSeed();

// Processes main-thread events until `done` answers true or `timeout` passes.
// Returns the last answer of `done`.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Spins until `done` answers true or `timeout` passes, without serving the
// main thread's queue (for tests in which the main thread must stay busy).
bool SpinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Bounds a modal loop (QDialog::exec() or code that runs one) for the life of
// the object: once `timeout` has passed the test fails with "Gave up after N s
// waiting for <what>" and every modal dialog that shows from then on is ended
// as rejected, so the loop returns and the test goes on to its checks.  The
// bound only turns a hang into a failure: it says nothing of speed.
class ModalDeadline {
 public:
  explicit ModalDeadline(std::string what, std::chrono::milliseconds timeout = std::chrono::seconds(30));
  ~ModalDeadline();
  ModalDeadline(const ModalDeadline&) = delete;
  ModalDeadline& operator=(const ModalDeadline&) = delete;
  bool Expired() const { return expired_; }

 private:
  void Expire();
  std::string what_;
  std::chrono::milliseconds timeout_;
  std::unique_ptr<QTimer> timer_;
  bool expired_ = false;
};

// Sets an environment variable for the life of the object and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool had_ = false;
};

// Switches LC_ALL (as QCoreApplication's setlocale(LC_ALL, "") would) for the
// life of the object; a locale that the machine lacks fails the test.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name);
  ~ScopedLocale();
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::string old_;
};

// The locales number and text tests run under.
inline constexpr const char* kTestLocales[] = {"C", "de_DE.UTF-8"};

}  // namespace tavrilon::test
