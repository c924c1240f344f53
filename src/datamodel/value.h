// TValue: the variant value carried by data items and value objects.  It is
// empty or holds one value with its declared type: an ordinal of a named type
// (with that type's range), a 64-bit integer, a floating value (single, double,
// extended or date-time), a text, or a shared value object.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "datamodel/data_item_type.h"

namespace tavrilon {

class TDataValue;

// The ordinal types items are declared with.
enum class TOrdinalType : uint8_t {
  Integer,    // signed 32-bit
  Word,       // unsigned 16-bit
  Byte,       // unsigned 8-bit
  SmallInt,   // signed 16-bit
  Cardinal,   // unsigned 32-bit
  Boolean,
  Subrange127,      // 0 .. 127
  MemoryLimit,      // 0 .. 2147483647
  STA_CheckRun,
  STA_CheckEEPROM,
  STA_ReadFlag,
  INI_RecordPeriodMode,
  INI_TiltLevel,
  GGV_GSMMode,
  GGV_GSMOff,
  DataItemType,
};

struct TOrdinalTypeInfo {
  std::string_view name;
  int64_t min;
  int64_t max;
  std::span<const std::string_view> identifiers;  // empty for numbers
};
const TOrdinalTypeInfo& OrdinalTypeInfo(TOrdinalType t);

// Tag types of the two subranges.
struct TSubrange127 {};
struct TMemoryLimit {};

template <typename T>
struct OrdinalTypeOf;
#define TAVRILON_ORDINAL_TYPE(T, O) \
  template <>                      \
  struct OrdinalTypeOf<T> {        \
    static constexpr TOrdinalType value = TOrdinalType::O; \
  }
TAVRILON_ORDINAL_TYPE(int32_t, Integer);
TAVRILON_ORDINAL_TYPE(uint16_t, Word);
TAVRILON_ORDINAL_TYPE(uint8_t, Byte);
TAVRILON_ORDINAL_TYPE(int16_t, SmallInt);
TAVRILON_ORDINAL_TYPE(uint32_t, Cardinal);
TAVRILON_ORDINAL_TYPE(bool, Boolean);
TAVRILON_ORDINAL_TYPE(TSubrange127, Subrange127);
TAVRILON_ORDINAL_TYPE(TMemoryLimit, MemoryLimit);
TAVRILON_ORDINAL_TYPE(TSTA_CheckRun, STA_CheckRun);
TAVRILON_ORDINAL_TYPE(TSTA_CheckEEPROM, STA_CheckEEPROM);
TAVRILON_ORDINAL_TYPE(TSTA_ReadFlag, STA_ReadFlag);
TAVRILON_ORDINAL_TYPE(TINI_RecordPeriodMode, INI_RecordPeriodMode);
TAVRILON_ORDINAL_TYPE(TINI_TiltLevel, INI_TiltLevel);
TAVRILON_ORDINAL_TYPE(TGGV_GSMMode, GGV_GSMMode);
TAVRILON_ORDINAL_TYPE(TGGV_GSMOff, GGV_GSMOff);
TAVRILON_ORDINAL_TYPE(TDataItemType, DataItemType);
#undef TAVRILON_ORDINAL_TYPE

template <typename T>
concept OrdinalValueType = requires { OrdinalTypeOf<T>::value; };

enum class TFloatType : uint8_t { Single, Double, Extended, DateTime };

class TValue {
 public:
  enum class Kind : uint8_t { Empty, Ordinal, Int64, Float, Text, Interface };

  TValue() = default;

  static TValue Ordinal(int64_t v, TOrdinalType t);
  static TValue Int64(int64_t v);
  static TValue Float(double v, TFloatType t = TFloatType::Extended);
  static TValue DateTime(double v) { return Float(v, TFloatType::DateTime); }
  static TValue Text(std::string s);
  static TValue Object(std::shared_ptr<TDataValue> obj);

  // From a plain C++ value: ordinals of the declared types, int64_t, float
  // (single), double (double), long double (extended), texts and value objects.
  template <typename T>
  static TValue From(const T& v) {
    if constexpr (OrdinalValueType<T> && (std::is_integral_v<T> || std::is_enum_v<T>))
      return Ordinal(static_cast<int64_t>(v), OrdinalTypeOf<T>::value);
    else if constexpr (std::is_same_v<T, int64_t>)
      return Int64(v);
    else if constexpr (std::is_same_v<T, float>)
      return Float(v, TFloatType::Single);
    else if constexpr (std::is_same_v<T, double>)
      return Float(v, TFloatType::Double);
    else if constexpr (std::is_same_v<T, long double>)
      return Float(static_cast<double>(v), TFloatType::Extended);
    else if constexpr (std::is_convertible_v<T, std::string_view>)
      return Text(std::string(std::string_view(v)));
    else
      return Object(v);
  }

  Kind kind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::Empty; }
  bool IsOrdinal() const { return kind_ == Kind::Ordinal; }
  TOrdinalType ordinalType() const { return ordType_; }
  TFloatType floatType() const { return floatType_; }

  // Readers; a value of another kind raises EInvalidCast.
  int64_t AsOrdinal() const;  // ordinals and 64-bit integers
  bool AsBoolean() const;
  int64_t AsInt64() const;    // ordinals and 64-bit integers
  double AsFloat() const;     // floating values, ordinals, 64-bit integers
  const std::string& AsText() const;
  const std::shared_ptr<TDataValue>& AsInterface() const;

  // Conversion to a requested type: ordinal to ordinal (the value must fit the
  // target's range), ordinal to floating, floating to floating, text to text.
  template <typename T>
  bool TryAs(T& out) const {
    if constexpr (std::is_same_v<T, bool>) {
      if (kind_ != Kind::Ordinal && kind_ != Kind::Int64) return false;
      if (i_ < 0 || i_ > 1) return false;
      out = i_ != 0;
      return true;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
      if (kind_ != Kind::Ordinal && kind_ != Kind::Int64) return false;
      int64_t lo, hi;
      if constexpr (std::is_enum_v<T>) {
        const auto& info = OrdinalTypeInfo(OrdinalTypeOf<T>::value);
        lo = info.min;
        hi = info.max;
      } else {
        lo = static_cast<int64_t>(std::numeric_limits<T>::min());
        hi = std::is_same_v<T, uint64_t> ? std::numeric_limits<int64_t>::max()
                                         : static_cast<int64_t>(std::numeric_limits<T>::max());
      }
      if (i_ < lo || i_ > hi) return false;
      out = static_cast<T>(i_);
      return true;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (kind_ == Kind::Float) out = static_cast<T>(f_);
      else if (kind_ == Kind::Ordinal || kind_ == Kind::Int64) out = static_cast<T>(i_);
      else return false;
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (kind_ != Kind::Text) return false;
      out = s_;
      return true;
    } else {
      static_assert(sizeof(T) == 0, "unsupported conversion");
    }
  }

  // Text form: decimal numbers, the enumeration identifier ("True"/"False" for
  // Booleans), the text itself, a value object's text; empty for an empty value.
  std::string ToString() const;

  bool operator==(const TValue& o) const;

 private:
  Kind kind_ = Kind::Empty;
  TOrdinalType ordType_ = TOrdinalType::Integer;
  TFloatType floatType_ = TFloatType::Extended;
  int64_t i_ = 0;
  double f_ = 0;
  std::string s_;
  std::shared_ptr<TDataValue> obj_;
};

// Date and time as "yyyy-mm-dd hh:nn:ss" (empty for 0).
std::string DateTimeText(double dt);

}  // namespace tavrilon
