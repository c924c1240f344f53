/*
 * Prints one 24-hour graph page of a generated recording to a PDF and checks the result from two
 * sides. The graph must keep its on-screen size and be marked for redrawing, and the PDF, read
 * back through the external pdftotext and pdfinfo programs, must hold the expected texts on a
 * single page.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "foundation/format.h"
#include "foundation/user_locale.h"
#include "graph_fixtures.h"
#include "test_support.h"
#include "views/graph/graph_drawing.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {
namespace {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // A program that cannot start or runs past 30 seconds yields an empty string, so the caller's
  // text checks fail.
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(GraphPrint, PdfPageHoldsSerialDatesAndPageNumber) {
  const std::string dir = test::MakeTempDir("print");
  TTRDataDB db(test::WriteTwoDayRecording(dir), false, "", false);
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
    // The block destroys painter and printer before the PDF is read back.
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    // Same 300 dpi as the printer's resolution, so the rectangle is in the painter's device
    // pixels.
    const QRect r = printer.pageLayout().paintRectPixels(300);
    g.SetIsPrinting(true);
    PrintTo(g, painter, r.width() - 1, r.height() - 1, 0, 0);
    g.SetIsPrinting(false);
    ASSERT_TRUE(painter.end());
  }
  EXPECT_EQ(g.ScaleWidth(), widthBefore);
  EXPECT_EQ(g.ScaleHeight(), heightBefore);
  // The screen draws its page again after the paper's.
  EXPECT_TRUE(g.IsInvalid().Contains(TInvalidateItem::ivGraph));
  const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
  EXPECT_TRUE(text.contains("#424242")) << text.toStdString();
  // CurrentPage() counts from 0: page 0 of 2 prints as "Page 1 / 2".
  EXPECT_TRUE(text.contains(QString::fromStdString(
      Fmt("Page %d / %d", g.CurrentPage() + 1, g.PageCount()))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(DateTimeToStr(g.ScaleTime().PageTimeMin))))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(DateTimeToStr(g.ScaleTime().PageTimeMax))));
  const QString info = RunTool("pdfinfo", {pdf});
  // The newline after the 1 keeps counts such as 12 from matching.
  EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n"))) << info.toStdString();
}

}  // namespace
}  // namespace tavrilon
