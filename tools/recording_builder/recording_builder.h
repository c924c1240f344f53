// Builds logger files byte by byte from the block layouts: a 6-byte header
// ("DAT", version, 16-bit length) and the payload of each block type.  Used by
// tests and benchmarks as an independent source of recordings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/bytes.h"

namespace recording {

using tavrilon::Bytes;

// Little-endian field writer.
class ByteWriter {
 public:
  ByteWriter& u8(uint8_t v);
  ByteWriter& u16(uint16_t v);
  ByteWriter& i16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
  ByteWriter& u32(uint32_t v);
  ByteWriter& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  ByteWriter& f64(double v);
  // A text in a fixed field of `width` bytes (Windows-1252), zero padded and
  // cut at the field's end.
  ByteWriter& text(std::string_view s, size_t width);
  ByteWriter& zeros(size_t n);
  ByteWriter& bytes(const Bytes& b);
  size_t size() const { return b_.size(); }
  Bytes& data() { return b_; }
  // Overwrites a 16-bit field at `at`.
  void put16(size_t at, uint16_t v);
  void put8(size_t at, uint8_t v) { b_.at(at) = v; }

 private:
  Bytes b_;
};

// DOS date-time: date in the high word, seconds / 2.
uint32_t DosTime(int year, int month, int day, int hour, int minute, int second);

// A block: header then payload; a payload above 65535 bytes gets length 0.
Bytes Block(std::string_view type, uint8_t version, const Bytes& payload);

// ------------------------------------------------------------------ status
struct Status {
  uint8_t checkRun = 1, checkEeprom = 1, readFlag = 0;
  int16_t mainBatteryMv = 3600;
  int32_t memSize = 16 * 1024 * 1024;
  int16_t backupBatteryMv = 3000;
  int32_t usedSize = 0;
};
Bytes StatusPayload(const Status& s, int version);  // 12, 14 or 18 bytes

// --------------------------------------------------------------- parameters
struct AccPar {
  int16_t k1 = 0;
  uint8_t s = 0, k2 = 0, bias = 0, ettG = 0;
  int16_t sleepFact = 0, sleepOffset = 0;
};
struct Parameters {
  int32_t programVersion = 200, biosVersion = 3, picVersion = 4, serialNumber = 123456;
  int16_t maxGCode = 16;  // 0: 25 G, 1: 2.5 G, else the G value
  int16_t pin = 1234;
  uint16_t features = 0;
  int16_t tempWord = 0;  // 0x00FF: no temperature sensor
  int16_t humidK = 1, humidM = 1;
  uint8_t memoryLimit = 0;
  std::string password;
  AccPar x{100, 1, 2, 3, 4, 5, 6}, y, z;
  std::string customText, extSwDesc;
  // Version 0: bias marker and biases.
  uint16_t hasBias = 0;
  uint8_t xBias = 0, yBias = 0, zBias = 0;
};
Bytes ParametersPayload(const Parameters& p, int version);  // 132 bytes, 140 for version 8

// ----------------------------------------------------------- start settings
struct StartSettings {
  uint32_t start = 0, stop = 0;  // DOS date-times (start <= 1: button)
  uint16_t sensors = 0;          // sensor bits
  uint16_t flags = 0;
  uint16_t tempInterval = 60, humidInterval = 60, gpsInterval = 0, angleInterval = 0;
  uint16_t accLevelX = 0, accLevelY = 0, accLevelZ = 0;
  uint16_t angleDifX = 0, angleDifY = 0, angleDifZ = 0;
  int16_t accAlarmLevel = 0;
  uint16_t accAlarmTime = 0;
  int16_t tempHigh = 0, tempLow = 0, humidHigh = 0, humidLow = 0;
  int16_t horizonX = 0, horizonY = 0;
  uint8_t tiltLevel = 0;
  int16_t minor = 3;  // version 1
  bool marker = true; // version 1
  std::string gsmNumber, apn, backupNumber;
  int16_t accAlarmLevelX = 0, accAlarmLevelY = 0, accAlarmLevelZ = 0;
  uint16_t accAlarmTimeX = 0, accAlarmTimeY = 0, accAlarmTimeZ = 0;
  uint16_t pressureInterval = 0;
  int16_t pressureHigh = 0, pressureLow = 0, pressureTemp = 0, pressureFact = 0;
  uint8_t alarmIntervals[5] = {0, 0, 0, 0, 0};
  int16_t dvaTriggLevel = 0;
};
Bytes StartSettingsPayload(const StartSettings& s, int version);

// ------------------------------------------------------- GSM/GPS schedule
struct Condition {
  uint32_t flags = 0;
  int32_t time = -1;
  int16_t winIntervall = 0, winTime = 0;
};
Bytes SchedulePayload(const std::vector<Condition>& c);  // 12 bytes per record

// ---------------------------------------------------------------- remarks
struct Remark {
  double targetX = 0, targetY = 0, offsetX = 0, offsetY = 0;
  std::string text;
};
Bytes RemarksPayload(const std::vector<Remark>& r, int version);  // 75, 67 or 75 bytes each

// ----------------------------------------------------------------- debug
struct AcdSeries {
  int32_t stamp = 0;  // > 0 closes the series
  std::vector<int16_t> xyz;  // X, Y, Z per sample
};
Bytes DebugPayload(const std::vector<AcdSeries>& s);

// ---------------------------------------------------------- measurements
// Elements of block versions 1 and 2 (tag word plus bytes); the record builder
// sets bit 12 on the last element of a record.
namespace dat {
Bytes Temp(int tenths);             // kind 000, signed 12 bits
Bytes Humid(int tenths);            // kind 001
Bytes Status(uint16_t bits);        // kind 010: bit 3 reset, 0-2 external switch
Bytes SensorId(uint16_t id);        // kind 011 (version 2)
Bytes SensorDef(int32_t serial, uint16_t kinds);  // kind 100 sub-kind 000 (version 2)
Bytes Pressure(uint16_t mbar);      // kind 100 sub-kind 001 (version 2)
Bytes Angle2(int8_t x, int8_t y);   // kind 101, 4 bytes
Bytes AngleWord(uint16_t w);        // kind 101, 2 bytes (older angle word)
Bytes Acc(int16_t x, int16_t y, int16_t z, uint16_t lx, uint16_t ly, uint16_t lz);  // kind 110
Bytes Extra(std::string_view text); // kind 111, text plus terminating zero
// Version 0 elements.
Bytes V0Temp(int tenths);           // kinds 001 / 100 by sign
Bytes V0Humid(int tenths, int tilt = 0);
Bytes V0Acc(int maxCounts, int x, int y, int z, int duration);  // packed, 10 bytes after the tag
Bytes V0Extra(std::string_view text);
}  // namespace dat

// The text of a GPS fix as a logger writes it, in fixed columns:
// "T2024-03-01 10:00:00$P100000 5742.5340N,01158.4760E,$S72.5;" (date and
// clock time, "$P", the fix time hhnnss, latitude ddmm.mmmmH and longitude
// dddmm.mmmmH each ended by ",", "$S" and the speed in km/h, ";").  The fix is
// taken at the clock time; `lat` and `lon` are degrees, north and east positive.
std::string GpsText(int year, int month, int day, int secondOfDay, double lat, double lon, double speed);

// Raw acceleration counts per g of a logger with the maximum-G setting `maxG`.
int CountsPerG(int maxG);

// Collects records (time stamp + elements) into DAT blocks of at most 65535 bytes.
class DatRecordBuilder {
 public:
  explicit DatRecordBuilder(int version) : version_(version) {}
  void Record(uint32_t stamp, const std::vector<Bytes>& elements);
  // The blocks (headers included), one after another.
  Bytes Blocks() const;
  const std::vector<Bytes>& Payloads() const { return payloads_; }

 private:
  int version_;
  std::vector<Bytes> payloads_;
};

// Steps a DOS time stamp one minute at a time over days 1-28 of each month.
class MinuteClock {
 public:
  MinuteClock(int year, int month, int day, int secondOfDay)
      : year_(year), month_(month), day_(day), t_(secondOfDay) {}
  uint32_t Step();  // one minute on; the new stamp
  uint32_t Stamp() const;
  int SecondOfDay() const { return t_; }
  int Year() const { return year_; }
  int Month() const { return month_; }
  int Day() const { return day_; }

 private:
  int year_, month_, day_, t_;
};

// What the measurements look like.  Noise: every minute any temperature and
// humidity, shocks in a quarter of the rows, one fixed position (the worst case
// for drawing).  Journey: what a logger on a shipment records, a trip between two
// warehouses by truck and plane and back, over and over (see JourneyRecords).
enum class Shape { kNoise, kJourney };

// A recording of about `size` bytes: PAR v8, INI v10, GGV v1 and DAT v2 blocks;
// the siblings are a status file (STA v2) and a remark file (REM v2).
struct Recording {
  Bytes dat, sta, rem;
};
Recording MakeRecording(size_t size, uint32_t seed = 1, Shape shape = Shape::kNoise);

// Appends records of the journey shape from `clock` on until the records and
// `bytes` (what the file already holds) reach `size`; returns the new total.
// Sensor indexes 0 (a temperature and humidity probe) and 1 (a temperature
// probe) must be defined.  Shocks stay within `maxG`, the logger's range.
size_t JourneyRecords(DatRecordBuilder& dat, MinuteClock& clock, size_t bytes, size_t size, uint32_t seed,
                      int maxG);

// A recording of about `size` bytes in block versions the older loader reads
// too (PAR v6, INI v6, DAT v2, records every minute), with the same mix of
// values as MakeRecording's.
Bytes MakeOlderRecording(size_t size, uint32_t seed = 3);

}  // namespace recording
