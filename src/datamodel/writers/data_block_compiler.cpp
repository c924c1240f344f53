/*
 * Builds a device block from data items and keeps the registry that says which writer handles
 * which block. Factory picks a writer class by block type; CompileStream then picks the
 * implementation by block version, which is its index in the class's list. That implementation
 * sizes the payload, writes items into FBytes and may adjust the length, and only then are header
 * and payload appended to the caller's stream. The registry lives in function-local statics
 * without a lock. The helpers in `compile` check and store single fields for the implementations.
 */
#include "datamodel/writers/data_block_compiler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "foundation/cp1252.h"
#include "foundation/date_time.h"
#include "foundation/dos_date_range.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

// Entry order matters: Factory takes the first class that supports a type.
std::vector<const TDataBlockCompilerClass*>& ClassList() {
  static std::vector<const TDataBlockCompilerClass*> list;
  return list;
}

// Keyed by class name, not by address. The position in each vector is the block version, and null
// marks a version without a writer.
std::map<std::string, std::vector<const TDataBlockCompilerImpl*>>& ImplMap() {
  static std::map<std::string, std::vector<const TDataBlockCompilerImpl*>> map;
  return map;
}

}  // namespace

// ------------------------------------------------------------------ writer

TDataBlockCompiler::TDataBlockCompiler(const TDataBlockCompilerClass& cls, int32_t newArf,
                                       const TDataBlockHeader& header)
    : FARF(newArf), class_(&cls) {
  header_.Assign(header);
  // FBytes holds the payload only, without the header; a negative length gives an empty payload.
  FBytes.assign(static_cast<size_t>(std::max(0, header_.BlockLength())), 0);
}

TDataBlockCompiler::TDataBlockCompiler(const TDataBlockCompilerClass& cls, int32_t newArf, int32_t blockLength,
                                       uint8_t blockVersion, std::string_view blockType)
    : TDataBlockCompiler(cls, newArf, TDataBlockHeader(blockType, blockVersion, blockLength)) {}

void TDataBlockCompiler::SetBlockHeader(std::string_view blockType, uint8_t blockVersion, int32_t blockLength) {
  header_.SetBlockType(blockType);
  header_.SetBlockVersion(blockVersion);
  // Existing payload bytes are kept here, so a reused writer carries the previous block's bytes
  // until SetupCompile clears them.
  SetBlockSize(blockLength, false);
}

void TDataBlockCompiler::SetBlockHeader(const TDataBlockHeader& value) {
  SetBlockHeader(value.BlockType(), value.BlockVersion(), value.BlockLength());
}

void TDataBlockCompiler::SetBlockSize(int32_t size, bool clear) {
  size = std::max(0, size);
  // Header length and payload size change together. Without `clear`, growing appends zeros and
  // shrinking cuts the tail.
  header_.SetBlockLength(size);
  if (clear) FBytes.assign(static_cast<size_t>(size), 0);
  else FBytes.resize(static_cast<size_t>(size), 0);
}

double TDataBlockCompiler::DosDateTimeToDateTime(uint32_t dt) { return ::tavrilon::DosDateTimeToDateTime(dt); }

uint32_t TDataBlockCompiler::LoggerDosDateTime(double dt, TLoggerDate which, int period) {
  // The check must come before the conversion; `which` and `period` only serve the wording of the
  // refusal.
  if (!LoggerHoldsDateTime(dt)) throw data_block_compiler::EDataBlockException(LoggerDateRefusal(which, dt, period));
  return ::tavrilon::DateTimeToDosDateTime(dt);
}

// Takes ownership of `aDefault`: when its class does not support the type, it is destroyed and a
// new writer is returned.
std::unique_ptr<TDataBlockCompiler> TDataBlockCompiler::Factory(int32_t newArf, const TBlockHeaderDataValue& header,
                                                                std::unique_ptr<TDataBlockCompiler> aDefault) {
  InstallDataBlockCompilers();
  const std::string type = header.GetBlockType();
  if (aDefault && aDefault->Class().supportsBlockType(type)) {
    aDefault->SetBlockHeader(type, header.GetBlockVersion(), header.GetBlockLength());
    // FNow is not touched here, so the caller has to set it for each block.
    aDefault->FARF = newArf;
    return aDefault;
  }
  for (const auto* cls : ClassList()) {
    if (cls->supportsBlockType(type))
      return std::make_unique<TDataBlockCompiler>(*cls, newArf, header.GetBlockLength(), header.GetBlockVersion(),
                                                  type);
  }
  throw data_block_compiler::EDataBlockException(
      Fmt("Failed to Compile file. Block type '%s' not supported.", type));
}

void TDataBlockCompiler::CompileStream(Bytes& stream, const TDataSetBlockIterator& data) {
  FData = &data;
  FOffset = 0;
  const auto impls = GetImplClasses(*class_);
  const int version = header_.BlockVersion();
  // With INI versions 8 to 10 installed the list has 11 slots: version 3 finds a null slot,
  // version 11 lies past the end, and both are refused.
  const TDataBlockCompilerImpl* impl =
      static_cast<size_t>(version) < impls.size() ? impls[static_cast<size_t>(version)] : nullptr;
  if (!impl)
    throw data_block_compiler::EDataBlockException(
        Fmt("Data block version not supported: %sv%d.", header_.BlockType(), version));
  impl->SetupCompile(*this);
  auto e = data.GetEnumerator();
  while (e->MoveNext()) {
    const TDataItem item = e->Current();
    // Rethrown as the same type, so callers can still catch EInvalidCast; the framework's own
    // EDataBlockException passes through unchanged.
    try {
      impl->CompileDataItem(*this, item);
    } catch (const EInvalidCast& error) {
      // Name the field whose value does not fit.
      throw EInvalidCast(Fmt("%s: %s", item.ItemTypeAsString(), std::string(error.what())));
    }
  }
  impl->CompileDone(*this);
  FData = nullptr;

  // Read only after CompileDone, because an implementation may change the length while it works.
  // With 12-byte schedule records, 5461 of them (65532 bytes) still fit and 5462 (65544) are
  // refused.
  const int32_t length = header_.BlockLength();
  if (length > 0xFFFF)
    throw data_block_compiler::EDataBlockException(
        Fmt("Data block %sv%d too long: %d bytes.", header_.BlockType(), version, length));
  FBytes.resize(static_cast<size_t>(length), 0);
  // The block is put together in a local buffer first, so a failure while writing the header
  // leaves `stream` as it was.
  Bytes out;
  header_.Write(out);
  out.insert(out.end(), FBytes.begin(), FBytes.end());
  stream.insert(stream.end(), out.begin(), out.end());
}

// ---------------------------------------------------------------- registry

void TDataBlockCompiler::Install(const TDataBlockCompilerClass& cls) {
  auto& list = ClassList();
  // Installing the same class object again changes nothing and keeps its place in the search
  // order.
  if (std::find(list.begin(), list.end(), &cls) == list.end()) list.push_back(&cls);
}

void TDataBlockCompiler::Uninstall(const TDataBlockCompilerClass& cls) {
  auto& list = ClassList();
  for (size_t i = 0; i < list.size();) {
    if (list[i] == &cls) {
      // The last entry fills the gap and the index stays put so that this entry is checked too.
      // Order is not kept: removing A from A, B, C leaves C, B.
      list[i] = list.back();
      list.pop_back();
    } else {
      ++i;
    }
  }
  ImplMap().erase(cls.name);
}

// Stores the address of `impl`, which must therefore outlive its registration. A negative index is
// ignored, skipped versions become null, and an occupied slot is overwritten.
void TDataBlockCompiler::Install(const TDataBlockCompilerClass& cls, int index, const TDataBlockCompilerImpl& impl) {
  if (index < 0) return;
  auto& impls = ImplMap()[cls.name];
  if (impls.size() <= static_cast<size_t>(index)) impls.resize(static_cast<size_t>(index) + 1, nullptr);
  impls[static_cast<size_t>(index)] = &impl;
}

void TDataBlockCompiler::Uninstall(const TDataBlockCompilerClass& cls, int index,
                                   const TDataBlockCompilerImpl& impl) {
  auto it = ImplMap().find(cls.name);
  if (it == ImplMap().end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return;
  // The slot is set to null instead of erased, since erasing would shift the higher versions to
  // wrong indexes. Another implementation installed there meanwhile stays.
  if (it->second[static_cast<size_t>(index)] == &impl) it->second[static_cast<size_t>(index)] = nullptr;
}

// Returns a copy, so registry changes during a compile do not disturb the caller's list.
std::vector<const TDataBlockCompilerImpl*> TDataBlockCompiler::GetImplClasses(const TDataBlockCompilerClass& cls) {
  auto it = ImplMap().find(cls.name);
  return it == ImplMap().end() ? std::vector<const TDataBlockCompilerImpl*>{} : it->second;
}

const std::vector<const TDataBlockCompilerClass*>& TDataBlockCompiler::InstalledClasses() { return ClassList(); }

// ------------------------------------------------------------ type classes

const TDataBlockCompilerClass TPAR_BlockCompiler{"TPAR_BlockCompiler",
                                                 [](std::string_view t) { return t == "PAR"; }};
// The match is exact, so "ini" in lower case finds no writer.
const TDataBlockCompilerClass TINI_BlockCompiler{"TINI_BlockCompiler",
                                                 [](std::string_view t) { return t == "INI"; }};
const TDataBlockCompilerClass TGGV_BlockCompiler{"TGGV_BlockCompiler",
                                                 [](std::string_view t) { return t == "GGV"; }};

namespace {

struct CompilerEntry {
  const TDataBlockCompilerClass* cls;
  int version;
  const TDataBlockCompilerImpl* impl;
};

bool& Installed() {
  static bool installed = false;
  return installed;
}

}  // namespace

// The flag is set last: if an installation throws, the next call repeats it, which does no harm
// because both Install forms accept repeats.
void InstallDataBlockCompilers() {
  if (Installed()) return;
  const CompilerEntry entries[] = {
      {&TPAR_BlockCompiler, 7, &TPARv7_Compiler},  {&TPAR_BlockCompiler, 8, &TPARv8_Compiler},
      {&TINI_BlockCompiler, 8, &TINIv8_Compiler},  {&TINI_BlockCompiler, 9, &TINIv9_Compiler},
      {&TINI_BlockCompiler, 10, &TINIv10_Compiler}, {&TGGV_BlockCompiler, 1, &TGGVv1_Compiler}};
  for (const auto& e : entries) TDataBlockCompiler::Install(*e.cls, e.version, *e.impl);
  for (const auto* c : {&TPAR_BlockCompiler, &TINI_BlockCompiler, &TGGV_BlockCompiler})
    TDataBlockCompiler::Install(*c);
  Installed() = true;
}

// Uninstalling a class also drops its version list; the next Factory call installs everything
// again.
void UninstallDataBlockCompilers() {
  for (const auto* c : {&TPAR_BlockCompiler, &TINI_BlockCompiler, &TGGV_BlockCompiler})
    TDataBlockCompiler::Uninstall(*c);
  Installed() = false;
}

// ---------------------------------------------------------------- helpers

namespace compile {

namespace {
[[noreturn]] void OutOfRange(int64_t min, int64_t max, double v) {
  throw EInvalidCast(Fmt("Invalid class typecast: value %s out of range [%d .. %d]", FloatToStr(v), min, max));
}
}  // namespace

// Other kinds, such as a floating-point value, are refused rather than converted. Both bounds are
// inclusive.
int64_t IntegerOf(const TValue& v, int64_t min, int64_t max) {
  if (v.kind() != TValue::Kind::Ordinal && v.kind() != TValue::Kind::Int64)
    throw EInvalidCast("Invalid class typecast");
  const int64_t i = v.AsInt64();
  if (i < min || i > max) OutOfRange(min, max, static_cast<double>(i));
  return i;
}

int64_t ScaledOf(const TValue& v, double factor, int64_t min, int64_t max) {
  const double scaled = std::nearbyint(v.AsFloat() * factor);
  // Written as a negated test so that NaN, which fails every comparison, is refused as well. The
  // range applies after rounding: with factor 10 and maximum 32767, 3276.75 becomes 32768 and is
  // refused.
  if (!(scaled >= static_cast<double>(min) && scaled <= static_cast<double>(max))) OutOfRange(min, max, scaled);
  return static_cast<int64_t>(scaled);
}

// Checking the field's last byte with at() covers the whole field before anything is written. Only
// the low 16 bits are stored, so -1 and 65535 look alike and the caller must check the range.
void PutI16(Bytes& b, size_t off, int64_t v) { PutLE16(&b.at(off + 1) - 1, static_cast<uint16_t>(v)); }

void PutI32(Bytes& b, size_t off, int64_t v) { PutLE32(&b.at(off + 3) - 3, static_cast<uint32_t>(v)); }

// The length is counted after conversion, in Windows-1252 bytes, so "ä" takes one. The whole field
// must lie inside the block even for a short text, and a text that fills it gets no terminator.
void PutText(Bytes& b, size_t off, const std::string& text, size_t maxLen) {
  Bytes t = Utf8ToCp1252(text);
  if (t.size() > maxLen) t.resize(maxLen);
  if (off + maxLen > b.size()) throw EAssertionFailed("text field outside the block");
  std::copy(t.begin(), t.end(), b.begin() + static_cast<std::ptrdiff_t>(off));
  if (t.size() < maxLen) b[off + t.size()] = 0;
}

}  // namespace compile

}  // namespace tavrilon
