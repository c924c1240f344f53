/*
 * Builds synthetic recordings as byte vectors. ByteWriter appends little-endian fields, the
 * payload functions lay out one type of block for a given version, and Block puts the header in
 * front. Measurements take a longer way: the functions in dat encode single elements,
 * DatRecordBuilder joins them into stamped records and spreads these over DAT blocks, and
 * MinuteClock supplies the stamps. MakeRecording and MakeOlderRecording put the parts together and
 * add records from a seeded generator until the running byte count reaches the requested size.
 */
#include "recording_builder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "foundation/cp1252.h"

namespace recording {

ByteWriter& ByteWriter::u8(uint8_t v) {
  b_.push_back(v);
  return *this;
}
ByteWriter& ByteWriter::u16(uint16_t v) {
  tavrilon::AppendLE16(b_, v);
  return *this;
}
ByteWriter& ByteWriter::u32(uint32_t v) {
  tavrilon::AppendLE32(b_, v);
  return *this;
}
// memcpy gets at the bit pattern without breaking the aliasing rules. The low word goes first, so
// the eight bytes are little-endian as a whole: 1.0 becomes 00 00 00 00 00 00 F0 3F.
ByteWriter& ByteWriter::f64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  u32(static_cast<uint32_t>(bits));
  return u32(static_cast<uint32_t>(bits >> 32));
}
// Fills exactly width bytes: a shorter text is padded with zeros, a longer one is cut and then has
// no zero at its end.
ByteWriter& ByteWriter::text(std::string_view s, size_t width) {
  Bytes t = tavrilon::Utf8ToCp1252(s);
  t.resize(width, 0);
  return bytes(t);
}
ByteWriter& ByteWriter::zeros(size_t n) {
  b_.insert(b_.end(), n, 0);
  return *this;
}
ByteWriter& ByteWriter::bytes(const Bytes& b) {
  b_.insert(b_.end(), b.begin(), b.end());
  return *this;
}
// Overwrites two bytes already written and never extends the buffer; at() throws if the position
// lies beyond it.
void ByteWriter::put16(size_t at, uint16_t v) {
  b_.at(at) = static_cast<uint8_t>(v);
  b_.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

// Packs the date into the upper and the time into the lower 16 bits, so later stamps compare
// greater. 2024-03-01 08:00:00 gives 44 << 9 | 3 << 5 | 1 = 0x5861 and 8 << 11 = 0x4000, together
// 0x58614000. Seconds are stored halved, so an odd one is lost, and the year must not be before
// 1980.
uint32_t DosTime(int year, int month, int day, int hour, int minute, int second) {
  uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(month) << 5) |
                  static_cast<uint32_t>(day);
  uint32_t time = (static_cast<uint32_t>(hour) << 11) | (static_cast<uint32_t>(minute) << 5) |
                  static_cast<uint32_t>(second / 2);
  return (date << 16) | time;
}

// The header has six bytes: three type characters, padded with zeros or cut, the version and a
// 16-bit length. A payload above 65535 bytes does not fit that length; it is written whole with
// length 0.
Bytes Block(std::string_view type, uint8_t version, const Bytes& payload) {
  ByteWriter w;
  for (size_t i = 0; i < 3; ++i) w.u8(i < type.size() ? static_cast<uint8_t>(type[i]) : 0);
  w.u8(version);
  w.u16(payload.size() > 65535 ? 0 : static_cast<uint16_t>(payload.size()));
  w.bytes(payload);
  return w.data();
}

namespace {
// "ddmm.mmmmH" or "dddmm.mmmmH", the minutes rounded to four decimals.
std::string Coordinate(double v, bool lat) {
  const char hemi = lat ? (v < 0 ? 'S' : 'N') : (v < 0 ? 'W' : 'E');
  // Rounds once, in ten-thousandths of a minute, before splitting, so a carry reaches the degrees
  // and the minutes never read 60.0000. For 57.7089 this is 34625340, which is 57 degrees and
  // 425340, printed as "5742.5340N".
  const long long tenThousandths = std::llround(std::fabs(v) * 600000.0);
  const long long deg = tenThousandths / 600000, min = tenThousandths % 600000;
  char out[24];
  std::snprintf(out, sizeof out, lat ? "%02lld%02lld.%04lld%c" : "%03lld%02lld.%04lld%c", deg, min / 10000,
                min % 10000, hemi);
  return out;
}
}  // namespace

std::string GpsText(int year, int month, int day, int secondOfDay, double lat, double lon, double speed) {
  const int h = secondOfDay / 3600, m = secondOfDay / 60 % 60, s = secondOfDay % 60;
  char head[64], tail[32];
  std::snprintf(head, sizeof head, "T%04d-%02d-%02d %02d:%02d:%02d$P%02d%02d%02d ", year, month, day, h, m, s, h, m,
                s);
  // The speed with a "." whatever the locale.
  const long long tenths = std::llround(speed * 10.0);
  // Both parts come from an integer, so 12.5 becomes 125 and prints as "12.5". The speed must be 0
  // or more, because the remainder of a negative number would put a minus sign behind the point.
  std::snprintf(tail, sizeof tail, "$S%lld.%lld;", tenths / 10, tenths % 10);
  return head + Coordinate(lat, true) + "," + Coordinate(lon, false) + "," + tail;
}

// The first bound that fits decides, and the order matters because the result does not fall
// steadily: 16 gives 50, 20 gives 25, 25 gives 10 and 40 gives 25 again. JourneyRecords scales its
// shocks with it, so at 16 they stay within 800 counts either way.
int CountsPerG(int maxG) {
  if (maxG <= 0) return 10;
  if (maxG <= 10) return 100;
  if (maxG <= 16) return 50;
  if (maxG <= 20) return 25;
  if (maxG <= 25) return 10;
  if (maxG <= 40) return 25;
  return 1;
}

// Later versions just append: 12 bytes for version 0, 14 for version 1 and 18 from version 2 on.
Bytes StatusPayload(const Status& s, int version) {
  ByteWriter w;
  w.u8(s.checkRun).u8(0).u8(s.checkEeprom).u8(0).i16(s.mainBatteryMv).i32(s.memSize).u8(s.readFlag).u8(0);
  if (version >= 1) w.i16(s.backupBatteryMv);
  if (version >= 2) w.i32(s.usedSize);
  return w.data();
}

namespace {

// size is the number of bytes written and has to be 4, 6 or 10; each larger form is the smaller
// one with fields added at its end.
void WriteAccPar(ByteWriter& w, const AccPar& a, int size) {
  w.i16(a.k1).u8(a.s).u8(a.k2);
  if (size >= 6) w.u8(a.bias).u8(a.ettG);
  if (size >= 10) w.i16(a.sleepFact).i16(a.sleepOffset);
}

// The customer text, its zero, then the external-switch description.
void WriteTexts(ByteWriter& w, const Parameters& p, size_t width) {
  Bytes area = tavrilon::Utf8ToCp1252(p.customText);
  area.push_back(0);
  Bytes second = tavrilon::Utf8ToCp1252(p.extSwDesc);
  area.insert(area.end(), second.begin(), second.end());
  // The two texts share this width, so a long customer text can push out the description and even
  // the zero between them.
  area.resize(width, 0);
  w.bytes(area);
}

// Calibration record of versions 6 to 8 (64 bytes, 72 with the pressure fields).
void WriteKb(ByteWriter& w, const Parameters& p, bool pressure) {
  w.u8(0).text(p.password, 8);
  WriteAccPar(w, p.x, 10);
  WriteAccPar(w, p.y, 10);
  WriteAccPar(w, p.z, 10);
  w.u8(0).u8(0).i16(p.maxGCode).u16(p.features).i16(p.tempWord).i16(p.humidK).i16(p.humidM);
  w.u16(0).i16(0).i16(p.pin).i16(0).i16(0).u8(0).u8(0).u8(p.memoryLimit);
  if (pressure) w.zeros(8);
}

}  // namespace

// Fields are found by position, so a new one has to replace zero fill of the same size. The
// branches come to 132 bytes for versions 0 to 7; version 8 has two more version numbers in front
// and comes to 140.
Bytes ParametersPayload(const Parameters& p, int version) {
  ByteWriter w;
  w.i32(p.programVersion);
  if (version == 8) w.i32(p.biosVersion).i32(p.picVersion);
  w.i32(p.serialNumber);
  if (version == 0) {
    w.i16(0).i16(0).i16(p.humidK).i16(p.humidM);  // 8..15
    WriteAccPar(w, p.x, 4);                        // 16
    WriteAccPar(w, p.y, 4);
    WriteAccPar(w, p.z, 4);
    w.zeros(14);                                   // 28..41
    w.u16(p.hasBias).u8(p.xBias).u8(p.yBias).u8(p.zBias);  // 42..46
    w.zeros(6);                                    // 47..52
    w.i16(p.maxGCode).zeros(5).i16(p.pin).zeros(4);  // 53..63, 66
    w.zeros(2);                                    // 66, 67
    WriteTexts(w, p, 63);
    w.u8(0);
  } else if (version <= 2) {
    w.u8(0);
    WriteAccPar(w, p.x, 6);
    WriteAccPar(w, p.y, 6);
    WriteAccPar(w, p.z, 6);
    w.u8(0).u8(0).i16(p.maxGCode);                 // 27..30
    if (version == 1) {
      w.zeros(22).i16(p.pin);                      // 31..54
      w.zeros(12);
    } else {
      w.zeros(4).i16(p.humidK).i16(p.humidM).zeros(4).i16(p.pin);  // 31..44
      w.zeros(22);
    }
    // With this byte the text area starts at offset 68, the same place as in version 0.
    w.u8(0);                                       // 67
    WriteTexts(w, p, 63);
    w.u8(0);
  } else if (version <= 5) {
    w.u8(0);
    WriteAccPar(w, p.x, 10);
    WriteAccPar(w, p.y, 10);
    WriteAccPar(w, p.z, 10);
    w.u8(0).u8(0).i16(p.maxGCode).zeros(4).i16(p.humidK).i16(p.humidM).zeros(4).i16(p.pin);  // 39..56
    w.zeros(6).u8(p.memoryLimit).zeros(3);         // 57..66
    w.u8(0);
    WriteTexts(w, p, 63);
    w.u8(0);
  } else if (version == 6) {
    WriteKb(w, p, false);
    w.u8(0);
    WriteTexts(w, p, 58);
    w.u8(0);
  } else {
    // The eight pressure bytes are taken from the text area, which shrinks from 58 to 50 and so
    // keeps the length of version 7 at that of version 6.
    WriteKb(w, p, true);
    w.u8(0);
    WriteTexts(w, p, 50);
    w.u8(0);
  }
  return w.data();
}

// Versions 0 and 1 have layouts of their own; the later ones share one that grows. Some of its
// additions go into the middle: accAlarmTime from version 5 on moves everything behind it by two
// bytes, so a reader needs the version to find a field.
Bytes StartSettingsPayload(const StartSettings& s, int version) {
  ByteWriter w;
  if (version == 0) {
    w.u32(s.start).u32(s.stop).u8(static_cast<uint8_t>(s.sensors)).u16(s.tempInterval).u16(s.humidInterval);
    // This version has one byte per level, so the casts keep the low eight bits and a level of 300
    // would be stored as 44.
    w.u8(static_cast<uint8_t>(s.accLevelX)).u8(static_cast<uint8_t>(s.accLevelY)).u8(static_cast<uint8_t>(s.accLevelZ));
    w.u8(static_cast<uint8_t>(s.accAlarmLevel)).u8(s.tiltLevel).u8(0);
    w.i16(s.tempHigh).u8(static_cast<uint8_t>(s.humidHigh)).i16(s.tempLow).u8(static_cast<uint8_t>(s.humidLow));
    return w.data();
  }
  if (version == 1) {
    w.i32(s.marker ? -1 : 0).i16(s.minor).u16(s.flags).u32(s.start).u32(s.stop);
    w.u8(static_cast<uint8_t>(s.sensors)).u16(s.tempInterval).u16(s.humidInterval);
    w.u16(s.accLevelX).u16(s.accLevelY).u16(s.accLevelZ).u16(static_cast<uint16_t>(s.accAlarmLevel));
    w.u8(s.tiltLevel).i16(s.tempHigh).u8(static_cast<uint8_t>(s.humidHigh)).i16(s.tempLow);
    w.u8(static_cast<uint8_t>(s.humidLow));
    // Within version 1 the minor number decides the tail: the phone number from 2 on, the GPS
    // interval from 3 on.
    if (s.minor >= 2) w.text(s.gsmNumber, 64);
    if (s.minor >= 3) w.u16(s.gpsInterval);
    return w.data();
  }
  w.u32(s.start).u32(s.stop).u16(s.flags).u16(s.sensors).u16(s.tempInterval).u16(s.humidInterval);
  w.u16(s.gpsInterval).u16(s.angleInterval).u16(s.accLevelX).u16(s.accLevelY).u16(s.accLevelZ);
  w.u16(s.angleDifX).u16(s.angleDifY).u16(s.angleDifZ).i16(s.accAlarmLevel);
  if (version >= 5) w.u16(s.accAlarmTime);
  w.i16(s.tempHigh).i16(s.tempLow).i16(s.humidHigh).i16(s.humidLow);
  if (version >= 4) w.i16(s.horizonX).i16(s.horizonY).i16(0);
  w.text(s.gsmNumber, 64);
  if (version >= 6) w.text(s.apn, 48).text(s.backupNumber, 64);
  if (version >= 7) {
    w.i16(s.accAlarmLevelX).i16(s.accAlarmLevelY).i16(s.accAlarmLevelZ);
    w.u16(s.accAlarmTimeX).u16(s.accAlarmTimeY).u16(s.accAlarmTimeZ);
  }
  if (version >= 8) {
    w.u16(s.pressureInterval).i16(s.pressureHigh).i16(s.pressureLow).i16(s.pressureTemp).i16(s.pressureFact);
    for (uint8_t a : s.alarmIntervals) w.u8(a);
  }
  if (version >= 10) w.i16(s.dvaTriggLevel);
  return w.data();
}

// Each condition takes 12 bytes and no count is written, so the number of entries follows from the
// payload length; an empty list gives an empty payload.
Bytes SchedulePayload(const std::vector<Condition>& c) {
  ByteWriter w;
  for (const auto& r : c) w.u32(r.flags).i32(r.time).i16(r.winIntervall).i16(r.winTime);
  return w.data();
}

// A remark takes 75 bytes, or 67 in version 1, which stores the offsets as 32-bit integers scaled
// by 800 and 600: 0.25 and 0.5 become 200 and 300. Versions other than 1 and 2 get zeros in place
// of the offsets.
Bytes RemarksPayload(const std::vector<Remark>& r, int version) {
  ByteWriter w;
  for (const auto& m : r) {
    w.f64(m.targetX).f64(m.targetY);
    if (version == 1)
      w.i32(static_cast<int32_t>(m.offsetX * 800)).i32(static_cast<int32_t>(m.offsetY * 600));
    else if (version == 2)
      w.f64(m.offsetX).f64(m.offsetY);
    else
      w.zeros(16);
    Bytes t = tavrilon::Utf8ToCp1252(m.text);
    // Cut before the length is written, so the length byte never exceeds the 42 bytes of the
    // field. It leaves out the padding: "Door opened" gives 11.
    if (t.size() > 42) t.resize(42);
    w.u8(static_cast<uint8_t>(t.size()));
    t.resize(42, 0);
    w.bytes(t);
  }
  return w.data();
}

Bytes DebugPayload(const std::vector<AcdSeries>& s) {
  ByteWriter w;
  for (const auto& a : s) {
    w.i32(a.stamp).u8('A').u8('C').u8('D').u8(0).zeros(4);
    // The length counts bytes, two for each value, so three values give 6.
    w.i16(static_cast<int16_t>(a.xyz.size() * 2));
    for (int16_t v : a.xyz) w.i16(v);
  }
  return w.data();
}

namespace dat {
namespace {
// In the elements from Temp to Extra the top three bits give the kind and the low twelve a value
// or a length. Bit 0x1000 is left clear here, because DatRecordBuilder::Record uses it to mark the
// last element.
Bytes Tag(uint16_t tag) {
  ByteWriter w;
  w.u16(tag);
  return w.data();
}
}  // namespace

// Negative values are kept as twelve-bit two's complement, so -15 becomes 0x0FF1; the range is
// -2048 to 2047.
Bytes Temp(int tenths) { return Tag(static_cast<uint16_t>(0x0000 | (tenths & 0x0FFF))); }
Bytes Humid(int tenths) { return Tag(static_cast<uint16_t>(0x2000 | (tenths & 0x0FFF))); }
Bytes Status(uint16_t bits) { return Tag(static_cast<uint16_t>(0x4000 | (bits & 0x0FFF))); }
Bytes SensorId(uint16_t id) { return Tag(static_cast<uint16_t>(0x6000 | (id & 0x0FFF))); }
// For kinds with the top bit set, the low bits of the tag hold the number of bytes that follow,
// here 2 for the word and 4 for the serial number. The mask keeps the word's top three bits zero,
// which tells it from the pressure word under the same kind.
Bytes SensorDef(int32_t serial, uint16_t kinds) {
  ByteWriter w;
  w.u16(0x8000 | 6).u16(static_cast<uint16_t>(kinds & 0x1FFF)).i32(serial);
  return w.data();
}
Bytes Pressure(uint16_t mbar) {
  ByteWriter w;
  // 0x2000 marks the word as a pressure: 1013 is written as 0x23F5.
  w.u16(0x8000 | 2).u16(static_cast<uint16_t>(0x2000 | (mbar & 0x1FFF)));
  return w.data();
}
Bytes Angle2(int8_t x, int8_t y) {
  ByteWriter w;
  // The cast to eight bits comes first so that the sign does not spread into the upper byte: -5 is
  // written as 0x00FB, not 0xFFFB.
  w.u16(0xA000 | 4).u16(static_cast<uint8_t>(x)).u16(static_cast<uint8_t>(y));
  return w.data();
}
Bytes AngleWord(uint16_t word) {
  ByteWriter w;
  w.u16(0xA000 | 2).u16(word);
  return w.data();
}
Bytes Acc(int16_t x, int16_t y, int16_t z, uint16_t lx, uint16_t ly, uint16_t lz) {
  ByteWriter w;
  w.u16(0xC000 | 12).i16(x).i16(y).i16(z).u16(lx).u16(ly).u16(lz);
  return w.data();
}
Bytes Extra(std::string_view text) {
  Bytes t = tavrilon::Utf8ToCp1252(text);
  ByteWriter w;
  // The length includes the closing zero: the nine characters of "EGPSlock$" give the tag 0xE00A.
  // Twelve bits hold it, so the converted text may have at most 4094 bytes.
  w.u16(static_cast<uint16_t>(0xE000 | ((t.size() + 1) & 0x0FFF))).bytes(t).u8(0);
  return w.data();
}
// The sign is carried by the tag and the low ten bits hold the magnitude: 15 gives 0x200F and -15
// gives 0x800F.
Bytes V0Temp(int tenths) {
  return tenths >= 0 ? Tag(static_cast<uint16_t>(0x2000 | (tenths & 0x3FF)))
                     : Tag(static_cast<uint16_t>(0x8000 | (-tenths & 0x3FF)));
}
// Two bits of tilt sit above ten bits of humidity: 500 with tilt 2 gives 0x49F4.
Bytes V0Humid(int tenths, int tilt) {
  return Tag(static_cast<uint16_t>(0x4000 | ((tilt & 3) << 10) | (tenths & 0x3FF)));
}
Bytes V0Acc(int maxCounts, int x, int y, int z, int duration) {
  // Tag (duration), word 2: max (12 bits) | X low nibble; byte 4: X high byte;
  // word 5: Y (12 bits) with Z's low nibble in the upper nibble of byte 6; byte 7: Z high.
  uint8_t b[12] = {};
  // 1023 is the largest value of the ten-bit duration and also says that the real one follows in
  // bytes 8 and 9: 1500 gives the tag 0x03FF and then 0x05DC. The element is 12 bytes long in both
  // cases.
  bool longEvent = duration >= 1023;
  uint16_t tag = static_cast<uint16_t>(longEvent ? 1023 : duration);
  b[0] = static_cast<uint8_t>(tag);
  b[1] = static_cast<uint8_t>(tag >> 8);
  // Masking keeps twelve-bit two's complement, which is then split: x = -2 is 0xFFE, whose E goes
  // to the top of byte 3 and whose FF to byte 4.
  uint16_t ux = static_cast<uint16_t>(x) & 0x0FFF, uy = static_cast<uint16_t>(y) & 0x0FFF,
           uz = static_cast<uint16_t>(z) & 0x0FFF;
  uint16_t w2 = static_cast<uint16_t>((maxCounts & 0x0FFF) | ((ux & 0xF) << 12));
  b[2] = static_cast<uint8_t>(w2);
  b[3] = static_cast<uint8_t>(w2 >> 8);
  b[4] = static_cast<uint8_t>(ux >> 4);
  b[5] = static_cast<uint8_t>(uy);
  b[6] = static_cast<uint8_t>(((uy >> 8) & 0xF) | ((uz & 0xF) << 4));
  b[7] = static_cast<uint8_t>(uz >> 4);
  if (longEvent) {
    b[8] = static_cast<uint8_t>(duration);
    b[9] = static_cast<uint8_t>(duration >> 8);
  }
  return Bytes(b, b + 12);
}
Bytes V0Extra(std::string_view text) {
  Bytes t = tavrilon::Utf8ToCp1252(text);
  ByteWriter w;
  // The length has ten bits here, so the text may have at most 1022 bytes.
  w.u16(static_cast<uint16_t>(0xE000 | ((t.size() + 1) & 0x3FF))).bytes(t).u8(0);
  return w.data();
}
}  // namespace dat

void DatRecordBuilder::Record(uint32_t stamp, const std::vector<Bytes>& elements) {
  ByteWriter w;
  w.u32(stamp);
  for (size_t i = 0; i < elements.size(); ++i) {
    size_t at = w.size();
    w.bytes(elements[i]);
    // Tags are little-endian, so at + 1 is the high byte and 0x10 there is bit 0x1000 of the tag:
    // a last tag of 0x21C2 becomes 0x31C2. Nothing else in the record tells where it ends. An
    // element must have at least two bytes.
    if (i + 1 == elements.size()) w.put8(at + 1, static_cast<uint8_t>(w.data()[at + 1] | 0x10));
  }
  // A record is never split: when it would take the payload past the 65535 bytes a block header
  // can state, it starts a new one.
  if (payloads_.empty() || payloads_.back().size() + w.size() > 65535) payloads_.emplace_back();
  auto& p = payloads_.back();
  p.insert(p.end(), w.data().begin(), w.data().end());
}

Bytes DatRecordBuilder::Blocks() const {
  Bytes out;
  for (const auto& p : payloads_) {
    Bytes b = Block("DAT", static_cast<uint8_t>(version_), p);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

uint32_t MinuteClock::Step() {
  // Advances before returning, so the start time itself is not handed out: a clock set to 08:00
  // first gives 08:01.
  t_ += 60;
  if (t_ >= 86400) {
    t_ -= 86400;
    if (++day_ > 28) {  // days 1-28 exist in every month
      day_ = 1;
      if (++month_ > 12) {
        month_ = 1;
        ++year_;
      }
    }
  }
  return Stamp();
}

uint32_t MinuteClock::Stamp() const { return DosTime(year_, month_, day_, t_ / 3600, t_ / 60 % 60, 0); }

namespace {

// One minute of white noise: any temperature and humidity, a shock in a quarter
// of the rows, one fixed position now and then.  The worst case for drawing.
size_t NoiseRecords(DatRecordBuilder& dat, MinuteClock& clock, size_t bytes, size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pct(0, 99), temp(-200, 400), hum(0, 1000), acc(-3000, 3000);
  // The count begins with the size of the blocks in front and takes in stamps and elements, but
  // neither the definition record nor the DAT block headers. The finished recording therefore ends
  // somewhat above size.
  while (bytes < size) {
    const uint32_t stamp = clock.Step();
    std::vector<Bytes> el = {dat::SensorId(0), dat::Temp(temp(rng)), dat::SensorId(0), dat::Humid(hum(rng))};
    int p = pct(rng);
    // One draw decides all the extras, so they nest: a row with a pressure (p below 10) also has a
    // status and a shock, and p = 0 brings the position along with these and the angle.
    if (p % 2) {
      el.push_back(dat::SensorId(1));
      el.push_back(dat::Temp(temp(rng)));
    }
    if (p < 20) el.push_back(dat::Status(0x5));
    if (p < 10) el.push_back(dat::Pressure(static_cast<uint16_t>(1000 + p)));
    if (p < 8) el.push_back(dat::Angle2(static_cast<int8_t>(p), static_cast<int8_t>(-p)));
    if (p < 25)
      el.push_back(dat::Acc(static_cast<int16_t>(acc(rng)), static_cast<int16_t>(acc(rng)),
                            static_cast<int16_t>(acc(rng)), 12, 8, 5));
    if (p == 0) el.push_back(dat::Extra("T2024-03-01 08:00:00$P080000 5740.1234N,01158.5678E,$S12.5;"));
    size_t before = 0;
    for (const auto& e : el) before += e.size();
    dat.Record(stamp, el);
    bytes += 4 + before;
  }
  return bytes;
}

}  // namespace

Recording MakeRecording(size_t size, uint32_t seed, Shape shape) {
  Recording r;
  Parameters par;
  par.maxGCode = 16;
  par.features = 0x0001 | 0x0004 | 0x0040;
  par.customText = "Bench recording";
  par.extSwDesc = "Door";
  par.password = "secret";
  StartSettings ini;
  ini.start = DosTime(2024, 3, 1, 8, 0, 0);
  ini.stop = DosTime(2024, 9, 1, 8, 0, 0);
  ini.sensors = 0x01FF;
  ini.flags = 0x0106;
  ini.gsmNumber = "+46700000000";
  ini.apn = "internet";
  // The cast is needed because 0x8005 does not fit a signed 16-bit field, and a braced list
  // rejects narrowing.
  std::vector<Condition> ggv = {{0x10101, 3600, 0, 0}, {0x20000, -1, static_cast<int16_t>(0x8005), 120}};
  Bytes head;
  for (const Bytes& b : {Block("PAR", 8, ParametersPayload(par, 8)), Block("INI", 10, StartSettingsPayload(ini, 10)),
                         Block("GGV", 1, SchedulePayload(ggv))})
    head.insert(head.end(), b.begin(), b.end());

  DatRecordBuilder dat(2);
  // Each definition follows the id of the sensor index it describes.
  dat.Record(DosTime(2024, 3, 1, 8, 0, 0),
             {dat::SensorId(0), dat::SensorDef(1001, 0x03), dat::SensorId(1), dat::SensorDef(1002, 0x01)});
  // Starts at the stamp of the definition record, so the first measurement comes one minute after
  // it and the stamps keep rising.
  MinuteClock clock(2024, 3, 1, 8 * 3600);
  if (shape == Shape::kJourney)
    JourneyRecords(dat, clock, head.size(), size, seed, par.maxGCode);
  else
    NoiseRecords(dat, clock, head.size(), size, seed);
  r.dat = head;
  Bytes blocks = dat.Blocks();
  r.dat.insert(r.dat.end(), blocks.begin(), blocks.end());
  Status st;
  // Can be set only now, as it states the length of the finished DAT data including the block
  // headers.
  st.usedSize = static_cast<int32_t>(r.dat.size());
  r.sta = Block("STA", 2, StatusPayload(st, 2));
  r.rem = Block("REM", 2, RemarksPayload({{45000.5, 21.5, 0.25, 0.5, "Door opened"}}, 2));
  return r;
}

// A recording of about `size` bytes in block versions the older loader reads
// too (PAR v6, INI v6, DAT v2), with the same mix of values as the builder's.
Bytes MakeOlderRecording(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pct(0, 99), temp(-200, 400), hum(0, 1000), acc(-3000, 3000);
  Parameters par;
  StartSettings ini;
  Bytes out;
  for (const Bytes& b : {Block("PAR", 6, ParametersPayload(par, 6)), Block("INI", 6, StartSettingsPayload(ini, 6))})
    out.insert(out.end(), b.begin(), b.end());
  DatRecordBuilder dat(2);
  // Just the date half of the stamp, 0x5861 for the first day; the loop counts it on without
  // MinuteClock.
  uint32_t day = DosTime(2024, 3, 1, 0, 0, 0) >> 16;
  int t = 0;
  size_t bytes = out.size();
  while (bytes < size) {
    t += 60;
    if (t >= 86400) {
      t -= 86400;
      ++day;  // days 1-28 of months 1-12
      // The day is in bits 0 to 4 and the month above it. After March 28, 0x587C, the increment
      // gives day 29; clearing the day, adding one month and setting day 1 gives 0x5881, April 1.
      if ((day & 0x1F) > 28) day = (day & ~0x1Fu) + (1u << 5) + 1;
      // Month 13 still fits the four month bits, so it can be seen here and turned into January 1
      // of the next year.
      if (((day >> 5) & 0xF) > 12) day = ((day >> 9) + 1) << 9 | 1u << 5 | 1u;
    }
    const uint32_t stamp = (day << 16) | (static_cast<uint32_t>(t / 3600) << 11) |
                           (static_cast<uint32_t>(t / 60 % 60) << 5);
    std::vector<Bytes> el = {dat::Temp(temp(rng)), dat::Humid(hum(rng))};
    const int p = pct(rng);
    if (p < 20) el.push_back(dat::Status(0x5));
    if (p < 8) el.push_back(dat::Angle2(static_cast<int8_t>(p), static_cast<int8_t>(-p)));
    if (p < 25)
      el.push_back(dat::Acc(static_cast<int16_t>(acc(rng)), static_cast<int16_t>(acc(rng)),
                            static_cast<int16_t>(acc(rng)), 12, 8, 5));
    size_t n = 4;
    for (const auto& e : el) n += e.size();
    dat.Record(stamp, el);
    bytes += n;
  }
  const Bytes blocks = dat.Blocks();
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

}  // namespace recording
