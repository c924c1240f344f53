// The text export's lines as spreadsheet cells: a line is cut into fields at
// the delimiter, each field trimmed of blanks; an empty field leaves its cell
// empty.  The column (counting from 1) decides the cell's type: columns 2, 4,
// 6, 8 and 9 hold floating-point numbers, 3, 5, 7 and 12 to 14 integers (0 when
// the text does not parse), the others text.  Shared by the workbook export
// and the live spreadsheet link.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/date_time.h"

namespace tavrilon {

enum class TSheetCellKind { Text, Float, Integer };

TSheetCellKind SheetCellKindOfColumn(int column);
std::string_view TrimSheetField(std::string_view s);
// "." numbers as the text export writes them; 0 when the text is no number.
double SheetFloatOfField(std::string_view s);
int64_t SheetIntegerOfField(std::string_view s);
// The date and time of a column-A text read back from a sheet (the form
// DateTimeToStr writes, blanks around it ignored): false, and `t` untouched,
// for an empty text and for anything else that is no date and time.  Never
// raises: the texts come from a sheet the user may have edited.
bool SheetTimeOfField(std::string_view s, TDateTime& t);

// Calls fn(column, field) for every non-empty trimmed field of the line.
template <typename Fn>
void ForEachSheetField(std::string_view line, char delimiter, Fn&& fn) {
  int column = 1;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(delimiter, start);
    const std::string_view field =
        TrimSheetField(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (!field.empty()) fn(column, field);
    if (end == std::string_view::npos) break;
    start = end + 1;
    ++column;
  }
}

// Calls fn(line) for every non-empty line of a text block (lines end at
// carriage returns and line feeds).
template <typename Fn>
void ForEachSheetLine(std::string_view block, Fn&& fn) {
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = block.size();
    if (end > start) fn(block.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace tavrilon
