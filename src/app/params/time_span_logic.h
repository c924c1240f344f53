// The interval of a time-span editor and the 16-bit interval code the logger
// stores.  Plain codes count seconds; extended codes carry their unit in the
// top two bits (00/01 seconds in the low 15 bits, 10 minutes and 11 hours in
// the low 14 bits).
#pragma once

#include <cstdint>

#include "foundation/date_time.h"
#include "foundation/interval_texts.h"

namespace tavrilon {

// The two editors differ in their plain range and in how they switch modes:
// the frame of the parameter editor takes 0..65535 plain seconds, the span of
// the item editor the low 15 bits (0..32767).
enum class TIntervalEditorKind : uint8_t { Frame, Span };

// The largest interval the extended code can carry: 16383 hours.
inline constexpr int64_t kMaxExtendedSeconds = int64_t{16383} * 3600;
// Days the frame's days field takes at most.
inline constexpr int kMaxFrameDays = 682;

struct TSpanFields {
  int64_t days = 0, hours = 0, minutes = 0;
  bool operator==(const TSpanFields&) const = default;
};

class TIntervalCode {
 public:
  explicit TIntervalCode(TIntervalEditorKind kind);

  TIntervalEditorKind Kind() const { return kind_; }
  bool ExtInterval() const { return ext_; }
  void SetExtInterval(bool on);
  TResolution Resolution() const { return resolution_; }
  int64_t Seconds() const { return seconds_; }
  int64_t MaxSeconds() const { return maxSeconds_; }

  // The interval code (read: encode; write: decode).
  int Value() const;
  void SetValue(int code);
  // The interval in days.
  TDateTime DateTimeValue() const { return static_cast<double>(seconds_) / 86400.0; }
  void SetDateTimeValue(TDateTime days);
  // The longest interval allowed, in days.
  void SetMaxDuration(TDateTime days);
  // The span's start state: the widest range of its mode and an interval of 0.
  void Init();

  // Seconds clamped into 0..maximum; the extended unit follows the count.
  void StoreSeconds(int64_t seconds);
  // The days, hours and minutes fields.
  TSpanFields Fields() const;
  // The fields as typed (negative fields count 0; the frame takes at most 682
  // days; a field large enough to overflow counts as the maximum).
  void SetFields(TSpanFields fields);

  // Which fields an editor shows.
  bool DaysVisible() const;
  bool MinutesVisible() const;

  // The unit an extended code uses for a count of seconds.
  static TResolution ResolutionFor(int64_t seconds);

 private:
  int64_t PlainMax() const;

  TIntervalEditorKind kind_;
  bool ext_ = false;
  TResolution resolution_ = TResolution::rSec;
  int64_t seconds_ = 0;
  int64_t maxSeconds_;
};

}  // namespace tavrilon
