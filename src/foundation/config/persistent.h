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
};
struct TVEStreamItem {
  std::vector<TVEStreamProperty> properties;
};
struct TVEStreamObject {
  std::string className;
  std::vector<TVEStreamProperty> properties;
};

// Reads one object's class name and properties; no object is touched.
TVEStreamObject ParsePersistent(TVEReader& reader);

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
