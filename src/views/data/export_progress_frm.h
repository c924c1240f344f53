// TExportProgressFrm: the modal progress window of a file export.  The export
// runs on a worker (a TBackgroundJob); the window shows its progress texts and
// offers Cancel, which the export sees at its next progress call.  Nothing
// else of the program can be used meanwhile, so the recording cannot close
// under the export.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "views/data/background_job.h"

class QLabel;
class QPushButton;

namespace tavrilon {

class TExportProgressFrm : public QDialog {
  Q_OBJECT

 public:
  // The progress callback an export calls with a title and a text; false
  // cancels it.
  using Progress = std::function<bool(const std::string& title, const std::string& text)>;
  // The export: true when written, false when it stopped on a cancel.
  using Work = std::function<bool(const Progress& progress)>;
  enum class TOutcome { Saved, Cancelled, Failed };

  explicit TExportProgressFrm(QWidget* parent = nullptr);
  ~TExportProgressFrm() override;

  // Runs the export while the window is shown modally.
  TOutcome Run(Work work);
  // The failure's message after TOutcome::Failed.
  const std::string& ErrorMessage() const { return error_; }

  QLabel* TextLabel() const { return text_; }
  QPushButton* CancelButton() const { return cancel_; }
  // Called on the main thread with every progress text shown.
  std::function<void(const std::string& text)> OnShowProgress;

  void RetranslateUi();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QLabel* text_ = nullptr;
  QPushButton* cancel_ = nullptr;
  TBackgroundJob job_;
  bool running_ = false;
  TOutcome outcome_ = TOutcome::Saved;
  std::string error_;
};

}  // namespace tavrilon
