// The splash window: a picture chosen by the clock's second, the version
// lines, a progress bar that runs for the given seconds, then a fade-out;
// it closes and frees itself.  A click opens the maker's web site.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <memory>
#include <string>

#include "app/shell/splash_schedule.h"

class QProgressBar;

namespace tavrilon {

class TVELabel;

inline constexpr const char* kWebAddress = "https://www.kestrova.example/tavrilon";

class TSplashFrm : public QDialog {
 public:
  static constexpr int kWidth = 954;
  static constexpr int kHeight = 257;

  // `second`: the clock's second that picks the picture (now when negative).
  explicit TSplashFrm(QWidget* parent = nullptr, int second = -1,
                      TSplashSchedule::Clock clock = [] { return std::chrono::steady_clock::now(); });

  void ShowInfo();
  void HideAfter(int seconds);
  void AddLine(const std::string& text);
  void Clear();

  int PictureIndex() const { return picture_; }
  TSplashSchedule& Schedule() { return schedule_; }
  QTimer& HideTimer() { return hideTimer_; }
  TVELabel& SplashText() { return *splashText_; }
  QProgressBar& SplashProgress() { return *splashProgress_; }
  // One tick of the hide timer.
  void HideTimerTimer();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceText();
  void OpenWebSite();

  int picture_ = 0;
  QPixmap background_;
  TSplashSchedule schedule_;
  QTimer hideTimer_;
  TVELabel* splashText_;
  QProgressBar* splashProgress_;
};

}  // namespace tavrilon
