// The recent-files list in "RecentFiles.ini" and its dialog.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "test_support.h"
#include "views/recent_files.h"
#include "views/recent_files_frm.h"

namespace tavrilon {
namespace {

// Tests the recent-files list against real ini files in fresh temporary folders, then the dialog
// that shows it. Several tests add names through one TTRRecentFiles and compare them with a second
// one built on the same path, so that what reached the disk is checked. ReadAll and WriteAll go
// round the class to read or plant the raw text. The dialog tests lend the dialog a list through
// RF and act from a zero timer, because exec() blocks until the dialog closes.
std::string ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

void WriteAll(const std::string& path, const std::string& text) {
  QFile f(QString::fromStdString(path));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.data(), static_cast<qint64>(text.size()));
}

std::string IniIn(const std::string& prefix) { return test::MakeTempDir(prefix) + "/RecentFiles.ini"; }

TEST(RecentFiles, AnEleventhNameDropsTheOldestAndIsStoredFirst) {
  const std::string ini = IniIn("rf");
  {
    TTRRecentFiles rf(ini);
    // f11 goes in last and so ends at index 0; f1 would be at index 10, one past the ten names
    // kept.
    for (int i = 1; i <= 11; ++i) rf.AddFile("/d/f" + std::to_string(i) + ".DAT");
    ASSERT_EQ(rf.Count(), 10);
    EXPECT_EQ(rf.GetName(0), "/d/f11.DAT");
    EXPECT_EQ(rf.GetName(9), "/d/f2.DAT");
    EXPECT_EQ(rf.FindName("/d/f1.DAT"), -1);
    EXPECT_EQ(rf.GetName(10), "");
    EXPECT_EQ(rf.GetName(-1), "");
  }
  TTRRecentFiles again(ini);
  ASSERT_EQ(again.Count(), 10);
  EXPECT_EQ(again.GetName(0), "/d/f11.DAT");
  EXPECT_EQ(again.GetName(9), "/d/f2.DAT");
  const std::string text = ReadAll(ini);
  EXPECT_NE(text.find("[FILES]"), std::string::npos);
  EXPECT_NE(text.find("NAME0=/d/f11.DAT"), std::string::npos);
  EXPECT_NE(text.find("NAME9=/d/f2.DAT"), std::string::npos);
}

TEST(RecentFiles, ReorderingAndWhatIsWritten) {
  const std::string ini = IniIn("rf");
  TTRRecentFiles rf(ini);
  rf.AddFile("/d/a.DAT");
  rf.AddFile("/d/b.DAT");
  rf.AddFile("/d/c.DAT");
  // Re-adding the first name writes nothing: a file removed meanwhile stays away.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(ini)));
  rf.AddFile("/d/c.DAT");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ini)));
  // A later entry moves to the top, the ones before it move down.
  rf.AddFile("/d/a.DAT");
  // The list was c, b, a. The old place of a closes up, so the count stays three.
  EXPECT_EQ(rf.Names(), (std::vector<std::string>{"/d/a.DAT", "/d/c.DAT", "/d/b.DAT"}));
  // Letter case matters.
  rf.AddFile("/d/A.DAT");
  EXPECT_EQ(rf.Count(), 4);
  // The ini was removed above, so every name read back here was written by the later adds.
  EXPECT_EQ(TTRRecentFiles(ini).Names(), rf.Names());
}

// Two running programs open files: the list holds both programs' files,
// the one opened last first.
TEST(RecentFiles, TwoProgramsKeepEachOthersFiles) {
  const std::string ini = IniIn("rftwo");
  // Both lists are built before anything is added, so each starts empty. If AddFile saved only the
  // names its own object remembers, adding c would wipe b from the file.
  TTRRecentFiles first(ini), second(ini);
  first.AddFile("/d/a.DAT");
  second.AddFile("/d/b.DAT");
  first.AddFile("/d/c.DAT");
  EXPECT_EQ(TTRRecentFiles(ini).Names(), (std::vector<std::string>{"/d/c.DAT", "/d/b.DAT", "/d/a.DAT"}));
  EXPECT_EQ(first.Names(), TTRRecentFiles(ini).Names());
}

TEST(RecentFiles, GapsAreSkippedAndKeysBeyondTheListStay) {
  const std::string ini = IniIn("rf");
  // NAME1 is missing and NAME5 is empty. Neither ends the reading nor makes an entry, so two.DAT
  // moves up from number 2 to index 1.
  WriteAll(ini, "[FILES]\nNAME0=/d/zero.DAT\nNAME2=/d/two.DAT\nNAME5=\n");
  TTRRecentFiles rf(ini);
  EXPECT_EQ(rf.Names(), (std::vector<std::string>{"/d/zero.DAT", "/d/two.DAT"}));
  rf.AddFile("/d/new.DAT");
  const std::string text = ReadAll(ini);
  EXPECT_NE(text.find("NAME0=/d/new.DAT"), std::string::npos);
  EXPECT_NE(text.find("NAME1=/d/zero.DAT"), std::string::npos);
  EXPECT_NE(text.find("NAME2=/d/two.DAT"), std::string::npos);
  EXPECT_NE(text.find("NAME5="), std::string::npos) << "keys beyond the list are left as they are";
}

// File names may begin or end in blanks or quotes: they come back as they were.
TEST(RecentFiles, NamesWithBlanksOrQuotesAtTheirEndsReadBack) {
  const std::string ini = IniIn("rf");
  const std::vector<std::string> names = {"\"/d/q.DAT\"", "\t/d/tab.DAT", "/d/space.DAT ", "/d/plain.DAT"};
  {
    TTRRecentFiles rf(ini);
    // Each added name goes to the top, so adding them backwards leaves the list in the order of
    // names.
    for (auto it = names.rbegin(); it != names.rend(); ++it) rf.AddFile(*it);
  }
  TTRRecentFiles again(ini);
  EXPECT_EQ(again.Names(), names);
}

TEST(RecentFiles, AFileThatCannotBeWrittenKeepsTheListUsable) {
  TTRRecentFiles rf("/proc/no-such-folder/RecentFiles.ini");
  EXPECT_EQ(rf.Count(), 0);
  // The save behind this add cannot succeed, yet the name stays in memory and nothing is raised;
  // SaveList tells of the failure by returning false.
  rf.AddFile("/d/a.DAT");
  EXPECT_EQ(rf.GetName(0), "/d/a.DAT");
  EXPECT_FALSE(rf.SaveList());
}

TEST(RecentFilesDialog, AClickChoosesAndCancelDoesNot) {
  const std::string ini = IniIn("rf");
  TTRRecentFiles rf(ini);
  rf.AddFile("/d/a.DAT");
  rf.AddFile("/d/b.DAT");
  {
    TfrmRecentFiles dlg;
    dlg.RF = &rf;
    QTimer::singleShot(0, &dlg, [&] {
      // A failed ASSERT leaves only this lambda, before the click that would close the dialog.
      ASSERT_EQ(dlg.FileNames().count(), 2);
      EXPECT_EQ(dlg.FileNames().item(0)->text(), "/d/b.DAT");
      dlg.FileNames().setCurrentRow(1);
      // setCurrentRow sends no click, so the signal is emitted by hand after the row is made
      // current.
      emit dlg.FileNames().itemClicked(dlg.FileNames().item(1));
    });
    test::ModalDeadline bound("the recent files list to close with a choice");
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.SelectedName(), "/d/a.DAT");
    EXPECT_EQ(dlg.SelectedIndex(), 1);
    EXPECT_EQ(dlg.windowTitle(), "Recent files");
  }
  {
    TfrmRecentFiles dlg;
    dlg.RF = &rf;
    QTimer::singleShot(0, &dlg, [&] { dlg.CancelButton().click(); });
    test::ModalDeadline bound("the recent files list to close on Cancel");
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.SelectedName(), "");
  }
}

}  // namespace
}  // namespace tavrilon
