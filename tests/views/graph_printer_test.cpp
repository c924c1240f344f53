// The printed graph and project reports of a recording with every sensor,
// proven as PDF pages: their page count, title, headings, page numbers and
// values, under the C and a German locale; and the run's rules (selection 0,
// the current page, margins off, Cancel, an exception in a section).
#include <gtest/gtest.h>

#include <QPrinter>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/tr_settings.h"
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

// The parameters page prints every group the recording switches on: GSM with
// its numbers, APN and schedule on the newer start settings, tilt on the older
// (whose schedule comes before the tilt group). Each value stands on its
// label's line.
TEST(GraphPrinter, ParametersPageGsmAndTiltRows) {
  struct Row {
    QString label, value;
  };
  struct Case {
    int iniVersion;
    std::vector<Row> rows;
    std::vector<QString> order;
  } cases[] = {
      {10,
       {{"GSM:", ""},
        {"Alarm number:", "+46700000000"},
        {"GPRS APN:", "internet"},
        {"Own GSM number:", ""},
        {"Alarm sensors:", "Acc"},
        {"Alarms parameters:", "2024-05-01 00:00:00 - 2024-05-01 01:00:00"},
        {"GSM On: Yes", ""},
        {"Alarms: Acc", ""},
        {"2024-05-01 01:00:00 - 2024-05-09 00:00:00", ""}},
       {"GPS:", "GSM:", "Pressure:", "External Switch:"}},
      {1,
       {{"Alarm number:", "+46700000000"}, {"Alarms parameters:", ""}, {"Tilt:", ""}, {"Mode:", "Upside Down"}},
       {"Humidity:", "GSM:", "Tilt:"}},
  };
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    for (const Case& c : cases) {
      PdfRun run;
      test::ReportRecording rec(run.dir, c.iniVersion);
      TGraphPrinter p;
      p.Graph = &rec.graph;
      p.PrintGraph(*run.printer, rpt::kParams);
      const int pages = test::PdfPages(run.pdf);
      QString all;
      for (int i = 1; i <= pages; ++i) all += test::PdfPageText(run.pdf, i);
      for (const Row& r : c.rows) {
        const QString line = QRegularExpression::escape(r.label) +
                             (r.value.isEmpty() ? QString() : " +" + QRegularExpression::escape(r.value));
        EXPECT_TRUE(all.contains(QRegularExpression(line))) << locale << " INI " << c.iniVersion << ": "
                                                            << line.toStdString() << "\n" << all.toStdString();
      }
      qsizetype at = -1;
      for (const QString& heading : c.order) {
        const qsizetype next = all.indexOf(heading, at + 1);
        EXPECT_GT(next, at) << locale << " INI " << c.iniVersion << ": " << heading.toStdString();
        at = next;
      }
      test::KeepPdfPages(run.pdf, QString("params-ini%1-%2").arg(c.iniVersion).arg(locale[0]));
    }
  }
}

// The Min / Max page prints each channel's extremes as numbers in their
// units, with the times they were recorded, in the user's locale. The first
// row of each sensor holds its maxima, the second its minima (a first value
// above 0 is a maximum, not a minimum); the angles' Y axis goes the other way.
TEST(GraphPrinter, MinMaxPageValuesUnitsAndTimes) {
  using namespace recording;
  const auto rows = [](DatRecordBuilder& dat) {
    dat.Record(DosTime(2024, 5, 1, 0, 10, 0), {dat::Temp(225), dat::Humid(612), dat::Pressure(1013), dat::Angle2(12, -7)});
    dat.Record(DosTime(2024, 5, 1, 0, 20, 0), {dat::Temp(181), dat::Humid(318), dat::Pressure(987), dat::Angle2(-9, 15)});
    dat.Record(DosTime(2024, 5, 1, 0, 30, 0), {dat::Temp(200), dat::Humid(450), dat::Pressure(1000), dat::Angle2(3, 4)});
    // 50 counts per g at 16 g.
    dat.Record(DosTime(2024, 5, 1, 0, 40, 0), {dat::Acc(512, -350, 101, 7, 9, 11)});
    dat.Record(DosTime(2024, 5, 1, 0, 50, 0), {dat::Acc(200, -120, 300, 3, 4, 5)});
  };
  const auto at = [](int minute) { return DateTimeToStr(EncodeDateTime(2024, 5, 1, 0, minute, 0, 0)); };
  using TU = TTRSettings::TTemperatureUnit;
  using PU = TTRSettings::TPressureUnit;
  struct Units {
    TU temp;
    PU pressure;
    const char *tMax, *tMin, *pMax, *pMin;  // C locale; a German one writes a decimal comma
  } units[] = {{TU::tuCelsius, PU::pumBar, "22.5 °C", "18.1 °C", "1013 mbar", "987 mbar"},
               {TU::tuFarenheit, PU::puPSI, "72.5 °F", "64.6 °F", "14.69 psi", "14.32 psi"},
               {TU::tuCelsius, PU::pukPa, "22.5 °C", "18.1 °C", "101.3 kPa", "98.7 kPa"}};
  struct Restore {
    ~Restore() {
      TTRSettings::TemperatureUnit = TU::tuCelsius;
      TTRSettings::PressureUnit = PU::pumBar;
    }
  } restore;
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    const bool c = locale == std::string("C");
    const auto num = [c](std::string s) {
      if (!c) std::replace(s.begin(), s.end(), '.', ',');
      return s;
    };
    for (const Units& u : units) {
      TTRSettings::TemperatureUnit = u.temp;
      TTRSettings::PressureUnit = u.pressure;
      PdfRun run;
      test::ReportRecording rec(run.dir, 10, rows);
      TGraphPrinter p;
      p.Graph = &rec.graph;
      p.FromPage = 1;
      p.ToPage = 2;
      p.PrintGraph(*run.printer, rpt::kMinMax);
      // Channel, time of the maximum, maximum, duration, time of the minimum, minimum.
      const std::vector<std::string> expected = {
          "Acc X " + at(40) + " " + num("10.24 g") + " 7 ms",
          "Acc Y " + at(40) + " " + num("-7.00 g") + " 9 ms",
          "Acc Z " + at(50) + " " + num("6.00 g") + " 5 ms",
          "Temp " + at(10) + " " + num(u.tMax) + " " + at(20) + " " + num(u.tMin),
          "Rh " + at(10) + " " + num("61.2 %") + " " + at(20) + " " + num("31.8 %"),
          "Angle X " + at(10) + " 12 ° " + at(20) + " -9 °",
          "Angle Y " + at(20) + " 15 ° " + at(10) + " -7 °",
          "Pressure " + at(10) + " " + num(u.pMax) + " " + at(20) + " " + num(u.pMin),
      };
      const QString text = test::PdfPageText(run.pdf, 1);
      QStringList table;
      for (const QString& line : text.split('\n')) {
        const QString l = line.simplified();
        if (QRegularExpression("^(Acc [XYZ]|Temp|Rh|Angle [XY]|Pressure) ").match(l).hasMatch()) table << l;
      }
      ASSERT_EQ(table.size(), static_cast<qsizetype>(expected.size())) << locale << "\n" << text.toStdString();
      for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(table[static_cast<qsizetype>(i)].toStdString(), expected[i]) << locale;
    }
  }
}

// A printer that cannot put ink within 5 mm of the sheet's edges: every page
// of both reports, drawn from the corner of its printable area, stays inside
// it, on A4 upright and on Letter across.
TEST(GraphPrinter, InkStaysInsideThePrintableArea) {
  const double marginMm = 5;
  const int dpi = 100;
  struct Case {
    const char* name;
    QPageSize::PageSizeId paper;
    QPageLayout::Orientation orientation;
  } cases[] = {{"A4 portrait", QPageSize::A4, QPageLayout::Portrait},
               {"Letter landscape", QPageSize::Letter, QPageLayout::Landscape}};
  const uint32_t reports[] = {rpt::kParams | rpt::kMinMax | rpt::kLegend | rpt::kGraphs,
                              rpt::kEventSummary | rpt::kTop10 | rpt::kHistogram | rpt::kProjLegend |
                                  rpt::kSumGraphs | rpt::kSensorGraphs};
  for (const Case& c : cases) {
    for (const uint32_t selection : reports) {
      PdfRun run;
      run.printer->setPageLayout(QPageLayout(QPageSize(c.paper), c.orientation,
                                             QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                             QPageLayout::Millimeter));
      test::ReportRecording rec(run.dir);
      rec.graph.SetActiveAccFilterIndex(0);
      TGraphPrinter p;
      p.Graph = &rec.graph;
      p.FromPage = 1;
      p.ToPage = 2;
      p.PrintGraph(*run.printer, selection);
      const int pages = test::PdfPages(run.pdf);
      ASSERT_GE(pages, 4) << c.name;
      for (int i = 1; i <= pages; ++i) {
        const test::PageInk ink = test::PdfPageInk(run.pdf, i, dpi, QString::fromStdString(run.dir));
        const QRect printable = test::PrintableAt(ink.page, marginMm, dpi);
        ASSERT_FALSE(ink.ink.isNull()) << c.name << " page " << i;
        EXPECT_TRUE(printable.contains(ink.ink))
            << c.name << std::hex << " selection " << selection << std::dec << " page " << i << ": ink from ("
            << ink.ink.left() << ", " << ink.ink.top() << ") to (" << ink.ink.right() << ", " << ink.ink.bottom()
            << "), printable (" << printable.left() << ", " << printable.top() << ") to (" << printable.right()
            << ", " << printable.bottom() << ")";
      }
      test::KeepPdfPages(run.pdf, QString("ink-%1-%2").arg(c.paper == QPageSize::A4 ? "a4" : "letter").arg(
                                      selection == reports[0] ? "graph" : "project"));
    }
  }
}

// The printed graph pages show the period the report names, page after page
// without overlap, also when the screen shows a page that starts between two
// page starts: the day-long recording on the 12-hour scale has two pages, and
// scroll position 7 starts the screen's page 8.4 hours in.
TEST(GraphPrinter, GraphPagesFollowEachOtherOverTheNamedPeriod) {
  struct Case {
    const char* name;
    uint32_t selection;
    int from, to;
    int scroll;               // the graph's scroll position before printing
    const char* periodLabel;  // the page naming the period, and the text before it
    int firstGraphPage;       // its printer page
  } cases[] = {
      {"graph report, pages 1 to 2", rpt::kMinMax | rpt::kGraphs, 1, 2, 0, "Timeperiod:", 2},
      {"project report, pages 2 to 3", rpt::kEventSummary | rpt::kSumGraphs, 2, 3, 0, "Report Period:", 2},
      {"the current page, between two page starts", rpt::kMinMax | rpt::kGraphs, -1, -1, 7, "Timeperiod:", 2},
  };
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    for (const Case& c : cases) {
      PdfRun run;
      test::ReportRecording rec(run.dir);
      rec.graph.ScrollBar().SetPosition(c.scroll);
      rec.graph.LayoutPageTimes();
      const double L = rec.graph.GetTimeScaleStep();
      const TDateTime screenStart = rec.graph.ScaleTime().PageTimeMin;
      TGraphPrinter p;
      p.Graph = &rec.graph;
      p.FromPage = c.from;
      p.ToPage = c.to;
      p.PrintGraph(*run.printer, c.selection);
      const TDateTime from = c.from == -1 ? screenStart : rec.graph.ScaleTime().Min + (c.from - 1) * L;
      const int count = c.from == -1 ? 1 : c.to - c.from + 1;
      ASSERT_DOUBLE_EQ(p.PrintFromTime(), from) << c.name;
      ASSERT_DOUBLE_EQ(p.PrintToTime(), from + count * L) << c.name;
      ASSERT_EQ(test::PdfPages(run.pdf), c.firstGraphPage + count - 1) << c.name;
      // The named period.
      const QString named = test::PdfPageText(run.pdf, 1).simplified();
      const QString period = QString::fromStdString(DateTimeToStr(from)) + " - " +
                             QString::fromStdString(DateTimeToStr(from + count * L));
      if (c.selection & rpt::kMinMax)
        EXPECT_TRUE(named.contains(QString(c.periodLabel) + " " + period)) << c.name << "\n" << named.toStdString();
      else
        EXPECT_TRUE(named.contains(QString(c.periodLabel) + " " + QString::fromStdString(DateTimeToStr(from)) + " " +
                                   QString::fromStdString(DateTimeToStr(from + count * L))))
            << c.name << "\n" << named.toStdString();
      // Each graph page's own period, the one after the other.
      for (int i = 0; i < count; ++i) {
        const QString text = test::PdfPageText(run.pdf, c.firstGraphPage + i).simplified();
        const QString own = QString::fromStdString(DateTimeToStr(from + i * L)) + " - " +
                            QString::fromStdString(DateTimeToStr(from + (i + 1) * L));
        EXPECT_TRUE(text.contains(own)) << locale << ", " << c.name << ", graph page " << i + 1 << ": "
                                        << own.toStdString() << "\n" << text.toStdString();
      }
      test::KeepPdfPages(run.pdf, QString("periods-%1-%2-%3").arg(c.from).arg(c.to).arg(locale[0]));
      EXPECT_EQ(rec.graph.ScrollBar().Position(), c.scroll) << c.name << ": the graph is back where it was";
      rec.graph.LayoutPageTimes();
      EXPECT_DOUBLE_EQ(rec.graph.ScaleTime().PageTimeMin, screenStart) << c.name;
    }
  }
}

TEST(GraphPrinter, ProjectReportPagesOneByOne) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    const bool c = locale == std::string("C");
    PdfRun run;
    test::ReportRecording rec(run.dir);
    TScales shown = rec.graph.Scales();
    shown.Exclude(TScaleItem::fsAccZ);
    rec.graph.SetScales(shown);
    TGraphPrinter p;
    p.Graph = &rec.graph;
    p.FromPage = 1;
    p.ToPage = 1;
    p.PrintGraph(*run.printer, rpt::kEventSummary | rpt::kTop10 | rpt::kHistogram | rpt::kProjLegend |
                                   rpt::kSumGraphs | rpt::kSensorGraphs);
    // Summary, top 10, histogram, legend, one summary graph page, then the
    // acceleration, temperature, humidity and pressure pages.
    ASSERT_EQ(test::PdfPages(run.pdf), 9) << locale;
    struct Page {
      int number;
      std::vector<QString> texts;
    } pages[] = {
        {1, {"Project Report", "Event Summary", "Page 1", "Pallet 7 to Oslo", "Handle with care", "515151",
             "Configuration", "Min value", "Max value", c ? "14.52g" : "14,52g", "1013 mbar", "N/A"}},
        {2, {"Top 10 Accelerations", "S/N: 515151 | Pallet 7 to Oslo", "Page 2", c ? "14.52 g 5 ms" : "14,52 g 5 ms",
             "Excluded Axis: Z"}},
        {3, {"Acceleration Histogram", "Intervall (g)", c ? "16.00" : "16,00", "Impacts and shocks", "Page 3"}},
        {4, {"Legend", "Upside down", "GPS Error", "Page 4"}},
        {5, {"Summary", "Page 5"}},
        {6, {"Acceleration", "Page 6"}},
        {7, {"Temperature", "Page 7"}},
        {8, {"Humidity", "Page 8"}},
        {9, {"Pressure", "Page 9"}},
    };
    for (const Page& pg : pages) {
      const QString text = test::PdfPageText(run.pdf, pg.number);
      for (const QString& s : pg.texts)
        EXPECT_TRUE(text.contains(s)) << locale << " page " << pg.number << ": " << s.toStdString() << "\n"
                                      << text.toStdString();
    }
    // Top 10 order: the highest first.
    const QString top = test::PdfPageText(run.pdf, 2);
    EXPECT_LT(top.indexOf(c ? "14.52 g" : "14,52 g"), top.indexOf(c ? "13.84 g" : "13,84 g"));
    test::KeepPdfPages(run.pdf, QString("project-report-") + locale[0]);
  }
}

}  // namespace
}  // namespace tavrilon
