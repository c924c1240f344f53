/*
 * Measures progress by elapsed clock time but the fade by ticks, so delayed ticks make the bar
 * jump yet lengthen the fade.
 */
#include "app/shell/splash_schedule.h"

namespace tavrilon {

void TSplashSchedule::HideAfter(int seconds) {
  alpha_ = 255;
  start_ = clock_();
  position_ = 0;
  maximum_ = seconds * 1000;
  closed_ = false;
}

bool TSplashSchedule::Tick() {
  if (closed_) return false;
  if (position_ < maximum_) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_() - start_).count();
    position_ = elapsed >= maximum_ ? maximum_ : static_cast<int>(elapsed);
    // The tick that reaches the maximum falls through and takes the first fade step.
    if (position_ < maximum_) return true;
  }
  // From 255, 85 steps reach 0 and the 86th tick closes.
  if (alpha_ < kFadeStep) {
    closed_ = true;
    return false;
  }
  alpha_ -= kFadeStep;
  return true;
}

// Adding 3 keeps negative input in range: -1 gives 2, and 7 gives 1.
int SplashPictureForSecond(int second) { return ((second % 3) + 3) % 3; }

}  // namespace tavrilon
