#include "views/xlink/xl_thread.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <csignal>
#include <string_view>

#include "datamodel/component_texts.h"
#include "datamodel/export/sheet_fields.h"
#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/row_text.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/main_thread.h"
#include "foundation/thread.h"

namespace tavrilon {

TXLSource RecordingLinkSource(TTRDataDB& db, const TAccFilter* filter, const std::string& separator) {
  TXLSource s;
  s.header = ExportHeaderLine(separator);
  s.rowCount = db.Count();
  std::shared_ptr<const TAccFilter> ownFilter;
  if (filter) ownFilter = std::make_shared<TAccFilter>(*filter);
  // The writer caches texts: made on the link thread at its first row.
  auto writer = std::make_shared<std::unique_ptr<TRowTextWriter>>();
  TEntryStore* rows = &db.Rows();
  s.rowText = [rows, ownFilter, writer](int row) {
    if (!*writer) *writer = std::make_unique<TRowTextWriter>(*rows, ownFilter.get());
    std::string text;
    (*writer)->AppendExport(row, text);
    return text;
  };
  return s;
}

char LinkDelimiter(const std::string& dataSeparator) { return dataSeparator.empty() ? ';' : dataSeparator[0]; }

struct TXLThread::TShared {
  TSpreadsheetAppFactory makeApp;
  TXLSource source;
  char delimiter = ';';
  std::chrono::milliseconds pollInterval{250};
  // Main thread only.
  ProgressFn onProgress;
  std::function<void()> onFillEnd, onChange, onEnd;
  std::atomic<bool> detached{false};

  std::atomic<bool> terminated{false};
  std::atomic<bool> finished{false};
  std::atomic<TDateTime> current{0};
  std::atomic<bool> wasRunning{false};
  std::atomic<int> passes{0};
  std::mutex mutex;
  std::condition_variable wake;
  std::string startError;  // under mutex

  void Terminate() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      terminated = true;
    }
    wake.notify_all();
  }
  // Waits up to `d`; false when terminated.
  bool Pause(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mutex);
    return !wake.wait_for(lock, d, [this] { return terminated.load(); });
  }
  // Runs `fn` on the main thread unless the owner let go of the link.
  void Post(std::function<void(TShared&)> fn, const std::shared_ptr<TShared>& self) {
    PostToMainThread([self, fn = std::move(fn)] {
      if (self->detached) return;
      try {
        fn(*self);
      } catch (...) {
        HandleApplicationException(std::current_exception());
      }
    });
  }
};

namespace {

// Times of the sheet's texts and of the window's cursor are equal within half
// a millisecond (the texts are made from and parsed to whole milliseconds).
bool SameTime(TDateTime a, TDateTime b) { return std::abs(a - b) < 0.5 / 86400000.0; }

}  // namespace

int FindLinkRow(int activeRow, int lastRow, TDateTime want, const TColumnReader& read, int block) {
  block = std::max(block, 1);
  // The texts of rows cacheFirst.. (what the last read brought).
  int cacheFirst = 0;
  std::vector<std::string> cache;
  enum class TDir { dNone, dUp, dDown } dir = TDir::dNone;
  const auto text = [&](int row) -> const std::string& {
    if (row < cacheFirst || row >= cacheFirst + static_cast<int>(cache.size())) {
      // Ahead of the walk; around the start while its way is not known yet.
      int first = row, last = row;
      if (dir == TDir::dUp) first = row - block + 1;
      else if (dir == TDir::dDown) last = row + block - 1;
      else first = row - block / 2, last = first + block - 1;
      first = std::max(first, 3);
      last = std::max(std::min(last, lastRow), row);
      cache = read(first, last);
      cacheFirst = first;
      // A short answer reads as empty cells.
      cache.resize(static_cast<size_t>(last - first + 1));
    }
    return cache[static_cast<size_t>(row - cacheFirst)];
  };
  int row = std::min(activeRow <= 2 ? 3 : activeRow, lastRow);
  while (row > 2) {
    const std::string& cell = text(row);
    const bool empty = TrimSheetField(cell).empty();
    TDateTime t = want;
    if (!empty) SheetTimeOfField(cell, t);
    if (!empty && SameTime(t, want)) break;
    if (!empty && t < want) {
      if (dir == TDir::dUp || row >= lastRow) break;
      dir = TDir::dDown;
      ++row;
    } else {
      --row;
      if (dir == TDir::dDown) break;
      dir = TDir::dUp;
    }
  }
  return std::max(row, 2);
}

namespace {

class TLinkBody {
 public:
  TLinkBody(std::shared_ptr<TXLThread::TShared> s) : s_(std::move(s)) {}

  void Run() {
    TVEThread::SetThreadName("TXLThread");
    // A write to an application that has gone (its pipe or socket closed)
    // fails and ends the link with the reason; the signal such a write also
    // raises must not end the program.  The threads the connection starts
    // (a bridge's reader) inherit this thread's mask.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
    if (!s_->Pause(std::chrono::milliseconds(100))) return End();
    try {
      app_ = s_->makeApp ? s_->makeApp() : nullptr;
      if (!app_) throw Exception("No spreadsheet application is available");
      const ISpreadsheetApp::TAttach a = app_->Attach(true);
      if (a == ISpreadsheetApp::TAttach::aNone) throw Exception("The spreadsheet application could not be started");
      s_->wasRunning = a == ISpreadsheetApp::TAttach::aRunning;
      started_ = a == ISpreadsheetApp::TAttach::aStarted;
      Fill();
      if (!s_->terminated) {
        document_ = app_->ActiveDocumentName();
        sheet_ = app_->ActiveSheetName();
        app_->SetVisible(true);
        Poll();
      }
    } catch (const std::exception& e) {
      if (!app_ || !filled_) {
        std::lock_guard<std::mutex> lock(s_->mutex);
        s_->startError = e.what();
      }
      DebugOutputFmt("Spreadsheet link ended: %s", e.what());
    } catch (...) {
    }
    End();
  }

 private:
  void End() {
    if (progressShown_ && !fillEndTold_) TellFillEnd();  // a fill that failed
    // Only the application the link started, and only now that the fill has
    // stopped: one the user had open (or opened since) keeps running.
    try {
      if (app_ && started_) app_->Quit();
    } catch (...) {
    }
    try {
      app_.reset();
    } catch (...) {
    }
    s_->finished = true;
    s_->Post([](TXLThread::TShared& s) {
      if (s.onEnd) s.onEnd();
    }, s_);
  }

  // Rows 1 (header) and 2.. (one per line of the text export).
  void Fill() {
    int lines = 0;
    for (int r = 0; r < s_->source.rowCount && !s_->terminated; ++r)
      ForEachSheetLine(s_->source.rowText(r), [&](std::string_view) { ++lines; });
    if (s_->terminated) return;
    app_->AddDocument();
    std::string header = s_->source.header;
    ForEachSheetField(header, s_->delimiter,
                      [&](int column, std::string_view field) { app_->SetText(1, column, std::string(field)); });
    int line = 0;
    for (int r = 0; r < s_->source.rowCount && !s_->terminated; ++r) {
      ForEachSheetLine(s_->source.rowText(r), [&](std::string_view text) {
        if (s_->terminated) return;
        if (line % 25 == 0) Progress(line + 1, lines);
        if (s_->terminated) return;
        WriteLine(line + 2, text);
        ++line;
      });
    }
    lastRow_ = line + 1;
    TellFillEnd();
    if (s_->terminated) {
      app_->CloseDocument();
      return;
    }
    filled_ = true;
  }

  void WriteLine(int row, std::string_view text) {
    ForEachSheetField(text, s_->delimiter, [&](int column, std::string_view field) {
      switch (SheetCellKindOfColumn(column)) {
        case TSheetCellKind::Float: app_->SetNumber(row, column, SheetFloatOfField(field)); break;
        case TSheetCellKind::Integer: app_->SetInteger(row, column, SheetIntegerOfField(field)); break;
        case TSheetCellKind::Text: app_->SetText(row, column, std::string(field)); break;
      }
    });
  }

  void TellFillEnd() {
    fillEndTold_ = true;
    s_->Post([](TXLThread::TShared& s) {
      if (s.onFillEnd) s.onFillEnd();
    }, s_);
  }

  void Progress(int pos, int max) {
    progressShown_ = true;
    const std::string title = ComponentText("TXLThread", "Link data to Excel");
    const std::string text = Fmt(ComponentText("TXLThread", "%d rows of %d linked..."), pos, max);
    s_->Post([title, text, pos, max](TXLThread::TShared& s) {
      if (s.onProgress && !s.onProgress(title, text, pos, max)) s.Terminate();
    }, s_);
  }

  void Poll() {
    TDateTime lastSync = 0;
    while (s_->Pause(s_->pollInterval)) {
      try {
        Pass(lastSync);
      } catch (...) {
        if (!Reattach()) s_->Terminate();
      }
      ++s_->passes;
    }
  }

  void Pass(TDateTime& lastSync) {
    if (app_->ActiveDocumentName() != document_ || app_->ActiveSheetName() != sheet_) return;
    const int r = app_->ActiveCellRow();
    if (r == 1) return SelectCurrentRow(r, lastSync);
    const std::string text = app_->CellText(r, 1);
    if (TrimSheetField(text).empty()) return SelectCurrentRow(r, lastSync);
    TDateTime t = lastSync;
    SheetTimeOfField(text, t);
    if (SameTime(t, s_->current.load())) return;
    // Only when the window has not moved its cursor since the last step.
    TDateTime expected = lastSync;
    if (s_->current.compare_exchange_strong(expected, t)) {
      s_->Post([](TXLThread::TShared& s) {
        if (s.onChange) s.onChange();
      }, s_);
    }
    SelectCurrentRow(r, lastSync);
  }

  // A pass failed: the running application is looked up again.  Unless it
  // still shows the link's document it may be another instance (the user
  // closed ours and opened one of theirs): the link no longer quits it.
  bool Reattach() {
    try {
      if (app_->Attach(false) == ISpreadsheetApp::TAttach::aNone) return false;
      const std::string active = app_->ActiveDocumentName();
      if (active != document_) started_ = false;
      return !active.empty();
    } catch (...) {
      return false;
    }
  }

  // The row of CurrentDateTime (see FindLinkRow; rows the user added below
  // the ones the fill wrote are not searched).  The sheet then shows the time
  // it was selected for: a row the user picks afterwards is taken unless the
  // window moves its cursor meanwhile.
  void SelectCurrentRow(int activeRow, TDateTime& lastSync) {
    const TDateTime want = s_->current.load();
    lastSync = want;
    const int row = FindLinkRow(activeRow, lastRow_, want,
                                [this](int first, int last) { return app_->ColumnTexts(1, first, last); });
    app_->SelectRow(row);
  }

  std::shared_ptr<TXLThread::TShared> s_;
  std::unique_ptr<ISpreadsheetApp> app_;
  std::string document_, sheet_;
  int lastRow_ = 1;
  bool started_ = false;  // the link started the application it talks to
  bool filled_ = false;
  bool progressShown_ = false, fillEndTold_ = false;
};

}  // namespace

TXLThread::TXLThread(TSpreadsheetAppFactory app, TXLSource source, char delimiter)
    : shared_(std::make_shared<TShared>()) {
  shared_->makeApp = std::move(app);
  shared_->source = std::move(source);
  shared_->delimiter = delimiter;
}

TXLThread::~TXLThread() {
  shared_->detached = true;
  shared_->Terminate();
  if (thread_.joinable()) thread_.join();
}

void TXLThread::Start() {
  if (thread_.joinable()) return;
  shared_->pollInterval = PollInterval;
  shared_->onProgress = OnProgress;
  shared_->onFillEnd = OnFillEnd;
  shared_->onChange = OnCurrentDateTimeChange;
  shared_->onEnd = OnEnd;
  thread_ = std::thread([s = shared_] { TLinkBody(s).Run(); });
}

void TXLThread::Terminate() { shared_->Terminate(); }
bool TXLThread::Terminated() const { return shared_->terminated; }
bool TXLThread::Finished() const { return shared_->finished; }
TDateTime TXLThread::CurrentDateTime() const { return shared_->current.load(); }
void TXLThread::SetCurrentDateTime(TDateTime t) { shared_->current.store(t); }
bool TXLThread::WasRunning() const { return shared_->wasRunning; }
int TXLThread::Passes() const { return shared_->passes; }

std::string TXLThread::StartError() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->startError;
}

}  // namespace tavrilon
