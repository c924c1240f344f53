// Progress and cancel of a recording load, on both loaders: what the caller is
// told, and what a cancelled load leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "recording_fixture.h"
#include "scripted_user_interaction.h"

namespace tavrilon::test {
namespace {

struct Loader {
  const char* name;
  bool newParser;
};
const Loader kLoaders[] = {{"new parser", true}, {"older loader", false}};

// An older-format recording (both loaders read it) of several DAT blocks, with
// a remark file beside it.
std::string RemOf(const std::string& dat) { return dat.substr(0, dat.size() - 4) + ".REM"; }

std::string OlderRecordingFile(size_t size) {
  const std::string dat = MakeTempDir("progress") + "/REC.DAT";
  WriteBytes(dat, recording::MakeOlderRecording(size));
  WriteBytes(RemOf(dat),
             recording::Block("REM", 2, recording::RemarksPayload({{45000.5, 21.5, 0.25, 0.5, "Door"}}, 2)));
  return dat;
}

int64_t SizeOfSiblings(const std::string& dat) {
  return static_cast<int64_t>(std::filesystem::file_size(dat) +
                              std::filesystem::file_size(RemOf(dat)));
}

// Each test runs on both loaders.
class RecordingLoadProgress : public ::testing::TestWithParam<Loader> {
 protected:
  void SetUp() override { TTRSettings::UseNewDataParser = GetParam().newParser; }

  ScopedSettings settings_;
  ScopedDialogs dialogs_;
  const std::string dat = OlderRecordingFile(600 * 1024);
};

TEST_P(RecordingLoadProgress, RisesToTheTotalAndLoadsTheSameRows) {
  {
    std::vector<std::pair<int64_t, int64_t>> told;
    TTRDataDB with(dat, false, kSiblings, false, [&](int64_t done, int64_t total) {
      told.emplace_back(done, total);
      return true;
    });
    TTRDataDB without(dat, false, kSiblings, false);
    ASSERT_GT(without.Count(), 5000);
    EXPECT_EQ(with.Count(), without.Count());
    EXPECT_EQ(RowsListing(with), RowsListing(without));
    ASSERT_NE(with.Comments(), nullptr);

    // Many steps (the file has dozens of blocks), always rising, ending at
    // the bytes of both files.
    ASSERT_GT(told.size(), 20u);
    const int64_t total = SizeOfSiblings(dat);
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].second, total);
      if (i > 0) {
        EXPECT_GT(told[i].first, told[i - 1].first) << "step " << i;
      }
    }
    EXPECT_EQ(told.back().first, total);
  }
}

// Cancelled after about half: the constructor ends with "Loading cancelled";
// a store that loads one more file with a callback that cancels is left empty,
// not half-filled.  Nothing is told after the answer to stop.
TEST_P(RecordingLoadProgress, CancelMidwayLeavesNothingLoaded) {
  {
    int calls = 0, callsAfterStop = 0;
    bool stopped = false;
    auto cancelHalfway = [&](int64_t done, int64_t total) {
      ++calls;
      if (stopped) ++callsAfterStop;
      stopped = stopped || done * 2 > total;
      return !stopped;
    };
    try {
      TTRDataDB db(dat, false, kSiblings, false, cancelHalfway);
      ADD_FAILURE() << "the load was not cancelled";
    } catch (const ELoadCancelled& e) {
      EXPECT_STREQ(e.what(), "Loading cancelled");
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(callsAfterStop, 0);

    // A loaded store asked to add the recording again, and cancelled.
    TTRDataDB db(RemOf(dat), false, "", false);
    ASSERT_NE(db.Comments(), nullptr);
    stopped = false;
    EXPECT_THROW(db.LoadFile(dat, false, false, cancelHalfway), ELoadCancelled);
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db.Comments(), nullptr);
    EXPECT_FALSE(db.GetEntry(0));
    // Loaded afresh, it holds the recording as a new store does.
    db.LoadFile(dat, false, false, [](int64_t, int64_t) { return true; });
    TTRDataDB fresh(dat, false, "", false);
    EXPECT_EQ(RowsListing(db), RowsListing(fresh));
  }
}

INSTANTIATE_TEST_SUITE_P(BothLoaders, RecordingLoadProgress, ::testing::ValuesIn(kLoaders),
                         [](const ::testing::TestParamInfo<Loader>& info) {
                           return std::string(info.param.newParser ? "NewParser" : "OlderLoader");
                         });

}  // namespace
}  // namespace tavrilon::test
