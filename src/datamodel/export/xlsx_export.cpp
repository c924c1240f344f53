#include "datamodel/export/xlsx_export.h"

#include <xlsxwriter.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "datamodel/component_texts.h"

namespace tavrilon {
namespace {

enum class CellKind { Text, Float, Integer };

CellKind KindOfColumn(int col1) {
  switch (col1) {
    case 2: case 4: case 6: case 8: case 9: return CellKind::Float;
    case 3: case 5: case 7: case 12: case 13: case 14: return CellKind::Integer;
    default: return CellKind::Text;
  }
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

double ParseFloat(std::string_view s) {
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? v : 0.0;
}

double ParseInteger(std::string_view s) {
  long long v = 0;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? static_cast<double>(v) : 0.0;
}

class Sheets {
 public:
  Sheets(lxw_workbook* wb, std::string header, char delim, int rowsPerSheet)
      : wb_(wb), header_(std::move(header)), delim_(delim), rowsPerSheet_(rowsPerSheet) {}

  void AddLine(std::string_view line) {
    if (!ws_ || row_ > static_cast<lxw_row_t>(rowsPerSheet_)) NewSheet();
    WriteCells(line, true);
    ++row_;
  }

 private:
  void NewSheet() {
    ++sheetNo_;
    std::string name = sheetNo_ == 1 ? "Sheet1" : "Sheet" + std::to_string(sheetNo_);
    ws_ = workbook_add_worksheet(wb_, name.c_str());
    if (!ws_) throw EFileError("Failed to add a worksheet");
    row_ = 0;
    WriteCells(header_, false);
    row_ = 1;
  }

  void WriteCells(std::string_view line, bool typed) {
    lxw_col_t col = 0;
    size_t start = 0;
    for (;;) {
      size_t end = line.find(delim_, start);
      std::string_view cell = Trim(line.substr(start, end == std::string_view::npos ? end : end - start));
      if (!cell.empty()) {
        CellKind kind = typed ? KindOfColumn(col + 1) : CellKind::Text;
        lxw_error err;
        if (kind == CellKind::Float) {
          err = worksheet_write_number(ws_, row_, col, ParseFloat(cell), nullptr);
        } else if (kind == CellKind::Integer) {
          err = worksheet_write_number(ws_, row_, col, ParseInteger(cell), nullptr);
        } else {
          std::string s(cell);
          err = worksheet_write_string(ws_, row_, col, s.c_str(), nullptr);
        }
        if (err != LXW_NO_ERROR) throw EFileError(Fmt("Failed to write cell: %s", lxw_strerror(err)));
      }
      if (end == std::string_view::npos) break;
      start = end + 1;
      ++col;
    }
  }

  lxw_workbook* wb_;
  lxw_worksheet* ws_ = nullptr;
  std::string header_;
  char delim_;
  int rowsPerSheet_;
  int sheetNo_ = 0;
  lxw_row_t row_ = 0;
};

std::string HeaderWithoutLineEnd(std::string h) {
  while (!h.empty() && (h.back() == '\r' || h.back() == '\n')) h.pop_back();
  return h;
}

// The workbook library prints numbers with the C library's formatting, which
// follows the thread's locale: under a locale with a decimal comma it would
// write "1,25" into the sheet XML and spoil the workbook.  Its calls therefore
// run with the "C" locale on this thread; the callbacks keep the user's locale.
class CLocaleForLibraryCalls {
 public:
  CLocaleForLibraryCalls() : c_(::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0))) {}
  ~CLocaleForLibraryCalls() {
    if (c_ != static_cast<locale_t>(0)) ::freelocale(c_);
  }
  CLocaleForLibraryCalls(const CLocaleForLibraryCalls&) = delete;
  CLocaleForLibraryCalls& operator=(const CLocaleForLibraryCalls&) = delete;

  class Scope {
   public:
    explicit Scope(const CLocaleForLibraryCalls& l)
        : old_(l.c_ != static_cast<locale_t>(0) ? ::uselocale(l.c_) : static_cast<locale_t>(0)) {}
    ~Scope() {
      if (old_ != static_cast<locale_t>(0)) ::uselocale(old_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    locale_t old_;
  };

 private:
  locale_t c_;
};

}  // namespace

TXLSData::Result TXLSData::Export(const std::string& fileName, const std::string& headerLine, int rowCount,
                                  const RowTextFn& rowText, const ProgressFn& progress) const {
  const CLocaleForLibraryCalls cLocale;
  std::string tmp = fileName + ".part";
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  lxw_workbook* wb = nullptr;
  {
    const CLocaleForLibraryCalls::Scope scope(cLocale);
    wb = workbook_new_opt(tmp.c_str(), &options);
  }
  if (!wb) throw EFileError(Fmt(ComponentText("XlsxExport", "Failed to create %s"), fileName));
  bool cancelled = false;
  try {
    Sheets sheets(wb, HeaderWithoutLineEnd(headerLine), Delimiter, RowsPerSheet > 0 ? RowsPerSheet : 1048575);
    bool any = false;
    for (int i = 0; i < rowCount && !cancelled; ++i) {
      if (progress && i % 25 == 0 &&
          !progress(ComponentText("XlsxExport", "Export data to Excel"),
                    Fmt(ComponentText("XlsxExport", "%d rows of %d exported..."), i, rowCount))) {
        cancelled = true;
        break;
      }
      std::string block = rowText(i);
      size_t start = 0;
      while (start < block.size()) {
        size_t end = block.find_first_of("\r\n", start);
        if (end == std::string::npos) end = block.size();
        if (end > start) {
          const CLocaleForLibraryCalls::Scope scope(cLocale);
          sheets.AddLine(std::string_view(block).substr(start, end - start));
          any = true;
        }
        start = end + 1;
      }
    }
    if (!any && !cancelled) {  // a workbook always has its sheet and header
      const CLocaleForLibraryCalls::Scope scope(cLocale);
      sheets.AddLine("");
    }
  } catch (...) {
    {
      const CLocaleForLibraryCalls::Scope scope(cLocale);
      workbook_close(wb);
    }
    std::remove(tmp.c_str());
    throw;
  }
  lxw_error err;
  {
    const CLocaleForLibraryCalls::Scope scope(cLocale);
    err = workbook_close(wb);
  }
  if (cancelled) {
    std::remove(tmp.c_str());
    return Result::Cancelled;
  }
  if (err != LXW_NO_ERROR) {
    std::remove(tmp.c_str());
    throw EFileError(Fmt(ComponentText("XlsxExport", "Failed to save %s: %s"), fileName, lxw_strerror(err)));
  }
  if (std::rename(tmp.c_str(), fileName.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw EFileError(Fmt(ComponentText("XlsxExport", "Failed to save %s"), fileName));
  }
  return Result::Saved;
}

}  // namespace tavrilon
