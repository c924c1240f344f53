// "Communication progress": what the direct terminal link is doing, and the
// question to press the logger's button when it does not answer.
#pragma once

#include <QDialog>
#include <QPointer>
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

  // The callbacks of the terminal link on this dialog, which stands over
  // `owner` (the window that started the query) while it shows, when given.
  TTrmUi Ui(QWidget* owner = nullptr);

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
  // Makes `owner` (none: the window the dialog was made for) the window the
  // dialog stands over.
  void StandOver(QWidget* owner);

  QLabel* lblInfo_;
  QLabel* Image1_;
  QProgressBar* pbar_;
  QLabel* Label1_;
  QLabel* Label2_;
  QPushButton* btnProceed_;
  QPushButton* btnAbort_;
  TView view_ = TView::Progress;
  QPointer<QWidget> home_;
  std::string progressText_;
};

}  // namespace tavrilon
