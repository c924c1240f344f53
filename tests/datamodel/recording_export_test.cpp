// Text forms of row values, the delimited text export and the workbook export.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

#include <filesystem>

#include "datamodel/recording/acc_filter.h"
#include "recording_fixture.h"

namespace tavrilon::test {
namespace {

// Runs the external unzip program, which must be on the PATH; -p sends the archive member to
// standard output, so nothing is unpacked to disk. The result is the sheet's XML as raw bytes, so
// callers compare it with UTF-8 text. A wait of more than 30 seconds fails the test without ending
// it.
std::string SheetOf(const std::string& file) {
  QProcess unzip;
  unzip.start("unzip", {"-p", QString::fromStdString(file), "xl/worksheets/sheet1.xml"});
  EXPECT_TRUE(unzip.waitForFinished(30000));
  return unzip.readAllStandardOutput().toStdString();
}

const char* const kHeader =
    "Date       Time    ;Acc X  ;Len X;Acc Y  ;Len Y;Acc Z  ;Len Z;Temp  ;Humid ;Tilt/Reset ;Ext. switch;Ang X;"
    "Ang Y;Ang Z;Extra;Ext. sensor;Gps       ;Gps speed ;Pressure;\r\n";

// The fixture exported without a filter: a row of two temperatures gives two
// lines, empty columns keep their widths, a pressure-only row is written.
const char* const kGolden =
    "1 Mar 2024 08:00:00;       ;     ;       ;     ;       ;     ; 21.50; 45.50;           ;Closed     ;     ;     ;     ;     ;           ;       ;          ;          ;\r\n"
    "1 Mar 2024 08:00:02;   3.00;   12;  -4.40;    8;   0.60;    5;      ;      ;           ;           ;     ;     ;     ;     ;           ;       ;          ;          ;\r\n"
    "1 Mar 2024 08:01:00;       ;     ;       ;     ;       ;     ; -3.50;  0.00;           ;           ;    5;   -7;    0;     ;           ;       ;          ;          ;\r\n"
    "1 Mar 2024 08:01:00;       ;     ;       ;     ;       ;     ; 24.00;      ;           ;           ;     ;     ;     ;     ;           ;       ;          ;          ;\r\n"
    "1 Mar 2024 08:02:00;  -3.00;   10;   1.98;    9;  80.00;40000;      ;      ;           ;           ;     ;     ;     ;     ;           ;       ;          ;          ;\r\n"
    "1 Mar 2024 08:03:00;       ;     ;       ;     ;       ;     ; 19.90;      ;RESET      ;Closed     ;     ;     ;     ;\"Tgps fix lost\";           ;       ;          ;          ;\r\n"
    "1 Mar 2024 09:00:00;  40.00;  300;  42.00;  200; -44.00;  100;      ;  0.00;           ;           ;     ;     ;     ;     ;           ;       ;          ;          ;\r\n"
    "2 Mar 2024;       ;     ;       ;     ;       ;     ; 10.00;  0.00;           ;           ;     ;     ;     ;     ;           ;       ;          ;          ;\r\n"
    "2 Mar 2024 01:00:00;       ;     ;       ;     ;       ;     ;  7.70;      ;           ;           ;     ;     ;     ;     ;555        ;       ;          ;1013 mBar;\r\n"
    "2 Mar 2024 01:01:00;       ;     ;       ;     ;       ;     ;      ;      ;           ;           ;     ;     ;     ;     ;           ;       ;          ; 990 mBar;\r\n"
    "2 Mar 2024 01:02:00;       ;     ;       ;     ;       ;     ;      ;      ;           ;           ;     ;     ;     ;     ;           ;57\u00b0 40.1234' N, 011\u00b0 58.5678' E;12.5 km/h;          ;\r\n";

// Each test gets its own freshly written recording and output folder, so a test may change the
// store or replace it without affecting the others.
class RecordingExport : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TTRDataDB>(MakeFixture(), false, kSiblings, false);
    // The factor turns stored axis counts into G: with the fixture's parameters -220 is exported
    // as -4.40. It has to be set before an export, because with a factor of 0 an acceleration
    // entry's export text is empty.
    db_->SetGScaleFact(db_->GetARF());
    dir_ = MakeTempDir("csv");
  }
  // Writes to the same name on each call, so a later export replaces the earlier one. The file is
  // read back in binary mode, which keeps the \r\n line ends for comparison.
  std::string Csv(const TAccFilter* filter) {
    const std::string name = dir_ + "/out.csv";
    db_->SaveTo(name, filter);
    return ReadText(name);
  }
  // Declared before db_ so that the settings are reset before SetUp loads the recording, and reset
  // again only after the store is gone. TTRSettings is static, so without this a changed separator
  // or unit would leak into later tests.
  ScopedSettings settings_;
  std::unique_ptr<TTRDataDB> db_;
  std::string dir_;
};

// Compares the whole file, so a change in width, order or line end shows up here. Some golden
// lines follow from loading rather than formatting: the 19.90 stamped 08:02:00 but recorded after
// 08:03:00 joins the 08:03:00 row, and a stored humidity of 1000 comes out as 0.00. A row at
// midnight shows the date alone.
TEST_F(RecordingExport, GoldenText) {
  ScopedLocale locale("C");
  EXPECT_EQ(Csv(nullptr), std::string(kHeader) + kGolden);
}

TEST_F(RecordingExport, FilterBlanksAxesAndRowsWithNothingElse) {
  ScopedLocale locale("C");
  // The arguments come in threes for X, Y and Z: highest and lowest value in hundredths of G, then
  // the shortest length in ms.
  TAccFilter f;
  // X from 2.5 G, Y at least 9 ms, Z at most 50 G.
  f.SetValues(5000, 250, 0, 5000, 0, 9, 5000, 0, 0);
  const std::string text = Csv(&f);
  // X at 3.00 G passes its minimum of 2.50, while Y is blanked because its 8 ms are below 9,
  // although its value is in range.
  EXPECT_NE(text.find("1 Mar 2024 08:00:02;   3.00;   12;       ;     ;   0.60;    5;      ;"), std::string::npos);
  // Limits apply to the magnitude, so X at -3.00 G passes. Y passes with exactly 9 ms, and Z is
  // blanked because 80 G exceeds 50.
  EXPECT_NE(text.find("1 Mar 2024 08:02:00;  -3.00;   10;   1.98;    9;       ;     ;      ;"), std::string::npos);
  // A filter that passes nothing leaves out rows that hold only acceleration.
  f.SetValues(5000, 4900, 0, 5000, 4900, 0, 5000, 4900, 0);
  const std::string none = Csv(&f);
  EXPECT_EQ(none.find("08:00:02"), std::string::npos);
  EXPECT_EQ(none.find("08:02:00"), std::string::npos);
  // The 09:00:00 row stays although its three axes, 40 to 44 G, are below the 49 G minimum: its
  // humidity of 0.00 is a stored value, not an empty column.
  EXPECT_NE(none.find("1 Mar 2024 09:00:00;       ;     ;       ;     ;       ;     ;      ;  0.00;"),
            std::string::npos);
}

// A locale with a decimal comma must not turn -4.40 into -4,40, since programs reading the file
// rely on the point.
TEST_F(RecordingExport, NumbersKeepTheirPointInEveryLocale) {
  for (const char* name : kTestLocales) {
    ScopedLocale locale(name);
    const std::string text = Csv(nullptr);
    EXPECT_NE(text.find(";  -4.40;    8;"), std::string::npos) << name;
    EXPECT_NE(text.find("; 21.50; 45.50;"), std::string::npos) << name;
  }
}

TEST_F(RecordingExport, SeparatorAndUnits) {
  ScopedLocale locale("C");
  // The recording is already loaded at this point, so these settings must take effect when the
  // text is written.
  TTRSettings::DataSeparator = ",";
  TTRSettings::PressureUnit = TTRSettings::TPressureUnit::pukPa;
  TTRSettings::TemperatureUnit = TTRSettings::TTemperatureUnit::tuFarenheit;
  const std::string text = Csv(nullptr);
  // rfind with position 0 can match only at the very start of the text.
  EXPECT_EQ(text.rfind("Date       Time    ,Acc X  ,Len X,", 0), 0u);
  // 1013 mBar is 101.30 kPa, and in the PSI export below 1013 * 0.0145038 gives 14.69.
  EXPECT_NE(text.find(",101.30 kPa,\r\n"), std::string::npos);
  // 21.5 °C becomes 21.5 * 9 / 5 + 32 = 70.70; the humidity next to it is unaffected by the unit.
  EXPECT_NE(text.find(", 70.70, 45.50,"), std::string::npos);
  TTRSettings::PressureUnit = TTRSettings::TPressureUnit::puPSI;
  EXPECT_NE(Csv(nullptr).find(",14.69 Psi,\r\n"), std::string::npos);
}

TEST_F(RecordingExport, TextFormsOfValues) {
  ScopedLocale locale("C");
  TDataEntry row = db_->GetEntry(2);
  EXPECT_EQ(row.GetTemperatureEntry().ToString(TEntryStringFormat::sfExport), " -3.50;");
  EXPECT_EQ(row.GetTemperatureEntry().ToString(TEntryStringFormat::sfPlain), "-3.5");
  EXPECT_EQ(row.GetAngleEntry().ToString(TEntryStringFormat::sfExport), "    5;   -7;    0;");
  // An angle has no plain form of its own, so the class name comes back instead of values.
  EXPECT_EQ(row.GetAngleEntry().ToString(TEntryStringFormat::sfPlain), "TAngleEntry");
  TDataEntry acc = db_->GetEntry(1);
  // 12 ms is the longest of the three axis times, and the maximum is the axis value of largest
  // magnitude with its sign kept.
  EXPECT_EQ(acc.GetAccEntry().ToString(TEntryStringFormat::sfDebug),
            "ACC: 12 ms, Max -4.40 (3.00;-4.40;0.60) G, Times: (12,8,5) ms");
  // The entry was fetched before this change, so the empty text shows that the factor is looked up
  // when the text is made, not when the row is fetched.
  db_->SetGScaleFact(0);
  EXPECT_EQ(acc.GetAccEntry().ToString(TEntryStringFormat::sfExport), "");
  TDataEntry bits = db_->GetEntry(4);
  EXPECT_EQ(bits.GetBitsEntry().ToString(TEntryStringFormat::sfExport), "RESET      ;Closed     ;");
  EXPECT_EQ(bits.GetBitsEntry().ToString(TEntryStringFormat::sfDebug), "BITS: DE_ibSet DE_ibValid DE_sbReset");
  EXPECT_EQ(db_->GetEntry(7).GetTemperatureEntry().ToString(TEntryStringFormat::sfDebug), "TEMP [555]: 7.70°C");
  EXPECT_EQ(db_->GetEntry(8).GetPressureEntry().ToString(TEntryStringFormat::sfPlain), "990");
}

TEST_F(RecordingExport, WorkbookHoldsTypedCells) {
  ScopedLocale locale("C");
  std::vector<std::string> progress;
  const std::string name = dir_ + "/out.xlsx";
  // Returning true lets the export go on; the callback at the end of this test returns false to
  // stop it.
  EXPECT_TRUE(db_->SaveTo(name, nullptr, [&](const std::string& title, const std::string& text, int, int) {
    progress.push_back(title + ": " + text);
    return true;
  }));
  ASSERT_TRUE(std::filesystem::exists(name));
  ASSERT_FALSE(progress.empty());
  // The total of 10 counts recording rows, not sheet lines: the header is left out, and the
  // 08:01:00 row counts once although its two temperatures fill two lines.
  EXPECT_EQ(progress.front(), "Export data to Excel: 1 rows of 10 exported...");
  const std::string xml = SheetOf(name);
  // Row 3 is the event at 08:00:02: numbers in the acceleration columns, the
  // time as text; row 7 has the status texts, row 10 the pressure as text.
  EXPECT_NE(xml.find("<c r=\"A3\" t=\"inlineStr\"><is><t>1 Mar 2024 08:00:02</t></is></c>"
                     "<c r=\"B3\"><v>3</v></c><c r=\"C3\"><v>12</v></c><c r=\"D3\"><v>-4.4</v></c>"),
            std::string::npos)
      << xml.substr(0, 3000);
  // Entry 4 lands on sheet row 7: one for the header, one for counting from 1, and one for the
  // extra line of the second temperature at 08:01:00.
  EXPECT_NE(xml.find("<c r=\"J7\" t=\"inlineStr\"><is><t>RESET</t></is></c>"), std::string::npos);
  EXPECT_NE(xml.find("<c r=\"S10\" t=\"inlineStr\"><is><t>1013 mBar</t></is></c>"), std::string::npos);
  // Titles go into the workbook without the trailing spaces that pad them in the text file.
  EXPECT_NE(xml.find("<t>Tilt/Reset</t>"), std::string::npos);
  // Cancelling leaves no workbook.
  const std::string cancelled = dir_ + "/cancel.xlsx";
  EXPECT_FALSE(db_->SaveTo(cancelled, nullptr, [](const std::string&, const std::string&, int, int) { return false; }));
  EXPECT_FALSE(std::filesystem::exists(cancelled));
}

// The workbook's cells and the text file (UTF-8) keep the GPS column's
// degree signs.
TEST_F(RecordingExport, WorkbookAndTextFileKeepTheDegreeSign) {
  ScopedLocale locale("C");
  const std::string name = dir_ + "/gps.xlsx";
  ASSERT_TRUE(db_->SaveTo(name, nullptr));
  const std::string xml = SheetOf(name);
  EXPECT_NE(xml.find("<c r=\"Q12\" t=\"inlineStr\"><is><t>57\u00b0 40.1234' N, 011\u00b0 58.5678' E</t></is></c>"
                     "<c r=\"R12\" t=\"inlineStr\"><is><t>12.5 km/h</t></is></c>"),
            std::string::npos)
      << xml.substr(xml.find("<row r=\"12\""));
  // The text export runs on the same store after the workbook export, and its position must be
  // unchanged.
  EXPECT_NE(Csv(nullptr).find(";57\u00b0 40.1234' N, 011\u00b0 58.5678' E;12.5 km/h;"), std::string::npos);
}

// The text file is UTF-8 without a byte-order mark, and a column is as wide
// in characters as the format says, whatever bytes they take: the GPS
// column's 30 for a logger's error line, the degree signs of a position kept.
TEST_F(RecordingExport, TextFileIsUtf8WithColumnsCountedInCharacters) {
  ScopedLocale locale("C");
  const std::string fixture = Csv(nullptr);
  EXPECT_EQ(fixture.rfind("Date       Time    ;", 0), 0u) << "no byte-order mark";
  // A question mark is the usual substitute when a character cannot be converted, so one here
  // would mean a degree sign was lost.
  EXPECT_EQ(fixture.find('?'), std::string::npos) << fixture;
  using namespace recording;
  Parameters par;
  StartSettings ini;
  DatRecordBuilder dat(2);
  dat.Record(FixtureTime(1, 8, 0, 0), {dat::Temp(215), dat::Extra("E No fix $P;")});
  Bytes bytes;
  for (const Bytes& b : {Block("PAR", 6, ParametersPayload(par, 6)), Block("INI", 6, StartSettingsPayload(ini, 6)),
                         dat.Blocks()})
    bytes.insert(bytes.end(), b.begin(), b.end());
  WriteBytes(dir_ + "/TEXT.DAT", bytes);
  // Replaces the fixture's store with the small recording. The G factor is not set again because
  // this recording holds no acceleration.
  db_ = std::make_unique<TTRDataDB>(dir_ + "/TEXT.DAT", false, kSiblings, false);
  const std::string text = Csv(nullptr);
  // The leading E of the logger's line is shown as "Error: ". The resulting text has 17
  // characters, so 13 spaces in front fill the column to 30.
  EXPECT_NE(text.find(";             Error:  No fix $P;          ;"), std::string::npos) << text;
}

}  // namespace
}  // namespace tavrilon::test
