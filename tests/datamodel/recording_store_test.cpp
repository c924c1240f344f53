// The recording store: sibling files, row lookups, finders, remarks and the
// questions about the logger on both loading paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "datamodel/params/device_params.h"
#include "file_size_limit.h"
#include "foundation/config/atomic_file.h"
#include "foundation/debug_output.h"
#include "recording_fixture.h"
#include "scripted_user_interaction.h"

namespace tavrilon::test {
namespace {

// Base time for the rows and remarks built by hand; the tests on both loading paths take their
// times from the fixture recording.
constexpr TDateTime kT0 = 45352.0;  // 2024-03-01
constexpr TDateTime kMinute = 1.0 / 1440;

// The parameter chooses the loading path, true for the new data parser and false for the older
// loader. Each TEST_P runs once on either, and where the two give different answers the
// expectation itself asks GetParam().
class RecordingStore : public ::testing::TestWithParam<bool> {
 protected:
  // settings_ is a member, so it exists before SetUp changes the flag and is destroyed only after
  // the test body has run.
  void SetUp() override { TTRSettings::UseNewDataParser = GetParam(); }
  ScopedSettings settings_;
};

TEST_P(RecordingStore, LoadsTheSiblingsWithoutRegardToCase) {
  std::vector<std::string> loaded;
  ScopedDebugSink sink([&](std::string_view line) {
    // The prefix is 11 characters long; of the path behind it only the file name is kept, in the
    // spelling the loader used.
    if (line.rfind("Load file: ", 0) == 0) loaded.push_back(std::filesystem::path(line.substr(11)).filename());
  });
  const std::string dat = MakeFixture();
  // Only the extension changes case, so the path asked for differs from the name REC.DAT on disk.
  const std::string lower = dat.substr(0, dat.size() - 4) + ".dat";
  TTRDataDB db(lower, false, kSiblings, false);
  // The order counts too: the recording itself first, then its siblings, each under its real name.
  EXPECT_EQ(loaded, (std::vector<std::string>{"REC.DAT", "rec.sta", "Rec.Rem"}));
  // The store goes on reporting the path as the caller wrote it, not the name found on disk.
  EXPECT_EQ(db.file_name(), lower);
  EXPECT_EQ(db.Count(), 10);
  ASSERT_NE(db.Comments(), nullptr);
  EXPECT_EQ(db.Comments()->Text(), "Door opened");
  EXPECT_EQ(db.Comments()->GetNext()->Text(), "Lid closed");
  EXPECT_EQ(db.SerialNumber(), 4711);
  EXPECT_EQ(db.PinCode(), 1234);
  EXPECT_EQ(db.Passwd(), "pw");
  EXPECT_EQ(db.HorizonX(), 3);
  EXPECT_EQ(db.HorizonY(), -4);
  EXPECT_EQ(db.DAT_BlockVersion(), 2);
  EXPECT_EQ(db.CheckRun(), TSTA_CheckRun::crDataAvailable);
  EXPECT_EQ(db.GetUserData(), GetParam() ? "" : "???");
}

TEST_P(RecordingStore, AMissingFileFailsWithItsName) {
  try {
    TTRDataDB db("/nonexistent/x.dat", false, "", false);
    // FAIL() records the failure and returns from the test; it throws nothing, so the handler
    // below cannot hide a missing exception.
    FAIL();
  } catch (const Exception& e) {
    // rfind with start 0 finds the text only at the very beginning, so this is a prefix check that
    // leaves the rest of the message open.
    EXPECT_EQ(std::string(e.what()).rfind("Failed to load parameters from: /nonexistent/x.dat\r\n", 0), 0u);
  }
}

// Row times are compared for exact equality. The expected time is therefore converted from a DOS
// time stamp and not added up from fractions of a day, which could differ in the last bit.
TDateTime At(int day, int hour, int minute) { return DosDateTimeToDateTime(FixtureTime(day, hour, minute, 0)); }

// The finders share one current row: FindFirst and FindLast set it, FindPrev and FindNext move on
// from it, and a search without a result leaves it where it was. The expectations up to the
// filters thus depend on their order.
TEST_P(RecordingStore, RowLookupsAndFinders) {
  TTRDataDB db(MakeFixture(), false, kSiblings, false);
  ASSERT_EQ(db.Count(), 10);
  EXPECT_EQ(db.GetEntry(-1), db.GetEntry(db.Count() - 1));
  EXPECT_FALSE(db.GetEntry(db.Count()));
  // FindFirst wants all the kinds in one row: there are earlier rows with an acceleration, but the
  // first that also has a humidity is row 5. FindPrev below is content with one of its kinds.
  EXPECT_EQ(db.FindFirst(DS(TValidTypes::dsACC, TValidTypes::dsMOIST)).Time(), At(1, 9, 0));
  EXPECT_EQ(db.CurrentEntry(), 5);
  EXPECT_EQ(db.FindPrev(DS(TValidTypes::dsBITS, TValidTypes::dsANGLE)).Time(), At(1, 8, 3)) << "any kind";
  EXPECT_EQ(db.FindPrev(DS(TValidTypes::dsBITS, TValidTypes::dsANGLE)).Time(), At(1, 8, 1));
  EXPECT_FALSE(db.FindNext(DS(TValidTypes::dsANGLE)));
  EXPECT_EQ(db.CurrentEntry(), 2) << "a failed search keeps the current row";
  EXPECT_EQ(db.FindLast(DS(TValidTypes::dsTEMP)).Time(), At(2, 1, 0));
  EXPECT_FALSE(db.FindNext(DS(TValidTypes::dsTEMP)));
  // Puts the current row at the end, which the next search starts from.
  EXPECT_EQ(db.FindLast(DS(TValidTypes::dsEXTRA)).Idx(), db.Count() - 1);
  EXPECT_FALSE(db.FindNext(0)) << "from the last row";
  EXPECT_EQ(db.CurrentEntry(), db.Count() - 1);
  TEntryCompare opt;
  opt.ranged = true;
  opt.range_from = At(1, 8, 1);
  opt.range_to = At(1, 8, 3);
  // Both rows found lie exactly on a bound, so the range includes its two ends.
  EXPECT_EQ(db.FindFirst(DS(TValidTypes::dsTEMP), &opt).Time(), At(1, 8, 1));
  EXPECT_EQ(db.FindLast(DS(TValidTypes::dsBITS), &opt).Time(), At(1, 8, 3));
  TEntryCompare longAcc;
  longAcc.exclude = 100;
  // The filter works in milliseconds: 12 is below 100 and is passed over, 40 s is far above.
  EXPECT_EQ(db.FindFirst(DS(TValidTypes::dsACC), &longAcc).Time(), At(1, 8, 2)) << "40 s; the first event is 12 ms";
}

TEST_P(RecordingStore, ExtremeValues) {
  TTRDataDB db(MakeFixture(), false, kSiblings, false);
  TEntryCompare plain;
  EXPECT_EQ(TTemperatureEntry::From(db.FindMax(DS(TValidTypes::dsTEMP), &plain)).temp(), 240);
  EXPECT_EQ(TTemperatureEntry::From(db.FindMin(DS(TValidTypes::dsTEMP), &plain)).temp(), -35);
  // Without a filter no value is compared: the first one answers.
  EXPECT_EQ(TTemperatureEntry::From(db.FindMax(DS(TValidTypes::dsTEMP))).temp(), 215);
  TEntryCompare opt;
  opt.what = 4;
  EXPECT_EQ(TAccEntry::From(db.FindMax(DS(TValidTypes::dsACC), &opt)).z(), 4000);
  opt.abs = true;
  // By absolute value the minimum is the reading closest to zero. The new parser has one of 30;
  // where that event is left out the next smallest is -2200, counted as 2200.
  EXPECT_EQ(TAccEntry::From(db.FindMin(DS(TValidTypes::dsACC), &opt)).z(), GetParam() ? 30 : -2200)
      << "the old path leaves out the event of the first 2.5 s";
  // Kinds without values answer none.
  TTRDataDB empty;
  // An empty store answers nil too instead of failing.
  EXPECT_FALSE(empty.FindMax(DS(TValidTypes::dsPRESSURE)));
  EXPECT_FALSE(db.FindMin(DS(TValidTypes::dsPOS)));
  EXPECT_FALSE(db.FindMax(DS(TValidTypes::dsREM)));
}

// The generator replaces the numbers gtest would put at the end of the test names, so a failure
// shows which path it came from.
INSTANTIATE_TEST_SUITE_P(BothPaths, RecordingStore, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "NewParser" : "OlderLoader"; });

TEST(RecordingStoreFinders, ClosestRowPrefersTheEarlierOnATie) {
  ScopedSettings settings;
  TTRDataDB db;
  constexpr TDateTime kStep = 0.125;  // exact in binary, so that ties are ties
  // The rows are not in time order, and rows 2 and 3 have the same time. A tie therefore goes to
  // the lower row number, not to the earlier time: one step after kT0, rows 0 and 1 are equally
  // far away and row 0 wins although it is the later one.
  const TDateTime times[] = {kT0 + 2 * kStep, kT0, kT0 + 4 * kStep, kT0 + 4 * kStep, kT0 + 6 * kStep};
  // Starting the search at Count() finds no existing row, so each call appends one, even for a
  // time that is already there.
  for (TDateTime t : times) db.FindEntry(t, true, db.Count()).AddTemperatureEntry();
  // Of the two events, 50 passes an exclusion of 10 while 5 does not, and 60 rules out both. With
  // 10 the answer is thus row 4, though row 1 matches the time exactly.
  db.GetEntry(4).AddAccEntry().set_length(50);
  db.GetEntry(1).AddAccEntry().set_length(5);
  struct Case {
    TDateTime at;
    TDEVset ds;
    int excl, expected;
  };
  const Case cases[] = {
      {kT0 + kStep, DS(TValidTypes::dsTEMP), 0, 0},      // tie between rows 0 and 1: row 0 comes first
      {kT0 + 3 * kStep, DS(TValidTypes::dsTEMP), 0, 0},  // tie between rows 0 and 2
      {kT0 + 5 * kStep, DS(TValidTypes::dsTEMP), 0, 2},  // tie between 2, 3 (equal times) and 4
      {kT0 + 4.2 * kStep, DS(TValidTypes::dsTEMP), 0, 2},
      {kT0 - 1, DS(TValidTypes::dsTEMP), 0, 1},
      {kT0 + 1, DS(TValidTypes::dsTEMP), 0, 4},
      {kT0, DS(TValidTypes::dsACC), 0, 1},
      {kT0, DS(TValidTypes::dsACC), 10, 4},  // row 1's event is too short
      {kT0, DS(TValidTypes::dsACC), 60, -1},
      {kT0, DS(TValidTypes::dsPRESSURE), 0, -1},
  };
  for (const Case& c : cases) {
    TDataEntry e = db.FindClosest(c.ds, c.at, c.excl);
    // -1 stands for an empty answer, on which Idx() is not called.
    EXPECT_EQ(e ? e.Idx() : -1, c.expected) << (c.at - kT0) / kStep << " steps, excl " << c.excl;
  }
}

TEST(RecordingStoreRemarks, ChainAndRemoval) {
  TTRDataDB db;
  TCommentEntry* a = db.AddCommentEntry();
  TCommentEntry* b = db.AddCommentEntry();
  b->SetText("b");
  // RemoveComment takes the pointer by reference and clears it, so the caller is not left with a
  // pointer to a removed remark.
  db.RemoveComment(b);
  EXPECT_EQ(b, nullptr);
  TCommentEntry* c = db.AddCommentEntry();
  // With b gone from the end, the next remark has to be linked to a in both directions.
  EXPECT_EQ(a->GetNext(), c);
  EXPECT_EQ(c->GetPrev(), a);
  db.RemoveComment(a);
  // Removing the first remark moves the start of the chain to its successor.
  EXPECT_EQ(db.Comments(), c);
}

TEST(RecordingStoreRemarks, SavedRemarksLoadAgain) {
  ScopedSettings settings;
  const std::string dir = MakeTempDir("rem");
  TTRDataDB db;
  for (int i = 0; i < 3; ++i) {
    TCommentEntry* c = db.AddCommentEntry();
    c->SetX(kT0 + i);
    c->SetY(i * 1.5);
    c->SetrX(0.25);
    // The third text is longer than the 42 characters the file keeps, so it comes back cut. The
    // limit counts characters: the part that returns has two umlauts and would take 44 bytes in
    // UTF-8.
    c->SetText(i == 2 ? "Tür auf, ein langer Text der länger ist als zweiundvierzig Zeichen" : "Remark " +
                                                                                                 std::to_string(i));
  }
  std::vector<std::string> lines;
  {
    ScopedDebugSink sink([&](std::string_view line) { lines.emplace_back(line); });
    db.SaveComments(dir + "/out.csv");
  }
  // The extension given is replaced by .REM. Each remark takes 75 bytes, so three make 225.
  EXPECT_EQ(lines, (std::vector<std::string>{"Saving comments to " + dir + "/out.REM",
                                             " save block: REM v2, 225 bytes @00000000"}));
  const std::string bytes = ReadText(dir + "/out.REM");
  ASSERT_EQ(bytes.size(), 6u + 225u);
  // Six bytes of header: the name REM, version 2 and the length 225 (0xE1) with the low byte
  // first. The explicit size of 6 is needed because the string would otherwise end before the zero
  // byte.
  EXPECT_EQ(bytes.substr(0, 6), std::string("REM\x02\xE1\x00", 6));
  for (bool newParser : {true, false}) {
    TTRSettings::UseNewDataParser = newParser;
    TTRDataDB back(dir + "/out.REM", false, "", false);
    std::vector<std::string> texts;
    for (TCommentEntry* c = back.Comments(); c; c = c->GetNext()) {
      texts.push_back(c->Text());
      EXPECT_DOUBLE_EQ(c->rX(), 0.25);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Remark 0", "Remark 1", "Tür auf, ein langer Text der länger ist al"}));
    EXPECT_DOUBLE_EQ(back.Comments()->GetNext()->Y(), 1.5);
  }
}

TEST(RecordingStoreRemarks, ManyRemarksGoIntoSeveralBlocks) {
  ScopedSettings settings;
  const std::string dir = MakeTempDir("rem");
  // Longer or shorter, the old content must be replaced and not appended to; the size check below
  // would notice.
  WriteBytes(dir + "/many.REM", ToBytes("old content"));
  TTRDataDB db;
  // Five more than fit into one block, so a second one is needed.
  const int n = TTRDataDB::kMaxRemarksPerBlock + 5;
  for (int i = 0; i < n; ++i) db.AddCommentEntry()->SetText(std::to_string(i));
  db.SaveComments(dir + "/many.DAT");
  const std::string bytes = ReadText(dir + "/many.REM");
  // Two block headers of 6 bytes and 75 bytes for each remark.
  EXPECT_EQ(bytes.size(), 12u + 75u * n);
  for (bool newParser : {true, false}) {
    TTRSettings::UseNewDataParser = newParser;
    TTRDataDB back(dir + "/many.REM", false, "", false);
    int count = 0;
    // Each text is its own number, so this also checks that the order holds across the border
    // between the blocks.
    for (TCommentEntry* c = back.Comments(); c; c = c->GetNext()) EXPECT_EQ(c->Text(), std::to_string(count++));
    EXPECT_EQ(count, n);
  }
}

TEST(RecordingStoreSaving, UnknownFormatIsRefused) {
  TTRDataDB db;
  try {
    // The extension decides the format, and the message names it in capitals.
    db.SaveTo(MakeTempDir("s") + "/x.txt", nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "File format not supported: .TXT");
  }
}

TEST(RecordingStoreSaving, DebugDumpOfBothPaths) {
  ScopedSettings settings;
  const std::string dat = MakeFixture();
  for (bool newParser : {true, false}) {
    TTRSettings::UseNewDataParser = newParser;
    TTRDataDB db(dat, false, kSiblings, false);
    const std::string out = MakeTempDir("d") + "/dump.dbg";
    db.SaveTo(out, nullptr);
    const std::string text = ReadText(out);
    // Only the start is compared, since a creation time follows that differs from run to run.
    EXPECT_EQ(text.rfind("Tavrilon -- Debug info for " + dat + "\r\nCreated: ", 0), 0u);
    // The two paths dump different things: the new parser its data items by name, the older loader
    // a list of rows with their index and kinds.
    if (newParser) {
      EXPECT_NE(text.find("DAT_TempData: "), std::string::npos);
    } else {
      EXPECT_NE(text.find("\r\nData entries\r\n====="), std::string::npos);
      EXPECT_NE(text.find("\tIdx: 6, Valid: dsTEMP dsMOIST\r\n"), std::string::npos);
    }
  }
}

// Saves of the store that fail while writing reach the caller and leave the
// existing file as it was; a serial number that could not be saved is not
// taken either.
TEST(RecordingStoreSaving, AFailedWriteKeepsTheOldFile) {
  ScopedSettings settings;
  // SetSerialNumber throws with the new parser, so all four kinds of save can be tried only on
  // this path.
  TTRSettings::UseNewDataParser = false;
  const std::string dat = MakeFixture();
  const std::string base = dat.substr(0, dat.size() - 4);
  TTRDataDB db(dat, false, kSiblings, false);
  db.SetGScaleFact(db.GetARF());
  db.AddCommentEntry()->SetText("a remark");
  const std::string old(200, 'o');  // more than the limit below, so it can be written back
  struct Case {
    const char* name;
    std::string file;
    // Saves without a result return true, which lets the last loop check all four alike.
    std::function<bool()> save;
  } cases[] = {
      {"serial number", base + ".PAR", [&] { db.SetSerialNumber(4712); return true; }},
      {"remarks", base + ".REM", [&] { db.SaveComments(dat); return true; }},
      {"text export", base + ".CSV", [&] { return db.SaveTo(base + ".CSV", nullptr); }},
      {"workbook", base + ".XLSX", [&] { return db.SaveTo(base + ".XLSX", nullptr); }},
  };
  const std::string dir = base.substr(0, base.rfind('/'));
  for (const auto& c : cases) {
    const Bytes before = ReadWholeFile(c.file).value_or(ToBytes(old));
    // Files that did not exist yet are created here with the filler, so that every case has an old
    // content to lose.
    WriteBytes(c.file, before);
    // Counted after the file was put in place; a temporary file left behind by the failed save
    // would raise the number.
    const auto files = std::distance(std::filesystem::directory_iterator(dir), {});
    {
      // The limit holds for this block only, because the comparison and the later cases need
      // normal file access again.
      ScopedFileSizeLimit limit(100);
      EXPECT_THROW(c.save(), EFileError) << c.name;
    }
    EXPECT_EQ(ReadWholeFile(c.file), before) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), files) << c.name << ": a file was left";
  }
  // The failed attempt asked for 4712, but the store still reports the number it was loaded with.
  EXPECT_EQ(db.SerialNumber(), 4711);
  // The same saves go through without the limit, which shows that nothing else made them fail.
  for (const auto& c : cases) EXPECT_TRUE(c.save()) << c.name;
  EXPECT_EQ(db.SerialNumber(), 4712);
  // Read by a second store, so the number comes from the file and not from memory.
  EXPECT_EQ(TTRDataDB(base + ".PAR", false, "", false).SerialNumber(), 4712);
}

TEST(RecordingStoreParameters, OnlyTheOlderLoaderHasAParameterSet) {
  ScopedSettings settings;
  const std::string dat = MakeFixture();
  TTRDataDB fresh(dat, false, kSiblings, false);
  try {
    fresh.Parameters();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Attempt to read TTRDataDB.Parameters when configured to use new data parser.");
  }
  // Set before the second store is built, since the flag chooses the path a recording is loaded
  // by.
  TTRSettings::UseNewDataParser = false;
  TTRDataDB old(dat, false, kSiblings, false);
  EXPECT_EQ(old.Parameters().pb.serie_nummer, 4711);
  EXPECT_EQ(old.Parameters().dat_version(), 2);
  EXPECT_EQ(old.GetARF(), 100);
  // A new serial number is written to the parameter file beside the recording.
  old.SetSerialNumber(815);
  TTRDataDB par(dat.substr(0, dat.size() - 4) + ".PAR", false, "", false);
  EXPECT_EQ(par.SerialNumber(), 815);
  // Switched back so that the flag matches the way `fresh` was loaded.
  TTRSettings::UseNewDataParser = true;
  EXPECT_THROW(fresh.SetSerialNumber(816), Exception);
}

// Which records become rows under the skip rules.
TEST(RecordingStoreSkipRules, RowsOutsideTheRulesAreLeftOut) {
  using namespace recording;
  // Skipping time errors drops only the future record, 6 - 1 = 5. Skipping outside start and stop
  // as well drops the first and the fifth too, which leaves 3.
  struct Case {
    bool skipTime, skipOutside, newParser;
    int expectedRows;
  };
  // Records: before the start, at the start, inside, at the stop, after the
  // stop, a day in the future.  Start and stop themselves are within.
  const Case cases[] = {
      {false, false, true, 6}, {false, false, false, 6}, {true, false, true, 5},
      {true, false, false, 5}, {true, true, true, 3},    {true, true, false, 3},
  };
  const std::string dir = MakeTempDir("skip");
  Parameters par;
  StartSettings ini;
  ini.start = FixtureTime(2, 8, 0, 0);
  ini.stop = FixtureTime(3, 8, 0, 0);
  DatRecordBuilder dat(2);
  dat.Record(FixtureTime(1, 8, 0, 0), {dat::Temp(1)});
  dat.Record(ini.start, {dat::Temp(2)});
  dat.Record(FixtureTime(2, 9, 0, 0), {dat::Temp(3)});
  dat.Record(ini.stop, {dat::Temp(4)});
  dat.Record(FixtureTime(4, 9, 0, 0), {dat::Temp(5)});
  // Taken from the clock, so the record lies in the future on whatever day the test runs.
  const uint32_t future = DateTimeToDosDateTime(Now() + 2);
  dat.Record(future, {dat::Temp(6)});
  Bytes file;
  for (const Bytes& b : {Block("PAR", 6, ParametersPayload(par, 6)), Block("INI", 6, StartSettingsPayload(ini, 6)),
                         dat.Blocks()})
    file.insert(file.end(), b.begin(), b.end());
  WriteBytes(dir + "/s.DAT", file);
  for (const Case& c : cases) {
    ScopedSettings settings;
    TTRSettings::SkipTimeErrors = c.skipTime;
    TTRSettings::SkipOutsideStartStop = c.skipOutside;
    TTRSettings::UseNewDataParser = c.newParser;
    int warnings = 0;
    ScopedDebugSink sink([&](std::string_view line) {
      // A warning counts only if it also carries the text of the skipped entry.
      if (line.rfind("** WARNING: Skipped data entry @ 0x", 0) == 0 && line.find("\r\n    Entry: ") != line.npos)
        ++warnings;
    });
    TTRDataDB db(dir + "/s.DAT", false, "", false);
    EXPECT_EQ(db.Count(), c.expectedRows) << c.skipTime << c.skipOutside << c.newParser;
    if (!c.newParser) {
      // Checked for the older loader only, with one warning for each record left out: 0, 1 or 3.
      EXPECT_EQ(warnings, 6 - c.expectedRows);
    }
    // Each record has one temperature, so values and rows must agree in number.
    EXPECT_EQ(db.Rows().Temp().Count(), c.expectedRows) << "values of skipped records are gone";
    // A failed EXPECT does not end the test; the check on Count() keeps the lookups below from
    // asking for rows that are not there.
    if (c.skipOutside && db.Count() == c.expectedRows) {
      EXPECT_EQ(db.GetEntry(0).Time(), DosDateTimeToDateTime(ini.start)) << "kept: the record at the start";
      EXPECT_EQ(db.GetEntry(2).Time(), DosDateTimeToDateTime(ini.stop)) << "kept: the record at the stop";
    }
  }
}

}  // namespace
}  // namespace tavrilon::test
