// graph_render FILE.DAT out.png|out.pdf [options]: draws one page of a
// recording's graph as the program shows it.
//   --size WxH        picture size in pixels (default 1920x1080)
//   --mode M          1min 10min 1hour 12hours 24hours 5days 10days 20days 40days all
//   --page N          page number, counted from 0 (negative: from the end)
//   --bw              black and white instead of colour
//   --channels LIST   comma list of rh,temp,accx,accy,accz,tilt,time,gps,angle,extsw,pressure
//   --utc             the recording's times are UTC: show local times
// A name ending in ".pdf" prints the page onto an A4 landscape page at 300 dpi.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "datamodel/recording/tr_data_db.h"
#include "foundation/user_interaction.h"
#include "views/graph/graph_drawing.h"
#include "views/graph/tr_data_graph.h"

using namespace tavrilon;

namespace {

// Sends messages raised while loading or drawing to stderr, so that a run never stops at a window
// nobody can close. A message dialog is answered mrOk, whatever buttons its arguments ask for, so
// a question counts as agreed to.
class QuietDialogs : public TVECustomUserInteraction {
 public:
  int DoMessageDlg(const TMessageDlgArgs& a) override {
    std::fprintf(stderr, "%s\n", a.msg.c_str());
    return mrOk;
  }
  void DoShowMessage(const std::string& msg, int, int) override { std::fprintf(stderr, "%s\n", msg.c_str()); }
};

// The name has to match exactly, case included. On an unknown name `m` keeps its value.
bool ParseMode(const std::string& s, TScaleMode& m) {
  static const std::map<std::string, TScaleMode> modes = {
      {"1min", TScaleMode::sm1min},     {"10min", TScaleMode::sm10min},   {"1hour", TScaleMode::sm1hour},
      {"12hours", TScaleMode::sm12hours}, {"24hours", TScaleMode::sm24hours}, {"5days", TScaleMode::sm5days},
      {"10days", TScaleMode::sm10days}, {"20days", TScaleMode::sm20days}, {"40days", TScaleMode::sm40days},
      {"all", TScaleMode::smAll}};
  auto it = modes.find(s);
  if (it == modes.end()) return false;
  m = it->second;
  return true;
}

// Replaces `out` with the channels of a comma list. An unknown name ends the parse at once, with
// `out` holding the channels read up to there, so the result is only to be used on true.
bool ParseChannels(const std::string& list, TScales& out) {
  static const std::map<std::string, TScaleItem> names = {
      {"rh", TScaleItem::fsRh},     {"temp", TScaleItem::fsTemp},   {"accx", TScaleItem::fsAccX},
      {"accy", TScaleItem::fsAccY}, {"accz", TScaleItem::fsAccZ},   {"tilt", TScaleItem::fsTilt},
      {"time", TScaleItem::fsTime}, {"gps", TScaleItem::fsGPS},     {"angle", TScaleItem::fsAngle},
      {"extsw", TScaleItem::fsExtSw}, {"pressure", TScaleItem::fsPressure}};
  out = {};
  size_t start = 0;
  // With `<=` an empty last name is looked up too. "rh," has size 3: after "rh" start is 3, the
  // name is empty, and the list is refused. "rh,temp" has size 7: the second find gives npos, cut
  // to 7, start becomes 8 and the loop ends.
  while (start <= list.size()) {
    const size_t end = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, end - start);
    auto it = names.find(name);
    if (it == names.end()) return false;
    out.Include(it->second);
    start = end + 1;
  }
  return true;
}

// Returns the exit code 2 for a bad command line, so that main can return the call itself; a
// failed load or drawing ends with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: graph_render FILE.DAT out.png|out.pdf [--size WxH] [--mode M] [--page N] [--bw]\n"
               "                    [--channels rh,temp,accx,accy,accz,tilt,time,gps,angle,extsw,pressure] "
               "[--utc]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  // Has to come before the QApplication, which picks its platform plugin when constructed. Without
  // a choice in the environment the offscreen one is taken, so no display is needed.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  SetUserInteraction(std::make_shared<QuietDialogs>());
  const std::string in = argv[1], out = argv[2];
  int width = 1920, height = 1080, page = 0;
  bool bw = false, utc = false;
  TScaleMode mode = TScaleMode::smAll;
  TScales channels;
  bool haveChannels = false;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that needs a value but stands last matches none of its branches and ends in the
    // usage text.
    const bool hasValue = i + 1 < argc;
    if (a == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 50 || height < 50) return Usage();
    } else if (a == "--mode" && hasValue) {
      if (!ParseMode(argv[++i], mode)) return Usage();
    } else if (a == "--page" && hasValue) {
      page = std::atoi(argv[++i]);
    } else if (a == "--channels" && hasValue) {
      if (!ParseChannels(argv[++i], channels)) return Usage();
      haveChannels = true;
    } else if (a == "--bw") {
      bw = true;
    } else if (a == "--utc") {
      utc = true;
    } else {
      return Usage();
    }
  }
  try {
    TTRDataDB db(in, false, ".DAT .PAR .INI .STA .REM", false);
    TTRDataGraph graph;
    graph.SetShowUTCTimeZone(utc);
    graph.SetGScaleFact(db.GetARF());
    // The graph gets the address of `db`, which is declared first and so is destroyed after the
    // graph.
    graph.SetDb(&db);
    graph.SetSerial(db.SerialNumber());
    if (haveChannels) graph.SetScales(channels);
    // The curves of the first sensors the recording names (0: internal sensor).
    if (!db.TempSensors().empty()) graph.SetShowTempSensor(db.TempSensors().front());
    if (!db.RhSensors().empty()) graph.SetShowRhSensor(db.RhSensors().front());
    graph.SetColorMode(bw ? TColorMode::cmBlackWhite : TColorMode::cmColor);
    graph.SetOptimalScales();
    graph.SetScaleMode(mode);
    // Counts back from the end: with 5 pages, -1 becomes 4, the last page. The count is asked for
    // only after the scales and the mode are set.
    if (page < 0) page += graph.PageCount();
    graph.SetCurrentPage(page);
    // Case matters, and something must stand before the ending: "a.pdf" is printed, while "a.PDF"
    // goes the picture way.
    const bool pdf = out.size() > 4 && out.compare(out.size() - 4, 4, ".pdf") == 0;
    if (pdf) {
      QPrinter printer(QPrinter::HighResolution);
      printer.setResolution(300);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(out));
      printer.setPageOrientation(QPageLayout::Landscape);
      // The painter begins the document at once, so resolution, format, file name and orientation
      // are set on the printer before it.
      QPainter painter(&printer);
      const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
      graph.SetIsPrinting(true);
      PrintTo(graph, painter, r.width() - 1, r.height() - 1, 0, 0);
      graph.SetIsPrinting(false);
      if (!painter.end()) throw Exception("Cannot write " + out);
    } else {
      QImage image(width, height, QImage::Format_RGB32);
      // A new QImage holds undefined pixels, so the background is painted first.
      image.fill(Qt::white);
      graph.SetClientSize(width, height);
      QPainter painter(&image);
      DrawWholePage(graph, painter, QRect(0, 0, width, height), true);
      painter.end();
      // Qt picks the picture format by the ending of the name and returns false for one it cannot
      // write. The painter has ended by then, so the image is complete.
      if (!image.save(QString::fromStdString(out))) throw Exception("Cannot write " + out);
    }
    // Pages are printed counting from 1, while --page counts from 0: page 0 of 5 reads "page 1 of
    // 5".
    std::printf("%s: %d rows, page %d of %d\n", out.c_str(), db.Count(), graph.CurrentPage() + 1,
                graph.PageCount());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "graph_render: %s\n", e.what());
    return 1;
  }
  return 0;
}
