// The lock a save of a user's file holds: a thread never waits for a lock it
// holds itself, and another program's lock is waited for a few seconds at
// most, the wait told to the waiting hook, which may give it up; past it the
// save is refused as "in use" and the file stays as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bounded_call.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/user_file.h"
#include "foundation/exceptions.h"
#include "stopped_lock_holder.h"
#include "test_support.h"

namespace tavrilon {
namespace {

void WriteFile(const std::string& path, const std::string& text) {
  SaveUserFile(path, ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// The lock wait shortened, and a waiting hook, for the life of the object.
struct LockWaitFor {
  explicit LockWaitFor(std::chrono::milliseconds wait, std::function<bool(const std::string&)> hook = {}) {
    UserFileSeams().lockWait = wait;
    SetUserFileLockWaiting(std::move(hook));
  }
  ~LockWaitFor() {
    UserFileSeams().lockWait = std::chrono::milliseconds(0);
    SetUserFileLockWaiting({});
  }
};

// A save made while the same thread holds the file's lock (as the recent
// files list reads under the lock and an ini object's own save then locks
// again) goes on at once; another thread waits for it.
TEST(UserFileLock, AThreadNeverWaitsForTheLockItHoldsAndOtherThreadsDo) {
  const std::string path = test::MakeTempDir("ownlock") + "/RecentFiles.ini";
  WriteFile(path, "[FILES]\nNAME0=a\n");
  test::CallWithin("UserFileLock: a save under its own thread's lock", [&] {
    const TUserFileLock held(path);
    {
      // Another thread of this program waits for it, as another program does.
      const LockWaitFor shortWait(std::chrono::milliseconds(200));
      int error = 0;
      std::thread([&] {
        try {
          const TUserFileLock other(path);
        } catch (const EUserFile& e) {
          error = e.Error();
        }
      }).join();
      EXPECT_EQ(error, EWOULDBLOCK);
    }
    TVEIniFile ini(path);
    ini.WriteString("FILES", "NAME0", "b");
    ini.UpdateFile();  // locks the file again
    EXPECT_EQ(test::FileText(path), "[FILES]\nNAME0=b\n");
    const TUserFileLock again(path);
    WriteFile(path, "[FILES]\nNAME0=c\n");
  });
  EXPECT_EQ(test::FileText(path), "[FILES]\nNAME0=c\n");
  // Released: another thread takes it now.
  std::thread([&] { EXPECT_NO_THROW(TUserFileLock{path}); }).join();
}

// Another program stopped while it held the file's lock: the save waits its
// bound, telling the hook, then is refused naming the file as in use, and the
// file stays as it was; a hook that gives up ends the wait at once.  Once the
// holder is gone, the same save goes through.
TEST(UserFileLock, AStoppedHolderMakesASaveGiveUpInUseAndNothingIsLost) {
  const std::string path = test::MakeTempDir("held") + "/tavrilon.ini";
  WriteFile(path, "[Options]\nLanguage=ENU\n");
  TVEIniFile ini(path);
  ini.WriteString("Options", "Language", "DEU");
  {
    test::StoppedLockHolder holder(path);
    ASSERT_TRUE(holder.Holding());
    std::vector<std::string> told;
    {
      const LockWaitFor wait(std::chrono::milliseconds(300), [&](const std::string& file) {
        told.push_back(file);
        return true;
      });
      std::string message;
      test::CallWithin("UserFileLock: a save of a file a stopped program holds", [&] {
        try {
          ini.UpdateFile();
        } catch (const EFileError& e) {
          message = e.what();
        }
      });
      EXPECT_NE(message.find(path), std::string::npos) << message;
      EXPECT_NE(message.find("in use by another program"), std::string::npos) << message;
      ASSERT_GE(told.size(), 2u);
      EXPECT_EQ(told.front(), path);
      EXPECT_EQ(told.back(), "") << "the end of the wait is told";
    }
    EXPECT_EQ(test::FileText(path), "[Options]\nLanguage=ENU\n");
    // Cancel: the hook's first false ends the wait, whatever the bound.
    int calls = 0;
    const LockWaitFor wait(std::chrono::minutes(10), [&](const std::string& file) {
      if (!file.empty()) ++calls;
      return false;
    });
    test::CallWithin("UserFileLock: a cancelled wait", [&] {
      try {
        const TUserFileLock lock(path);
        ADD_FAILURE() << "locked a file another program holds";
      } catch (const EUserFile& e) {
        EXPECT_EQ(e.Error(), ECANCELED);
      }
    });
    EXPECT_EQ(calls, 1);
  }
  // The change was kept: trying again saves it.
  ini.UpdateFile();
  EXPECT_EQ(test::FileText(path), "[Options]\nLanguage=DEU\n");
}

}  // namespace
}  // namespace tavrilon
