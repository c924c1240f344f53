/*
 * Keeps a remark within its line layout and length while the user edits it. Typed keys and pasted
 * text are filtered by character first; the edit then reaches Changed, which converts the text to
 * its stored form, lays it out and either shows the outcome or puts back the last accepted text.
 * last_ and lastCaret_ hold that accepted state, and changing_ keeps the memo's own writes from
 * being handled as edits.
 */
#include "views/dialogs/remark_memo.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include "views/dialogs/remark_text.h"

namespace tavrilon {

TRemarkMemo::TRemarkMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QPlainTextEdit::textChanged, this, &TRemarkMemo::Changed);
  // Two lines, no more.
  setFixedHeight(sizeHint().height());
}

QSize TRemarkMemo::sizeHint() const {
  // Two lines of 20 wide characters.
  const QFontMetrics fm(font());
  const int w = fm.horizontalAdvance(QString(kRemarkLineLength + 1, QLatin1Char('W')));
  const int h = fm.lineSpacing() * 2 + 2;
  const int frame = 2 * frameWidth() + 2 * static_cast<int>(document()->documentMargin());
  return {w + frame, h + frame};
}

QString TRemarkMemo::Text() const { return RemarkFromEdit({toPlainText(), 0}).text; }

int TRemarkMemo::Caret() const { return RemarkFromEdit({toPlainText(), textCursor().position()}).caret; }

void TRemarkMemo::SetText(const QString& stored) {
  // Show keeps Changed from running, so the accepted state is set by hand below. The text is taken
  // as given, with no layout or length check.
  Show(stored, static_cast<int>(stored.size()));
  last_ = stored;
  lastCaret_ = static_cast<int>(stored.size());
}

void TRemarkMemo::Show(const QString& stored, int caret) {
  const TRemarkLayout edit = RemarkToEdit({stored, caret});
  // setPlainText emits textChanged before the caret is set, so Changed must stay out until the
  // end. The earlier value is put back, not false, so that a nested call cannot lift an outer
  // block.
  const bool was = changing_;
  changing_ = true;
  setPlainText(edit.text);
  QTextCursor c = textCursor();
  c.setPosition(edit.caret);
  setTextCursor(c);
  changing_ = was;
}

void TRemarkMemo::Changed() {
  if (changing_) return;
  const TRemarkLayout stored = RemarkFromEdit({toPlainText(), textCursor().position()});
  const TRemarkLayout laid = LayOutRemark(stored);
  if (laid.text.size() > kRemarkMaxLength) {
    // Too long: the text stays as it was.
    Show(last_, lastCaret_);
    return;
  }
  // Rewritten only when the layout differs, because setPlainText also clears the undo history.
  if (!(laid == stored)) Show(laid.text, laid.caret);
  last_ = laid.text;
  lastCaret_ = laid.caret;
}

void TRemarkMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // No returns: the dialog's default button takes it.
    event->ignore();
    return;
  }
  const QString text = event->text();
  for (QChar c : text) {
    // Control characters pass, as the base class must still act on them: Backspace carries 0x08 as
    // its text and Delete 0x7F.
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !IsRemarkChar(c)) {
      event->accept();  // refused
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

bool TRemarkMemo::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void TRemarkMemo::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  // The insertion emits textChanged like typing does, so a paste that makes the remark too long is
  // taken back whole by Changed.
  insertPlainText(RemarkCharsOnly(source->text()));
}

}  // namespace tavrilon
