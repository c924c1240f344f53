// Every window and dialog of the program under the shipped German modules:
// each is opened once without a language module and once with the German
// ones, and every text a user sees in it (titles, labels, buttons, tabs, group
// boxes, menus and commands, lists, table headers, tool tips) that is still
// the English one is listed.  The list is empty.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QTreeView>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../editor/editor_fixtures.h"
#include "app/about/about_box.h"
#include "app/about/loaded_modules_frm.h"
#include "app/data/tq_data_frm.h"
#include "app/language/lang_select_frm.h"
#include "app/legend/legend_frm.h"
#include "app/mydevices/device_details_frm_ex.h"
#include "app/mydevices/my_devices_frm.h"
#include "app/options/prop_frm.h"
#include "app/params/calc_pressure_slope.h"
#include "app/params/edit_ggv_frm.h"
#include "app/params/param_frm_ex.h"
#include "app/params/trm_con_dlg.h"
#include "app/shell/del_profile_frm.h"
#include "app/shell/main_frm.h"
#include "app/shell/program.h"
#include "app/shell/sel_param_dlg.h"
#include "app/shell/start_frm.h"
#include "app/status/status_frm.h"
#include "comm/progress/progress_handler_form.h"
#include "mydevices_test_support.h"
#include "params/device_features.h"
#include "options_test_support.h"
#include "print_test_support.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "test_support.h"
#include "views/data/export_progress_frm.h"
#include "views/dialogs/add_rem_frm.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/dialogs/modify_frm.h"
#include "views/dialogs/point_picker_frm.h"
#include "views/dialogs/set_scale_frm.h"
#include "views/map/map_frm.h"
#include "views/recent_files_frm.h"
#include "views/reports/hi_acc_rpt_frm.h"
#include "views/reports/hist_rpt_frm.h"
#include "views/reports/hist_setup_frm.h"
#include "views/reports/prn_prog_frm.h"
#include "views/reports/rpt_selector_frm.h"
#include "views/reports/rpt_settings_frm.h"
#include "views/score/tr_score_frm.h"
#include "views/score_map_frm.h"
#include "views/shockwave/shockwave_frm.h"

namespace tavrilon {
namespace {

// Texts that read the same in German, each for its reason.  A text is
// compared whole, as the window shows it.
struct TSameInGerman {
  const char* pattern;
  const char* reason;
};
const TSameInGerman kSameInGerman[] = {
    {"Tavrilon|TavriLon|GSM|&?GPS|APN|USB|Bluetooth|Zigbee|DVA|TQ52|BIOS|MCU|EEPROM|Psi|kPa|mBar|ms|mV|[XYZ]|G",
     "names of the product, of techniques and of units"},
    {"Check limit", "the name printed on the logger's button"},
    {"Kestrova AB|Copyright \\(C\\) <a href=.*>Kestrova AB</a>|<a href=.*>https?://.*</a>", "the maker, its copyright and address"},
    {"&?OK|Status:?|Version(: [0-9.]+)?|Normal|Name:?|Server|Reset|Information|Info|Vibration|Intervall|Z&oom|"
     "Position:|Export|Hostname|Port|Details [<>]{2}|Scanner:?|Bluetooth:|GPS:|GSM:|DVA:|S/N:|[XYZ] \\((G|ms)\\)",
     "words German uses as they stand"},
    {"TQ52 V2 \\(TQ52-[0-9A-Z-]+\\)|(Lithium|Alkaline) .*|V1|V2", "the product table's names of loggers and batteries"},
    {"°C|°F|% Rh|mbar|mbar / °C|[XYZ]:|[XYZ]:\\s*-(\\s+[XYZ]:\\s*-)*|-?[0-9]+ (G|ms|°C)|0m", "units, axes and values"},
    {"&Details|Filter [A-D]|Zoom|Extras", "words German uses as they stand"},
    {"V3|TQ52v2 GSM/GPS", "names of logger generations and models"},
    {"PortName|FriendlyName|DeviceName|Description|Present|Busy|ImageIndex|HardwareID|VID|PID|State",
     "the field names of the port table, which the list of communication interfaces shows as they are named"},
    {"April|August|September|November", "month names the same in German (the date pickers' calendars)"},
    {"Crate 7|Container 12|Tele2 IoT|APN: m2m\\.tele2\\.com|m2m\\.example|online\\.telia\\.se|Telia|Tele2|internet\\.tele2\\.se|DAY\\.DAT.*",
     "the test's own data: the loggers' names and APNs, the recording's file"},
};

bool SameInGerman(const QString& text) {
  for (const TSameInGerman& s : kSameInGerman)
    if (QRegularExpression(QStringLiteral("^(%1)$").arg(QString::fromUtf8(s.pattern))).match(text).hasMatch())
      return true;
  return false;
}

bool HasLetters(const QString& s) {
  for (QChar c : s)
    if (c.isLetter()) return true;
  return false;
}

// Widgets whose texts are Qt's own (the program ships no German module of
// Qt): a list's pop-up, a tab bar's scroll buttons, an MDI window's system
// menu, a calendar's parts.
bool QtsOwn(const QWidget& w) {
  const QWidget* parent = w.parentWidget();
  return qobject_cast<const QComboBox*>(parent) || qobject_cast<const QTabBar*>(parent) ||
         (qobject_cast<const QMenu*>(&w) && qobject_cast<const QMdiSubWindow*>(parent)) ||
         w.objectName().startsWith(QStringLiteral("qt_calendar_"));
}

// The texts of every window opened, by the window's name.  A window made
// inside another (a dialog owned by the main window) is a window of its own,
// named after its owner and its class.
class Seen {
 public:
  void Add(const std::string& window, const QWidget& w) {
    added_.insert(&w);
    std::vector<QString>& out = texts_[window];
    auto add = [&](const QString& s) {
      if (HasLetters(s)) out.push_back(s.trimmed());
    };
    add(w.windowTitle());
    QList<const QWidget*> widgets{&w};
    for (int i = 0; i < widgets.size(); ++i)
      for (const QObject* o : widgets[i]->children())
        if (auto* c = qobject_cast<const QWidget*>(o)) {
          if (c->isWindow() && !qobject_cast<const QMenu*>(c)) {
            if (!added_.count(c))
              Add(window + " > " + c->metaObject()->className() +
                      (c->objectName().isEmpty() ? "" : " " + c->objectName().toStdString()),
                  *c);
          }
          else if (!QtsOwn(*c))
            widgets.push_back(c);
        }
    for (const QWidget* c : widgets) {
      if (c != &w) add(c->toolTip());
      if (auto* l = qobject_cast<const QLabel*>(c)) add(l->text());
      if (auto* b = qobject_cast<const QAbstractButton*>(c)) add(b->text());
      if (auto* g = qobject_cast<const QGroupBox*>(c)) add(g->title());
      if (auto* e = qobject_cast<const QLineEdit*>(c)) add(e->placeholderText());
      if (auto* t = qobject_cast<const QTabBar*>(c))
        for (int i = 0; i < t->count(); ++i) add(t->tabText(i)), add(t->tabToolTip(i));
      if (auto* box = qobject_cast<const QComboBox*>(c))
        for (int i = 0; i < box->count(); ++i) add(box->itemText(i));
      if (auto* v = qobject_cast<const QAbstractItemView*>(c); v && v->model()) {
        const QAbstractItemModel* m = v->model();
        const QHeaderView* header = nullptr;
        if (auto* table = qobject_cast<const QTableView*>(v)) header = table->horizontalHeader();
        if (auto* tree = qobject_cast<const QTreeView*>(v)) header = tree->header();
        if (header && !header->isHidden())
          for (int col = 0; col < m->columnCount(); ++col) add(m->headerData(col, Qt::Horizontal).toString());
        for (int row = 0; row < std::min(m->rowCount(), 60); ++row)
          for (int col = 0; col < m->columnCount(); ++col) add(m->index(row, col).data().toString());
      }
      for (const QAction* a : c->actions()) add(a->text()), add(a->toolTip());
      if (auto* menu = qobject_cast<const QMenu*>(c)) add(menu->title());
    }
    for (const QAction* a : w.findChildren<QAction*>(Qt::FindDirectChildrenOnly)) add(a->text()), add(a->toolTip());
  }
  const std::map<std::string, std::vector<QString>>& Texts() const { return texts_; }

 private:
  std::map<std::string, std::vector<QString>> texts_;
  std::set<const QWidget*> added_;
};

// Told of every text the German modules above it do not translate, with its
// context: the entries a module lacks.
class Untranslated : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
    if (source && *source && HasLetters(QString::fromUtf8(source)))
      missed.insert(std::string(context ? context : "") + " | " + source);
    return {};
  }
  bool isEmpty() const override { return false; }
  mutable std::set<std::string> missed;
};

// The shipped German modules, with the recorder of what they lack below them.
class ScopedGerman {
 public:
  ScopedGerman() {
    QCoreApplication::installTranslator(&untranslated_);
    for (const char* name : {"VELMOR_Common.DEU", "TavrilonComponents.DEU", "tavrilon.DEU"}) {
      auto t = std::make_unique<QTranslator>();
      EXPECT_TRUE(t->load(QDir(QCoreApplication::applicationDirPath()).filePath(QString("translations/") + name)))
          << name;
      QCoreApplication::installTranslator(t.get());
      modules_.push_back(std::move(t));
    }
    // As the program does after loading a module: what is built from texts once is built again.
    InitDeviceFeatureNames();
  }
  ~ScopedGerman() {
    for (auto& t : modules_) QCoreApplication::removeTranslator(t.get());
    QCoreApplication::removeTranslator(&untranslated_);
    InitDeviceFeatureNames();
  }
  const std::set<std::string>& Missed() const { return untranslated_.missed; }

 private:
  Untranslated untranslated_;
  std::vector<std::unique_ptr<QTranslator>> modules_;
};

// A parameter set for a logger with every feature, saved as a file.
std::string AllFeaturesSet() {
  TParametersEx9 p;
  p.SetDeviceDetails(test::Logger(test::kAllLoggerFeatures, 10, true, true));
  p.SetAcc(true);
  p.SetTemp(true);
  p.SetRh(true);
  const std::string file = test::MakeTempDir("germanset") + "/trip.tpf";
  p.SaveToFile(file);
  return file;
}

// Shows `w` (pictures are taken of shown windows) and records it.
void Look(Seen& seen, const std::string& name, QWidget& w, const QString& picture = {}) {
  seen.Add(name, w);
  if (!picture.isEmpty()) {
    w.show();
    QApplication::processEvents();
    test::SaveScreenshot(w, picture);
  }
}

// Makes a window of type W with `args` and records it.
template <class W, class... Args>
void LookAtNew(Seen& seen, const std::string& name, Args&&... args) {
  W w(std::forward<Args>(args)...);
  Look(seen, name, w);
}

// A picture of each page of `pages` in `w`.
void PictureEachPage(QWidget& w, QTabWidget* pages, const QString& name) {
  if (!pages || test::ShotDir().isEmpty()) return;
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QApplication::processEvents();
    test::SaveScreenshot(w, name + QString::number(i));
  }
}

// The windows the program makes itself, and the data window's.
void ProgramWindows(Seen& seen, bool german) {
  auto pic = [&](const char* name) { return QString(name) + (german ? "" : "_en"); };
  test::ClearSettingsStore();
  TProgram program(test::ProgramTestOptions());
  program.Start({});
  ASSERT_TRUE(program.MainFrm() && program.PropFrm() && program.DeviceDetailsFrm() && program.MyDevicesFrm());
  TMainFrm& main = *program.MainFrm();
  main.resize(1100, 760);
  // My Devices as the register and as the selection, with a GSM logger in it.
  TMyDevicesFrm& devices = *program.MyDevicesFrm();
  devices.Register().AddDeviceDetails(test::GsmLogger(), false);
  devices.FormShow(false);
  Look(seen, "My Tavrilon Devices", devices);
  devices.FormShow(true);
  Look(seen, "Select Tavrilon Device", devices, pic("german_select_device"));
  devices.hide();
  TDeviceDetailsFrmEx& details = *program.DeviceDetailsFrm();
  TRDeviceDetailsPtr logger = test::GsmLogger();
  details.SetDeviceDetails(logger.get());
  details.PrepareShow();
  Look(seen, "device details", details, pic("german_device_details"));
  details.hide();
  TPropFrm& options = *program.PropFrm();
  Look(seen, "Options", options, pic("german_options"));
  PictureEachPage(options, options.findChild<QTabWidget*>(), pic("german_options_"));
  options.hide();
  if (program.LegendFrm()) Look(seen, "legend", *program.LegendFrm());
  else ADD_FAILURE() << "no legend window";
  if (program.TrmConDlg()) Look(seen, "terminal", *program.TrmConDlg());
  else ADD_FAILURE() << "no terminal window";
  Look(seen, "main window", main, pic("german_main"));
  // The data window of a recording, its score, map and dialogs.
  TTqDataFrm* data = test::OpenARecording(program, test::MakeTempDir("germandata"));
  ASSERT_NE(data, nullptr);
  data->ExecDialog = [&](QDialog& d) {
    Look(seen, std::string("data window > ") + d.metaObject()->className(), d);
    return int(QDialog::Rejected);
  };
  for (const char* action : {"ActionSetScale", "ActionEditFilter", "ActionAddComment"})
    if (QAction* a = data->Action(action)) a->trigger();
  data->ShowMapExecute();
  // The score window and the map are windows of the data window's own.
  Look(seen, "data window", *data);
  program.Stop();
}

// The windows and dialogs made where they are used.
void Dialogs(Seen& seen, bool german) {
  auto pic = [&](const char* name) { return QString(name) + (german ? "" : "_en"); };
  {
    TParamFrmServices s;
    TParamFrmEx w(nullptr, std::move(s));
    w.LoadFromFile(AllFeaturesSet());
    w.resize(900, 640);
    Look(seen, "parameter window", w, pic("german_params"));
    PictureEachPage(w, w.findChild<QTabWidget*>("PageControl"), pic("german_params_"));
    w.hide();
  }
  LookAtNew<TAboutBox>(seen, "about");
  LookAtNew<TLoadedModulesFrm>(seen, "loaded modules");
  LookAtNew<TfrmLangSelect>(seen, "language");
  LookAtNew<TStatusFrm>(seen, "status", false);
  LookAtNew<TDelProfileFrm>(seen, "delete profiles");
  LookAtNew<TSelParamDlg>(seen, "new parameters");
  LookAtNew<TfrmStart>(seen, "start");
  LookAtNew<TCalcPressureSlope>(seen, "slope calculator");
  LookAtNew<TEditGGVFrm>(seen, "Edit GSM Alarm");
  LookAtNew<TAddRemFrm>(seen, "add comment");
  LookAtNew<TModifyFrm>(seen, "modify comment");
  LookAtNew<TSetScaleFrm>(seen, "set scale");
  LookAtNew<TdlgFilterSettings>(seen, "filter settings");
  LookAtNew<TPointPickerFrm>(seen, "point control", false);
  LookAtNew<TfrmRecentFiles>(seen, "recent files");
  LookAtNew<TfrmHistSetup>(seen, "histogram setup");
  LookAtNew<TfrmRptSettings>(seen, "report settings");
  LookAtNew<TfrmGraphRptSelector>(seen, "graph report");
  LookAtNew<TfrmProjRptSelector>(seen, "project report");
  LookAtNew<TfrmHiAccRpt>(seen, "top 10 report");
  LookAtNew<TfrmHistRpt>(seen, "histogram report");
  LookAtNew<TfrmScoreMap>(seen, "score map");
  LookAtNew<TShockwaveFrm>(seen, "shockwave");
  LookAtNew<TExportProgressFrm>(seen, "export progress");
  LookAtNew<TProgressHandlerForm>(seen, "communication progress");
  {
    QPrinter printer(QPrinter::HighResolution);
    TPrnProgFrm w(printer);
    Look(seen, "printing", w);
  }
}

std::map<std::string, std::vector<QString>> AllTexts(bool german) {
  Seen seen;
  test::ScopedDialogs dialogs;
  ProgramWindows(seen, german);
  Dialogs(seen, german);
  return seen.Texts();
}

TEST(GermanWindows, NoTextOfAnyWindowStaysEnglish) {
  test::ScopedParamClasses classes;
  const auto english = AllTexts(false);
  std::map<std::string, std::vector<QString>> german;
  std::set<std::string> missed;
  {
    ScopedGerman modules;
    test::ScopedLocale locale("de_DE.UTF-8");
    german = AllTexts(true);
    missed = modules.Missed();
  }
  std::vector<std::string> still;
  size_t compared = 0;
  for (const auto& [window, texts] : german) {
    const auto found = english.find(window);
    if (found == english.end()) {
      ADD_FAILURE() << window << " was not opened without the German modules";
      continue;
    }
    const std::set<QString> before(found->second.begin(), found->second.end());
    std::set<QString> listed;
    for (const QString& t : texts) {
      ++compared;
      if (before.count(t) && !SameInGerman(t) && listed.insert(t).second)
        still.push_back(window + ": " + t.toStdString());
    }
  }
  std::string lacking;
  for (const auto& m : missed) lacking += "\n  " + m;
  EXPECT_GE(compared, 1000u);
  std::string listed;
  for (const auto& s : still) listed += "\n  " + s;
  EXPECT_TRUE(still.empty()) << still.size() << " texts still English:" << listed << "\nwithout a German entry:"
                             << lacking;
}

}  // namespace
}  // namespace tavrilon
