/*
 * Converts device-details structures to and from packed byte records at fixed offsets. Each public
 * Decode checks the size and then hands a RecordReader to shared helpers that take a base offset,
 * so the same common and GSM layouts serve alone or inside a larger record. The EncodeTo methods
 * nest in the same way by passing subspans down. TDeviceDetails adds a version word in front and
 * uses it to decide how many bytes are stored.
 */
#include "foundation/device_records.h"

#include <algorithm>

#include "foundation/format.h"
#include "foundation/record_fields.h"

namespace tavrilon {
namespace {

void RequireSize(ByteSpan data, size_t size, const char* record) {
  if (data.size() < size)
    throw EDeviceRecordError(
        Fmt("%s record too short: %d bytes of %d", record, data.size(), size));
}

// Runs before anything is written, so a refused buffer stays unchanged. The check in an outer
// record also makes its later subspan calls valid, as span does not check them itself.
void RequireOut(std::span<uint8_t> out, size_t size, const char* record) {
  if (out.size() < size)
    throw EDeviceRecordError(Fmt("%s record buffer too small: %d bytes of %d", record,
                                 out.size(), size));
}

// Readers over a record that may be stored shorter than its layout.
TCommonDeviceDetails ReadCommon(const RecordReader& r, size_t base) {
  using C = TCommonDeviceDetails;
  TCommonDeviceDetails c;
  c.name = r.ShortString(base + C::kNameOffset, C::kNameCapacity);
  c.serial = r.I32(base + C::kSerialOffset);
  c.lastSeen = r.F64(base + C::kLastSeenOffset);
  c.features = TFeatures::FromBits(r.U32(base + C::kFeaturesOffset));
  c.passwd = r.ShortString(base + C::kPasswdOffset, C::kPasswdCapacity);
  return c;
}

TGSMDetails ReadGsm(const RecordReader& r, size_t base) {
  using G = TGSMDetails;
  TGSMDetails g;
  g.sn = r.ShortString(base + G::kSnOffset, G::kSnCapacity);
  g.pin = r.I32(base + G::kPinOffset);
  g.apn = r.ShortString(base + G::kApnOffset, G::kApnCapacity);
  return g;
}

TDataServerDetails ReadDataServer(const RecordReader& r, size_t base) {
  using D = TDataServerDetails;
  TDataServerDetails d;
  d.common = ReadCommon(r, base + D::kCommonOffset);
  d.gsm = ReadGsm(r, base + D::kGsmOffset);
  d.email = r.ShortString(base + D::kEmailOffset, D::kEmailCapacity);
  // Nonzero bytes all read as true but are written back as 1, so encoding a decoded record need
  // not reproduce its bytes.
  d.clear_data = r.U8(base + D::kClearDataOffset) != 0;
  d.new_data = r.U8(base + D::kNewDataOffset) != 0;
  return d;
}

}  // namespace

TCommonDeviceDetails TCommonDeviceDetails::Decode(ByteSpan data) {
  RequireSize(data, kSize, "Device details");
  // Longer input is accepted, and the bytes after kSize are ignored.
  return ReadCommon(RecordReader(data.first(kSize)), 0);
}

void TCommonDeviceDetails::EncodeTo(std::span<uint8_t> out) const {
  RequireOut(out, kSize, "Device details");
  // The extra byte holds the string's length: a name of capacity 64 fills bytes 0-64, and the
  // serial number follows at 65 with no padding.
  WriteShortString(out.subspan(kNameOffset, kNameCapacity + 1), kNameCapacity, name);
  PutLE32(&out[kSerialOffset], static_cast<uint32_t>(serial));
  PutLEDouble(&out[kLastSeenOffset], lastSeen);
  PutLE32(&out[kFeaturesOffset], features.Bits());
  WriteShortString(out.subspan(kPasswdOffset, kPasswdCapacity + 1), kPasswdCapacity, passwd);
}

TGSMDetails TGSMDetails::Decode(ByteSpan data) {
  RequireSize(data, kSize, "GSM details");
  return ReadGsm(RecordReader(data.first(kSize)), 0);
}

void TGSMDetails::EncodeTo(std::span<uint8_t> out) const {
  RequireOut(out, kSize, "GSM details");
  WriteShortString(out.subspan(kSnOffset, kSnCapacity + 1), kSnCapacity, sn);
  PutLE32(&out[kPinOffset], static_cast<uint32_t>(pin));
  WriteShortString(out.subspan(kApnOffset, kApnCapacity + 1), kApnCapacity, apn);
}

TGSMDeviceDetails TGSMDeviceDetails::Decode(ByteSpan data) {
  RequireSize(data, kSize, "GSM device details");
  RecordReader r(data.first(kSize));
  // The order must match the member order in the struct, since the fields are filled by position.
  return {ReadCommon(r, kCommonOffset), ReadGsm(r, kGsmOffset)};
}

void TGSMDeviceDetails::EncodeTo(std::span<uint8_t> out) const {
  RequireOut(out, kSize, "GSM device details");
  common.EncodeTo(out.subspan(kCommonOffset, TCommonDeviceDetails::kSize));
  gsm.EncodeTo(out.subspan(kGsmOffset, TGSMDetails::kSize));
}

TDataServerDetails TDataServerDetails::Decode(ByteSpan data) {
  RequireSize(data, kSize, "Data server details");
  return ReadDataServer(RecordReader(data.first(kSize)), 0);
}

void TDataServerDetails::EncodeTo(std::span<uint8_t> out) const {
  RequireOut(out, kSize, "Data server details");
  common.EncodeTo(out.subspan(kCommonOffset, TCommonDeviceDetails::kSize));
  gsm.EncodeTo(out.subspan(kGsmOffset, TGSMDetails::kSize));
  WriteShortString(out.subspan(kEmailOffset, kEmailCapacity + 1), kEmailCapacity, email);
  out[kClearDataOffset] = clear_data ? 1 : 0;
  out[kNewDataOffset] = new_data ? 1 : 0;
}

// Sizes include the 4-byte version word. Version 1 is 4 + 90, the common part; 3 and 4 are 4 +
// 176, which adds the GSM part; 5 is 4 + 434, the whole body.
size_t DeviceDetailsSize(int32_t version) {
  switch (version) {
    case 1: return 94;
    // The body is 385 bytes, so it ends within the email field that starts at 176, and the two
    // flags are not stored.
    case 2: return 389;
    case 3:
    case 4: return 180;
    case 5: return 438;
    // The body is 77 bytes and stops just before the features, so only name, serial number and
    // last-seen time are kept.
    default: return 81;
  }
}

TDeviceDetails TDeviceDetails::Decode(ByteSpan stored) {
  // The version word must be present before it can be read, and only then is the full size known.
  RequireSize(stored, kBodyOffset, "Device details");
  TDeviceDetails d;
  d.ddver = GetLEInt32(stored.data());
  const size_t size = DeviceDetailsSize(d.ddver);
  if (stored.size() < size)
    throw EDeviceRecordError(Fmt("Device details record too short: %d bytes, version %d needs %d",
                                 stored.size(), d.ddver, size));
  // The reader sees the stored body alone, which may be shorter than the layout it is read with.
  d.ds = ReadDataServer(RecordReader(stored.subspan(kBodyOffset, size - kBodyOffset)), 0);
  return d;
}

Bytes TDeviceDetails::Encode() const {
  // Built at full width because the data-server encoder insists on all 434 body bytes, whatever
  // the version.
  Bytes full(kSize, 0);
  PutLE32(&full[kVersionOffset], static_cast<uint32_t>(ddver));
  ds.EncodeTo(std::span<uint8_t>(full).subspan(kBodyOffset, TDataServerDetails::kSize));
  // Cuts off what this version does not store. With version 1, GSM and email values set in memory
  // are silently lost.
  full.resize(DeviceDetailsSize(ddver));
  return full;
}

}  // namespace tavrilon
