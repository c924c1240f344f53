/*
 * Exports small tables to real workbooks in a temporary directory and searches the sheet XML for
 * exact cell elements. Export pulls the text of each row by index through one callback and reports
 * progress through another, which stops it by returning false. Semicolons separate the cells, and
 * the column decides whether a cell becomes a float, an integer or text.
 */
#include "datamodel/export/xlsx_export.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace tavrilon {
namespace {

// Needs the unzip program, whose -p option sends the sheet to standard output. A missing sheet
// yields no XML, so a check for an absent cell means something only beside one that finds a cell.
std::string SheetXml(const std::string& file, int sheet = 1) {
  QProcess unzip;
  unzip.start("unzip", {"-p", QString::fromStdString(file), QString("xl/worksheets/sheet%1.xml").arg(sheet)});
  EXPECT_TRUE(unzip.waitForFinished(30000));
  return unzip.readAllStandardOutput().toStdString();
}

// Padding after a name is trimmed in the sheet, while the blanks inside "Date       Time" stay.
const char* kHeader = "Date       Time    ;Acc X  ;Len X;Temp  ;\r\n";

// The numbers in the sheet XML keep their decimal point under every locale.
TEST(XlsxExport, WritesTypedCellsUnderTheHeader) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    std::string dir = test::MakeTempDir("xlsx");
    std::string file = dir + "/out.xlsx";
    std::vector<std::string> rows = {
        "2026-01-02 10:00:00;   1.25;   12;  21.50;  45.00;1;2;3;4;Normal     ;Open;\r\n",
        "",  // a row without values writes nothing
        "2026-01-02 10:00:01;       ;     ; x    ;\r\n\r\n2026-01-02 10:00:02;-0.50;7;0;\r\n",
    };
    std::vector<std::string> progress;
    TXLSData x;
    auto r = x.Export(file, kHeader, static_cast<int>(rows.size()),
                      [&](int i) { return rows[static_cast<size_t>(i)]; },
                      [&](const std::string& title, const std::string& text, int position, int count) {
                        progress.push_back(title + "|" + text + "|" + std::to_string(position) + "/" +
                                           std::to_string(count));
                        return true;
                      });
    ASSERT_EQ(r, TXLSData::Result::Saved);
    // Row 0 is reported as position 1; the next report would come at row 25, so three rows give
    // one.
    EXPECT_EQ(progress, (std::vector<std::string>{"Export data to Excel|1 rows of 3 exported...|1/3"}));
    std::string xml = SheetXml(file);
    // Header as text, row 2 typed: B float, C integer; D (column 4) float.
    EXPECT_NE(xml.find("<c r=\"A1\" t=\"inlineStr\"><is><t>Date       Time</t></is></c>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"B2\"><v>1.25</v></c>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<c r=\"C2\"><v>12</v></c>"), std::string::npos);
    EXPECT_NE(xml.find("<c r=\"D2\"><v>21.5</v></c>"), std::string::npos);
    // The row holds 45.00 here, which does not parse as an integer, so the cell gets 0.
    EXPECT_NE(xml.find("<c r=\"E2\"><v>0</v></c>"), std::string::npos);  // an integer column
    EXPECT_NE(xml.find("<c r=\"J2\" t=\"inlineStr\"><is><t>Normal</t></is></c>"), std::string::npos);
    // Blank cells stay empty; a float column that does not parse holds 0.
    EXPECT_EQ(xml.find("r=\"B3\""), std::string::npos);
    EXPECT_NE(xml.find("<c r=\"D3\"><v>0</v></c>"), std::string::npos);
    // The empty line between the two lines of one block is dropped.
    EXPECT_NE(xml.find("<c r=\"B4\"><v>-0.5</v></c>"), std::string::npos);
    // The header and three data lines fill rows 1 to 4; a fifth would mean that the empty string
    // or the blank line had taken a row.
    EXPECT_EQ(xml.find("r=\"A5\""), std::string::npos);
  }
}

TEST(XlsxExport, CancelLeavesNoFileAndKeepsAnOldOne) {
  std::string dir = test::MakeTempDir("xlsx");
  std::string file = dir + "/out.xlsx";
  std::ofstream(file) << "old";
  int calls = 0;
  TXLSData x;
  auto r = x.Export(file, kHeader, 100, [](int) { return std::string("a;1;2;3\r\n"); },
                    [&](const std::string&, const std::string&, int, int) { return ++calls < 3; });
  EXPECT_EQ(r, TXLSData::Result::Cancelled);
  EXPECT_EQ(calls, 3);  // rows 0, 25 and 50
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "old");
  // Only the old file may remain; a leftover partial workbook under another name would be a second
  // entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST(XlsxExport, MoreRowsThanASheetHoldsContinueOnAFurtherSheet) {
  std::string dir = test::MakeTempDir("xlsx");
  std::string file = dir + "/big.xlsx";
  TXLSData x;
  // The header is not counted: r0 to r2 go on the first sheet, r3 and r4 on the second, under a
  // repeated header.
  x.RowsPerSheet = 3;
  // The progress callback may be null.
  ASSERT_EQ(x.Export(file, kHeader, 5, [](int i) { return "r" + std::to_string(i) + ";" + std::to_string(i) + "\r\n"; },
                     nullptr),
            TXLSData::Result::Saved);
  std::string s1 = SheetXml(file, 1), s2 = SheetXml(file, 2);
  EXPECT_NE(s1.find("<t>r2</t>"), std::string::npos);
  EXPECT_EQ(s1.find("<t>r3</t>"), std::string::npos);
  EXPECT_NE(s2.find("<c r=\"A1\" t=\"inlineStr\"><is><t>Date       Time</t></is></c>"), std::string::npos);
  EXPECT_NE(s2.find("<c r=\"A2\" t=\"inlineStr\"><is><t>r3</t></is></c>"), std::string::npos) << s2;
  EXPECT_NE(s2.find("<t>r4</t>"), std::string::npos);
}

}  // namespace
}  // namespace tavrilon
