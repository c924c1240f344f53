#include "foundation/main_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>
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

// The calls queued for the main thread are kept here under our own lock; the Qt
// event loop is only woken to drain them, and every main-thread wait drains them
// directly.
class MainThreadQueue : public QObject {
  Q_OBJECT

 public:
  static MainThreadQueue& Instance() {
    static MainThreadQueue* q = [] {
      auto* created = new MainThreadQueue;  // lives for the whole process
      if (auto* app = QCoreApplication::instance()) created->moveToThread(app->thread());
      return created;
    }();
    return *q;
  }

  void Post(std::function<void()> call) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(std::move(call));
    }
    if (!wakePending_.exchange(true)) QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
  }

 public slots:
  void Drain() {
    wakePending_ = false;
    for (;;) {
      std::function<void()> call;
      bool more;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (calls_.empty()) return;
        call = std::move(calls_.front());
        calls_.pop_front();
        more = !calls_.empty();
      }
      // A call may run a nested event loop (a modal dialog): the calls behind
      // it must still be served there, so the loop is woken for them.
      if (more && !wakePending_.exchange(true)) QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
      try {
        call();
      } catch (...) {
        HandleApplicationException(std::current_exception());
      }
    }
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
  std::atomic<bool> wakePending_{false};
};

bool PostToMainThread(std::function<void()> call) {
  if (!QCoreApplication::instance()) {
    // Without an application there is no queue: run the call only when already
    // on the main thread, else it would never run.
    if (!IsMainThread()) return false;
    call();
    return true;
  }
  MainThreadQueue::Instance().Post(std::move(call));
  return true;
}

void ServeMainThreadQueue(int maxMs) {
  if (!QCoreApplication::instance()) return;
  MainThreadQueue::Instance().Drain();
  QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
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

namespace {

// Run when an application object is made: nothing serves the main-thread queue
// once its main event loop has ended or the object is gone, so waiting callers
// must learn that the application terminated.
void WatchApplicationEnd() {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  ResetApplicationTerminated();
  QObject::connect(app, &QCoreApplication::aboutToQuit, [] { SetApplicationTerminated(); });
  QObject::connect(app, &QObject::destroyed, [] { SetApplicationTerminated(); });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchApplicationEnd)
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

#include "main_thread.moc"
