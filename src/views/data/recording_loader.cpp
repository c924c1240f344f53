/*
 * Loads a recording store on a worker job and hands it, or the reason it failed, to the owner's
 * done handler. Start packs the request into a work closure, which constructs the store, runs the
 * optional follow-up and leaves the store in a shared holder. The done closure then moves it out
 * of that holder into the result. The job keeps the state of the load, so cancelling, waiting and
 * asking whether it runs are passed on to it.
 */
#include "views/data/recording_loader.h"

#include "datamodel/data_stream.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/find_files.h"

namespace tavrilon {

std::string RecordingOpenFailure(const std::string& fileName) {
  // With no match on disk the name is tried as given, so the failure is reported for what the
  // caller asked for.
  const std::string found = FindFileNoCase(fileName);
  try {
    TFileStream probe(found.empty() ? fileName : found);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TRecordingLoader::TRecordingLoader() = default;

TRecordingLoader::~TRecordingLoader() { CancelAndWait(); }

bool TRecordingLoader::Running() const { return job_.Running(); }

void TRecordingLoader::Cancel() { job_.Cancel(); }

void TRecordingLoader::CancelAndWait() { job_.CancelAndWait(); }

bool TRecordingLoader::Start(TRequest request, ProgressHandler onProgress, DoneHandler onDone) {
  // The loaded store passes from the worker to the main thread here.
  auto loaded = std::make_shared<std::unique_ptr<TTRDataDB>>();
  // Copied now, because request is moved into the work closure below and the failure message still
  // needs the name.
  const std::string fileName = request.fileName;
  auto work = [loaded, request = std::move(request)](TBackgroundJob::TContext& context) {
    auto db = std::make_unique<TTRDataDB>(
        request.fileName, request.forceFilterOff, request.extensions, request.onlyParams,
        [&context](int64_t done, int64_t total) { return context.Progress(done, total); });
    if (request.afterLoad && !context.Cancelled()) request.afterLoad(*db);
    // Cancelled after the last step: the store is dropped all the same.
    if (!context.Cancelled()) *loaded = std::move(db);
  };
  TBackgroundJob::ProgressHandler progress;
  if (onProgress)
    progress = [onProgress](int64_t done, int64_t total, const std::string&) { onProgress(done, total); };
  auto done = [loaded, fileName, onDone = std::move(onDone)](const TBackgroundJob::TResult& r) {
    TResult result;
    result.cancelled = r.cancelled;
    result.errorClass = r.errorClass;
    result.errorMessage = r.errorMessage;
    // The handler gets the result by reference and may move the store out; a store it leaves there
    // is freed when this closure returns.
    if (r.Ok()) result.db = std::move(*loaded);
    else if (!r.cancelled) TVEDebug::OutputDebugStringFmt("Loading %s failed: %s", fileName, r.errorMessage);
    if (onDone) onDone(result);
  };
  return job_.Start("RecordingLoad", std::move(work), std::move(progress), std::move(done));
}

}  // namespace tavrilon
