// What a link test does to a spreadsheet application and sees of it, as its
// user would: one implementation per backend (the in-memory fake, a real
// application), so that one test body runs against every backend.
#pragma once

#include <memory>
#include <string>

#include "views/xlink/spreadsheet_app.h"

namespace tavrilon::test {

struct TSheetCell {
  enum class TKind { kEmpty, kNumber, kText } kind = TKind::kEmpty;
  double number = 0;
  std::string text;
};

class ISpreadsheetUser {
 public:
  virtual ~ISpreadsheetUser() = default;
  // Connections for the link under test.
  virtual TSpreadsheetAppFactory Factory() = 0;
  // The user starts the application (before a link).
  virtual void Launch() = 0;
  virtual bool Running() = 0;
  // The user closes the application, with every document.
  virtual void CloseApplication() = 0;
  virtual bool Visible() = 0;
  // Documents open now.
  virtual int OpenDocuments() = 0;
  // A cell of the document the link added.
  virtual TSheetCell Cell(int row, int column) = 0;
  // The row of the link document's active cell.
  virtual int ActiveRow() = 0;
  // The user clicks column A of a row of the link's sheet.
  virtual void ClickRow(int row) = 0;
  // The user turns to another sheet of the link's document, to another
  // document, and back to the link's sheet.
  virtual void ShowOtherSheet() = 0;
  virtual void ShowOtherDocument() = 0;
  virtual void ShowLinkSheet() = 0;
  // The user types a text into a cell of the link's sheet ("" clears it);
  // false when the backend cannot do that for a test.
  virtual bool TypeText(int row, int column, const std::string& text) {
    (void)row, (void)column, (void)text;
    return false;
  }
};

}  // namespace tavrilon::test
