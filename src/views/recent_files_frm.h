// The dialog "Recent files": the names of a recent-files list; a click on one
// chooses it (OK), "Cancel" closes without a choice.
#pragma once

#include <QDialog>
#include <string>

class QListWidget;
class QPushButton;

namespace tavrilon {

class TTRRecentFiles;

class TfrmRecentFiles : public QDialog {
 public:
  explicit TfrmRecentFiles(QWidget* owner = nullptr);

  // The list to show (set before showing).
  TTRRecentFiles* RF = nullptr;
  const std::string& SelectedName() const { return selectedName_; }
  int SelectedIndex() const;

  QListWidget& FileNames() { return *lbFileNames_; }
  QPushButton& CancelButton() { return *btnCancel_; }
  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FileNameClicked();

  QListWidget* lbFileNames_;
  QPushButton* btnCancel_;
  std::string selectedName_;
};

}  // namespace tavrilon
