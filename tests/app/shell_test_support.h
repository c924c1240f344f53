// A stand-in data window for the main window's tests, and helpers to make a
// main window over a port list that sees no ports.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QList>
#include <QMouseEvent>
#include <QTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "app/shell/actions_module.h"
#include "app/shell/data_window.h"
#include "app/shell/main_frm.h"
#include "app/shell/program.h"
#include "app/shell/program_state.h"
#include "comm/ports/comm_settings_module.h"
#include "foundation/settings_registry.h"
#include "test_support.h"
#include "views/print/print_file_target.h"
#include "views/print/system_print_job.h"

namespace tavrilon::test {

// What every fake data window did, kept after the windows are gone.
struct FakeDataWindowLog {
  std::vector<std::string> loaded;
  std::vector<bool> loadedInDebugMode;
  int closeAsked = 0;
  int applied = 0;
  // The next ApplyProperties fails (once).
  bool failNextApply = false;
  int scoreHidden = 0;
  // Print and Project report calls: (project, from, to); the next fails when set.
  std::vector<std::tuple<bool, int, int>> printed;
  bool failNextPrint = false;
  // The next print's job is refused by the printing system.
  bool refuseNextPrintJob = false;
  // The next print's file cannot be written.
  bool unwritableNextPrintFile = false;
};

class FakeDataWindow : public TDataWindow {
 public:
  FakeDataWindow(FakeDataWindowLog& log, bool loadOk, bool refuseClose = false)
      : log_(log), loadOk_(loadOk), refuseClose_(refuseClose) {
    for (const char* name : {"Zoom", "Pan"}) graph_ << new QAction(name, this);
    for (const char* name : {"&Print Graph", "Project report", "Histogram"}) reports_ << new QAction(name, this);
    reports_[0]->setObjectName("ActionPrintGraph");
    toolbar_ << new QAction("DataTool", this);
    export_ = new QAction("Export", this);
  }
  void SetShowLocalTime(bool on) override { localTime = on; }
  bool LoadFile(const std::string& fileName) override {
    log_.loaded.push_back(fileName);
    log_.loadedInDebugMode.push_back(DebugMode);
    return loadOk_;
  }
  std::string LastError() const override { return "damaged block"; }
  QList<QAction*> GraphMenu() override { return graph_; }
  QList<QAction*> ReportsMenu() override { return reports_; }
  QList<QAction*> ToolbarActions() override { return toolbar_; }
  QAction* ExportAction() override { return export_; }
  void HideScoreWindow() override { ++log_.scoreHidden; }
  bool Print(int from, int to) override { return Printed(false, from, to); }
  bool PrintProjRpt(int from, int to) override { return Printed(true, from, to); }
  int PageCount() const override { return 5; }
  int CurrentPage() const override { return 2; }
  bool Printed(bool project, int from, int to) {
    if (log_.failNextPrint) {
      log_.failNextPrint = false;
      throw std::runtime_error("out of paper");
    }
    if (log_.refuseNextPrintJob) {
      log_.refuseNextPrintJob = false;
      throw ESystemPrintJob("Office", "No such file or directory");
    }
    if (log_.unwritableNextPrintFile) {
      log_.unwritableNextPrintFile = false;
      throw EPrintFile("/x/keep.pdf", "Is a directory");
    }
    log_.printed.emplace_back(project, from, to);
    return true;
  }
  void ApplyProperties() override {
    if (log_.failNextApply) {
      log_.failNextApply = false;
      throw std::runtime_error("bar width out of range");
    }
    ++log_.applied;
  }

  bool localTime = false;
  QList<QAction*> graph_, reports_, toolbar_;
  QAction* export_;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++log_.closeAsked;
    if (refuseClose_) event->ignore();
  }

 private:
  FakeDataWindowLog& log_;
  bool loadOk_;
  bool refuseClose_;
};

// A data window holding a recording.
class RecordingWindow : public FakeDataWindow {
 public:
  RecordingWindow(FakeDataWindowLog& log, TTRDataDB* db, std::string file)
      : FakeDataWindow(log, true), db_(db), file_(std::move(file)) {}
  TTRDataDB* Recording() const override { return db_; }
  std::string DataFile() const override { return file_; }

 private:
  TTRDataDB* db_;
  std::string file_;
};

// Registers a factory of fake data windows for the life of the object.
class ScopedFakeDataWindows {
 public:
  explicit ScopedFakeDataWindows(FakeDataWindowLog& log, bool loadOk = true) {
    SetDataWindowFactory([&log, loadOk](QWidget*) { return new FakeDataWindow(log, loadOk); });
  }
  ~ScopedFakeDataWindows() { SetDataWindowFactory(nullptr); }
};

// Answers the start page's parameter choice once it shows: a mouse release
// on "btnEditLbl" (a saved file) or "btnCreate" (a new one).
inline void ChooseParameterStartWhenShown(bool saved) {
  QTimer::singleShot(0, [saved] {
    auto* dlg = QApplication::activeModalWidget();
    ASSERT_TRUE(dlg);
    QWidget* target = dlg->findChild<QWidget*>(saved ? "btnEditLbl" : "btnCreate");
    ASSERT_TRUE(target);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
  });
}

// Port-list options over an empty fake sysfs tree: no ports, nothing probed.
inline TCommSettingsOptions NoPorts() {
  TCommSettingsOptions o;
  o.sysfsRoot = MakeTempDir("sysfs");
  o.probe = [](const std::string&) { return TVESerialPortStatus::psPortRemoved; };
  return o;
}

// The program block for a test: no splash, no device watch, no ports, and a
// configuration folder of its own.
inline TProgramOptions ProgramTestOptions(std::function<void()> release = [] {}) {
  TProgramOptions o;
  o.showSplash = false;
  o.watchDevices = false;
  o.comm = NoPorts();
  o.mainFrm.configFolder = MakeTempDir("cfg") + "/TavrilonCfg";
  o.releaseServices = std::move(release);
  return o;
}

// A window rectangle as stored (left, top, right, bottom), without the
// clamping of GetWindowSettings; nullopt when none is stored.
inline std::optional<TRect> StoredWindowRect(TTRRegistry& reg, const std::string& window) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadWrite);
  if (!reg.GetSettings(window, buffer, 16, "Wnds") || bytes.size() != 16) return std::nullopt;
  auto at = [&](int i) {
    int32_t v;
    std::memcpy(&v, bytes.constData() + 4 * i, 4);
    return v;
  };
  return TRect{at(0), at(1), at(2), at(3)};
}

}  // namespace tavrilon::test
