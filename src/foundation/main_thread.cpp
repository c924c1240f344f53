#include "foundation/main_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "foundation/debug_output.h"
#include "foundation/exceptions.h"

namespace tavrilon {
namespace {

std::atomic<bool> g_terminated{false};
std::mutex g_hookMutex;
std::map<int, std::function<void()>>& Hooks() {
  static std::map<int, std::function<void()>> hooks;
  return hooks;
}
int g_nextHook = 1;

std::mutex g_handlerMutex;
std::function<void(const std::exception_ptr&)>& Handler() {
  static std::function<void(const std::exception_ptr&)> h;
  return h;
}

}  // namespace

int CurrentThreadId() { return static_cast<int>(::syscall(SYS_gettid)); }

bool IsMainThread() {
  if (auto* app = QCoreApplication::instance()) return QThread::currentThread() == app->thread();
  return CurrentThreadId() == static_cast<int>(::getpid());
}

void PostToMainThread(std::function<void()> call) {
  auto* app = QCoreApplication::instance();
  if (!app) {
    // Without an application there is no queue: run the call only when already
    // on the main thread, else it would never run.
    if (IsMainThread()) call();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

void ServeMainThreadQueue(int maxMs) {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
  QCoreApplication::sendPostedEvents();
}

void SetApplicationTerminated() {
  if (g_terminated.exchange(true)) return;
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    for (auto& [id, h] : Hooks()) hooks.push_back(h);
  }
  for (auto& h : hooks) h();
}

bool ApplicationTerminated() { return g_terminated.load(); }
void ResetApplicationTerminated() { g_terminated = false; }

int AddTerminateHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  int id = g_nextHook++;
  Hooks()[id] = std::move(hook);
  return id;
}

void RemoveTerminateHook(int id) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  Hooks().erase(id);
}

void HandleApplicationException(const std::exception_ptr& e) {
  TVEDebug::OutputDebugStringFmt("Unhandled exception %s: %s", ExceptionClassName(e), ExceptionMessage(e));
  std::function<void(const std::exception_ptr&)> h;
  {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    h = Handler();
  }
  if (h) {
    try {
      h(e);
    } catch (...) {
    }
  }
}

void SetApplicationExceptionHandler(std::function<void(const std::exception_ptr&)> handler) {
  std::lock_guard<std::mutex> lock(g_handlerMutex);
  Handler() = std::move(handler);
}

}  // namespace tavrilon
