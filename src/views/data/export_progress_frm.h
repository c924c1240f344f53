// TExportProgressFrm: the modal progress window of a file export.  The export
// runs on a worker (a TBackgroundJob); the window shows its progress (the
// text and a bar in a box captioned like the window) and offers Cancel, which
// the export sees at its next progress call.  Nothing
// else of the program can be used meanwhile, so the recording cannot close
// under the export.
//
// Work that runs on a thread of its own (the live spreadsheet link's fill)
// shows the same window without Run: ShowProgress on every progress call
// (it opens the window modally and answers false once Cancel was pressed) and
// HideProgress at its end.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "views/data/background_job.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tavrilon {

class TExportProgressFrm : public QDialog {
  Q_OBJECT

 public:
  // The progress callback an export calls with a title, a text and the
  // position and count for the bar; false cancels it.
  using Progress =
      std::function<bool(const std::string& title, const std::string& text, int position, int count)>;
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
  QProgressBar* Bar() const { return bar_; }
  QPushButton* CancelButton() const { return cancel_; }
  // The window's caption, which the box around the progress shows too.
  void SetProgressTitle(const QString& title);
  // Called on the main thread with every progress text shown.
  std::function<void(const std::string& text)> OnShowProgress;
  // Called on the export's worker with every progress text it reports, before
  // the window hears of it (the window may skip texts that come quickly).
  std::function<void(const std::string& text)> OnProgressCall;

  // Progress of work that runs on its own thread (main thread): shows the
  // window modally with `title`, `text` and the bar at `position` of `count`;
  // false once Cancel was pressed.
  bool ShowProgress(const std::string& title, const std::string& text, int position, int count);
  // Hides the window shown by ShowProgress; Cancel is offered again.
  void HideProgress();
  // Cancel was pressed since the window was shown.
  bool Canceled() const;
  // Called on the main thread when Cancel is pressed in the ShowProgress mode
  // (the work may stop at once instead of at its next progress call).
  std::function<void()> OnCancel;

  void RetranslateUi();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void UpdateProgress(int position, int count);

  QGroupBox* box_ = nullptr;
  QLabel* text_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  TBackgroundJob job_;
  bool running_ = false;
  bool showing_ = false;  // shown by ShowProgress
  TOutcome outcome_ = TOutcome::Saved;
  std::string error_;
};

}  // namespace tavrilon
