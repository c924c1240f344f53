/*
 * Builds protocol units, translates their type between enum code, wire letter and name, judges a
 * reply against its request and renders units as text. A unit stores just the wire letter, so code
 * lookups go through one letter table and throw for a letter outside it. Compress and Decompress
 * replace the payload in place through a codec kept per thread, with two flags that make a
 * repeated call return early.
 */
#include "comm/pdu.h"

#include "comm/codec.h"
#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

// Wire letter of each code, indexed by the code's ordinal.
constexpr std::string_view kTypes = "CANE0DZLBU1KGF423WPQ";

// One codec per thread, built on first use, so units handled on different threads do not share its
// working state.
TCodec& ThreadCodec() {
  thread_local TCodec codec;
  return codec;
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

TPDU::TPDU(uint8_t typ, Bytes data, uint8_t seq)
    : seqSet_(true), seq_(seq), typ_(typ), data_(std::move(data)) {}
TPDU::TPDU(TPDUCode code, Bytes data, uint8_t seq) : TPDU(CodeToTyp(code), std::move(data), seq) {}
TPDU::TPDU(uint8_t typ) : typ_(typ) {}
TPDU::TPDU(TPDUCode code) : typ_(CodeToTyp(code)) {}

uint8_t TPDU::CodeToTyp(TPDUCode code) {
  auto i = static_cast<size_t>(code);
  if (i >= kTypes.size()) throw EAssertionFailed(Fmt("Unknown PDU code: %d", static_cast<int>(i)));
  return static_cast<uint8_t>(kTypes[i]);
}

bool TPDU::IsKnownTyp(uint8_t typ) { return typ != 0 && kTypes.find(char(typ)) != kTypes.npos; }

TPDUCode TPDU::TypToCode(uint8_t typ) {
  auto i = typ ? kTypes.find(static_cast<char>(typ)) : kTypes.npos;
  if (i == kTypes.npos) throw EAssertionFailed(Fmt("Unknown PDU type: %d", typ));
  return static_cast<TPDUCode>(i);
}

std::string TPDU::CodeToStr(TPDUCode code) { return TVEEnum<TPDUCode>::Readable(code, 2); }
std::string TPDU::TypToStr(uint8_t typ) { return CodeToStr(TypToCode(typ)); }

TPDUCode TPDU::StrToCode(std::string_view text) {
  int i = TVEEnum<TPDUCode>::Parse(text, "pc");
  if (i < 0) throw EConvertError(Fmt("Unknown PDU code name: %s", text));
  return static_cast<TPDUCode>(i);
}

uint8_t TPDU::StrToTyp(std::string_view text) { return CodeToTyp(StrToCode(text)); }

// The cast wraps 255 to 0. When a number is set, an unknown type letter throws in Code().
uint8_t TPDU::GetNextSeq() const {
  if (!seqSet_) return 0;
  TPDUCode code = Code();
  if (code == TPDUCode::pcInit || code == TPDUCode::pcIdle) return seq_;
  return static_cast<uint8_t>(seq_ + 1);
}

std::string TPDU::DataString() const {
  std::string s;
  s.reserve(data_.size());
  for (uint8_t b : data_) s += b < 0x80 ? static_cast<char>(b) : '?';
  size_t a = 0, e = s.size();
  while (a < e && IsBlankOrControl(s[a])) ++a;
  while (e > a && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(a, e - a);
}

void TPDU::SetDataString(std::string_view text) {
  Bytes b;
  b.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<uint8_t>(c);
    // Continuation bytes 0x80 to 0xBF match neither branch and are dropped: C3 A9 becomes a single
    // '?'.
    if (u < 0x80)
      b.push_back(u);
    else if (u >= 0xC0)  // one '?' per UTF-8 character outside ASCII
      b.push_back('?');
  }
  SetData(std::move(b));
}

TPDUStatus TPDU::CheckReply(const TPDU* reply) const {
  if (!reply) return TPDUStatus::psUndefined;
  // A failure already recorded on the reply wins over the checks below.
  if (reply->status_ != TPDUStatus::psOk) return reply->status_;
  TPDUCode code = reply->Code();
  // An init reply is accepted whatever number it carries.
  if (code == TPDUCode::pcInit) return TPDUStatus::psOk;
  if (reply->seqSet_) {
    bool accepted = false;
    if (seqSet_) {
      // Request 5 accepts reply 5. If request 5 is an ack, a reply other than an ack may also
      // carry 6. A numbered reply to a request without a number is out of sync, while a reply
      // without a number skips this check.
      accepted = reply->seq_ == seq_;
      if (!accepted && Code() == TPDUCode::pcAck && code != TPDUCode::pcAck)
        accepted = reply->seq_ == static_cast<uint8_t>(seq_ + 1);
    }
    if (!accepted) return TPDUStatus::psESync;
  }
  return code == TPDUCode::pcError ? TPDUStatus::psERemote : TPDUStatus::psOk;
}

void TPDU::Compress() {
  if (compressed_) return;
  compressionRatio_ = 0;
  const size_t before = data_.size();
  Bytes coded;
  // When the codec returns false, data_ stays as it was and counts as plain, so a later Decompress
  // returns at once.
  bool done = ThreadCodec().Compress(data_, coded);
  compressed_ = done;
  decompressed_ = !done;
  if (done) data_ = std::move(coded);
  // An empty payload is marked compressed even if the codec returns false; its ratio stays 0
  // because there is nothing to divide by.
  if (done || before == 0) {
    if (before > 0) compressionRatio_ = (1.0 - double(data_.size()) / double(before)) * 100.0;
    TVEDebug::OutputDebugStringFmt("Compressed: %d/%d ratio %f%%", data_.size(), before,
                                   compressionRatio_);
    compressed_ = true;
    decompressed_ = false;
  }
}

void TPDU::Decompress() {
  if (decompressed_) return;
  const size_t before = data_.size();
  // The result goes into a local first: if the codec throws, data_ and the flags are untouched.
  Bytes plain = ThreadCodec().Decompress(data_);
  data_ = std::move(plain);
  compressionRatio_ = 0;
  // The share saved, measured against the plain size as in Compress: 40 bytes unpacked to 100 give
  // 60.
  if (!data_.empty()) compressionRatio_ = (1.0 - double(before) / double(data_.size())) * 100.0;
  TVEDebug::OutputDebugStringFmt("Decompressed: %d/%d ratio %f%%", before, data_.size(),
                                 compressionRatio_);
  decompressed_ = true;
  compressed_ = false;
}

// Tests the letter first because TypToStr throws for one it does not know.
std::string TPDU::SafeCodeName() const {
  return IsKnownTyp(typ_) ? TypToStr(typ_) : std::string("Unknown");
}

std::string TPDU::SeqText() const { return seqSet_ ? std::to_string(seq_) : std::string("??"); }

std::string TPDU::ToString() const {
  return Fmt("PDU(%s %s:%s, %d bytes)", SafeCodeName(), static_cast<char>(typ_), SeqText(),
             data_.size());
}

std::string TPDU::DumpHead() const {
  return Fmt("Typ:[%s] %s  Seq:%s  Length:%d  Status: %s", static_cast<char>(typ_), SafeCodeName(),
             SeqText(), data_.size(), TVEEnum<TPDUStatus>::Readable(status_, 2));
}

std::string TPDU::Dump(const TVEHexDump* dumper) const {
  TVEHexDump fallback(32);
  const TVEHexDump& d = dumper ? *dumper : fallback;
  return Fmt("%s\r\nData: <%s> \"%s\"", DumpHead(), d.Dump(data_, false), DataString());
}

std::string TPDU::DumpAll(const TVEHexDump* dumper) const {
  TVEHexDump fallback(32);
  const TVEHexDump& d = dumper ? *dumper : fallback;
  std::string out = DumpHead();
  if (!data_.empty()) out += "\r\n" + d.DumpRows(data_, -1, true) + "\r\n";
  return out;
}

std::string TPDU::StatusString() const {
  switch (status_) {
    case TPDUStatus::psUndefined:
      return "Undefined protocol error.";
    case TPDUStatus::psOk:
      return "Procotol status: Ok";
    case TPDUStatus::psESync:
      return "Communication out-of-sync. Disconnect and try operation again.";
    case TPDUStatus::psENack:
      return "Requested operation denied by tq52.";
    case TPDUStatus::psERemote: {
      if (data_.size() != 1) return "Unknown error in TQ52.";
      uint8_t b = data_[0];
      // Bytes above the last enumerator have no name: 9 gives "Error in TQ52: Unknown (9)".
      std::string name = b <= static_cast<uint8_t>(TPDURemoteErrorCode::ecFirmwareError)
                             ? TVEEnum<TPDURemoteErrorCode>::Readable(TPDURemoteErrorCode(b), 2)
                             : std::string("Unknown");
      return Fmt("Error in TQ52: %s (%d)", name, b);
    }
    case TPDUStatus::psEChecksum:
      return "Communicated data was corrupted during transmission. Retry operation.";
  }
  return "Unknown protocol status.";
}

}  // namespace tavrilon
