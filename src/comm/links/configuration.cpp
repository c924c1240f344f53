/*
 * Keeps a connection's settings in an optional QJsonObject and converts between its JSON values
 * and TConfigValue. "No object" is a state apart from "empty object": text that does not parse
 * leads to it, reads then give an empty text, and the first SetValue ends it. Numbers are stored
 * as JSON numbers, so their integer or floating type is worked out anew on each read.
 */
#include "comm/links/configuration.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

#include "foundation/exceptions.h"

namespace tavrilon {

namespace {

QString Key(const std::string& key) { return QString::fromStdString(key); }

QJsonValue ToJson(const TConfigValue& value) {
  return std::visit(
      [](const auto& v) -> QJsonValue {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) {
          return QJsonValue();
        } else if constexpr (std::is_same_v<V, bool>) {
          return QJsonValue(v);
        } else if constexpr (std::is_same_v<V, int64_t>) {
          return QJsonValue(static_cast<qint64>(v));
        } else if constexpr (std::is_same_v<V, double>) {
          return QJsonValue(v);
        } else {
          return QJsonValue(QString::fromStdString(v));
        }
      },
      value);
}

}  // namespace

TConfiguration::TConfiguration() : object_(QJsonObject()) {}

TConfiguration::TConfiguration(const std::string& json) { Decode(json); }

std::string TConfiguration::Encode() const {
  if (!object_) return {};
  return QJsonDocument(*object_).toJson(QJsonDocument::Compact).toStdString();
}

void TConfiguration::Decode(const std::string& json) {
  // Dropped before parsing, so the old settings are gone even when the text is bad or the cast
  // error is thrown.
  object_.reset();
  QJsonParseError error{};
  QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
  if (error.error != QJsonParseError::NoError || doc.isNull()) return;
  if (!doc.isObject()) throw EInvalidCast("Invalid class typecast");
  object_ = doc.object();
}

TConfigValue TConfiguration::GetValue(const std::string& key) const {
  if (!object_) return std::string();
  auto it = object_->constFind(Key(key));
  if (it == object_->constEnd()) return std::string();
  QJsonValue v = it.value();
  switch (v.type()) {
    case QJsonValue::Bool:
      return v.toBool();
    case QJsonValue::Double: {
      double d = v.toDouble();
      // JSON does not tell integers from fractions: 9600.0 comes back as the integer 9600, 2.5
      // stays a double. Below the limit, which is under 2^53, a double holds every whole number
      // exactly, so the cast loses nothing.
      if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return static_cast<int64_t>(d);
      return d;
    }
    case QJsonValue::String:
      return v.toString().toStdString();
    default:
      // null, arrays and objects have no single value
      return std::string();
  }
}

void TConfiguration::SetValue(const std::string& key, const TConfigValue& value) {
  if (!object_) object_ = QJsonObject();
  QString k = Key(key);
  // This path does not check the type, so a double is accepted for a key that exists but refused
  // for a new one.
  if (object_->contains(k) && !IsEmpty(value)) {
    (*object_)[k] = ToJson(value);
    return;
  }
  if (IsEmpty(value)) {
    // Removing a key that is not there changes nothing.
    object_->remove(k);
  } else if (std::holds_alternative<int64_t>(value) || std::holds_alternative<bool>(value) ||
             std::holds_alternative<std::string>(value)) {
    object_->insert(k, ToJson(value));
  } else {
    throw EAssertionFailed("Supplied Variant type not supported");
  }
}

bool TConfiguration::ValueExists(const std::string& key) const {
  return object_ && object_->contains(Key(key));
}

}  // namespace tavrilon
