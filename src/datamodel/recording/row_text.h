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

// The characters of the export's texts: the text file holds ASCII only
// (every other character becomes a "?"), a workbook holds Unicode (UTF-8).
enum class TExportCharset { Ascii, Unicode };

// Builds the export and debug text of rows.  It reads the unit and separator
// settings once and caches date and time texts, so that exporting millions of
// rows is fast.
class TRowTextWriter {
 public:
  TRowTextWriter(const TEntryStore& store, const TAccFilter* accFilter,
                 TExportCharset charset = TExportCharset::Ascii);
  ~TRowTextWriter();

  // Appends the export lines of the row (nothing when the row shows no value).
  // Answers whether anything was appended.
  bool AppendExport(int row, std::string& out);
  // Appends the debug block of the row.
  void AppendDebug(int row, std::string& out);

 private:
  const std::string& DateTimeText(TDateTime t);
  // A text of the export in its characters.
  std::string Text(std::string_view s) const;
  struct Caches;

  const TEntryStore& store_;
  const TAccFilter* filter_;
  std::string sep_;
  TExportCharset charset_;
  Caches* caches_;
};


}  // namespace tavrilon
