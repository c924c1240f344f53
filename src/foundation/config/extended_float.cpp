/*
 * Converts between doubles and the ten-byte extended form with integer arithmetic alone, so
 * neither long double nor the rounding mode plays a part. Widening re-biases the exponent and
 * shifts the fraction; narrowing normalizes first, then rounds through RoundShift.
 */
#include "foundation/config/extended_float.h"

#include <bit>
#include <cstring>

namespace tavrilon {

namespace {

Extended80 Pack(uint64_t mant, uint16_t signExp) {
  Extended80 b{};
  for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(mant >> (8 * i));
  b[8] = static_cast<uint8_t>(signExp);
  b[9] = static_cast<uint8_t>(signExp >> 8);
  return b;
}

// mant / 2^shift rounded to nearest, ties to even; shift in 0..64.
uint64_t RoundShift(uint64_t mant, int shift) {
  // Zero must leave here, as `half` would need a shift by -1. Below, ties go to the even quotient:
  // 6 / 4 and 10 / 4 both give 2.
  if (shift == 0) return mant;
  uint64_t q = shift >= 64 ? 0 : mant >> shift;
  uint64_t rem = shift >= 64 ? mant : mant & ((uint64_t{1} << shift) - 1);
  uint64_t half = uint64_t{1} << (shift - 1);
  if (rem > half || (rem == half && (q & 1))) ++q;
  return q;
}

}  // namespace

Extended80 DoubleToExtended(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  uint16_t sign = static_cast<uint16_t>((bits >> 63) << 15);
  int exp = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t frac = bits & ((uint64_t{1} << 52) - 1);
  if (exp == 0x7FF) {
    uint64_t mant = uint64_t{1} << 63;
    if (frac) mant |= (uint64_t{1} << 62) | (frac << 11);  // NaN: quiet, payload kept
    return Pack(mant, sign | 0x7FFF);
  }
  if (exp == 0) {
    if (frac == 0) return Pack(0, sign);
    // A subnormal is frac * 2^-1074; its leading bit moves up to bit 63 and the exponent follows.
    // The smallest, frac 1, has k 0 and exponent field 15309.
    int k = 63 - std::countl_zero(frac);  // position of the leading bit
    return Pack(frac << (63 - k), static_cast<uint16_t>(sign | (k - 1074 + 16383)));
  }
  return Pack((uint64_t{1} << 63) | (frac << 11), static_cast<uint16_t>(sign | (exp - 1023 + 16383)));
}

double ExtendedToDouble(const uint8_t* b) {
  uint64_t mant = 0;
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | b[i];
  uint16_t se = static_cast<uint16_t>(b[8] | (b[9] << 8));
  uint64_t sign = static_cast<uint64_t>(se >> 15) << 63;
  int e = se & 0x7FFF;
  if (e == 0x7FFF) {
    uint64_t payload = mant & ((uint64_t{1} << 63) - 1);
    if (payload == 0) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
    // Without the forced bit, a payload lying only in the low 11 bits would shift to zero and read
    // as an infinity.
    uint64_t frac = (payload >> 11) | (uint64_t{1} << 51);  // quiet NaN
    return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52) | frac);
  }
  if (mant == 0) return std::bit_cast<double>(sign);
  // value = mant * 2^(E - 16383 - 63); a zero exponent field means E = 1.
  int shift = std::countl_zero(mant);
  mant <<= shift;
  long x = static_cast<long>(e == 0 ? 1 : e) - 16383 - shift;  // value = 1.f * 2^x
  if (x > 1023) return std::bit_cast<double>(sign | (uint64_t{0x7FF} << 52));
  uint64_t bits;
  if (x >= -1022) {
    uint64_t q = RoundShift(mant, 11);  // 2^52 <= q <= 2^53
    // The addition lets a q of 2^53 carry into the exponent; at x = 1023 that carry yields
    // infinity.
    bits = (static_cast<uint64_t>(x + 1023) << 52) + (q - (uint64_t{1} << 52));
  } else {
    long s = -(x + 1011);  // units of 2^-1074
    // Beyond 64 the value is under half a unit, so zero. Rounding up to 2^52 gives the bits of the
    // smallest normal double.
    bits = s > 64 ? 0 : RoundShift(mant, static_cast<int>(s));
  }
  return std::bit_cast<double>(sign | bits);
}

double ExtendedToDouble(const Extended80& bytes) { return ExtendedToDouble(bytes.data()); }

}  // namespace tavrilon
