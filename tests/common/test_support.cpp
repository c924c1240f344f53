#include "test_support.h"

#include "foundation/main_thread.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace tavrilon::test {

std::string& TempHomeStorage() {
  static std::string home;
  return home;
}

const std::string& TempHome() { return TempHomeStorage(); }

std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = TempHome() + "/" + prefix + "XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
  return tmpl;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return done();
    ServeMainThreadQueue(5);
    std::this_thread::yield();
  }
}

bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
  tzset();
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
  tzset();
}

ScopedLocale::ScopedLocale(const char* name) {
  const char* cur = std::setlocale(LC_ALL, nullptr);
  old_ = cur ? cur : "C";
  if (!std::setlocale(LC_ALL, name)) ADD_FAILURE() << "locale " << name << " is not installed";
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }

}  // namespace tavrilon::test
