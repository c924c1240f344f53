// TAboutBox: product name, file version, the operating system text and the
// maker's links; "&Modules" lists the loaded modules.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace tavrilon {

class TqrmVersionLabel;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  static std::string GetProductName() { return "TavriLon"; }
  // Shows a new box modally; it frees itself when it closes.
  static void Execute();

  TqrmVersionLabel* VersionLabel() const { return versionLabel_; }
  QLabel* Comments() const { return comments_; }
  QPushButton* ModulesButton() const { return modules_; }
  void RetranslateUi();
  // "&Modules": the loaded-modules list, modally (tests answer it here).
  void ShowModules();
  std::function<int(QDialog&)> ExecDialog;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QLabel* productName_ = nullptr;
  TqrmVersionLabel* versionLabel_ = nullptr;
  QLabel* maker_ = nullptr;
  QLabel* comments_ = nullptr;
  QLabel* visitText_ = nullptr;
  QLabel* visitLink_ = nullptr;
  QLabel* copyright_ = nullptr;
  QPushButton* modules_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace tavrilon
