// "Delete user profiles": the caller fills the list with profile names and,
// after OK, deletes the checked ones.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace tavrilon {

class TDelProfileFrm : public QDialog {
 public:
  explicit TDelProfileFrm(QWidget* owner = nullptr);

  void SetProfiles(const std::vector<std::string>& names);
  std::vector<std::string> CheckedProfiles() const;

  QListWidget& lbProfiles() { return *lbProfiles_; }
  QPushButton& btnDelete() { return *btnDelete_; }
  QPushButton& btnClose() { return *btnClose_; }
  // A click in the list: "Delete selected" follows whether any item is checked.
  void lbProfilesClick();
  void btnDeleteClick();
  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QListWidget* lbProfiles_;
  QPushButton* btnDelete_;
  QPushButton* btnClose_;
};

}  // namespace tavrilon
