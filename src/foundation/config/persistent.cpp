/*
 * Streams Qt objects by their properties and builds them again from the stream. Writing walks the
 * meta object and puts nested objects' properties into the same list under dotted names, while
 * collections become lists of items. Reading first parses everything into TVEStreamProperty
 * values, then applies them in two passes, a check and the real write, so that a bad value is
 * found before the object changes. A registry shared by all threads under a mutex maps class names
 * to factories for the loads that create their object. Objects implementing IVEDefinedProperties
 * add properties of their own at the top level.
 */
#include "foundation/config/persistent.h"

#include <QMetaProperty>
#include <QStringList>

#include <map>
#include <mutex>

#include "foundation/config/atomic_file.h"
#include "foundation/config/user_file.h"
#include "foundation/config/collection.h"
#include "foundation/config/meta_property.h"
#include "foundation/config/string_list.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

// ---- class registry ----

struct NoCase {
  // Orders registry keys without regard to case, so "TItem" and "titem" are one entry.
  bool operator()(const std::string& a, const std::string& b) const {
    QString qa = QString::fromStdString(a), qb = QString::fromStdString(b);
    return qa.compare(qb, Qt::CaseInsensitive) < 0;
  }
};

std::mutex& RegistryLock() {
  // Made on first use, so a class can be registered from another file's static initializer; the
  // same holds for the map below, which must only be touched under this lock.
  static std::mutex m;
  return m;
}
std::map<std::string, TPersistentFactory, NoCase>& Registry() {
  static std::map<std::string, TPersistentFactory, NoCase> r;
  return r;
}

// ---- writing ----

bool IsNoDefault(const QMetaObject& mo, const char* name) {
  // Qt counts the class infos of base classes too, so a "NoDefault" entry in a base also works for
  // derived classes. Its value is a comma-separated list of property names, matched here with
  // regard to case.
  for (int i = 0; i < mo.classInfoCount(); ++i) {
    QMetaClassInfo ci = mo.classInfo(i);
    if (std::string_view(ci.name()) != "NoDefault") continue;
    for (const QString& n : QString::fromUtf8(ci.value()).split(','))
      if (n.trimmed() == QLatin1String(name)) return true;
  }
  return false;
}

const IVEDefinedProperties* DefinedOf(const QObject* obj) {
  // Gives null for a null object too, which ParseProperties relies on when it has no target.
  return dynamic_cast<const IVEDefinedProperties*>(obj);
}

// Defined properties read inside defined properties (objects nested in objects).
thread_local int definedDepth = 0;

void WriteProperties(TVEWriter& w, const QObject& obj, const std::string& prefix, int depth);

void WriteCollection(TVEWriter& w, const TVECollection& c, int depth) {
  w.WriteCollectionBegin();
  for (int i = 0; i < c.Count(); ++i) {
    w.WriteListBegin();
    // A null item still gets its empty list, so the number of items in the stream stays that of
    // the collection.
    if (const QObject* item = c.Item(i)) WriteProperties(w, *item, "", depth + 1);
    w.WriteListEnd();
  }
  // Closes the collection itself; the end inside the loop closes one item.
  w.WriteListEnd();
}

void WriteProperties(TVEWriter& w, const QObject& obj, const std::string& prefix, int depth) {
  // Objects that contain themselves would never end; they could not be read either.
  if (depth > kMaxPersistentNesting)
    throw EStreamError(Fmt("Objects nested deeper than %d: %s", kMaxPersistentNesting, prefix));
  const QMetaObject* mo = obj.metaObject();
  for (int i = FirstStoredPropertyIndex(); i < mo->propertyCount(); ++i) {
    QMetaProperty p = mo->property(i);
    TPropKind kind = PropertyKind(p);
    if (kind == TPropKind::Unsupported || !p.isReadable() || !p.isStored()) continue;
    // A read-only value could not be set when loading, so it is not written. A read-only object
    // pointer is kept, since loading changes the object it points to and never the pointer.
    if (!p.isWritable() && kind != TPropKind::Class) continue;
    std::string name = prefix + p.name();
    QVariant v = p.read(&obj);
    switch (kind) {
      case TPropKind::Integer:
        w.WriteStr(name);
        w.WriteInteger(v.toLongLong());
        break;
      case TPropKind::Int64: {
        int64_t x = v.toLongLong();
        // A 64-bit zero is left out, unlike a zero of the smaller integer types; loading into an
        // existing object then keeps the value that object has.
        if (x == 0) break;
        w.WriteStr(name);
        w.WriteInteger(x);
        break;
      }
      case TPropKind::Boolean:
        w.WriteStr(name);
        w.WriteBoolean(v.toBool());
        break;
      case TPropKind::Enumeration: {
        int x = v.toInt();
        std::string id = EnumName(p.enumerator(), x);
        w.WriteStr(name);
        // A value without a key has no identifier to write, so its number is stored.
        if (id.empty())
          w.WriteInteger(x);
        else
          w.WriteIdent(id);
        break;
      }
      case TPropKind::Set:
        w.WriteStr(name);
        w.WriteSet(SetNames(p.enumerator(), v.toInt()));
        break;
      case TPropKind::Float: {
        double x = v.toDouble();
        // Zero is left out unless the class lists the property under "NoDefault". Such a property
        // needs its zero in the stream, because an absent one leaves the loading object's value as
        // it is.
        if (x == 0 && !IsNoDefault(*mo, p.name())) break;
        w.WriteStr(name);
        if (p.metaType().id() == QMetaType::Float)
          w.WriteSingle(static_cast<float>(x));
        else
          w.WriteFloat(x);
        break;
      }
      case TPropKind::String: {
        std::string s = v.toString().toStdString();
        if (s.empty()) break;
        w.WriteStr(name);
        w.WriteString(s);
        break;
      }
      case TPropKind::StringList: {
        QStringList l = v.toStringList();
        if (l.isEmpty()) break;
        // The ".Strings" suffix is what ApplyProperty looks for: a property Lines is stored as
        // "Lines.Strings" followed by a list of texts.
        w.WriteStr(name + ".Strings");
        w.WriteListBegin();
        for (const QString& s : l) w.WriteString(s.toStdString());
        w.WriteListEnd();
        break;
      }
      case TPropKind::Class: {
        QObject* child = v.value<QObject*>();
        if (!child) break;
        if (auto* c = qobject_cast<TVECollection*>(child)) {
          w.WriteStr(name);
          // The depth is passed on unchanged, as WriteCollection adds one for its items.
          WriteCollection(w, *c, depth);
        } else {
          // No list is opened: the property Size of a child Font lands in the parent's list as
          // "Font.Size", and SplitPath takes that name apart when loading.
          WriteProperties(w, *child, name + ".", depth + 1);
        }
        break;
      }
      case TPropKind::Unsupported: break;
    }
  }
}

// ---- parsing ----

TVEStreamValue ParseValue(TVEReader& r, int depth);

// Reads name and value pairs up to the end of the list and takes the end mark too. `target` is
// only asked which names it reads itself and is not changed; collection items are parsed without
// one, so their properties all go through ParseValue.
std::vector<TVEStreamProperty> ParseProperties(TVEReader& r, int depth,
                                               const QObject* target = nullptr) {
  std::vector<TVEStreamProperty> props;
  const IVEDefinedProperties* defined = DefinedOf(target);
  while (!r.EndOfList()) {
    TVEStreamProperty p;
    p.name = r.ReadStr();
    if (defined && defined->IsDefinedProperty(p.name)) {
      // ReadDefinedProperty may parse another object, which starts again at depth 0, so the
      // nesting through such calls is counted per thread instead.
      if (definedDepth >= kMaxPersistentNesting)
        TVEReader::Fail(Fmt("Invalid stream format: objects nested deeper than %d",
                            kMaxPersistentNesting));
      ++definedDepth;
      try {
        p.defined = defined->ReadDefinedProperty(p.name, r);
      } catch (...) {
        // The count outlives the call, so it must also go down when an exception leaves; otherwise
        // later reads on this thread would hit the limit too early.
        --definedDepth;
        throw;
      }
      --definedDepth;
      // An empty result means the object could not read its own property. What comes back
      // otherwise is a function that ApplyProperties calls later on the object.
      if (!p.defined) throw EReadError(Fmt("Error reading %s", p.name));
    } else {
      p.value = ParseValue(r, depth);
    }
    props.push_back(std::move(p));
  }
  r.ReadListEnd();
  return props;
}

TVEStreamValue ParseValue(TVEReader& r, int depth) {
  // Lists and collections call back into this function, so the limit keeps a deeply nested stream
  // from using up the stack.
  if (depth > kMaxPersistentNesting)
    TVEReader::Fail(Fmt("Invalid stream format: nesting deeper than %d at offset %u",
                        kMaxPersistentNesting, static_cast<uint64_t>(r.Position())));
  TVEStreamValue v;
  // Only looks at the type; the read in the chosen case takes it from the stream.
  v.type = r.NextValue();
  switch (v.type) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64: v.i = r.ReadInteger(); break;
    case TValueType::vaExtended:
    case TValueType::vaSingle:
    case TValueType::vaDouble:
    case TValueType::vaDate:
    case TValueType::vaCurrency: v.f = r.ReadFloat(); break;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: v.s = r.ReadString(); break;
    case TValueType::vaIdent:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
    // True, False, nil and null are kept as identifier text, and ConvertValue decides by the
    // property's type what they mean.
    case TValueType::vaNull: v.s = r.ReadIdent(); break;
    case TValueType::vaBinary: {
      Bytes b = r.ReadBinary();
      // Binary data shares the text field, but its type tag stays, so ConvertValue does not take
      // it for a string.
      v.s.assign(b.begin(), b.end());
      break;
    }
    case TValueType::vaSet: v.set = r.ReadSet(); break;
    case TValueType::vaList:
      r.ReadListBegin();
      while (!r.EndOfList()) v.list.push_back(ParseValue(r, depth + 1));
      r.ReadListEnd();
      break;
    case TValueType::vaCollection:
      // Takes the collection mark; the items follow directly, each in a list of its own.
      r.ReadValue();
      while (!r.EndOfList()) {
        switch (r.NextValue()) {  // an optional order number before the item
          case TValueType::vaInt8:
          case TValueType::vaInt16:
          // The number is read past and dropped: items keep the order they have in the stream.
          case TValueType::vaInt32: r.ReadInteger(); break;
          default: break;
        }
        r.ReadListBegin();
        TVEStreamItem item;
        item.properties = ParseProperties(r, depth + 1);
        v.items.push_back(std::move(item));
      }
      r.ReadListEnd();
      break;
  }
  return v;
}

// ---- applying ----

[[noreturn]] void InvalidValue(const std::string& name) {
  // Being noreturn, this may end a case of ConvertValue without a return or a break after it.
  throw EReadError(Fmt("Invalid property value: %s", name));
}

bool IsIntegerTag(TValueType t) {
  return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32 ||
         t == TValueType::vaInt64;
}
bool IsFloatTag(TValueType t) {
  return t == TValueType::vaExtended || t == TValueType::vaSingle || t == TValueType::vaDouble ||
         t == TValueType::vaDate || t == TValueType::vaCurrency;
}
bool IsTextTag(TValueType t) {
  return t == TValueType::vaString || t == TValueType::vaLString || t == TValueType::vaWString ||
         t == TValueType::vaUTF8String;
}
bool IsIdentTag(TValueType t) {
  return t == TValueType::vaIdent || t == TValueType::vaFalse || t == TValueType::vaTrue ||
         t == TValueType::vaNil || t == TValueType::vaNull;
}

// The value for a simple (non-class) property, checked against its type.
QVariant ConvertValue(const QMetaProperty& p, TPropKind kind, const TVEStreamValue& v,
                      const std::string& name) {
  switch (kind) {
    case TPropKind::Integer:
    case TPropKind::Int64: {
      // The range is checked before the conversion to the property's own type: 300 for an unsigned
      // char property is refused here and never reaches convert.
      if (!IsIntegerTag(v.type) || !IntegerFits(p, v.i)) InvalidValue(name);
      QVariant r = QVariant::fromValue<qlonglong>(v.i);
      if (!r.convert(p.metaType())) InvalidValue(name);
      return r;
    }
    case TPropKind::Boolean:
      if (IsIdentTag(v.type) && SameText(v.s, "True")) return QVariant(true);
      if (IsIdentTag(v.type) && SameText(v.s, "False")) return QVariant(false);
      // Of the numbers only 0 and 1 are taken as a Boolean; 2 is an error.
      if (IsIntegerTag(v.type) && (v.i == 0 || v.i == 1)) return QVariant(v.i == 1);
      InvalidValue(name);
    case TPropKind::Enumeration: {
      QMetaEnum e = p.enumerator();
      int x = 0;
      if (IsIdentTag(v.type)) {
        if (!EnumValue(e, v.s, x)) InvalidValue(name);
      } else if (IsIntegerTag(v.type)) {
        // The range test comes first because valueToKey takes an int: without it a 64-bit number
        // could be cut down to one that happens to have a key.
        if (v.i < INT32_MIN || v.i > INT32_MAX || !e.valueToKey(static_cast<int>(v.i))) InvalidValue(name);
        x = static_cast<int>(v.i);
      } else {
        InvalidValue(name);
      }
      QVariant r(x);
      if (!r.convert(p.metaType())) InvalidValue(name);
      return r;
    }
    case TPropKind::Set: {
      int x = 0;
      // One unknown name refuses the whole set, as SetValue gives no partial result.
      if (v.type != TValueType::vaSet || !SetValue(p.enumerator(), v.set, x)) InvalidValue(name);
      QVariant r(x);
      if (!r.convert(p.metaType())) InvalidValue(name);
      return r;
    }
    case TPropKind::Float: {
      double x;
      // Whole numbers are accepted as well, so a stream may hold 2 where the property is a double.
      if (IsFloatTag(v.type))
        x = v.f;
      else if (IsIntegerTag(v.type))
        x = static_cast<double>(v.i);
      else
        InvalidValue(name);
      if (p.metaType().id() == QMetaType::Float) return QVariant(static_cast<float>(x));
      return QVariant(x);
    }
    case TPropKind::String:
      if (!IsTextTag(v.type)) InvalidValue(name);
      return QVariant(QString::fromStdString(v.s));
    default: InvalidValue(name);
  }
}

std::vector<std::string> SplitPath(const std::string& name) {
  std::vector<std::string> parts;
  size_t p = 0;
  for (;;) {
    size_t d = name.find('.', p);
    // "Font.Size" gives "Font" and "Size", and a name without a dot gives itself. The result has
    // at least one part, so ApplyProperty may read path[0] unchecked.
    parts.push_back(name.substr(p, d == std::string::npos ? std::string::npos : d - p));
    if (d == std::string::npos) break;
    p = d + 1;
  }
  return parts;
}

// Checks (dryRun) or applies one object's properties.  Checking walks the same
// objects (and fresh items for collections) without changing them.
void ApplyProperties(QObject& obj, const std::vector<TVEStreamProperty>& props, bool dryRun,
                     int depth);

void ApplyCollection(TVECollection& c, const TVEStreamValue& v, const std::string& name,
                     bool dryRun, int depth) {
  if (v.type != TValueType::vaCollection) InvalidValue(name);
  if (dryRun) {
    for (const auto& item : v.items) {
      // The check needs an object of the item's type but must leave the collection alone, so each
      // item is tried on a fresh one that is freed after its turn.
      std::unique_ptr<QObject> probe = c.CreateItem();
      if (!probe) InvalidValue(name);
      ApplyProperties(*probe, item.properties, true, depth + 1);
    }
    return;
  }
  // The items in the stream replace those present; they are not added to them.
  c.Clear();
  for (const auto& item : v.items) {
    QObject* o = c.Add();
    if (o) ApplyProperties(*o, item.properties, false, depth + 1);
  }
}

// Follows the path one object per call: `at` is the part looked up in `obj`, and `name` stays the
// full name for messages. The last part is converted and written, or filled if it is a collection.
void ApplyProperty(QObject& obj, const std::vector<std::string>& path, size_t at,
                   const TVEStreamValue& v, const std::string& name, bool dryRun, int depth) {
  // Each dotted part costs one call, so this also bounds names with very many dots.
  if (depth > kMaxPersistentNesting) throw EReadError(Fmt("Invalid property path: %s", name));
  const QMetaObject* mo = obj.metaObject();
  int index = FindPropertyIndex(*mo, path[at]);
  if (index < 0) throw EReadError(Fmt("Property %s does not exist", name));
  QMetaProperty p = mo->property(index);
  TPropKind kind = PropertyKind(p);
  if (kind == TPropKind::Unsupported || !p.isReadable()) InvalidValue(name);
  bool last = at + 1 == path.size();
  if (!last) {
    // Must come before the class test below, since "Strings" is a fixed suffix and no property of
    // a child object.
    if (kind == TPropKind::StringList && at + 2 == path.size() && SameText(path[at + 1], "Strings")) {
      if (!p.isWritable()) throw EReadError(Fmt("Property %s is read-only", name));
      if (v.type != TValueType::vaList) InvalidValue(name);
      QStringList l;
      for (const auto& s : v.list) {
        if (!IsTextTag(s.type)) InvalidValue(name);
        l.append(QString::fromStdString(s.s));
      }
      if (!dryRun) p.write(&obj, QVariant(l));
      return;
    }
    if (kind != TPropKind::Class) throw EReadError(Fmt("Invalid property path: %s", name));
    QObject* child = p.read(&obj).value<QObject*>();
    // A path cannot go on through a missing child or into a collection, whose items have no names
    // to follow.
    if (!child || qobject_cast<TVECollection*>(child))
      throw EReadError(Fmt("Invalid property path: %s", name));
    ApplyProperty(*child, path, at + 1, v, name, dryRun, depth + 1);
    return;
  }
  if (kind == TPropKind::Class) {
    auto* c = qobject_cast<TVECollection*>(p.read(&obj).value<QObject*>());
    // A nested object cannot be given a value itself, only its properties through a longer path.
    if (!c) InvalidValue(name);
    ApplyCollection(*c, v, name, dryRun, depth);
    return;
  }
  if (!p.isWritable()) throw EReadError(Fmt("Property %s is read-only", name));
  QVariant value = ConvertValue(p, kind, v, name);
  // The check pass stops short of the write, so a refusal by write only shows in the second pass,
  // when earlier properties are already set.
  if (!dryRun && !p.write(&obj, value)) InvalidValue(name);
}

void ApplyProperties(QObject& obj, const std::vector<TVEStreamProperty>& props, bool dryRun,
                     int depth) {
  for (const auto& prop : props) {
    if (prop.defined) {
      // Runs in the second pass only, as calling it would change the object. An error it raises
      // therefore comes after the properties before it were set.
      if (!dryRun) prop.defined(obj);
      continue;
    }
    ApplyProperty(obj, SplitPath(prop.name), 0, prop.value, prop.name, dryRun, depth);
  }
}

void Apply(QObject& obj, const TVEStreamObject& parsed) {
  // The check pass raises on an unknown name, a wrong type or a value out of range while `obj` is
  // still as it was.
  ApplyProperties(obj, parsed.properties, true, 0);
  ApplyProperties(obj, parsed.properties, false, 0);
}

std::unique_ptr<QObject> CreateRegistered(const std::string& className) {
  TPersistentFactory factory;
  {
    std::lock_guard lock(RegistryLock());
    auto it = Registry().find(className);
    if (it == Registry().end()) throw EClassNotFound(Fmt("Class %s not found", className));
    // Copied so that it can run after the lock is released: a factory that uses the registry
    // itself would otherwise wait for its own thread.
    factory = it->second;
  }
  std::unique_ptr<QObject> obj = factory();
  if (!obj) throw EClassNotFound(Fmt("Class %s not found", className));
  return obj;
}

}  // namespace

std::string PersistentClassName(const QMetaObject& mo) {
  std::string n = mo.className();
  // Drops the namespaces: "tavrilon::TItem" is stored as "TItem", so classes must be registered
  // under the short name to be found again.
  auto p = n.rfind("::");
  return p == std::string::npos ? n : n.substr(p + 2);
}

void RegisterPersistentClass(const std::string& name, TPersistentFactory factory) {
  std::lock_guard lock(RegistryLock());
  // A second registration of a name replaces the first, also when only its case differs.
  Registry()[name] = std::move(factory);
}

void UnregisterPersistentClass(const std::string& name) {
  std::lock_guard lock(RegistryLock());
  Registry().erase(name);
}

bool IsPersistentClassRegistered(const std::string& name) {
  std::lock_guard lock(RegistryLock());
  return Registry().count(name) != 0;
}

// Expects the layout of WritePersistent: class name, list begin, properties, list end. The class
// name is only returned and not compared with `target`.
TVEStreamObject ParsePersistent(TVEReader& reader, const QObject* target) {
  TVEStreamObject o;
  o.className = reader.ReadStr();
  reader.ReadListBegin();
  o.properties = ParseProperties(reader, 0, target);
  return o;
}

// The caller has opened the list; this writes into it and closes it. Defined properties go after
// the ordinary ones, in the same list.
void WritePersistentProperties(TVEWriter& writer, const QObject& obj) {
  WriteProperties(writer, obj, "", 0);
  if (const IVEDefinedProperties* defined = DefinedOf(&obj)) defined->WriteDefinedProperties(writer);
  writer.WriteListEnd();
}

std::vector<TVEStreamProperty> ParsePersistentProperties(TVEReader& reader,
                                                         const QObject* target) {
  return ParseProperties(reader, 0, target);
}

void ApplyPersistentProperties(QObject& obj, const std::vector<TVEStreamProperty>& props) {
  ApplyProperties(obj, props, true, 0);
  ApplyProperties(obj, props, false, 0);
}

std::unique_ptr<QObject> CreatePersistentObject(const std::string& className) {
  return CreateRegistered(className);
}

void WritePersistent(TVEWriter& writer, const QObject& obj) {
  writer.WriteStr(PersistentClassName(*obj.metaObject()));
  writer.WriteListBegin();
  // Also writes the end of the list opened above.
  WritePersistentProperties(writer, obj);
}

void ReadPersistent(TVEReader& reader, QObject& instance) {
  TVEReader probe = reader;  // the caller's reader moves on only after success
  // The instance is passed so that it can recognise its defined properties while the stream is
  // parsed; it is changed only by Apply.
  TVEStreamObject parsed = ParsePersistent(probe, &instance);
  Apply(instance, parsed);
  reader = probe;
}

std::unique_ptr<QObject> ReadPersistent(TVEReader& reader) {
  TVEReader probe = reader;
  // The name is read through a throwaway copy, because the object has to exist before parsing, to
  // be asked for its defined properties. `probe` stays in front of the name, which ParsePersistent
  // reads again.
  std::string className = TVEReader(probe).ReadStr();
  std::unique_ptr<QObject> obj = CreateRegistered(className);
  TVEStreamObject parsed = ParsePersistent(probe, obj.get());
  // When this raises, the new object is freed and the caller's reader has not moved.
  Apply(*obj, parsed);
  reader = probe;
  return obj;
}

Bytes SavePersistentToStream(const QObject& obj) {
  Bytes out;
  TVEWriter w(out);
  WritePersistent(w, obj);
  return out;
}

void LoadPersistentFromStream(ByteSpan stream, QObject& instance) {
  TVEReader r(stream);
  ReadPersistent(r, instance);
}

std::unique_ptr<QObject> LoadPersistentFromStream(ByteSpan stream) {
  TVEReader r(stream);
  return ReadPersistent(r);
}

void SavePersistentToFile(const std::string& path, const QObject& obj) {
  // The whole stream is built in memory first, so an object that cannot be written raises before
  // the file is touched.
  SaveUserFile(path, SavePersistentToStream(obj));
}

std::unique_ptr<QObject> LoadPersistentFromFile(const std::string& path) {
  auto data = ReadWholeFile(path);
  // A missing file is an error here and does not give a null or empty object.
  if (!data) throw EFileError(Fmt("Cannot open file \"%s\". No such file", path));
  return LoadPersistentFromStream(*data);
}

void LoadPersistentFromFile(const std::string& path, QObject& instance) {
  auto data = ReadWholeFile(path);
  if (!data) throw EFileError(Fmt("Cannot open file \"%s\". No such file", path));
  // Parsed and checked in full before the instance is changed, as for any other stream.
  LoadPersistentFromStream(*data, instance);
}

}  // namespace tavrilon
