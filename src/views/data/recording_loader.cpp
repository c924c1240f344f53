#include "views/data/recording_loader.h"

#include <atomic>
#include <exception>

#include "datamodel/data_stream.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/find_files.h"
#include "foundation/main_thread.h"
#include "foundation/thread.h"

namespace tavrilon {

std::string RecordingOpenFailure(const std::string& fileName) {
  const std::string found = FindFileNoCase(fileName);
  try {
    TFileStream probe(found.empty() ? fileName : found);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// What the worker and the main thread share; it outlives the loader while a
// queued call still refers to it.
struct TRecordingLoader::TShared {
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};     // the worker's body has ended
  std::atomic<int64_t> done{0}, total{0};
  std::atomic<bool> progressQueued{false};
  // Main thread only.
  bool alive = true;     // the loader still wants its handlers called
  bool running = false;  // started, result not delivered yet
  int64_t told = -1;     // the last done value handed to onProgress
  ProgressHandler onProgress;
  DoneHandler onDone;
};

namespace {

void TellProgress(const std::shared_ptr<TRecordingLoader::TShared>& s);

}  // namespace

TRecordingLoader::TRecordingLoader() = default;

TRecordingLoader::~TRecordingLoader() { CancelAndWait(); }

bool TRecordingLoader::Running() const { return shared_ && shared_->running; }

void TRecordingLoader::Cancel() {
  if (shared_) shared_->cancel = true;
}

void TRecordingLoader::Join() {
  if (worker_.joinable()) worker_.join();
}

void TRecordingLoader::CancelAndWait() {
  if (!shared_) return;
  shared_->alive = false;
  shared_->running = false;
  shared_->cancel = true;
  // The worker may wait for the main thread (a message of the load): serve
  // the queue in short steps until it has ended.
  while (!shared_->finished.load()) ServeMainThreadQueue(5);
  Join();
  shared_.reset();
}

bool TRecordingLoader::Start(TRequest request, ProgressHandler onProgress, DoneHandler onDone) {
  if (Running()) return false;
  Join();  // the worker of a load whose result was delivered
  auto s = std::make_shared<TShared>();
  s->running = true;
  s->onProgress = std::move(onProgress);
  s->onDone = std::move(onDone);
  shared_ = s;
  worker_ = std::thread([s, request = std::move(request)]() mutable {
    TVEThread::SetThreadName("RecordingLoad");
    auto result = std::make_shared<TResult>();
    try {
      result->db = std::make_unique<TTRDataDB>(
          request.fileName, request.forceFilterOff, request.extensions, request.onlyParams,
          [s](int64_t done, int64_t total) {
            s->done.store(done, std::memory_order_relaxed);
            s->total.store(total, std::memory_order_relaxed);
            // One queued call at a time; it reads the newest values.
            if (s->onProgress && !s->progressQueued.exchange(true)) {
              if (!PostToMainThread([s] { TellProgress(s); })) s->progressQueued = false;
            }
            return !s->cancel.load(std::memory_order_relaxed);
          });
      if (request.afterLoad && !s->cancel.load()) request.afterLoad(*result->db);
      // Cancelled after the last step: the store is dropped all the same.
      if (s->cancel.load()) {
        result->db.reset();
        result->cancelled = true;
      }
    } catch (const ELoadCancelled&) {
      result->cancelled = true;
    } catch (...) {
      result->db.reset();  // the step after the load may have raised
      const std::exception_ptr e = std::current_exception();
      result->errorClass = ExceptionClassName(e);
      result->errorMessage = ExceptionMessage(e);
      TVEDebug::OutputDebugStringFmt("Loading %s failed: %s", request.fileName, result->errorMessage);
    }
    // The result is handed over before the worker counts as finished, so a
    // waiting owner drops it (alive is false by then) and frees the store.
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

namespace {

void TellProgress(const std::shared_ptr<TRecordingLoader::TShared>& s) {
  s->progressQueued = false;
  if (!s->alive || !s->running || !s->onProgress) return;
  const int64_t done = s->done.load(std::memory_order_relaxed);
  if (done <= s->told) return;
  s->told = done;
  try {
    s->onProgress(done, s->total.load(std::memory_order_relaxed));
  } catch (...) {
    HandleApplicationException(std::current_exception());
  }
}

}  // namespace

}  // namespace tavrilon
