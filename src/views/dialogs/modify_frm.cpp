#include "views/dialogs/modify_frm.h"

#include "foundation/user_interaction.h"

namespace tavrilon {

TModifyFrm::TModifyFrm(QWidget* parent) : TRemarkDialog(tr("Modify comment"), tr("Comment"), "MComment", parent) {
  update_ = AddButton(tr("&Update"), kUpdate, true);
  remove_ = AddButton(tr("&Remove"), kRemove);
  cancel_ = AddButton(tr("&Cancel"), mrCancel);
}

}  // namespace tavrilon
