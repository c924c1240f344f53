#include "datamodel/export/xlsx_export.h"

#include <xlsxwriter.h>

#include <clocale>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <locale.h>
#include <memory>
#include <string_view>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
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

// A descriptor closed when it goes out of scope.
struct TemporaryFd {
  int fd;
  ~TemporaryFd() {
    if (fd >= 0) ::close(fd);
  }
};

// The message of a workbook the library could not write into its room.
std::string RoomRefused(int error) {
  return Fmt(ComponentText("XlsxExport", "The workbook could not be written into the folder of temporary files "
                                         "\"%s\": %s"),
             QFile::encodeName(QDir::tempPath()).toStdString(), std::strerror(error));
}

}  // namespace

TXLSData::Result TXLSData::Export(const std::string& fileName, const std::string& headerLine, int rowCount,
                                  const RowTextFn& rowText, const ProgressFn& progress) const {
  const CLocaleForLibraryCalls cLocale;
  // Written as any file the user names is: the workbook becomes the file
  // only when whole.  The library writes it by name into room of its own
  // first (a second open of the writer's content fails on some disks, a FAT
  // under FUSE among them), and its bytes go to the file through the writer.
  TUserFileStream file(fileName);
  const TemporaryFd room{PrivateTemporary()};
  if (room.fd < 0) throw EFileError(RoomRefused(errno));
  const std::string tmp = "/proc/self/fd/" + std::to_string(room.fd);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.use_zip64 = LXW_TRUE;
  lxw_workbook* wb = nullptr;
  {
    const CLocaleForLibraryCalls::Scope scope(cLocale);
    wb = workbook_new_opt(tmp.c_str(), &options);
  }
  if (!wb) throw EFileError(RoomRefused(errno ? errno : EIO));
  // Rows done of all; false when the user cancelled.
  const auto report = [&](int done) {
    return !progress || progress(ComponentText("XlsxExport", "Export data to Excel"),
                                 Fmt(ComponentText("XlsxExport", "%d rows of %d exported..."), done, rowCount), done,
                                 rowCount);
  };
  bool cancelled = false;
  try {
    Sheets sheets(wb, HeaderWithoutLineEnd(headerLine), Delimiter, RowsPerSheet > 0 ? RowsPerSheet : 1048575);
    bool any = false;
    for (int i = 0; i < rowCount && !cancelled; ++i) {
      if (i % 25 == 0 && !report(i + 1)) {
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
  int closeError;
  {
    const CLocaleForLibraryCalls::Scope scope(cLocale);
    errno = 0;
    err = workbook_close(wb);
    closeError = errno;
  }
  if (cancelled) return Result::Cancelled;
  if (err != LXW_NO_ERROR) {
    // The library names no reason of the system's: the room's disk gives it.
    struct statvfs disk {};
    if (::fstatvfs(room.fd, &disk) == 0 && disk.f_bavail == 0) closeError = ENOSPC;
    throw EFileError(RoomRefused(closeError ? closeError : EIO));
  }
  file.WriteFileContent(room.fd);
  // A FIFO or a device takes the workbook at its reader's pace; a cancel of
  // the progress stops it there.
  const std::function<bool()> waiting = progress ? std::function<bool()>([&] { return report(rowCount); }) : nullptr;
  return file.Commit(nullptr, waiting) ? Result::Saved : Result::Cancelled;
}

}  // namespace tavrilon
