// Streaming of an object's stored properties, preceded by its class name, in the
// binary component format:
//   class name (length byte + UTF-8), vaList, properties, vaNull
// where each property is its (dotted) name followed by a tagged value.  Reading
// first parses and checks the whole object against its class, then sets the
// properties, so damaged input raises EReadError and changes nothing.  New
// objects are made only for classes registered with RegisterPersistentClass.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/config/component_stream.h"

namespace tavrilon {

// The class name under which objects of `mo` are streamed (without namespaces).
std::string PersistentClassName(const QMetaObject& mo);

using TPersistentFactory = std::function<std::unique_ptr<QObject>()>;
void RegisterPersistentClass(const std::string& name, TPersistentFactory factory);
void UnregisterPersistentClass(const std::string& name);
bool IsPersistentClassRegistered(const std::string& name);
template <typename T>
void RegisterPersistentClass() {
  RegisterPersistentClass(PersistentClassName(T::staticMetaObject),
                          [] { return std::unique_ptr<QObject>(new T()); });
}

// Nesting of lists, collections and dotted names allowed when reading.
inline constexpr int kMaxPersistentNesting = 32;

// A float property is left out of the stream when it is 0, unless its class
// names it in the class info "NoDefault" (names separated by commas):
//   Q_CLASSINFO("NoDefault", "TriggerLevel")

// Properties an object stores beyond its published ones, in a form of its own:
// each is written as its name followed directly by its content (no value tag),
// after the published properties.  Reading asks the object being read for the
// names it defines.
class IVEDefinedProperties {
 public:
  virtual ~IVEDefinedProperties() = default;
  // Writes the name and the content of every defined property that is stored.
  virtual void WriteDefinedProperties(TVEWriter& writer) const = 0;
  // Whether `name` is a defined property of this object.
  virtual bool IsDefinedProperty(const std::string& name) const = 0;
  // Reads and checks the content of the defined property `name` and returns
  // what applies it to an object of this class; nothing may change before the
  // returned function runs.
  virtual std::function<void(QObject&)> ReadDefinedProperty(const std::string& name,
                                                            TVEReader& reader) const = 0;
};

// The parsed form of a stream, before it is applied to an object.
struct TVEStreamItem;
struct TVEStreamValue {
  TValueType type = TValueType::vaNull;
  int64_t i = 0;
  double f = 0;
  std::string s;                       // texts, identifiers, binary data
  std::vector<std::string> set;        // vaSet
  std::vector<TVEStreamValue> list;    // vaList
  std::vector<TVEStreamItem> items;    // vaCollection
};
struct TVEStreamProperty {
  std::string name;
  TVEStreamValue value;
  std::function<void(QObject&)> defined;  // set for a defined property
};
struct TVEStreamItem {
  std::vector<TVEStreamProperty> properties;
};
struct TVEStreamObject {
  std::string className;
  std::vector<TVEStreamProperty> properties;
};

// Reads one object's class name and properties; no object is touched.  The
// defined properties are those of `target` (none without one).
TVEStreamObject ParsePersistent(TVEReader& reader, const QObject* target = nullptr);

// The pieces of an object's stream, for streams with their own framing:
// the property entries and the closing vaNull ...
void WritePersistentProperties(TVEWriter& writer, const QObject& obj);
std::vector<TVEStreamProperty> ParsePersistentProperties(TVEReader& reader,
                                                         const QObject* target);
// ... checking every parsed property against `obj` first, then setting them.
void ApplyPersistentProperties(QObject& obj, const std::vector<TVEStreamProperty>& props);
// A new object of the registered class `className` (EClassNotFound otherwise).
std::unique_ptr<QObject> CreatePersistentObject(const std::string& className);

void WritePersistent(TVEWriter& writer, const QObject& obj);
// Reads an object into `instance` (the stored class name is not checked).
void ReadPersistent(TVEReader& reader, QObject& instance);
// Reads an object into a new object of the registered class named in the stream;
// an unregistered name raises EClassNotFound.
std::unique_ptr<QObject> ReadPersistent(TVEReader& reader);

Bytes SavePersistentToStream(const QObject& obj);
void LoadPersistentFromStream(ByteSpan stream, QObject& instance);
std::unique_ptr<QObject> LoadPersistentFromStream(ByteSpan stream);

// The same over a file; saving writes a temporary file and renames it, so a
// failed save leaves the old file intact (EFileError).
void SavePersistentToFile(const std::string& path, const QObject& obj);
std::unique_ptr<QObject> LoadPersistentFromFile(const std::string& path);
void LoadPersistentFromFile(const std::string& path, QObject& instance);

}  // namespace tavrilon
