// Acceleration filters: per axis a lower and an upper bound on the absolute
// axis value (hundredths of G) and a minimum duration (ms), and the named list
// of filters a user picks from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavrilon {

enum class TAccAxis { X, Y, Z };

class TAccFilter {
 public:
  TAccFilter() { DefaultValues(); }

  void DefaultValues();

  int16_t GetAccXMax() const { return max_[0]; }
  int16_t GetAccXMin() const { return min_[0]; }
  int16_t GetAccXms() const { return ms_[0]; }
  int16_t GetAccYMax() const { return max_[1]; }
  int16_t GetAccYMin() const { return min_[1]; }
  int16_t GetAccYms() const { return ms_[1]; }
  int16_t GetAccZMax() const { return max_[2]; }
  int16_t GetAccZMin() const { return min_[2]; }
  int16_t GetAccZms() const { return ms_[2]; }
  int16_t Max(TAccAxis a) const { return max_[Index(a)]; }
  int16_t Min(TAccAxis a) const { return min_[Index(a)]; }
  int16_t Ms(TAccAxis a) const { return ms_[Index(a)]; }

  // Bounds as G with the user's decimal separator ("50", "2.5"); durations as
  // integer text.
  std::string MaxStr(TAccAxis a) const;
  std::string MinStr(TAccAxis a) const;
  std::string MsStr(TAccAxis a) const;
  std::string GetAccXMaxStr() const { return MaxStr(TAccAxis::X); }
  std::string GetAccXMinStr() const { return MinStr(TAccAxis::X); }
  std::string GetAccXmsStr() const { return MsStr(TAccAxis::X); }
  std::string GetAccYMaxStr() const { return MaxStr(TAccAxis::Y); }
  std::string GetAccYMinStr() const { return MinStr(TAccAxis::Y); }
  std::string GetAccYmsStr() const { return MsStr(TAccAxis::Y); }
  std::string GetAccZMaxStr() const { return MaxStr(TAccAxis::Z); }
  std::string GetAccZMinStr() const { return MinStr(TAccAxis::Z); }
  std::string GetAccZmsStr() const { return MsStr(TAccAxis::Z); }

  void SetMax(TAccAxis a, int16_t v) { max_[Index(a)] = v; }
  void SetMin(TAccAxis a, int16_t v) { min_[Index(a)] = v; }
  void SetMs(TAccAxis a, int16_t v) { ms_[Index(a)] = v; }
  // Text setters: G in the user's locale (x100, truncated) or integer ms; a text
  // that does not parse leaves the value as it was.
  void SetMax(TAccAxis a, const std::string& text);
  void SetMin(TAccAxis a, const std::string& text);
  void SetMs(TAccAxis a, const std::string& text);
  void SetAccXMax(int16_t v) { SetMax(TAccAxis::X, v); }
  void SetAccXMax(const std::string& t) { SetMax(TAccAxis::X, t); }
  void SetAccXMin(int16_t v) { SetMin(TAccAxis::X, v); }
  void SetAccXMin(const std::string& t) { SetMin(TAccAxis::X, t); }
  void SetAccXms(int16_t v) { SetMs(TAccAxis::X, v); }
  void SetAccXms(const std::string& t) { SetMs(TAccAxis::X, t); }
  void SetAccYMax(int16_t v) { SetMax(TAccAxis::Y, v); }
  void SetAccYMax(const std::string& t) { SetMax(TAccAxis::Y, t); }
  void SetAccYMin(int16_t v) { SetMin(TAccAxis::Y, v); }
  void SetAccYMin(const std::string& t) { SetMin(TAccAxis::Y, t); }
  void SetAccYms(int16_t v) { SetMs(TAccAxis::Y, v); }
  void SetAccYms(const std::string& t) { SetMs(TAccAxis::Y, t); }
  void SetAccZMax(int16_t v) { SetMax(TAccAxis::Z, v); }
  void SetAccZMax(const std::string& t) { SetMax(TAccAxis::Z, t); }
  void SetAccZMin(int16_t v) { SetMin(TAccAxis::Z, v); }
  void SetAccZMin(const std::string& t) { SetMin(TAccAxis::Z, t); }
  void SetAccZms(int16_t v) { SetMs(TAccAxis::Z, v); }
  void SetAccZms(const std::string& t) { SetMs(TAccAxis::Z, t); }

  void SetValues(const TAccFilter& f) { *this = f; }
  void SetValues(int16_t xmax, int16_t xmin, int16_t xMs, int16_t ymax, int16_t ymin, int16_t yMs, int16_t zmax,
                 int16_t zmin, int16_t zMs);
  void GetValues(TAccFilter& f) const { f = *this; }

  // The pass rule: min <= |value| <= max and duration >= ms.  `value` counts
  // 1/`arf` G (the recording's acceleration resolution factor); the bounds are
  // hundredths of G, so a filter means the same G on every logger.
  bool Passes(TAccAxis a, int value, int durationMs, int arf = 100) const;

  bool operator==(const TAccFilter&) const = default;

 private:
  static int Index(TAccAxis a) { return static_cast<int>(a); }
  int16_t max_[3];
  int16_t min_[3];
  int16_t ms_[3];
};

// Named filters ("A", "B", ...), the active one and the map marker picture.
class TAccFilterList {
 public:
  explicit TAccFilterList(int initCount = 0);

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Name(int i) const { return items_[static_cast<size_t>(i)].first; }
  void Add(const std::string& name, const TAccFilter& f = TAccFilter());
  void Clear();

  // The filter at `idx`; the default filter when out of range.
  TAccFilter& GetFilter(int idx);
  // The first filter of that name (case-sensitive); nullptr when none.
  TAccFilter* GetFilter(const std::string& name);
  void SetFilter(int idx, const TAccFilter& values) { GetFilter(idx).SetValues(values); }
  // A name no filter has is ignored.
  void SetFilter(const std::string& name, const TAccFilter& values);
  // Copy values between lists of equal size; lists of other sizes are left alone.
  void GetFilters(TAccFilterList& list) const;
  void SetFilters(const TAccFilterList& list);

  int ActiveFilterIndex() const { return idx_; }
  void SetActiveFilterIndex(int i) { idx_ = i; }
  TAccFilter& ActiveFilter() { return GetFilter(idx_); }

  const std::string& MarkerIcon() const { return markerIcon_; }
  // A picture file relative to the program's folder: "File://" + folder + name
  // when it exists, else empty.
  void SetMarkerIcon(const std::string& value);
  // The name last given to SetMarkerIcon, whether or not the file exists.
  const std::string& MarkerIconName() const { return markerIconName_; }

 private:
  std::vector<std::pair<std::string, TAccFilter>> items_;
  TAccFilter default_;
  int idx_ = -1;
  std::string markerIcon_;
  std::string markerIconName_;
};

}  // namespace tavrilon
