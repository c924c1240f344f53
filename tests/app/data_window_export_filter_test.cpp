// What the data window's copies of a recording hold: Save As (text file and
// workbook) and the spreadsheet link pass the values the graph passes.  With
// no filter active that is every value, also above the list's default filter
// (50 G); with one active it is what that filter passes.  GPS positions keep
// their degree signs in all three.
#include <gtest/gtest.h>

#include <QAction>
#include <QProcess>


#include "data_test_support.h"
#include "datamodel/recording/acc_filter.h"
#include "foundation/tr_settings.h"
#include "foundation/user_locale.h"
#include "scripted_user_interaction.h"
#include "spreadsheet_fake.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {
namespace {

std::string SheetXml(const std::string& file) {
  QProcess unzip;
  unzip.start("unzip", {"-p", QString::fromStdString(file), "xl/worksheets/sheet1.xml"});
  EXPECT_TRUE(unzip.waitForFinished(30000));
  return unzip.readAllStandardOutput().toStdString();
}

// A 16 G logger's recording (50 counts per G) with shocks above 50 G:
//   08:00 a temperature (sheet row 2),
//   08:37 X 60 G, Y 7.36 G, Z 51.66 G (row 3),
//   09:00 X -70 G, Y 72 G, Z 74 G and nothing else (row 4),
//   09:30 a GPS position (row 5; row 4 when the 09:00 row is left out).
std::string WriteShockRecording(const std::string& dir) {
  using namespace recording;
  DatRecordBuilder dat(2);
  dat.Record(DosTime(2024, 3, 1, 8, 0, 0), {dat::Temp(215)});
  dat.Record(DosTime(2024, 3, 1, 8, 37, 0), {dat::Acc(3000, 368, 2583, 12, 8, 5)});
  dat.Record(DosTime(2024, 3, 1, 9, 0, 0), {dat::Acc(-3500, 3600, 3700, 10, 10, 10)});
  dat.Record(DosTime(2024, 3, 1, 9, 30, 0),
             {dat::Extra(GpsText(2024, 3, 1, 9 * 3600 + 1800, 57.70915, 11.974395, 12.5))});
  return test::WriteRecordingFile(dir + "/SHOCK.DAT", dat);
}

constexpr const char* kPosition = "57\u00b0 42.5490' N, 011\u00b0 58.4637' E";

class DataWindowExportFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    TTRSettings::Reset();
    dir_ = test::MakeTempDir("exportfilter");
    file_ = WriteShockRecording(dir_);
    // Filter A passes 0 to 55 G on every axis.
    TAccFilter a;
    a.SetValues(5500, 0, 0, 5500, 0, 0, 5500, 0, 0);
    host_.options.filters.SetFilter(0, a);
    host_.options.haveFilters = true;
  }
  void TearDown() override { TTRSettings::Reset(); }

  test::ScopedLocale locale_{"C"};
  std::string dir_, file_;
  test::FakeDataHost host_;
};

// Each case exports the recording in all three ways, as the user does:
// the filter button pressed or not, then Save As and the link.
TEST_F(DataWindowExportFilter, CopiesPassWhatTheGraphPasses) {
  struct Case {
    const char* name;
    bool filterA;
    // The 08:37 row of the text file, and whether the 09:00 row is written.
    std::string shockRow;
    bool rowOfLargeShocks;
  };
  const Case cases[] = {
      {"no filter active: every value", false,
       "1 Mar 2024 08:37:00;  60.00;   12;   7.36;    8;  51.66;    5;", true},
      {"filter A active: what it passes", true,
       "1 Mar 2024 08:37:00;       ;     ;   7.36;    8;  51.66;    5;", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto app = test::TFakeSpreadsheet::Make();
    TDataFrmHost h = host_.Host();
    h.spreadsheetApp = app->Factory();
    TTqDataFrm w(h);
    w.resize(1000, 600);
    w.show();
    ASSERT_TRUE(w.LoadFile(file_)) << w.LastError();
    // Pressing a filter button tells that near values are turned off.
    test::ScopedDialogs dialogs;
    if (c.filterA) w.Action("ActionFilterA")->trigger();
    ASSERT_EQ(w.Graph().ActiveAccFilterIndex(), c.filterA ? 0 : -1);

    // The text file.
    const std::string csvName = dir_ + (c.filterA ? "/a.csv" : "/none.csv");
    ASSERT_TRUE(w.SaveAs(csvName));
    const std::string csv = test::FileText(csvName);
    EXPECT_NE(csv.find(c.shockRow), std::string::npos) << csv;
    EXPECT_EQ(csv.find("1 Mar 2024 09:00:00; -70.00;   10;  72.00;   10;  74.00;   10;") != std::string::npos,
              c.rowOfLargeShocks)
        << csv;
    EXPECT_EQ(csv.find("09:00:00") != std::string::npos, c.rowOfLargeShocks) << csv;
    EXPECT_NE(csv.find(std::string(";") + kPosition + ";12.5 km/h;"), std::string::npos) << csv;

    // The workbook.
    const std::string xlsxName = dir_ + (c.filterA ? "/a.xlsx" : "/none.xlsx");
    ASSERT_TRUE(w.SaveAs(xlsxName));
    const std::string xml = SheetXml(xlsxName);
    EXPECT_EQ(xml.find("<c r=\"B3\"><v>60</v></c>") != std::string::npos, !c.filterA) << xml;
    EXPECT_NE(xml.find("<c r=\"D3\"><v>7.36</v></c>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"F3\"><v>51.66</v></c>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("<v>-70</v>") != std::string::npos, c.rowOfLargeShocks) << xml;
    const int gpsRow = c.rowOfLargeShocks ? 5 : 4;
    EXPECT_NE(xml.find("<c r=\"Q" + std::to_string(gpsRow) + "\" t=\"inlineStr\"><is><t>" + kPosition + "</t>"),
              std::string::npos)
        << xml;

    // The spreadsheet link's sheet.
    int filled = 0;
    w.LinkProgress = [](const std::string&, const std::string&, int, int) { return true; };
    w.LinkProgressDone = [&filled] { ++filled; };
    w.LinkToExcel();
    ASSERT_TRUE(test::WaitUntil([&] { return filled == 1 && app->Visible(); }));
    const test::TSheetCell x = app->Cell(3, 2);
    if (c.filterA) {
      EXPECT_EQ(x.kind, test::TSheetCell::TKind::kEmpty);
    } else {
      EXPECT_EQ(x.kind, test::TSheetCell::TKind::kNumber);
      EXPECT_DOUBLE_EQ(x.number, 60);
    }
    EXPECT_DOUBLE_EQ(app->Cell(3, 4).number, 7.36);
    EXPECT_DOUBLE_EQ(app->Cell(3, 6).number, 51.66);
    EXPECT_EQ(app->Cell(4, 2).kind == test::TSheetCell::TKind::kNumber, c.rowOfLargeShocks);
    EXPECT_EQ(app->Cell(gpsRow, 17).text, kPosition);
    app->CloseApplication();
    ASSERT_TRUE(test::WaitUntil([&] { return !w.IsLinkedToExcel(); }));
  }
}

}  // namespace
}  // namespace tavrilon
