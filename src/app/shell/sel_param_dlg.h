// The start page's choice between a saved parameter file (OK) and a new one
// (any other result).
#pragma once

#include <QDialog>

class QLabel;

namespace tavrilon {

class TSelParamTile;

class TSelParamDlg : public QDialog {
 public:
  explicit TSelParamDlg(QWidget* owner = nullptr);

  QWidget& btnEdit() const;
  QWidget& btnCreate() const;
  QLabel& btnEditLbl() const;
  QLabel& btnCreateLbl() const;
  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* edit_;
  QWidget* create_;
  QLabel* editIcon_;
  QLabel* createIcon_;
  QLabel* editLbl_;
  QLabel* createLbl_;
};

}  // namespace tavrilon
