// TRecordingLoader: loads a recording store on a worker thread (a
// TBackgroundJob) so that the window thread keeps serving its events.  The
// progress of the load and its end reach the owner on the main thread; the
// owner may cancel the load, and destroying the loader cancels a load that
// still runs and waits for the worker before anything it uses goes away.
// Handlers never run after the loader is destroyed.
//
// The loader holds no widgets: the data window shows the progress and takes
// the store.  It belongs to the main thread (created, started, cancelled and
// destroyed there).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "views/data/background_job.h"

namespace tavrilon {

class TTRDataDB;

// Why the recording's own file cannot be opened for reading (found without
// regard to case): the message a load gives for a file it cannot open, with
// the system's reason ("Cannot open file "x.DAT". No such file or
// directory"); empty when it opens.
std::string RecordingOpenFailure(const std::string& fileName);

class TRecordingLoader {
 public:
  // What to load: the arguments of the store's constructor.
  struct TRequest {
    std::string fileName;
    bool forceFilterOff = false;
    std::string extensions;
    bool onlyParams = false;
    // Optional: runs on the worker right after a successful load, before the
    // result is handed over (work that walks the whole recording once, so
    // that the window thread need not).  What it raises fails the load.
    std::function<void(TTRDataDB& db)> afterLoad;
  };
  // The end of a load.  `db` holds the loaded store on success; on failure the
  // class name and message of the exception, on cancel `cancelled`.
  struct TResult {
    std::unique_ptr<TTRDataDB> db;
    bool cancelled = false;
    std::string errorClass;
    std::string errorMessage;
    bool Ok() const { return db != nullptr; }
  };
  // Bytes done of all (main thread; values may be skipped, never repeated).
  using ProgressHandler = std::function<void(int64_t done, int64_t total)>;
  // Once per load, on the main thread.
  using DoneHandler = std::function<void(TResult& result)>;

  TRecordingLoader();
  // Cancels a running load and waits for its worker.
  ~TRecordingLoader();
  TRecordingLoader(const TRecordingLoader&) = delete;
  TRecordingLoader& operator=(const TRecordingLoader&) = delete;

  // Starts a load; false (and nothing started) while a load still runs.
  bool Start(TRequest request, ProgressHandler onProgress, DoneHandler onDone);
  // Asks a running load to stop; its end comes as a cancelled result.
  void Cancel();
  // A load was started and its result has not been delivered yet.
  bool Running() const;
  // Cancels a running load and waits for its worker; serves the main thread's
  // queue while waiting (a load may ask the user through the dialog service).
  // The cancelled result is not delivered.
  void CancelAndWait();


 private:
  TBackgroundJob job_;
};

}  // namespace tavrilon
