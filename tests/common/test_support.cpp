/*
 * Serves the test programs with folders below the run's private home, bounded waits, a guard on
 * modal loops and scoped changes of process-wide settings. The test main stores the home's path
 * through TempHomeStorage() before it runs the tests, and MakeTempDir() builds on that path. The
 * scoped objects restore in their destructors what they found, so objects that change the same
 * setting must end in the reverse order of their making.
 */
#include "test_support.h"

#include "foundation/main_thread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace tavrilon::test {

std::string& TempHomeStorage() {
  // Built at the first call, so no order of static initialization matters; empty until main
  // assigns the folder.
  static std::string home;
  return home;
}

const std::string& TempHome() { return TempHomeStorage(); }

std::string MakeTempDir(const std::string& prefix) {
  // mkdtemp() replaces the six X's in place, so they must end a writable string.
  std::string tmpl = TempHome() + "/" + prefix + "XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed for " + tmpl);
  return tmpl;
}

uint64_t TestSeed() {
  const char* given = std::getenv("TAVRILON_TEST_SEED");
  // A given text without a leading number yields seed 0.
  const uint64_t seed = given ? std::strtoull(given, nullptr, 10) : std::random_device{}();
  std::cout << "TAVRILON_TEST_SEED=" << seed << std::endl;
  return seed;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    // Asks once more, as the condition may have come true since the check above.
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

ModalDeadline::ModalDeadline(std::string what, std::chrono::milliseconds timeout)
    : what_(std::move(what)), timeout_(timeout), timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  // The timer is also the connection's context, so the captured pointer cannot be called once the
  // timer is gone.
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Expire(); });
  timer_->start(timeout_);
}

// Defined here because the header only declares QTimer, and unique_ptr needs the whole type to
// delete it.
ModalDeadline::~ModalDeadline() = default;

void ModalDeadline::Expire() {
  if (!expired_) {
    expired_ = true;
    ADD_FAILURE() << "Gave up after " << std::chrono::duration<double>(timeout_).count() << " s waiting for "
                  << what_;
    // From now on every modal dialog is ended, whatever its own reject does;
    // a dialog that opens after one ended goes the same way.
    timer_->setSingleShot(false);
    timer_->start(50);
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    // The qualified call passes by an override of done() in the dialog's class.
    if (dialog && dialog->isVisible() && dialog->isModal()) dialog->QDialog::done(QDialog::Rejected);
  }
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
  // Makes the C library read TZ again, in case that is the variable changed.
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
  // Copied, since the next setlocale() call may overwrite the returned text.
  old_ = cur ? cur : "C";
  if (!std::setlocale(LC_ALL, name)) ADD_FAILURE() << "locale " << name << " is not installed";
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }

}  // namespace tavrilon::test
