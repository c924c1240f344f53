/*
 * Builds, reads, prints and compares variant values. Each factory sets the kind and the storage
 * field that goes with it, leaving the others at their defaults; the readers test the kind before
 * they touch a field and throw on a mismatch. Ordinals and 64-bit integers share one integer
 * field, which is why several readers accept both. Printing an ordinal looks up its type in a
 * static table of ranges and identifiers.
 */
#include "datamodel/value.h"

#include "datamodel/data_value.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

constexpr std::string_view kBooleanNames[] = {"False", "True"};

// The upper bound is the index of the last name, so three names give the range 0 to 2.
template <typename E>
TOrdinalTypeInfo EnumInfo(std::string_view name) {
  std::span<const std::string_view> n(EnumNames<E>::names);
  return {name, 0, static_cast<int64_t>(n.size()) - 1, n};
}

// Indexed by the numeric value of TOrdinalType, so the rows must stay in that enum's order; a
// misplaced row would give a type another one's range and names.
const TOrdinalTypeInfo kInfos[] = {
    {"Integer", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), {}},
    {"Word", 0, 65535, {}},
    {"Byte", 0, 255, {}},
    {"SmallInt", -32768, 32767, {}},
    {"Cardinal", 0, 4294967295LL, {}},
    {"Boolean", 0, 1, std::span<const std::string_view>(kBooleanNames)},
    {"TSubrange127", 0, 127, {}},
    {"TMemoryLimit", 0, 2147483647, {}},
    EnumInfo<TSTA_CheckRun>("TSTA_CheckRun"),
    EnumInfo<TSTA_CheckEEPROM>("TSTA_CheckEEPROM"),
    EnumInfo<TSTA_ReadFlag>("TSTA_ReadFlag"),
    EnumInfo<TINI_RecordPeriodMode>("TINI_RecordPeriodMode"),
    EnumInfo<TINI_TiltLevel>("TINI_TiltLevel"),
    EnumInfo<TGGV_GSMMode>("TGGV_GSMMode"),
    EnumInfo<TGGV_GSMOff>("TGGV_GSMOff"),
    EnumInfo<TDataItemType>("TDataItemType"),
};

[[noreturn]] void BadCast() { throw EInvalidCast("Invalid class typecast"); }

}  // namespace

const TOrdinalTypeInfo& OrdinalTypeInfo(TOrdinalType t) { return kInfos[static_cast<size_t>(t)]; }

// The value is stored without a check against the range of its type.
TValue TValue::Ordinal(int64_t v, TOrdinalType t) {
  TValue r;
  r.kind_ = Kind::Ordinal;
  r.ordType_ = t;
  r.i_ = v;
  return r;
}

TValue TValue::Int64(int64_t v) {
  TValue r;
  r.kind_ = Kind::Int64;
  r.i_ = v;
  return r;
}

TValue TValue::Float(double v, TFloatType t) {
  TValue r;
  r.kind_ = Kind::Float;
  r.floatType_ = t;
  r.f_ = v;
  return r;
}

TValue TValue::Text(std::string s) {
  TValue r;
  r.kind_ = Kind::Text;
  r.s_ = std::move(s);
  return r;
}

// A null pointer yields an empty value rather than an Interface one.
TValue TValue::Object(std::shared_ptr<TDataValue> obj) {
  TValue r;
  if (!obj) return r;
  r.kind_ = Kind::Interface;
  r.obj_ = std::move(obj);
  return r;
}

int64_t TValue::AsOrdinal() const {
  if (kind_ != Kind::Ordinal && kind_ != Kind::Int64) BadCast();
  return i_;
}

// Stricter than TryAs<bool> about the kind, as a 64-bit integer throws here, but any nonzero
// ordinal counts as true.
bool TValue::AsBoolean() const {
  if (kind_ != Kind::Ordinal) BadCast();
  return i_ != 0;
}

int64_t TValue::AsInt64() const { return AsOrdinal(); }

double TValue::AsFloat() const {
  if (kind_ == Kind::Float) return f_;
  if (kind_ == Kind::Ordinal || kind_ == Kind::Int64) return static_cast<double>(i_);
  BadCast();
}

const std::string& TValue::AsText() const {
  if (kind_ != Kind::Text) BadCast();
  return s_;
}

const std::shared_ptr<TDataValue>& TValue::AsInterface() const {
  if (kind_ != Kind::Interface) BadCast();
  return obj_;
}

std::string DateTimeText(double dt) {
  return dt == 0 ? std::string() : IsoDateTimeText(dt);
}

std::string TValue::ToString() const {
  switch (kind_) {
    case Kind::Empty:
      return {};
    case Kind::Ordinal: {
      const auto& info = OrdinalTypeInfo(ordType_);
      // A Boolean of 1 prints "True", while an out-of-range 5 has no identifier and falls through
      // to "5".
      if (!info.identifiers.empty() && i_ >= 0 && static_cast<size_t>(i_) < info.identifiers.size())
        return std::string(info.identifiers[static_cast<size_t>(i_)]);
      return std::to_string(i_);
    }
    case Kind::Int64:
      return std::to_string(i_);
    case Kind::Float:
      return floatType_ == TFloatType::DateTime ? DateTimeText(f_) : FloatToStr(f_);
    case Kind::Text:
      return s_;
    case Kind::Interface:
      return obj_ ? obj_->ToString() : std::string();
  }
  return {};
}

// Declared types count too: 1 as Integer differs from 1 as Word. Value objects are equal only when
// they are the same object, not when their contents match.
bool TValue::operator==(const TValue& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Empty:
      return true;
    case Kind::Ordinal:
      return ordType_ == o.ordType_ && i_ == o.i_;
    case Kind::Int64:
      return i_ == o.i_;
    case Kind::Float:
      return floatType_ == o.floatType_ && f_ == o.f_;
    case Kind::Text:
      return s_ == o.s_;
    case Kind::Interface:
      return obj_ == o.obj_;
  }
  return false;
}

}  // namespace tavrilon
