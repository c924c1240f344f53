#include "views/dialogs/add_rem_frm.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>

#include "foundation/user_interaction.h"

namespace tavrilon {

TDropTargetButton::TDropTargetButton(QWidget* parent) : QPushButton(parent) {
  setAcceptDrops(true);
  setCursor(Qt::DragMoveCursor);
  setProperty("tag", TAddRemFrm::kDragTag);
}

void TDropTargetButton::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void TDropTargetButton::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void TDropTargetButton::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  emit Dropped(event->position().toPoint());
}

TAddRemFrm::TAddRemFrm(QWidget* parent)
    : TRemarkDialog(tr("Add comment"), tr("Comment text"), "AComment", parent) {
  dragBtn_ = new TDropTargetButton(this);
  dragBtn_->setObjectName(QStringLiteral("DragBtnToTarget"));
  dragBtn_->hide();
  ButtonRow()->insertWidget(0, dragBtn_);
  connect(dragBtn_, &TDropTargetButton::Dropped, this, [this](QPoint at) {
    aPoint_ = at;
    done(mrYes);
  });
  ok_ = AddButton(tr("&OK"), mrOk, true);
  cancel_ = AddButton(tr("&Cancel"), mrCancel);
}

}  // namespace tavrilon
