// The splash window's timing: the progress bar runs for the given seconds,
// then the window fades out in steps of 3 alpha (255, 252, ..., 0) and closes
// on the tick after the last step.  The clock is injected.
#pragma once

#include <chrono>
#include <functional>

namespace tavrilon {

class TSplashSchedule {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr int kFadeStep = 3;
  static constexpr int kTickMs = 4;

  explicit TSplashSchedule(Clock clock = [] { return std::chrono::steady_clock::now(); })
      : clock_(std::move(clock)) {}

  // Starts the countdown: alpha 255, progress 0 of seconds x 1000.
  void HideAfter(int seconds);
  // One timer tick; false once the window is to close.
  bool Tick();

  int Alpha() const { return alpha_; }
  int Position() const { return position_; }
  int Maximum() const { return maximum_; }
  bool Closed() const { return closed_; }

 private:
  Clock clock_;
  std::chrono::steady_clock::time_point start_{};
  int alpha_ = 255;
  int position_ = 0;
  int maximum_ = 0;
  bool closed_ = false;
};

// The splash picture for a second of the clock: 0 "transport", 1 "post", 2 "wing".
int SplashPictureForSecond(int second);

}  // namespace tavrilon
