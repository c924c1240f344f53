// ISpreadsheetApp: what the live link needs of a spreadsheet application, one
// connection per link thread.  Every call comes from the link thread that made
// the connection (a backend sets up its thread's object libraries in its
// factory and constructor); a failed call raises an exception.  Rows and
// columns count from 1; cells are those of the active sheet of the document
// the link added.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrilon {

class ISpreadsheetApp {
 public:
  enum class TAttach { aNone, aRunning, aStarted };

  virtual ~ISpreadsheetApp() = default;

  // Connects to the running application; when none runs and `mayStart` is
  // set, starts one.  Tells which it did (aNone: none runs, none started).
  virtual TAttach Attach(bool mayStart) = 0;
  // Adds an empty document, which becomes the active one; its active sheet
  // takes the link's cells.
  virtual void AddDocument() = 0;
  // Names of the active document and its active sheet ("" when none).
  virtual std::string ActiveDocumentName() = 0;
  virtual std::string ActiveSheetName() = 0;
  // The row of the active cell.
  virtual int ActiveCellRow() = 0;
  virtual void SetNumber(int row, int column, double value) = 0;
  virtual void SetInteger(int row, int column, int64_t value) = 0;
  virtual void SetText(int row, int column, const std::string& value) = 0;
  // The text a cell shows ("" when empty).
  virtual std::string CellText(int row, int column) = 0;
  // The texts cells firstRow..lastRow of `column` show, in one call.
  virtual std::vector<std::string> ColumnTexts(int column, int firstRow, int lastRow) = 0;
  // Selects the whole row (the active cell moves into it).
  virtual void SelectRow(int row) = 0;
  virtual void SetVisible(bool visible) = 0;
  // Closes the link's document without saving it.
  virtual void CloseDocument() = 0;
  virtual void Quit() = 0;
};

// Makes a connection; called on the link thread.
using TSpreadsheetAppFactory = std::function<std::unique_ptr<ISpreadsheetApp>()>;

}  // namespace tavrilon
