// TfrmLangSelect: "Select language", five flags with their radio buttons and
// "Close".  Clicking another language asks whether to restart now; the
// answer (Yes or No) closes the dialog with that result, "Close" with mrClose.
#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace tavrilon {

class TfrmLangSelect : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmLangSelect(QWidget* owner = nullptr);

  // Checks the button of `id` (English for an id not listed); no question.
  void SetLanguage(int id);
  // The id of the checked button.
  int Language() const;
  QRadioButton* Button(int id) const;
  QPushButton* CloseButton() const { return close_; }
  void RetranslateUi();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void LangClick(int id);

  QButtonGroup* group_ = nullptr;
  QPushButton* close_ = nullptr;
  int checked_ = 1033;
};

}  // namespace tavrilon
