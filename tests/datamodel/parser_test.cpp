// The parser framework: block loop, reader lookup, headerless and whole-file readers.
#include <gtest/gtest.h>

#include <fstream>

#include "datamodel/block_parsers.h"
#include "datamodel/whole_file_parsers.h"
#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;
using Lines = std::vector<std::string>;

// Writes the bytes unchanged under the given name, since the loader picks its reader by extension
// as well as by content. The stream closes when the function returns, so the file is complete
// before a test loads it. An empty byte list gives an empty file.
std::string WriteFile(const std::string& name, const Bytes& bytes) {
  std::string path = test::MakeTempDir("parser") + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Loading from a file puts a DIT_FileName line at index 0, so tests that use this look for the
// first block line at index 1. Lines from test::ParseLines, which reads from memory, start at
// index 0.
Lines FileLines(const std::string& path) { return test::ItemLines(*TDataParser::LoadDataFromFile(path)); }

// A payload with one temperature and no block header. The value is in tenths of a degree: 10 is
// printed as 1 and -150 would be -15.
Bytes TempRecord(int version, int tenths) {
  DatRecordBuilder b(version);
  b.Record(DosTime(2024, 1, 2, 3, 4, 6), {dat::Temp(tenths)});
  return b.Payloads()[0];
}

// Shows which damage the block loop survives. After an unsupported version or a block that is too
// short it reports an error and still reads the next block. Up to three stray bytes at the end
// pass silently here, while ten give a warning. The short STAv1 block lists the fields its 12
// bytes hold before the error about the expected 14.
TEST(DataParser, BlockLoopOutcomes) {
  Bytes dat1 = Block("DAT", 1, TempRecord(1, 10));
  Bytes dat2 = Block("DAT", 1, TempRecord(1, 20));
  struct Case {
    const char* name;
    Bytes bytes;
    Lines expected;
  } cases[] = {
      {"two blocks", Cat({dat1, dat2}),
       {"DIT_BlockHeader DATv1 (6 bytes)", "DAT_BlockVersion 1", "DAT_TempData 2024-01-02 03:04:06: 1",
        "DIT_BlockHeader DATv1 (6 bytes)", "DAT_BlockVersion 1", "DAT_TempData 2024-01-02 03:04:06: 2"}},
      {"unsupported version", Cat({Block("DAT", 3, Bytes(4, 0)), dat1}),
       {"DIT_BlockHeader DATv3 (4 bytes)", "DAT_BlockVersion 3", "DIT_Error Data block version not supported: DATv3.",
        "DIT_BlockHeader DATv1 (6 bytes)", "DAT_BlockVersion 1", "DAT_TempData 2024-01-02 03:04:06: 1"}},
      {"three trailing bytes", Cat({dat1, Bytes{'D', 'A', 'T'}}),
       {"DIT_BlockHeader DATv1 (6 bytes)", "DAT_BlockVersion 1", "DAT_TempData 2024-01-02 03:04:06: 1"}},
      {"garbage after a block", Cat({dat1, Bytes{'x', 'y', 'z', 1, 2, 3, 4, 5, 6, 7}}),
       {"DIT_BlockHeader DATv1 (6 bytes)", "DAT_BlockVersion 1", "DAT_TempData 2024-01-02 03:04:06: 1",
        "DIT_Warning 10 bytes of unparsed data at end of file."}},
      {"short status block", Cat({Block("STA", 1, Bytes(12, 0)), dat1}),
       {"DIT_BlockHeader STAv1 (12 bytes)", "STA_BlockVersion 1", "STA_CheckRun crMemoryNotInitialized",
        "STA_CheckEEPROM ceChecksumFailure", "STA_ReadFlag rfDataNotRead", "STA_MemorySize 0",
        "STA_MainBattery 0", "DIT_Error Data block STAv1 expected 14 bytes. Got 12 bytes.",
        "DIT_BlockHeader DATv1 (6 bytes)", "DAT_BlockVersion 1", "DAT_TempData 2024-01-02 03:04:06: 1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(test::ParseLines(c.bytes), c.expected) << c.name;
}

// A block with a proper header but an unknown type stops the load with an exception, unlike the
// loose garbage above, which ends in a warning.
TEST(DataParser, UnknownBlockTypeEndsParsing) {
  Bytes bytes = Cat({Block("STA", 0, Bytes(12, 0)), Block("XYZ", 0, Bytes(2, 0))});
  TMemoryStream s{ByteSpan(bytes)};
  // Declared outside the try block so that the items read before the exception can still be
  // examined afterwards.
  IDataInterface data;
  try {
    LoadData(s, data);
    FAIL() << "no exception";
  } catch (const data_block_parser::EDataBlockException& e) {
    EXPECT_EQ(e.Message(), "Failed to parse file. Unknown signature/file type: XYZv0 (2 bytes)");
  }
  // The status block ahead of the unknown one has been delivered despite the exception.
  EXPECT_EQ(data->FindDataItemValue(STA_BlockVersion).AsOrdinal(), 0);
}

// Factory reads the next header from the stream and takes over the previous reader. It hands the
// same object back when the block type matches, even if the version differs, and a reader of
// another class otherwise. Each ParseStream must come before the next Factory call, because both
// advance the same stream.
TEST(DataParser, ReaderObjectServesConsecutiveBlocksOfItsType) {
  // Factory is called directly here, not through LoadData, so the test installs the readers
  // itself.
  InstallDataBlockParsers();
  Bytes bytes = Cat({Block("DAT", 1, TempRecord(1, 10)), Block("DAT", 2, TempRecord(2, 10)),
                     Block("STA", 0, Bytes(12, 0))});
  TMemoryStream s{ByteSpan(bytes)};
  TDataSet data;
  auto first = TDataBlockParser::Factory(s, nullptr, &data);
  // Kept for comparing addresses only; ownership moves on with the unique_ptr.
  TDataBlockParser* raw = first.get();
  first->ParseStream(s, data);
  auto second = TDataBlockParser::Factory(s, std::move(first), &data);
  EXPECT_EQ(second.get(), raw);
  EXPECT_EQ(second->BlockHeader().BlockVersion(), 2);
  second->ParseStream(s, data);
  auto third = TDataBlockParser::Factory(s, std::move(second), &data);
  EXPECT_EQ(&third->Class(), &TSTA_BlockParser::kClass);
}

TEST(DataParser, CheckBlockSizeWithoutRaising) {
  // The header claims 10 bytes, so an expected size of 12 fails and 10 passes. The second argument
  // chooses between returning false and throwing.
  TSTA_BlockParser p(TDataBlockHeader("STA", 0, 10));
  EXPECT_FALSE(p.CheckBlockSize(12, false));
  EXPECT_TRUE(p.CheckBlockSize(10, false));
  EXPECT_THROW(p.CheckBlockSize(12, true), data_block_parser::EDataBlockException);
}

TEST(DataParser, Files) {
  Bytes sta = StatusPayload(Status{}, 1);  // 14 bytes, no header
  std::string empty = WriteFile("EMPTY.DAT", {});
  EXPECT_EQ(FileLines(empty), Lines{"DIT_FileName " + empty});

  // Both CRLF and a bare LF end a line, and the last line counts without either.
  std::string txt = WriteFile("notes.TXT", ToBytes("one\r\ntwo\nthree"));
  EXPECT_EQ(FileLines(txt), (Lines{"DIT_FileName " + txt, "DIT_Text one", "DIT_Text two", "DIT_Text three"}));
  // The bytes FF FE mark little-endian UTF-16. The text comes out as UTF-8, so 0xE4 becomes C3 A4.
  std::string utf16 = WriteFile("u.TXT", Bytes{0xFF, 0xFE, 'a', 0, 0xE4, 0, '\n', 0, 'b', 0});
  EXPECT_EQ(FileLines(utf16), (Lines{"DIT_FileName " + utf16, "DIT_Text a\xC3\xA4", "DIT_Text b"}));

  // A debug listing without a block header is text too.
  std::string dbg = WriteFile("trace.dbg", ToBytes("acc on\n"));
  EXPECT_EQ(FileLines(dbg), (Lines{"DIT_FileName " + dbg, "DIT_Text acc on"}));

  std::string mem = WriteFile("dump.MEM", ToBytes("ab345678"));
  auto memLines = FileLines(mem);
  ASSERT_EQ(memLines.size(), 2u);
  // rfind with position 0 tests for a prefix: offset 0000, then 61 62 for "ab".
  EXPECT_EQ(memLines[1].rfind("DIT_Text 0000: 61 62", 0), 0u) << memLines[1];

  // "DUMP" is cut to the file type "DUM", which no reader knows; 2 bytes have no size either.
  std::string dump = WriteFile("x.DUMP", ToBytes("ab345678"));
  EXPECT_THROW(FileLines(dump), data_block_header::EDataBlockException);

  // Headerless status file: by extension version 0, by size (memory stream) version 1.
  std::string staFile = WriteFile("STATUS.STA", sta);
  auto byExt = FileLines(staFile);
  EXPECT_EQ(byExt[1], "OLD_BlockVersion 0");
  EXPECT_EQ(byExt[2], "DIT_BlockHeader STAv0 (14 bytes)");
  // Read as version 0, the block ends with the main battery and its last two bytes yield no item.
  // Read as version 1, the same 14 bytes go on to the backup battery.
  EXPECT_EQ(byExt.back(), "STA_MainBattery 3.6");
  auto bySize = test::ParseLines(sta);
  EXPECT_EQ(bySize[0], "OLD_BlockVersion 1");
  EXPECT_EQ(bySize[1], "DIT_BlockHeader STAv1 (14 bytes)");
  EXPECT_EQ(bySize.back(), "STA_BackupBattery 3");
}

// The pattern *.txt matches A.TXT as well as b.txt, so case is ignored, and c.dat is left out.
// Both files add their items to the same data set.
TEST(DataParser, WildcardLoadsEveryMatchingFile) {
  std::string dir = test::MakeTempDir("wild");
  for (const char* n : {"/A.TXT", "/b.txt", "/c.dat"}) {
    std::ofstream(dir + n) << "first line";
  }
  TDataSet data;
  TDataParser::LoadDataFromFile(dir + "/*.txt", data);
  int names = 0, texts = 0;
  for (TDataItem item : data) {
    names += item.GetItemType() == DIT_FileName;
    texts += item.GetItemType() == DIT_Text;
  }
  EXPECT_EQ(names, 2);
  EXPECT_EQ(texts, 2);
}

TEST(HeaderlessFiles, SizeTable) {
  const std::pair<size_t, const char*> known[] = {{12, "STAv0"}, {14, "STAv1"}, {25, "INIv0"}, {36, "INIv1"},
                                                  {100, "INIv1"}, {102, "INIv1"}, {132, "PARv0"}};
  // The content is all zeros, so the size alone separates these cases. Constructing the parser is
  // enough to settle the header.
  for (auto [size, header] : known) {
    Bytes b(size, 0);
    TMemoryStream s{ByteSpan(b)};
    TOLD_BlockParser p(s);
    EXPECT_EQ(p.BlockHeader().BlockType() + "v" + std::to_string(p.BlockHeader().BlockVersion()), header) << size;
  }
  // Mostly near misses of the known sizes, such as 11 and 13 around 12. 157 is 132 + 25, the sizes
  // of a PARv0 and an INIv0 block together, and is refused as well.
  for (size_t size : {11, 13, 26, 103, 131, 140, 157}) {
    Bytes b(size, 0);
    EXPECT_THROW(test::ParseBytes(b), data_block_header::EDataBlockException) << size;
  }
}

// Three version 0 payloads stand back to back without headers: 132 bytes of parameters, 25 of
// start settings and 20 of data. The parameters must be read first, as they supply the divisor and
// bias for the acceleration values.
TEST(HeaderlessFiles, OlderMeasurementFile) {
  Parameters par;
  par.programVersion = 40;
  par.maxGCode = 1;  // 2.5 G: divisor 100
  par.hasBias = 0xA893;
  par.xBias = 2;
  StartSettings ini;
  ini.start = 1;
  ini.sensors = 0x80;  // NewAcc
  DatRecordBuilder d(0);
  // The raw X value 202 less the bias 2, divided by 100, gives 2.00 G. The total 250 gives 2.50 G
  // with no bias taken off. The duration 7 does not appear in the result, which shows 3 ms, the
  // longest of the three axis durations added below.
  Bytes acc = dat::V0Acc(250, 202, 0, 0, 7);
  acc.resize(10);
  acc.insert(acc.end(), {1, 0, 2, 0, 3, 0});  // per-axis durations at offsets 10, 12, 14
  d.Record(DosTime(2023, 5, 6, 7, 8, 10), {dat::V0Temp(-150), acc});
  Bytes file = Cat({ParametersPayload(par, 0), StartSettingsPayload(ini, 0), d.Payloads()[0]});
  auto lines = test::ParseLines(file);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "OLD_BlockVersion 0");
  EXPECT_EQ(lines[1], "DIT_BlockHeader PARv0 (132 bytes)");
  // Gives the position of a line, so that block order can be checked without fixing how many items
  // lie between.
  auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
  EXPECT_LT(at("DIT_BlockHeader INIv0 (25 bytes)"), at("DIT_BlockHeader DATv0 (20 bytes)"));
  EXPECT_EQ(lines[lines.size() - 2], "DAT_TempData 2023-05-06 07:08:10: -15");
  EXPECT_EQ(lines.back(),
            "DAT_AccData 2023-05-06 07:08:10: 2.50 G 3 ms (X:2.00 G 1 ms Y:0.00 G 2 ms Z:0.00 G 3 ms)");
}

TEST(HeaderlessFiles, TrailingBytesAreReported) {
  // 40 bytes without the version marker: an older start-settings block of 25 bytes.
  StartSettings ini;
  ini.start = 1;
  Bytes file = StartSettingsPayload(ini, 0);
  file.resize(40, 0x55);
  std::string path = WriteFile("INIT.INI", file);
  auto lines = FileLines(path);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "OLD_BlockVersion 0");
  EXPECT_EQ(lines[2], "DIT_BlockHeader INIv0 (25 bytes)");
  // The last field of the 25-byte block comes right before the warning, so the 15 filler bytes (40
  // - 25) were not read as settings.
  EXPECT_EQ(lines[lines.size() - 2], "INI_RhLow 0");
  EXPECT_EQ(lines.back(), "DIT_Warning 15 bytes of unparsed data at end of file.");
}

// Two entries fill 150 bytes, 75 each. The date is a day count from 1899-12-30, so 45001 prints as
// 2023-03-16.
TEST(HeaderlessFiles, RemarkFileByExtension) {
  Bytes rem = RemarksPayload({{45000, 1, 0, 0, "first"}, {45001, 2, 0, 0, "second"}}, 0);
  auto lines = FileLines(WriteFile("DATA.REM", rem));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "DIT_BlockHeader REMv0 (150 bytes)");
  EXPECT_EQ(lines[4], "REM_CommentEntry 2023-03-16 00:00:00: [2.00] \"second\"");
}

}  // namespace
}  // namespace tavrilon
