// Text forms of row values and the delimited text export of rows.  The export
// format is read by other programs: column order, widths, separators and
// placeholders are fixed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "datamodel/recording/data_entry.h"

namespace tavrilon {

class TAccFilter;

// The header line of the export with separator `sep` (ends with "\r\n").
std::string ExportHeaderLine(const std::string& sep);

// The row's time as the user's short date, a blank and the long time; the time
// is left out at exactly midnight.
std::string EntryDateTimeText(TDateTime t);

// Builds the export and debug text of rows.  It reads the unit and separator
// settings once and caches date and time texts, so that exporting millions of
// rows is fast.  The export's text is UTF-8 (the text file, the workbook's
// cells and the spreadsheet link alike: a GPS position keeps its degree
// signs); columns are as wide in characters as the format says.  The debug
// text is ASCII, every other character a "?".
class TRowTextWriter {
 public:
  TRowTextWriter(const TEntryStore& store, const TAccFilter* accFilter);
  ~TRowTextWriter();

  // Appends the export lines of the row (nothing when the row shows no value).
  // Answers whether anything was appended.
  bool AppendExport(int row, std::string& out);
  // Appends the debug block of the row.
  void AppendDebug(int row, std::string& out);

 private:
  const std::string& DateTimeText(TDateTime t);
  struct Caches;

  const TEntryStore& store_;
  const TAccFilter* filter_;
  std::string sep_;
  Caches* caches_;
};


}  // namespace tavrilon
