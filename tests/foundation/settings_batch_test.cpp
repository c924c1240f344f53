// Many changes of the settings store as one transaction: one write at the end
// of the outermost batch, read back by its own thread only, dropped when the
// batch is left by an exception or cannot be written, and laid onto what other
// writers changed meanwhile.
#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "file_replacements.h"
#include "foundation/settings_file.h"
#include "foundation/settings_registry.h"
#include "small_disk.h"
#include "test_support.h"

namespace tavrilon {
namespace {

const std::string kApp = TTRRegistry::kAppName;

class SettingsBatchTest : public ::testing::Test {
 protected:
  SettingsBatchTest() : dir_(test::MakeTempDir("batch")), paths_{dir_ + "/settings.reg", ""}, reg_(kApp, paths_) {}

  std::string File() const { return test::FileText(paths_.user); }
  // The value as this thread reads it; -1 when there is none.
  int Int(const std::string& name, const std::string& subDir = {}) const {
    int32_t v = -1;
    return reg_.GetSettings(name, v, subDir) ? v : -1;
  }
  // The value as another thread reads it.
  int IntElsewhere(const std::string& name, const std::string& subDir = {}) const {
    int v = -2;
    std::thread([&] { v = Int(name, subDir); }).join();
    return v;
  }

  std::string dir_;
  SettingsStorePaths paths_;
  TTRRegistry reg_;
};

// The writes of a save as the store gets them, done on a store once value by
// value and once in one batch: the files are the same, and the batch wrote once.
void SaveOfManyValues(TTRRegistry& reg) {
  for (int i = 0; i < 100; ++i) reg.SetSettings("V" + std::to_string(i), i, "\\A");
  TFontValue font;
  font.Name = "Liberation Serif";
  font.Height = -13;
  reg.SetSettings("Font", font, "\\A");
  reg.SetSettings("Text", std::string("x\"y%z"), "\\A\\Deeper");
  EXPECT_TRUE(reg.DeleteValue("Gone", "\\A"));
  EXPECT_TRUE(reg.DeleteKey("B"));
  EXPECT_FALSE(reg.DeleteValue("Never", "\\A"));
  reg.SetSettings("V0", 1000, "\\A");
}

void Prefill(TTRRegistry& reg) {
  reg.SetSettings("Kept", 1, "\\A");
  reg.SetSettings("Gone", 2, "\\A");
  reg.SetSettings("Old", 3, "\\B\\Sub");
}

TEST_F(SettingsBatchTest, ManyChangesAreOneWriteSeenOnlyByTheBatchesThreadUntilItEnds) {
  Prefill(reg_);
  const std::string before = File();
  test::FileReplacements writes(paths_.user);
  {
    SettingsBatch batch(reg_.UserFile());
    SaveOfManyValues(reg_);
    EXPECT_EQ(Int("V99", "\\A"), 99);
    EXPECT_EQ(Int("V0", "\\A"), 1000);
    EXPECT_EQ(Int("Gone", "\\A"), -1);
    EXPECT_EQ(Int("Old", "\\B\\Sub"), -1);
    EXPECT_EQ(IntElsewhere("V99", "\\A"), -1);
    EXPECT_EQ(IntElsewhere("Gone", "\\A"), 2);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_TRUE(batch.Commit());  // answers as before and writes nothing more
  }
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_EQ(IntElsewhere("V99", "\\A"), 99);

  TTRRegistry oneByOne(kApp, SettingsStorePaths{dir_ + "/reference.reg", ""});
  Prefill(oneByOne);
  SaveOfManyValues(oneByOne);
  EXPECT_EQ(File(), test::FileText(dir_ + "/reference.reg"));
}

TEST_F(SettingsBatchTest, NestedBatchesJoinTheOutermostWhichWritesOnce) {
  test::FileReplacements writes(paths_.user);
  {
    SettingsBatch outer(reg_.UserFile());
    reg_.SetSettings("Outer", 1);
    {
      SettingsBatch inner(reg_.UserFile());
      reg_.SetSettings("Inner", 2);
      EXPECT_TRUE(inner.Commit());  // the outermost answers for it
    }
    {
      SettingsBatch inner(reg_.UserFile());  // ended by its scope
      reg_.SetSettings("Scoped", 3);
    }
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(IntElsewhere("Inner"), -1);
  }  // the outermost's scope ends: written
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_EQ(IntElsewhere("Outer"), 1);
  EXPECT_EQ(IntElsewhere("Inner"), 2);
  EXPECT_EQ(IntElsewhere("Scoped"), 3);
  // A batch that changes nothing writes nothing.
  { SettingsBatch idle(reg_.UserFile()); }
  EXPECT_EQ(writes.Count(), 1);
}

TEST_F(SettingsBatchTest, ABatchLeftByAnExceptionLeavesTheFileAsItWas) {
  reg_.SetSettings("Value", 1);
  const std::string before = File();
  test::FileReplacements writes(paths_.user);
  try {
    SettingsBatch batch(reg_.UserFile());
    reg_.SetSettings("Value", 2);
    reg_.SetSettings("Added", 3);
    SettingsBatch inner(reg_.UserFile());
    reg_.SetSettings("Deeper", 4);
    throw std::runtime_error("mid-save");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(writes.Count(), 0);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(Int("Value"), 1);
  EXPECT_EQ(Int("Added"), -1);

  // An inner batch left by an exception drops its own changes only.
  {
    SettingsBatch outer(reg_.UserFile());
    reg_.SetSettings("Before", 1);
    try {
      SettingsBatch inner(reg_.UserFile());
      reg_.SetSettings("Inside", 2);
      reg_.SetSettings("Value", 9);
      throw std::runtime_error("one step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Int("Inside"), -1);
    EXPECT_EQ(Int("Value"), 1);
    reg_.SetSettings("After", 3);
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_EQ(IntElsewhere("Before"), 1);
  EXPECT_EQ(IntElsewhere("After"), 3);
  EXPECT_EQ(IntElsewhere("Inside"), -1);
  EXPECT_EQ(IntElsewhere("Value"), 1);
}

TEST_F(SettingsBatchTest, ABatchThatCannotBeWrittenAnswersFalseAndLeavesTheFileAsItWas) {
  test::SmallDisk disk(QString::fromStdString(dir_ + "/small"), "8k");
  REQUIRE_SMALL_DISK(disk);
  const std::string path = dir_ + "/small/settings.reg";
  TTRRegistry small(kApp, SettingsStorePaths{path, ""});
  small.SetSettings("Value", 1);
  const std::string before = test::FileText(path);
  {
    SettingsBatch batch(small.UserFile());
    small.SetSettings("Value", 2);
    small.SetSettings("Large", std::string(16384, 'x'));  // more than the disk holds
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_EQ(test::FileText(path), before);
  int32_t v = -1;
  EXPECT_TRUE(small.GetSettings("Value", v));
  EXPECT_EQ(v, 1);
  std::string large;
  EXPECT_FALSE(small.GetSettings("Large", large));
  // Nothing left behind but the store and its lock file; the store goes on.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ + "/small")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);
  small.SetSettings("Value", 3);
  EXPECT_TRUE(small.GetSettings("Value", v));
  EXPECT_EQ(v, 3);
}

TEST_F(SettingsBatchTest, WhatOtherWritersChangedMeanwhileStaysAndBatchesOfThreadsAreTheirOwn) {
  reg_.SetSettings("Shared", 1);
  reg_.SetSettings("Theirs", 1);
  reg_.SetSettings("Dropped", 1, "\\Other");
  {
    SettingsBatch batch(reg_.UserFile());
    reg_.SetSettings("Shared", 2);
    reg_.SetSettings("Mine", 2);
    std::thread([&] {
      TTRRegistry own(kApp, paths_);  // another object on the same file
      own.SetSettings("Theirs", 5);
      own.SetSettings("New", 6);
      own.SetSettings("Shared", 7);
      own.DeleteKey("Other");
    }).join();
    EXPECT_EQ(Int("Theirs"), 1);  // the batch reads the store as it began
    EXPECT_TRUE(batch.Commit());
  }
  EXPECT_EQ(Int("Shared"), 2);  // the batch's change is the later one
  EXPECT_EQ(Int("Mine"), 2);
  EXPECT_EQ(Int("Theirs"), 5);
  EXPECT_EQ(Int("New"), 6);
  EXPECT_EQ(Int("Dropped", "\\Other"), -1);

  constexpr int kThreads = 6, kValues = 40;
  test::FileReplacements writes(paths_.user);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      SettingsBatch batch(reg_.UserFile());
      const std::string key = "\\T" + std::to_string(t);
      for (int i = 0; i < kValues; ++i) {
        reg_.SetSettings("V" + std::to_string(i), i + t, key);
        if (Int("V" + std::to_string(i), key) != i + t) ADD_FAILURE() << "thread " << t << " lost V" << i;
      }
      if (!batch.Commit()) ADD_FAILURE() << "thread " << t << " not written";
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(writes.Count(), kThreads);
  for (int t = 0; t < kThreads; ++t) {
    std::vector<std::string> names;
    reg_.ListValues(names, "\\T" + std::to_string(t));
    EXPECT_EQ(names.size(), static_cast<size_t>(kValues)) << "thread " << t;
  }
}

// Any run of changes, some of them in inner batches left by an exception, gives
// in one batch the file that the same changes (those of the failed inner
// batches left out) give value by value, and answers each as they do.
TEST_F(SettingsBatchTest, AnyRunOfChangesInABatchGivesTheFileOfTheChangesOneByOne) {
  const auto seed = static_cast<uint32_t>(test::TestSeed());
  SCOPED_TRACE("TAVRILON_TEST_SEED=" + std::to_string(seed));
  std::mt19937 rnd(seed);
  auto pick = [&rnd](int n) { return static_cast<int>(rnd() % static_cast<uint32_t>(n)); };
  const char* keys[] = {"", "\\K1", "\\K1\\Sub", "\\K2", "\\k1\\SUB"};
  const char* names[] = {"a", "A", "b", "Count", "COUNT", "text"};

  for (int round = 0; round < 30; ++round) {
    const std::string batchPath = dir_ + "/batch" + std::to_string(round) + ".reg";
    const std::string refPath = dir_ + "/ref" + std::to_string(round) + ".reg";
    TTRRegistry batched(kApp, SettingsStorePaths{batchPath, ""}), reference(kApp, SettingsStorePaths{refPath, ""});
    for (TTRRegistry* reg : {&batched, &reference}) {
      reg->SetSettings("a", 1, "\\K1");
      reg->SetSettings("text", "t", "\\K1\\Sub");
      reg->SetSettings("Count", 3, "\\K2");
    }
    // One change: 0..3 sets an integer or a text, deletes a value or a key.
    auto change = [&](TTRRegistry& reg, int kind, const std::string& key, const std::string& name, int value) {
      switch (kind) {
        case 0: reg.SetSettings(name, value, key); return true;
        case 1: reg.SetSettings(name, "v" + std::to_string(value), key); return true;
        case 2: return reg.DeleteValue(name, key);
        default: return reg.DeleteKey(value % 2 ? "K1" : "Sub", value % 2 ? "" : "\\K1");
      }
    };
    test::FileReplacements writes(batchPath);
    {
      SettingsBatch batch(batched.UserFile());
      const int steps = 5 + pick(40);
      for (int s = 0; s < steps; ++s) {
        const bool inner = pick(4) == 0;
        const bool fails = inner && pick(2) == 0;
        const int count = inner ? 1 + pick(4) : 1;
        try {
          SettingsBatch nested(batched.UserFile());
          for (int c = 0; c < count; ++c) {
            const int kind = pick(10) == 0 ? 3 : pick(3);
            const std::string key = keys[pick(5)], name = names[pick(6)];
            const int value = pick(1000);
            const bool got = change(batched, kind, key, name, value);
            if (!fails) {
              EXPECT_EQ(got, change(reference, kind, key, name, value)) << "round " << round;
            }
          }
          if (fails) throw std::runtime_error("inner batch fails");
        } catch (const std::runtime_error&) {
        }
      }
      EXPECT_EQ(writes.Count(), 0);
      EXPECT_TRUE(batch.Commit());
    }
    EXPECT_LE(writes.Count(), 1);
    ASSERT_EQ(test::FileText(batchPath), test::FileText(refPath)) << "round " << round;
  }
}

}  // namespace
}  // namespace tavrilon
