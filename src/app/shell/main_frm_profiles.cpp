// The "Prof&iles" submenu of the main window: one radio item per connection
// profile in an exclusive group, New Profile, Delete User Profile, and the
// title part that names the current profile.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include "app/device/profile_commands.h"
#include "app/shell/del_profile_frm.h"
#include "app/shell/main_frm.h"
#include "app/shell/program_state.h"
#include "app/shell/version_resources.h"
#include "comm/utils/profile.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

constexpr const char* kProfileName = "profileName";

std::string TrS(const char* text) { return QCoreApplication::translate("TMainFrm", text).toStdString(); }

std::string NameOf(const QAction* item) { return item->property(kProfileName).toString().toStdString(); }

void ShowError(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace

QList<QAction*> TMainFrm::ProfileItems() const { return profileGroup_ ? profileGroup_->actions() : QList<QAction*>(); }

QAction* TMainFrm::AddProfileItem(const std::string& name) {
  QMenu* menu = Menu("ProfilesMenu");
  if (!profileGroup_) {
    profileGroup_ = new QActionGroup(this);
    profileGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  }
  if (!profilesSeparator_) profilesSeparator_ = menu->addSeparator();
  profilesSeparator_->setVisible(true);
  // The caption is the name as it stands: an "&" in it is no hot-key marker.
  auto* item = new QAction(QString::fromStdString(name).replace('&', QLatin1String("&&")), this);
  item->setObjectName(QString::fromStdString("Profile:" + name));
  item->setProperty(kProfileName, QString::fromStdString(name));
  item->setCheckable(true);
  profileGroup_->addAction(item);
  menu->addAction(item);
  connect(item, &QAction::triggered, this, [this, item] { SelectProfileExecute(item); });
  return item;
}

void TMainFrm::UpdateProfiles() {
  // The others first: the group lets an item go only when another is checked.
  QAction* current = nullptr;
  for (QAction* item : ProfileItems()) {
    if (ProfileChecked(NameOf(item), CurrentProfile.get()))
      current = item;
    else
      item->setChecked(false);
  }
  if (current) current->setChecked(true);
}

void TMainFrm::BuildProfilesMenu() {
  for (QAction* item : ProfileItems()) delete item;
  if (profilesSeparator_) profilesSeparator_->setVisible(false);
  title_.Reset(ApplicationTitle());
  CurrentProfile.reset();
  profiles_.clear();
  CurrentProfile = LoadProfiles(profiles_);
  SetTitle(1, TrS("Profile: ") + CurrentProfile->Name());
  for (const auto& name : profiles_) AddProfileItem(name);
  UpdateProfiles();
}

void TMainFrm::SelectProfileExecute(QAction* item) {
  try {
    if (SelectProfile(CurrentProfile, NameOf(item), comm_, CommNotInitiated))
      SetTitle(1, TrS("Profile: ") + CurrentProfile->Name());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  // A refused choice puts the check mark back on the current profile.
  UpdateProfiles();
  UpdateActions();
}

void TMainFrm::NewProfileExecute() {
  if (!CurrentProfile) return;
  if (auto name = NewProfile(*CurrentProfile, profiles_)) {
    AddProfileItem(*name);
    SetTitle(1, TrS("Profile: ") + *name);
    UpdateProfiles();
  }
}

void TMainFrm::RemoveUserProfileExecute() {
  // Asked before the dialog too: the profile cannot be freed while its batch runs.
  if (RefuseWhileBatchPending(CurrentProfile.get())) return;
  const std::vector<std::string> names = UserProfileNames();
  if (names.empty()) {
    UserInteraction()->MessageDlg(TrS("No Profile to delete"), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  std::vector<std::string> checked;
  {
    TDelProfileFrm dlg(this);
    dlg.SetProfiles(names);
    if (dlg.exec() != QDialog::Accepted) return;
    checked = dlg.CheckedProfiles();
  }
  if (!DeleteUserProfiles(CurrentProfile, checked)) return;
  BuildProfilesMenu();
  UpdateActions();
}

}  // namespace tavrilon
