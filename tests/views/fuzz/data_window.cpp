// Fuzz target for a recording through the data window's preparation: a .DAT
// file set of any bytes is loaded as the window loads it, moved to local time
// (a UTC recording under a zone with summer time), its axes fitted from the
// extremes the loader's worker finds, its first, middle and last pages drawn
// (remarks included) and its shock-wave data taken.  Input: a mode byte (bit
// 0 older loader, bit 1 local time, bits 2-3 the time zone), then the DAT, PAR,
// INI, STA and REM files separated by "|SIBLING|".  Beyond "no crash": the
// axes fitted from the worker's extremes draw the same pixels as the window
// thread's own fitting; every remark label drawn lies within the coordinate
// limit; a shock wave's series are as long as each other, lie within its
// symmetric axis and give one export line per sample.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <stdlib.h>
#include <time.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datamodel/recording/comment_entry.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/exceptions.h"
#include "foundation/geometry.h"
#include "foundation/tr_settings.h"
#include "fuzz_support.h"
#include "views/graph/graph_drawing.h"
#include "views/graph/graph_scale_extremes.h"
#include "views/graph/tr_data_graph.h"
#include "views/shockwave/shockwave_data.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

void SetUp(TTRDataGraph& g, TTRDataDB& db, bool local) {
  g.SetScaleWidth(40);
  g.SetScales({TScaleItem::fsRh, TScaleItem::fsTemp, TScaleItem::fsAccX, TScaleItem::fsAccY, TScaleItem::fsAccZ,
               TScaleItem::fsTilt, TScaleItem::fsTime, TScaleItem::fsGPS, TScaleItem::fsAngle, TScaleItem::fsExtSw,
               TScaleItem::fsPressure});
  g.SetAccZeroCentered(true);
  g.SetDb(&db, local);
}

QImage Page(TTRDataGraph& g, int page) {
  QImage image(480, 240, QImage::Format_RGB32);
  image.fill(Qt::white);
  g.SetClientSize(image.width(), image.height());
  g.SetCurrentPage(page);
  QPainter p(&image);
  DrawWholePage(g, p, image.rect(), true);
  return image;
}

void CheckShockwave(TTRDataDB& db) {
  if (!db.Data()) return;
  TDataEntry first = db.GetEntry(0);
  const TDateTime stamp = first ? first.Time() : 0;
  const TShockwave w = ExtractShockwave(*db.Data(), stamp, {true, false, true});
  if (!w.found) return;
  const int n = w.SampleCount();
  FUZZ_CHECK(w.axisMin == -w.axisMax);
  for (int a = 0; a < 3; ++a) {
    if (!w.active[static_cast<size_t>(a)]) continue;
    FUZZ_CHECK(static_cast<int>(w.series[static_cast<size_t>(a)].size()) == n);
    for (float v : w.series[static_cast<size_t>(a)]) FUZZ_CHECK(!(std::fabs(v) > w.axisMax));
  }
  const std::string csv = ShockwaveCsv(w);
  size_t lines = 0;
  for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) ++lines;
  FUZZ_CHECK(lines == static_cast<size_t>(n) + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "data_window";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  AnsweringDialogs().answer = mrNo;
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  TTRSettings::UseNewDataParser = !(mode & 1);
  const bool local = mode & 2;
  UseFuzzZone((mode >> 2) & 3);
  const char* const kExtensions[] = {".DAT", ".PAR", ".INI", ".STA", ".REM"};
  const std::string base = FuzzFolder() + "/RECORDING";
  for (const char* ext : kExtensions) WriteFuzzFile(base + ext, in.Until("|SIBLING|"));

  std::unique_ptr<TTRDataDB> db;
  TGraphScaleExtremes extremes;
  try {
    db = std::make_unique<TTRDataDB>(base + ".DAT", false, ".DAT .PAR .INI .STA .REM", false);
    extremes = PrepareGraphRecording(*db, local);
  } catch (const Exception&) {
    return 0;  // the window shows the load's error
  }
  TTRDataGraph fitted, own;
  SetUp(fitted, *db, local);
  SetUp(own, *db, local);
  bool fit = true;
  try {
    fitted.SetOptimalScales(extremes);
    own.SetOptimalScales();
  } catch (const Exception&) {
    fit = false;
  }
  const int last = fitted.PageCount() - 1;
  for (const int page : {0, last / 2, last}) {
    QImage a, b;
    try {
      a = Page(fitted, page);
      b = Page(own, page);
    } catch (const Exception&) {
      continue;
    }
    // A recording without rows keeps each graph's time axis at the moment
    // the graph was made: the two may be a second apart.
    if (fit && db->Count() > 0) FUZZ_CHECK(a == b);
    for (TCommentEntry* c = db->Comments(); c; c = c->GetNext()) {
      if (!c->InView()) continue;
      FUZZ_CHECK(std::abs(c->DPos().X) <= kCoordLimit && std::abs(c->DPos().Y) <= kCoordLimit);
    }
  }
  CheckShockwave(*db);
  return 0;
}
