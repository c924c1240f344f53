// The binary component-streaming format: tagged values (integers of the smallest
// fitting width, 10-byte extended floats, texts, identifiers, sets, lists and
// collections) written to and read from a byte buffer.  The reader checks every
// length and tag against the bytes left and raises EReadError on damaged input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/exceptions.h"

namespace tavrilon {

TAVRILON_EXCEPTION(EStreamError, Exception);
TAVRILON_EXCEPTION(EFilerError, EStreamError);
TAVRILON_EXCEPTION(EReadError, EFilerError);
TAVRILON_EXCEPTION(EClassNotFound, EFilerError);

// Value-kind tags; the numbers are part of the stored format.
enum class TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};
inline constexpr uint8_t kMaxValueType = 21;

class TVEWriter {
 public:
  explicit TVEWriter(Bytes& out) : out_(out) {}

  void WriteValue(TValueType v) { out_.push_back(static_cast<uint8_t>(v)); }
  // A length byte and up to 255 bytes of UTF-8 (cut at a character boundary).
  void WriteStr(std::string_view s);
  void WriteListBegin() { WriteValue(TValueType::vaList); }
  void WriteListEnd() { WriteValue(TValueType::vaNull); }
  // The smallest of vaInt8, vaInt16, vaInt32, vaInt64 that holds the value.
  void WriteInteger(int64_t v);
  void WriteBoolean(bool v) { WriteValue(v ? TValueType::vaTrue : TValueType::vaFalse); }
  // "False", "True", "nil" and "Null" have their own tags; others are vaIdent.
  void WriteIdent(std::string_view ident);
  // A text of ASCII characters only: vaString up to 255 bytes, else vaLString;
  // any other text: vaUTF8String when the UTF-8 form is shorter than the UTF-16
  // one, else vaWString.
  void WriteString(std::string_view utf8);
  void WriteFloat(double v);   // vaExtended
  void WriteSingle(float v);   // vaSingle
  void WriteDouble(double v);  // vaDouble
  void WriteDate(double v);    // vaDate
  void WriteBinary(ByteSpan data);
  void WriteSet(const std::vector<std::string>& names);
  void WriteCollectionBegin() { WriteValue(TValueType::vaCollection); }

 private:
  void Raw(const void* p, size_t n);
  Bytes& out_;
};

class TVEReader {
 public:
  explicit TVEReader(ByteSpan data) : data_(data) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  // The next tag without consuming it; a byte that is no tag raises EReadError.
  TValueType NextValue() const;
  TValueType ReadValue();
  bool EndOfList() const { return NextValue() == TValueType::vaNull; }
  void ReadListBegin() { Expect(TValueType::vaList); }
  void ReadListEnd() { Expect(TValueType::vaNull); }
  std::string ReadStr();
  int64_t ReadInteger();  // any integer tag
  double ReadFloat();     // any float, currency, date or integer tag
  std::string ReadString();  // any text tag, as UTF-8
  std::string ReadIdent();   // vaIdent, vaFalse, vaTrue, vaNil, vaNull
  Bytes ReadBinary();
  std::vector<std::string> ReadSet();

  // Raw pieces after a tag has been read.
  uint8_t ReadByte();
  ByteSpan ReadBytes(size_t n);
  int64_t ReadSized(int bytes);  // little-endian signed
  double ReadExtendedBody();
  std::string ReadUtf8Body();
  std::string ReadWideBody();
  std::string ReadAnsiBody(int lengthBytes);

  [[noreturn]] static void Fail(const std::string& what);

 private:
  void Expect(TValueType v);
  const uint8_t* Take(size_t n);
  uint32_t ReadLength();
  ByteSpan data_;
  size_t pos_ = 0;
};

}  // namespace tavrilon
