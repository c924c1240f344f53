// A recording for the printed reports, built from the block layouts: one day
// of every sensor (temperature, humidity, pressure, angles, acceleration
// events, status bits), a two-line user information, GSM alarms on a
// schedule, then a graph over it. Tilt is a sensor of the older start
// settings only (version 1): that recording has acceleration, temperature,
// humidity and tilt.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/recording/tr_data_db.h"
#include "recording_builder/recording_builder.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon::test {

// `rows`, when given, records the data in place of the day of every sensor.
inline std::string WriteReportRecording(const std::string& dir, int iniVersion = 10,
                                        const std::function<void(recording::DatRecordBuilder&)>& rows = {}) {
  using namespace recording;
  Parameters par;
  par.serialNumber = 515151;
  par.maxGCode = 16;
  par.features = 0x0001 | 0x0004 | 0x0040;
  par.customText = "Pallet 7 to Oslo\r\nHandle with care";
  par.extSwDesc = "Door";
  StartSettings ini;
  ini.start = DosTime(2024, 5, 1, 0, 0, 0);
  ini.stop = DosTime(2024, 5, 9, 0, 0, 0);
  ini.sensors = iniVersion >= 2 ? 0x01FF : 0x3F;
  ini.flags = 0x0106;
  ini.tiltLevel = 3;
  ini.gsmNumber = "+46700000000";
  ini.apn = "internet";
  ini.accLevelX = ini.accLevelY = ini.accLevelZ = 100;
  ini.pressureInterval = 60;
  ini.pressureHigh = 1100;
  ini.pressureLow = 900;
  const std::vector<Condition> ggv = {{0x10101, 3600, 0, 0}, {0x20000, -1, static_cast<int16_t>(0x8005), 120}};
  Bytes file;
  for (const Bytes& b : {Block("PAR", 8, ParametersPayload(par, 8)),
                         Block("INI", iniVersion, StartSettingsPayload(ini, iniVersion)),
                         Block("GGV", 1, SchedulePayload(ggv))})
    file.insert(file.end(), b.begin(), b.end());
  DatRecordBuilder dat(2);
  for (int m = 0; m < (rows ? 0 : 1440); m += 5) {
    std::vector<Bytes> el = {dat::Temp(150 + (m * 7) % 120 - 40), dat::Humid(300 + m % 400)};
    if (m % 30 == 0) el.push_back(dat::Pressure(static_cast<uint16_t>(m == 600 ? 1013 : 990 + m % 20)));
    if (m % 60 == 0) el.push_back(dat::Angle2(static_cast<int8_t>(m % 50 - 20), static_cast<int8_t>(10 - m % 35)));
    if (m % 20 == 0) {
      const int k = m / 20;
      el.push_back(dat::Acc(static_cast<int16_t>(60 + (k * 37) % 700), static_cast<int16_t>(-(40 + (k * 53) % 650)),
                            static_cast<int16_t>(30 + (k * 29) % 500), static_cast<uint16_t>(5 + k % 9),
                            static_cast<uint16_t>(4 + k % 7), static_cast<uint16_t>(3 + k % 5)));
    }
    if (m % 240 == 0) el.push_back(dat::Status(0x5));
    dat.Record(DosTime(2024, 5, 1, m / 60, m % 60, 0), el);
  }
  if (rows) rows(dat);
  const Bytes blocks = dat.Blocks();
  file.insert(file.end(), blocks.begin(), blocks.end());
  const std::string name = dir + "/REPORT.DAT";
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return name;
}

struct ReportRecording {
  std::unique_ptr<TTRDataDB> db;
  TTRDataGraph graph;
  explicit ReportRecording(const std::string& dir, int iniVersion = 10,
                           const std::function<void(recording::DatRecordBuilder&)>& rows = {})
      : db(std::make_unique<TTRDataDB>(WriteReportRecording(dir, iniVersion, rows), false, "", false)) {
    graph.SetGScaleFact(db->GetARF());
    graph.SetDb(db.get());
    graph.SetSerial(db->SerialNumber());
    graph.SetOptimalScales();
    graph.SetVerticalLine(graph.ScaleTime().Min);
    graph.SetScaleMode(TScaleMode::sm12hours);
    graph.LayoutPageTimes();
  }
};

}  // namespace tavrilon::test
