// The older loading path: the store reads the block headers itself (or derives
// them for files without headers), keeps the parameter blocks in its parameter
// set, reads the remarks and decodes the measurement records into rows.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "datamodel/params/device_params.h"
#include "datamodel/recording/row_text.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/cp1252.h"
#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "datamodel/component_texts.h"

namespace tavrilon {
namespace {

// Takes at most three characters after the last dot, so "x.data" gives "DAT". A dot before the
// last slash belongs to a folder and yields an empty result.
std::string UpperExt(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string e = fileName.substr(dot + 1, 3);
  for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e;
}

// Sign-extends a 12-bit field: 0x7FF stays 2047, 0xFFF becomes -1. Higher bits of v must be clear.
int32_t Sext12(uint32_t v) { return (v & 0x800) ? static_cast<int32_t>(v | 0xFFFFF000u) : static_cast<int32_t>(v); }
// The same for 5 bits: 0x0F stays 15, 0x10 becomes -16.
int32_t Sext5(uint32_t v) { return (v & 0x10) ? static_cast<int32_t>(v | 0xFFFFFFE0u) : static_cast<int32_t>(v); }

// Reads little-endian bytes on any host: starting with byte 7, each shift moves the earlier ones
// up until byte 0 is lowest.
double GetDouble(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  return std::bit_cast<double>(bits);
}

// A length-prefixed text (length byte, then up to `max` characters).
std::string ShortString(const uint8_t* p, size_t room) {
  // The room includes the length byte, so a field of 43 holds at most 42 characters, whatever the
  // prefix claims.
  size_t n = p[0];
  if (n > room - 1) n = room - 1;
  return Cp1252ToUtf8(ByteSpan(p + 1, n));
}

// Being noreturn, it can end a switch branch that sets no result, as in ReadIni.
[[noreturn]] void Fail(const std::string& msg) { throw EAssertionFailed(msg); }

}  // namespace

// Decodes the records of an older DAT block into rows.
struct TOldRecordDecoder {
  // Holds references and a view of the block's bytes, so a decoder must not outlive the block it
  // was made for.
  TTRDataDB& db;
  int version;
  ByteSpan payload;

  // Has no bounds check; AddValue makes sure that the whole item lies inside the payload before
  // decoding starts. Offsets count from the item's tag, so its data begins at 2.
  uint16_t Word(size_t at) const { return GetLE16(payload.data() + at); }

  // True if the row lies less than exclusionSpan_ after firstRowTime_; rows before that time count
  // as early too. Callers ask just before adding the event, so an excluded one leaves no
  // acceleration value.
  bool EarlyAcc(const TDataEntry& row) const {
    if (!TTRSettings::ExcludeFirstAcc) return false;
    if (row.Time() - db.firstRowTime_ < db.exclusionSpan_) {
      TVEDebug::OutputDebugStringFmt("Excluded early ACC data @ %s", DateTimeToStr(row.Time()));
      return true;
    }
    return false;
  }

  void AddExtra(TDataEntry& row, size_t at, size_t len) {
    std::string text;
    if (len > 1) {
      const uint8_t* p = payload.data() + at + 2;
      // The item's last byte is not taken as text, and a zero byte ends the text sooner: a length
      // of 6 gives at most 5 characters.
      size_t n = len - 1;
      n = static_cast<size_t>(std::find(p, p + n, 0) - p);
      text = Cp1252ToUtf8(ByteSpan(p, n));
    }
    if (text.empty()) {
      TVEDebug::OutputDebugStringFmt("Empty Extra Entry");
      return;
    }
    row.AddExtraEntry(text);
  }

  // Payload bytes of the item with tag `tag`.
  size_t PayloadLength(uint16_t tag) const {
    // The top three bits of a tag are the type, and bit 12 marks the last item of a record. The
    // rest is either the value itself, with no payload, or a length.
    const unsigned type = tag >> 13;
    if (version == 0) {
      // With flag 0x80 the event also carries three axis durations, in payload bytes 8 to 13.
      if (type == 0) return (db.params_->ib.sens_enable & 0x80) ? 14 : 10;
      // Here the tag counts groups of three bytes: a count of 4 skips 12 bytes.
      if (type == 5) return static_cast<size_t>(tag & 0xFFF) * 3;
      if (type == 7) return tag & 0x3FF;
      return 0;
    }
    return type >= 4 ? (tag & 0xFFF) : 0;
  }

  // Handles one version 0 item. Status bits share the tag with the value, so one item can add both
  // a bits entry and a measurement.
  void DecodeV0(TDataEntry& row, uint16_t tag, size_t at) {
    const unsigned type = tag >> 13;
    // In type 5 bits 10 and 11 belong to the count, so they must not be read as status.
    if (type != 5) {
      TDEStatusBits bits = 0;
      if (type == 3) bits |= DEBit(TDEStatusBit::DE_sbReset);
      // A two-bit code, not two flags: it names one state at most, and 0 names none.
      switch ((tag >> 10) & 3) {
        case 1: bits |= DEBit(TDEStatusBit::DE_sbUpsideDown); break;
        case 2: bits |= DEBit(TDEStatusBit::DE_sbNormal); break;
        case 3: bits |= DEBit(TDEStatusBit::DE_sbVibration); break;
        default: break;
      }
      if (bits) row.AddBitsEntry().SetBits(bits);
    }
    const uint8_t* b = payload.data() + at;
    switch (type) {
      case 0: {
        // Four 12-bit fields are packed in two groups of three bytes. Bytes 34 F2 FF (hex) give
        // max 0x234 from the first one and a half, and x 0xFFF, hence -1, from the rest. Only the
        // axes are signed.
        const int32_t max = (b[2] | b[3] << 8) & 0xFFF;
        int32_t x = Sext12(((b[3] | b[4] << 8) >> 4) & 0xFFF);
        int32_t y = Sext12((b[5] | b[6] << 8) & 0xFFF);
        int32_t z = Sext12(((b[6] | b[7] << 8) >> 4) & 0xFFF);
        int32_t length = tag & 0x3FF;
        // All ten bits set means that the duration did not fit the tag and stands in a word of its
        // own.
        if (length == 0x3FF) length = Word(at + 8);
        const TTRDeviceParams& p = *db.params_;
        if (p.pb_version() == 0) {
          const parameter_block pb = p.pb0();
          // The stored bias is subtracted only for a version 0 parameter block that marks it as
          // present and has a program version below 48.
          if (pb.has_bias() == 0xA893 && pb.program_version() < 48) {
            x -= pb.x_bias();
            y -= pb.y_bias();
            z -= pb.z_bias();
          }
        }
        int32_t xt = 0, yt = 0, zt = 0;
        if (p.ib.sens_enable & 0x80) {
          xt = Word(at + 10), yt = Word(at + 12), zt = Word(at + 14);
          // If the setting asks for it, the longest axis duration replaces the recorded length.
          if (TTRSettings::UpdateAccLength) length = std::max({xt, yt, zt});
        }
        // Tested after the status bits were added, so those of an excluded event remain in the
        // row.
        if (EarlyAcc(row)) return;
        TAccEntry a = row.AddAccEntry();
        a.set_max(static_cast<int16_t>(max));
        a.set_x(static_cast<int16_t>(x));
        a.set_y(static_cast<int16_t>(y));
        a.set_z(static_cast<int16_t>(z));
        a.set_length(length);
        a.set_x_tid(xt);
        a.set_y_tid(yt);
        a.set_z_tid(zt);
        return;
      }
      case 1: row.AddTemperatureEntry().set_temp(static_cast<int16_t>(tag & 0x3FF)); return;
      // Type 4 is the negative half of type 1: a field of 52 means -5.2 °C.
      case 4: row.AddTemperatureEntry().set_temp(static_cast<int16_t>(-(tag & 0x3FF))); return;
      case 2: row.AddMoistEntry().SetMoist(static_cast<int16_t>(tag & 0x3FF)); return;
      // These carry no measurement; the reset of type 3 was already noted above.
      case 3:
      case 5:
      case 6: return;
      case 7: AddExtra(row, at, tag & 0x3FF); return;
      default: throw Exception(Fmt("unknown DAT type: %x", type));
    }
  }

  // Handles one item of version 1 or 2. Types 0 to 3 hold their value in the tag; from type 4 on
  // the low 12 bits are the payload length.
  void DecodeV12(TDataEntry& row, uint16_t tag, size_t at) {
    const unsigned type = tag >> 13;
    const size_t len = tag & 0xFFF;
    const uint8_t* b = payload.data() + at;
    switch (type) {
      // Signed in 12 bits, unlike version 0: 0xFCC gives -52, which is -5.2 °C.
      case 0: row.AddTemperatureEntry().set_temp(static_cast<int16_t>(Sext12(tag & 0xFFF))); return;
      case 1: row.AddMoistEntry().SetMoist(static_cast<int16_t>(tag & 0xFFF)); return;
      case 2: {
        TDEStatusBits bits = 0;
        if (tag & 1) bits |= DEBit(TDEStatusBit::DE_ibSet);
        if (tag & 2) bits |= DEBit(TDEStatusBit::DE_ibChanged);
        if (tag & 4) bits |= DEBit(TDEStatusBit::DE_ibValid);
        if (tag & 8) bits |= DEBit(TDEStatusBit::DE_sbReset);
        // Adds an entry even when no bit is set, so a row can record that all are off.
        row.AddBitsEntry().SetBits(bits);
        return;
      }
      case 3:
      case 4: return;
      case 5: {
        if (len < 2 || len > 4) {
          TVEDebug::OutputDebugStringFmt("Bad angle data length: %x", static_cast<uint32_t>(len));
          return;
        }
        int16_t x, y;
        // Version 1 packs three signed 5-bit fields into one word, in steps of 15: a field of 6
        // gives 90, 0x1F gives -15.
        if (version == 1) {
          const uint16_t w = Word(at + 2);
          row.AddAngleEntry().set_angles(static_cast<int16_t>(Sext5((w >> 10) & 0x1F) * 15),
                                         static_cast<int16_t>(Sext5((w >> 5) & 0x1F) * 15),
                                         static_cast<int16_t>(Sext5(w & 0x1F) * 15));
          return;
        }
        // The order depends on the length: two bytes hold y then x, while longer items hold x in
        // the first byte and y in the third.
        if (len == 2) x = static_cast<int8_t>(b[3]), y = static_cast<int8_t>(b[2]);
        else x = static_cast<int8_t>(b[2]), y = static_cast<int8_t>(b[4]);
        row.AddAngleEntry().set_angles(x, y, 0);
        return;
      }
      case 6: {
        // Six words are read below, so any other length is refused.
        if (len != 12) {
          TVEDebug::OutputDebugStringFmt("Bad acc data length: %x", static_cast<uint32_t>(len));
          return;
        }
        const auto x = static_cast<int16_t>(Word(at + 2)), y = static_cast<int16_t>(Word(at + 4)),
                   z = static_cast<int16_t>(Word(at + 6));
        // Durations are unsigned: nothing up to 65.535 s turns negative.
        const int32_t xt = Word(at + 8), yt = Word(at + 10), zt = Word(at + 12);
        if (EarlyAcc(row)) return;
        TAccEntry a = row.AddAccEntry();
        a.set_x(x);
        a.set_y(y);
        a.set_z(z);
        a.set_max(std::max({x, y, z}));
        a.set_x_tid(xt);
        a.set_y_tid(yt);
        a.set_z_tid(zt);
        // The item has no duration of its own, so the longest axis supplies it.
        a.set_length(std::max({xt, yt, zt}));
        return;
      }
      case 7: AddExtra(row, at, len); return;
      default: throw Exception(Fmt("unknown DAT type: %x", type));
    }
  }

  // Decodes the record at `off` (time stamp already read) into `row` and
  // leaves `off` after it.
  void AddValue(TDataEntry& row, size_t& off) {
    // Steps over the four bytes of the time stamp.
    off += 4;
    const size_t end = payload.size();
    while (off + 2 <= end) {
      const uint16_t tag = Word(off);
      const size_t len = PayloadLength(tag);
      // Checked before decoding, since the decoders read the payload unchecked. Setting off to the
      // end also stops the loop in ReadDat: without a valid length the next record cannot be
      // found.
      if (off + 2 + len > end) {
        TVEDebug::OutputDebugStringFmt("Record item @ 0x%x reaches past the block", static_cast<uint32_t>(off));
        ++db.warnings_;
        off = end;
        return;
      }
      // The item's length is already known, so a failing item is logged and skipped while the rest
      // of the record is still read.
      try {
        if (version == 0) DecodeV0(row, tag, off);
        else DecodeV12(row, tag, off);
      } catch (const Exception& e) {
        TVEDebug::OutputDebugStringFmt("caught %s: %s", e.ClassName(), e.Message());
      } catch (const std::exception& e) {
        TVEDebug::OutputDebugStringFmt("caught %s: %s", "Exception", e.what());
      }
      off += 2 + len;
      // The flag is tested after the item was decoded, as the last item carries data too.
      if (tag & 0x1000) return;
    }
    // Reached when the block ends without a last-item flag; a single leftover byte is skipped, so
    // ReadDat does not take it for a new record.
    off = std::max(off, end);
  }
};

// Reads one stream block by block: Run finds each block's kind and extent and loads its bytes, and
// ReadBlock hands them to the reader for that kind. Results go straight into the database, so
// blocks read before a failure remain there.
class TOldLoader {
 public:
  TOldLoader(TTRDataDB& db, TDataStream& s, const std::string& fileName) : db_(db), s_(s), fileName_(fileName) {}

  void Run(bool onlyParams) {
    const int64_t size = s_.Size();
    int64_t pos = 0;
    while (pos < size) {
      if (db_.progress_) db_.progress_->Report(pos);
      s_.Seek(pos);
      uint8_t hdr[6];
      // Even a file without headers must offer six bytes here, because the kind is judged from
      // them first.
      if (s_.Read(hdr, 6) < 6) throw Exception(Fmt("Failed to parse stream @%.8X", static_cast<uint32_t>(pos)));
      Tblock_value bv;
      std::memcpy(bv.head.id, hdr, 3);
      bv.head.version = hdr[3];
      bv.head.length = GetLE16(hdr + 4);
      bv.tob = BlockTypeFromId(std::string_view(bv.head.id, 3));
      int64_t payloadPos = pos + 6;
      int64_t length = bv.head.length;
      // No known id: the file has no headers, and the kind comes from its extension. The six bytes
      // just read are then data, so the payload starts at pos itself.
      if (bv.tob == TFileBlockType::btOLD) {
        db_.params_->file_type = Tfile_type::ftOld;
        payloadPos = pos;
        bv.head.version = 0;
        const std::string ext = UpperExt(fileName_);
        // Also sets the block version. Four FF bytes mean version 1, whose size follows from the
        // minor number: 102 bytes from 3 on, 100 for 2 and 36 below. Anything else is version 0
        // with 25 bytes. ReadIni accepts just these sizes.
        auto iniLength = [&]() -> int64_t {
          if (std::memcmp(hdr, "\xFF\xFF\xFF\xFF", 4) != 0) return 25;
          bv.head.version = 1;
          const int16_t minor = static_cast<int16_t>(GetLE16(hdr + 4));
          int64_t l = 102;
          if (minor < 3) l -= 2;
          if (minor < 2) l -= 64;
          if (size < l) {
            TVEDebug::OutputDebugStringFmt("  initblock size (%d) larger than INI file, adjusting block size..", l);
            l = size;
          }
          return l;
        };
        std::string id = "ERR";
        if (ext == "INI") id = "INI", length = iniLength();
        else if (ext == "PAR") id = "PAR", length = 132;
        else if (ext == "STA") id = "STA", length = 12;
        else if (ext == "DAT") {
          // Position tells the parts of a DAT file apart: parameters fill bytes 0 to 131, the init
          // block starts at 132, and the records take the rest. The shortest init block ends at
          // 156, so a later position means records.
          if (pos <= 131) id = "PAR", length = 132;
          else if (pos <= 156) id = "INI", length = iniLength();
          else id = "DAT", length = size - pos;
        } else if (ext == "REM") id = "REM", length = size;
        std::memcpy(bv.head.id, id.data(), 3);
        bv.tob = BlockTypeFromId(id);
        if (id == "ERR") throw Exception(Fmt("Failed to parse stream @%.8X", static_cast<uint32_t>(pos)));
      }
      TVEDebug::OutputDebugStringFmt(" read block: %.3s v%d, %d bytes @%d (%.1f%%)", std::string(bv.head.id, 3),
                                     bv.head.version, length, pos,
                                     size > 0 ? (pos + length) * 100.0 / static_cast<double>(size) : 100.0);
      // Stops before the payload is loaded; the parameter blocks that came earlier are already
      // stored.
      if (onlyParams && bv.tob == TFileBlockType::btDAT) {
        TVEDebug::OutputDebugStringFmt("Finisihed. Reached DAT blocks, only cares for param blocks");
        return;
      }
      if (payloadPos + length > size) {
        TVEDebug::OutputDebugStringFmt(
            "Warning: Indicated block size exceeds end of file.\r\nThis suggests that some part of the data is corrupt.");
        // A cut block is still handed on. Kinds with a fixed size then fail their length check,
        // while records and conditions keep what is whole.
        length = size - payloadPos;
        TVEDebug::OutputDebugStringFmt("  truncated to %d bytes", length);
        ++db_.warnings_;
        db_.lastError_ = Fmt("Block %.3s @%.8X is truncated", std::string(bv.head.id, 3), static_cast<uint32_t>(pos));
      }
      bv.length = static_cast<int32_t>(length);
      // At least as large as the header's length and filled with zeros, so a cut block is followed
      // by zero bytes. bv.length, not the buffer size, tells how much was read.
      bv.data.assign(static_cast<size_t>(std::max<int64_t>(length, bv.head.length)), 0);
      s_.Seek(payloadPos);
      if (static_cast<int64_t>(s_.Read(bv.data.data(), static_cast<size_t>(length))) != length)
        Fail("read block from file");
      // Lets ReadDat report its progress as a position in the file.
      blockPos_ = payloadPos;
      ReadBlock(bv);
      pos = payloadPos + length;
      if (length == 0 && payloadPos == pos && bv.tob == TFileBlockType::btOLD) break;
    }
  }

 private:
  ByteSpan Payload(const Tblock_value& bv) const { return ByteSpan(bv.data.data(), static_cast<size_t>(bv.length)); }

  // Sizes and versions are checked before the bytes reach the parameter set; an exception from
  // here ends the whole load.
  void ReadBlock(Tblock_value& bv) {
    switch (bv.tob) {
      case TFileBlockType::btINI: ReadIni(bv); break;
      case TFileBlockType::btPAR:
        if (bv.head.version > 6) throw Exception(Fmt("unkown pb version: %d", bv.head.version));
        if (bv.length != 132) Fail("block length missmatch");
        db_.params_->SetPbBytes(bv.head.version, Payload(bv));
        break;
      case TFileBlockType::btSTA:
        if (bv.head.version > 1) throw Exception(Fmt("unkown sb version: %d", bv.head.version));
        // Version 0 has 12 bytes, version 1 has 14.
        if (bv.length != (bv.head.version == 0 ? 12 : 14)) Fail("block length missmatch");
        db_.params_->SetSbBytes(bv.head.version, Payload(bv));
        break;
      case TFileBlockType::btGGV: ReadGgv(bv); break;
      case TFileBlockType::btREM: ReadRem(bv); break;
      case TFileBlockType::btDAT: ReadDat(bv); break;
      case TFileBlockType::btDBG: break;
      default: throw Exception(Fmt("Failed to parse stream @%.8X", 0u));
    }
  }

  void ReadIni(Tblock_value& bv) {
    const int v = bv.head.version;
    // Must precede the table lookup below, which has entries for 0 to 6 only.
    if (v > 6) throw Exception(Fmt("unkown ib version: %d", v));
    if (v == 1) {
      if (bv.length < 6) Fail("block length missmatch");
      const int16_t minor = static_cast<int16_t>(GetLE16(bv.data.data() + 4));
      TVEDebug::OutputDebugStringFmt("  ini minor version: %d", minor);
      int expected;
      switch (bv.length) {
        case 36: expected = 1; break;
        case 100: expected = 2; break;
        case 102: expected = 3; break;
        default:
          Fail(Fmt("Unknown block length for init block 1.%d: %d.\r\nExpected: 1.1:%d, 1.2:%d, 1.3:%d", minor,
                   bv.length, 36, 100, 102));
      }
      int16_t now = minor;
      // The size is trusted over the minor number, but only with the user's consent: 102 bytes
      // marked 1.2 lead to the offer of 1.3. The number is patched in the payload, so the
      // parameter set receives the corrected one; a refusal fails the load.
      if (minor != expected &&
          UserInteraction()->MessageDlg(Fmt(ComponentText("TTRDataDB",
                                                          "Init block version missmatch block length!\r\n\r\n"
                                                          "Change block version from 1.%d to 1.%d?"),
                                            minor, expected),
                                        TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                        0) == mrYes) {
        PutLE16(bv.data.data() + 4, static_cast<uint16_t>(expected));
        now = static_cast<int16_t>(expected);
      }
      if (now != expected) Fail("block length missmatch");
    } else {
      // The entry for version 1 is never used, as that version took the branch above.
      static constexpr int kLength[] = {25, -1, 106, 106, 112, 114, 226};
      if (bv.length != kLength[v]) Fail("block length missmatch");
    }
    db_.params_->SetIbBytes(v, Payload(bv));
  }

  void ReadGgv(const Tblock_value& bv) {
    auto& conds = db_.params_->ggv();
    const int records = bv.length / 12;
    // The first block with conditions wins. Later ones are skipped before their version is even
    // looked at.
    if (conds.Count() > 0) {
      TVEDebug::OutputDebugStringFmt("skipping %d entries of GGV data, already have %d blocks", records,
                                     conds.Count());
      return;
    }
    if (bv.head.version != 1) throw Exception(Fmt("unknown ggv version: %d", bv.head.version));
    // Whole records only: an empty block adds no condition, and the bytes of a
    // record cut short at the end of the file are left out.
    const size_t len = static_cast<size_t>(std::max(bv.length, 0));
    for (size_t off = 0; off + 12 <= len; off += 12) {
      ggv_V1 g;
      ggv_V1::Load(g, ByteSpan(bv.data.data() + off, 12));
      conds.Add(g);
    }
    if (len % 12 != 0)
      TVEDebug::OutputDebugStringFmt("GGV block ends in %d bytes of a partial record", static_cast<int>(len % 12));
  }

  // Each version has its own record layout: 75 bytes in 0 and 2, 67 in 1, with a 43-byte text
  // field at the end. Remarks read before a bad record stay.
  void ReadRem(const Tblock_value& bv) {
    const size_t len = static_cast<size_t>(bv.length);
    const uint8_t* p = bv.data.data();
    size_t off = 0;
    switch (bv.head.version) {
      case 0:
        while (off < len) {
          // Compares with the buffer, not the length read, so a last record cut short is completed
          // from the zero padding.
          if (off + 75 > bv.data.size()) Fail("Bad data in REM block");
          TCommentEntry* c = db_.AddCommentEntry();
          c->SetX(GetDouble(p + off));
          c->SetY(GetDouble(p + off + 8));
          c->SetText(ShortString(p + off + 32, 43));
          off += 75;
        }
        break;
      case 1:
        while (off < len) {
          // Records with an unusable text are skipped; the remark takes the next one.
          std::string text;
          size_t rec = off;
          bool found = false;
          while (rec < len) {
            if (rec + 67 > len) Fail("Bad data in REM block");
            const uint8_t n = p[rec + 24];
            // Usable means a length of 1 to 42 and a first character other than zero.
            if (n != 0 && n <= 42 && p[rec + 25] != 0) {
              found = true;
              break;
            }
            rec += 67;
          }
          // Only unusable records were left; returning before AddCommentEntry avoids an empty
          // remark.
          if (!found) return;
          TCommentEntry* c = db_.AddCommentEntry();
          c->SetX(GetDouble(p + rec));
          c->SetY(GetDouble(p + rec + 8));
          // Version 1 keeps the offsets as 32-bit integers, whereas version 2 has floating
          // numbers.
          c->SetdX(static_cast<int32_t>(GetLE32(p + rec + 16)));
          c->SetdY(static_cast<int32_t>(GetLE32(p + rec + 20)));
          c->SetText(ShortString(p + rec + 24, 43));
          off = rec + 67;
        }
        break;
      case 2:
        while (off < len) {
          if (off + 75 > len) Fail("Bad data in REM block");
          TCommentEntry* c = db_.AddCommentEntry();
          c->SetX(GetDouble(p + off));
          c->SetY(GetDouble(p + off + 8));
          c->SetrX(GetDouble(p + off + 16));
          c->SetrY(GetDouble(p + off + 24));
          c->SetText(ShortString(p + off + 32, 43));
          off += 75;
        }
        break;
      default:
        throw Exception(Fmt("unkown REM version: %d", bv.head.version));
    }
  }

  // Finds or makes a row for each record's time and lets the decoder fill it. The checks before
  // the try block end the load, while an error among the records ends just this block.
  void ReadDat(const Tblock_value& bv) {
    const int v = bv.head.version;
    if (v > 2) Fail("data block version not supported");
    TTRDeviceParams& params = *db_.params_;
    // A negative version means none is set yet: the first DAT block fixes it, and later ones must
    // agree.
    if (params.dat_version() < 0) params.set_dat_version(v);
    else if (params.dat_version() != v) Fail("dat version not consistent");
    TOldRecordDecoder dec{db_, v, ByteSpan(bv.data.data(), static_cast<size_t>(bv.length))};
    const size_t len = static_cast<size_t>(bv.length);
    size_t off = 0;
    std::unique_ptr<TRowTextWriter> writer;  // for the warnings of skipped records
    TLoadProgress* const progress = db_.progress_;
    unsigned records = 0;
    try {
      while (off < len) {
        if (progress && (++records & 4095) == 0) progress->Report(blockPos_ + static_cast<int64_t>(off));
        if (off + 4 > len) {
          TVEDebug::OutputDebugStringFmt("Record @ 0x%x reaches past the block", static_cast<uint32_t>(off));
          ++db_.warnings_;
          break;
        }
        const TDateTime t = DosDateTimeToDateTime(GetLE32(bv.data.data() + off));
        TDataEntry row;
        try {
          row = db_.FindEntry(t, true, db_.idx_ - 1);
        } catch (const EAssertionFailed& e) {
          // A damaged time stamp: the record is read past and dropped, the
          // rest of the block loads.
          ++db_.warnings_;
          db_.lastError_ = Fmt("Offset 0x%x: %s", static_cast<uint32_t>(off), e.Message());
          // Gives the decoder a row to write to. It stays pending and is discarded below.
          row = TDataEntry(&db_.rows_, db_.rows_.NewRow(t));
        }
        // Needed for dropped records as well, since only walking the items finds where the next
        // record begins.
        dec.AddValue(row, off);
        // An index of -1 marks a row that was not accepted; Slot still reaches its values for the
        // message, so the discard has to come last.
        if (row.Idx() == -1) {
          if (TVEDebug::Active()) {
            // Made at the first skipped record and only when debug output is on, then kept for the
            // rest of the block.
            if (!writer) writer = std::make_unique<TRowTextWriter>(db_.rows_, nullptr);
            std::string text;
            writer->AppendDebug(row.Slot(), text);
            if (text.empty()) text = Fmt("%s (no additional info available)", DateTimeToStr(t));
            TVEDebug::OutputDebugStringFmt("** WARNING: Skipped data entry @ 0x%x with invalid time\r\n    Entry: %s",
                                           static_cast<uint32_t>(off), text);
          }
          db_.rows_.DiscardPending();
        }
      }
    } catch (const ELoadCancelled&) {
      // Stands before the general handler, so a cancelled load is passed on and not logged as a
      // damaged block.
      db_.rows_.DiscardPending();
      throw;
    } catch (const std::exception& e) {
      // Removes the half-filled row; accepted rows stay, and Run goes on with the next block.
      db_.rows_.DiscardPending();
      db_.lastError_ = Fmt("Offset 0x%x: %s", static_cast<uint32_t>(off), e.what());
      ++db_.warnings_;
      TVEDebug::OutputDebugStringFmt(" ERROR: %s", e.what());
    }
  }

  TTRDataDB& db_;
  TDataStream& s_;
  std::string fileName_;
  int64_t blockPos_ = 0;  // where the payload of the block being read begins
};

// The filter flag has no effect on this path, and the file name serves only for its extension.
void TTRDataDB::LoadStreamOld(TDataStream& s, bool /*forceFilterOff*/, bool onlyParams, const std::string& fileName) {
  TOldLoader(*this, s, fileName).Run(onlyParams);
}

}  // namespace tavrilon
