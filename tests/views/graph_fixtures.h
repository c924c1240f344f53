// Small recordings for the graph tests, built row by row in a store, and the
// geometry a drawing would leave, set by hand.
#pragma once

#include <string>

#include "datamodel/recording/tr_data_db.h"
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

}  // namespace tavrilon::test
