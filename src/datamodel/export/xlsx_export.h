// The workbook export: the rows' text export cut into typed cells of an .XLSX
// sheet.  Row 1 holds the header line; every further text line is one sheet row,
// cut into cells at `Delimiter`.  Columns 2, 4, 6, 8 and 9 hold floating-point
// numbers, 3, 5, 7 and 12 to 14 integers (0 when the text does not parse), the
// others text; a blank cell stays empty.  A recording with more lines than a
// sheet holds continues on further sheets, each with the header row.
#pragma once

#include <functional>
#include <string>

namespace tavrilon {

class TXLSData {
 public:
  // Called with the title "Export data to Excel", the text "%d rows of %d
  // exported..." and its two numbers (the row, 1-based, and the rows in all)
  // at the first row and every 25th; answers false to cancel.
  using ProgressFn =
      std::function<bool(const std::string& title, const std::string& text, int position, int count)>;
  // The text block of row i (0 <= i < rowCount): one or more lines, or nothing.
  using RowTextFn = std::function<std::string(int row)>;

  enum class Result { Saved, Cancelled };

  char Delimiter = ';';
  // Data rows one sheet holds (the first row is the header).
  int RowsPerSheet = 1048575;

  // Writes the workbook and makes it the file `fileName` when complete, as
  // any file the user names is written (TUserFileStream); a cancelled or
  // failed export leaves no file and an existing file untouched.  A FIFO or a
  // device takes the workbook while `progress` tells all rows exported (false
  // stops it there and the export answers Cancelled).  Failures raise
  // EFileError naming what refused and why.
  Result Export(const std::string& fileName, const std::string& headerLine, int rowCount, const RowTextFn& rowText,
                const ProgressFn& progress) const;
};

}  // namespace tavrilon
