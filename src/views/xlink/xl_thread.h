// TXLThread: the live link of a data window to a spreadsheet application.  On
// its own thread it fills a new document with the recording's rows (progress
// every 25 lines, Cancel through the progress handler), makes the application
// visible and then, every 250 ms, keeps the sheet's selected row and the data
// window's time cursor in step: a row the user selects becomes
// CurrentDateTime (told through OnCurrentDateTimeChange), and a CurrentDateTime
// the window sets selects the last row not after it.  It pauses while another
// document or sheet is active and ends when the application goes away or when
// told to.  It quits the application at the end only when it started it.
//
// The thread never blocks the window thread: handlers are queued to the main
// thread and never run once the object is destroyed.  The object belongs to
// the main thread; destroying it terminates the link and waits for its thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/date_time.h"
#include "views/xlink/spreadsheet_app.h"

namespace tavrilon {

class TAccFilter;
class TTRDataDB;

// The rows a link writes: the export's header line and the text of each row
// (one or more lines, or nothing).  `rowText` runs on the link thread.
struct TXLSource {
  std::string header;
  int rowCount = 0;
  std::function<std::string(int row)> rowText;
};

// The recording's rows as the text export writes them, through the link's own
// copy of `filter` (every value with none).  The recording must outlive the link.
TXLSource RecordingLinkSource(TTRDataDB& db, const TAccFilter* filter, const std::string& separator);

// The delimiter of the option "Data separator": its first character, ";" when
// it is empty.
char LinkDelimiter(const std::string& dataSeparator);

// Texts of column A of the link's sheet, rows first..last ("" for an empty
// cell), read at once.
using TColumnReader = std::function<std::vector<std::string>(int first, int last)>;

// Rows of column A one read brings in while the link searches.
inline constexpr int kLinkRowBlock = 4096;

// The row the link selects for `want` on a sheet whose rows 2..lastRow the
// fill wrote: the last row not after `want`, walking from `activeRow` (from
// row 3 when that is the header or the first line) one way only, so that the
// search ends on any sheet: rows out of order (a clock that went back) and
// whatever the user typed into column A.  A text that is no date counts as
// equal and stops the walk; an empty cell counts as later.  Column A is read
// in blocks of `block` rows ahead of the walk, not a call per row.
int FindLinkRow(int activeRow, int lastRow, TDateTime want, const TColumnReader& read, int block = kLinkRowBlock);

class TXLThread {
 public:
  // Called with the title "Link data to Excel", the text "%d rows of %d
  // linked..." and its two numbers before line 1 and every 25th; answers
  // false to cancel.
  using ProgressFn =
      std::function<bool(const std::string& title, const std::string& text, int position, int count)>;

  TXLThread(TSpreadsheetAppFactory app, TXLSource source, char delimiter);
  ~TXLThread();
  TXLThread(const TXLThread&) = delete;
  TXLThread& operator=(const TXLThread&) = delete;

  // Handlers, run on the main thread; set them before Start.
  ProgressFn OnProgress;
  std::function<void()> OnFillEnd;                // the fill is over (hide the progress)
  std::function<void()> OnCurrentDateTimeChange;  // the link moved CurrentDateTime
  std::function<void()> OnEnd;                    // the thread has ended
  // Pause between two passes of the poll.
  std::chrono::milliseconds PollInterval{250};

  void Start();
  // Asks the link to end (it closes its document unsaved when still filling).
  void Terminate();
  bool Terminated() const;
  // The thread's work is over (OnEnd is queued or has run).
  bool Finished() const;

  TDateTime CurrentDateTime() const;
  void SetCurrentDateTime(TDateTime t);
  // The application was running before the link attached to it.
  bool WasRunning() const;
  // Why the link could not start ("" when it did).
  std::string StartError() const;
  // Passes of the poll done so far.
  int Passes() const;

  struct TShared;  // what the thread and the window share (internal)

 private:
  std::shared_ptr<TShared> shared_;
  std::thread thread_;
};

}  // namespace tavrilon
