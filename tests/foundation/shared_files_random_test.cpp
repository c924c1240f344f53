// Two processes sharing one ini file and one settings store, as two instances
// of the program on one HOME do: each makes generated sets and removals and
// saves them now and then, in random order, on an object (a TVEIniFile, a
// batch of the store) whose view of the file goes stale meanwhile.  After
// every save the file must hold, for each key, the last value either process
// saved (none where the last save removed it), and nothing else.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/ini_file.h"
#include "foundation/config/string_list.h"
#include "foundation/settings_file.h"
#include "foundation/settings_registry.h"
#include "test_support.h"

namespace tavrilon {
namespace {

constexpr int kKeys = 12;
constexpr int kOperationsEach = 1500;  // per process and file kind: 6,000 a run
constexpr int kAbsent = -1;

// What both processes share: the model of each file and the counts.
struct Shared {
  pthread_mutex_t mutex;   // one operation at a time, in the order below
  pthread_cond_t turned;
  std::mt19937 order;      // whose operation comes next: the run's seed makes it
  int turn;
  bool finished[2];
  int model[2][kKeys];     // [0] the ini file, [1] the store
  int operations[2];
  int failed[2];           // saves after which the file differed from the model
  char firstFailure[2][256];
};

std::string Section(int key) { return "S" + std::to_string(key % 3); }
std::string Key(int key) { return "K" + std::to_string(key); }

// The keys that differ between the file and the model, as a text; empty when
// none differ and the file holds nothing else.
std::string IniDifference(const std::string& path, const int* model) {
  TVEIniFile file(path);
  std::string diff;
  for (int k = 0; k < kKeys; ++k) {
    const std::string v = file.ReadString(Section(k), Key(k), "<none>");
    const std::string want = model[k] == kAbsent ? "<none>" : std::to_string(model[k]);
    if (v != want) diff += Key(k) + "=" + v + " (saved: " + want + ") ";
  }
  TVEStringList sections, keys;
  file.ReadSections(sections);
  for (const std::string& s : sections.Lines()) {
    file.ReadSection(s, keys);
    for (const std::string& k : keys.Lines()) {
      bool known = false;
      for (int m = 0; m < kKeys; ++m) known = known || (SameText(Section(m), s) && SameText(Key(m), k));
      if (!known) diff += "stray " + s + "\\" + k + " ";
    }
  }
  return diff;
}

std::string StoreDifference(TTRRegistry& reg, const int* model) {
  std::string diff;
  for (int k = 0; k < kKeys; ++k) {
    int32_t v = kAbsent;
    if (!reg.GetSettings(Key(k), v, "\\Rand")) v = kAbsent;
    if (v != model[k]) diff += Key(k) + "=" + std::to_string(v) + " (saved: " + std::to_string(model[k]) + ") ";
  }
  std::vector<std::string> names;
  reg.ListValues(names, "\\Rand");
  if (names.size() > kKeys) diff += "stray values ";
  return diff;
}

// One process's part: its own object of each file, kept for the whole run.
void RunProcess(Shared& shared, int me, uint32_t seed, const std::string& iniPath, const std::string& storePath) {
  std::mt19937 rnd(seed);
  auto pick = [&rnd](int n) { return static_cast<int>(rnd() % static_cast<uint32_t>(n)); };
  TVEIniFile ini(iniPath);
  TTRRegistry reg(TTRRegistry::kAppName, SettingsStorePaths{storePath, ""});
  std::optional<SettingsBatch> batch(std::in_place, reg.UserFile());
  std::vector<std::pair<int, int>> pending[2];  // key, value (kAbsent: removed)
  int done[2] = {0, 0};
  // A save, and the check of the file against the model after it.
  const auto save = [&](int f) {
    bool saved = true;
    if (f == 0) {
      try {
        ini.UpdateFile();
      } catch (const std::exception&) {
        saved = false;
      }
    } else {
      saved = batch->Commit();
      batch.reset();
    }
    if (saved)
      for (const auto& [k, v] : pending[f]) shared.model[f][k] = v;
    pending[f].clear();
    const std::string diff = f == 0 ? IniDifference(iniPath, shared.model[0]) : StoreDifference(reg, shared.model[1]);
    if (!saved || !diff.empty()) {
      if (shared.failed[f]++ == 0)
        std::snprintf(shared.firstFailure[f], sizeof shared.firstFailure[f], "%s", saved ? diff.c_str() : "not saved");
    }
    if (f == 1) batch.emplace(reg.UserFile());
  };
  pthread_mutex_lock(&shared.mutex);
  while (done[0] < kOperationsEach || done[1] < kOperationsEach) {
    while (shared.turn != me) pthread_cond_wait(&shared.turned, &shared.mutex);
    const int f = done[0] >= kOperationsEach ? 1 : done[1] >= kOperationsEach ? 0 : pick(2);
    ++done[f];
    const int kind = pick(10), key = pick(kKeys);
    // Few values, so that a value set is often the one the object read.
    const int value = pick(4);
    if (kind < 5) {
      if (f == 0) ini.WriteString(Section(key), Key(key), std::to_string(value));
      else reg.SetSettings(Key(key), value, "\\Rand");
      pending[f].emplace_back(key, value);
    } else if (kind < 7) {
      if (f == 0) ini.DeleteKey(Section(key), Key(key));
      else reg.DeleteValue(Key(key), "\\Rand");
      pending[f].emplace_back(key, kAbsent);
    } else {
      save(f);
    }
    ++shared.operations[f];
    if (!shared.finished[1 - me]) shared.turn = static_cast<int>(shared.order() % 2);
    pthread_cond_broadcast(&shared.turned);
  }
  while (shared.turn != me) pthread_cond_wait(&shared.turned, &shared.mutex);
  // What is left is saved as well (the objects' ends would save it unchecked).
  save(0);
  save(1);
  batch.reset();
  shared.finished[me] = true;
  shared.turn = 1 - me;
  pthread_cond_broadcast(&shared.turned);
  pthread_mutex_unlock(&shared.mutex);
}

TEST(SharedFilesRandomTest, TwoProcessesSavingOneIniFileAndOneStoreKeepTheLastSavedValueOfEachKey) {
  const auto seed = static_cast<uint32_t>(test::TestSeed());
  SCOPED_TRACE("TAVRILON_TEST_SEED=" + std::to_string(seed));
  const std::string dir = test::MakeTempDir("shared");
  const std::string iniPath = dir + "/tavrilon.ini", storePath = dir + "/settings.reg";

  void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto& shared = *new (memory) Shared{};
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutex_init(&shared.mutex, &attr);
  pthread_condattr_t condAttr;
  pthread_condattr_init(&condAttr);
  pthread_condattr_setpshared(&condAttr, PTHREAD_PROCESS_SHARED);
  pthread_cond_init(&shared.turned, &condAttr);
  shared.order.seed(seed);
  shared.turn = static_cast<int>(shared.order() % 2);
  for (auto& file : shared.model)
    for (int& v : file) v = kAbsent;

  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      int rc = 0;
      try {
        RunProcess(shared, i, seed * 2 + static_cast<uint32_t>(i), iniPath, storePath);
      } catch (...) {
        rc = 2;
      }
      std::_Exit(rc);
    }
  }
  // The run's own deadline: two processes that wait for each other's lock
  // (or for their own) would otherwise hang the whole test program.
  int pidfd[2];
  for (int i = 0; i < 2; ++i) pidfd[i] = static_cast<int>(::syscall(SYS_pidfd_open, children[i], 0));
  ASSERT_GE(pidfd[0], 0);
  ASSERT_GE(pidfd[1], 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int status[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ended{pidfd[i], POLLIN, 0};
    if (::poll(&ended, 1, static_cast<int>(std::max<long long>(0, left.count()))) != 1) {
      for (int j = 0; j < 2; ++j) ::kill(children[j], SIGKILL);
      for (int j = 0; j < 2; ++j) ::waitpid(children[j], &status[j], 0);
      FAIL() << "SharedFilesRandomTest: the two saving processes did not end within 5 minutes (a lock never "
                "released?); operations so far: "
             << shared.operations[0] + shared.operations[1];
    }
    ::waitpid(children[i], &status[i], 0);
    ::close(pidfd[i]);
  }
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0) << "process " << i;
  const int operations = shared.operations[0] + shared.operations[1];
  std::cout << "operations: " << operations << " (ini file " << shared.operations[0] << ", store "
            << shared.operations[1] << "); saves that left a file unlike the model: ini file " << shared.failed[0]
            << ", store " << shared.failed[1] << std::endl;
  EXPECT_GE(operations, 2000);
  EXPECT_EQ(shared.failed[0], 0) << "first: " << shared.firstFailure[0];
  EXPECT_EQ(shared.failed[1], 0) << "first: " << shared.firstFailure[1];
  ::munmap(memory, sizeof(Shared));
}

}  // namespace
}  // namespace tavrilon
