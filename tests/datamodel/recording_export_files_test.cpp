// The exports of a recording into the files users name: each is written as
// any file of the user's is, whatever kind of file the name stands for, and
// a file that cannot be written is named with the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "as_user.h"
#include "fat_disk.h"
#include "recording_fixture.h"
#include "small_disk.h"

namespace tavrilon::test {
namespace {

constexpr uid_t kOther = 4242;

// What a file is beside what it holds: which file, its kind, its names, its
// owner, group and rights; where it leads when it is a link.
std::string WhatTheFileIs(const std::string& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return std::string("not there: ") + std::strerror(errno);
  std::ostringstream out;
  out << "inode " << st.st_ino << " type " << std::oct << (st.st_mode & S_IFMT) << " mode " << (st.st_mode & 07777)
      << std::dec << " names " << st.st_nlink << " owner " << st.st_uid << ":" << st.st_gid;
  if (S_ISLNK(st.st_mode)) out << " to " << std::filesystem::read_symlink(file).string();
  return out.str();
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeFile(const std::string& file, const std::string& text, mode_t mode, uid_t owner = 0) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  return ::chmod(file.c_str(), mode) == 0 && ::chown(file.c_str(), owner, owner) == 0;
}

// The reader of a FIFO: opened before the export, it reads all a writer
// writes until the writer has come and gone.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) : path_(path) {
    if (::mkfifo(path.c_str(), 0644) != 0) return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    reading_ = std::thread([this] {
      char buffer[65536];
      for (;;) {
        pollfd in{fd_, POLLIN, 0};
        if (::poll(&in, 1, -1) < 0 && errno != EINTR) return;
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) got_.append(buffer, static_cast<size_t>(n));
        // Linux tells no hang-up before a first writer came.
        else if (n == 0 && (in.revents & POLLHUP)) return;
      }
    });
  }
  ~FifoReader() {
    Got();
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return reading_.joinable(); }
  // What the writer wrote, once it has closed.  (A writer that never came is
  // stood in for by one that writes nothing, so that the reader ends.)
  const std::string& Got() {
    if (!reading_.joinable()) return got_;
    const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    reading_.join();
    return got_;
  }

 private:
  std::string path_;
  int fd_ = -1;
  std::string got_;
  std::thread reading_;
};

class RecordingExportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<TTRDataDB>(MakeFixture(), false, kSiblings, false);
    db_->SetGScaleFact(db_->GetARF());
  }
  // The message an export raised, empty when it went through.
  std::string Export(const std::string& file) {
    try {
      db_->SaveTo(file, nullptr);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  ScopedSettings settings_;
  std::unique_ptr<TTRDataDB> db_;
};

// The text export over each kind of file a user may name: the file keeps
// what it is (its rights, its owner, its other names, a link its place) and
// holds the export; a FIFO hands it to its reader.  The export is the one a
// new file gets.
TEST_F(RecordingExportFiles, TheTextExportKeepsWhatEachKindOfFileIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can make files of other users and export as another";
  ScopedLocale locale("C");
  // A folder others may reach.
  const std::string dir = MakeTempDir("csvkinds");
  ::chmod(TempHome().c_str(), 0711);
  ::chmod(dir.c_str(), 0755);
  const std::string fresh = dir + "/fresh.csv";
  ASSERT_EQ(Export(fresh), "");
  const std::string expected = FileText(fresh);
  ASSERT_GT(expected.size(), 1000u);
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/real"));
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/locked"));
  ASSERT_EQ(::chmod((dir + "/locked").c_str(), 0755), 0);
  ASSERT_TRUE(MakeFile(dir + "/private.csv", "old", 0600));
  ASSERT_TRUE(MakeFile(dir + "/twice.csv", "old", 0644));
  ASSERT_EQ(::link((dir + "/twice.csv").c_str(), (dir + "/second.csv").c_str()), 0);
  ASSERT_TRUE(MakeFile(dir + "/real/linked.csv", "old", 0640));
  ASSERT_EQ(::symlink("real/linked.csv", (dir + "/link.csv").c_str()), 0);
  ASSERT_TRUE(MakeFile(dir + "/real/chained.csv", "old", 0644));
  ASSERT_EQ(::symlink("real/chained.csv", (dir + "/hop.csv").c_str()), 0);
  ASSERT_EQ(::symlink("hop.csv", (dir + "/chain.csv").c_str()), 0);
  ASSERT_TRUE(MakeFile(dir + "/theirs.csv", "old", 0640, kOther));
  ASSERT_TRUE(MakeFile(dir + "/locked/mine.csv", "old", 0644, kOther));
  struct Case {
    const char* what;
    const char* chosen;
    const char* file;  // what holds the export ("": a FIFO's reader)
    uid_t exporting;   // 0: root
    std::vector<const char*> kept;  // names that are what they were
  } cases[] = {
      {"a file of the user's alone", "private.csv", "private.csv", 0, {}},
      {"a file with a second name", "twice.csv", "twice.csv", 0, {"twice.csv", "second.csv"}},
      {"a link", "link.csv", "real/linked.csv", 0, {"link.csv"}},
      {"a chain of links", "chain.csv", "real/chained.csv", 0, {"chain.csv", "hop.csv"}},
      {"another user's file", "theirs.csv", "theirs.csv", 0, {}},
      {"a FIFO", "pipe.csv", "", 0, {"pipe.csv"}},
      {"a file the user may write in a folder they may not", "locked/mine.csv", "locked/mine.csv", kOther,
       {"locked/mine.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<FifoReader> fifo;
    if (!*c.file) {
      fifo.emplace(dir + "/" + c.chosen);
      ASSERT_TRUE(fifo->Ok());
    }
    std::map<std::string, std::string> before;
    for (const char* name : c.kept) before[name] = WhatTheFileIs(dir + "/" + name);
    struct stat was {};
    if (*c.file) {
      ASSERT_EQ(::stat((dir + "/" + c.file).c_str(), &was), 0);
    }
    std::string error;
    {
      std::optional<AsUser> as;
      if (c.exporting != 0) {
        ASSERT_TRUE(as.emplace(c.exporting).Ok());
      }
      error = Export(dir + "/" + c.chosen);
    }
    EXPECT_EQ(error, "");
    for (const auto& [name, what] : before) EXPECT_EQ(WhatTheFileIs(dir + "/" + name), what) << name;
    if (!*c.file) {
      EXPECT_EQ(fifo->Got(), expected) << "the reader gets the export";
      continue;
    }
    EXPECT_EQ(FileText(dir + "/" + c.file), expected);
    struct stat now {};
    ASSERT_EQ(::stat((dir + "/" + c.file).c_str(), &now), 0);
    EXPECT_EQ(now.st_mode, was.st_mode);
    EXPECT_EQ(now.st_uid, was.st_uid);
    EXPECT_EQ(now.st_gid, was.st_gid);
  }
  EXPECT_EQ(FileText(dir + "/second.csv"), expected) << "the second name holds the export too";
  EXPECT_EQ(Entries(dir), (std::vector<std::string>{"chain.csv", "fresh.csv", "hop.csv", "link.csv", "locked", "pipe.csv",
                                                   "private.csv", "real", "second.csv", "theirs.csv", "twice.csv"}));
  EXPECT_EQ(Entries(dir + "/real"), (std::vector<std::string>{"chained.csv", "linked.csv"}));
  EXPECT_EQ(Entries(dir + "/locked"), std::vector<std::string>{"mine.csv"});
}

// The workbook onto a FAT disk (a stick under fusefat), new and over an old
// one: saved there as every other file is, no temporary left.
TEST_F(RecordingExportFiles, TheWorkbookIsSavedOntoAFatDisk) {
  const FatDisk fat;
  if (!fat.Skip().empty()) GTEST_SKIP() << fat.Skip();
  ScopedLocale locale("C");
  const std::string book = fat.Root() + "/BOOK.XLSX";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "a new workbook" : "over the old one");
    ASSERT_EQ(Export(book), "");
    QProcess unzip;
    unzip.start("unzip", {"-tq", QString::fromStdString(book)});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  }
  EXPECT_EQ(Entries(fat.Root()), std::vector<std::string>{"BOOK.XLSX"});
}

// An export that cannot be written names what refused, the folder or the
// file, with the system's reason; the file keeps what it held.
TEST_F(RecordingExportFiles, AnExportThatCannotBeWrittenNamesWhatRefusedAndWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can mount a full disk and export as another";
  const std::string dir = MakeTempDir("refusing");
  ::chmod(TempHome().c_str(), 0711);
  ::chmod(dir.c_str(), 0755);
  ASSERT_TRUE(std::filesystem::create_directory(dir + "/ro"));
  ASSERT_EQ(::chmod((dir + "/ro").c_str(), 0555), 0);
  const SmallDisk small(QString::fromStdString(dir + "/full"), "64k");
  REQUIRE_SMALL_DISK(small);
  ASSERT_TRUE(MakeFile(dir + "/full/old.XLSX", "the old workbook", 0644));
  ASSERT_TRUE(MakeFile(dir + "/full/old.csv", "the old text", 0644));
  // The disk filled to its last block.
  {
    std::ofstream filler(dir + "/full/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  for (const char* ext : {"XLSX", "csv"}) {
    SCOPED_TRACE(ext);
    const std::string inReadOnly = dir + "/ro/new." + ext, onFull = dir + "/full/old." + ext;
    std::string refused;
    {
      AsUser as(65534);
      ASSERT_TRUE(as.Ok());
      refused = Export(inReadOnly);
    }
    EXPECT_EQ(refused, "Cannot write into the folder \"" + dir + "/ro\". Permission denied");
    EXPECT_EQ(Export(onFull), "Cannot write file \"" + onFull + "\". No space left on device");
    EXPECT_EQ(FileText(onFull), std::string("the old ") + (ext[0] == 'X' ? "workbook" : "text"));
  }
  EXPECT_EQ(Entries(dir + "/ro"), std::vector<std::string>{});
  EXPECT_EQ(Entries(dir + "/full"), (std::vector<std::string>{"filler", "old.XLSX", "old.csv"}));
}

}  // namespace
}  // namespace tavrilon::test
