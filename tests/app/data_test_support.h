// Recordings and a window set-up for the data window's tests.
#pragma once

#include "mouse_events.h"

#include <QApplication>
#include <QMouseEvent>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/data/tq_data_frm.h"
#include "recording_builder/recording_builder.h"
#include "test_support.h"

namespace tavrilon::test {

inline void WriteFile(const std::string& name, const recording::Bytes& b) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A recording of logger 4711 (a 16 G logger): its PAR and INI blocks,
// `extraBlocks`, then the records of `dat`, written to `path`.
inline std::string WriteRecordingFile(const std::string& path, const recording::DatRecordBuilder& dat,
                                      const recording::Bytes& extraBlocks = {}) {
  using namespace recording;
  Parameters par;
  par.serialNumber = 4711;
  StartSettings ini;
  Bytes file = Block("PAR", 8, ParametersPayload(par, 8));
  const Bytes i = Block("INI", 10, StartSettingsPayload(ini, 10));
  file.insert(file.end(), i.begin(), i.end());
  file.insert(file.end(), extraBlocks.begin(), extraBlocks.end());
  const Bytes blocks = dat.Blocks();
  file.insert(file.end(), blocks.begin(), blocks.end());
  WriteFile(path, file);
  return path;
}

// A day of rows every 10 minutes (temperature, humidity; an event every two
// hours), with external sensors defined as `defs` (serial, kinds: 1 temperature,
// 2 humidity) before the first row; `rowCount` rows (a day: 144).
struct TSensorDef {
  int32_t serial;
  uint16_t kinds;
};
inline std::string WriteDayRecording(const std::string& dir, const std::string& name,
                                     const std::vector<TSensorDef>& defs = {}, bool rows = true,
                                     const recording::Bytes& extraBlocks = {}, int rowCount = 144) {
  using namespace recording;
  DatRecordBuilder dat(2);
  std::vector<Bytes> head;
  for (size_t k = 0; k < defs.size(); ++k) {
    head.push_back(dat::SensorId(static_cast<uint16_t>(k + 1)));
    head.push_back(dat::SensorDef(defs[k].serial, defs[k].kinds));
  }
  if (!head.empty()) dat.Record(DosTime(2024, 5, 1, 0, 0, 0), head);
  for (int m = 0; rows && m < 10 * rowCount; m += 10) {
    std::vector<Bytes> el = {dat::Temp(200 + m % 70), dat::Humid(400 + m % 300)};
    if (m % 120 == 60) el.push_back(dat::Acc(300, -200, 100, 10, 10, 10));
    dat.Record(DosTime(2024, 5, 1, m / 60, m % 60, 0), el);
  }
  return WriteRecordingFile(dir + "/" + name, dat, extraBlocks);
}

// A host whose options are the given ones and that notes what it was asked.
struct FakeDataHost {
  TDataFrmOptions options;
  std::vector<std::string> opened;
  std::vector<std::string> ran;
  TTRWebServerModule* webServer = nullptr;
  TDataFrmHost Host() {
    TDataFrmHost h;
    h.webServer = [this] { return webServer; };
    h.options = [this] { return options; };
    h.openTQFile = [this](const std::string& f) {
      opened.push_back(f);
      return true;
    };
    h.runMainAction = [this](const std::string& a) { ran.push_back(a); };
    return h;
  }
};

}  // namespace tavrilon::test
