// TTRDeviceParams: a logger's parameter blocks (start settings, parameters,
// status) each held exactly as read, in its own block version, beside one
// canonical record per block kind that the rest of the program reads.  Storing a
// raw block recomputes its canonical record; `Apply` and `Merge` turn the
// canonical records back into raw blocks of the versions a logger understands,
// and the save operations write them as device files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datamodel/params/canonical_blocks.h"
#include "datamodel/params/ggv_conds.h"
#include "datamodel/params/raw_blocks.h"
#include "foundation/bytes.h"

namespace tavrilon {

class TTRDeviceParams {
 public:
  // No blocks (all versions -1), no conditions, file type ftNew.
  TTRDeviceParams() = default;
  // A set filled by Assign(copy).
  TTRDeviceParams(const TTRDeviceParams& copy);
  TTRDeviceParams& operator=(const TTRDeviceParams& source);

  // Copies versions, raw blocks, conditions and file type; the canonical records
  // are recomputed from the raw blocks and dat_version becomes -1.
  void Assign(const TTRDeviceParams& source);

  int32_t ib_version() const { return Fib_version; }
  int32_t pb_version() const { return Fpb_version; }
  int32_t sb_version() const { return Fsb_version; }
  int32_t dat_version() const { return Fdat_version; }
  void set_dat_version(int32_t v) { Fdat_version = v; }
  Tggv_conds& ggv() { return Fggv; }
  const Tggv_conds& ggv() const { return Fggv; }

  // Raw block getters: EAssertionFailed "version missmatch" unless the set holds
  // a block of the version the name gives.
  init_block ib0() const;
  new_init_block ib1() const;
  init_block_V2 ib2() const;
  init_block_V3 ib3() const;
  init_block_V4 ib4() const;
  init_block_V5 ib5() const;
  init_block_V6 ib6() const;
  init_block_V7 ib7() const;
  parameter_block pb0() const;
  parameter_block_V2 pb1() const;
  parameter_block_V3 pb2() const;
  parameter_block_V4 pb3() const;
  parameter_block_V5 pb4() const;
  parameter_block_V6 pb5() const;
  parameter_block_V7 pb6() const;
  status_block sb0() const;
  status_block_V2 sb1() const;

  // Raw block setters: a record stores that version, nullptr removes the block
  // (version -1); either way the canonical record is recomputed.  Storing a
  // version-1 start-settings block keeps the bytes of its minor version only.
  void set_ib0(const init_block* r);
  void set_ib1(const new_init_block* r);
  void set_ib2(const init_block_V2* r);
  void set_ib3(const init_block_V3* r);
  void set_ib4(const init_block_V4* r);
  void set_ib5(const init_block_V5* r);
  void set_ib6(const init_block_V6* r);
  void set_ib7(const init_block_V7* r);
  void set_pb0(const parameter_block* r);
  void set_pb1(const parameter_block_V2* r);
  void set_pb2(const parameter_block_V3* r);
  void set_pb3(const parameter_block_V4* r);
  void set_pb4(const parameter_block_V5* r);
  void set_pb5(const parameter_block_V6* r);
  void set_pb6(const parameter_block_V7* r);
  void set_sb0(const status_block* r);
  void set_sb1(const status_block_V2* r);

  // The same from the stored bytes of a block (as read from a device file):
  // missing bytes are zero.  A version outside the supported ones
  // (INI 0-7, PAR 0-6, STA 0-1) raises EAssertionFailed "version missmatch".
  void SetIbBytes(int version, ByteSpan bytes);
  void SetPbBytes(int version, ByteSpan bytes);
  void SetSbBytes(int version, ByteSpan bytes);
  // The payload of the held raw block as the save operations write it
  // (empty without a block).
  ByteSpan IbBytes() const;
  ByteSpan PbBytes() const;
  ByteSpan SbBytes() const;

  // Canonical records into raw records of one version.  Fields the conversion
  // does not name keep what the target holds.
  void Merge(init_block& r) const;
  void Merge(new_init_block& r) const;
  void Merge(init_block_V2& r) const;
  void Merge(init_block_V3& r) const;
  void Merge(init_block_V4& r) const;
  void Merge(init_block_V5& r) const;
  void Merge(init_block_V6& r) const;
  void Merge(init_block_V7& r) const;
  void Merge(parameter_block& r) const;
  void Merge(parameter_block_V2& r) const;
  void Merge(parameter_block_V3& r) const;
  void Merge(parameter_block_V4& r) const;
  void Merge(parameter_block_V5& r) const;
  void Merge(parameter_block_V6& r) const;
  void Merge(parameter_block_V7& r) const;

  // Takes the settings of `source` (canonical values, conditions appended) and
  // rewrites this set's raw blocks in its own versions.
  void Merge(const TTRDeviceParams& source);

  // Regenerates the raw INI block in version `ib_ver` (0-7, minor version
  // `ib_minor_ver` for version 1, -1 = the held one) and the raw PAR block in
  // version `pb_ver` (0-6) from the canonical records; other values leave that
  // block as it is.  Values the target version cannot hold are lost.  When a
  // block keeps its version, the bytes the canonical record does not describe
  // (calibration data) are kept.
  void Apply(int32_t ib_ver, int32_t pb_ver, int32_t ib_minor_ver);

  // Moving flag and sensor bits between raw (v < 0: from raw version -v) and
  // canonical positions (v > 0: into raw version v).  An unsupported version
  // raises EAssertionFailed "MergeFlags(.., %d) not implemented!".
  static int32_t MergeFlags(int32_t flags, int32_t v);
  static int32_t MergeSens(int32_t sens, int32_t v);

  // Writes the raw INI block (and after a version 2 or later its conditions) to
  // a stream, with a block header for ftNew.  ftDefault means file_type.
  // Without a block: EAssertionFailed "nothing to save".  Nothing reaches the
  // stream unless the whole output could be made.
  void SaveIb(Bytes& s, Tfile_type ft) const;
  // The same into `fileName` with the extension ".INI", replacing the file only
  // once the new content is complete; on failure the old file stays as it was.
  void SaveIb(const std::string& fileName, Tfile_type ft) const;
  void SavePb(Bytes& s, Tfile_type ft) const;
  void SavePb(const std::string& fileName, Tfile_type ft) const;
  // The conditions as one "GGV" block (nothing when there are none).
  void SaveGGV(Bytes& s, Tfile_type ft) const;

  // A text listing of the canonical records of the chosen block kinds, also
  // appended to `s` when given.
  std::string DebugSave(Bytes* s, TBlockTypes block) const;

  // Same versions, same start settings, parameters from max_g on (program
  // version and serial number are not compared), same status.
  bool Equal(const TTRDeviceParams& p) const;
  // The format check of the status block (asks the user where needed).
  int CheckStatusBlock() const;

  static std::string FlagString(int32_t flags);
  static std::string SensString(int32_t sens_enable);
  static std::string TiltString(int32_t tilt_level);
  static std::string MaxGString(int32_t max_g);
  static std::string FeaturesString(int32_t features);
  std::string BIASInUseString() const;

  // The canonical records.
  TInit_block ib;
  TParameter_block pb;
  TStatus_block sb;
  Tfile_type file_type = Tfile_type::ftNew;

 private:
  void IbRawToCanonical();
  void PbRawToCanonical();
  void SbRawToCanonical();
  template <typename R>
  R RawIb(int version) const;
  template <typename R>
  R RawPb(int version) const;
  template <typename R>
  R RawSb(int version) const;
  void StoreIb(int version, ByteSpan bytes);
  void StorePb(int version, ByteSpan bytes);
  void StoreSb(int version, ByteSpan bytes);
  void RemoveIb();
  void RemovePb();
  void RemoveSb();
  void MergeIbInto(int version, std::array<uint8_t, kRawIbSize>& buf) const;
  void MergePbInto(int version, std::array<uint8_t, kRawPbSize>& buf) const;

  int32_t Fib_version = -1;
  int32_t Fpb_version = -1;
  int32_t Fsb_version = -1;
  int32_t Fdat_version = -1;
  std::array<uint8_t, kRawIbSize> Fib{};
  std::array<uint8_t, kRawPbSize> Fpb{};
  std::array<uint8_t, kRawSbSize> Fsb{};
  Tggv_conds Fggv;
};

// Payload size of a raw INI block of a version (minor version for version 1),
// 0 for an unsupported version.
size_t RawIbSize(int version, int minor);

}  // namespace tavrilon
