// One protocol data unit: a request from the PC or a reply from a logger, with
// its one-letter wire type, sequence number, payload and the status that the
// receiving side gave it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/bytes.h"
#include "foundation/hex_dump.h"
#include "foundation/readable.h"

namespace tavrilon {

// The codes of the units; each has one wire letter (TPDU::CodeToTyp).
enum class TPDUCode : uint8_t {
  pcInit, pcAck, pcNack, pcError, pcIdle, pcData, pcEof, pcConnect, pcDisconnect, pcLogin,
  pcFormat, pcTime, pcGetFile, pcSendFile, pcAckCall, pcListDirectory, pcFileVersions,
  pcWhatFiles, pcSetPassword, pcDownloadFirmware
};

enum class TPDUStatus : uint8_t {
  psUndefined,  // nothing received or not determined
  psOk,
  psESync,      // the reply's number does not fit the request
  psENack,      // operation denied by the device
  psERemote,    // the device answered with an error reply
  psEChecksum,  // the frame was damaged
};

// The single payload byte of an error reply.
enum class TPDURemoteErrorCode : uint8_t {
  ecUndefined, ecFileNotFound, ecFormatError, ecOutOfMemory, ecInternalError,
  ecValueOutOfRange, ecPasswordError, ecFirmwareError
};

class TPDU {
 public:
  TPDU(uint8_t typ, Bytes data, uint8_t seq);
  TPDU(TPDUCode code, Bytes data, uint8_t seq);
  explicit TPDU(uint8_t typ);
  explicit TPDU(TPDUCode code);

  // Mapping between codes, wire letters and readable names ("Get File").
  static uint8_t CodeToTyp(TPDUCode code);
  static bool IsKnownTyp(uint8_t typ);
  static TPDUCode TypToCode(uint8_t typ);  // EAssertionFailed "Unknown PDU type: %d"
  static std::string CodeToStr(TPDUCode code);
  static std::string TypToStr(uint8_t typ);
  static TPDUCode StrToCode(std::string_view text);  // EConvertError for no code's name
  static uint8_t StrToTyp(std::string_view text);

  uint8_t Typ() const { return typ_; }
  void SetTyp(uint8_t typ) { typ_ = typ; }
  TPDUCode Code() const { return TypToCode(typ_); }
  void SetCode(TPDUCode code) { typ_ = CodeToTyp(code); }
  std::string CodeAsString() const { return CodeToStr(Code()); }
  void SetCodeAsString(std::string_view text) { SetCode(StrToCode(text)); }

  uint8_t Seq() const { return seq_; }
  void SetSeq(uint8_t seq) {
    seq_ = seq;
    seqSet_ = true;
  }
  bool SeqSet() const { return seqSet_; }
  bool GetSeq(uint8_t& seq) const {
    if (seqSet_) seq = seq_;
    return seqSet_;
  }
  bool SeqIs(uint8_t seq) const { return seqSet_ && seq_ == seq; }
  void ClearSeq() { seqSet_ = false; }
  // The number that follows this unit: 0 without a number, the same number
  // after pcInit and pcIdle, else the number + 1 (mod 256).
  uint8_t GetNextSeq() const;

  const Bytes& Data() const { return data_; }
  // New payload bytes; they are not compressed.
  void SetData(Bytes data) {
    data_ = std::move(data);
    compressed_ = false;
  }
  // The payload as ASCII text without leading and trailing blanks and controls.
  std::string DataString() const;
  void SetDataString(std::string_view text);

  TPDUStatus Status() const { return status_; }
  void SetStatus(TPDUStatus status) { status_ = status; }
  bool Compressed() const { return compressed_; }
  bool Decompressed() const { return decompressed_; }
  double CompressionRatio() const { return compressionRatio_; }

  // The status of `reply` as an answer to this request (no reply: psUndefined).
  TPDUStatus CheckReply(const TPDU* reply) const;
  TPDUStatus CheckReply(const std::optional<TPDU>& reply) const {
    return CheckReply(reply ? &*reply : nullptr);
  }

  // In-place payload compression with the V3 codec.  Decompress raises
  // ECodecError (or EAssertionFailed) for damaged data and then leaves the
  // unit as it was.
  void Compress();
  void Decompress();

  // Texts for diagnostics; none of them fails, also not for an unknown letter.
  std::string ToString() const;
  std::string DumpHead() const;
  std::string Dump(const TVEHexDump* dumper = nullptr) const;
  std::string DumpAll(const TVEHexDump* dumper = nullptr) const;
  std::string StatusString() const;

 private:
  std::string SafeCodeName() const;
  std::string SeqText() const;

  bool seqSet_ = false;
  uint8_t seq_ = 0;
  uint8_t typ_ = 0;
  Bytes data_;
  TPDUStatus status_ = TPDUStatus::psOk;
  bool decompressed_ = false;
  bool compressed_ = false;
  double compressionRatio_ = 0;
};

}  // namespace tavrilon

TAVRILON_ENUM_NAMES(tavrilon::TPDUCode, "pcInit", "pcAck", "pcNack", "pcError", "pcIdle", "pcData",
                    "pcEof", "pcConnect", "pcDisconnect", "pcLogin", "pcFormat", "pcTime",
                    "pcGetFile", "pcSendFile", "pcAckCall", "pcListDirectory", "pcFileVersions",
                    "pcWhatFiles", "pcSetPassword", "pcDownloadFirmware");
TAVRILON_ENUM_NAMES(tavrilon::TPDUStatus, "psUndefined", "psOk", "psESync", "psENack", "psERemote",
                    "psEChecksum");
TAVRILON_ENUM_NAMES(tavrilon::TPDURemoteErrorCode, "ecUndefined", "ecFileNotFound", "ecFormatError",
                    "ecOutOfMemory", "ecInternalError", "ecValueOutOfRange", "ecPasswordError",
                    "ecFirmwareError");
