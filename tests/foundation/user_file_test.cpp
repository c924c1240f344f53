// The writer of a user's files as users meet it: another user watching the
// folder, a disk that keeps no Unix permissions, two saves at once, names
// swapped between its steps, folders that refuse.
#include "foundation/config/user_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "foundation/config/ini_file.h"
#include "foundation/exceptions.h"
#include "as_user.h"
#include "fat_disk.h"
#include "test_support.h"

namespace tavrilon {
namespace {

constexpr uid_t kNobody = 65534, kOwner = 4321;

ByteSpan Span(const std::string& s) { return ByteSpan(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A file holding `text`, with `mode` unless it is -1 (a disk that keeps none).
bool MakeFile(const std::string& file, const std::string& text, int mode) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  return mode < 0 || ::chmod(file.c_str(), static_cast<mode_t>(mode)) == 0;
}

// The names in a folder, sorted, hidden ones too.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

struct stat StatOf(const std::string& file) {
  struct stat st {};
  ::lstat(file.c_str(), &st);
  return st;
}

// The message a save raised, empty when it went through.
std::string Saved(const std::string& file, const std::string& text) {
  try {
    SaveUserFile(file, Span(text));
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Puts the seams back as they were, whatever the test did with them.
struct SeamsReset {
  ~SeamsReset() { UserFileSeams() = {}; }
};

using test::AsUser;

// A folder others may reach (the test's home is its owner's alone).
std::string ReachableFolder(const char* prefix, mode_t mode) {
  const std::string dir = test::MakeTempDir(prefix);
  for (std::filesystem::path p = dir; p.string().size() >= test::TempHome().size(); p = p.parent_path())
    ::chmod(p.c_str(), p == dir ? mode : 0711);
  return dir;
}

void WatchSavesOfAPrivateFile();

// Another user watches the folder (inotify) and opens every name that shows
// there while the user saves a file that is theirs alone, 2,000 times: not one
// of them opens, the content being written included, whether it is written
// without a name or (a disk that makes no file without one) under a name of
// its own.
TEST(UserFile, AnotherUserWatchingTheFolderOpensNothingOfAPrivateFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can watch the folder as another user";
  const SeamsReset reset;
  for (const bool nameless : {true, false}) {
    SCOPED_TRACE(nameless ? "written without a name" : "written under a name of its own");
    UserFileSeams().fail = [nameless](const char* call) {
      return !nameless && std::strcmp(call, "O_TMPFILE") == 0 ? EOPNOTSUPP : 0;
    };
    WatchSavesOfAPrivateFile();
  }
}

void WatchSavesOfAPrivateFile() {
  const std::string dir = ReachableFolder("watched", 0755);
  const std::string file = dir + "/secret.ini";
  ASSERT_TRUE(MakeFile(file, "old", 0600));
  int ready[2], stop[2], result[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(result, O_CLOEXEC), 0);
  char prefix[4096];
  std::snprintf(prefix, sizeof prefix, "%s/", dir.c_str());
  const pid_t watcher = ::fork();
  ASSERT_GE(watcher, 0);
  if (watcher == 0) {
    for (int fd : {ready[0], stop[1], result[0]}) ::close(fd);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(101);
    const int in = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (in < 0 || ::inotify_add_watch(in, dir.c_str(), IN_CREATE | IN_MOVED_TO) < 0) ::_exit(102);
    if (::write(ready[1], "r", 1) != 1) ::_exit(103);
    unsigned counts[2] = {0, 0};  // names seen, names opened
    alignas(inotify_event) char events[65536];
    for (;;) {
      pollfd fds[2] = {{in, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) ::_exit(104);
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(in, events, sizeof events);
        for (ssize_t at = 0; n > 0 && at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(events + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          if (e->len == 0) continue;
          char name[8192];
          std::snprintf(name, sizeof name, "%s%s", prefix, e->name);
          ++counts[0];
          const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
          if (fd >= 0) {
            ++counts[1];
            ::close(fd);
          }
        }
        continue;  // every event that came before the end first
      }
      if (fds[1].revents) break;
    }
    ::_exit(::write(result[1], counts, sizeof counts) == sizeof counts ? 0 : 105);
  }
  ::close(ready[1]);
  ::close(stop[0]);
  ::close(result[1]);
  char r = 0;
  ASSERT_EQ(::read(ready[0], &r, 1), 1) << "the watcher did not start";
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(Saved(file, "secret " + std::to_string(i)), "");
  ::close(stop[1]);
  unsigned counts[2] = {0, 0};
  EXPECT_EQ(::read(result[0], counts, sizeof counts), static_cast<ssize_t>(sizeof counts));
  int status = 0;
  ::waitpid(watcher, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "watcher status " << status;
  EXPECT_GE(counts[0], 2000u) << "the watcher saw the saves";
  EXPECT_EQ(counts[1], 0u) << "names another user opened, of " << counts[0];
  EXPECT_EQ(Contents(file), "secret 1999");
  EXPECT_EQ(StatOf(file).st_mode & 07777, 0600u);
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"secret.ini"});
  for (int fd : {ready[0], stop[1], result[0]}) ::close(fd);
}

// A FAT file system refuses a change of mode: a report or a settings file
// saved onto it is saved, over an old one and as a new one, and no temporary
// is left, whatever ends a save.
TEST(UserFile, AFatFileSystemTakesTheSaveAndKeepsNoTemporary) {
  const test::FatDisk fat;
  if (!fat.Skip().empty()) GTEST_SKIP() << fat.Skip();
  const SeamsReset reset;
  const std::string report = fat.Root() + "/REPORT.PDF", ini = fat.Root() + "/SETTINGS.INI";
  ASSERT_TRUE(MakeFile(report, "the old report", -1));
  const mode_t mode = StatOf(report).st_mode & 07777;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(Saved(report, "report " + std::to_string(round)), "");
    EXPECT_EQ(Contents(report), "report " + std::to_string(round));
    EXPECT_EQ(StatOf(report).st_mode & 07777, mode);
    TVEIniFile settings(ini);
    settings.WriteString("Settings", "Round", std::to_string(round));
    EXPECT_NO_THROW(settings.UpdateFile());
    EXPECT_EQ(TVEIniFile(ini).ReadString("Settings", "Round", ""), std::to_string(round));
  }
  // A save that ends at each of its steps leaves only the files.
  for (const char* at : {"staged", "commit", "linked"}) {
    SCOPED_TRACE(at);
    UserFileSeams().step = [at](const char* step, const std::string&) {
      if (std::strcmp(step, at) == 0) throw std::runtime_error("stopped");
    };
    EXPECT_EQ(Saved(report, "never"), "stopped");
    UserFileSeams().step = nullptr;
    EXPECT_EQ(Contents(report), "report 1");
  }
  EXPECT_EQ(Entries(fat.Root()), (std::vector<std::string>{"REPORT.PDF", "SETTINGS.INI"}));
}

// Each call that gives the new content a mode or an owner may be refused, as
// file systems without Unix modes refuse them in their own ways: the save goes
// through and the file keeps its mode and owner.
TEST(UserFile, ARefusedChangeOfModeOrOwnerDoesNotStopASave) {
  const SeamsReset reset;
  const std::string dir = test::MakeTempDir("refused");
  const bool root = ::geteuid() == 0;
  for (const char* call : {"fchmod", "fchown"}) {
    for (int error : {ENOSYS, EPERM, EOPNOTSUPP}) {
      SCOPED_TRACE(std::string(call) + ": " + std::strerror(error));
      const std::string file = dir + "/shared.pdf", fresh = dir + "/new.pdf";
      ::unlink(fresh.c_str());
      ASSERT_TRUE(MakeFile(file, "old", 0644));
      // Owned by another user, where this run may give files away.
      if (root) {
        ASSERT_EQ(::chown(file.c_str(), kOwner, kOwner), 0);
      }
      const struct stat before = StatOf(file);
      int asked = 0;
      UserFileSeams().fail = [&](const char* c) {
        if (std::strcmp(c, call) != 0) return 0;
        ++asked;
        return error;
      };
      EXPECT_EQ(Saved(file, "new content"), "");
      EXPECT_EQ(Saved(fresh, "a new file"), "");
      UserFileSeams().fail = nullptr;
      if (std::strcmp(call, "fchmod") == 0 || root) {
        EXPECT_GE(asked, 1) << call << " was never asked for";
      }
      EXPECT_EQ(Contents(file), "new content");
      EXPECT_EQ(Contents(fresh), "a new file");
      const struct stat after = StatOf(file);
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(StatOf(fresh).st_mode & 077 & ~(0666 & 077), 0u) << "a new file is no wider than any new file";
      EXPECT_EQ(Entries(dir), (std::vector<std::string>{"new.pdf", "shared.pdf"}));
    }
  }
}

// The content each of two processes saves: lengths apart, so that a mix
// shows in the length as well as in the bytes.
std::string ContentOf(int process) { return std::string(process == 0 ? 600000 : 1000000, process == 0 ? 'A' : 'B'); }

// Two processes save one file at once, 100 times each: the file is always the
// whole content of one of them (looked at under the file's lock after every
// save), on the path that replaces the file and on the one that writes into
// it (a file with a second name).
TEST(UserFile, TwoProcessesSavingAtOnceNeverTearTheFile) {
  for (const bool into : {false, true}) {
    SCOPED_TRACE(into ? "written into" : "replaced");
    const std::string dir = test::MakeTempDir("twice");
    const std::string file = dir + "/data.csv";
    ASSERT_TRUE(MakeFile(file, "old", 0644));
    if (into) {
      ASSERT_EQ(::link(file.c_str(), (dir + "/second.csv").c_str()), 0);
    }
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
      children[p] = ::fork();
      ASSERT_GE(children[p], 0);
      if (children[p] != 0) continue;
      int torn = 0;
      for (int i = 0; i < 100; ++i) {
        try {
          SaveUserFile(file, Span(ContentOf(p)));
          const TUserFileLock lock(file);
          const std::string now = Contents(file);
          if (now != ContentOf(0) && now != ContentOf(1)) ++torn;
        } catch (...) {
          ::_exit(100);
        }
      }
      ::_exit(torn > 99 ? 99 : torn);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that found the file torn (100: a save failed)";
    }
    const std::string now = Contents(file);
    EXPECT_TRUE(now == ContentOf(0) || now == ContentOf(1)) << now.size() << " bytes";
    const std::vector<std::string> names =
        into ? std::vector<std::string>{"data.csv", "second.csv"} : std::vector<std::string>{"data.csv"};
    EXPECT_EQ(Entries(dir), names);
  }
}

// Two running programs save one settings file, each its own keys, 100 times:
// every key of both is in it at the end.
TEST(UserFile, TwoProcessesSavingAnIniKeepEachOthersKeys) {
  const std::string ini = test::MakeTempDir("twoini") + "/tavrilon.ini";
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    ASSERT_GE(children[p], 0);
    if (children[p] != 0) continue;
    try {
      TVEIniFile file(ini);
      for (int i = 0; i < 100; ++i) {
        file.WriteString(p == 0 ? "Settings" : "ACCHISTOGRAM", "Key" + std::to_string(i), std::to_string(p));
        file.UpdateFile();
      }
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TVEIniFile file(ini);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(file.ReadString("Settings", "Key" + std::to_string(i), "lost"), "0") << i;
    EXPECT_EQ(file.ReadString("ACCHISTOGRAM", "Key" + std::to_string(i), "lost"), "1") << i;
  }
}

// Two ini objects on one file (two instances of the program): a save of one
// section keeps what the other saved in another a moment before, and what
// the other deleted stays deleted.
TEST(UserFile, TwoIniObjectsOnOneFileKeepEachOthersSections) {
  const std::string ini = test::MakeTempDir("twoobj") + "/tavrilon.ini";
  ASSERT_TRUE(MakeFile(ini, "; the user's note\n[Settings]\nLanguage=ENU\nOld=1\n\n[ACCHISTOGRAM]\nH1=10\n", 0644));
  TVEIniFile first(ini), second(ini);
  first.WriteString("Settings", "Language", "DEU");
  first.DeleteKey("Settings", "Old");
  first.UpdateFile();
  second.WriteString("ACCHISTOGRAM", "H1", "20");
  second.WriteString("New", "Key", "v");
  second.UpdateFile();
  EXPECT_EQ(Contents(ini),
            "; the user's note\n[Settings]\nLanguage=DEU\n\n[ACCHISTOGRAM]\nH1=20\n\n[New]\nKey=v\n");
  EXPECT_EQ(second.ReadString("Settings", "Language", ""), "DEU") << "the object holds the file as written";
}

// Two ini objects change random keys of one file, each its own, and save in
// a random order: the file ends with every change of both.  The seed is
// printed; TAVRILON_SEED repeats a run.
TEST(UserFile, RandomChangesOfTwoIniObjectsAllReachTheFile) {
  const char* given = std::getenv("TAVRILON_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::cout << "TAVRILON_SEED=" << seed << "\n";
  std::mt19937 random(seed);
  const std::string ini = test::MakeTempDir("randini") + "/random.ini";
  std::map<std::string, std::string> expected;  // "section/key" -> value, "" deleted
  std::optional<TVEIniFile> objects[2];
  for (int round = 0; round < 200; ++round) {
    const int who = static_cast<int>(random() % 2);
    if (!objects[who]) objects[who].emplace(ini);
    TVEIniFile& file = *objects[who];
    const std::string section = "S" + std::to_string(who) + std::to_string(random() % 3);
    const std::string key = "K" + std::to_string(random() % 5);
    switch (random() % 4) {
      case 0:
        file.DeleteKey(section, key);
        expected[section + "/" + key] = "";
        break;
      case 1:
        file.UpdateFile();
        break;
      case 2:
        objects[who].reset();  // saved as the object ends
        break;
      default: {
        const std::string value = std::to_string(random() % 1000);
        file.WriteString(section, key, value);
        expected[section + "/" + key] = value;
      }
    }
  }
  for (auto& o : objects) o.reset();
  TVEIniFile file(ini);
  for (const auto& [name, value] : expected) {
    const size_t slash = name.find('/');
    EXPECT_EQ(file.ReadString(name.substr(0, slash), name.substr(slash + 1), ""), value) << name;
  }
}

// A link put at the new content's name, or at the file's name, between the
// writer's steps (a folder others may write), up to the last look before the
// rename: the file a link leads to is never written, the link is not replaced,
// the save is refused and the user's file left as it is.
TEST(UserFile, ALinkSwappedInBetweenTheStepsIsNeverFollowed) {
  const SeamsReset reset;
  const std::string dir = test::MakeTempDir("swap");
  const std::string file = dir + "/report.pdf", victim = dir + "/victim.txt";
  ASSERT_TRUE(MakeFile(victim, "the victim's", 0644));
  struct Case {
    const char* what;
    const char* step;
    bool atFile;        // the link goes at the file's name, else at the content's
    const char* error;
  } cases[] = {
      {"at the content's name before it becomes the file", "linked", false, "File exists"},
      {"at the file's name as the commit begins", "commit", true, "Too many levels of symbolic links"},
      {"at the file's name as the content is made", "staged", true, "Too many levels of symbolic links"},
      {"at the file's name just before the content is renamed over it", "linked", true,
       "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(file.c_str());
    ASSERT_TRUE(MakeFile(file, "the old report", 0644));
    std::string planted;
    UserFileSeams().step = [&](const char* step, const std::string& name) {
      if (!planted.empty() || std::strcmp(step, c.step) != 0) return;
      planted = c.atFile ? file : name;
      ASSERT_EQ(::unlink(planted.c_str()), 0);
      ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    };
    const std::string error = Saved(file, "the new report");
    UserFileSeams().step = nullptr;
    ASSERT_FALSE(planted.empty()) << "the step was never reached";
    EXPECT_EQ(Contents(victim), "the victim's");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (c.atFile) {
      EXPECT_TRUE(S_ISLNK(StatOf(file).st_mode)) << "the link is left as it is";
    } else {
      EXPECT_TRUE(S_ISREG(StatOf(file).st_mode));
      EXPECT_EQ(Contents(file), "the old report");
    }
    // Only the user's files and, where one was put, the link at the content's name.
    std::vector<std::string> left = Entries(dir);
    left.erase(std::remove(left.begin(), left.end(), std::filesystem::path(planted).filename()), left.end());
    left.erase(std::remove(left.begin(), left.end(), "report.pdf"), left.end());
    EXPECT_EQ(left, std::vector<std::string>{"victim.txt"});
    if (!c.atFile) ::unlink(planted.c_str());
  }
}

// The message of a save names the folder where the folder refused, and the
// file where the file did.
TEST(UserFile, TheMessageNamesWhatRefused) {
  const std::string dir = ReachableFolder("message", 0755);
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/ro"));
  ASSERT_EQ(::chmod((dir + "/ro").c_str(), 0555), 0);
  std::string folder, missing;
  {
    std::optional<AsUser> as;
    if (::geteuid() == 0) {
      ASSERT_TRUE(as.emplace(kNobody).Ok());
    }
    folder = Saved(dir + "/ro/new.ini", "x");
    missing = Saved(dir + "/gone/new.ini", "x");
  }
  EXPECT_EQ(folder, "Cannot write into the folder \"" + dir + "/ro\". Permission denied");
  EXPECT_EQ(missing, "Cannot write file \"" + dir + "/gone/new.ini\". No such file or directory");
  EXPECT_EQ(Entries(dir + "/ro"), std::vector<std::string>{});
}

// Where no folder takes a temporary (the file's folder is read-only for the
// user and so is the folder of temporary files), a file the user may write
// is written into.
TEST(UserFile, WithNoFolderForATemporaryAWritableFileIsWrittenInto) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can make folders read-only for the one saving";
  const std::string dir = ReachableFolder("nowhere", 0755);
  const std::string tmp = dir + "/tmp";
  ASSERT_TRUE(std::filesystem::create_directory(tmp));
  ASSERT_EQ(::chmod(tmp.c_str(), 0755), 0);
  const test::ScopedEnv tmpdir("TMPDIR", tmp.c_str());
  const std::string file = dir + "/tavrilon.ini";
  ASSERT_TRUE(MakeFile(file, "[Settings]\nLanguage=ENU\n", 0644));
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  const struct stat before = StatOf(file);
  std::string error;
  {
    AsUser as(kNobody);
    ASSERT_TRUE(as.Ok());
    try {
      TVEIniFile ini(file);
      ini.WriteString("Settings", "Language", "DEU");
      ini.UpdateFile();
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(Contents(file), "[Settings]\nLanguage=DEU\n");
  EXPECT_EQ(StatOf(file).st_ino, before.st_ino);
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"tavrilon.ini", "tmp"}));
  EXPECT_EQ(Entries(tmp), std::vector<std::string>{});
}

// Whatever is put at the file's name between the look at it and its open to
// be written into (a folder others may write): a FIFO no one reads is not
// waited on, one read by another is not written, nor is another file; the
// save is refused and the one who put it there keeps it as it is.
TEST(UserFile, WhatComesToTheNameBeforeItsOpenIsNeitherWaitedOnNorWritten) {
  const SeamsReset reset;
  const std::string dir = test::MakeTempDir("opening");
  // A file with a second name is written into, not replaced.
  const std::string file = dir + "/shared.csv", second = dir + "/second.csv";
  struct Case {
    const char* what;
    bool fifo;
    bool read;  // another opens the FIFO to read it
    const char* error;
  } cases[] = {
      {"a FIFO no one reads", true, false, "No such device or address"},
      {"a FIFO another reads", true, true, "Stale file handle"},
      {"another file", false, false, "Stale file handle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(file.c_str());
    ::unlink(second.c_str());
    ASSERT_TRUE(MakeFile(file, "old", 0644));
    ASSERT_EQ(::link(file.c_str(), second.c_str()), 0);
    int reader = -1;
    UserFileSeams().step = [&](const char* step, const std::string& name) {
      if (std::strcmp(step, "opening") != 0) return;
      ASSERT_EQ(::unlink(name.c_str()), 0);
      if (!c.fifo) {
        ASSERT_TRUE(MakeFile(name, "someone else's", 0644));
        return;
      }
      ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
      if (c.read) reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    };
    // A save that waits on the FIFO fails here, by this bound, and the FIFO
    // gets a reader so that it ends.
    std::promise<std::string> result;
    std::future<std::string> saved = result.get_future();
    std::thread save([&] { result.set_value(Saved(file, "the new content")); });
    const bool ended = saved.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "Gave up after 30 s waiting for the save: it waits on what came to the name";
    if (!ended) {
      const int unblock = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      save.join();
      ::close(unblock);
    } else {
      save.join();
    }
    const std::string error = saved.get();
    UserFileSeams().step = nullptr;
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(error, "Cannot write file \"" + file + "\". " + c.error);
    EXPECT_EQ(Contents(second), "old") << "the file looked at keeps what it held";
    if (c.fifo) {
      EXPECT_TRUE(S_ISFIFO(StatOf(file).st_mode));
    } else {
      EXPECT_EQ(Contents(file), "someone else's");
    }
  }
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"second.csv", "shared.csv"}));
}

}  // namespace
}  // namespace tavrilon
