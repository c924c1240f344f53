/*
 * Sorts Qt properties into storage kinds and turns their enumeration and flag values into names
 * and back. The streaming code asks PropertyKind first and then uses the helper for that kind,
 * with IntegerFits guarding narrowing. Nothing here keeps state, and property and key names are
 * matched through SameText.
 */
#include "foundation/config/meta_property.h"

#include <QStringList>

#include <limits>

#include "foundation/config/string_list.h"

namespace tavrilon {

TPropKind PropertyKind(const QMetaProperty& p) {
  // Asked before the type ids, because an enumeration has a type id of its own that no case below
  // names.
  if (p.isEnumType()) return p.isFlagType() ? TPropKind::Set : TPropKind::Enumeration;
  QMetaType t = p.metaType();
  switch (t.id()) {
    case QMetaType::Bool: return TPropKind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return TPropKind::Integer;
    case QMetaType::Long:
    // long has 4 bytes on some platforms and 8 on others, so its kind follows the build;
    // IntegerFits makes the same distinction.
    case QMetaType::ULong: return sizeof(long) == 4 ? TPropKind::Integer : TPropKind::Int64;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return TPropKind::Int64;
    case QMetaType::Double:
    case QMetaType::Float: return TPropKind::Float;
    case QMetaType::QString: return TPropKind::String;
    case QMetaType::QStringList: return TPropKind::StringList;
    default: break;
  }
  if (t.flags() & QMetaType::PointerToQObject) return TPropKind::Class;
  return TPropKind::Unsupported;
}

// Qt numbers inherited properties first, so QObject's property count is the first index past its
// own.
int FirstStoredPropertyIndex() { return QObject::staticMetaObject.propertyCount(); }

int FindPropertyIndex(const QMetaObject& mo, const std::string& name) {
  for (int i = FirstStoredPropertyIndex(); i < mo.propertyCount(); ++i)
    if (SameText(mo.property(i).name(), name)) return i;
  return -1;
}

bool IntegerFits(const QMetaProperty& p, int64_t v) {
  auto in = [v](int64_t lo, int64_t hi) { return v >= lo && v <= hi; };
  switch (p.metaType().id()) {
    case QMetaType::Int: return in(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case QMetaType::UInt: return in(0, std::numeric_limits<uint32_t>::max());
    case QMetaType::Short: return in(-32768, 32767);
    case QMetaType::UShort: return in(0, 65535);
    case QMetaType::Char:
    case QMetaType::SChar: return in(-128, 127);
    case QMetaType::UChar: return in(0, 255);
    case QMetaType::Long: return sizeof(long) == 8 || in(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case QMetaType::ULong: return v >= 0 && (sizeof(long) == 8 || v <= std::numeric_limits<uint32_t>::max());
    case QMetaType::ULongLong: return v >= 0;
    // A signed 64-bit property takes every int64_t, so LongLong needs no case.
    default: return true;
  }
}

std::string EnumName(const QMetaEnum& e, int value) {
  const char* k = e.valueToKey(value);
  return k ? std::string(k) : std::string();
}

bool EnumValue(const QMetaEnum& e, const std::string& name, int& value) {
  for (int i = 0; i < e.keyCount(); ++i)
    if (SameText(e.key(i), name)) {
      value = e.value(i);
      return true;
    }
  return false;
}

std::vector<std::string> SetNames(const QMetaEnum& e, int value) {
  std::vector<std::string> names;
  for (int i = 0; i < e.keyCount(); ++i) {
    unsigned v = static_cast<unsigned>(e.value(i));
    // Keys that are zero or combine bits are skipped: with keys of 1, 2 and 3, the value 3 gives
    // the names of 1 and 2 only.
    if (v != 0 && (v & (v - 1)) == 0 && (static_cast<unsigned>(value) & v)) names.emplace_back(e.key(i));
  }
  return names;
}

bool SetValue(const QMetaEnum& e, const std::vector<std::string>& names, int& value) {
  int v = 0;
  for (const auto& n : names) {
    int one = 0;
    if (!EnumValue(e, n, one)) return false;
    v |= one;
  }
  // Stored only once every name is known, so a failure leaves the caller's value alone; an empty
  // list gives 0.
  value = v;
  return true;
}

std::string PropName(const QMetaProperty& p) { return p.name(); }

}  // namespace tavrilon
