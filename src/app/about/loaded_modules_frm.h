// TLoadedModulesFrm: the program's file, the shared objects it has loaded and
// the loaded translation files, each with its file version.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QTreeWidget;
class QPushButton;

namespace tavrilon {

// The program's own file and every shared object of the process (from the
// dynamic loader), then the loaded translation files; no duplicates.
std::vector<std::string> LoadedModuleFiles();

class TLoadedModulesFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TLoadedModulesFrm(QWidget* owner = nullptr);

  QTreeWidget* Modules() const { return lvModules_; }
  // Fills the list (done on every showing).
  void Fill();
  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QTreeWidget* lvModules_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace tavrilon
