/*
 * Keeps the raw start-settings, parameter and status blocks in step with one canonical record per
 * kind. Storing copies the bytes into a zeroed buffer, notes the version and then rebuilds the
 * canonical record, in that order, because the conversion reads through getters that check the
 * version. The way back is Apply: it prepares starting bytes, lets the Merge overload for the
 * target record write the canonical values over them, and stores the result, which rebuilds the
 * canonical record once more. An edit to ib or pb therefore reaches the raw bytes only through
 * Apply, or through the Merge of two sets that ends in it. The status block is converted in one
 * direction only, from raw to canonical.
 */
#include "datamodel/params/device_params.h"

#include <algorithm>
#include <cstring>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/status_check.h"

namespace tavrilon {

namespace {

// Shared by the typed getters and the byte setters, so a wrong version raises the same exception
// on both paths. As it does not return, callers need no code for the failing case.
[[noreturn]] void VersionMismatch() { throw EAssertionFailed("version missmatch"); }

// Raw text into a longer or equal canonical array. The sizes are checked at compile time, and the
// N - M bytes past the copied text keep what dst held, which is why the conversions start from a
// fresh canonical record.
template <size_t N, size_t M>
void CopyText(std::array<uint8_t, N>& dst, std::span<const uint8_t, M> src) {
  static_assert(M <= N);
  std::memcpy(dst.data(), src.data(), M);
}
// The opposite direction fills the raw field completely with the first M bytes. Canonical text
// beyond M is cut off, and no terminator is added at the cut.
template <size_t N, size_t M>
void CopyText(std::span<uint8_t, M> dst, const std::array<uint8_t, N>& src) {
  static_assert(M <= N);
  std::memcpy(dst.data(), src.data(), M);
}

}  // namespace

// Only version 1 looks at minor, because its stored length depends on it. Versions 2 and 3 share
// one size. The 0 for other versions doubles as the sign of an unsupported one.
size_t RawIbSize(int version, int minor) {
  switch (version) {
    case 0: return init_block::kSize;
    case 1: return new_init_block::StoredSize(minor);
    case 2:
    case 3: return init_block_V2::kSize;
    case 4: return init_block_V4::kSize;
    case 5: return init_block_V5::kSize;
    case 6: return init_block_V6::kSize;
    case 7: return init_block_V7::kSize;
    default: return 0;
  }
}

// ------------------------------------------------------------- copy and assign

TTRDeviceParams::TTRDeviceParams(const TTRDeviceParams& copy) { Assign(copy); }

// Assigning a set to itself has to be skipped: Assign would reset dat_version and rebuild the
// canonical records from the raw blocks, dropping edits not yet applied.
TTRDeviceParams& TTRDeviceParams::operator=(const TTRDeviceParams& source) {
  if (this != &source) Assign(source);
  return *this;
}

// The canonical records of the source are not copied, so edits made there without a following
// Apply do not arrive in this set. Versions and raw bytes must both be in place before the three
// conversions run, as these read them.
void TTRDeviceParams::Assign(const TTRDeviceParams& source) {
  Fdat_version = -1;
  Fib_version = source.Fib_version;
  Fpb_version = source.Fpb_version;
  Fsb_version = source.Fsb_version;
  Fib = source.Fib;
  Fpb = source.Fpb;
  Fsb = source.Fsb;
  IbRawToCanonical();
  PbRawToCanonical();
  SbRawToCanonical();
  Fggv = source.Fggv;
  file_type = source.file_type;
}

// ------------------------------------------------------------ raw block access

template <typename R>
R TTRDeviceParams::RawIb(int version) const {
  // The stored version is the only sign of which layout the bytes have, so it is compared before
  // the buffer is read as an R. This also stops reads after a removal, when the version is -1 but
  // the old bytes are still there.
  if (Fib_version != version) VersionMismatch();
  R r;
  R::Load(r, ByteSpan(Fib.data(), R::kSize));
  return r;
}
template <typename R>
R TTRDeviceParams::RawPb(int version) const {
  if (Fpb_version != version) VersionMismatch();
  R r;
  R::Load(r, ByteSpan(Fpb.data(), R::kSize));
  return r;
}
template <typename R>
R TTRDeviceParams::RawSb(int version) const {
  if (Fsb_version != version) VersionMismatch();
  R r;
  R::Load(r, ByteSpan(Fsb.data(), R::kSize));
  return r;
}

init_block TTRDeviceParams::ib0() const { return RawIb<init_block>(0); }
new_init_block TTRDeviceParams::ib1() const { return RawIb<new_init_block>(1); }
init_block_V2 TTRDeviceParams::ib2() const { return RawIb<init_block_V2>(2); }
init_block_V3 TTRDeviceParams::ib3() const { return RawIb<init_block_V3>(3); }
init_block_V4 TTRDeviceParams::ib4() const { return RawIb<init_block_V4>(4); }
init_block_V5 TTRDeviceParams::ib5() const { return RawIb<init_block_V5>(5); }
init_block_V6 TTRDeviceParams::ib6() const { return RawIb<init_block_V6>(6); }
init_block_V7 TTRDeviceParams::ib7() const { return RawIb<init_block_V7>(7); }
// Parameter block versions run one behind the record names: version 1 is parameter_block_V2 and
// version 6 is parameter_block_V7. Start-settings versions from 2 on match their suffix. Keep this
// in mind when pairing a getter, a setter and a conversion case.
parameter_block TTRDeviceParams::pb0() const { return RawPb<parameter_block>(0); }
parameter_block_V2 TTRDeviceParams::pb1() const { return RawPb<parameter_block_V2>(1); }
parameter_block_V3 TTRDeviceParams::pb2() const { return RawPb<parameter_block_V3>(2); }
parameter_block_V4 TTRDeviceParams::pb3() const { return RawPb<parameter_block_V4>(3); }
parameter_block_V5 TTRDeviceParams::pb4() const { return RawPb<parameter_block_V5>(4); }
parameter_block_V6 TTRDeviceParams::pb5() const { return RawPb<parameter_block_V6>(5); }
parameter_block_V7 TTRDeviceParams::pb6() const { return RawPb<parameter_block_V7>(6); }
// Status versions are also one behind the record suffix, so version 1 is status_block_V2.
status_block TTRDeviceParams::sb0() const { return RawSb<status_block>(0); }
status_block_V2 TTRDeviceParams::sb1() const { return RawSb<status_block_V2>(1); }

// The buffer is cleared before the copy, so a short block ends in zeros instead of leftovers from
// the previous one. For the same reason bytes must not be a view of Fib itself, such as IbBytes()
// returns for this set.
void TTRDeviceParams::StoreIb(int version, ByteSpan bytes) {
  Fib.fill(0);
  size_t n = bytes.size();
  if (version == 1) {
    // Only the bytes of the record's own minor version count.
    const int16_t minor = bytes.size() >= 6 ? static_cast<int16_t>(GetLE16(bytes.data() + 4)) : 0;
    n = std::min(n, new_init_block::StoredSize(minor));
  }
  // Input longer than the buffer is cut to its size. The version is set before the conversion,
  // since ib0() to ib7() throw when it does not match.
  std::memcpy(Fib.data(), bytes.data(), std::min(n, Fib.size()));
  Fib_version = version;
  IbRawToCanonical();
}
// Works like StoreIb but has no minor version to respect: the input is limited by the buffer size
// alone. The source must not be a view of Fpb, which is cleared first.
void TTRDeviceParams::StorePb(int version, ByteSpan bytes) {
  Fpb.fill(0);
  std::memcpy(Fpb.data(), bytes.data(), std::min(bytes.size(), Fpb.size()));
  Fpb_version = version;
  PbRawToCanonical();
}
// The same sequence for the status block: clear, copy what fits, set the version, convert.
void TTRDeviceParams::StoreSb(int version, ByteSpan bytes) {
  Fsb.fill(0);
  std::memcpy(Fsb.data(), bytes.data(), std::min(bytes.size(), Fsb.size()));
  Fsb_version = version;
  SbRawToCanonical();
}


// The raw bytes stay in Fib, but version -1 makes them unreachable through the getters and
// IbBytes, and Apply does not start from them either. The conversion then finds no matching
// version and leaves a default canonical record.
void TTRDeviceParams::RemoveIb() {
  Fib_version = -1;
  IbRawToCanonical();
}
void TTRDeviceParams::RemovePb() {
  Fpb_version = -1;
  PbRawToCanonical();
}
void TTRDeviceParams::RemoveSb() {
  Fsb_version = -1;
  SbRawToCanonical();
}

// A null pointer means removal. The number passed to StoreIb must be the version whose case in
// IbRawToCanonical reads this record type, because the bytes themselves are not checked against
// it.
void TTRDeviceParams::set_ib0(const init_block* r) { r ? StoreIb(0, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_ib1(const new_init_block* r) { r ? StoreIb(1, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_ib2(const init_block_V2* r) { r ? StoreIb(2, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_ib3(const init_block_V3* r) { r ? StoreIb(3, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_ib4(const init_block_V4* r) { r ? StoreIb(4, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_ib5(const init_block_V5* r) { r ? StoreIb(5, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_ib6(const init_block_V6* r) { r ? StoreIb(6, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_ib7(const init_block_V7* r) { r ? StoreIb(7, r->View()) : RemoveIb(); }
void TTRDeviceParams::set_pb0(const parameter_block* r) { r ? StorePb(0, r->View()) : RemovePb(); }
void TTRDeviceParams::set_pb1(const parameter_block_V2* r) { r ? StorePb(1, r->View()) : RemovePb(); }
void TTRDeviceParams::set_pb2(const parameter_block_V3* r) { r ? StorePb(2, r->View()) : RemovePb(); }
void TTRDeviceParams::set_pb3(const parameter_block_V4* r) { r ? StorePb(3, r->View()) : RemovePb(); }
void TTRDeviceParams::set_pb4(const parameter_block_V5* r) { r ? StorePb(4, r->View()) : RemovePb(); }
void TTRDeviceParams::set_pb5(const parameter_block_V6* r) { r ? StorePb(5, r->View()) : RemovePb(); }
void TTRDeviceParams::set_pb6(const parameter_block_V7* r) { r ? StorePb(6, r->View()) : RemovePb(); }
void TTRDeviceParams::set_sb0(const status_block* r) { r ? StoreSb(0, r->View()) : RemoveSb(); }
void TTRDeviceParams::set_sb1(const status_block_V2* r) { r ? StoreSb(1, r->View()) : RemoveSb(); }

// The range check belongs here because StoreIb accepts whatever version it is given. The exception
// comes before anything is changed, so the held block survives a refused call.
void TTRDeviceParams::SetIbBytes(int version, ByteSpan bytes) {
  if (version < 0 || version > 7) VersionMismatch();
  StoreIb(version, bytes);
}
void TTRDeviceParams::SetPbBytes(int version, ByteSpan bytes) {
  if (version < 0 || version > 6) VersionMismatch();
  StorePb(version, bytes);
}
void TTRDeviceParams::SetSbBytes(int version, ByteSpan bytes) {
  if (version < 0 || version > 1) VersionMismatch();
  StoreSb(version, bytes);
}

// Returns a view into this object, not a copy. Its contents change with the next store, and it
// must not outlive the set.
ByteSpan TTRDeviceParams::IbBytes() const {
  if (Fib_version < 0 || Fib_version > 7) return {};
  // The minor version is read from offset 4 of the held bytes, the same place StoreIb takes it
  // from, so the length written out agrees with the length kept.
  const int minor = Fib_version == 1 ? static_cast<int16_t>(GetLE16(Fib.data() + 4)) : 0;
  return ByteSpan(Fib.data(), RawIbSize(Fib_version, minor));
}
// Unlike the other two kinds, every parameter block version yields the whole buffer, including the
// zeros StorePb left behind a shorter input.
ByteSpan TTRDeviceParams::PbBytes() const {
  if (Fpb_version < 0 || Fpb_version > 6) return {};
  return ByteSpan(Fpb.data(), kRawPbSize);
}
ByteSpan TTRDeviceParams::SbBytes() const {
  if (Fsb_version < 0 || Fsb_version > 1) return {};
  return ByteSpan(Fsb.data(), Fsb_version == 0 ? status_block::kSize : status_block_V2::kSize);
}

// ------------------------------------------------------------ flag conversion

int32_t TTRDeviceParams::MergeFlags(int32_t flags, int32_t v) {
  // Bits 0 to 3 have the same place everywhere. Canonical bit 4 exists for version 1 only, so from
  // version 2 on the raw bits from 4 upward sit one place higher in the canonical value. Version 0
  // carries no flags, hence the 0.
  switch (v) {
    case 0:
      return 0;
    case 1:
    case -1:
      return flags & 0x1F;
    case 2:
    case 3:
      // Canonical 0x1A5 gives 0x05 | (0xD2 & 0xF0) = 0xD5. The mask also drops canonical bit 4,
      // which the shift moves to bit 3 and which would otherwise be mistaken for another flag.
      return (flags & 0x0F) | ((flags >> 1) & 0xF0);
    case 4: case 5: case 6: case 7:
      // The wider mask carries canonical bits 5 to 13 into raw bits 4 to 12. Canonical 0x2005
      // becomes 0x1005 here, while versions 2 and 3 would keep only 0x05 of it.
      return (flags & 0x0F) | ((flags >> 1) & 0x1FF0);
    case -2:
    case -3:
      // The inverse of the case for 2 and 3: raw 0xD5 gives 0x05 | (0xD0 << 1) = 0x1A5.
      return (flags & 0x0F) | ((flags & 0xF0) << 1);
    case -4: case -5: case -6: case -7:
      return (flags & 0x0F) | ((flags & 0x1FF0) << 1);
    default:
      throw EAssertionFailed(Fmt("MergeFlags(.., %d) not implemented!", v));
  }
}

// Bits 0 to 4 are common to the versions. Bits 5 to 7 of versions 0 and 1 keep their place, while
// the same raw bits of version 2 and later move to canonical bits 8 to 10, so the two meanings do
// not collide. Raw 0xA3 from version 2 becomes 0x03 | (0xA0 << 3) = 0x503, and 0x503 turns back
// into 0xA3.
int32_t TTRDeviceParams::MergeSens(int32_t sens, int32_t v) {
  switch (v) {
    case 0:
    case 1:
    case -1:
      return sens & 0xFF;
    case 2: case 3: case 4: case 5: case 6: case 7:
      return (sens & 0x1F) | ((sens >> 3) & 0xE0);
    case -2: case -3: case -4: case -5: case -6: case -7:
      return (sens & 0x1F) | ((sens & 0xE0) << 3);
    default:
      throw EAssertionFailed(Fmt("MergeSens(.., %d) not implemented!", v));
  }
}

// ------------------------------------------------------- raw to canonical

namespace {

// Fields versions 2 to 7 share; `accScale` and `angleScale` turn raw into
// canonical units (10 and 15 for version 2, 1 later).
template <typename R>
void IbHeadToCanonical(const R& r, int version, TInit_block& ib) {
  // CanonicalToIbHead divides by the same factors for version 2, so the two functions must be
  // changed together. A raw level of 12 reads as 120 and a raw angle of 3 as 45; from version 3 on
  // both pass through unchanged.
  const int accScale = version == 2 ? 10 : 1;
  const int angleScale = version == 2 ? 15 : 1;
  ib.start_tid = r.start_tid();
  ib.slut_tid = r.slut_tid();
  // The negated version selects the direction from raw to canonical in both helpers.
  ib.flags = static_cast<int16_t>(TTRDeviceParams::MergeFlags(r.flags(), -version));
  ib.sens_enable = static_cast<uint16_t>(TTRDeviceParams::MergeSens(r.sens_enable(), -version));
  ib.temp_interval = r.temp_interval();
  ib.fukt_interval = r.fukt_interval();
  ib.gps_interval = r.gps_interval();
  ib.vinkel_interval = r.vinkel_interval();
  ib.acc_level_x = static_cast<uint16_t>(r.acc_level_x() * accScale);
  ib.acc_level_y = static_cast<uint16_t>(r.acc_level_y() * accScale);
  ib.acc_level_z = static_cast<uint16_t>(r.acc_level_z() * accScale);
  ib.vinkel_dif_x = static_cast<int16_t>(r.vinkel_dif_x() * angleScale);
  ib.vinkel_dif_y = static_cast<int16_t>(r.vinkel_dif_y() * angleScale);
  ib.vinkel_dif_z = static_cast<int16_t>(r.vinkel_dif_z() * angleScale);
  ib.diod_level_acc = static_cast<uint16_t>(r.diod_level_acc() * accScale);
  ib.diod_level_temp_h = r.diod_level_temp_h();
  ib.diod_level_temp_l = r.diod_level_temp_l();
  ib.diod_level_fukt_h = static_cast<uint16_t>(r.diod_level_fukt_h());
  ib.diod_level_fukt_l = static_cast<uint16_t>(r.diod_level_fukt_l());
  CopyText(ib.tfnnr, r.tfnnr());
}

// Used from version 4 on; for earlier versions the three fields keep their default values.
template <typename R>
void IbHorizonToCanonical(const R& r, TInit_block& ib) {
  ib.horisont_x = r.horisont_x();
  ib.horisont_y = r.horisont_y();
  ib.horisont_z = r.horisont_z();
}

// Used for versions 6 and 7 only. Both texts may be shorter in the raw record than in the
// canonical one.
template <typename R>
void IbGsmToCanonical(const R& r, TInit_block& ib) {
  CopyText(ib.apn, r.apn());
  CopyText(ib.backup_tfnnr, r.backup_tfnnr());
}

}  // namespace

// Starts from a default record so that fields the held version lacks do not keep values from an
// earlier block. Unapplied edits to ib are lost here. Without a block the default record is the
// result.
void TTRDeviceParams::IbRawToCanonical() {
  ib = TInit_block{};
  switch (Fib_version) {
    case 0: {
      const auto r = ib0();
      ib.start_tid = r.start_tid();
      ib.slut_tid = r.slut_tid();
      // A version 0 block supplies no flags, so this canonical field is cleared explicitly.
      ib.flags = 0;
      // There is no separate case for version 0 in the raw-to-canonical direction, as -0 is 0; -1
      // applies the same 0xFF mask.
      ib.sens_enable = static_cast<uint16_t>(MergeSens(r.sens_enable(), -1));
      ib.temp_interval = r.temp_interval();
      ib.fukt_interval = r.fukt_interval();
      // Versions 0 and 1 store levels in tenths of the canonical number: raw 5 becomes 50. The
      // Merge overloads for these two records divide by 10 again.
      ib.acc_level_x = static_cast<uint16_t>(r.acc_level_x() * 10);
      ib.acc_level_y = static_cast<uint16_t>(r.acc_level_y() * 10);
      ib.acc_level_z = static_cast<uint16_t>(r.acc_level_z() * 10);
      ib.diod_level_acc = static_cast<uint16_t>(r.diod_level_acc() * 10);
      ib.diod_level_temp_h = r.diod_level_temp();
      ib.diod_level_fukt_h = r.diod_level_fukt();
      ib.diod_level_temp_l = r.diod_level_temp_l();
      ib.diod_level_fukt_l = r.diod_level_fukt_l();
      ib.tilt_level = r.tilt_level();
      break;
    }
    case 1: {
      const auto r = ib1();
      const int minor = r.version();
      ib.start_tid = r.start_tid();
      ib.slut_tid = r.slut_tid();
      ib.flags = static_cast<int16_t>(MergeFlags(r.flags(), -1));
      ib.sens_enable = static_cast<uint16_t>(MergeSens(r.sens_enable(), -1));
      ib.temp_interval = r.temp_interval();
      ib.fukt_interval = r.fukt_interval();
      // The minor version tells which trailing fields exist: the phone number text needs 2 or more
      // and this interval 3 or more. Fields that are not there keep their defaults instead of
      // being read from the zero padding.
      if (minor > 2) ib.gps_interval = r.gps_interval();
      ib.acc_level_x = static_cast<uint16_t>(r.acc_level_x() * 10);
      ib.acc_level_y = static_cast<uint16_t>(r.acc_level_y() * 10);
      ib.acc_level_z = static_cast<uint16_t>(r.acc_level_z() * 10);
      ib.diod_level_acc = static_cast<uint16_t>(r.diod_level_acc() * 10);
      ib.diod_level_temp_h = r.diod_level_temp();
      ib.diod_level_fukt_h = r.diod_level_fukt();
      ib.diod_level_temp_l = r.diod_level_temp_l();
      ib.diod_level_fukt_l = r.diod_level_fukt_l();
      ib.tilt_level = r.tilt_level();
      if (minor > 1) CopyText(ib.tfnnr, r.tfnnr());
      break;
    }
    case 2:
      IbHeadToCanonical(ib2(), 2, ib);
      break;
    case 3:
      IbHeadToCanonical(ib3(), 3, ib);
      break;
    case 4: {
      const auto r = ib4();
      IbHeadToCanonical(r, 4, ib);
      IbHorizonToCanonical(r, ib);
      break;
    }
    case 5: {
      const auto r = ib5();
      IbHeadToCanonical(r, 5, ib);
      IbHorizonToCanonical(r, ib);
      ib.diod_time_acc = r.diod_time_acc();
      break;
    }
    case 6: {
      const auto r = ib6();
      IbHeadToCanonical(r, 6, ib);
      IbHorizonToCanonical(r, ib);
      ib.diod_time_acc = r.diod_time_acc();
      IbGsmToCanonical(r, ib);
      break;
    }
    case 7: {
      const auto r = ib7();
      IbHeadToCanonical(r, 7, ib);
      IbHorizonToCanonical(r, ib);
      ib.diod_time_acc = r.diod_time_acc();
      IbGsmToCanonical(r, ib);
      // The levels and times per axis come with version 7 only and are read in addition to the
      // common diod_level_acc and diod_time_acc, not in place of them.
      ib.diod_level_accX = static_cast<uint16_t>(r.diod_level_acc_x());
      ib.diod_level_accY = static_cast<uint16_t>(r.diod_level_acc_y());
      ib.diod_level_accZ = static_cast<uint16_t>(r.diod_level_acc_z());
      ib.diod_time_accX = r.diod_time_acc_x();
      ib.diod_time_accY = r.diod_time_acc_y();
      ib.diod_time_accZ = r.diod_time_acc_z();
      break;
    }
    default:
      break;
  }
}

namespace {

template <typename R>
void PbToCanonical(const R& r, TParameter_block& pb) {
  // Masking leaves the top byte out of the canonical number, so raw 0x05000123 is shown as 0x123.
  // CanonicalToPb uses the same mask to recognise an unchanged number.
  pb.program_version = r.program_version() & 0x00FFFFFF;
  pb.serie_nummer = r.serie_nummer();
  pb.max_g = r.max_g();
  pb.pinkod = r.pinkod();
  CopyText(pb.kund_data, r.kund_data());
}

template <typename R>
void CanonicalToPb(const TParameter_block& pb, R& r) {
  // The canonical record keeps the low 24 bits of the program version; the
  // top byte the block holds stays with the block.
  const uint32_t held = static_cast<uint32_t>(r.program_version());
  // With 0x05000123 in the block and 0x123 in the canonical record the low 24 bits agree, and
  // 0x05000123 is written back. Changed to 0x124, the canonical number is written as it stands and
  // the old top byte goes with it.
  if ((held & 0x00FFFFFFu) == (static_cast<uint32_t>(pb.program_version) & 0x00FFFFFFu))
    r.set_program_version(static_cast<int32_t>(held));
  else
    r.set_program_version(pb.program_version);
  r.set_serie_nummer(pb.serie_nummer);
  r.set_max_g(pb.max_g);
  r.set_pinkod(pb.pinkod);
  CopyText(r.kund_data(), pb.kund_data);
}

}  // namespace

// Versions 0 to 5 share all the fields that are converted, so one template serves them. Only
// version 6 adds to it, and for the others features and passwd keep their defaults.
void TTRDeviceParams::PbRawToCanonical() {
  pb = TParameter_block{};
  switch (Fpb_version) {
    case 0: PbToCanonical(pb0(), pb); break;
    case 1: PbToCanonical(pb1(), pb); break;
    case 2: PbToCanonical(pb2(), pb); break;
    case 3: PbToCanonical(pb3(), pb); break;
    case 4: PbToCanonical(pb4(), pb); break;
    case 5: PbToCanonical(pb5(), pb); break;
    case 6: {
      const auto r = pb6();
      PbToCanonical(r, pb);
      pb.features = r.features();
      // The raw field supplies 8 bytes, while the canonical array is longer; what follows them
      // stays as the fresh record set it.
      std::memcpy(pb.passwd.data(), r.passwd().data(), 8);
      break;
    }
    default:
      break;
  }
}

// Both versions fill the same record. Version 1 delivers batteri_status under the name
// drift_status and is the only one with a backup_status.
void TTRDeviceParams::SbRawToCanonical() {
  sb = TStatus_block{};
  if (Fsb_version == 0) {
    const auto r = sb0();
    sb.check_run = r.check_run();
    sb.check_eeprom = r.check_eeprom();
    sb.batteri_status = r.batteri_status();
    sb.mem_size = r.mem_size();
    sb.read_flag = r.read_flag();
  } else if (Fsb_version == 1) {
    const auto r = sb1();
    sb.check_run = r.check_run();
    sb.check_eeprom = r.check_eeprom();
    sb.batteri_status = r.drift_status();
    sb.mem_size = r.mem_size();
    sb.read_flag = r.read_flag();
    sb.backup_status = r.backup_status();
  }
}

// ------------------------------------------------------- canonical to raw

namespace {

// Writes only the fields listed, so other bytes of r stay as loaded. tilt_level is not among them:
// it is lost when a block moves from version 0 or 1 to a later one.
template <typename R>
void CanonicalToIbHead(const TInit_block& ib, int version, R& r) {
  r.set_start_tid(ib.start_tid);
  r.set_slut_tid(ib.slut_tid);
  r.set_flags(static_cast<int16_t>(TTRDeviceParams::MergeFlags(ib.flags, version)));
  r.set_sens_enable(static_cast<uint16_t>(TTRDeviceParams::MergeSens(ib.sens_enable, version)));
  r.set_temp_interval(ib.temp_interval);
  r.set_fukt_interval(ib.fukt_interval);
  r.set_gps_interval(ib.gps_interval);
  r.set_vinkel_interval(ib.vinkel_interval);
  if (version == 2) {
    // Integer division drops the remainder. A canonical level of 127 is stored as 12 and reads
    // back as 120, and an angle of 50 is stored as 3 and reads back as 45, so after Apply the
    // canonical record shows the rounded values.
    r.set_acc_level_x(static_cast<uint16_t>(ib.acc_level_x / 10));
    r.set_acc_level_y(static_cast<uint16_t>(ib.acc_level_y / 10));
    r.set_acc_level_z(static_cast<uint16_t>(ib.acc_level_z / 10));
    r.set_diod_level_acc(static_cast<int16_t>(ib.diod_level_acc / 10));
    r.set_vinkel_dif_x(static_cast<int16_t>(ib.vinkel_dif_x / 15));
    r.set_vinkel_dif_y(static_cast<int16_t>(ib.vinkel_dif_y / 15));
    r.set_vinkel_dif_z(static_cast<int16_t>(ib.vinkel_dif_z / 15));
  } else {
    r.set_acc_level_x(ib.acc_level_x);
    r.set_acc_level_y(ib.acc_level_y);
    r.set_acc_level_z(ib.acc_level_z);
    r.set_diod_level_acc(static_cast<int16_t>(ib.diod_level_acc));
    r.set_vinkel_dif_x(ib.vinkel_dif_x);
    r.set_vinkel_dif_y(ib.vinkel_dif_y);
    r.set_vinkel_dif_z(ib.vinkel_dif_z);
  }
  r.set_diod_level_temp_h(ib.diod_level_temp_h);
  r.set_diod_level_temp_l(ib.diod_level_temp_l);
  r.set_diod_level_fukt_h(static_cast<int16_t>(ib.diod_level_fukt_h));
  r.set_diod_level_fukt_l(static_cast<int16_t>(ib.diod_level_fukt_l));
  CopyText(r.tfnnr(), ib.tfnnr);
}

template <typename R>
void CanonicalToIbHorizon(const TInit_block& ib, R& r) {
  r.set_horisont_x(ib.horisont_x);
  r.set_horisont_y(ib.horisont_y);
  r.set_horisont_z(ib.horisont_z);
}

// The access point and the backup number.  The backup number goes into the raw
// block as well, so that it survives a regeneration of the block.
template <typename R>
void CanonicalToIbGsm(const TInit_block& ib, R& r) {
  CopyText(r.apn(), ib.apn);
  CopyText(r.backup_tfnnr(), ib.backup_tfnnr);
}

}  // namespace

// Canonical flags have no place in this record and come back as 0 after the store. The sensor mask
// keeps the low 8 bits, so 0x503 becomes 0x03. Levels are divided into one byte, which holds
// canonical values up to 2559.
void TTRDeviceParams::Merge(init_block& r) const {
  r.set_start_tid(ib.start_tid);
  r.set_slut_tid(ib.slut_tid);
  r.set_sens_enable(static_cast<uint8_t>(MergeSens(ib.sens_enable, 0)));
  r.set_temp_interval(ib.temp_interval);
  r.set_fukt_interval(ib.fukt_interval);
  r.set_acc_level_x(static_cast<uint8_t>(ib.acc_level_x / 10));
  r.set_acc_level_y(static_cast<uint8_t>(ib.acc_level_y / 10));
  r.set_acc_level_z(static_cast<uint8_t>(ib.acc_level_z / 10));
  r.set_diod_level_acc(static_cast<uint8_t>(ib.diod_level_acc / 10));
  r.set_tilt_level(ib.tilt_level);
  r.set_reserv2(0);
  r.set_diod_level_temp(ib.diod_level_temp_h);
  r.set_diod_level_fukt(static_cast<uint8_t>(ib.diod_level_fukt_h));
  r.set_diod_level_temp_l(ib.diod_level_temp_l);
  r.set_diod_level_fukt_l(static_cast<uint8_t>(ib.diod_level_fukt_l));
}

void TTRDeviceParams::Merge(new_init_block& r) const {
  // A mark of -1 identifies a record whose minor version is valid. Otherwise the record is new and
  // becomes minor version 3. This must come before minor is read, because it decides below which
  // optional fields are written.
  if (r.mark() != -1) {
    r.set_mark(-1);
    r.set_version(3);
  }
  const int minor = r.version();
  r.set_flags(static_cast<uint16_t>(MergeFlags(ib.flags, 1)));
  r.set_start_tid(ib.start_tid);
  r.set_slut_tid(ib.slut_tid);
  r.set_sens_enable(static_cast<uint8_t>(MergeSens(ib.sens_enable, 1)));
  r.set_temp_interval(ib.temp_interval);
  r.set_fukt_interval(ib.fukt_interval);
  r.set_acc_level_x(static_cast<uint16_t>(ib.acc_level_x / 10));
  r.set_acc_level_y(static_cast<uint16_t>(ib.acc_level_y / 10));
  r.set_acc_level_z(static_cast<uint16_t>(ib.acc_level_z / 10));
  r.set_diod_level_acc(static_cast<uint16_t>(ib.diod_level_acc / 10));
  r.set_tilt_level(ib.tilt_level);
  r.set_diod_level_temp(ib.diod_level_temp_h);
  r.set_diod_level_fukt(static_cast<uint8_t>(ib.diod_level_fukt_h));
  r.set_diod_level_temp_l(ib.diod_level_temp_l);
  r.set_diod_level_fukt_l(static_cast<uint8_t>(ib.diod_level_fukt_l));
  if (minor > 1) CopyText(r.tfnnr(), ib.tfnnr);
  if (minor > 2) r.set_gps_interval(ib.gps_interval);
}

// The version given must belong to the record type, as it selects the scaling and the bit layout.
void TTRDeviceParams::Merge(init_block_V2& r) const { CanonicalToIbHead(ib, 2, r); }
void TTRDeviceParams::Merge(init_block_V3& r) const { CanonicalToIbHead(ib, 3, r); }

void TTRDeviceParams::Merge(init_block_V4& r) const {
  CanonicalToIbHead(ib, 4, r);
  CanonicalToIbHorizon(ib, r);
}

void TTRDeviceParams::Merge(init_block_V5& r) const {
  CanonicalToIbHead(ib, 5, r);
  CanonicalToIbHorizon(ib, r);
  r.set_diod_time_acc(ib.diod_time_acc);
}

void TTRDeviceParams::Merge(init_block_V6& r) const {
  CanonicalToIbHead(ib, 6, r);
  CanonicalToIbHorizon(ib, r);
  r.set_diod_time_acc(ib.diod_time_acc);
  CanonicalToIbGsm(ib, r);
}

// Version 7 takes everything version 6 does and adds the values per axis.
void TTRDeviceParams::Merge(init_block_V7& r) const {
  CanonicalToIbHead(ib, 7, r);
  CanonicalToIbHorizon(ib, r);
  r.set_diod_time_acc(ib.diod_time_acc);
  CanonicalToIbGsm(ib, r);
  r.set_diod_level_acc_x(static_cast<int16_t>(ib.diod_level_accX));
  r.set_diod_level_acc_y(static_cast<int16_t>(ib.diod_level_accY));
  r.set_diod_level_acc_z(static_cast<int16_t>(ib.diod_level_accZ));
  r.set_diod_time_acc_x(ib.diod_time_accX);
  r.set_diod_time_acc_y(ib.diod_time_accY);
  r.set_diod_time_acc_z(ib.diod_time_accZ);
}

void TTRDeviceParams::Merge(parameter_block& r) const { CanonicalToPb(pb, r); }
void TTRDeviceParams::Merge(parameter_block_V2& r) const { CanonicalToPb(pb, r); }
void TTRDeviceParams::Merge(parameter_block_V3& r) const { CanonicalToPb(pb, r); }
void TTRDeviceParams::Merge(parameter_block_V4& r) const { CanonicalToPb(pb, r); }
void TTRDeviceParams::Merge(parameter_block_V5& r) const { CanonicalToPb(pb, r); }
void TTRDeviceParams::Merge(parameter_block_V6& r) const { CanonicalToPb(pb, r); }
// Only this record receives features and passwd; with an earlier target version both are lost at
// the next store. The copy is limited to the 8 bytes the raw field takes.
void TTRDeviceParams::Merge(parameter_block_V7& r) const {
  CanonicalToPb(pb, r);
  r.set_features(pb.features);
  std::memcpy(r.passwd().data(), pb.passwd.data(), 8);
}

// --------------------------------------------------------- Apply and Merge

namespace {

// Loading before merging is what preserves bytes that no setter touches. The record type R picks
// the Merge overload, and exactly R::kSize bytes are written back, leaving the rest of buf alone.
template <typename R, typename P, size_t N>
void MergeVia(const P& params, std::array<uint8_t, N>& buf) {
  R r;
  R::Load(r, ByteSpan(buf.data(), R::kSize));
  params.Merge(r);
  std::memcpy(buf.data(), r.bytes.data(), R::kSize);
}

}  // namespace

// Turns the version number into a record type. The pairs must match those of the getters and
// setters, since StoreIb will interpret the result by the same number. Other versions leave buf
// unchanged.
void TTRDeviceParams::MergeIbInto(int version, std::array<uint8_t, kRawIbSize>& buf) const {
  switch (version) {
    case 0: MergeVia<init_block>(*this, buf); break;
    case 1: MergeVia<new_init_block>(*this, buf); break;
    case 2: MergeVia<init_block_V2>(*this, buf); break;
    case 3: MergeVia<init_block_V3>(*this, buf); break;
    case 4: MergeVia<init_block_V4>(*this, buf); break;
    case 5: MergeVia<init_block_V5>(*this, buf); break;
    case 6: MergeVia<init_block_V6>(*this, buf); break;
    case 7: MergeVia<init_block_V7>(*this, buf); break;
    default: break;
  }
}

void TTRDeviceParams::MergePbInto(int version, std::array<uint8_t, kRawPbSize>& buf) const {
  switch (version) {
    case 0: MergeVia<parameter_block>(*this, buf); break;
    case 1: MergeVia<parameter_block_V2>(*this, buf); break;
    case 2: MergeVia<parameter_block_V3>(*this, buf); break;
    case 3: MergeVia<parameter_block_V4>(*this, buf); break;
    case 4: MergeVia<parameter_block_V5>(*this, buf); break;
    case 5: MergeVia<parameter_block_V6>(*this, buf); break;
    case 6: MergeVia<parameter_block_V7>(*this, buf); break;
    default: break;
  }
}

// The two halves are independent, so either block can be regenerated alone: Apply(4, -1, -1)
// touches only the start settings. Naming a version the set does not hold creates that block from
// the canonical record.
void TTRDeviceParams::Apply(int32_t ib_ver, int32_t pb_ver, int32_t ib_minor_ver) {
  if (ib_ver >= 0 && ib_ver <= 7) {
    // A block that keeps its version starts from its own bytes, so that what
    // the canonical record does not describe survives; a new version starts
    // from zeros.
    std::array<uint8_t, kRawIbSize> buf{};
    if (ib_ver == Fib_version) buf = Fib;
    if (ib_ver == 1) {
      int minor = ib_minor_ver;
      // With -1 a held version 1 block of minor version 2 stays at 2. If another version is held
      // there is nothing to take over, minor remains -1 and the branch for a missing minor version
      // applies.
      if (minor == -1 && Fib_version == 1) minor = static_cast<int16_t>(GetLE16(Fib.data() + 4));
      if (minor > 0) {
        // Sets the mark that Merge(new_init_block&) tests, so that it accepts the minor version
        // written after it and does not replace it with 3.
        PutLE32(buf.data(), 0xFFFFFFFFu);
        PutLE16(buf.data() + 4, static_cast<uint16_t>(minor));
      } else {
        // Without a minor version the conversion makes it minor version 3.
        PutLE32(buf.data(), 0);
      }
    }
    MergeIbInto(ib_ver, buf);
    // Read back from the buffer because the merge may have chosen the minor version itself. The
    // stored length follows from it.
    const int minor = ib_ver == 1 ? static_cast<int16_t>(GetLE16(buf.data() + 4)) : 0;
    // This store also recomputes ib, so callers see at once what the target version could hold.
    StoreIb(ib_ver, ByteSpan(buf.data(), RawIbSize(ib_ver, minor)));
  }
  if (pb_ver >= 0 && pb_ver <= 6) {
    std::array<uint8_t, kRawPbSize> buf{};
    // As with the start settings, an unchanged version keeps undescribed bytes. It also gives
    // CanonicalToPb a held program version to compare with.
    if (pb_ver == Fpb_version) buf = Fpb;
    MergePbInto(pb_ver, buf);
    StorePb(pb_ver, buf);
  }
}

// The status block and the file type of this set are left alone. The parameters are copied field
// by field, and the conditions are added behind those already here, so merging the same source
// twice adds them twice.
void TTRDeviceParams::Merge(const TTRDeviceParams& source) {
  ib = source.ib;  // every field of the start settings is a user setting
  pb.program_version = source.pb.program_version;
  pb.serie_nummer = source.pb.serie_nummer;
  pb.max_g = source.pb.max_g;
  pb.pinkod = source.pb.pinkod;
  pb.features = source.pb.features;
  pb.kund_data = source.pb.kund_data;
  std::memcpy(pb.passwd.data(), source.pb.passwd.data(), 9);
  for (int i = 0; i < source.Fggv.Count(); ++i) {
    const Tggv c = source.Fggv.MakeCopy(i);
    Fggv.Add(c.ggv1);
    // Add is given only the condition data, so the version is set afterwards on the last item, the
    // one just appended.
    Fggv.Item(Fggv.Count() - 1).ggv_version = c.ggv_version;
  }
  // Passing the held versions keeps the formats of this set, and -1 keeps its minor version. Where
  // it holds a block, source values that format lacks disappear from the canonical record again;
  // where it holds none, the copied values remain in the canonical record without raw bytes.
  Apply(Fib_version, Fpb_version, -1);
}

// ------------------------------------------------------------ comparisons

bool TTRDeviceParams::Equal(const TTRDeviceParams& p) const {
  // The comparison uses canonical values, so raw bytes they do not describe can differ between
  // equal sets. Conditions, file type and dat_version are not compared either. Differing versions
  // decide at once, even if the settings agree.
  if (Fib_version != p.Fib_version || Fpb_version != p.Fpb_version || Fsb_version != p.Fsb_version)
    return false;
  if (!(ib == p.ib) || !(sb == p.sb)) return false;
  return pb.max_g == p.pb.max_g && pb.pinkod == p.pb.pinkod && pb.features == p.pb.features &&
         pb.kund_data == p.pb.kund_data && pb.passwd == p.pb.passwd;
}

int TTRDeviceParams::CheckStatusBlock() const {
  // The qualified name is needed because this member hides the free function of the same name.
  // Note the order of the arguments: check_eeprom comes before check_run. Without a status block
  // the default values of sb are passed.
  return ::tavrilon::CheckStatusBlock(static_cast<uint8_t>(sb.check_eeprom),
                                      static_cast<uint8_t>(sb.check_run),
                                      static_cast<uint8_t>(sb.read_flag));
}

}  // namespace tavrilon
