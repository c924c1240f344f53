// The progress window of content handed to a FIFO or a device at its
// reader's pace (a print into a file, a save): shown once the hand-over takes
// a while, over a window; the window thread serves its events meanwhile, and
// its Cancel (the close box, Escape) stops the content there.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace tavrilon {

class TExportProgressFrm;

class THandOverProgress {
 public:
  // `title` captions the window, `text` says what goes where.
  THandOverProgress(const QString& title, const QString& text, QWidget* parent);
  ~THandOverProgress();
  THandOverProgress(const THandOverProgress&) = delete;
  THandOverProgress& operator=(const THandOverProgress&) = delete;

  // Called again and again while the content goes on; false once cancelled.
  bool Waiting();

 private:
  QString title_, text_;
  QPointer<QWidget> parent_;
  QPointer<TExportProgressFrm> window_;
  bool stopped_ = false;
};

// Makes every save on the window thread that hands its content to a FIFO or a
// device wait under such a window (over the active window), titled "Saving...".
void InstallSaveHandOverProgress();

}  // namespace tavrilon
