// The block-reader framework: TDataBlockParser is the base of every block reader;
// it keeps the registry of reader classes (looked up by block type, or by file
// type for files without headers) and, per reader class, the implementations by
// block version.  A reader reads one block: its header item, its version item
// and the items of the version's implementation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datamodel/data_block_header.h"
#include "datamodel/data_set.h"
#include "datamodel/data_stream.h"
#include "foundation/bytes.h"
#include "foundation/exceptions.h"

namespace tavrilon {

namespace data_block_parser {
// Raised by the framework and the block readers; the file reader turns it into a
// DIT_Error item and goes on with the next block.
TAVRILON_EXCEPTION(EDataBlockException, Exception);
}  // namespace data_block_parser

class TDataBlockParser;

// The ParseBlock of one block version.
using TDataBlockParserImpl = void (*)(TDataBlockParser& parser);

// What the registry knows of a reader class.
struct TDataBlockParserClass {
  const char* name;
  std::unique_ptr<TDataBlockParser> (*create)(const TDataBlockHeader& header);
  bool (*supportsBlockType)(std::string_view type);
  bool (*supportsFileType)(std::string_view fileType);
};

class TDataBlockParser {
 public:
  explicit TDataBlockParser(const TDataBlockHeader& header) : header_(header) {}
  TDataBlockParser(std::string_view type, uint8_t version, int32_t length)
      : header_(type, version, length) {}
  virtual ~TDataBlockParser() = default;
  TDataBlockParser(const TDataBlockParser&) = delete;
  TDataBlockParser& operator=(const TDataBlockParser&) = delete;

  virtual const TDataBlockParserClass& Class() const = 0;
  virtual TDataItemType BlockVersionItemType() const { return DIT_UnknownItemType; }
  // Reads one block into `data` (header item, version item, payload items).
  virtual void ParseStream(TDataStream& stream, TDataSet& data);
  // The version dispatch over the payload in Bytes().
  virtual void ParseBlockBytes();

  // Reads the next header and returns the reader for it (`aDefault` itself when
  // it supports the block), or nullptr at the end of the stream.
  static std::unique_ptr<TDataBlockParser> Factory(TDataStream& stream,
                                                   std::unique_ptr<TDataBlockParser> aDefault,
                                                   TDataSet* data);

  const TDataBlockHeader& BlockHeader() const { return header_; }
  void SetBlockHeader(const TDataBlockHeader& h) { header_.Assign(h); }
  void SetBlockHeader(std::string_view type, uint8_t version, int32_t length);
  const Bytes& Bytes_() const { return bytes_; }
  ByteSpan Payload() const { return ByteSpan(bytes_.data(), static_cast<size_t>(Length())); }
  void SetPayload(ByteSpan payload) { bytes_.assign(payload.begin(), payload.end()); }
  TDataSet& Data() const { return *data_; }
  void SetData(TDataSet* data) { data_ = data; }
  int32_t arf() const { return arf_; }
  void set_arf(int32_t a) { arf_ = a; }
  int32_t Length() const { return std::min<int32_t>(header_.BlockLength(), static_cast<int32_t>(bytes_.size())); }
  int Version() const { return header_.BlockVersion(); }

  TDataItem AddItem(TDataItemType type, const TValue& value) { return data_->Add(type, value); }
  template <OrdinalValueType T>
  TDataItem AddCheckedItem(TDataItemType type, int64_t raw) {
    return CollectionAddCheckedDataItem<T>(*data_, type, raw);
  }
  TDataItem AddCheckedItem(TDataItemType type, std::string text) {
    return CollectionAddCheckedDataItem(*data_, type, std::move(text));
  }
  TDataItem AddCheckedFloat(TDataItemType type, double v, TFloatType ft = TFloatType::Extended) {
    return CollectionAddCheckedDataItem(*data_, type, v, ft);
  }

  // True when the block holds at least `expected` bytes; otherwise false, or with
  // `raiseOnError` EDataBlockException "Data block %sv%d expected %d bytes. Got %d bytes.".
  bool CheckBlockSize(int32_t expected, bool raiseOnError) const;

  // Bounded field access to the payload: a field outside it raises
  // EDataBlockException (never a read past the payload).
  uint8_t U8(int32_t off) const;
  int8_t I8(int32_t off) const { return static_cast<int8_t>(U8(off)); }
  uint16_t U16(int32_t off) const;
  int16_t I16(int32_t off) const { return static_cast<int16_t>(U16(off)); }
  uint32_t U32(int32_t off) const;
  int32_t I32(int32_t off) const { return static_cast<int32_t>(U32(off)); }
  double F64(int32_t off) const;
  // The text of a fixed field (up to its first zero byte), from Windows-1252.
  std::string Text(int32_t off, int32_t maxLen) const;
  // Raises EDataBlockException unless `n` bytes from `off` lie in the payload.
  void NeedBytes(int32_t off, int32_t n) const;

  // The characters up to the first zero byte, at most `maxLen`, from Windows-1252.
  static std::string BytesToString(const uint8_t* a, int32_t maxLen);
  // Converts a DOS date-time; false when it is no valid date and time.
  static bool DosDateTimeToDateTime(uint32_t dt, double& res);

  // Registry of reader classes and of their implementations by version.
  static void Install(const TDataBlockParserClass& cls);
  static void Uninstall(const TDataBlockParserClass& cls);
  static void Install(const TDataBlockParserClass& cls, int index, TDataBlockParserImpl impl);
  static void Uninstall(const TDataBlockParserClass& cls, int index, TDataBlockParserImpl impl);
  static std::vector<TDataBlockParserImpl> GetImplClasses(const TDataBlockParserClass& cls);
  static const std::vector<const TDataBlockParserClass*>& InstalledClasses();

 protected:
  // Step 2 of reading a block: target set, version item, acceleration range factor.
  void Prepare(TDataSet& data);

  TDataBlockHeader header_;
  Bytes bytes_;
  TDataSet* data_ = nullptr;
  int32_t arf_ = 100;
};

// Installs the system's block readers once (in the fixed order of lookups);
// UninstallDataBlockParsers undoes it.
void InstallDataBlockParsers();
void UninstallDataBlockParsers();

}  // namespace tavrilon
