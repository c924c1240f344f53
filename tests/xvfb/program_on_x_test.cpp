// The program's windows on a real X server with a window manager (openbox),
// driven through xdotool as a user drives them: a remark placed by a click in
// the graph, the messages of several bad files one at a time, the scale dialog
// left alone.  Mouse grabs, modal windows and window placement behave here as
// on a desktop, unlike offscreen.  Pictures of the screen go to
// TAVRILON_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QScopeGuard>
#include <QWindow>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/about/about_box.h"
#include "app/data/tq_data_frm.h"
#include "app/language/lang_select_frm.h"
#include "app/language/language_module.h"
#include "app/legend/legend_frm.h"
#include "app/mydevices/my_devices_frm.h"
#include "app/options/prop_frm.h"
#include "app/params/param_frm_ex.h"
#include "app/params/param_load_checks.h"
#include "app/params/trm_con_dlg.h"
#include "foundation/user_interaction.h"
#include "app/shell/program.h"
#include "comm/utils/profile.h"
#include "foundation/settings_registry.h"
#include "datamodel/recording/comment_entry.h"
#include "datamodel/recording/tr_data_db.h"
#include "mydevices_test_support.h"
#include "params/parameters_ex.h"
#include "recording_builder/recording_builder.h"
#include "screenshot.h"
#include "shell_test_support.h"
#include "views/dialogs/add_rem_frm.h"
#include "x_tools.h"
#include "views/recent_files.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/dialogs/point_picker_frm.h"
#include "views/dialogs/set_scale_frm.h"
#include "views/graph/tr_data_graph.h"
#include "views/map/map_frm.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/score/tr_score_frm.h"
#include "data_test_support.h"
#include "device_test_support.h"
#include "options_test_support.h"
#ifdef TAVRILON_OFFICE_PROGRAM_DIR
#include "calc_user.h"
#endif

namespace tavrilon::test {
namespace {

using namespace std::chrono_literals;

// Starts xdotool without waiting for it: the program's own event loop (often a
// modal one) has to run while the tool's input arrives.
void XdoAsync(const QStringList& args) {
  auto* p = new QProcess(qApp);
  QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
  p->start(QStringLiteral("xdotool"), args);
}

// Waits until `w` has painted after this call (an update is asked for).
void Painted(QWidget* w) {
  struct Spy : QObject {
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
      painted = painted || e->type() == QEvent::Paint;
      return false;
    }
  } spy;
  w->installEventFilter(&spy);
  w->update();
  WaitFor(std::string("a paint of ") + w->metaObject()->className(), [&] { return spy.painted; });
  w->removeEventFilter(&spy);
}

// Where the X server has the window of `w` (its client area's top left);
// none when the tool fails.
std::optional<QPoint> ServerPosition(QWidget* w) {
  QString out;
  if (!RunTool(QStringLiteral("xwininfo"), {"-id", QString::number(w->window()->winId())}, &out)) return std::nullopt;
  const auto field = [&](const QString& name, bool* ok) {
    return out.section(name, 1).section(QLatin1Char('\n'), 0, 0).trimmed().toInt(ok);
  };
  bool okX = false, okY = false;
  const QPoint p(field(QStringLiteral("Absolute upper-left X:"), &okX), field(QStringLiteral("Absolute upper-left Y:"), &okY));
  if (!okX || !okY) return std::nullopt;
  return p;
}

// True once `w` is shown and exposed where the program has it: the window
// manager has framed and placed it (it maps a window once it has placed it)
// and the X server's position is the one the program knows.
bool Placed(QWidget* w) {
  if (!w || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed()) return false;
  return ServerPosition(w) == w->geometry().topLeft();
}

// Moves the frame of `w` to `frameTopLeft` (raised first when `raise`), as a
// user drags a window over another; returns once the window manager has done
// it (it handles the requests in order: the move seen done, a raise asked
// before it was handled too).
void MoveOver(QWidget* w, const QPoint& frameTopLeft, bool raise) {
  const std::optional<QPoint> before = ServerPosition(w);
  if (raise) w->raise();
  w->move(frameTopLeft);
  WaitFor("the window manager to move " + std::string(w->metaObject()->className()), [&] {
    const std::optional<QPoint> now = ServerPosition(w);
    return now && now != before && *now == w->geometry().topLeft();
  });
}

// openbox on xvfb-run's server for the whole run; managing once it has set its
// check window on the root window.
class WindowManager : public ::testing::Environment {
 public:
  void SetUp() override {
    wm_ = std::make_unique<QProcess>();
    wm_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(wm_->waitForStarted(-1)) << "openbox did not start";
    WaitFor("openbox to manage the screen", [this] {
      QString out;
      return wm_->state() != QProcess::NotRunning &&
             RunTool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, &out) &&
             out.contains(QStringLiteral("window id"));
    });
    ASSERT_NE(wm_->state(), QProcess::NotRunning) << "openbox ended: " << wm_->readAllStandardError().toStdString();
  }
  void TearDown() override {
    wm_->terminate();
    if (!wm_->waitForFinished(3000)) wm_->kill();
  }

 private:
  std::unique_ptr<QProcess> wm_;
};
const auto* const kWindowManager = ::testing::AddGlobalTestEnvironment(new WindowManager);

// The whole screen as the X server shows it, when pictures are asked for:
// after `painted` has drawn anew.
void ShootScreen(const char* name, QWidget* painted = nullptr) {
  if (ShotDir().isEmpty()) return;
  if (painted) Painted(painted);
  if (QScreen* s = QGuiApplication::primaryScreen()) SaveScreenshot(s->grabWindow(0).toImage(), name);
}
// The same after `paint`, for the office's windows, which give no sign of
// having drawn what the picture should show (pictures only: no test waits).
void ShootScreen(const char* name, std::chrono::milliseconds paint) {
  if (ShotDir().isEmpty()) return;
  WaitUntil([] { return false; }, paint);
  if (QScreen* s = QGuiApplication::primaryScreen()) SaveScreenshot(s->grabWindow(0).toImage(), name);
}

// A step run every 50 ms while the test waits (also inside modal loops), for
// as long as it lives: the test's wait for what the steps bring about (a
// WaitFor) is what ends it, and only the test's own time-out ends a run in
// which that never comes.
class Driver {
 public:
  explicit Driver(std::function<void()> step) : step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start(50);
  }

 private:
  void Tick() {
    // A step that waits (for a tool, for the window manager) serves events
    // meanwhile: the ticks that come then wait for it.
    if (busy_) return;
    busy_ = true;
    step_();
    busy_ = false;
  }

  std::function<void()> step_;
  bool busy_ = false;
  QTimer timer_;
};

template <typename T>
T* Shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

std::vector<QMessageBox*> ShownBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) boxes.push_back(b);
  return boxes;
}

// The point of a widget on the screen, for xdotool.
QStringList ClickAt(const QPoint& global) {
  return {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y()), "click", "1"};
}

class ProgramOnX : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("x"); }
  void TearDown() override {
    // Questions of the close (a remark not saved after a failure): "No".
    Driver answer([] {
      for (QMessageBox* b : ShownBoxes()) {
        QAbstractButton* no = nullptr;
        for (QAbstractButton* button : b->buttons())
          if (b->buttonRole(button) == QMessageBox::NoRole) no = button;
        if (no) QTimer::singleShot(0, no, &QAbstractButton::click);
        else QTimer::singleShot(0, b, &QDialog::reject);
      }
    });
    if (program_) program_->Stop();
    program_.reset();
    CurrentProfile.reset();
  }

  void Start(const std::vector<std::string>& args) {
    TProgramOptions o;
    o.showSplash = false;
    o.watchDevices = false;
    o.comm = NoPorts();
    o.mainFrm.configFolder = MakeTempDir("cfg") + "/TavrilonCfg";
    o.releaseServices = [] {};  // the settings store serves every test of the run
    program_ = std::make_unique<TProgram>(std::move(o));
    program_->Start(args);
    program_->MainFrm()->setGeometry(40, 40, 1400, 880);
    program_->MainFrm()->show();
  }

  std::string Write(const std::string& name, const recording::Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The first data window once its recording is shown; none when a message
  // came instead (the load failed).
  TTqDataFrm* LoadedWindow() {
    TTqDataFrm* w = nullptr;
    bool loaded = false;
    WaitFor("the recording shown in a data window", [&] {
      const auto subs = program_->MainFrm()->MdiArea().subWindowList();
      w = subs.isEmpty() ? nullptr : qobject_cast<TTqDataFrm*>(subs.front()->widget());
      loaded = w && w->Db() && !w->DataFile().empty() && w->GraphView()->isVisible();
      if (loaded)
        if (const auto* progress = w->findChild<QProgressBar*>()) loaded = !progress->isVisible();
      return loaded || !ShownBoxes().empty();
    });
    if (!loaded) {
      for (QMessageBox* b : ShownBoxes()) ADD_FAILURE() << "message: " << b->text().toStdString();
      return nullptr;
    }
    WaitFor("the data window exposed", [&] { return w->GraphView()->window()->windowHandle()->isExposed(); });
    Painted(w->GraphView());
    return w;
  }

  std::string dir_;
  std::unique_ptr<TProgram> program_;
};

// "Add Comment": text typed, OK, then a click in the graph places the remark
// where the click was; saved, it is in the .REM file.
TEST_F(ProgramOnX, RemarkPlacedByAClickInTheGraph) {
  const auto rec = recording::MakeRecording(200000, 5, recording::Shape::kJourney);
  const std::string dat = Write("TRIP.DAT", rec.dat);
  Write("TRIP.STA", rec.sta);
  Start({dat});
  TTqDataFrm* w = LoadedWindow();
  ASSERT_TRUE(w) << "the recording did not open";
  ShootScreen("x_data_window_journey");

  TTRDataGraphView* view = w->GraphView();
  const QPoint target(view->width() / 2, view->height() / 2);
  const QPoint global = view->mapToGlobal(target);
  bool typed = false, confirmed = false, clicked = false, pickerShot = false;
  Driver driver([&] {
    if (!typed) {
      if (auto* add = Shown<TAddRemFrm>(); add && add->windowHandle()->isExposed()) {
        typed = true;
        XdoAsync({"type", "--delay", "15", "Pallet dropped"});
      }
    } else if (!confirmed) {
      if (auto* add = Shown<TAddRemFrm>(); add && add->Text() == "Pallet dropped") {
        confirmed = true;
        XdoAsync({"key", "Return"});
      }
    } else if (!clicked) {
      if (auto* picker = Shown<TPointPickerFrm>(); picker && picker->windowHandle()->isExposed()) {
        if (!pickerShot) {
          pickerShot = true;
          ShootScreen("x_point_picker");
          return;
        }
        clicked = true;
        XdoAsync(ClickAt(global));
      }
    }
  });
  QTimer::singleShot(0, w->Action("ActionAddComment"), &QAction::trigger);
  WaitFor("the remark typed and placed by a click", [&] { return w->Db()->Comments() != nullptr; });
  const TCommentEntry* c = w->Db()->Comments();
  EXPECT_EQ(c->Text(), "Pallet dropped");
  const TTRDataGraph& g = w->Graph();
  EXPECT_NEAR(c->X(), g.XToTimeScale(target.x()), 2.0 / g.ScaleTime().PixStep) << "the time under the click";
  EXPECT_NEAR(c->Y(), g.YToAccScale(target.y()), 2.0 / std::abs(g.ScaleAcc().PixStep)) << "the value under the click";
  ShootScreen("x_remark_placed", view);

  ASSERT_TRUE(w->Save());
  std::ifstream rem(dir_ + "/TRIP.REM", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(rem)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("Pallet dropped"), std::string::npos) << "the remark is not in the saved .REM";
}

// Three bad files on the command line: their messages come one at a time,
// each answered before the next load starts, in the order of the files.
TEST_F(ProgramOnX, BadFilesOfTheCommandLineReportOneAtATime) {
  const std::string missing = dir_ + "/MISSING.DAT";
  const std::string empty = Write("EMPTY.DAT", {});
  recording::Bytes cut = recording::MakeRecording(400000, 2).dat;
  cut.resize(cut.size() * 2 / 3 + 3);  // ends inside a block
  cut[cut.size() - 1] ^= 0x5A;
  const std::string trunc = Write("BIGTRUNC.DAT", cut);

  size_t most = 0;
  std::vector<std::string> texts;
  Driver driver([&] {
    const auto boxes = ShownBoxes();
    most = std::max(most, boxes.size());
    if (boxes.size() != 1) return;
    QMessageBox* box = boxes.front();
    if (box->property("answered").toBool() || !box->windowHandle()->isExposed()) return;
    box->setProperty("answered", true);
    texts.push_back(box->text().toStdString());
    if (texts.size() == 1) ShootScreen("x_first_message");
    QAbstractButton* ok = box->buttons().value(0);
    if (ok) XdoAsync(ClickAt(ok->mapToGlobal(ok->rect().center())));
  });
  Start({missing, empty, trunc});
  // Every file opened, its load and its messages ended, and no message left.
  WaitFor("every file of the command line opened and its messages answered",
          [&] { return program_->CommandLineDone() && ShownBoxes().empty(); });
  EXPECT_EQ(most, 1u) << "message boxes stacked";
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Failed to open file " + missing + "\r\nCannot open file \"" + missing +
                          "\". No such file or directory");
  EXPECT_EQ(texts[1], "File contains no data!");
  EXPECT_EQ(texts[2], "Failed to open file " + empty + "\r\n");
}

// "Set Scale" and OK without an edit: every axis stays as it was (the noise
// recording's auto-scaled humidity axis reaches below 0).
TEST_F(ProgramOnX, ScaleDialogOkWithoutEditsKeepsTheAxes) {
  const auto rec = recording::MakeRecording(200000, 3);
  const std::string dat = Write("NOISE.DAT", rec.dat);
  Start({dat});
  TTqDataFrm* w = LoadedWindow();
  ASSERT_TRUE(w);
  const TTRDataGraph& g = w->Graph();
  const TScale before[] = {g.ScaleAcc(), g.ScaleTemp(), g.ScaleRh(), g.ScalePressure(), g.ScaleTime()};

  bool pressed = false;
  Driver driver([&] {
    auto* dlg = Shown<TSetScaleFrm>();
    if (pressed || !dlg || !dlg->windowHandle()->isExposed()) return;
    pressed = true;
    ShootScreen("x_set_scale");
    XdoAsync(ClickAt(dlg->OkButton()->mapToGlobal(dlg->OkButton()->rect().center())));
  });
  QTimer::singleShot(0, w->Action("ActionSetScale"), &QAction::trigger);
  WaitFor("the scale dialog shown and closed by a click on OK", [&] {
    if (pressed && !Shown<TSetScaleFrm>()) return true;
    // A message instead ends the step.
    return !ShownBoxes().empty();
  });
  for (QMessageBox* b : ShownBoxes()) {
    ADD_FAILURE() << "message: " << b->text().toStdString();
    b->done(0);
  }
  ASSERT_TRUE(pressed);
  const TScale after[] = {g.ScaleAcc(), g.ScaleTemp(), g.ScaleRh(), g.ScalePressure(), g.ScaleTime()};
  const char* names[] = {"acc", "temp", "rh", "pressure", "time"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(after[i].Max, before[i].Max) << names[i];
    EXPECT_EQ(after[i].Min, before[i].Min) << names[i];
    EXPECT_EQ(after[i].Step, before[i].Step) << names[i];
  }
  ShootScreen("x_after_set_scale", w->GraphView());
}

// The values window stays above the program's windows but not above its
// dialogs: the filter dialog's Cancel under it still takes a click.
TEST_F(ProgramOnX, ValuesWindowLeavesTheFilterDialogsButtonsFree) {
  const auto rec = recording::MakeRecording(100000, 7, recording::Shape::kJourney);
  Start({Write("SHORT.DAT", rec.dat)});
  TTqDataFrm* w = LoadedWindow();
  ASSERT_TRUE(w);
  QWidget* values = w->ScoreFrm();
  values->show();
  bool clicked = false;
  Driver driver([&] {
    auto* dlg = Shown<TdlgFilterSettings>();
    if (!Placed(dlg) || clicked) return;
    const QPoint cancel = dlg->CancelButton()->mapToGlobal(dlg->CancelButton()->rect().center());
    // Right over the Cancel button, as it may stand on a user's screen.
    clicked = true;
    MoveOver(values, cancel - QPoint(values->width() / 2, 40), false);
    ShootScreen("x_values_over_filter_dialog");
    XdoAsync(ClickAt(cancel));
  });
  QTimer::singleShot(0, w->Action("ActionEditFilter"), &QAction::trigger);
  // A click that does not reach Cancel leaves the dialog up.
  WaitFor("the filter dialog closed by a click on Cancel", [&] { return clicked && !Shown<TdlgFilterSettings>(); });
}

// The map window stays on top of the program's windows, but a message shown
// while it is up comes above it: the map, moved right over the message, does
// not cover it, and a click on its OK reaches it.
TEST_F(ProgramOnX, MessageComesAboveTheMapWindow) {
  const auto rec = recording::MakeRecording(100000, 7, recording::Shape::kJourney);
  Start({Write("ROUTE.DAT", rec.dat)});
  TTqDataFrm* w = LoadedWindow();
  ASSERT_TRUE(w);
  w->ShowMapExecute();
  QWidget* map = w->MapFrm();
  ASSERT_TRUE(map && map->isVisible());
  w->ScoreFrm()->SetUseNearValues(true);
  bool clicked = false;
  std::string text;
  Driver driver([&] {
    const auto boxes = ShownBoxes();
    if (boxes.empty() || !Placed(boxes[0]) || clicked) return;
    QMessageBox* box = boxes[0];
    QAbstractButton* ok = box->buttons().value(0);
    if (!ok) return;
    const QPoint at = ok->mapToGlobal(ok->rect().center());
    // The map right over the message, raised, as it may stand on a user's screen.
    clicked = true;
    MoveOver(map, box->geometry().center() - QPoint(map->width() / 2, map->height() / 2), true);
    text = box->text().toStdString();
    ShootScreen("x_message_over_map");
    XdoAsync(ClickAt(at));
  });
  QTimer::singleShot(0, w->Action("ActionFilterA"), &QAction::trigger);
  // A click that does not reach the message's OK leaves it up.
  WaitFor("the message closed by a click on its OK", [&] { return clicked && ShownBoxes().empty(); });
  EXPECT_EQ(text, "Show near value is turned off when using filter.");
  EXPECT_TRUE(map->isVisible());
}

// The options dialog opens over the main window, not at the screen's corner.
TEST_F(ProgramOnX, OptionsDialogOpensOverTheMainWindow) {
  Start({});
  // The user opens the dialog from the main window the window manager has placed.
  WaitFor("the main window placed", [&] { return Placed(program_->MainFrm()); });
  // Client areas, which Placed() holds against the X server: Qt works a
  // window's frame out from the window manager's frame window, which a busy
  // manager may not have sized yet (a frame geometry of 1 x 1 then).
  const QRect main = program_->MainFrm()->geometry();
  TPropFrm* dlg = program_->PropFrm();
  const auto offCentre = [&](const QRect& r) { return (r.center() - main.center()).manhattanLength(); };
  const auto text = [](const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  // The window manager may move a window again after it has shown it: the
  // dialog is measured once it stands over the main window.  Each place it
  // was seen at is logged, so that a run whose dialog never gets there (and
  // which the test's time-out ends) shows where it stood.
  QRect seen, placed;
  QPoint frameTopLeft;
  std::vector<std::string> texts;
  Driver driver([&] {
    for (QMessageBox* b : ShownBoxes()) {
      texts.push_back(b->text().toStdString());
      b->done(0);
    }
    if (!placed.isNull() || !Placed(dlg)) return;
    if (dlg->geometry() != seen) {
      seen = dlg->geometry();
      std::fprintf(stderr, "the options dialog placed at %s\n", text(seen).c_str());
    }
    if (offCentre(dlg->geometry()) > 60) return;
    placed = dlg->geometry();
    frameTopLeft = dlg->frameGeometry().topLeft();
    EXPECT_EQ(program_->MainFrm()->geometry(), main) << "the main window moved";
    ShootScreen("x_options_dialog");
    QTimer::singleShot(0, dlg, &QDialog::reject);  // after this step: its messages come to the next
  });
  QTimer::singleShot(0, program_->MainFrm()->Action("ActionProperties"), &QAction::trigger);
  WaitFor("the options dialog over the main window at " + text(main) + ", then closed",
          [&] { return !placed.isNull() && !dlg->isVisible(); });
  EXPECT_TRUE(dlg->screen()->geometry().contains(frameTopLeft)) << "title bar off the screen";
  // Cancel's own notice, as the dialog always gives it; nothing else.
  EXPECT_EQ(texts, std::vector<std::string>{"Changed values will not be saved"});
}

// The parameter window in Edit mode for a logger chosen in My Devices, with
// both battery bars, as the user sees it; closed without saving.
TEST_F(ProgramOnX, ParameterWindowInEditMode) {
  Start({});
  TRDeviceDetailsPtr logger = GsmLogger(4711);
  logger->SetDetail("MBC", "2000");
  logger->SetDetail("MBU", "300");
  logger->SetDetail("SBC", "800");
  ASSERT_TRUE(program_->MyDevicesFrm()->Register().AddDeviceDetails(logger, false));
  TParametersEx9 set;
  set.SetDeviceDetails(logger);
  set.SetTemp(true);
  set.SetTempI(600);
  set.SetRh(true);
  set.SetGPS(true);
  set.SetGPSI(3600);
  const std::string tpf = dir_ + "/crate.TPF";
  set.SaveToFile(tpf);

  TParamFrmEx* w = program_->ParamFrm();
  bool shot = false, ended = false;
  std::vector<std::string> questions;
  Driver driver([&] {
    if (auto* devices = Shown<TMyDevicesFrm>()) {
      QTimer::singleShot(0, devices, &QDialog::accept);
      return;
    }
    for (QMessageBox* b : ShownBoxes()) {
      questions.push_back(b->text().toStdString());
      for (QAbstractButton* button : b->buttons())
        if (b->buttonRole(button) == QMessageBox::NoRole) QTimer::singleShot(0, button, &QAbstractButton::click);
      return;
    }
    if (shot || !Placed(w)) return;
    shot = true;
    ShootScreen("x_param_window_edit");
    EXPECT_TRUE(w->pbMain->isVisible());
    EXPECT_TRUE(w->pbSecond->isVisible());
    EXPECT_EQ(w->lblDeviceName->text(), "Container 12");
    // Every shown tab stands in the bar, none behind its scroll arrows.
    const QTabBar* tabs = w->Frame().PageControl->tabBar();
    EXPECT_GE(tabs->width(), tabs->sizeHint().width());
    QTimer::singleShot(0, w, [w] { w->done(QDialog::Accepted); });
  });
  QTimer::singleShot(0, w, [&] {
    w->LoadFromFile(tpf);
    w->EditModal("", true);
    ended = true;
  });
  WaitFor("the parameter window shown and closed", [&] { return ended; });
  EXPECT_TRUE(shot);
}

// The terminal link's question when the logger does not answer: a click on
// "Abort" as the user gives it.
TEST_F(ProgramOnX, TerminalQuestionAbortedByAClick) {
  Start({});
  TTrmConDlg* dlg = program_->TrmConDlg();
  int result = -1;
  bool shot = false;
  Driver driver([&] {
    if (shot || !Placed(dlg)) return;
    shot = true;
    ShootScreen("x_terminal_question");
    XdoAsync(ClickAt(dlg->btnAbort().mapToGlobal(dlg->btnAbort().rect().center())));
  });
  QTimer::singleShot(0, dlg, [&] { result = dlg->ShowProcedModal(); });
  WaitFor("the terminal question answered by a click on Abort", [&] { return result >= 0; });
  EXPECT_EQ(result, mrAbort);
}

// Answers the file prompts of the commands with chosen files (none left:
// cancelled); every message is shown for real.
class FilePrompts : public TVECustomUserInteraction {
 public:
  std::deque<std::string> files;
  bool DoPromptForFileName(std::string& fileName, const std::string&, const std::string&, const std::string&,
                           const std::string&, bool, int&) override {
    if (files.empty()) return false;
    fileName = files.front();
    files.pop_front();
    return true;
  }
};

// The message a parameter file gives when the parameter model reads it.
std::string ReadError(const std::string& file) {
  try {
    TParametersEx9().LoadFromFile(file);
  } catch (const EFileError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return "The file " + file + " is damaged or is not a parameter file.\r\n" + e.what();
  }
  return "(no error)";
}

// Errors that leave a command, in the main window's loop or inside the modal
// parameter window's: each is shown over the program, which goes on with the
// recording still open.  A damaged and a missing parameter file through
// Load Parameters, View Parameters (a recent file) and Edit Parameters, and
// the parameter window's "&Load" with the setting "MinAccRegLimit2" empty.
TEST_F(ProgramOnX, CommandErrorsAreShownAndTheProgramGoesOn) {
  const auto rec = recording::MakeRecording(100000, 7);
  const std::string dat = Write("KEEP.DAT", rec.dat);
  Start({dat});
  TTqDataFrm* w = LoadedWindow();
  ASSERT_TRUE(w);
  TMainFrm* frm = program_->MainFrm();
  QMdiSubWindow* sub = frm->MdiArea().subWindowList().front();
  const TTRDataDB* db = w->Db();
  const std::string damaged = Write("DAMAGED.TPF", {'T', 'P', 'F', '0', 0x0A, 0x54, 0x50, 0x61, 0x72, 0x61});
  const std::string missing = dir_ + "/MOVED.TPF";
  auto prompts = std::make_shared<FilePrompts>();
  SetUserInteraction(std::make_shared<TVEThreadSafeUserInteraction>(prompts));
  const auto restore = qScopeGuard([] { SetUserInteraction(nullptr); });

  // Answers each message once it is shown: OK, or No to a question.
  std::vector<std::string> texts;
  bool shot = false;
  Driver driver([&] {
    for (QMessageBox* box : ShownBoxes()) {
      if (box->property("answered").toBool() || !box->windowHandle()->isExposed()) continue;
      box->setProperty("answered", true);
      texts.push_back(box->text().toStdString());
      if (!shot) {
        shot = true;
        ShootScreen("x_command_error_shown");
      }
      QAbstractButton* answer = box->buttons().value(0);
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::NoRole) answer = b;
      if (answer) XdoAsync(ClickAt(answer->mapToGlobal(answer->rect().center())));
    }
  });
  const auto settled = [&](size_t count, const std::string& command) {
    WaitFor(command + ": its message shown and answered",
            [&] { return texts.size() >= count && ShownBoxes().empty(); });
  };
  const struct {
    const char* command;
    std::function<void(const std::string&)> run;
  } commands[] = {
      {"Load Parameters",
       [&](const std::string& file) {
         prompts->files = {file};
         QTimer::singleShot(0, frm->Action("ActionLoadParamTavriLon"), &QAction::trigger);
       }},
      {"View Parameters of a recent file",
       [&](const std::string& file) {
         frm->RecentFiles().AddFile(file);
         QTimer::singleShot(0, frm, [frm, file] { frm->OpenFileByExt(frm->Action("ActionRecentFiles"), file); });
       }},
      {"Edit Parameters",
       [&](const std::string& file) {
         // With the recording's window minimized the command asks for a file.
         sub->showMinimized();
         prompts->files = {file};
         QTimer::singleShot(0, frm->Action("EditParam"), &QAction::trigger);
       }},
  };
  for (const auto& c : commands) {
    for (const std::string& file : {damaged, missing}) {
      SCOPED_TRACE(std::string(c.command) + " " + file);
      const size_t before = texts.size();
      c.run(file);
      settled(before + 1, std::string(c.command) + " " + file);
      EXPECT_EQ(texts.back(), ReadError(file));
      // The program goes on: the recording's window is there as it was.
      ASSERT_EQ(frm->MdiArea().subWindowList().size(), 1);
      EXPECT_EQ(frm->MdiArea().subWindowList().front(), sub);
      EXPECT_EQ(w->Db(), db);
      EXPECT_EQ(w->DataFile(), dat);
      EXPECT_TRUE(frm->isVisible());
      EXPECT_FALSE(program_->ParamFrm()->isVisible()) << "a set that did not load is not shown";
      EXPECT_NE(program_->ParamFrm()->ParamsName(), file);
      sub->showMaximized();
    }
  }
  EXPECT_EQ(texts.front().rfind("The file " + damaged + " is damaged or is not a parameter file.\r\nStream read error", 0),
            0u)
      << texts.front();
  EXPECT_EQ(texts[1], "Cannot open file \"" + missing + "\". No such file");

  // "&Load" of the parameter window, inside its modal loop, with the setting
  // "MinAccRegLimit2" empty for a 2.5 g logger on a Zigbee link.
  TRDeviceDetailsPtr logger = GsmLogger(4712);
  logger->GetFeatures()->SetItems(TVEStringList{"ACC=", "TEMP=", "PARv=7", "INIv=9", "MaxG=2.5", "UD_SIZE=50"});
  ASSERT_TRUE(program_->MyDevicesFrm()->Register().AddDeviceDetails(logger, false));
  TParametersEx9 set;
  set.SetDeviceDetails(logger);
  set.SetStart(Now() + 1);
  set.SetStop(Now() + 30);
  const std::string good = dir_ + "/crate.TPF";
  set.SaveToFile(good);
  auto reg = SettingsRegistry();
  ASSERT_TRUE(reg);
  reg->SetSettings("MinAccRegLimit2", "", "\\Properties\\Misc");
  const auto dropSetting = qScopeGuard([reg] { reg->DeleteValue("MinAccRegLimit2", "\\Properties\\Misc"); });
  program_->CommSettings()->SetLinkType("Zigbee");
  TParamFrmEx* pw = program_->ParamFrm();
  bool pressed = false, closed = false;
  size_t atPress = 0;
  Driver load([&] {
    if (auto* devices = Shown<TMyDevicesFrm>()) {
      QTimer::singleShot(0, devices, &QDialog::accept);
      return;
    }
    if (!pressed && Placed(pw)) {
      pressed = true;
      atPress = texts.size();
      pw->activateWindow();
      XdoAsync({"key", "--clearmodifiers", "ctrl+l"});
      return;
    }
    // The error answered and the window still up: closed as the user closes it.
    if (pressed && !closed && texts.size() > atPress && texts.back() != "Save changes before loading parameters into Tavrilon device?" &&
        ShownBoxes().empty() && pw->isVisible()) {
      closed = true;
      ShootScreen("x_param_window_after_error");
      QTimer::singleShot(0, pw, [pw] { pw->done(QDialog::Accepted); });
    }
  });
  prompts->files = {good};
  QTimer::singleShot(0, frm->Action("ActionLoadParamTavriLon"), &QAction::trigger);
  WaitFor("the parameter window's Load answered with an error, then the window closed",
          [&] { return closed && !pw->isVisible(); });
  ASSERT_GT(texts.size(), atPress);
  const std::vector<std::string> afterPress(texts.begin() + static_cast<std::ptrdiff_t>(atPress), texts.end());
  const std::string emptySetting = "The setting MinAccRegLimit2 in " + SettingsStorePaths::FromEnvironment().user +
                                   " is empty.\r\n'' is not a valid floating point value";
  EXPECT_NE(std::find(afterPress.begin(), afterPress.end(), emptySetting), afterPress.end())
      << ::testing::PrintToString(afterPress);
  EXPECT_EQ(frm->MdiArea().subWindowList().size(), 1);
  EXPECT_EQ(w->Db(), db);
  program_->CommSettings()->SetLinkType("Serial Port");
}

// A maximized data window puts its buttons into the menu bar's corner: the
// language item stands beside them, in English and in German.
TEST_F(ProgramOnX, LanguageItemBesideTheButtonsOfAMaximizedWindow) {
  const auto rec = recording::MakeRecording(100000, 7);
  const std::string dat = Write("BIG.DAT", rec.dat);
  for (int language : {1033, 1031}) {
    SCOPED_TRACE(language);
    TProgramOptions o;
    o.showSplash = false;
    o.watchDevices = false;
    o.comm = NoPorts();
    o.mainFrm.configFolder = MakeTempDir("cfg") + "/TavrilonCfg";
    std::filesystem::create_directories(o.mainFrm.configFolder);
    std::ofstream(o.mainFrm.configFolder + "/tavrilon.ini") << "[LANGUAGE]\nID=" << language << "\n";
    // The shipped modules beside a program file of the test's.
    TLanguageEnv env;
    env.programFile = QCoreApplication::applicationDirPath().toStdString() + "/../../src/app/tavrilon";
    env.readOverride = [] { return std::string("DEU"); };
    env.writeOverride = [](const std::string&) {};
    o.mainFrm.language = env;
    o.releaseServices = [] {};
    program_ = std::make_unique<TProgram>(std::move(o));
    program_->Start({dat});
    TMainFrm* frm = program_->MainFrm();
    frm->setGeometry(40, 40, 1200, 800);
    frm->show();
    ASSERT_TRUE(LoadedWindow());
    QMdiSubWindow* sub = frm->MdiArea().subWindowList().front();
    sub->showMaximized();
    QMenuBar* bar = frm->menuBar();
    auto* item = frm->findChild<QWidget*>("LanguageButton");
    ASSERT_TRUE(item);
    // The window's minimize, restore and close buttons, shown in the bar.
    const auto windowButtons = [&]() -> QWidget* {
      for (QWidget* c : bar->findChildren<QWidget*>())
        if (QByteArray(c->metaObject()->className()).contains("ControllerWidget") && c->isVisible()) return c;
      return nullptr;
    };
    const auto itemAt = [&] { return QRect(item->mapTo(bar, QPoint()), item->size()); };
    const auto buttonsAt = [&] {
      QWidget* buttons = windowButtons();
      return buttons ? QRect(buttons->mapTo(bar, QPoint()), buttons->size()) : QRect();
    };
    // The bar lays out the maximized window's buttons and the item beside them
    // as its events come; the checks below hold once it has.
    WaitFor("the language item beside the maximized window's buttons", [&] {
      const QRect at = itemAt(), b = buttonsAt();
      return sub->isMaximized() && item->isVisible() && !b.isNull() && bar->rect().contains(at) &&
             bar->rect().contains(b) && !at.intersects(b) && b.left() - at.right() < 20;
    });
    ShootScreen(language == 1031 ? "x_maximized_window_german" : "x_maximized_window_english", frm);
    EXPECT_TRUE(item->isVisible());
    const QRect at = itemAt();
    EXPECT_TRUE(bar->rect().contains(at));
    ASSERT_TRUE(windowButtons()) << "the maximized window's buttons";
    const QRect b = buttonsAt();
    EXPECT_TRUE(bar->rect().contains(b));
    EXPECT_FALSE(at.intersects(b));
    EXPECT_LT(b.left() - at.right(), 20) << "beside the buttons";
    EXPECT_EQ(frm->Action("ActionLanguage")->text(), language == 1031 ? "Deutsch" : "E&nglish");
    program_->Stop();
    program_.reset();
    UnloadLanguageModules();
  }
}

// The stay-on-top legend, moved right over a button of the About box and of
// the language dialog, does not cover it: the dialogs come above it, and a
// click on the button reaches them.
TEST_F(ProgramOnX, ModalDialogsComeAboveTheLegend) {
  Start({});
  TMainFrm* frm = program_->MainFrm();
  QTimer::singleShot(0, frm->Action("Legend"), &QAction::trigger);
  QWidget* legend = program_->LegendFrm();
  WaitFor("the legend shown", [&] { return legend->isVisible() && legend->windowHandle()->isExposed(); });
  const struct {
    const char* action;
    std::function<QAbstractButton*()> button;
  } dialogs[] = {
      {"About",
       [] {
         auto* box = Shown<TAboutBox>();
         if (!box) return static_cast<QAbstractButton*>(nullptr);
         for (auto* b : box->findChildren<QPushButton*>())
           if (b->isDefault()) return static_cast<QAbstractButton*>(b);
         return static_cast<QAbstractButton*>(nullptr);
       }},
      {"ActionLanguage",
       []() -> QAbstractButton* {
         auto* dlg = Shown<TfrmLangSelect>();
         return dlg ? dlg->CloseButton() : nullptr;
       }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.action);
    bool clicked = false;
    Driver driver([&] {
      QAbstractButton* button = d.button();
      if (!button || !Placed(button->window()) || clicked) return;
      const QPoint at = button->mapToGlobal(button->rect().center());
      // The legend right over the button, raised, as it may stand on a user's screen.
      clicked = true;
      MoveOver(legend, at - QPoint(legend->width() / 2, legend->height() / 2), true);
      ShootScreen((std::string("x_legend_under_") + d.action).c_str());
      XdoAsync(ClickAt(at));
    });
    QTimer::singleShot(0, frm->Action(d.action), &QAction::trigger);
    // A click that does not reach the dialog's button leaves the dialog up.
    WaitFor(std::string(d.action) + ": the dialog closed by a click on its button",
            [&] { return clicked && !d.button(); });
    EXPECT_TRUE(legend->isVisible());
  }
}

#ifdef TAVRILON_OFFICE_PROGRAM_DIR
// Whether the link of `w` has started Calc and filled its sheet.  The link
// gives the office its own start time-out and then ends; the fill has none:
// waited for as long as the link lives (a busy machine starts an office slowly).
bool LinkFilled(TTqDataFrm& w, TCalcUser& calc) {
  const auto filled = [&] { return calc.Visible() && calc.Cell(145, 1).kind != TSheetCell::TKind::kEmpty; };
  WaitFor("Calc started and its sheet filled by the link", [&] { return filled() || !w.IsLinkedToExcel(); });
  return filled();
}

// Waits until `done` holds or the link of `w` has made `passes` more passes of
// its poll: a pass reads Calc and posts what it saw to the window before it
// counts, and the wait serves those posts.  So a step taken before the call
// is seen within two passes whatever the machine's speed; only the test's
// time-out ends a link that has stopped polling.
bool SeenByLink(TTqDataFrm& w, const std::function<bool()>& done, int passes = 3) {
  const TXLThread* link = w.LinkThread();
  if (!link) return done();
  const int target = link->Passes() + passes;
  WaitFor(std::to_string(passes) + " passes of the link",
          [&] { return done() || !w.LinkThread() || w.LinkThread()->Passes() >= target; });
  QCoreApplication::sendPostedEvents();
  return done();
}

// A data window linked to a visible LibreOffice Calc beside it: the user's row
// in Calc moves the graph's cursor, the cursor moved in the graph selects its
// row, and Calc killed under the link ends the link in the window.
TEST_F(ProgramOnX, DataWindowLinkedToAVisibleCalc) {
  if (!TCalcUser::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  TCalcUser calc(false);
  FakeDataHost host;
  TDataFrmHost h = host.Host();
  h.spreadsheetApp = calc.Factory();
  auto w = std::make_unique<TTqDataFrm>(h);
  w->setGeometry(10, 30, 780, 620);
  w->show();
  ASSERT_TRUE(w->LoadFile(WriteDayRecording(dir_, "DAY.DAT")));
  w->LinkToExcel();
  ASSERT_TRUE(LinkFilled(*w, calc));
  calc.PlaceWindow(985, 30, 605, 620);  // clear of the values window
  // The link's first pass puts the sheet on the window's cursor; the user
  // picks a row after that, as a person looking at the filled sheet does.
  ASSERT_TRUE(SeenByLink(*w, [&] { return w->LinkThread() && w->LinkThread()->Passes() >= 1; }, 1));
  // The user picks row 40 in Calc (the 39th line, 380 minutes into the day).
  calc.ClickRow(40);
  const TDateTime rowTime = w->Db()->GetEntry(38).Time();
  EXPECT_TRUE(SeenByLink(*w, [&] { return std::abs(w->Graph().VerticalLine() - rowTime) < 1e-9; }));
  // The cursor moved in the graph selects its row.
  w->Graph().SetVerticalLine(w->Db()->GetEntry(60).Time());
  EXPECT_TRUE(SeenByLink(*w, [&] { return calc.ActiveRow() == 62; })) << calc.ActiveRow();
  w->raise();
  ShootScreen("data_window_linked_to_calc", 1s);
  calc.CloseApplication();
  WaitFor("the link ended with Calc", [&] { return !w->IsLinkedToExcel(); });
  EXPECT_EQ(w->Action("ActionLinkToExcel")->text(), "&Link to Excel");
  EXPECT_TRUE(w->isVisible());
}

// The top-most window the window manager stacks, and its class.
std::string TopWindowClass() {
  QString stacking, props;
  if (!RunTool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}, &stacking)) return {};
  const QString top = stacking.section(QLatin1Char(','), -1).section(QLatin1Char(' '), -1).trimmed();
  if (top.isEmpty() || !RunTool(QStringLiteral("xprop"), {"-id", top, "WM_CLASS"}, &props)) return {};
  return props.toStdString();
}

// Closing the link to a Calc the link started quits it; Calc first asks
// whether to save the linked document, and the close waits for the answer:
// Calc and its question come to the front, above the program's window that
// the user works in.
TEST_F(ProgramOnX, CalcsQuestionAtTheLinksEndStandsInFront) {
  if (!TCalcUser::Available()) GTEST_SKIP() << "LibreOffice is not installed";
  TCalcUser calc(false);
  FakeDataHost host;
  TDataFrmHost h = host.Host();
  h.spreadsheetApp = calc.Factory();
  auto w = std::make_unique<TTqDataFrm>(h);
  // Whatever happens, the office goes first: the window's link waits for it.
  const auto endCalc = qScopeGuard([&] { calc.CloseApplication(); });
  w->setGeometry(0, 20, 1600, 960);
  w->show();
  ASSERT_TRUE(w->LoadFile(WriteDayRecording(dir_, "DAY.DAT")));
  w->LinkToExcel();
  ASSERT_TRUE(LinkFilled(*w, calc));
  // The user goes back to the program's window, over Calc's, and works in it
  // (a click in the graph): a window manager keeps others from stepping in
  // front of the window the user has just worked in.
  w->raise();
  w->activateWindow();
  const QPoint graph = w->GraphView()->mapToGlobal(w->GraphView()->rect().center());
  ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {"mousemove", QString::number(graph.x()),
                                                   QString::number(graph.y()), "click", "1"}));
  WaitFor("the program's window above Calc's", [&] {
    const std::string top = TopWindowClass();
    return !top.empty() && top.find("libreoffice") == std::string::npos;
  });
  ShootScreen("calc_link_before_close");
  // The user closes the window and answers OK (Enter) to "Graph is linked to
  // Excel. Link must first be closed.".
  bool answered = false;
  Driver driver([&] {
    if (answered) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(top);
      if (box && box->isVisible() && box->text().startsWith("Graph is linked") && box->windowHandle()->isExposed()) {
        answered = true;
        XdoAsync({"key", "Return"});
      }
    }
  });
  QTimer::singleShot(0, w.get(), [&] { w->close(); });
  WaitFor("the close's message answered and the close waiting for Calc",
          [&] { return answered && w->ClosePendingDialog() != nullptr; });
  // A busy office takes its time to ask; a program that does not bring it
  // forward leaves it behind for good, which only the test's time-out ends.
  WaitFor("Calc's question in front", [&] { return TopWindowClass().find("libreoffice") != std::string::npos; });
  ShootScreen("calc_link_question_in_front", 1s);
  // The window waits for the answer; Calc ended instead of answering ends it.
  EXPECT_TRUE(w->isVisible());
  EXPECT_NE(w->ClosePendingDialog(), nullptr);
  calc.CloseApplication();
  WaitFor("the link and the window ended with Calc", [&] { return !w->IsLinkedToExcel() && !w->isVisible(); });
}
#endif


// "&Load" of the parameter window into a simulated logger on a pseudo-terminal
// that stays silent to the terminal query: the query's progress view stands
// above the parameter window that started it, then its question, answered
// "Abort" by a click.
class LoadOnX : public DeviceFixture {
 protected:
  // The logger registered in My Devices as "Crate 9", and a set for it
  // (temperature every 10 minutes, start and stop to come) saved beside its
  // folder; returns the set's file ("" when the logger was not registered).
  std::string RegisteredLoggersSet() {
    TRDeviceDetailsPtr details = LoggerSet(loggerFolder_)->DeviceDetails();
    details->SetDetail(kDetName, "Crate 9");
    if (!program_->MyDevicesFrm()->Register().AddDeviceDetails(details, false)) return {};
    TParametersEx9 set;
    set.SetDeviceDetails(details);
    set.SetStartMode(params::smTimestamp);
    set.SetStart(Now() + 30);
    set.SetStopMode(params::smTimestamp);
    set.SetStop(Now() + 60);
    set.SetTemp(true);
    set.SetTempI(600);
    set.SetGSMNumber(DefaultAlarmServer());
    const std::string tpf = loggerFolder_ + "/../crate.TPF";
    set.SaveToFile(tpf);
    return tpf;
  }
  void StartProgram(sim::TTerminalOptions terminal, int baud = 0) {
    ClearSettingsStore();
    Start(baud, terminal);
    profile_->Save();
    profile_.reset();
    sim::UnregisterSerialLink();
    TProgramOptions o;
    o.showSplash = false;
    o.watchDevices = false;
    o.comm.sysfsRoot = MakeTempDir("sysfs");
    o.comm.probe = [](const std::string&) { return TVESerialPortStatus::psAvailable; };
    o.mainFrm.configFolder = MakeTempDir("cfg") + "/TavrilonCfg";
    o.releaseServices = [] {};
    program_ = std::make_unique<TProgram>(o);
    program_->Start({});
    program_->MainFrm()->setGeometry(40, 40, 1400, 880);
    program_->MainFrm()->show();
  }
  void TearDown() override {
    if (program_) program_->Stop();
    program_.reset();
    CurrentProfile.reset();
    TProfile("Default");
    DeviceFixture::TearDown();
  }
  std::unique_ptr<TProgram> program_;
};

// The top-level windows from the bottom of the stack to its top, as the
// window manager keeps them.
std::vector<WId> Stacking() {
  QString out;
  std::vector<WId> ids;
  if (!RunTool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}, &out)) return ids;
  const QString list = out.section(QLatin1Char('#'), 1);
  for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) ids.push_back(id.trimmed().toULongLong(nullptr, 16));
  return ids;
}

// Whether `upper` stands above `lower` in the window manager's stack.
bool Above(QWidget* upper, QWidget* lower) {
  const auto ids = Stacking();
  const auto at = [&](QWidget* w) { return std::find(ids.begin(), ids.end(), w->window()->winId()) - ids.begin(); };
  return at(upper) < static_cast<std::ptrdiff_t>(ids.size()) && at(lower) < at(upper);
}

TEST_F(LoadOnX, TerminalProgressStandsAboveTheParameterWindow) {
  ScopedParamClasses classes;
  sim::TTerminalOptions silent;
  silent.enabled = true;
  silent.answerFromWake = 0;
  StartProgram(silent);
  const std::string tpf = RegisteredLoggersSet();
  ASSERT_FALSE(tpf.empty()) << "the logger was not registered";

  TParamFrmEx* w = program_->ParamFrm();
  TTrmConDlg* progress = program_->TrmConDlg();
  bool progressSeen = false, progressAbove = false, asked = false, ended = false, loadStarted = false;
  std::vector<std::string> messages;
  Driver driver(
      [&] {
        if (auto* devices = Shown<TMyDevicesFrm>()) {
          QTimer::singleShot(0, devices, &QDialog::accept);
          return;
        }
        for (QMessageBox* b : ShownBoxes()) {
          messages.push_back(b->text().toStdString());
          QAbstractButton* pick = nullptr;
          for (QAbstractButton* button : b->buttons())
            if (b->buttonRole(button) == QMessageBox::NoRole || b->buttonRole(button) == QMessageBox::AcceptRole)
              pick = button;
          if (pick) QTimer::singleShot(0, pick, &QAbstractButton::click);
          return;
        }
        if (progress->isVisible() && progress->pbar().isVisible()) {
          if (progressSeen || !Placed(progress)) return;
          progressSeen = true;
          progressAbove = Above(progress, w);
          ShootScreen("x_load_terminal_progress");
          return;
        }
        if (progress->isVisible() && progress->btnAbort().isVisible()) {
          if (asked || !Placed(progress)) return;
          asked = true;
          EXPECT_TRUE(Above(progress, w)) << "the question stands above the parameter window";
          ShootScreen("x_load_terminal_question");
          XdoAsync(ClickAt(progress->btnAbort().mapToGlobal(progress->btnAbort().rect().center())));
          return;
        }
        if (!w->isVisible() || !Placed(w)) return;
        if (!loadStarted) {
          loadStarted = true;
          QTimer::singleShot(0, w, [w] { w->LoadParametersAction->trigger(); });
        } else if (asked && !progress->isVisible()) {
          QTimer::singleShot(0, w, [w] { w->done(QDialog::Accepted); });
        }
      });
  QTimer::singleShot(0, w, [&] {
    w->LoadFromFile(tpf);
    w->EditModal("Load", false);
    ended = true;
  });
  WaitFor("the load's query shown, its question answered by a click on Abort, then the parameter window closed",
          [&] { return ended; });
  EXPECT_TRUE(progressSeen);
  EXPECT_TRUE(progressAbove) << "the query's progress stands above the parameter window";
  EXPECT_TRUE(asked);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Load failed: Communication Error."), messages.end());
}


// Every line of the batch progress window reads: the status texts stand
// whole above the two bars, none cut or under them.
void ExpectStatusReadable(TProgressHandlerForm& form, const char* what) {
  QLabel* labels[] = {&form.LblSessionContextStatus(), &form.LblItemStatus()};
  for (QLabel* l : labels) {
    if (l->text().isEmpty()) continue;
    const int needed = l->heightForWidth(l->width()) > 0 ? l->heightForWidth(l->width()) : l->sizeHint().height();
    EXPECT_GE(l->height(), needed) << what << ": \"" << l->text().toStdString() << "\" is cut";
    for (QProgressBar* bar : {&form.PBar1(), &form.PBar2()}) {
      if (!bar->isVisible()) continue;
      EXPECT_LE(l->geometry().bottom(), bar->geometry().top())
          << what << ": \"" << l->text().toStdString() << "\" runs under a bar";
    }
  }
}

// The logger answers the query; the batch then runs in the progress window,
// which stands above the parameter window and shows every status line whole.
TEST_F(LoadOnX, BatchProgressShowsEveryLineAboveTheParameterWindow) {
  ScopedParamClasses classes;
  sim::TTerminalOptions answering;
  answering.enabled = true;
  WriteBytes(loggerFolder_ + "/STATUS.DAT", StatusFile(2, 1));  // no unread data
  StartProgram(answering, 2400);
  const std::string tpf = RegisteredLoggersSet();
  ASSERT_FALSE(tpf.empty()) << "the logger was not registered";

  TParamFrmEx* w = program_->ParamFrm();
  TProgressHandlerForm* form = GetProgressHandlerForm();
  int shots = 0;
  bool ended = false, loadStarted = false, loadEnded = false;
  std::vector<std::string> messages;
  Driver driver(
      [&] {
        if (auto* devices = Shown<TMyDevicesFrm>()) {
          QTimer::singleShot(0, devices, &QDialog::accept);
          return;
        }
        for (QMessageBox* b : ShownBoxes()) {
          messages.push_back(b->text().toStdString());
          QAbstractButton* pick = nullptr;
          for (QAbstractButton* button : b->buttons())
            if (b->buttonRole(button) == QMessageBox::NoRole || b->buttonRole(button) == QMessageBox::AcceptRole)
              pick = button;
          if (pick) QTimer::singleShot(0, pick, &QAbstractButton::click);
          return;
        }
        if (form->isVisible() && form->windowHandle() && form->windowHandle()->isExposed()) {
          const QString status = form->LblSessionContextStatus().text() + form->LblItemStatus().text();
          if (shots < 2 && form->PBar1().isVisible() && status.contains(QLatin1String("Protocol"))) {
            ++shots;
            EXPECT_TRUE(Above(form, w)) << "the batch progress stands above the parameter window";
            ExpectStatusReadable(*form, "during the load");
            ShootScreen(shots == 1 ? "x_load_batch_progress" : "x_load_batch_progress2");
          }
          return;
        }
        if (!w->isVisible() || !Placed(w)) return;
        if (!loadStarted) {
          loadStarted = true;
          QTimer::singleShot(0, w, [&, w] {
            w->LoadParametersAction->trigger();
            loadEnded = true;
          });
        } else if (loadEnded) {
          QTimer::singleShot(0, w, [w] { w->done(QDialog::Accepted); });
        }
      });
  QTimer::singleShot(0, w, [&] {
    w->LoadFromFile(tpf);
    w->EditModal("Load", false);
    ended = true;
  });
  WaitFor("the load run in the batch progress window, then the parameter window closed", [&] { return ended; });
  EXPECT_GE(shots, 1) << "the progress window was seen with its protocol line";
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Load completed successfully"), messages.end())
      << ::testing::PrintToString(messages);
}

}  // namespace
}  // namespace tavrilon::test
