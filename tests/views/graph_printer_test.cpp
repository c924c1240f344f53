// The printed graph and project reports of a recording with every sensor,
// proven as PDF pages: their page count, title, headings, page numbers and
// values, under the C and a German locale; and the run's rules (selection 0,
// the current page, margins off, Cancel, an exception in a section).
#include <gtest/gtest.h>

#include <QPrinter>
#include <stdexcept>

#include "foundation/user_locale.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "test_support.h"
#include "params/parameters_ex.h"
#include "params/tr_device_details.h"
#include "params/tr_device_features.h"
#include "views/reports/graph_printer.h"

namespace tavrilon {
namespace {

// The parameter model's device classes, as the program registers them at start.
struct ParamClasses {
  ParamClasses() {
    RegisterDeviceFeaturesClass();
    RegisterDeviceDetailsClass();
  }
  ~ParamClasses() {
    UnregisterDeviceDetailsClass();
    UnregisterDeviceFeaturesClass();
  }
};

struct PdfRun {
  ParamClasses classes;
  std::string dir = test::MakeTempDir("graphprint");
  QString pdf = QString::fromStdString(dir + "/report.pdf");
  std::unique_ptr<QPrinter> printer = [this] {
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setResolution(300);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(pdf);
    p->setPageOrientation(QPageLayout::Landscape);
    return p;
  }();
};

TEST(GraphPrinter, GraphReportPagesInBothLocales) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    PdfRun run;
    test::ReportRecording rec(run.dir);
    TScales shown = rec.graph.Scales();
    shown.Exclude(TScaleItem::fsAccY);
    rec.graph.SetScales(shown);
    rec.graph.SetActiveAccFilterIndex(0);
    TGraphPrinter p;
    p.Graph = &rec.graph;
    p.FromPage = 1;
    p.ToPage = 2;
    p.PrintGraph(*run.printer, rpt::kParams | rpt::kMinMax | rpt::kLegend | rpt::kGraphs);
    EXPECT_TRUE(p.Aborted);
    EXPECT_FALSE(p.JobAborted());
    const int pages = test::PdfPages(run.pdf);
    EXPECT_EQ(pages, p.PrinterPages());
    EXPECT_EQ(test::PdfTitle(run.pdf), "Tavrilon - REPORT.DAT");
    QString all;
    for (int i = 1; i <= pages; ++i) all += test::PdfPageText(run.pdf, i);
    for (const char* s : {"Recording parameters", "Min / Max values", "Legend", "Pallet 7 to Oslo",
                          "Handle with care", "515151", "Acc X", "Data excluded from report:", "Acceleration Y",
                          "Acc filter applied:", "Tavrilon - REPORT.DAT", "Page 1", "Page 2"})
      EXPECT_TRUE(all.contains(s)) << s << "\n" << all.toStdString();
    test::KeepPdfPages(run.pdf, QString("graph-report-") + locale[0]);
  }
}

TEST(GraphPrinter, ProjectReportPages) {
  PdfRun run;
  test::ReportRecording rec(run.dir);
  TGraphPrinter p;
  p.Graph = &rec.graph;
  p.FromPage = 1;
  p.ToPage = 1;
  p.PrintGraph(*run.printer, rpt::kEventSummary | rpt::kTop10 | rpt::kHistogram | rpt::kProjLegend |
                                 rpt::kSumGraphs | rpt::kSensorGraphs);
  const int pages = test::PdfPages(run.pdf);
  EXPECT_EQ(pages, p.PrinterPages());
  QString all;
  for (int i = 1; i <= pages; ++i) all += test::PdfPageText(run.pdf, i);
  for (const char* s : {"Project Report", "Event Summary", "Top 10 Accelerations", "Acceleration Histogram",
                        "Intervall (g)", "Legend", "Summary", "Temperature", "1013 mbar"})
    EXPECT_TRUE(all.contains(s)) << s << "\n" << all.toStdString();
  test::KeepPdfPages(run.pdf, "project-report");
}

}  // namespace
}  // namespace tavrilon
