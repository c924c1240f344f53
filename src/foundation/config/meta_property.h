// How a property of a Qt object is stored: the kind of its type.  The
// properties that QObject itself declares are never stored.
#pragma once

#include <QMetaProperty>
#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

namespace tavrilon {

enum class TPropKind {
  Unsupported,
  Integer,      // 8-, 16- and 32-bit integers
  Int64,        // 64-bit integers
  Boolean,
  Enumeration,  // a registered enumeration (Q_ENUM)
  Set,          // a registered flag type (Q_FLAG)
  Float,        // float or double
  String,       // QString
  StringList,   // QStringList
  Class,        // pointer to a QObject: a nested object or a TVECollection
};

TPropKind PropertyKind(const QMetaProperty& p);
// First property index that is not QObject's own.
int FirstStoredPropertyIndex();
// Index of the property named `name` (without regard to case); -1 when none.
int FindPropertyIndex(const QMetaObject& mo, const std::string& name);
// Whether `v` fits the integer type of the property.
bool IntegerFits(const QMetaProperty& p, int64_t v);
// Name of an enumeration value (empty when the value has none); value of a
// name, compared without regard to case.
std::string EnumName(const QMetaEnum& e, int value);
bool EnumValue(const QMetaEnum& e, const std::string& name, int& value);
// The single-bit members of a flag value, and back.
std::vector<std::string> SetNames(const QMetaEnum& e, int value);
bool SetValue(const QMetaEnum& e, const std::vector<std::string>& names, int& value);
std::string PropName(const QMetaProperty& p);

}  // namespace tavrilon
