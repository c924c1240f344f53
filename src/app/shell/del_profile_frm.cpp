/*
 * Shows a list of profile names with check boxes and asks before it closes as accepted. The caller
 * fills the list with SetProfiles and reads CheckedProfiles afterwards; the dialog itself deletes
 * no profile.
 */
#include "app/shell/del_profile_frm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/user_interaction.h"

namespace tavrilon {

TDelProfileFrm::TDelProfileFrm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lbProfiles_(new QListWidget(this)),
      btnDelete_(new QPushButton(this)),
      btnClose_(new QPushButton(this)) {
  setObjectName("DelProfileFrm");
  setFixedSize(283, 338);
  lbProfiles_->setObjectName("lbProfiles");
  // Sorted by the list itself, so CheckedProfiles returns names in the list's order, not in that
  // given to SetProfiles.
  lbProfiles_->setSortingEnabled(true);
  btnDelete_->setObjectName("btnDelete");
  btnClose_->setObjectName("btnClose");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbProfiles_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDelete_);
  buttons->addStretch(1);
  buttons->addWidget(btnClose_);
  layout->addLayout(buttons);
  // Mouse clicks only: a change by the keyboard leaves the button as it was.
  connect(lbProfiles_, &QListWidget::itemClicked, this, [this] { lbProfilesClick(); });
  connect(btnDelete_, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
  RetranslateUi();
}

void TDelProfileFrm::RetranslateUi() {
  setWindowTitle(tr("Delete user profiles"));
  btnDelete_->setText(tr("Delete selected"));
  btnClose_->setText(tr("Close"));
}

void TDelProfileFrm::SetProfiles(const std::vector<std::string>& names) {
  lbProfiles_->clear();
  for (const auto& name : names) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), lbProfiles_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so unchecked is set
    // explicitly.
    item->setCheckState(Qt::Unchecked);
  }
}

std::vector<std::string> TDelProfileFrm::CheckedProfiles() const {
  std::vector<std::string> names;
  for (int i = 0; i < lbProfiles_->count(); ++i)
    if (lbProfiles_->item(i)->checkState() == Qt::Checked) names.push_back(lbProfiles_->item(i)->text().toStdString());
  return names;
}

void TDelProfileFrm::showEvent(QShowEvent* event) {
  // Disabled at each show, even when boxes are still checked from before; a click in the list
  // works the state out again.
  btnDelete_->setEnabled(false);
  QDialog::showEvent(event);
}

// Asked of the whole list, not of the item clicked, since other items may still be checked.
void TDelProfileFrm::lbProfilesClick() { btnDelete_->setEnabled(!CheckedProfiles().empty()); }

void TDelProfileFrm::btnDeleteClick() {
  const int answer = UserInteraction()->MessageDlg(tr("Are you sure you want to delete the selected Profiles?")
                                                       .toStdString(),
                                                   TMsgDlgType::mtConfirmation,
                                                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}, 0);
  // Any other answer leaves the dialog open with its checks, so the user can change the choice.
  if (answer == mrYes) accept();
}

}  // namespace tavrilon
