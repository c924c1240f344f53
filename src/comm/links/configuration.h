// A connection configuration: one JSON object of named values ("Link",
// "Protocol", "Serial Port", "Serial Mode", ...).
#pragma once

#include <QJsonObject>

#include <optional>
#include <string>

#include "comm/interfaces.h"

namespace tavrilon {

class TConfiguration : public IConfiguration {
 public:
  // An empty object.
  TConfiguration();
  // The object of `json`; text that does not parse leaves no object, and a
  // JSON value that is no object fails with EInvalidCast.
  explicit TConfiguration(const std::string& json);

  // The compact JSON text of the object; "" when there is none.
  std::string Encode() const override;
  // Replaces the object by the one of `json`, as the constructor does.
  void Decode(const std::string& json) override;
  // The value as the JSON holds it (text, number, Boolean); an empty text
  // when the key or the object is missing.
  TConfigValue GetValue(const std::string& key) const override;
  // Makes the object when there is none.  A key that exists takes a new value
  // that is not empty in place; otherwise an empty value removes the key, and
  // an integer, a Boolean or a text adds it.  Any other value for a new key
  // fails with EAssertionFailed "Supplied Variant type not supported".
  void SetValue(const std::string& key, const TConfigValue& value) override;
  bool ValueExists(const std::string& key) const override;
  bool IsValid() const override { return object_.has_value(); }

 private:
  std::optional<QJsonObject> object_;
};

}  // namespace tavrilon
