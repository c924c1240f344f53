#include "datamodel/export/xlsx_export.h"

#include <xlsxwriter.h>

#include <clocale>
#include <cstring>
#include <cstdio>
#include <locale.h>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "datamodel/export/sheet_fields.h"
#include "foundation/config/user_file.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "datamodel/component_texts.h"

namespace tavrilon {
namespace {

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
    ForEachSheetField(line, delim_, [&](int column, std::string_view cell) {
      const lxw_col_t col = static_cast<lxw_col_t>(column - 1);
      const TSheetCellKind kind = typed ? SheetCellKindOfColumn(column) : TSheetCellKind::Text;
      lxw_error err;
      if (kind == TSheetCellKind::Float) {
        err = worksheet_write_number(ws_, row_, col, SheetFloatOfField(cell), nullptr);
      } else if (kind == TSheetCellKind::Integer) {
        err = worksheet_write_number(ws_, row_, col, static_cast<double>(SheetIntegerOfField(cell)), nullptr);
      } else {
        std::string s(cell);
        err = worksheet_write_string(ws_, row_, col, s.c_str(), nullptr);
      }
      if (err != LXW_NO_ERROR) throw EFileError(Fmt("Failed to write cell: %s", lxw_strerror(err)));
    });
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
  // Written as any file the user names is: the workbook becomes the file
  // only when whole.
  std::unique_ptr<TUserFileWrite> file;
  try {
    file = std::make_unique<TUserFileWrite>(fileName);
  } catch (const EUserFile& e) {
    throw EFileError(Fmt(ComponentText("XlsxExport", "Failed to create %s"), fileName) + ": " +
                     std::strerror(e.Error()));
  }
  const std::string tmp = file->Staged();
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
                    Fmt(ComponentText("XlsxExport", "%d rows of %d exported..."), i + 1, rowCount), i + 1,
                    rowCount)) {
        cancelled = true;
        break;
      }
      const std::string block = rowText(i);
      ForEachSheetLine(block, [&](std::string_view line) {
        const CLocaleForLibraryCalls::Scope scope(cLocale);
        sheets.AddLine(line);
        any = true;
      });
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
    throw;
  }
  lxw_error err;
  {
    const CLocaleForLibraryCalls::Scope scope(cLocale);
    err = workbook_close(wb);
  }
  if (cancelled) return Result::Cancelled;
  if (err != LXW_NO_ERROR)
    throw EFileError(Fmt(ComponentText("XlsxExport", "Failed to save %s: %s"), fileName, lxw_strerror(err)));
  try {
    file->Commit();
  } catch (const EUserFile& e) {
    throw EFileError(Fmt(ComponentText("XlsxExport", "Failed to save %s"), fileName) + ": " +
                     std::strerror(e.Error()));
  }
  return Result::Saved;
}

}  // namespace tavrilon
