// Small recordings for the graph tests, built row by row in a store, and the
// geometry a drawing would leave, set by hand.
#pragma once

#include <fstream>
#include <string>

#include "datamodel/recording/tr_data_db.h"
#include "recording_builder/recording_builder.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon::test {

inline constexpr TDateTime kT0 = 45352.0;  // 2024-03-01 00:00
inline constexpr TDateTime kMinute = 1.0 / 1440;

inline TDataEntry AddRow(TTRDataDB& db, TDateTime t) { return db.FindEntry(t, true, db.Count()); }

inline TAccEntry AddAcc(TDataEntry row, int16_t x, int16_t y, int16_t z, int32_t tid = 0) {
  TAccEntry a = row.AddAccEntry();
  a.set_x(x);
  a.set_y(y);
  a.set_z(z);
  a.set_x_tid(tid);
  a.set_y_tid(tid);
  a.set_z_tid(tid);
  a.set_length(tid);
  return a;
}

// A page of 1000 pixels from x 100 showing `days` from kT0; vertical axes
// with 100 pixels per unit around y 500.
inline void SetGeometry(TTRDataGraph& g, double days = 1) {
  g.SetGraphStart(100);
  g.SetClientSize(1100, 700);
  TScale& t = g.MutableScaleTime();
  t.PageTimeMin = kT0;
  t.PageTimeMax = kT0 + days;
  t.PixStep = 1000 / days;
  t.Zero = 100;
  for (TScale* s : {&g.MutableScaleAcc(), &g.MutableScaleRh(), &g.MutableScaleTemp(), &g.MutableScalePressure()}) {
    s->PixStep = -100;
    s->Zero = 500;
  }
}

// A file of two days of a logger with serial number 424242, built from the block layouts.
inline std::string WriteTwoDayRecording(const std::string& dir) {
  using namespace recording;
  Parameters par;
  par.serialNumber = 424242;
  StartSettings ini;
  Bytes file = Block("PAR", 8, ParametersPayload(par, 8));
  const Bytes i = Block("INI", 10, StartSettingsPayload(ini, 10));
  file.insert(file.end(), i.begin(), i.end());
  DatRecordBuilder dat(2);
  for (int m = 0; m < 2 * 1440; m += 10) {
    std::vector<Bytes> el = {dat::Temp(200 + m % 70), dat::Humid(400 + m % 300)};
    if (m % 120 == 0) el.push_back(dat::Acc(300, -200, 100, 10, 10, 10));
    dat.Record(DosTime(2024, 5, 1 + m / 1440, m / 60 % 24, m % 60, 0), el);
  }
  const Bytes blocks = dat.Blocks();
  file.insert(file.end(), blocks.begin(), blocks.end());
  const std::string name = dir + "/PRINT.DAT";
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return name;
}

}  // namespace tavrilon::test
