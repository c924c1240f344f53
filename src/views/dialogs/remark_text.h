// The layout of a remark text: at most 42 characters in two lines of 20, with
// the line break (CR LF) at positions 21 and 22, holding only characters the
// remark file stores (Windows-1252).
#pragma once

#include <QString>

namespace tavrilon {

inline constexpr int kRemarkMaxLength = 42;   // with the CR LF
inline constexpr int kRemarkLineLength = 20;

// True for a character a remark may hold: representable in Windows-1252 and
// not a control character.
bool IsRemarkChar(QChar c);
// The text without the characters a remark cannot hold and without line breaks.
QString RemarkCharsOnly(const QString& text);

// A remark text with a caret (0-based, counted in the text's characters).
struct TRemarkLayout {
  QString text;
  int caret = 0;
  bool operator==(const TRemarkLayout&) const = default;
};

// The stored form (CR LF breaks) with its line break put in place, as the
// remark dialogs do on every change while the caret is at 22 or before: a text
// longer than 20 characters without a break gets CR LF after its 20th
// character; a break elsewhere is removed and put there.  When the text
// changes, a caret at 21 or 22 moves to 23, behind the break and the 21st
// character.
TRemarkLayout LayOutRemark(const TRemarkLayout& stored);

// Between the stored form and an edit's form, whose line break is one "\n".
TRemarkLayout RemarkToEdit(const TRemarkLayout& stored);
TRemarkLayout RemarkFromEdit(const TRemarkLayout& edit);

}  // namespace tavrilon
