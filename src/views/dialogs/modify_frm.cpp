/*
 * Builds a remark dialog whose three buttons each close it with a result code of their own; the
 * caller acts on that code and reads the new text from Text().
 */
#include "views/dialogs/modify_frm.h"

#include <QPushButton>

#include "foundation/user_interaction.h"

namespace tavrilon {

TModifyFrm::TModifyFrm(QWidget* parent) : TRemarkDialog(QString(), QString(), "MComment", parent) {
  update_ = AddButton(QString(), kUpdate, true);
  remove_ = AddButton(QString(), kRemove);
  cancel_ = AddButton(QString(), mrCancel);
  RetranslateUi();
}

void TModifyFrm::RetranslateUi() {
  SetCaptions(tr("Modify comment"), tr("Comment"));
  update_->setText(tr("&Update"));
  remove_->setText(tr("&Remove"));
  cancel_->setText(tr("&Cancel"));
}

}  // namespace tavrilon
