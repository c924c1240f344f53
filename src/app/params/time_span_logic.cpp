#include "app/params/time_span_logic.h"

#include <algorithm>
#include <cmath>

#include "params/interval_word.h"

namespace tavrilon {

namespace {

int64_t DaysToSeconds(TDateTime days) {
  if (!std::isfinite(days) || days <= 0) return 0;
  const double s = std::nearbyint(days * 86400.0);
  return s >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(s);
}

}  // namespace

TIntervalCode::TIntervalCode(TIntervalEditorKind kind) : kind_(kind), maxSeconds_(PlainMax()) {}

int64_t TIntervalCode::PlainMax() const { return kind_ == TIntervalEditorKind::Frame ? 0xFFFF : 0x7FFF; }

TResolution TIntervalCode::ResolutionFor(int64_t seconds) {
  if (seconds < 0x7FFF) return TResolution::rSec;
  if (seconds < int64_t{16383} * 60) return TResolution::rMin;
  return TResolution::rHour;
}

void TIntervalCode::StoreSeconds(int64_t seconds) {
  resolution_ = TResolution::rSec;
  seconds_ = std::clamp<int64_t>(seconds, 0, maxSeconds_);
  if (ext_) resolution_ = ResolutionFor(seconds_);
}

void TIntervalCode::SetExtInterval(bool on) {
  if (kind_ == TIntervalEditorKind::Span && on == ext_) return;
  ext_ = on;
  // The span keeps its maximum; the frame takes the widest range of the mode.
  if (kind_ == TIntervalEditorKind::Frame) maxSeconds_ = on ? kMaxExtendedSeconds : PlainMax();
  if (!on) maxSeconds_ = std::min(maxSeconds_, PlainMax());
  // Stored again in both directions, so that the count fits the plain range
  // and the extended unit fits the count.
  StoreSeconds(seconds_);
}

int TIntervalCode::Value() const {
  if (!ext_) {
    if (kind_ == TIntervalEditorKind::Frame) return static_cast<int>(std::min<int64_t>(seconds_, 0xFFFF));
    return static_cast<int>(seconds_ & 0x7FFF);
  }
  switch (resolution_) {
    case TResolution::rSec:
      return static_cast<int>(seconds_ & 0x7FFF);
    case TResolution::rMin:
      return static_cast<int>(((seconds_ / 60) & 0x3FFF) | 0x8000);
    case TResolution::rHour:
      return static_cast<int>(((seconds_ / 3600) & 0x3FFF) | 0xC000);
  }
  return 0;
}

void TIntervalCode::SetValue(int code) {
  int64_t seconds;
  if (ext_) {
    seconds = IntervalSeconds(code & 0xFFFF, true);
  } else if (kind_ == TIntervalEditorKind::Frame) {
    seconds = std::clamp(code, 0, 0xFFFF);
  } else {
    seconds = code & 0x7FFF;
  }
  StoreSeconds(seconds);
}

void TIntervalCode::SetDateTimeValue(TDateTime days) { StoreSeconds(DaysToSeconds(days)); }

void TIntervalCode::SetMaxDuration(TDateTime days) {
  const int64_t seconds = DaysToSeconds(days);
  // A clamp, not a mask: a plain day must not turn into 20864 seconds.
  maxSeconds_ = std::min(seconds, ext_ ? kMaxExtendedSeconds : PlainMax());
}

void TIntervalCode::Init() {
  maxSeconds_ = ext_ ? kMaxExtendedSeconds : PlainMax();
  SetValue(0);
}

TSpanFields TIntervalCode::Fields() const {
  return {seconds_ / 86400, (seconds_ % 86400) / 3600, (seconds_ % 3600) / 60};
}

void TIntervalCode::SetFields(TSpanFields f) {
  f.days = std::max<int64_t>(f.days, 0);
  f.hours = std::max<int64_t>(f.hours, 0);
  f.minutes = std::max<int64_t>(f.minutes, 0);
  if (kind_ == TIntervalEditorKind::Frame) f.days = std::min<int64_t>(f.days, kMaxFrameDays);
  // No field beyond the largest count of seconds can add anything: capping
  // each keeps the sum from overflowing.
  const int64_t cap = INT64_MAX / 4;
  const int64_t seconds =
      std::min(f.days, cap / 86400) * 86400 + std::min(f.hours, cap / 3600) * 3600 + std::min(f.minutes, cap / 60) * 60;
  StoreSeconds(seconds);
}

bool TIntervalCode::DaysVisible() const {
  if (kind_ == TIntervalEditorKind::Frame) return ext_;
  return ext_ || resolution_ != TResolution::rSec;
}

bool TIntervalCode::MinutesVisible() const {
  if (kind_ == TIntervalEditorKind::Frame) return true;
  return !(ext_ && resolution_ == TResolution::rHour);
}

}  // namespace tavrilon
