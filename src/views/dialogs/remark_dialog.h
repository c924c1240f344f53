// The frame shared by the two remark dialogs: a group around the remark memo,
// a row of buttons, and the dialog's position kept under its window name
// (restored when made, stored when it closes).  Cancel, Escape and the close
// box end it with mrCancel.
#pragma once

#include <QDialog>
#include <QString>

#include <string>

class QGroupBox;
class QHBoxLayout;
class QPushButton;

namespace tavrilon {

class TRemarkMemo;

class TRemarkDialog : public QDialog {
  Q_OBJECT

 public:
  // The memo text in the stored form (line break CR LF).
  QString Text() const;
  void SetText(const QString& text);
  TRemarkMemo* TextMemo() const { return memo_; }

  void done(int result) override;
  void reject() override;
  // Sets the captions in the current language (also on a language change).
  virtual void RetranslateUi() {}

 protected:
  TRemarkDialog(const QString& caption, const QString& groupCaption, std::string positionName, QWidget* parent);
  // Adds a button that ends the dialog with `result`.
  QPushButton* AddButton(const QString& caption, int result, bool isDefault = false);
  QHBoxLayout* ButtonRow() const { return buttons_; }
  void SetCaptions(const QString& caption, const QString& groupCaption);
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TRemarkMemo* memo_ = nullptr;
  QGroupBox* group_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  std::string positionName_;
  bool placed_ = false;
};

}  // namespace tavrilon
