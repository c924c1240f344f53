#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <fstream>

#include "foundation/format.h"
#include "foundation/user_locale.h"
#include "graph_fixtures.h"
#include "recording_builder/recording_builder.h"
#include "test_support.h"
#include "views/graph/graph_drawing.h"
#include "views/graph/graph_time_text.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {
namespace {

// Two days of a logger with serial number 424242, built from the block layouts.
std::string WriteRecording(const std::string& dir) {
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

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(GraphPrint, PdfPageHoldsSerialDatesAndPageNumber) {
  const std::string dir = test::MakeTempDir("print");
  TTRDataDB db(WriteRecording(dir), false, "", false);
  ASSERT_GT(db.Count(), 200);
  TTRDataGraph g;
  g.SetGScaleFact(db.GetARF());
  g.SetDb(&db);
  g.SetSerial(db.SerialNumber());
  g.SetOptimalScales();
  g.SetVerticalLine(g.ScaleTime().Min);
  g.SetScaleMode(TScaleMode::sm24hours);
  const int widthBefore = g.ScaleWidth(), heightBefore = g.ScaleHeight();
  const QString pdf = QString::fromStdString(dir + "/page.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    const QRect r = printer.pageLayout().paintRectPixels(300);
    g.SetIsPrinting(true);
    PrintTo(g, painter, r.width() - 1, r.height() - 1, 0, 0);
    g.SetIsPrinting(false);
    ASSERT_TRUE(painter.end());
  }
  EXPECT_EQ(g.ScaleWidth(), widthBefore);
  EXPECT_EQ(g.ScaleHeight(), heightBefore);
  const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("#424242")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(
      Fmt("Page %d / %d", g.CurrentPage() + 1, g.PageCount()))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(GraphDateText(g.ScaleTime().PageTimeMin))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(GraphDateText(g.ScaleTime().PageTimeMax))));
  const QString info = RunTool("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n"))) << info.toStdString();
}

}  // namespace
}  // namespace tavrilon
