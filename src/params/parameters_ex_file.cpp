// The parameter file (.TPF): the component stream of one model.
//   "TPF0", class name, empty object name, property entries, 0x00, 0x00
// where "DeviceDetails" follows the published properties: a nested details
// object from version 4 on, an old fixed-layout record before.
#include <QFileInfo>

#include <array>
#include <cstring>

#include "foundation/config/atomic_file.h"
#include "foundation/config/user_file.h"
#include "foundation/device_records.h"
#include "foundation/format.h"
#include "params/device_details_migration.h"
#include "params/parameters_ex.h"

namespace tavrilon {

namespace {

constexpr uint8_t kSignature[4] = {'T', 'P', 'F', '0'};
constexpr char kDeviceDetailsProperty[] = "DeviceDetails";

// The setter runs later, on the object created from the stream, so it keeps its own copy of the
// details pointer. A target that is not a TParametersEx stays unchanged.
std::function<void(QObject&)> SetDetailsOf(TRDeviceDetailsPtr details) {
  return [details](QObject& target) {
    if (auto* p = qobject_cast<TParametersEx*>(&target)) p->SetDeviceDetails(details);
  };
}

// The name comes from the model's run-time class, which lets LoadFromStream create the same
// version again. The writes must keep the order in which LoadFromStream reads.
Bytes StreamOf(const TParametersEx& model) {
  Bytes out(std::begin(kSignature), std::end(kSignature));
  TVEWriter w(out);
  w.WriteStr(PersistentClassName(*model.metaObject()));
  w.WriteStr("");
  WritePersistentProperties(w, model);
  w.WriteListEnd();  // no child objects
  return out;
}

bool IsLoggerFile(const std::string& fileName) {
  QString ext = QFileInfo(QString::fromStdString(fileName)).suffix().toUpper();
  return ext == "DAT" || ext == "PAR" || ext == "INI";
}

}  // namespace

// Without details the name is left out too, since a reader expects a value after each property
// name.
void TParametersEx::WriteDefinedProperties(TVEWriter& writer) const {
  if (!HasDeviceDetails()) return;
  writer.WriteStr(kDeviceDetailsProperty);
  WriteDeviceDetails(writer);
}

bool TParametersEx::IsDefinedProperty(const std::string& name) const {
  return SameText(name, kDeviceDetailsProperty);
}

std::function<void(QObject&)> TParametersEx::ReadDefinedProperty(const std::string&,
                                                                 TVEReader& reader) const {
  return ReadDeviceDetails(reader);
}

// The version is peeked at through a copy of the reader, so ReadBytes still takes the record from
// its first byte. A record shorter than the array leaves zeros at the end.
std::function<void(QObject&)> TParametersEx::ReadDeviceDetails(TVEReader& reader) const {
  std::array<uint8_t, kOldDetailsRecordSize> record{};
  int32_t version = static_cast<int32_t>(TVEReader(reader).ReadSized(4));
  // Any leading word but a version 1 to 5 marks the unversioned 81-byte record.
  size_t size = DeviceDetailsSize(version);
  ByteSpan bytes = reader.ReadBytes(size);
  // The unversioned record has no version word, so its 81 bytes go to offsets 4 to 84. The 1 in
  // byte 0, with the three zero bytes after it, reads as version 1, and MigrateDeviceDetails gets
  // one layout for both cases.
  if (size == 81) {
    std::memcpy(record.data() + 4, bytes.data(), bytes.size());
    record[0] = 1;
  } else {
    std::memcpy(record.data(), bytes.data(), bytes.size());
  }
  TRDeviceDetailsPtr details = NewDeviceDetails();
  if (!details) TVEReader::Fail("Error reading DeviceDetails");
  MigrateDeviceDetails(record, *details);
  return SetDetailsOf(details);
}

// This throws while StreamOf is still building, so SaveToFile has not touched the file and the
// model keeps its modified state.
void TParametersEx::WriteDeviceDetails(TVEWriter&) const {
  throw EAssertionFailed(
      "The old device details has been deprecated. This procedure should have been overridden "
      "in a descendant class. (Src/ParametersEx)");
}

std::function<void(QObject&)> TParametersEx4::ReadDeviceDetails(TVEReader& reader) const {
  std::unique_ptr<QObject> obj = ReadPersistent(reader);
  auto* d = qobject_cast<ITRDeviceDetails*>(obj.get());
  if (!d) TVEReader::Fail("Invalid property value: DeviceDetails");
  // Ownership passes to the details pointer only once the cast has succeeded; before that, obj
  // still deletes the object.
  obj.release();
  return SetDetailsOf(TRDeviceDetailsPtr(d));
}

void TParametersEx4::WriteDeviceDetails(TVEWriter& writer) const {
  WritePersistent(writer, *fDeviceDetails);
}

void TParametersEx::SaveToStream(Bytes& out) {
  fMessages.Clear();
  out = StreamOf(*this);
  ClearModified();
}

void TParametersEx::SaveToFile(const std::string& fileName) {
  fMessages.Clear();
  SaveUserFile(fileName, StreamOf(*this));
  ClearModified();
}

// The stream is read into a new object and this model's parameters change only in the final
// AssignTo, so a stream that fails to parse leaves them as they were.
void TParametersEx::LoadFromStream(ByteSpan data) {
  fMessages.Clear();
  TVEReader r(data);
  ByteSpan sig = r.ReadBytes(sizeof kSignature);
  if (!std::equal(sig.begin(), sig.end(), std::begin(kSignature)))
    TVEReader::Fail("Invalid stream format");
  if (!r.AtEnd()) {
    // The prefix is optional, and without one this byte already belongs to the class name, hence
    // the peek through a copy. 0xF2 is skipped together with the integer after it, 0xF4 is skipped
    // alone.
    uint8_t prefix = TVEReader(r).ReadByte();
    if ((prefix & 0xF0) == 0xF0) {
      r.ReadByte();
      if (prefix & 0x02) r.ReadInteger();
    }
  }
  std::string className = r.ReadStr();
  std::unique_ptr<QObject> obj = CreatePersistentObject(className);
  r.ReadStr();  // object name
  std::vector<TVEStreamProperty> props = ParsePersistentProperties(r, obj.get());
  r.ReadListEnd();  // child objects
  ApplyPersistentProperties(*obj, props);
  auto* loaded = qobject_cast<TParametersEx*>(obj.get());
  if (!loaded) throw EParametersExException("Failed to read parameter data");
  loaded->AssignTo(*this);
}

void TParametersEx::LoadFromFile(const std::string& fileName) {
  if (IsLoggerFile(fileName)) {
    LoadFromLoggerFile(fileName);
    return;
  }
  std::optional<Bytes> data = ReadWholeFile(fileName);
  if (!data) throw EFileError(Fmt("Cannot open file \"%s\". No such file", fileName));
  LoadFromStream(*data);
}

}  // namespace tavrilon
