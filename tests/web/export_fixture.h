// Recordings for the browser export tests, written from the block layouts:
// temperatures and humidities at equal and different times, a clock that goes
// back, two temperatures in a row (DOS times: even seconds), and GPS texts north/east, south/west, at
// 1970-01-01 00:00:10, damaged and without a position.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "datamodel/recording/tr_data_db.h"
#include "recording_builder/recording_builder.h"
#include "test_support.h"

namespace tavrilon::test {

inline uint32_t At(int day, int hour, int minute, int second) {
  return recording::DosTime(2024, 3, day, hour, minute, second);
}

// Writes the recording as <folder>/<name> and returns the file's name.
inline std::string WriteExportFixture(const std::string& folder, const std::string& name, bool positions) {
  using namespace recording;
  DatRecordBuilder dat(2);
  const auto gps = [&](std::vector<Bytes> e, const char* text) {
    if (positions) e.push_back(dat::Extra(text));
    return e;
  };
  dat.Record(At(1, 10, 0, 0), gps({dat::Temp(215), dat::Humid(455)},
                                  "T2024-03-01 10:00:00$P100000 5730.0000N,01115.0000E,$S3.0;"));
  dat.Record(At(1, 10, 0, 2), gps({dat::Humid(460)}, "Tgps fix lost"));
  dat.Record(At(1, 10, 0, 4), gps({dat::Temp(216)}, "T2024-03-01 10:00:02$P100002 5730.0000S,01115.0000W,$S3.5;"));
  dat.Record(At(1, 10, 0, 6), gps({dat::Temp(217), dat::Temp(218)},
                                  "T2024-03-01 10:0x:03$P100003 5730.0000N,01115.0000E,$S3.0;"));
  // A logger's clock set back: a new block starts earlier.
  DatRecordBuilder later(2);
  later.Record(At(1, 9, 59, 0), gps({dat::Humid(500)}, "T2024-03-01 09:59:00$S0.0;"));
  later.Record(At(2, 0, 0, 0), gps({dat::Temp(-50)}, "T1970-01-01 00:00:10$P000010 4500.0000N,00730.0000E,$S1.5;"));
  Parameters par;
  StartSettings ini;
  ini.start = At(1, 9, 0, 0);
  ini.stop = At(3, 0, 0, 0);
  Bytes file;
  for (const Bytes& b : {Block("PAR", 6, ParametersPayload(par, 6)), Block("INI", 6, StartSettingsPayload(ini, 6)),
                         dat.Blocks(), later.Blocks()})
    file.insert(file.end(), b.begin(), b.end());
  const std::string fileName = folder + "/" + name;
  std::ofstream out(fileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return fileName;
}

inline std::unique_ptr<TTRDataDB> LoadExportFixture(bool positions, const std::string& name = "ROUTE.DAT") {
  const std::string file = WriteExportFixture(MakeTempDir("exp"), name, positions);
  return std::make_unique<TTRDataDB>(file, false, "", false);
}

}  // namespace tavrilon::test
