// A small recording with its sibling files, written straight from the block
// layouts, for the recording-store tests.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "datamodel/recording/row_text.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"
#include "recording_builder/recording_builder.h"
#include "test_support.h"

namespace tavrilon::test {

inline void WriteBytes(const std::string& name, const Bytes& b) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::string ReadText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Settings back to their starting values for the life of the object.
struct ScopedSettings {
  ScopedSettings() { TTRSettings::Reset(); }
  ~ScopedSettings() { TTRSettings::Reset(); }
};

inline uint32_t FixtureTime(int day, int hour, int minute, int second) {
  return recording::DosTime(2024, 3, day, hour, minute, second);
}

// The fixture: REC.DAT (PAR v6, INI v6, DAT blocks of `datVersion` 1 or 2),
// rec.sta (STA v1) and Rec.Rem (REM v2, two remarks) in a new folder.  The
// records: two sensors' temperatures at one time, humidity, status bits,
// angles, acceleration events (one within the first 2.5 s), a position line
// a duplicated record time and (full) the values only the new path reads.  Returns the name of the .DAT file.
inline std::string MakeFixture(int datVersion = 2, bool full = true) {
  using namespace recording;
  const std::string dir = MakeTempDir("rec");
  Parameters par;
  // A logger writing DAT version 1 counts tenths of G (25 G range).
  par.maxGCode = datVersion == 1 ? 25 : 16;
  par.serialNumber = 4711;
  par.pin = 1234;
  par.password = "pw";
  StartSettings ini;
  ini.start = FixtureTime(1, 8, 0, 0);
  ini.stop = FixtureTime(2, 8, 0, 0);
  ini.horizonX = 3;
  ini.horizonY = -4;
  DatRecordBuilder dat(datVersion);
  auto angle = [&](int8_t x, int8_t y) { return datVersion == 1 ? dat::AngleWord(0x7FFF) : dat::Angle2(x, y); };
  dat.Record(FixtureTime(1, 8, 0, 0), {dat::Temp(215), dat::Humid(455), dat::Status(0x5)});
  dat.Record(FixtureTime(1, 8, 0, 2), {dat::Acc(150, -220, 30, 12, 8, 5)});  // within 2.5 s
  dat.Record(FixtureTime(1, 8, 1, 0), {dat::Temp(-35), dat::Temp(240), dat::Humid(1000), angle(5, -7)});
  dat.Record(FixtureTime(1, 8, 2, 0), {dat::Acc(-150, 99, 4000, 10, 9, 40000)});
  dat.Record(FixtureTime(1, 8, 3, 0), {dat::Status(0xD), dat::Extra("Tgps fix lost")});
  // Records only the new path reads in full: an earlier record time, a
  // sensor's value, a pressure, a position line.
  if (full) dat.Record(FixtureTime(1, 8, 2, 0), {dat::Temp(199)});
  dat.Record(FixtureTime(1, 9, 0, 0), {dat::Acc(2000, 2100, -2200, 300, 200, 100), dat::Humid(0)});
  dat.Record(FixtureTime(2, 0, 0, 0), {dat::Temp(100), dat::Humid(1000)});
  if (full && datVersion == 2) {
    dat.Record(FixtureTime(2, 1, 0, 0), {dat::SensorId(0), dat::SensorDef(555, 0x01)});
    dat.Record(FixtureTime(2, 1, 0, 0), {dat::SensorId(0), dat::Temp(77), dat::Pressure(1013)});
    dat.Record(FixtureTime(2, 1, 1, 0), {dat::Pressure(990)});
    dat.Record(FixtureTime(2, 1, 2, 0), {dat::Extra("T2024-03-02 01:02:00  010200 5740.1234N 01158.5678E $P$S12.5;")});
  }
  Bytes datFile;
  for (const Bytes& b : {Block("PAR", 6, ParametersPayload(par, 6)), Block("INI", 6, StartSettingsPayload(ini, 6)),
                         dat.Blocks()})
    datFile.insert(datFile.end(), b.begin(), b.end());
  WriteBytes(dir + "/REC.DAT", datFile);
  Status st;
  WriteBytes(dir + "/rec.sta", Block("STA", 1, StatusPayload(st, 1)));
  WriteBytes(dir + "/Rec.Rem", Block("REM", 2, RemarksPayload({{45352.5, 21.5, 0.25, 0.5, "Door opened"},
                                                               {45352.75, -3.5, 0.1, -0.1, "Lid closed"}},
                                                              2)));
  return dir + "/REC.DAT";
}

inline const char* kSiblings = ".DAT .PAR .INI .STA .REM";

// The debug listing of every row (one block per row).
inline std::string RowsListing(TTRDataDB& db) {
  TRowTextWriter writer(db.Rows(), nullptr);
  std::string out;
  for (int r = 0; r < db.Count(); ++r) writer.AppendDebug(r, out);
  return out;
}

}  // namespace tavrilon::test
