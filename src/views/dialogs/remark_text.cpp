/*
 * Fits a remark text to its stored layout and carries text and caret together between the stored
 * form and the edit's form. The functions share no state and leave their arguments unchanged, so a
 * caller must take over the returned text and caret as a pair.
 */
#include "views/dialogs/remark_text.h"

#include <algorithm>
#include <string>

#include "foundation/cp1252.h"

namespace tavrilon {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

bool IsRemarkChar(QChar c) {
  // CR and LF fail here too, which is how RemarkCharsOnly drops line breaks. Half a surrogate pair
  // has no valid UTF-8 form to convert.
  if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()) return false;
  const Bytes b = Utf8ToCp1252(QString(c).toStdString());
  // "?" stands for a character without a code; the five unassigned codes are
  // control characters.
  if (b.size() != 1 || (b[0] == '?' && c != QLatin1Char('?'))) return false;
  return !(b[0] == 0x81 || b[0] == 0x8D || b[0] == 0x8F || b[0] == 0x90 || b[0] == 0x9D || b[0] < 0x20);
}

QString RemarkCharsOnly(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (IsRemarkChar(c)) out += c;
  return out;
}

TRemarkLayout LayOutRemark(const TRemarkLayout& stored) {
  if (stored.caret > kRemarkLineLength + 2) return stored;
  QString t = stored.text;
  const auto at = t.indexOf(kCrLf);
  if (at < 0) {
    if (t.size() > kRemarkLineLength) t.insert(kRemarkLineLength, kCrLf);
  } else if (at != kRemarkLineLength) {
    t.remove(at, 2);
    // QString::insert pads with spaces past the end, hence the min: ten characters broken after
    // the fifth get the break at 10, where it is chopped.
    t.insert(std::min<qsizetype>(kRemarkLineLength, t.size()), kCrLf);
    // A break at the very end means nothing.
    if (t.endsWith(kCrLf)) t.chop(2);
  }
  if (t == stored.text) return stored;
  int caret = stored.caret;
  // Typing a 21st character gives caret 21; with the break inserted before that character, its far
  // side is 23.
  if (caret == kRemarkLineLength + 1 || caret == kRemarkLineLength + 2) caret = kRemarkLineLength + 3;
  return {t, std::clamp(caret, 0, static_cast<int>(t.size()))};
}

TRemarkLayout RemarkToEdit(const TRemarkLayout& stored) {
  TRemarkLayout r{QString(), 0};
  for (int i = 0; i < stored.text.size(); ++i) {
    if (i == stored.caret) r.caret = static_cast<int>(r.text.size());
    const QChar c = stored.text[i];
    if (c == QLatin1Char('\r') && i + 1 < stored.text.size() && stored.text[i + 1] == QLatin1Char('\n')) {
      // A caret between CR and LF goes behind the break.
      if (stored.caret == i + 1) r.caret = static_cast<int>(r.text.size()) + 1;
      r.text += QLatin1Char('\n');
      // Skipping the LF also skips the caret test for its index, so that caret is handled above.
      ++i;
      continue;
    }
    r.text += c;
  }
  if (stored.caret >= stored.text.size()) r.caret = static_cast<int>(r.text.size());
  return r;
}

TRemarkLayout RemarkFromEdit(const TRemarkLayout& edit) {
  TRemarkLayout r{QString(), 0};
  for (int i = 0; i < edit.text.size(); ++i) {
    if (i == edit.caret) r.caret = static_cast<int>(r.text.size());
    if (edit.text[i] == QLatin1Char('\n')) r.text += kCrLf;
    else r.text += edit.text[i];
  }
  if (edit.caret >= edit.text.size()) r.caret = static_cast<int>(r.text.size());
  return r;
}

}  // namespace tavrilon
