/*
 * Builds a remark dialog with three ways out: the two buttons close it with their own results, and
 * a drop on the extra button closes it with mrYes. The drop button starts hidden, so no drop can
 * arrive until it is shown.
 */
#include "views/dialogs/add_rem_frm.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "foundation/user_interaction.h"

namespace tavrilon {

TDropTargetButton::TDropTargetButton(QWidget* parent) : QPushButton(parent) {
  setAcceptDrops(true);
  setCursor(Qt::DragMoveCursor);
  setProperty("tag", TAddRemFrm::kDragTag);
}

// Qt sends the moves and the drop only to a widget that accepted the enter event.
void TDropTargetButton::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void TDropTargetButton::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void TDropTargetButton::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  emit Dropped(event->position().toPoint());
}

TAddRemFrm::TAddRemFrm(QWidget* parent)
    : TRemarkDialog(QString(), QString(), "AComment", parent) {
  dragBtn_ = new TDropTargetButton(this);
  dragBtn_->setObjectName(QStringLiteral("DragBtnToTarget"));
  dragBtn_->hide();
  // Index 0 is before the row's stretch, so this button sits at the left edge, away from the other
  // two.
  ButtonRow()->insertWidget(0, dragBtn_);
  connect(dragBtn_, &TDropTargetButton::Dropped, this, [this](QPoint at) {
    // Stored before done(), so that whoever reacts to the end of the dialog can already read
    // APoint().
    aPoint_ = at;
    done(mrYes);
  });
  ok_ = AddButton(QString(), mrOk, true);
  cancel_ = AddButton(QString(), mrCancel);
  // Needs both buttons, whose captions are still empty; the base constructor could not have
  // reached this override.
  RetranslateUi();
}

void TAddRemFrm::RetranslateUi() {
  SetCaptions(tr("Add comment"), tr("Comment text"));
  ok_->setText(tr("&OK"));
  cancel_->setText(tr("&Cancel"));
}

}  // namespace tavrilon
