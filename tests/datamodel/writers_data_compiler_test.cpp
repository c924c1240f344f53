// Writing a data set's blocks: block choice, failures, files.
#include <gtest/gtest.h>

#include "foundation/config/user_file.h"
#include "writers_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;

// Parses known blocks into a data set, writes them back and compares the bytes, first in memory
// and then through files. Blocks supplies the bytes, which must survive the round trip unchanged
// for the comparisons to hold. The tests cover which blocks a list selects, what is left in the
// stream or file when a block cannot be written, and how one writer is handed on from block to
// block.
Parameters Writable() {
  Parameters p;
  p.x = AccPar{};
  p.humidK = p.humidM = 0;
  return p;
}

struct Blocks {
  Bytes par = Block("PAR", 8, ParametersPayload(Writable(), 8));
  Bytes ini = [] {
    StartSettings s;
    s.start = DosTime(2024, 1, 1, 0, 0, 0);
    s.sensors = 0x0008;
    s.humidInterval = 0;  // not written without the humidity sensor
    return Block("INI", 10, StartSettingsPayload(s, 10));
  }();
  Bytes ggv = Block("GGV", 1, SchedulePayload({{0x10101, 60, 0, 0}, {0x1, -1, 0, 0}}));
};

// The list selects but does not sort: "GGV INI" still writes INI first, as in the data set. Case
// and quotes do not matter, an empty list selects every block, and a name that is not in the set
// writes nothing.
TEST(DataCompiler, ChosenBlocksInTheDataSetsOrder) {
  Blocks b;
  // PAR_MaxG 16 of the parameter block gives the start settings ARF 50.
  const auto data = test::ParseBytes(Cat({b.par, b.ini, b.ggv}));
  struct Case {
    const char* list;
    Bytes expected;
  } cases[] = {
      {"", Cat({b.par, b.ini, b.ggv})},
      {"ini,ggv", Cat({b.ini, b.ggv})},
      {"GGV INI", Cat({b.ini, b.ggv})},
      {"\"par\"", b.par},
      {"dat", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(test::WriteBlocks(data, 50, c.list), c.expected) << c.list;
}

// Blocks are written one by one into the stream, so the INI block ahead of the failing one stays
// in the output and the GGV block after it is not reached.
TEST(DataCompiler, BlockWithoutWriterStopsTheStream) {
  Blocks b;
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"parameter block of version 6", Cat({b.ini, Block("PAR", 6, ParametersPayload(Writable(), 6)), b.ggv}),
       "Data block version not supported: PARv6."},
      {"status block", Cat({b.ini, Block("STA", 1, StatusPayload(Status{}, 1)), b.ggv}),
       "Failed to Compile file. Block type 'STA' not supported."},
  };
  for (const auto& c : cases) {
    const auto data = test::ParseBytes(c.file);
    Bytes out;
    try {
      TDataCompiler::SaveDataToStream(out, 100, "", data);
      // Records the failure without leaving the test, so the output is still compared and the next
      // case still runs.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const data_block_compiler::EDataBlockException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
    EXPECT_EQ(out, b.ini) << c.name;
  }
}

// SaveData must not touch the target until compiling has succeeded. In the first case a good INI
// block comes before the failing one, so writing straight to the file would already have replaced
// the old content.
TEST(DataCompiler, FailedSaveLeavesTheFileIntact) {
  Blocks b;
  const std::string dir = test::MakeTempDir("writers");
  const std::string path = dir + "/INIT.INI";
  const Bytes old = {'o', 'l', 'd'};
  SaveUserFile(path, old);

  // An unsupported block, and a start after a button press with a duration.
  const auto unsupported = test::ParseBytes(Cat({b.ini, Block("PAR", 6, ParametersPayload(Writable(), 6))}));
  EXPECT_THROW(SaveData(path, 100, unsupported, ""), data_block_compiler::EDataBlockException);
  EXPECT_EQ(test::FileBytes(path), old);
  const auto noStopTime = test::OneBlock(
      "INI", 10,
      {{INI_StartMode, test::Enum(TINI_RecordPeriodMode::smButton)},
       {INI_StopMode, test::Enum(TINI_RecordPeriodMode::smStopAfterDuration)},
       {INI_Stop, test::Real(2.0)}});
  EXPECT_THROW(SaveData(path, 100, noStopTime, ""), data_block_header::EDataBlockException);
  EXPECT_EQ(test::FileBytes(path), old);

  // A good save replaces the content.
  SaveData(path, 50, test::ParseBytes(Cat({b.par, b.ini})), "INI");
  // The parameter block is parsed for its scale but left out by the list, so the file holds the
  // INI block alone.
  EXPECT_EQ(test::FileBytes(path), b.ini);
}

// Unlike SaveData, CompileFile adds to an existing file, so two calls leave two GGV blocks.
TEST(DataCompiler, CompileFileAppendsAndReusesItsWriter) {
  Blocks b;
  const std::string path = test::MakeTempDir("writers") + "/DATA.GGV";
  const auto data = test::ParseBytes(b.ggv);
  TBlockHeaderDataValue header;
  header.SetBlockType("GGV");
  header.SetBlockVersion(1);
  TDataCompiler compiler;
  compiler.CompileFile(path, 100, TDataSetBlockIterator(data, 0), header);
  compiler.CompileFile(path, 100, TDataSetBlockIterator(data, 0), header);
  EXPECT_EQ(test::FileBytes(path), Cat({b.ggv, b.ggv}));

  auto first = TDataBlockCompiler::Factory(100, header, nullptr);
  // Kept to compare identity after ownership has moved into Factory. For the same block type
  // Factory hands back the same object with the new ARF and version; for another type it returns a
  // writer of that type's class.
  TDataBlockCompiler* raw = first.get();
  header.SetBlockVersion(2);
  auto second = TDataBlockCompiler::Factory(70, header, std::move(first));
  EXPECT_EQ(second.get(), raw);
  EXPECT_EQ(second->FARF, 70);
  EXPECT_EQ(second->BlockHeader().BlockVersion(), 2);
  header.SetBlockType("INI");
  auto third = TDataBlockCompiler::Factory(70, header, std::move(second));
  EXPECT_EQ(&third->Class(), &TINI_BlockCompiler);
}

// Spaces around a name are dropped, quotes keep an inner space, and the empty piece in "a,,b" is
// left out.
TEST(DataCompiler, SplitCommaText) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"ini,ggv", {"ini", "ggv"}},
      {" INI , GGV ", {"INI", "GGV"}},
      {"\"a b\",c", {"a b", "c"}},
      {"a,,b", {"a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tavrilon
