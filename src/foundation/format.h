// The one checked formatter of the system's format strings:
//   "%" [index ":"] ["-"] [width] ["." precision] type
// with the types d, u, x (upper-case hex), e, f, g, n, m, p and s; width,
// precision and index may be "*" (taken from the next argument).  "%f" without a
// precision gives 2 decimals, "%e" and "%g" 15 digits; an index specifier moves
// the argument position for every later specifier.  A specifier whose argument
// is missing or of the wrong kind raises EConvertError.  Numbers always use "."
// as decimal separator, whatever the process locale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class QString;

namespace tavrilon {

class FormatArg {
 public:
  enum class Kind { Int32, Int64, UInt32, UInt64, Float, String, Pointer, Boolean };

  FormatArg(bool v) : kind_(Kind::Boolean), i_(v) {}
  FormatArg(char c) : kind_(Kind::String), s_(1, c) {}
  FormatArg(const char* s) : kind_(Kind::String), s_(s ? s : "") {}
  FormatArg(std::string s) : kind_(Kind::String), s_(std::move(s)) {}
  FormatArg(std::string_view s) : kind_(Kind::String), s_(s) {}
  FormatArg(const QString& s);
  FormatArg(float v) : kind_(Kind::Float), f_(v) {}
  FormatArg(double v) : kind_(Kind::Float), f_(v) {}
  FormatArg(long double v) : kind_(Kind::Float), f_(static_cast<double>(v)) {}
  FormatArg(const void* p) : kind_(Kind::Pointer), u_(reinterpret_cast<uintptr_t>(p)) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                             !std::is_same_v<T, char>,
                                         int> = 0>
  FormatArg(T v) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64;
      i_ = static_cast<int64_t>(v);
    } else {
      kind_ = sizeof(T) <= 4 ? Kind::UInt32 : Kind::UInt64;
      u_ = static_cast<uint64_t>(v);
    }
  }
  template <typename E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
  FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}

  Kind kind() const { return kind_; }
  bool IsInteger() const {
    return kind_ == Kind::Int32 || kind_ == Kind::Int64 || kind_ == Kind::UInt32 ||
           kind_ == Kind::UInt64;
  }
  int64_t AsInt64() const { return (kind_ == Kind::UInt32 || kind_ == Kind::UInt64) ? int64_t(u_) : i_; }
  uint64_t AsUInt64() const;  // two's complement in the argument's own width
  double AsDouble() const { return f_; }
  const std::string& AsString() const { return s_; }
  uintptr_t AsPointer() const { return static_cast<uintptr_t>(u_); }

 private:
  Kind kind_ = Kind::Int32;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  std::string s_;
};

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args);

inline std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  return FormatArgs(fmt, std::span<const FormatArg>(args.begin(), args.size()));
}

template <typename... A>
std::string Fmt(std::string_view fmt, const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    return FormatArgs(fmt, {});
  } else {
    const FormatArg args[] = {FormatArg(a)...};
    return FormatArgs(fmt, std::span<const FormatArg>(args, sizeof...(A)));
  }
}

// Text of a floating-point value as files, frames and messages carry it: up to 15
// significant digits, no trailing zeros, "." as decimal separator, scientific
// form ("1E20", "1.5E-10") for very large or small magnitudes.
std::string FloatToStr(double v);

}  // namespace tavrilon
