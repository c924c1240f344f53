/*
 * Each button's id in the Qt group equals its place in the item list and in buttons_, so the
 * checked id serves directly as the item index.
 */
#include "app/options/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavrilon {

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(8, 4, 8, 4);
  layout_->setSpacing(2);
  connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::ItemClicked);
}

void TRadioGroup::SetItems(const QStringList& items) {
  // Read before the buttons go. The position is kept, not the text: index 4 finds no match in a
  // list of three, and nothing is chosen.
  const int keep = ItemIndex();
  for (QRadioButton* b : buttons_) {
    group_->removeButton(b);
    delete b;
  }
  buttons_.clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    group_->addButton(b, i);
    layout_->addWidget(b);
    buttons_.push_back(b);
  }
  SetItemIndex(keep);
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  const QSignalBlocker block(group_);
  if (index >= 0 && index < Count()) {
    buttons_[static_cast<size_t>(index)]->setChecked(true);
  } else if (QAbstractButton* b = group_->checkedButton()) {
    // An exclusive group won't let its checked button be unchecked, so exclusivity is lifted
    // briefly.
    group_->setExclusive(false);
    b->setChecked(false);
    group_->setExclusive(true);
  }
}

}  // namespace tavrilon
