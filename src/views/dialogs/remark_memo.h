// TRemarkMemo: the remark text edit of both remark dialogs.  It takes only
// characters the remark file stores, no returns (Return goes to the dialog's
// default button), at most 42 characters with the line break, and keeps the
// break after the 20th character as the user types.
#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace tavrilon {

class TRemarkMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TRemarkMemo(QWidget* parent = nullptr);

  // The text in the stored form (line break CR LF).
  QString Text() const;
  void SetText(const QString& stored);
  // The caret in the stored form's characters.
  int Caret() const;

  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;

 private:
  void Changed();
  void Show(const QString& stored, int caret);

  bool changing_ = false;
  QString last_;   // the last accepted stored text
  int lastCaret_ = 0;
};

}  // namespace tavrilon
