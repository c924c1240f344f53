// A set of enumeration values held in 32 bits, bit n standing for ordinal n: the
// layout in which device records and settings values store such sets.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tavrilon {

template <typename E>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr EnumSet FromBits(uint32_t bits) {
    EnumSet s;
    s.bits_ = bits;
    return s;
  }

  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool Contains(E v) const { return Ordinal(v) < 32 && (bits_ >> Ordinal(v)) & 1u; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr EnumSet& Include(E v) {
    if (Ordinal(v) < 32) bits_ |= 1u << Ordinal(v);
    return *this;
  }
  constexpr EnumSet& Exclude(E v) {
    if (Ordinal(v) < 32) bits_ &= ~(1u << Ordinal(v));
    return *this;
  }
  constexpr EnumSet operator|(EnumSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr EnumSet operator&(EnumSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr EnumSet operator-(EnumSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr bool operator==(const EnumSet&) const = default;

 private:
  static constexpr unsigned Ordinal(E v) { return static_cast<unsigned>(v); }
  uint32_t bits_ = 0;
};

}  // namespace tavrilon
