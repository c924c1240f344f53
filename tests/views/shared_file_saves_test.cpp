// The files of the user's configuration folder that every instance of the
// program shares (tavrilon.ini, RecentFiles.ini, RptSettings.ini, the settings
// store and the device details it holds), saved on a full and on a read-only
// disk: each save ends (no thread waits for a lock it holds, nothing retries
// for ever), leaves the file as it was, and tells its failure once, naming the
// file and the system's reason.  And a save of a file another program holds
// locked, stopped: refused as in use within its bound, on the window thread
// under a window with Cancel, and nothing of the change lost.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bounded_call.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/user_file.h"
#include "foundation/exceptions.h"
#include "foundation/settings_file.h"
#include "foundation/settings_registry.h"
#include "foundation/config/persistent.h"
#include "params/my_devices_register.h"
#include "params/params_classes.h"
#include "screenshot.h"
#include "small_disk.h"
#include "stopped_lock_holder.h"
#include "test_support.h"
#include "views/dialogs/lock_wait_window.h"
#include "views/print/print_file_target.h"
#include "views/recent_files.h"
#include "views/reports/rpt_settings_file.h"

namespace tavrilon {
namespace {

void Write(const std::string& path, const std::string& text) {
  SaveUserFile(path, ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::shared_ptr<TTRRegistry> StoreIn(const std::string& folder) {
  return std::make_shared<TTRRegistry>(TTRRegistry::kAppName, SettingsStorePaths{folder + "/settings.reg", ""});
}

// One shared file: how it is made before the save, and the save, which
// answers every text the user is told of it.
struct SharedFile {
  const char* name;
  std::function<void(const std::string& folder)> make;
  std::function<std::vector<std::string>(const std::string& folder)> save;
};

const std::vector<SharedFile>& SharedFiles() {
  static const std::vector<SharedFile> files = {
      {"tavrilon.ini", [](const std::string& folder) { Write(folder + "/tavrilon.ini", "[Options]\nLanguage=ENU\n"); },
       [](const std::string& folder) {
         std::vector<std::string> told;
         TVEIniFile ini(folder + "/tavrilon.ini");
         ini.WriteString("Options", "Language", "DEU");
         try {
           ini.UpdateFile();
         } catch (const EFileError& e) {
           told.push_back(e.what());
         }
         return told;  // the object ends here: its end saves nothing again
       }},
      {"RecentFiles.ini",
       [](const std::string& folder) { Write(folder + "/RecentFiles.ini", "[FILES]\nNAME0=/a.dat\nNAME1=/b.dat\n"); },
       [](const std::string& folder) {
         std::vector<std::string> told;
         TTRRecentFiles list(folder + "/RecentFiles.ini");
         list.OnSaveFailed = [&](const std::string& error) { told.push_back(error); };
         list.AddFile("/c.dat");
         // The list stays in memory as it was to be saved.
         EXPECT_EQ(list.Names(), (std::vector<std::string>{"/c.dat", "/a.dat", "/b.dat"}));
         return told;
       }},
      {"RptSettings.ini", [](const std::string& folder) { Write(folder + "/RptSettings.ini", "[Other]\nA=1\n"); },
       [](const std::string& folder) {
         std::vector<std::string> told;
         TRptSettingsFile file(folder + "/RptSettings.ini");
         try {
           const int index = file.BeginSave("Hist", "Mine", -1);
           file.WriteStr("Hist", index, "H1", "2.5");
           file.Flush();
         } catch (const std::exception& e) {
           told.push_back(e.what());
         }
         return told;
       }},
      {"settings.reg", [](const std::string& folder) { StoreIn(folder)->SetSettings("Value", 1); },
       [](const std::string& folder) {
         std::vector<std::string> told;
         const auto store = StoreIn(folder);
         SettingsBatch batch(store->UserFile());
         store->SetSettings("Value", 2);
         store->SetSettings("Other", "text");
         if (!batch.Commit()) told.push_back(store->UserFile()->LastError());
         return told;
       }},
      {"device details", [](const std::string& folder) { StoreIn(folder)->SetSettings("Value", 1); },
       [](const std::string& folder) {
         std::vector<std::string> told;
         struct : IMyDevicesListener {
           void BeginReset() override {}
           void EndReset() override {}
           void BeginInsertRow(int) override {}
           void EndInsertRow() override {}
           void BeginRemoveRow(int) override {}
           void EndRemoveRow() override {}
           void RowChanged(int) override {}
           void FilterChanged() override {}
           void CurrentRowChanged(int) override {}
         } listener;
         if (!IsPersistentClassRegistered("TTRDeviceDetails")) RegisterParameterClasses();
         TMyDevicesRegister devices(StoreIn(folder));
         devices.SetListener(&listener);
         devices.OnSaveFailed = [&](const std::string& error) { told.push_back(error); };
         devices.CreateUserDevice();
         return told;
       }},
  };
  return files;
}

// The files of a folder and their content (the disk's filler left out).
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name != "filler") files[name] = test::FileText(e.path().string());
  }
  return files;
}

TEST(SharedFileSaves, OnAFullOrReadOnlyDiskEachSaveEndsLeavesTheFileAndTellsWhyOnce) {
  for (const bool readOnly : {false, true}) {
    for (const SharedFile& file : SharedFiles()) {
      const std::string what = std::string(file.name) + (readOnly ? " on a read-only disk" : " on a full disk");
      SCOPED_TRACE(what);
      const std::string folder = test::MakeTempDir("cfg") + "/TavrilonCfg";
      test::SmallDisk disk(QString::fromStdString(folder), "512k");
      REQUIRE_SMALL_DISK(disk);
      file.make(folder);
      const std::map<std::string, std::string> before = Files(folder);
      ASSERT_TRUE(readOnly ? disk.MakeReadOnly() : disk.Fill());
      int staged = 0;
      UserFileSeams().step = [&](const char* step, const std::string&) { staged += std::strcmp(step, "staged") == 0; };
      std::vector<std::string> told;
      test::CallWithin("SharedFileSaves: the save of " + what, [&] { told = file.save(folder); });
      UserFileSeams().step = nullptr;
      ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
      EXPECT_NE(told[0].find(folder), std::string::npos) << told[0];
      EXPECT_NE(told[0].find(std::strerror(readOnly ? EROFS : ENOSPC)), std::string::npos) << told[0];
      EXPECT_EQ(Files(folder), before);
      EXPECT_LE(staged, 1) << "a failed save was made again";
    }
  }
}

// A lock holder for the life of the object, with the lock wait shortened.
struct HeldAndShortWait {
  explicit HeldAndShortWait(const std::string& file) : holder(file) { UserFileSeams().lockWait = std::chrono::milliseconds(300); }
  ~HeldAndShortWait() { UserFileSeams().lockWait = std::chrono::milliseconds(0); }
  test::StoppedLockHolder holder;
};

// `save` of `path` while another program, stopped, holds its lock: refused
// within the wait's bound, naming the file as in use, the file as it was.
void ExpectRefusedInUse(const std::string& what, const std::string& path, const std::function<void()>& save) {
  const std::string before = test::FileText(path);
  HeldAndShortWait held(path);
  ASSERT_TRUE(held.holder.Holding());
  std::string message;
  test::CallWithin("SharedFileSaves: " + what + " into a file a stopped program holds", [&] {
    try {
      save();
    } catch (const std::exception& e) {
      message = e.what();
    }
  });
  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_NE(message.find("in use by another program"), std::string::npos) << message;
  EXPECT_EQ(test::FileText(path), before);
}

// Save Report Settings while another instance, stopped inside its own save,
// holds RptSettings.ini: refused as in use, nothing written; the same save
// made again once the holder is gone goes through.
TEST(SharedFileSaves, ReportSettingsHeldByAStoppedProgramAreRefusedAsInUseAndCanBeSavedAgain) {
  const std::string path = test::MakeTempDir("rpt") + "/RptSettings.ini";
  Write(path, "[Other]\nA=1\n");
  const auto save = [&] {
    TRptSettingsFile file(path);
    const int index = file.BeginSave("Hist", "Mine", -1);
    file.WriteStr("Hist", index, "H1", "2.5");
    file.Flush();
  };
  ExpectRefusedInUse("report settings", path, [&] { save(); });
  save();
  EXPECT_NE(test::FileText(path).find("Name_0=Mine"), std::string::npos) << test::FileText(path);
}

// Printing into a file another program holds locked and stopped: the print
// is refused naming the file as in use, the file stays; printed again once
// it is free, the document is there.
TEST(SharedFileSaves, APrintIntoAFileAStoppedProgramHoldsIsRefusedAsInUse) {
  const std::string path = test::MakeTempDir("print") + "/held.pdf";
  Write(path, "old");
  const auto print = [&] {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    TPrintFileTarget target(printer);
    QFile staged(printer.outputFileName());
    if (!staged.open(QIODevice::WriteOnly) || staged.write("%PDF-1.4\n%%EOF\n") < 0) ADD_FAILURE() << "staged";
    staged.close();
    return target.Commit();
  };
  ExpectRefusedInUse("a print", path, [&] { print(); });
  EXPECT_TRUE(print());
  EXPECT_EQ(test::FileText(path), "%PDF-1.4\n%%EOF\n");
}

// On the window thread the wait shows a window naming the file, with Cancel,
// and Cancel ends it at once, however long the bound.
TEST(SharedFileSaves, TheWindowThreadWaitsUnderAWindowWhoseCancelEndsTheWait) {
  const std::string path = test::MakeTempDir("window") + "/tavrilon.ini";
  Write(path, "[Options]\nLanguage=ENU\n");
  test::StoppedLockHolder holder(path);
  ASSERT_TRUE(holder.Holding());
  InstallLockWaitWindow();
  UserFileSeams().lockWait = std::chrono::minutes(10);
  QString label;
  bool cancelled = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<QProgressDialog*>(w);
      if (!window || window->objectName() != "LockWait" || !window->isVisible() || cancelled) continue;
      label = window->labelText();
      test::SaveScreenshot(window->grab().toImage(), "lock_wait_window");
      if (auto* cancel = window->findChild<QPushButton*>()) cancel->click();
      cancelled = true;
    }
  });
  press.start(10);
  // Bounded by the order of events (Cancel pressed); the modal deadline names
  // a window that never showed.
  test::ModalDeadline bound("SharedFileSaves: the lock wait window to be cancelled", std::chrono::seconds(60));
  TVEIniFile ini(path);
  ini.WriteString("Options", "Language", "DEU");
  std::string message;
  try {
    ini.UpdateFile();
  } catch (const EFileError& e) {
    message = e.what();
  }
  press.stop();
  UserFileSeams().lockWait = std::chrono::milliseconds(0);
  SetUserFileLockWaiting({});
  EXPECT_TRUE(cancelled);
  EXPECT_NE(label.toStdString().find(path), std::string::npos) << label.toStdString();
  EXPECT_NE(message.find("cancelled"), std::string::npos) << message;
  EXPECT_EQ(test::FileText(path), "[Options]\nLanguage=ENU\n");
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "LockWait") << "left open";
}

}  // namespace
}  // namespace tavrilon
