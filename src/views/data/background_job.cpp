#include "views/data/background_job.h"

#include <exception>
#include <mutex>

#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/main_thread.h"
#include "datamodel/recording/load_progress.h"
#include "foundation/thread.h"

namespace tavrilon {

// What the worker and the main thread share; it outlives the job while a
// queued call still refers to it.
struct TShared {
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};  // the worker's body has ended
  std::atomic<int64_t> done{0}, total{0};
  std::atomic<bool> progressQueued{false};
  std::mutex textLock;
  std::string text;
  // Main thread only.
  bool alive = true;     // the owner still wants its handlers called
  bool running = false;  // started, end not delivered yet
  int64_t told = -1;     // the last done value handed to onProgress
  std::string toldText;
  TBackgroundJob::ProgressHandler onProgress;
  TBackgroundJob::DoneHandler onDone;
};

namespace {

void TellProgress(const std::shared_ptr<TShared>& s) {
  s->progressQueued = false;
  if (!s->alive || !s->running || !s->onProgress) return;
  const int64_t done = s->done.load(std::memory_order_relaxed);
  std::string text;
  {
    std::lock_guard lock(s->textLock);
    text = s->text;
  }
  if (done <= s->told && text == s->toldText) return;
  s->told = done;
  s->toldText = text;
  try {
    s->onProgress(done, s->total.load(std::memory_order_relaxed), text);
  } catch (...) {
    HandleApplicationException(std::current_exception());
  }
}

}  // namespace

bool TBackgroundJob::TContext::Progress(int64_t done, int64_t total, const std::string& text) {
  s_->done.store(done, std::memory_order_relaxed);
  s_->total.store(total, std::memory_order_relaxed);
  if (!text.empty()) {
    std::lock_guard lock(s_->textLock);
    s_->text = text;
  }
  // One queued call at a time; it reads the newest values.
  if (s_->onProgress && !s_->progressQueued.exchange(true)) {
    auto keep = keep_;
    if (!PostToMainThread([keep] { TellProgress(keep); })) s_->progressQueued = false;
  }
  return !s_->cancel.load(std::memory_order_relaxed);
}

bool TBackgroundJob::TContext::Cancelled() const { return s_->cancel.load(std::memory_order_relaxed); }

TBackgroundJob::TBackgroundJob() = default;

TBackgroundJob::~TBackgroundJob() { CancelAndWait(); }

bool TBackgroundJob::Running() const { return shared_ && shared_->running; }

void TBackgroundJob::Cancel() {
  if (shared_) shared_->cancel = true;
}

void TBackgroundJob::CancelAndWait() {
  if (!shared_) return;
  shared_->alive = false;
  shared_->running = false;
  shared_->cancel = true;
  // The worker may wait for the main thread (a question of the work): serve
  // the queue in short steps until it has ended.
  while (!shared_->finished.load()) ServeMainThreadQueue(5);
  if (worker_.joinable()) worker_.join();
  shared_.reset();
}

bool TBackgroundJob::Start(const char* threadName, Work work, ProgressHandler onProgress, DoneHandler onDone) {
  if (Running()) return false;
  if (worker_.joinable()) worker_.join();  // the worker of work whose end was delivered
  auto s = std::make_shared<TShared>();
  s->running = true;
  s->onProgress = std::move(onProgress);
  s->onDone = std::move(onDone);
  shared_ = s;
  worker_ = std::thread([s, name = std::string(threadName), work = std::move(work)]() mutable {
    TVEThread::SetThreadName(name);
    auto result = std::make_shared<TResult>();
    TContext context;
    context.s_ = s.get();
    context.keep_ = s;
    try {
      work(context);
      if (s->cancel.load()) result->cancelled = true;
    } catch (const ELoadCancelled&) {
      result->cancelled = true;
    } catch (...) {
      const std::exception_ptr e = std::current_exception();
      result->errorClass = ExceptionClassName(e);
      result->errorMessage = ExceptionMessage(e);
      TVEDebug::OutputDebugStringFmt("%s failed: %s", name, result->errorMessage);
    }
    // The end is handed over before the worker counts as finished, so a
    // waiting owner drops it (alive is false by then).
    PostToMainThread([s, result] {
      if (!s->alive || !s->running) return;
      TellProgress(s);
      s->running = false;
      if (s->onDone) {
        try {
          s->onDone(*result);
        } catch (...) {
          HandleApplicationException(std::current_exception());
        }
      }
    });
    s->finished = true;
  });
  return true;
}

}  // namespace tavrilon
