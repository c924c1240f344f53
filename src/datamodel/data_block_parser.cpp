/*
 * Finds the reader for the next block and runs it. Factory reads a header and picks a reader class
 * from a process-wide registry; ParseStream then adds the header and version items, loads the
 * payload and calls the implementation installed for the block's version. That implementation gets
 * the parser itself and fetches fields through the bounded accessors. Classes and implementations
 * must therefore be installed before a file is read.
 */
#include "datamodel/data_block_parser.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "datamodel/whole_file_parsers.h"
#include "foundation/cp1252.h"
#include "foundation/date_time.h"
#include "foundation/format.h"
#include "datamodel/component_texts.h"

namespace tavrilon {
namespace {

// Lookups go through `classes` from front to back, so the first class that supports a type wins.
// `impls` is keyed by class name; the index in each vector is the block version, and a null entry
// is a version without an implementation.
struct Registry {
  std::vector<const TDataBlockParserClass*> classes;
  std::map<std::string, std::vector<TDataBlockParserImpl>> impls;
};

Registry& Reg() {
  // Built on first use, so Install also works during static initialization of other source files.
  static Registry r;
  return r;
}

}  // namespace

void TDataBlockParser::SetBlockHeader(std::string_view type, uint8_t version, int32_t length) {
  header_.SetBlockType(type);
  header_.SetBlockVersion(version);
  header_.SetBlockLength(length);
}

void TDataBlockParser::Prepare(TDataSet& data) {
  data_ = &data;
  AddCheckedItem<int32_t>(BlockVersionItemType(), header_.BlockVersion());
  double maxG = 10.0;
  // The factor comes from items already in the set, so the parameters must be read before the
  // blocks that need scaling. Without them 10 G applies, which gives 100 counts per G; the default
  // is assigned again in case a failed lookup changed maxG.
  if (!data.FindDataItemValueAs<double>(PAR_MaxG, maxG)) maxG = 10.0;
  arf_ = MaxGToArf(maxG);
}

void TDataBlockParser::ParseStream(TDataStream& stream, TDataSet& data) {
  auto hv = std::make_shared<TBlockHeaderDataValue>();
  hv->SetBlockType(header_.BlockType());
  hv->SetBlockVersion(header_.BlockVersion());
  hv->SetBlockLength(header_.BlockLength());
  data.AddObject(hv);
  Prepare(data);
  // A negative length would turn into a huge size in the cast below.
  int32_t len = std::max<int32_t>(0, header_.BlockLength());
  bytes_.resize(static_cast<size_t>(len));
  stream.ReadBuffer(bytes_.data(), bytes_.size());
  ParseBlockBytes();
}

void TDataBlockParser::ParseBlockBytes() {
  auto impls = GetImplClasses(Class());
  size_t v = header_.BlockVersion();
  // Covers both a version past the end of the list and a gap within it. On the throw, the header
  // and version items that ParseStream added stay in the set.
  if (v < impls.size() && impls[v]) {
    impls[v](*this);
    return;
  }
  throw data_block_parser::EDataBlockException(
      Fmt("Data block version not supported: %sv%d.", header_.BlockType(), header_.BlockVersion()));
}

std::unique_ptr<TDataBlockParser> TDataBlockParser::Factory(TDataStream& stream,
                                                            std::unique_ptr<TDataBlockParser> aDefault,
                                                            TDataSet* data) {
  TDataBlockHeader header;
  if (!header.Read(stream, data)) return nullptr;
  auto choose = [&](auto supports) -> std::unique_ptr<TDataBlockParser> {
    // The caller's parser is tried first and reused with the new header; if it does not fit, it is
    // destroyed when Factory returns.
    if (aDefault && supports(aDefault->Class())) {
      aDefault->SetBlockHeader(header);
      return std::move(aDefault);
    }
    for (const auto* cls : Reg().classes)
      if (supports(*cls)) return cls->create(header);
    return nullptr;
  };
  std::unique_ptr<TDataBlockParser> found;
  if (header.ValidBlockType()) {
    std::string type = header.BlockType();
    found = choose([&](const TDataBlockParserClass& c) {
      return c.supportsBlockType && c.supportsBlockType(type);
    });
  } else if (stream.Position() == 0 && stream.IsFileStream()) {
    header.SetBlockTypeFromFileName(stream);
    std::string type = header.BlockType();
    found = choose([&](const TDataBlockParserClass& c) {
      return c.supportsFileType && c.supportsFileType(type);
    });
  } else if (stream.Position() > 0) {
    // Bytes after earlier blocks that form no header become a warning instead of an error, and the
    // seek to the end leaves nothing for a further Factory call to read.
    found = std::make_unique<TDUMP_Parser>(
        header, [](TDataBlockParser&, TDataStream& s, TDataSet& d) {
          d.Add(DIT_Warning,
                TValue::Text(Fmt("%d bytes of unparsed data at end of file.", s.Remaining())));
          s.Seek(s.Size());
        });
  }
  // Reached for a type that no class supports, and for headerless data at the start of a stream
  // that is not a file.
  if (!found)
    throw data_block_parser::EDataBlockException(
        Fmt(ComponentText("TDataParser", "Failed to parse file. Unknown signature/file type: %s"), header.ToString()));
  return found;
}

bool TDataBlockParser::CheckBlockSize(int32_t expected, bool raiseOnError) const {
  if (header_.BlockLength() >= expected) return true;
  if (raiseOnError)
    throw data_block_parser::EDataBlockException(
        Fmt("Data block %sv%d expected %d bytes. Got %d bytes.", header_.BlockType(),
            header_.BlockVersion(), expected, header_.BlockLength()));
  return false;
}

void TDataBlockParser::NeedBytes(int32_t off, int32_t n) const {
  // The sum is taken in 64 bits, as a large offset from a damaged block could overflow 32.
  if (off < 0 || n < 0 || static_cast<int64_t>(off) + n > Length())
    throw data_block_parser::EDataBlockException(
        Fmt("Data block %sv%d is damaged: %d bytes at offset %d lie outside its %d bytes.",
            header_.BlockType(), header_.BlockVersion(), n, off, Length()));
}

uint8_t TDataBlockParser::U8(int32_t off) const {
  NeedBytes(off, 1);
  return bytes_[static_cast<size_t>(off)];
}

uint16_t TDataBlockParser::U16(int32_t off) const {
  NeedBytes(off, 2);
  return GetLE16(bytes_.data() + off);
}

uint32_t TDataBlockParser::U32(int32_t off) const {
  NeedBytes(off, 4);
  return GetLE32(bytes_.data() + off);
}

double TDataBlockParser::F64(int32_t off) const {
  NeedBytes(off, 8);
  uint64_t bits = GetLE32(bytes_.data() + off) | (uint64_t{GetLE32(bytes_.data() + off + 4)} << 32);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string TDataBlockParser::Text(int32_t off, int32_t maxLen) const {
  // The whole field must lie in the payload, even if its text ends earlier.
  NeedBytes(off, maxLen);
  return BytesToString(bytes_.data() + off, maxLen);
}

std::string TDataBlockParser::BytesToString(const uint8_t* a, int32_t maxLen) {
  if (maxLen <= 0) return {};
  const uint8_t* end = static_cast<const uint8_t*>(std::memchr(a, 0, static_cast<size_t>(maxLen)));
  size_t n = end ? static_cast<size_t>(end - a) : static_cast<size_t>(maxLen);
  return Cp1252ToUtf8(ByteSpan(a, n));
}

bool TDataBlockParser::DosDateTimeToDateTime(uint32_t dt, double& res) {
  if (!IsValidDosDateTime(dt)) return false;
  res = ::tavrilon::DosDateTimeToDateTime(dt);
  return true;
}

void TDataBlockParser::Install(const TDataBlockParserClass& cls) {
  auto& c = Reg().classes;
  if (std::find(c.begin(), c.end(), &cls) == c.end()) c.push_back(&cls);
}

void TDataBlockParser::Uninstall(const TDataBlockParserClass& cls) {
  auto& c = Reg().classes;
  for (size_t i = 0; i < c.size();) {
    if (c[i] == &cls) {
      c[i] = c.back();
      c.pop_back();
    } else {
      // Advances only when nothing was removed, as the entry moved into the freed slot is still
      // unchecked.
      ++i;
    }
  }
  Reg().impls.erase(cls.name);
}

void TDataBlockParser::Install(const TDataBlockParserClass& cls, int index, TDataBlockParserImpl impl) {
  if (index < 0) return;
  auto& v = Reg().impls[cls.name];
  // Gaps are filled with null: index 3 in an empty list makes four entries, and versions 0 to 2
  // stay unsupported.
  if (static_cast<size_t>(index) >= v.size()) v.resize(static_cast<size_t>(index) + 1, nullptr);
  v[static_cast<size_t>(index)] = impl;
}

void TDataBlockParser::Uninstall(const TDataBlockParserClass& cls, int index, TDataBlockParserImpl impl) {
  auto it = Reg().impls.find(cls.name);
  if (it == Reg().impls.end() || index < 0 || static_cast<size_t>(index) >= it->second.size()) return;
  // Clears the slot only if it still holds `impl`, so a replacement installed later survives.
  if (it->second[static_cast<size_t>(index)] == impl) it->second[static_cast<size_t>(index)] = nullptr;
}

std::vector<TDataBlockParserImpl> TDataBlockParser::GetImplClasses(const TDataBlockParserClass& cls) {
  auto it = Reg().impls.find(cls.name);
  return it == Reg().impls.end() ? std::vector<TDataBlockParserImpl>() : it->second;
}

const std::vector<const TDataBlockParserClass*>& TDataBlockParser::InstalledClasses() {
  return Reg().classes;
}

}  // namespace tavrilon
