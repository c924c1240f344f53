/*
 * Stores values as a kind byte followed by a body whose layout depends on that kind, with integers
 * and lengths low byte first. The writer only appends to the caller's buffer. The reader moves one
 * position through a span it does not own: the tag is checked and consumed first, then the
 * matching body reader takes its bytes through Take. Failed checks end in Fail, which throws
 * without moving the position back, so a caller cannot simply retry with another read method.
 */
#include "foundation/config/component_stream.h"

#include <QString>

#include <bit>
#include <cstring>
#include <limits>

#include "foundation/config/extended_float.h"
#include "foundation/config/string_list.h"
#include "foundation/cp1252.h"
#include "foundation/format.h"

namespace tavrilon {

// ---- writer ----

void TVEWriter::Raw(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  out_.insert(out_.end(), b, b + n);
}

// Carries no tag, so the reader must know from the context that a short string follows.
void TVEWriter::WriteStr(std::string_view s) {
  size_t n = s.size();
  if (n > 255) {
    // s[n] is the first byte left out; while it is a continuation byte, the cut would split a
    // character. With 254 ASCII letters and a two-byte character, s[255] is a continuation byte,
    // so n drops to 254.
    n = 255;
    while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;  // keep whole characters
  }
  out_.push_back(static_cast<uint8_t>(n));
  Raw(s.data(), n);
}

// 127 takes a tag and one byte; 128 no longer fits a signed byte and becomes vaInt16 with the
// bytes 80 00.
void TVEWriter::WriteInteger(int64_t v) {
  if (v >= -128 && v <= 127) {
    WriteValue(TValueType::vaInt8);
    out_.push_back(static_cast<uint8_t>(v));
  } else if (v >= -32768 && v <= 32767) {
    WriteValue(TValueType::vaInt16);
    AppendLE16(out_, static_cast<uint16_t>(v));
  } else if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
    WriteValue(TValueType::vaInt32);
    AppendLE32(out_, static_cast<uint32_t>(v));
  } else {
    WriteValue(TValueType::vaInt64);
    AppendLE32(out_, static_cast<uint32_t>(static_cast<uint64_t>(v)));
    AppendLE32(out_, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  }
}

void TVEWriter::WriteIdent(std::string_view ident) {
  if (SameText(ident, "False"))
    WriteValue(TValueType::vaFalse);
  else if (SameText(ident, "True"))
    WriteValue(TValueType::vaTrue);
  else if (SameText(ident, "Null"))
    WriteValue(TValueType::vaNull);
  else if (SameText(ident, "nil"))
    WriteValue(TValueType::vaNil);
  else {
    WriteValue(TValueType::vaIdent);
    WriteStr(ident);
  }
}

void TVEWriter::WriteString(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
  // Both tags used here are read back as code page 1252, which agrees with UTF-8 only for ASCII.
  // An empty text also comes this way, as vaString of length 0.
  if (ascii) {
    if (utf8.size() <= 255) {
      WriteValue(TValueType::vaString);
      out_.push_back(static_cast<uint8_t>(utf8.size()));
    } else {
      WriteValue(TValueType::vaLString);
      AppendLE32(out_, static_cast<uint32_t>(utf8.size()));
    }
    Raw(utf8.data(), utf8.size());
    return;
  }
  // Invalid UTF-8 is replaced during this conversion, so the size is measured on the re-encoded
  // text, not on the input.
  QString w = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  QByteArray u = w.toUtf8();
  // Compares byte counts: "aé" needs 3 bytes against 4 and is stored as UTF-8, while "é" alone
  // ties at 2 and goes to vaWString.
  if (static_cast<size_t>(u.size()) < static_cast<size_t>(w.size()) * 2) {
    WriteValue(TValueType::vaUTF8String);
    AppendLE32(out_, static_cast<uint32_t>(u.size()));
    Raw(u.constData(), static_cast<size_t>(u.size()));
  } else {
    WriteValue(TValueType::vaWString);
    // The length counts UTF-16 units, not bytes; a character outside the basic plane counts as
    // two.
    AppendLE32(out_, static_cast<uint32_t>(w.size()));
    for (QChar c : w) AppendLE16(out_, c.unicode());
  }
}

void TVEWriter::WriteFloat(double v) {
  WriteValue(TValueType::vaExtended);
  Extended80 e = DoubleToExtended(v);
  Raw(e.data(), e.size());
}

void TVEWriter::WriteSingle(float v) {
  WriteValue(TValueType::vaSingle);
  AppendLE32(out_, std::bit_cast<uint32_t>(v));
}

void TVEWriter::WriteDouble(double v) {
  WriteValue(TValueType::vaDouble);
  uint64_t b = std::bit_cast<uint64_t>(v);
  AppendLE32(out_, static_cast<uint32_t>(b));
  AppendLE32(out_, static_cast<uint32_t>(b >> 32));
}

// Same eight bytes as WriteDouble; only the tag tells a reader that the number is a date.
void TVEWriter::WriteDate(double v) {
  WriteValue(TValueType::vaDate);
  uint64_t b = std::bit_cast<uint64_t>(v);
  AppendLE32(out_, static_cast<uint32_t>(b));
  AppendLE32(out_, static_cast<uint32_t>(b >> 32));
}

void TVEWriter::WriteBinary(ByteSpan data) {
  WriteValue(TValueType::vaBinary);
  AppendLE32(out_, static_cast<uint32_t>(data.size()));
  Raw(data.data(), data.size());
}

// The set has no count: an empty string marks its end, so a name in the list must not be empty.
void TVEWriter::WriteSet(const std::vector<std::string>& names) {
  WriteValue(TValueType::vaSet);
  for (const auto& n : names) WriteStr(n);
  WriteStr("");
}

// ---- reader ----

void TVEReader::Fail(const std::string& what) { throw EReadError(what); }

// Checks before moving, which keeps pos_ within the data and Remaining from wrapping around. The
// pointer leads into the caller's buffer and is valid only as long as that buffer is.
const uint8_t* TVEReader::Take(size_t n) {
  if (n > Remaining()) Fail(Fmt("Stream read error: %u bytes needed at offset %u, %u left",
                                static_cast<uint64_t>(n), static_cast<uint64_t>(pos_),
                                static_cast<uint64_t>(Remaining())));
  const uint8_t* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

uint8_t TVEReader::ReadByte() { return *Take(1); }

ByteSpan TVEReader::ReadBytes(size_t n) { return ByteSpan(Take(n), n); }

// Tags run without gaps from 0 to kMaxValueType, so one comparison makes the cast valid; a new tag
// must raise that constant too.
TValueType TVEReader::NextValue() const {
  if (AtEnd()) Fail(Fmt("Stream read error: value expected at offset %u", static_cast<uint64_t>(pos_)));
  uint8_t b = data_[pos_];
  if (b > kMaxValueType) Fail(Fmt("Invalid stream format: unknown value kind %d at offset %u", b,
                                  static_cast<uint64_t>(pos_)));
  return static_cast<TValueType>(b);
}

TValueType TVEReader::ReadValue() {
  TValueType v = NextValue();
  ++pos_;
  return v;
}

void TVEReader::Expect(TValueType v) {
  // Remembers where the tag stood, because ReadValue has moved past it by the time a mismatch is
  // reported.
  size_t at = pos_;
  TValueType got = ReadValue();
  if (got != v)
    Fail(Fmt("Invalid stream format: value kind %d expected at offset %u, found %d",
             static_cast<int>(v), static_cast<uint64_t>(at), static_cast<int>(got)));
}

// Takes 1 to 8 bytes; the loop starts at the last one, which is the most significant.
int64_t TVEReader::ReadSized(int bytes) {
  const uint8_t* p = Take(static_cast<size_t>(bytes));
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  // Copies the sign bit into the upper bytes: FF FF gives 0xFFFF, bit 15 is set, and the result is
  // -1. Eight bytes are already full width, and a shift by 64 would be undefined.
  if (bytes < 8 && (v >> (bytes * 8 - 1)) & 1) v |= ~uint64_t{0} << (bytes * 8);  // sign
  return static_cast<int64_t>(v);
}

// A length of 2^31 or more reads as negative and is refused. Checking against the bytes left also
// stops a damaged length before anything is allocated for it.
uint32_t TVEReader::ReadLength() {
  int64_t n = ReadSized(4);
  if (n < 0 || static_cast<uint64_t>(n) > Remaining())
    Fail(Fmt("Stream read error: length %d at offset %u exceeds the %u bytes left", n,
             static_cast<uint64_t>(pos_ - 4), static_cast<uint64_t>(Remaining())));
  return static_cast<uint32_t>(n);
}

std::string TVEReader::ReadStr() {
  uint8_t n = ReadByte();
  const uint8_t* p = Take(n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

int64_t TVEReader::ReadInteger() {
  size_t at = pos_;
  switch (ReadValue()) {
    case TValueType::vaInt8: return ReadSized(1);
    case TValueType::vaInt16: return ReadSized(2);
    case TValueType::vaInt32: return ReadSized(4);
    case TValueType::vaInt64: return ReadSized(8);
    // Fail does not return, so this function and the similar ones below need no return value after
    // the switch.
    default:
      Fail(Fmt("Invalid property value: integer expected at offset %u", static_cast<uint64_t>(at)));
  }
}

double TVEReader::ReadExtendedBody() { return ExtendedToDouble(Take(10)); }

double TVEReader::ReadFloat() {
  size_t at = pos_;
  // Only peeks, because ReadInteger reads the tag itself. Integers beyond 2^53 may be rounded in
  // the double.
  switch (NextValue()) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaInt64: return static_cast<double>(ReadInteger());
    default: break;
  }
  switch (ReadValue()) {
    case TValueType::vaExtended: return ReadExtendedBody();
    // The cast to 32 bits drops the sign extension added by ReadSized, leaving the stored bit
    // pattern of the float.
    case TValueType::vaSingle: return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(ReadSized(4))));
    case TValueType::vaDouble:
    case TValueType::vaDate: return std::bit_cast<double>(ReadSized(8));
    // Currency is a 64-bit integer counting ten-thousandths: 12345 stands for 1.2345.
    case TValueType::vaCurrency: return static_cast<double>(ReadSized(8)) / 10000.0;
    default:
      Fail(Fmt("Invalid property value: number expected at offset %u", static_cast<uint64_t>(at)));
  }
}

std::string TVEReader::ReadUtf8Body() {
  uint32_t n = ReadLength();
  const uint8_t* p = Take(n);
  return QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n)).toStdString();
}

std::string TVEReader::ReadWideBody() {
  int64_t n = ReadSized(4);
  // The count is in two-byte units, so it is compared with half the bytes left: with 5 left, at
  // most 2 characters pass. Dividing here avoids an overflow from doubling an unchecked count.
  if (n < 0 || static_cast<uint64_t>(n) > Remaining() / 2)
    Fail(Fmt("Stream read error: text of %d characters at offset %u exceeds the %u bytes left", n,
             static_cast<uint64_t>(pos_ - 4), static_cast<uint64_t>(Remaining())));
  const uint8_t* p = Take(static_cast<size_t>(n) * 2);
  QString w;
  w.resize(static_cast<qsizetype>(n));
  for (int64_t i = 0; i < n; ++i)
    w[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
  return w.toStdString();
}

// A lengthBytes of 1 means a one-byte length; any other value reads a four-byte one. The result is
// UTF-8 and can be longer than the stored text.
std::string TVEReader::ReadAnsiBody(int lengthBytes) {
  uint32_t n = lengthBytes == 1 ? ReadByte() : ReadLength();
  const uint8_t* p = Take(n);
  return Cp1252ToUtf8(ByteSpan(p, n));
}

std::string TVEReader::ReadString() {
  size_t at = pos_;
  switch (ReadValue()) {
    case TValueType::vaString: return ReadAnsiBody(1);
    case TValueType::vaLString: return ReadAnsiBody(4);
    case TValueType::vaWString: return ReadWideBody();
    case TValueType::vaUTF8String: return ReadUtf8Body();
    default:
      Fail(Fmt("Invalid property value: text expected at offset %u", static_cast<uint64_t>(at)));
  }
}

// The constants come back in the fixed spelling used here, whatever spelling WriteIdent was given.
std::string TVEReader::ReadIdent() {
  size_t at = pos_;
  switch (ReadValue()) {
    case TValueType::vaIdent: return ReadStr();
    case TValueType::vaFalse: return "False";
    case TValueType::vaTrue: return "True";
    case TValueType::vaNil: return "nil";
    case TValueType::vaNull: return "Null";
    default:
      Fail(Fmt("Invalid property value: identifier expected at offset %u", static_cast<uint64_t>(at)));
  }
}

Bytes TVEReader::ReadBinary() {
  Expect(TValueType::vaBinary);
  uint32_t n = ReadLength();
  const uint8_t* p = Take(n);
  return Bytes(p, p + n);
}

// Reads names up to the empty string that ends the set; if the data stops before it, ReadStr
// raises the error and the loop ends.
std::vector<std::string> TVEReader::ReadSet() {
  Expect(TValueType::vaSet);
  std::vector<std::string> names;
  for (;;) {
    std::string s = ReadStr();
    if (s.empty()) break;
    names.push_back(std::move(s));
  }
  return names;
}

}  // namespace tavrilon
