// TAddRemFrm: "Add comment", the text of a new remark.  Ends with mrOk, mrCancel
// or, when something is dropped on its drop target, mrYes with the drop point
// in APoint().  The data window decides what each result does.
#pragma once

#include <QPoint>
#include <QPushButton>

#include "views/dialogs/remark_dialog.h"

namespace tavrilon {

// A button that takes any drop and tells where it landed (its own coordinates).
class TDropTargetButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TDropTargetButton(QWidget* parent = nullptr);

 signals:
  void Dropped(QPoint at);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TAddRemFrm : public TRemarkDialog {
  Q_OBJECT

 public:
  static constexpr int kDragTag = 123456;

  explicit TAddRemFrm(QWidget* parent = nullptr);
  void RetranslateUi() override;

  // Where a drop ended the dialog (mrYes), in the drop target's coordinates.
  QPoint APoint() const { return aPoint_; }
  TDropTargetButton* DragBtnToTarget() const { return dragBtn_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  TDropTargetButton* dragBtn_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPoint aPoint_;
};

}  // namespace tavrilon
