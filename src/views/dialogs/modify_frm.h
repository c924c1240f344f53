// TModifyFrm: "Modify comment", a remark's text to update or the remark to
// remove.  Ends with kUpdate (501), kRemove (500) or mrCancel.
#pragma once

#include "views/dialogs/remark_dialog.h"

namespace tavrilon {

class TModifyFrm : public TRemarkDialog {
  Q_OBJECT

 public:
  static constexpr int kUpdate = 501;
  static constexpr int kRemove = 500;

  explicit TModifyFrm(QWidget* parent = nullptr);
  void RetranslateUi() override;

  QPushButton* UpdateButton() const { return update_; }
  QPushButton* RemoveButton() const { return remove_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QPushButton* update_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tavrilon
