// The six interval limits of the histogram report on a 500-step slider: the
// limits follow the handles' positions, in steps of MaxRange / 500 hundredths
// of g, and keep their order.
#pragma once

#include <array>
#include <string>

namespace tavrilon {

class THistLimits {
 public:
  static constexpr int kCount = 6;
  static constexpr int kSteps = 500;

  // The measuring range in g (at least 0.01).
  explicit THistLimits(double maxG = 10);

  int MaxRange() const { return maxRange_; }  // hundredths of g
  void SetMaxRange(int hundredths);
  // Handles 1 .. 6.
  int Position(int index) const;
  void SetPosition(int index, int p);
  int Value(int index) const;  // hundredths of g
  void SetValue(int index, int hundredths);
  // "%3.2f" of the limit in the user's locale.
  std::string Text(int index) const;
  // A limit typed in the user's locale; false (nothing changes) when it does
  // not read as a number.
  bool ApplyTyped(int index, const std::string& text);
  // The limit as stored in a settings file ("." as decimal separator).
  std::string StoredText(int index) const;
  // The limits a dialog starts with: 0, 1/5, 2/5, 3/5, 4/5 of the range, the range.
  void Reset();
  // A stored set: its range and its six texts (read with "." and, for files
  // written with the user's separator, with that one), applied from H6 down with the
  // handles packed to the left first so that no ordering clamp blocks them.
  void Load(int maxRange, const std::array<std::string, kCount>& texts);
  std::array<int, kCount> Values() const;

 private:
  static bool Valid(int index) { return index >= 1 && index <= kCount; }
  void ApplyG(int index, double g);
  int maxRange_ = 1000;
  std::array<int, kCount> pos_{};
};

}  // namespace tavrilon
