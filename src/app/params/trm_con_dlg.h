// "Communication progress": what the direct terminal link is doing, and the
// question to press the logger's button when it does not answer.
#pragma once

#include <QDialog>
#include <string>

#include "app/params/terminal_link.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrilon {

class TTrmConDlg : public QDialog {
 public:
  explicit TTrmConDlg(QWidget* owner = nullptr);

  // Non-modal progress view with `text` (translated) and the bar at 0.
  void ShowProgress(const std::string& text);
  // Modal question view; the modal result (mrOk for "Proceed", mrAbort).
  int ShowProcedModal();

  QString Info() const;
  void SetInfo(const QString& text);
  // Advances the bar by `amount`; it stops at its end.
  void SetProgress(int amount);

  // The callbacks of the terminal link on this dialog.
  TTrmUi Ui();

  void RetranslateUi();

  QLabel& lblInfo() { return *lblInfo_; }
  QProgressBar& pbar() { return *pbar_; }
  QPushButton& btnProceed() { return *btnProceed_; }
  QPushButton& btnAbort() { return *btnAbort_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  enum class TView { Progress, Question };
  void ShowInfo();

  QLabel* lblInfo_;
  QLabel* Image1_;
  QProgressBar* pbar_;
  QLabel* Label1_;
  QLabel* Label2_;
  QPushButton* btnProceed_;
  QPushButton* btnAbort_;
  TView view_ = TView::Progress;
  std::string progressText_;
};

}  // namespace tavrilon
