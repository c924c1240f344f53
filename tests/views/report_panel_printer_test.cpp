// A report window's panel on paper: every page keeps its ink inside the
// printable area of the printer's page layout, and inside the report's own
// margins on the sheet.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QWidget>

#include "report_test_support.h"
#include "test_support.h"
#include "views/print/report_panel_printer.h"
#include "views/reports/hi_acc_rpt_frm.h"
#include "views/reports/hist_rpt_frm.h"

namespace tavrilon {
namespace {

// A panel inked from edge to edge, two and a half pages high.
std::unique_ptr<QWidget> InkedPanel() {
  auto panel = std::make_unique<QWidget>();
  panel->setAttribute(Qt::WA_DontShowOnScreen);
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  // The dark Window colour fills the background up to the edges. At 0x40 per channel it is far
  // below the 245 above which PdfPageInk takes a pixel for white paper.
  pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  panel->setPalette(pal);
  panel->resize(700, 2400);
  return panel;
}

TEST(ReportPanelPrinter, InkStaysInsideThePrintableAreaAndTheReportsMargins) {
  // The printer's own unprintable border, separate from the report margins in each setup. The dpi
  // below is for measuring the finished pages only; printing runs at 300.
  const double marginMm = 5;
  const int dpi = 100;
  TReportPageSetup summary;
  summary.paper = QPageSize(QPageSize::A4);
  // In inches: 0.5 at the sides and 1.2 at top and bottom.
  summary.marginsMm = QMarginsF(12.7, 30.48, 12.7, 30.48);
  summary.headerMm = 5.08;
  summary.keepSectionsWhole = true;
  const struct Setup {
    const char* name;
    // Held by value, because two of the setups come from forms that are temporaries and are gone
    // after this statement.
    TReportPageSetup setup;
  } setups[] = {{"top 10", TfrmHiAccRpt().PageSetup()},
                {"histogram", TfrmHistRpt().PageSetup()},
                {"parameter summary", summary}};
  const struct Printer {
    const char* name;
    QPageSize::PageSizeId paper;
  } printers[] = {{"A4", QPageSize::A4}, {"Letter", QPageSize::Letter}};
  const std::string dir = test::MakeTempDir("panelink");
  const auto panel = InkedPanel();
  // Letter is wider but shorter than A4, so both directions of the page fitting are tried with
  // each setup.
  for (const Printer& pr : printers) {
    for (const Setup& s : setups) {
      // Each round prints to the same file name, so the pages must be measured and kept before the
      // next round replaces them.
      const QString pdf = QString::fromStdString(dir + "/panel.pdf");
      QPrinter printer(QPrinter::HighResolution);
      printer.setResolution(300);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      printer.setPageLayout(QPageLayout(QPageSize(pr.paper), QPageLayout::Portrait,
                                        QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
      const int pages = PrintReportPanel(*panel, printer, s.setup);
      ASSERT_GE(pages, 2) << pr.name << ", " << s.name;
      ASSERT_EQ(test::PdfPages(pdf), pages) << pr.name << ", " << s.name;
      for (int i = 1; i <= pages; ++i) {
        const test::PageInk ink = test::PdfPageInk(pdf, i, dpi, QString::fromStdString(dir));
        ASSERT_FALSE(ink.ink.isNull()) << pr.name << ", " << s.name << " page " << i;
        // 5 mm at 100 dpi is 19.7 pixels, rounded down to a border of 19.
        const QRect printable = test::PrintableAt(ink.page, marginMm, dpi);
        const double px = dpi / 25.4;
        const QMarginsF& m = s.setup.marginsMm;
        const QString at = QString("%1, %2 page %3: ink (%4, %5) to (%6, %7), printable (%8, %9) to (%10, %11)")
                               .arg(pr.name, s.name)
                               .arg(i)
                               .arg(ink.ink.left())
                               .arg(ink.ink.top())
                               .arg(ink.ink.right())
                               .arg(ink.ink.bottom())
                               .arg(printable.left())
                               .arg(printable.top())
                               .arg(printable.right())
                               .arg(printable.bottom());
        EXPECT_TRUE(printable.contains(ink.ink)) << at.toStdString();
        // The panel itself stands inside the report's margins on the sheet.
        EXPECT_GE(ink.ink.left(), static_cast<int>(m.left() * px) - 1) << at.toStdString();
        EXPECT_LE(ink.ink.right(), ink.page.width() - static_cast<int>(m.right() * px)) << at.toStdString();
        EXPECT_LE(ink.ink.bottom(), ink.page.height() - static_cast<int>(m.bottom() * px)) << at.toStdString();
      }
      // Blanks in the setup name become hyphens, as in "panel-ink-A4-top-10".
      test::KeepPdfPages(pdf, QString("panel-ink-%1-%2").arg(pr.name, QString(s.name).replace(' ', '-')));
    }
  }
}

}  // namespace
}  // namespace tavrilon
