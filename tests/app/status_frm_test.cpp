// The status window: version texts, its labels filled from data items and
// from parameter blocks, and the roads to it from the main window (a status
// file through Open, and the recording of the active data window).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <filesystem>

#include "app/shell/program_state.h"
#include "app/status/status_frm.h"
#include "app/status/status_texts.h"
#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "device_test_support.h"
#include "recording_builder/recording_builder.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "test_support.h"
#include "views/recent_files.h"

namespace tavrilon {
namespace {

// VersionText is called directly, while TStatusFrm is filled by SetData or SetParam and its labels
// are read back through Text. For the main window, the ShellStatus fixture puts a recorder in
// OnShowStatus, so a menu action ends in list entries holding the file name, the memory label and
// the database address. Labels start as "Unknown" and keep that text when a value is missing or
// its code is not recognised.
TEST(StatusTexts, VersionsShowTheLowBytesAndForLargeValuesTheKindsSuffix) {
  const struct {
    int64_t value;
    TVersionKind kind;
    const char* text;
  } cases[] = {
      {0x02030105, TVersionKind::vkApplication, "1.5.2.3"},
      {0x02030105, TVersionKind::vkBios, "1.5/2.3"},
      {0x02030105, TVersionKind::vkMcu, "1.5 (0203)"},
      {23, TVersionKind::vkApplication, "0.23"},
      {23, TVersionKind::vkMcu, "0.23"},
      {255, TVersionKind::vkBios, "0.255"},
      {256, TVersionKind::vkApplication, "1.0.0.0"},
      {0x1A2B0000 + 0x0C09, TVersionKind::vkMcu, "12.9 (1A2B)"},
  };
  for (const auto& c : cases) EXPECT_EQ(VersionText(c.value, c.kind), c.text) << c.value;
}

QString Text(const TStatusFrm& f, TStatusFrm::TItem item) { return f.Label(item)->text(); }

TEST(StatusFrm, DataItemsFillTheLabelsAndMissingOnesLeaveUnknown) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    // Any locale other than "C" is taken to write a decimal comma, so adding one with a decimal
    // point to kTestLocales would break the expectations below.
    const bool german = std::string(locale) != "C";
    TDataSet full;
    full.Add(TDataItemType::PAR_ProgramVersion, TValue::Int64(0x02030105));
    full.Add(TDataItemType::PAR_BiosVersion, TValue::Int64(0x02030105));
    full.Add(TDataItemType::PAR_PICVersion, TValue::Int64(0x02030105));
    full.Add(TDataItemType::PAR_SerialNumber, TValue::Int64(4711));
    full.Add(TDataItemType::PAR_MaxG, TValue::Float(2.5));
    full.Add(TDataItemType::STA_MainBattery, TValue::Float(3.6));
    full.Add(TDataItemType::STA_BackupBattery, TValue::Float(2.95));
    full.Add(TDataItemType::STA_MemorySize, TValue::Int64(16 * 1024 * 1024));
    full.Add(TDataItemType::STA_CheckRun, TValue::Int64(1));
    full.Add(TDataItemType::STA_UsedSize, TValue::Int64(2048));
    full.Add(TDataItemType::STA_ReadFlag, TValue::Int64(1));
    full.Add(TDataItemType::STA_CheckEEPROM, TValue::Int64(1));
    TStatusFrm f(true);
    f.SetData(full);
    EXPECT_EQ(Text(f, TStatusFrm::siProgram), "1.5.2.3");
    EXPECT_EQ(Text(f, TStatusFrm::siBios), "1.5/2.3");
    EXPECT_EQ(Text(f, TStatusFrm::siMcu), "1.5 (0203)");
    EXPECT_EQ(Text(f, TStatusFrm::siSerial), "4711");
    EXPECT_EQ(Text(f, TStatusFrm::siMaxG), german ? "2,5" : "2.5");
    EXPECT_EQ(Text(f, TStatusFrm::siBattery), german ? "3,60 V" : "3.60 V");
    EXPECT_EQ(Text(f, TStatusFrm::siBackup), german ? "2,95 V" : "2.95 V");
    EXPECT_TRUE(f.ItemShown(TStatusFrm::siBackup));
    EXPECT_EQ(Text(f, TStatusFrm::siMemorySize), "16777216 (16384 Kb)");
    EXPECT_EQ(Text(f, TStatusFrm::siMemoryState), "Memory initialized, not empty");
    // The label joins two items: the used size, 2048 bytes or 2 Kb, and the read flag, where 1
    // gives "Data read".
    EXPECT_EQ(Text(f, TStatusFrm::siData), "2048 (2 Kb) Data read");
    EXPECT_EQ(Text(f, TStatusFrm::siEeprom), "Valid");
  }

  // Memory not initialised: no used size in front of the read flag; no backup
  // item hides "Backup"; what is missing stays "Unknown".
  TDataSet part;
  part.Add(TDataItemType::PAR_ProgramVersion, TValue::Int64(23));
  part.Add(TDataItemType::STA_CheckRun, TValue::Int64(0));
  part.Add(TDataItemType::STA_UsedSize, TValue::Int64(2048));
  part.Add(TDataItemType::STA_ReadFlag, TValue::Int64(0));
  TStatusFrm f(false);
  f.SetData(part);
  EXPECT_EQ(Text(f, TStatusFrm::siProgram), "0.23");
  EXPECT_EQ(Text(f, TStatusFrm::siData), "Data not read");
  EXPECT_EQ(Text(f, TStatusFrm::siMemoryState), "Memory not initialized");
  EXPECT_FALSE(f.ItemShown(TStatusFrm::siBackup));
  for (auto item : {TStatusFrm::siSerial, TStatusFrm::siMaxG, TStatusFrm::siBattery, TStatusFrm::siMemorySize,
                    TStatusFrm::siEeprom})
    EXPECT_EQ(Text(f, item), "Unknown") << item;
  EXPECT_FALSE(f.ItemShown(TStatusFrm::siBios)) << "BIOS and MCU in debug mode only";
  EXPECT_FALSE(f.ItemShown(TStatusFrm::siMcu));
  // An empty data text leaves the label as it is.
  TDataSet none;
  // Neither a used size nor a read flag is given, so there is nothing to compose the data text
  // from, although a check run of 1 would allow the size to be shown.
  none.Add(TDataItemType::STA_CheckRun, TValue::Int64(1));
  TStatusFrm g(false);
  g.SetData(none);
  EXPECT_EQ(Text(g, TStatusFrm::siData), "Unknown");
}

// Hand-made blocks: a status block of version `sb` (0 or 1) and a parameter block.
TTRDeviceParams Params(int sb, int16_t checkRun, int16_t readFlag, int16_t eeprom) {
  TTRDeviceParams p;
  parameter_block pb;
  pb.set_program_version(517);
  pb.set_serie_nummer(4711);
  pb.set_max_g(0);
  p.set_pb0(&pb);
  if (sb == 0) {
    status_block s;
    s.set_check_run(checkRun);
    s.set_check_eeprom(eeprom);
    s.set_batteri_status(3600);
    s.set_mem_size(2048 * 1024);
    s.set_read_flag(readFlag);
    p.set_sb0(&s);
  } else {
    status_block_V2 s;
    s.set_check_run(checkRun);
    s.set_check_eeprom(eeprom);
    s.set_mem_size(2048 * 1024);
    s.set_read_flag(readFlag);
    // The backup value is set in the version 1 block alone, and the cases expect the backup row to
    // be visible exactly when this block is used.
    s.set_backup_status(2950);
    p.set_sb1(&s);
  }
  return p;
}

TEST(StatusFrm, ParameterBlocksFillTheLabels) {
  const std::string unknown = "Unknown";
  // The rows walk through the codes. Check run 0 means not initialized, 1 not empty, 2 empty; read
  // flag 0 means not read, 1 read; EEPROM 0 is a checksum failure, 1 valid. Check run 3, read flag
  // 2 and EEPROM 2 lie outside these and leave "Unknown".
  const struct {
    const char* what;
    int sb;
    int16_t checkRun, readFlag, eeprom;
    bool backupShown;
    std::string state, data, eepromText;
  } cases[] = {
      {"version 0 hides the backup", 0, 2, 1, 1, false, "Memory initialized and empty", "Data read", "Valid"},
      {"version 1 shows it", 1, 0, 0, 0, true, "Memory not initialized", "Data not read", "Checksum failure"},
      {"check run 3 and read flag 2 leave Unknown", 1, 3, 2, 1, true, unknown, unknown, "Valid"},
      {"eeprom 2 leaves Unknown", 0, 1, 1, 2, false, "Memory initialized, not empty", "Data read", unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TStatusFrm f(false);
    f.SetParam(Params(c.sb, c.checkRun, c.readFlag, c.eeprom));
    EXPECT_EQ(f.ItemShown(TStatusFrm::siBackup), c.backupShown);
    EXPECT_EQ(Text(f, TStatusFrm::siMemoryState).toStdString(), c.state);
    EXPECT_EQ(Text(f, TStatusFrm::siData).toStdString(), c.data);
    EXPECT_EQ(Text(f, TStatusFrm::siEeprom).toStdString(), c.eepromText);
    // 517 is 0x0205, which VersionText would split into "2.5" and a suffix. A version from a
    // parameter block is expected as the plain number.
    EXPECT_EQ(Text(f, TStatusFrm::siProgram), "517");
    EXPECT_EQ(Text(f, TStatusFrm::siSerial), "4711");
    EXPECT_EQ(Text(f, TStatusFrm::siMaxG).toStdString(), TTRDeviceParams::MaxGString(0));
    EXPECT_EQ(Text(f, TStatusFrm::siMemorySize), "2097152 (2048 Kb)");
  }
  // Without any block everything stays "Unknown".
  TStatusFrm empty(false);
  empty.SetParam(TTRDeviceParams());
  // Relies on the item values running from 0 to siCount without gaps; an item added before siCount
  // is then covered as well.
  for (int i = 0; i < TStatusFrm::siCount; ++i)
    EXPECT_EQ(Text(empty, static_cast<TStatusFrm::TItem>(i)), "Unknown") << i;
}

TEST(StatusFrm, Picture) {
  TStatusFrm f(true);
  f.SetParam(Params(1, 1, 0, 1));
  f.SetFileName("/home/user/trip.STA");
  f.show();
  EXPECT_EQ(f.windowTitle(), "Status: /home/user/trip.STA");
  const QImage shot = f.grab().toImage();
  EXPECT_GT(shot.width(), 150);
  EXPECT_GT(shot.height(), 200);
  test::SaveScreenshot(shot, "status_window");
}

// ---------------------------------------------------------------- main window

class ShellStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    comm_ = std::make_unique<TCommSettingsModule>(test::NoPorts());
    dir_ = test::MakeTempDir("sta");
    frm_ = std::make_unique<TMainFrm>(actions_, comm_.get(), TMainFrmOptions{dir_ + "/cfg"});
    // The recorder fills a short-lived form from the database and keeps its memory label. It runs
    // inside the triggering call, so a test can check the lists as soon as trigger or
    // OpenFileByExt returns. The database address is kept for comparison and is not read through
    // later.
    frm_->OnShowStatus = [this](TTRDataDB& db, const std::string& name) {
      shown_.push_back(name);
      TStatusFrm f(false);
      f.SetDb(db);
      labels_.push_back(f.Label(TStatusFrm::siMemoryState)->text().toStdString());
      stores_.push_back(&db);
    };
  }
  // The main window was given a bare pointer to the port module, so it goes first. CurrentProfile
  // is a global and is cleared to keep it from reaching the next test.
  void TearDown() override {
    frm_.reset();
    comm_.reset();
    CurrentProfile.reset();
  }
  // checkRun decides the memory text the recorder later picks up: 0 for not initialized, 1 for not
  // empty, 2 for empty.
  std::string WriteStatus(const std::string& name, uint8_t checkRun) {
    const std::string path = dir_ + "/" + name;
    test::WriteBytes(path, test::StatusFile(checkRun, 1));
    return path;
  }

  TActionsModule actions_;
  std::unique_ptr<TCommSettingsModule> comm_;
  std::string dir_;
  std::unique_ptr<TMainFrm> frm_;
  // These lists and stores_ grow together, so the same index in each belongs to the same call.
  std::vector<std::string> shown_, labels_;
  std::vector<TTRDataDB*> stores_;
};

TEST_F(ShellStatus, AStatusFileOpensThroughOpenViewStatusAndTheRecentFiles) {
  test::ScopedDialogs dialogs;
  EXPECT_TRUE(frm_->Action("ViewStatus")->isEnabled());
  const std::string sta = WriteStatus("trip.sta", 2);
  // Open with the .STA: no sender, the remembered file.
  dialogs->AnswerFile(sta, 3);
  frm_->Action("ActionOpenFile")->trigger();
  ASSERT_EQ(shown_.size(), 1u);
  // The file on disk is trip.sta, yet the name passed on has its extension in upper case.
  EXPECT_EQ(shown_[0], dir_ + "/trip.STA");
  EXPECT_EQ(labels_[0], "Memory initialized and empty");
  // View Status without a data window asks with its own filter.
  const std::string other = WriteStatus("other.STA", 0);
  dialogs->AnswerFile(other);
  frm_->Action("ViewStatus")->trigger();
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(labels_[1], "Memory not initialized");
  const auto asked = dialogs->Dialogs().back();
  EXPECT_EQ(asked.filter, "Tavrilon Status files (*.STA)|*.STA|Tavrilon files (*.DAT)|*.DAT");
  EXPECT_EQ(asked.defaultExt, "STA");
  EXPECT_EQ(frm_->RecentFiles().GetName(0), other);
  // The recent-files road takes the first recent name.
  frm_->OpenFileByExt(frm_->Action("ActionRecentFiles"), other);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(labels_[2], "Memory not initialized");
  // Cancel: nothing.
  dialogs->AnswerFile("", false);
  frm_->Action("ViewStatus")->trigger();
  EXPECT_EQ(shown_.size(), 3u);
  // A file that cannot be read is reported.
  const std::string broken = dir_ + "/missing.STA";
  frm_->OpenFileByExt(nullptr, broken);
  EXPECT_EQ(shown_.size(), 3u);
  // Position 0 makes rfind a test for the prefix, which leaves the reason after the line break
  // open.
  EXPECT_EQ(dialogs->Texts().back().rfind("Failed to open Status file " + broken + ".\r\n", 0), 0u)
      << dialogs->Texts().back();
}

// A data window stand-in with a loaded recording.
class RecordingWindow : public test::FakeDataWindow {
 public:
  RecordingWindow(test::FakeDataWindowLog& log, std::string file)
      : FakeDataWindow(log, true), file_(std::move(file)), db_(file_, false, ".DAT .STA", true) {}
  // The interface wants a mutable pointer from a const method, hence the cast. The window keeps
  // ownership, so the pointer is good for as long as the window lives.
  TTRDataDB* Recording() const override { return const_cast<TTRDataDB*>(&db_); }
  std::string DataFile() const override { return file_; }

 private:
  // Must stay declared before db_: members are initialised in declaration order, and db_ is built
  // from file_ after the constructor argument has been moved into it.
  std::string file_;
  TTRDataDB db_;
};

TEST_F(ShellStatus, ViewStatusShowsTheActiveDataWindowsRecording) {
  test::ScopedDialogs dialogs;
  const std::string dat = dir_ + "/trip.DAT";
  // Both files have to exist before the window is made, because its constructor builds the
  // database from them.
  WriteStatus("trip.STA", 1);
  test::WriteBytes(dat, test::ParFile());
  test::FakeDataWindowLog log;
  auto* w = new RecordingWindow(log, dat);
  QMdiSubWindow* sub = frm_->MdiArea().addSubWindow(w);
  frm_->show();
  sub->show();
  frm_->MdiArea().setActiveSubWindow(sub);
  ASSERT_EQ(frm_->ActiveDataWindow(), w);
  frm_->Action("ViewStatus")->trigger();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], dir_ + "/trip.STA");
  // The same address shows that the window's own database was handed over, not a second one read
  // from the file.
  EXPECT_EQ(stores_[0], w->Recording());
  EXPECT_EQ(labels_[0], "Memory initialized, not empty");
  EXPECT_TRUE(dialogs->Dialogs().empty()) << "no file asked for";
  // Minimized, the window is not used: a file is asked for.
  sub->showMinimized();
  dialogs->AnswerFile("", false);
  frm_->Action("ViewStatus")->trigger();
  // The file question was cancelled, so nothing new is shown; the one dialog counted next proves
  // that the minimized window was passed over.
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_EQ(dialogs->Dialogs().size(), 1u);
}

}  // namespace
}  // namespace tavrilon
