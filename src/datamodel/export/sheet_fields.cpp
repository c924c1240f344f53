/*
 * Chooses a cell type by column number and converts field text to that type. Text that does not
 * parse yields 0 or false, so one bad field does not stop an export.
 */
#include "datamodel/export/sheet_fields.h"

#include <charconv>
#include <exception>

#include "foundation/user_locale.h"

namespace tavrilon {

TSheetCellKind SheetCellKindOfColumn(int column) {
  switch (column) {
    case 2: case 4: case 6: case 8: case 9: return TSheetCellKind::Float;
    case 3: case 5: case 7: case 12: case 13: case 14: return TSheetCellKind::Integer;
    default: return TSheetCellKind::Text;
  }
}

std::string_view TrimSheetField(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

double SheetFloatOfField(std::string_view s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed: "12abc" gives 0, not 12.
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? v : 0.0;
}

int64_t SheetIntegerOfField(std::string_view s) {
  long long v = 0;
  // from_chars accepts a minus but no plus sign, so "+5" needs this to give 5.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? static_cast<int64_t>(v) : 0;
}

bool SheetTimeOfField(std::string_view s, TDateTime& t) {
  s = TrimSheetField(s);
  if (s.empty()) return false;
  try {
    t = StrToDateTime(s);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace tavrilon
