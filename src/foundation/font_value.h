// A font as the settings store keeps it: face name, height in pixels (the point
// size follows from it), style flags and colour.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/enum_set.h"

namespace tavrilon {

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = EnumSet<TFontStyle>;

// a * b / c rounded to the nearest integer (halves away from zero); 0 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

struct TFontValue {
  std::string Name = "Sans Serif";
  // Character height in pixels; negative, as the point size gives it.
  int32_t Height = -11;
  int32_t PixelsPerInch = 96;
  TFontStyles Style;
  int32_t Color = 0;

  int32_t Size() const { return -MulDiv(Height, 72, PixelsPerInch); }
  void SetSize(int32_t points) { Height = -MulDiv(points, PixelsPerInch, 72); }
  bool operator==(const TFontValue&) const = default;
};

inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  const int64_t p = static_cast<int64_t>(a) * b;
  const int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  const bool negative = (p < 0) != (c < 0);
  const int64_t mag = ((p < 0 ? -p : p) + half) / (c < 0 ? -static_cast<int64_t>(c) : c);
  return static_cast<int32_t>(negative ? -mag : mag);
}

}  // namespace tavrilon
