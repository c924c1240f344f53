// The data window: loading (off the window thread, option fallbacks, sensor
// lists), channel / time-scale / zoom / filter / scale commands, the gestures
// on the graph, and the remark file on closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QWidgetAction>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "data_test_support.h"
#include "marking_translator.h"
#include "screenshot.h"
#include "datamodel/recording/comment_entry.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"
#include "foundation/ve_edit.h"
#include "foundation/user_interaction.h"
#include "scripted_user_interaction.h"
#include "spreadsheet_fake.h"
#include "views/dialogs/add_rem_frm.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/filter/acc_filter_frame.h"
#include "views/dialogs/modify_frm.h"
#include "views/dialogs/remark_dialog.h"
#include "views/dialogs/set_scale_frm.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/score/tr_score_frm.h"
#include "views/shockwave/shockwave_frm.h"

namespace tavrilon {
namespace {

namespace fs = std::filesystem;
using test::FakeDataHost;

// Runs a complete data window on generated recordings and a fake host, and compares the graph, the
// actions, the values window and the remark file after commands and mouse gestures. Options go
// into host_.options before a window is opened; Open then loads the file and waits for the first
// drawing, because pixel positions need a laid-out graph. Modal dialogs are answered by the
// ExecDialog hook, whose return value is the dialog's result, and message boxes by ScopedDialogs.
// The counter walks the store's linked remark list from its head, so an empty list gives 0.
int CommentCount(TTRDataDB& db) {
  int n = 0;
  for (TCommentEntry* c = db.Comments(); c; c = c->GetNext()) ++n;
  return n;
}

class DataWindow : public ::testing::Test {
 protected:
  // TTRSettings is static state shared by the whole process, and loading a window writes to it
  // (the temperature unit, for example). It is reset before and after each test so that no test
  // sees the units of another.
  void SetUp() override {
    dir_ = test::MakeTempDir("dw");
    TTRSettings::Reset();
  }
  void TearDown() override {
    // The window is destroyed before the settings are reset, so it never lives on with settings
    // that changed under it.
    w_.reset();
    TTRSettings::Reset();
  }
  // A shown window with the recording loaded and drawn once.
  TTqDataFrm& Open(const std::string& file, bool expectOk = true) {
    // The new window is built before the assignment destroys an earlier one. Tests that reopen a
    // file reset w_ first, so that two windows do not overlap.
    w_ = std::make_unique<TTqDataFrm>(host_.Host());
    w_->resize(1200, 700);
    w_->show();
    EXPECT_EQ(w_->LoadFile(file), expectOk) << w_->LastError();
    if (expectOk) {
      // The drawing may come after LoadFile has returned, so the event loop runs until one is
      // counted. A load that is expected to fail has no page to wait for.
      EXPECT_TRUE(test::WaitUntil([&] { return w_->GraphView()->GraphDrawCount() > 0; }));
    }
    return *w_;
  }
  // Turns an offset from the top left corner of the plot into view pixels. It reads the current
  // layout, so it is valid only after a drawing; x values below GraphStart lie in the scale area,
  // where a press means a ruler and not the cursor.
  QPoint PlotPoint(int dx, int dy) const {
    return QPoint(w_->Graph().GraphStart() + dx, w_->Graph().ScaleTop() + dy);
  }

  std::string dir_;
  FakeDataHost host_;
  // Declared last and so destroyed first, while the host it was made from still exists.
  std::unique_ptr<TTqDataFrm> w_;
};

// ------------------------------------------------------------------ loading

TEST_F(DataWindow, LoadRunsOnAWorkerThenSetsTheGraphUpFromTheOptions) {
  host_.options.accMax = "abc";  // not a number: the fallback 10
  host_.options.accMin = "-4";
  host_.options.tempUnit = 1;    // °F with empty edits: 90, 40, 5
  // With auto scaling on, the ranges could follow the recorded values, and the limits checked
  // below would say nothing about the option texts.
  host_.options.autoAcc = host_.options.autoTemp = false;
  host_.options.accWidth = "7x";  // not an integer: 5
  const std::string file = test::WriteDayRecording(dir_, "DAY.DAT");
  w_ = std::make_unique<TTqDataFrm>(host_.Host());
  EXPECT_EQ(w_->windowTitle(), "Loading data...");
  const auto mainThread = std::this_thread::get_id();
  bool ended = false, ok = false;
  w_->LoadFileAsync(file, [&](bool result) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread) << "the load's end comes on the window thread";
    ended = true;
    ok = result;
  });
  // The end is delivered on the window thread, which has not returned to its event loop since the
  // call, so the callback cannot have run yet.
  EXPECT_FALSE(ended) << "the load runs on a worker";
  EXPECT_TRUE(w_->Loading());
  ASSERT_TRUE(test::WaitUntil([&] { return ended; }));
  ASSERT_TRUE(ok) << w_->LastError();
  EXPECT_EQ(w_->DataFile(), file);
  EXPECT_EQ(w_->windowTitle().toStdString(), file);
  TTRDataGraph& g = w_->Graph();
  // Each edit falls back on its own: "abc" gives 10 while the valid "-4" beside it is kept.
  EXPECT_EQ(g.ScaleAcc().Max, 10);
  EXPECT_EQ(g.ScaleAcc().Min, -4);
  EXPECT_EQ(g.ScaleTemp().Max, 90);
  EXPECT_EQ(g.ScaleTemp().Min, 40);
  EXPECT_EQ(g.ScaleTemp().Step, 5);
  EXPECT_EQ(g.AccWidth(), 5);
  EXPECT_EQ(TTRSettings::TemperatureUnit, TTRSettings::TTemperatureUnit::tuFarenheit);
  EXPECT_EQ(g.Serial(), 4711);
  EXPECT_FALSE(w_->ScoreFrm()->BIASLbl()->text().isEmpty()) << "the store's BIAS text on the values page";
  // No initial time scale: the mode SetOptimalScales chose stays, and its action is ticked.
  {
    // A second graph on the same store works out the expected mode, so the test does not depend on
    // which mode suits this recording.
    TTRDataGraph fresh;
    fresh.SetDb(w_->Db());
    fresh.SetOptimalScales();
    EXPECT_EQ(g.ScaleMode(), fresh.ScaleMode());
    // Detached before the local graph is destroyed, because the window goes on using the store.
    fresh.SetDb(nullptr);
  }
  // Reads as "if the mode is smAll, its action is ticked"; for another mode the check passes
  // without looking at the action.
  EXPECT_TRUE(w_->Action("ActionScaleDb")->isChecked() || g.ScaleMode() != TScaleMode::smAll);
  // No sensor ids: no list on the toolbar and no drop-downs.
  EXPECT_FALSE(w_->ToolbarActions().contains(static_cast<QAction*>(w_->SensorListAction())));
  EXPECT_TRUE(w_->SensorEntries(8).isEmpty());
  EXPECT_TRUE(w_->ToolbarActions().contains(w_->Action("ActionTemp")));
}

// The page is drawn while the progress still shows; what the window then
// shows is what a drawing from scratch gives.
TEST_F(DataWindow, ThePageDrawnBeforeItShowsIsThePageAFreshDrawingGives) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TTRDataGraphView* view = w.GraphView();
  // GraphDrawCount counts drawings into the cache, PaintedDrawCount those that a paint has put on
  // the screen. Waiting for the second makes sure the first paint is over before the counts are
  // compared.
  ASSERT_TRUE(test::WaitUntil([&] { return view->PaintedDrawCount() > 0; }));
  EXPECT_EQ(view->GraphDrawCount(), 1) << "the first paint only copied the drawn page";
  const QImage shown = view->grab().toImage();
  // Taken after the first grab, so the difference below covers only the redraw that the
  // invalidation forces.
  const int draws = view->GraphDrawCount();
  // Marks both scales and the graph as out of date; otherwise the next grab would copy the cached
  // page and the comparison would prove nothing.
  w.Graph().SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  const QImage fresh = view->grab().toImage();
  EXPECT_EQ(view->GraphDrawCount(), draws + 1);
  EXPECT_EQ(shown, fresh);
}

TEST_F(DataWindow, SensorIdsMakeTheDropDownsAndTheSortedSensorList) {
  // Each pair is a sensor id and its channels as bits, 1 for temperature and 2 for humidity.
  // Sensor 5 has 3, so it is in both drop-downs; sensor 3 has 1 and is only under temperature;
  // sensor 7 has 2 and is only under humidity. The drop-downs keep the order of the recording, the
  // toolbar list sorts by id.
  const std::string file = test::WriteDayRecording(dir_, "SENS.DAT", {{5, 3}, {3, 1}, {7, 2}});
  TTqDataFrm& w = Open(file);
  QStringList items;
  for (int i = 0; i < w.SensorList()->count(); ++i) items << w.SensorList()->itemText(i);
  EXPECT_EQ(items, (QStringList{"Internal", "3", "5", "7"}));
  EXPECT_TRUE(w.ToolbarActions().contains(static_cast<QAction*>(w.SensorListAction())));
  QStringList temp;
  for (QAction* a : w.SensorEntries(8)) temp << a->text();
  EXPECT_EQ(temp, (QStringList{"Internal sensor", "Ext. sensor 5", "Ext. sensor 3"}));
  // Group 7 is humidity: the internal sensor, 5 and 7.
  EXPECT_EQ(w.SensorEntries(7).size(), 3);

  // A humidity entry sets the humidity sensor; the list then selects nothing.
  w.SensorEntries(7)[2]->trigger();
  EXPECT_EQ(w.Graph().ShowRhSensor(), 7);
  EXPECT_EQ(w.SensorList()->currentIndex(), -1);
  EXPECT_TRUE(w.SensorEntries(7)[2]->isChecked());
  // The list sets both.
  w.SensorList()->setCurrentIndex(2);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // emits it by hand. Index 2 is sensor 5, after "Internal" and "3".
  emit w.SensorList()->activated(2);
  EXPECT_EQ(w.Graph().ShowTempSensor(), 5);
  EXPECT_EQ(w.Graph().ShowRhSensor(), 5);
  EXPECT_EQ(w.SensorList()->currentText(), "5");
}

// A language switch sets the sensor texts again; the chosen sensor stays chosen.
TEST_F(DataWindow, TheSensorTextsFollowALanguageSwitch) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "SENS.DAT", {{5, 3}, {3, 1}, {7, 2}}));
  w.SensorList()->setCurrentIndex(2);
  emit w.SensorList()->activated(2);
  // Collects the visible sensor texts in a fixed order: the 4 list items, then for temperature and
  // for humidity the menu's first line and its 3 entries, 4 + 4 + 4 = 12 strings.
  const auto texts = [&] {
    QStringList t;
    for (int i = 0; i < w.SensorList()->count(); ++i) t << w.SensorList()->itemText(i);
    for (int group : {8, 7}) {
      // The drop-down is reached through the object its first entry was added to; if that is not a
      // menu, "no menu" makes the comparison fail readably instead of crashing.
      auto* menu = qobject_cast<QMenu*>(w.SensorEntries(group)[0]->associatedObjects().value(0));
      t << (menu ? menu->actions().first()->text() : "no menu");
      for (QAction* a : w.SensorEntries(group)) t << a->text();
    }
    return t;
  };
  const QStringList english{"Internal", "3", "5", "7",
                            "Select Temp sensor", "Internal sensor", "Ext. sensor 5", "Ext. sensor 3",
                            "Select Rh sensor", "Internal sensor", "Ext. sensor 5", "Ext. sensor 7"};
  // The menu title is put together from two translated pieces, hence two marks. Plain sensor
  // numbers are not translated and carry none.
  const QStringList marked{"DE:Internal", "3", "5", "7",
                           "DE:Select DE:Temp sensor", "DE:Internal sensor", "DE:Ext. sensor 5", "DE:Ext. sensor 3",
                           "DE:Select DE:Rh sensor", "DE:Internal sensor", "DE:Ext. sensor 5", "DE:Ext. sensor 7"};
  EXPECT_EQ(texts(), english);
  test::MarkingTranslator german;
  const struct {
    bool installed;
    const QStringList& expected;
  } steps[] = {{true, marked}, {false, english}};
  // Installing and then removing the translator checks both directions; the second step has to
  // give exactly the starting texts.
  for (const auto& step : steps) {
    if (step.installed)
      QCoreApplication::installTranslator(&german);
    else
      QCoreApplication::removeTranslator(&german);
    // The widgets get the language change as a posted event, so it is delivered here before the
    // texts are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(texts(), step.expected);
    EXPECT_EQ(w.SensorList()->currentIndex(), 2) << "the selection stays";
    // The sensor id is kept as item data apart from the text, so a new text must not lose it.
    EXPECT_EQ(w.SensorList()->itemData(2).toInt(), 5);
    EXPECT_TRUE(w.SensorEntries(8)[1]->isChecked()) << "the tick stays";
    EXPECT_EQ(w.Graph().ShowTempSensor(), 5);
  }
}

// "&Link to Excel" is there when the program found LibreOffice Calc (the host
// gives a way to reach it); otherwise it stays off and says why, in the
// current language.
TEST_F(DataWindow, TheLinkCommandNeedsCalc) {
  auto calc = test::TFakeSpreadsheet::Make();
  // Only this copy of the host gets the factory. Both windows live side by side, so one language
  // switch tests the enabled and the disabled action together.
  TDataFrmHost withCalc = host_.Host();
  withCalc.spreadsheetApp = calc->Factory();
  TTqDataFrm linked(withCalc);
  QAction* on = linked.Action("ActionLinkToExcel");
  EXPECT_TRUE(on->isEnabled());
  EXPECT_EQ(on->toolTip(), "Link to Excel");

  TTqDataFrm without(host_.Host());
  QAction* off = without.Action("ActionLinkToExcel");
  test::MarkingTranslator german;
  const struct {
    const char* what;
    bool translated;
    const char* hint;
  } steps[] = {{"English", false, "LibreOffice Calc is not installed"},
               {"German", true, "DE:LibreOffice Calc is not installed"},
               {"English again", false, "LibreOffice Calc is not installed"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.translated)
      QCoreApplication::installTranslator(&german);
    else
      QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(off->toolTip().toStdString(), step.hint);
    EXPECT_EQ(off->statusTip().toStdString(), step.hint);
    EXPECT_TRUE(on->isEnabled());
    // The enabled action keeps its ordinary tip, which is translated as well but never becomes the
    // hint about the missing program.
    EXPECT_EQ(on->toolTip().startsWith("DE:"), step.translated);
  }
  // Called directly, past the disabled action: the command itself must also do nothing without a
  // factory. The start count of 0 covers the linked window too, where merely having the factory
  // must not start the program.
  without.LinkToExcel();
  EXPECT_FALSE(without.IsLinkedToExcel());
  EXPECT_EQ(calc->Starts(), 0);
}

TEST_F(DataWindow, ARecordingWithoutRowsFailsWithAMessageAndNoError) {
  test::ScopedDialogs dialogs;
  const std::string file = test::WriteDayRecording(dir_, "EMPTY.DAT", {}, /*rows=*/false);
  Open(file, /*expectOk=*/false);
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"File contains no data!"});
  // The load returns false, yet the error text stays empty because the user has already been told
  // by the message. An empty LastError therefore does not mean that a load succeeded.
  EXPECT_EQ(w_->LastError(), "");
}

TEST_F(DataWindow, ClosingDuringALoadCancelsIt) {
  const std::string file = dir_ + "/LARGE.DAT";
  // 4 << 20 is 4,194,304: the recording has to be large enough for the worker to be still busy
  // when the window is closed.
  test::WriteFile(file, recording::MakeRecording(4u << 20, 2).dat);
  // Not held in w_, because WA_DeleteOnClose makes the window delete itself and a second owner
  // would delete it again. The QPointer turns null when that happens.
  auto* w = new TTqDataFrm(host_.Host());
  QPointer<TTqDataFrm> guard(w);
  w->setAttribute(Qt::WA_DeleteOnClose);
  bool called = false;
  w->LoadFileAsync(file, [&](bool) { called = true; });
  ASSERT_TRUE(w->Loading());
  // Taken only when a screenshot folder is set; the rest of the test does not depend on it.
  if (!test::ShotDir().isEmpty()) {
    w->resize(800, 400);
    w->show();
    QCoreApplication::processEvents();
    test::SaveScreenshot(*w, "data_window_loading");
  }
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(test::WaitUntil([&] {
    // Qt keeps deferred deletes back until control returns to the event loop that was running when
    // they were posted. Sending them explicitly lets the window go while the test function is
    // still on the stack.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return guard.isNull();
  }));
  // One more pass gives a late end of the load the chance to arrive; without it the check below
  // could pass too early.
  QCoreApplication::processEvents();
  EXPECT_FALSE(called) << "a closed window reports nothing";
}

// The window closed between the two halves of the first page's drawing is
// gone before the rest of the steps: none of them runs and nothing reports.
TEST_F(DataWindow, ClosingWhileThePageIsDrawnRunsNoFurtherStep) {
  auto* w = new TTqDataFrm(host_.Host());
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->resize(1200, 700);
  w->show();
  QPointer<TTqDataFrm> guard(w);
  TTRDataGraphView* view = w->GraphView();
  // Stays -1 if the close never happened, so the check for 0 at the end also proves that the
  // filter fired at the intended moment.
  int drawsAtClose = -1;
  // Closes at the first timer event after the lower half is in the cache.
  struct Closer : QObject {
    std::function<bool()> fire;
    // The filter sits on the application object and sees the events of all objects on this thread,
    // but fire runs for timer events only.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Timer && fire(); }
  } closer;
  closer.fire = [&] {
    // The guard is asked first, because view dies with the window and must not be touched once the
    // guard is null. A draw count of 0 means the page is not complete in the cache yet.
    if (guard.isNull() || view->GraphDrawCount() == 0) return false;
    // Read before the close, while the view still exists.
    drawsAtClose = view->PaintedDrawCount();
    w->close();
    // Deletes at once instead of waiting for the deferred delete, so that the remaining steps meet
    // a window that is really gone. Qt drops the pending delete event together with the object, so
    // there is no second deletion.
    delete w;
    return false;
  };
  QCoreApplication::instance()->installEventFilter(&closer);
  bool called = false;
  w->LoadFileAsync(test::WriteDayRecording(dir_, "DAY.DAT"), [&](bool) { called = true; });
  EXPECT_TRUE(test::WaitUntil([&] { return guard.isNull(); }));
  // Taken off before the locals that the lambda refers to go out of scope.
  QCoreApplication::instance()->removeEventFilter(&closer);
  QCoreApplication::processEvents();
  EXPECT_EQ(drawsAtClose, 0) << "closed before the page was shown";
  EXPECT_FALSE(called) << "a closed window reports nothing";
}

// ------------------------------------------------------------------ commands

TEST_F(DataWindow, ChannelTimeScaleAndZoomAllActions) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TTRDataGraph& g = w.Graph();
  // The channels start switched on, so the first trigger hides humidity and the second brings it
  // back.
  w.Action("ActionRh")->trigger();
  EXPECT_FALSE(g.Scales().Contains(TScaleItem::fsRh));
  w.Action("ActionRh")->trigger();
  EXPECT_TRUE(g.Scales().Contains(TScaleItem::fsRh));
  w.Action("ActionPressure")->trigger();
  EXPECT_FALSE(g.Scales().Contains(TScaleItem::fsPressure));

  w.Action("ActionScale1h")->trigger();
  EXPECT_EQ(g.ScaleMode(), TScaleMode::sm1hour);
  EXPECT_TRUE(w.Action("ActionScale1h")->isChecked());
  // Moves away from the first page, so that the page 0 expected after "Zoom all" is a real change.
  g.SetCurrentPage(3);
  w.Action("ActionFreeZoom")->trigger();
  EXPECT_TRUE(w.IsZooming());
  // Has to undo three things at once: the pending free zoom, the one-hour scale and the page. The
  // ticked action has to follow the scale mode.
  w.Action("ActionZoomAll")->trigger();
  EXPECT_FALSE(w.IsZooming());
  EXPECT_EQ(g.ScaleMode(), TScaleMode::smAll);
  EXPECT_TRUE(w.Action("ActionScaleDb")->isChecked());
  EXPECT_EQ(g.CurrentPage(), 0);
  for (const char* n : {"ActionPrintGraph", "ActionProjRpt", "ActionHighestAcc", "ActionAccHistogram"})
    EXPECT_TRUE(w.Action(n)->isEnabled()) << n;
  // Separators are written as "-", since they have no text of their own to compare.
  QStringList menu;
  for (QAction* a : w.GraphMenu()) menu << (a->isSeparator() ? QString("-") : a->text());
  EXPECT_EQ(menu.first(), "Acc &X");
  EXPECT_TRUE(menu.contains("Z&oom"));
}

TEST_F(DataWindow, FiltersAreExclusiveAndTurnNearValuesOffAndOn) {
  host_.options.showNear = true;
  test::ScopedDialogs dialogs;
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  // Precondition: near values must be on at the start, or switching them off below would show
  // nothing.
  ASSERT_TRUE(w.ScoreFrm()->UseNearValues());
  w.Action("ActionFilterA")->trigger();
  EXPECT_EQ(w.Graph().ActiveAccFilterIndex(), 0);
  EXPECT_FALSE(w.ScoreFrm()->UseNearValues());
  w.Action("ActionFilterB")->trigger();
  EXPECT_FALSE(w.Action("ActionFilterA")->isChecked());
  EXPECT_TRUE(w.Action("ActionFilterB")->isChecked());
  EXPECT_EQ(w.Graph().ActiveAccFilterIndex(), 1);
  // Triggering the ticked filter again switches it off, which leaves no active filter (-1) and
  // brings the near values back.
  w.Action("ActionFilterB")->trigger();
  EXPECT_FALSE(w.Action("ActionFilterB")->isChecked());
  EXPECT_EQ(w.Graph().ActiveAccFilterIndex(), -1);
  EXPECT_TRUE(w.ScoreFrm()->UseNearValues());
  // Three triggers but two messages: going from A to B says nothing, because the near values are
  // already off.
  EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{"Show near value is turned off when using filter.",
                                                        "Show near value is turned on again."}));
  EXPECT_FALSE(w.Action("ActionFilterC")->icon().isNull());
}

TEST_F(DataWindow, EditFilterTakesTheDialogsValuesOnlyOnOk) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TAccFilterList before(4);
  w.Graph().GetAccFilters(before);
  // Counts the calls, so that the unchanged filters cannot come from a dialog that never opened.
  int shown = 0;
  w.ExecDialog = [&](QDialog&) {
    ++shown;
    return static_cast<int>(QDialog::Rejected);
  };
  w.Action("ActionEditFilter")->trigger();
  EXPECT_EQ(shown, 1);
  TAccFilterList after(4);
  w.Graph().GetAccFilters(after);
  EXPECT_EQ(after.GetFilter(0), before.GetFilter(0));
  // OK: the dialog's values become the graph's filters.
  TAccFilter changed;
  changed.SetValues(900, 300, 7, 900, 300, 7, 900, 300, 7);
  w.ExecDialog = [&](QDialog& d) {
    // Frames are numbered from 0, so Frame(1) edits filter B. The cast to a reference throws if
    // another dialog turns up, which fails the test instead of passing unnoticed.
    dynamic_cast<TdlgFilterSettings&>(d).Frame(1)->SetFilterValues(changed);
    return static_cast<int>(QDialog::Accepted);
  };
  w.Action("ActionEditFilter")->trigger();
  w.Graph().GetAccFilters(after);
  EXPECT_EQ(after.GetFilter(1), changed);
  // The neighbouring filter is compared as well: OK must not disturb the filters that were left
  // alone in the dialog.
  EXPECT_EQ(after.GetFilter(0), before.GetFilter(0));
}

TEST_F(DataWindow, SetScaleTakesTheScalesBackOnOkOnly) {
  test::ScopedDialogs dialogs;
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  const TScale rhBefore = w.Graph().ScaleRh();
  // Step 0 is refused: the dialog stays and nothing changes.
  w.ExecDialog = [&](QDialog& d) {
    auto& s = dynamic_cast<TSetScaleFrm&>(d);
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fStep)->setText("0");
    // accept() checks the edits first. When it refuses, it shows a message and leaves the dialog
    // open with result() still 0, which is what the next line reads.
    s.accept();
    EXPECT_EQ(s.result(), 0) << "still open";
    return static_cast<int>(QDialog::Rejected);
  };
  w.Action("ActionSetScale")->trigger();
  EXPECT_EQ(w.Graph().ScaleRh(), rhBefore);
  EXPECT_EQ(dialogs->Texts().size(), 1u);
  // A humidity above 100 is refused on OK too.
  w.ExecDialog = [&](QDialog& d) {
    auto& s = dynamic_cast<TSetScaleFrm&>(d);
    // Written with the current locale, because the decimal separator may be a comma; otherwise the
    // edit could be refused as no number instead of as too large.
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fMax)->setText(QLocale().toString(100.5));
    s.accept();
    EXPECT_EQ(s.result(), 0) << "still open";
    return static_cast<int>(QDialog::Rejected);
  };
  w.Action("ActionSetScale")->trigger();
  EXPECT_EQ(w.Graph().ScaleRh(), rhBefore);
  // The list of texts grows over the whole test: one message for the step of 0 and one for 100.5.
  EXPECT_EQ(dialogs->Texts().size(), 2u);
  w.ExecDialog = [&](QDialog& d) {
    auto& s = dynamic_cast<TSetScaleFrm&>(d);
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fMax)->setText("100");
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fMin)->setText("20");
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fStep)->setText("20");
    s.accept();
    // Hands on what accept() set, so a refused edit would come back as Rejected and the scale
    // checks below would fail.
    return s.result();
  };
  w.Action("ActionSetScale")->trigger();
  EXPECT_EQ(w.Graph().ScaleRh().Max, 100);
  EXPECT_EQ(w.Graph().ScaleRh().Min, 20);
}

// The options' OK re-applies the display options only: what the user set in
// the window with "EditFilter" and "&Set Scale" (auto scale off) stays.
TEST_F(DataWindow, OptionsOkKeepsTheWindowsFiltersAndScalesAndTakesTheDisplayOptions) {
  host_.options.autoAcc = host_.options.autoTemp = host_.options.autoRh = host_.options.autoPressure = false;
  host_.options.haveFilters = true;  // option defaults that a full re-load would put back
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TAccFilter edited;
  edited.SetValues(900, 300, 7, 900, 300, 7, 900, 300, 7);
  w.ExecDialog = [&](QDialog& d) {
    dynamic_cast<TdlgFilterSettings&>(d).Frame(1)->SetFilterValues(edited);
    return static_cast<int>(QDialog::Accepted);
  };
  w.Action("ActionEditFilter")->trigger();
  w.ExecDialog = [&](QDialog& d) {
    auto& s = dynamic_cast<TSetScaleFrm&>(d);
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fMax)->setText("90");
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fMin)->setText("30");
    // A whole number of steps fits the range: (90 - 30) / 15 = 4.
    s.Edit(TSetScaleFrm::gRh, TSetScaleFrm::fStep)->setText("15");
    s.accept();
    return s.result();
  };
  w.Action("ActionSetScale")->trigger();
  ASSERT_EQ(w.Graph().ScaleRh().Max, 90);
  // Remembered after the edits and just before the options are applied again, so the comparison
  // below isolates what ApplyProperties does.
  const TScale acc = w.Graph().ScaleAcc();
  const TScale time = w.Graph().ScaleTime();

  host_.options.accWidth = "9";
  host_.options.showPageBreaks = true;
  host_.options.showGPSErrors = true;
  host_.options.zeroCentered = false;
  host_.options.autoPressure = true;
  // Must not reach the open window: ScaleAcc is compared with the remembered value, not with 3.
  host_.options.accMax = "3";  // scale values of the options are for new windows
  w.ApplyProperties();

  TAccFilterList filters(4);
  w.Graph().GetAccFilters(filters);
  EXPECT_EQ(filters.GetFilter(1), edited);
  EXPECT_EQ(w.Graph().ScaleRh().Max, 90);
  EXPECT_EQ(w.Graph().ScaleRh().Min, 30);
  EXPECT_EQ(w.Graph().ScaleRh().Step, 15);
  EXPECT_EQ(w.Graph().ScaleAcc(), acc);
  EXPECT_EQ(w.Graph().ScaleTime(), time);
  EXPECT_EQ(w.Graph().AccWidth(), 9);
  EXPECT_TRUE(w.Graph().ShowPageBreaks());
  EXPECT_TRUE(w.Graph().ShowGPSErrors());
  EXPECT_FALSE(w.Graph().AccZeroCentered());
  // Only pressure is expected: the other three were switched off before loading, and autoPressure
  // was switched on just now.
  TAutoScale autoScale;
  autoScale.Include(TAutoScaleItem::scPressure);
  EXPECT_EQ(w.Graph().AutoScale(), autoScale);
}

// The form's font (Arial Narrow 9 px) until a picked one; the captions of the
// menus the main window takes over.
TEST_F(DataWindow, TheGraphFontAndTheMenuCaptions) {
  {
    TTqDataFrm fresh(host_.Host());
    EXPECT_EQ(fresh.Graph().FontName(), "Liberation Sans Narrow");
    // Points instead of pixels: 9 px at 96 dpi is 9 x 72 / 96 = 6.75.
    EXPECT_DOUBLE_EQ(fresh.Graph().FontSize(), 6.75);
    // Leaves the separators out, so the comparison fixes the captions and their order but not the
    // grouping.
    const auto captions = [](const QList<QAction*>& actions) {
      QStringList list;
      for (QAction* a : actions)
        if (!a->isSeparator()) list << a->text();
      return list;
    };
    EXPECT_EQ(captions(fresh.GraphMenu()),
              (QStringList{"Acc &X", "Acc &Y", "Acc &Z", "&Rh", "&Temp", "&Pressure", "T&ilt", "&GPS", "&Angle",
                           "&External Switch", "A&dd Comment", "Export to &browser", "&Set Scale", "Z&oom",
                           "&Link to Excel"}));
    EXPECT_EQ(captions(fresh.ReportsMenu()),
              (QStringList{"&Print Graph", "P&roject report", "&Acc Histogram", "&Top 10 acc values"}));
  }
  // With this flag set, the name and size of the options replace the form's font; the size is
  // already in points, so 10 stays 10.
  host_.options.fontPicked = true;
  host_.options.fontName = "Liberation Serif";
  host_.options.fontSize = 10;
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  EXPECT_EQ(w.Graph().FontName(), "Liberation Serif");
  EXPECT_DOUBLE_EQ(w.Graph().FontSize(), 10);
}

// ------------------------------------------------------------------ gestures

TEST_F(DataWindow, RulersAreAddedDraggedAndDeletedInTheScaleArea) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TTRDataGraphView* v = w.GraphView();
  THorizRulers& r = w.Graph().Rulers();
  // Five pixels left of the plot, inside the scale area.
  const int x = w.Graph().GraphStart() - 5;
  test::Press(v, Qt::LeftButton, {x, 200});
  ASSERT_EQ(r.RulerCount(), 1);
  // The press both adds the ruler and takes hold of it, so one gesture can create and place it.
  // The value is the ruler's index; -1 after the release means that none is held.
  EXPECT_EQ(w.DraggedRuler(), 0);
  test::Move(v, Qt::LeftButton, {x, 260});
  test::Release(v, Qt::LeftButton, {x, 260});
  EXPECT_EQ(r.GetPosition(0), 260);
  EXPECT_EQ(w.DraggedRuler(), -1);
  // A press near it takes the same ruler.
  test::Press(v, Qt::LeftButton, {x, 262});
  test::Release(v, Qt::LeftButton, {x, 262});
  EXPECT_EQ(r.RulerCount(), 1);
  test::Press(v, Qt::RightButton, {x, 260});
  EXPECT_EQ(r.RulerCount(), 0);
  // Right click without a ruler: nothing happens.
  test::Press(v, Qt::RightButton, {x, 260});
  EXPECT_EQ(r.RulerCount(), 0);
}

TEST_F(DataWindow, RubberBandZoomsAndAZeroDragOnlyLeavesZooming) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TTRDataGraphView* v = w.GraphView();
  const TScale acc = w.Graph().ScaleAcc();
  w.Action("ActionFreeZoom")->trigger();
  ASSERT_TRUE(w.IsZooming());
  // Press and release at the same point span an empty rectangle, which would leave no range to
  // zoom to. The mode ends and the scale stays.
  test::Press(v, Qt::LeftButton, PlotPoint(100, 50));
  test::Release(v, Qt::LeftButton, PlotPoint(100, 50));
  EXPECT_FALSE(w.IsZooming());
  EXPECT_EQ(w.Graph().ScaleAcc().Max, acc.Max);

  // Only in the scale area: no corner, no zoom.
  w.Action("ActionFreeZoom")->trigger();
  // Both ends lie left of GraphStart, so the drag never sets a corner in the plot, although it is
  // 10 pixels wide and 100 high.
  test::Drag(v, {w.Graph().GraphStart() - 20, 100}, {w.Graph().GraphStart() - 10, 200});
  EXPECT_FALSE(w.IsZooming());
  EXPECT_EQ(w.Graph().ScaleAcc().Max, acc.Max);

  // Acc scale only: the other axes keep their ranges.
  const TScale temp = w.Graph().ScaleTemp();
  w.Action("ActionZoomOptAll")->trigger();  // unticks "All scales": empty set
  for (const char* n : {"ActionZoomOptTemp", "ActionZoomOptRh", "ActionZoomOptPressure"})
    w.Action(n)->setChecked(false);
  // Unticked first, so that the trigger, which toggles, ends up ticked whatever the state was.
  // setChecked alone does not emit triggered.
  w.Action("ActionZoomOptAcc")->setChecked(false);
  w.Action("ActionZoomOptAcc")->trigger();
  // No new "ActionFreeZoom" was needed: triggering a zoom option also starts the zoom mode.
  EXPECT_TRUE(w.IsZooming());
  EXPECT_TRUE(w.ZoomModes().Contains(TZoomMode::zmAcc));
  EXPECT_FALSE(w.ZoomModes().Contains(TZoomMode::zmTemp));
  EXPECT_FALSE(w.ZoomModes().Contains(TZoomMode::zmAll));
  test::Drag(v, PlotPoint(100, 50), PlotPoint(300, 150));
  EXPECT_FALSE(w.IsZooming());
  // The drag begins 50 pixels below the top of the plot, so the new maximum has to be lower than
  // the old one.
  EXPECT_LT(w.Graph().ScaleAcc().Max, acc.Max);
  EXPECT_EQ(w.Graph().ScaleTemp().Max, temp.Max);
  EXPECT_EQ(w.Graph().ScaleTemp().Min, temp.Min);
}

TEST_F(DataWindow, CursorDragGoesToTheClosestRowUnlessAStepIsSet) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TTRDataGraph& g = w.Graph();
  // An x that need not fall on a row, so the next check can tell the row's time from the time
  // under the pixel.
  const QPoint p = PlotPoint(333, 100);
  test::Drag(w.GraphView(), p - QPoint(30, 0), p);
  EXPECT_TRUE(g.VerticalLineVisible());
  EXPECT_DOUBLE_EQ(g.VerticalLine(), g.ClosestTimeAtX(p.x()));
  EXPECT_TRUE(w.ScoreFrm()->isVisible()) << "the values window follows the cursor";
  const TDateTime before = g.VerticalLine();
  // Times are in days, so 1.0 / 24 is one hour. With a step set, the drag by 200 pixels has to
  // leave the line where it was.
  g.SetVerticalLineStep(1.0 / 24);
  test::Drag(w.GraphView(), p, p + QPoint(200, 0));
  EXPECT_DOUBLE_EQ(g.VerticalLine(), before);
}

TEST_F(DataWindow, RemarksAreAddedDraggedUpdatedAndRemoved) {
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "DAY.DAT"));
  TTRDataDB& db = *w.Db();
  ASSERT_EQ(CommentCount(db), 0);
  // "&OK", then the point picker (answered without a click: its preset point).
  w.ExecDialog = [](QDialog& d) {
    if (auto* r = dynamic_cast<TRemarkDialog*>(&d)) {
      r->SetText("Door opened");
      return static_cast<int>(mrOk);
    }
    return static_cast<int>(QDialog::Rejected);
  };
  w.AddComment();
  ASSERT_EQ(CommentCount(db), 1);
  TCommentEntry* c = db.Comments();
  EXPECT_EQ(c->Text(), "Door opened");
  EXPECT_TRUE(w.SaveNeeded());
  w.SetSaveNeeded(false);
  // Cancel adds nothing.
  w.ExecDialog = [](QDialog&) { return static_cast<int>(mrCancel); };
  w.AddComment();
  EXPECT_EQ(CommentCount(db), 1);
  // A drop ends the dialog with result 6 and the remark's point.
  const QPoint drop = PlotPoint(200, 120);
  w.ExecDialog = [drop](QDialog& d) {
    auto& add = dynamic_cast<TAddRemFrm&>(d);
    add.SetText("Dropped here");
    // Sends the drop signal in place of a real drag. The dialog ends itself on it, and its own
    // result is handed on.
    emit add.DragBtnToTarget()->Dropped(drop);
    return add.result();
  };
  w.AddComment();
  ASSERT_EQ(CommentCount(db), 2);
  // A new remark goes behind the existing one in the list, so the drop is the second entry.
  TCommentEntry* dropped = db.Comments()->GetNext();
  EXPECT_EQ(dropped->Text(), "Dropped here");
  EXPECT_DOUBLE_EQ(dropped->X(), w.Graph().XToTimeScale(drop.x()));
  EXPECT_DOUBLE_EQ(dropped->Y(), w.Graph().YToAccScale(drop.y()));
  // Removed so that the remaining remark is the only label the gestures below can hit.
  db.RemoveComment(dropped);

  // Drag the label: its target stays.
  const QPoint into = PlotPoint(300, 200);
  // The remark is stored in scale units, so the pixel point is converted first. The label's pixel
  // position is read only after the repaint, because the drawing works it out.
  c->SetX(w.Graph().XToTimeScale(into.x()));
  c->SetY(w.Graph().YToAccScale(into.y()));
  w.Graph().SetIsInvalid({TInvalidateItem::ivGraph});
  w.GraphView()->repaint();
  ASSERT_TRUE(c->InView());
  const TPoint target = c->Pos();
  // Two pixels in from the label's corner, so that the press lands on the label and not on its
  // edge.
  const QPoint label(c->DPos().X + 2, c->DPos().Y + 2);
  test::Press(w.GraphView(), Qt::LeftButton, label);
  // A move of one pixel must not start a drag yet, so a shaky click does not shift the label.
  test::Move(w.GraphView(), Qt::LeftButton, label + QPoint(1, 0));  // below the threshold
  test::Move(w.GraphView(), Qt::LeftButton, label + QPoint(40, 20));
  test::Release(w.GraphView(), Qt::LeftButton, label + QPoint(40, 20));
  w.GraphView()->repaint();
  EXPECT_EQ(c->Pos().X, target.X);
  EXPECT_EQ(c->Pos().Y, target.Y);
  // The label follows the whole distance from the press, including the part below the threshold.
  // With its corner at 300, the press is at 302, the release at 342 and the new corner at 340.
  EXPECT_EQ(c->DPos().X, label.x() - 2 + 40);
  EXPECT_TRUE(w.SaveNeeded());

  // Right click on the label: update, then remove.
  const QPoint at(c->DPos().X + 2, c->DPos().Y + 2);
  w.ExecDialog = [](QDialog& d) {
    dynamic_cast<TModifyFrm&>(d).SetText("Door closed");
    // The dialog's result selects what happens: kUpdate takes over the text, kRemove deletes the
    // remark.
    return TModifyFrm::kUpdate;
  };
  test::Press(w.GraphView(), Qt::RightButton, at);
  EXPECT_EQ(c->Text(), "Door closed");
  w.ExecDialog = [](QDialog&) { return TModifyFrm::kRemove; };
  test::Press(w.GraphView(), Qt::RightButton, at);
  EXPECT_EQ(CommentCount(db), 0);
}

TEST_F(DataWindow, TheShockwaveTabTogglesTheWaveOfTheEventAtTheCursor) {
  using namespace recording;
  // One event at 01:00 with six values, which make 2 samples of three axes each.
  const Bytes dbg = Block("DBG", 0, DebugPayload({{static_cast<int32_t>(DosTime(2024, 5, 1, 1, 0, 0)),
                                                   {100, -50, 20, 200, -100, 40}}}));
  TTqDataFrm& w = Open(test::WriteDayRecording(dir_, "WAVE.DAT", {}, true, dbg));
  TTRScoreFrm* score = w.ScoreFrm();
  ASSERT_TRUE(score->Pages()->isTabVisible(0)) << "a recording with waves shows the tab";
  // Puts the cursor exactly on the event's time; this also brings up the values window that holds
  // the tabs.
  w.Graph().SetVerticalLine(EncodeDateTime(2024, 5, 1, 1, 0, 0, 0));
  ASSERT_TRUE(score->isVisible());
  // Tab 0 works as a switch and not as a page: choosing it shows or hides the wave window and
  // jumps back to tab 1. That jump lets the same tab be chosen again below.
  score->Pages()->setCurrentIndex(0);
  EXPECT_EQ(score->Pages()->currentIndex(), 1) << "back on Values";
  ASSERT_TRUE(score->ShockwaveFrm()->isVisible());
  EXPECT_EQ(score->ShockwaveFrm()->Wave().SampleCount(), 2);
  score->Pages()->setCurrentIndex(0);
  EXPECT_FALSE(score->ShockwaveFrm()->isVisible());
  // Without waves there is no tab.
  w_.reset();
  EXPECT_FALSE(Open(test::WriteDayRecording(dir_, "PLAIN.DAT")).ScoreFrm()->Pages()->isTabVisible(0));
}

// ------------------------------------------------------------------ closing

TEST_F(DataWindow, ClosingAsksAboutChangedRemarksAndKeepsThemWhenTheWriteFails) {
  // A folder of its own, so that it can be renamed later to make the write fail.
  const std::string sub = dir_ + "/rec";
  fs::create_directories(sub);
  const std::string file = test::WriteDayRecording(sub, "TRIP.DAT");
  TTqDataFrm& w = Open(file);
  w.ExecDialog = [](QDialog& d) {
    if (auto* r = dynamic_cast<TRemarkDialog*>(&d)) r->SetText("Dropped");
    return static_cast<int>(mrOk);
  };
  w.AddComment();
  {
    test::ScopedDialogs dialogs;
    // Cancel must stop the close, write nothing and keep the changes marked as unsaved.
    dialogs->AnswerModal(mrCancel);
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(fs::exists(sub + "/TRIP.REM"));
    EXPECT_TRUE(w.SaveNeeded());
  }
  // The folder is gone: the write fails, the window and the flag stay.
  fs::rename(sub, dir_ + "/moved");
  {
    test::ScopedDialogs dialogs;
    // Two answers for two boxes: Yes to saving, then OK on the message about the failure.
    dialogs->AnswerModal(mrYes);
    dialogs->AnswerModal(mrOk);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.SaveNeeded());
    ASSERT_EQ(dialogs->Texts().size(), 2u);
    // rfind with start 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(dialogs->Texts()[1].rfind("Failed to save comments\r\n", 0), 0u);
  }
  // With the folder back, the same remarks can be saved after all. This works only because the
  // failed attempt kept the flag, so that closing asks again.
  fs::rename(dir_ + "/moved", sub);
  {
    test::ScopedDialogs dialogs;
    dialogs->AnswerModal(mrYes);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(fs::exists(sub + "/TRIP.REM"));
  }
}

TEST_F(DataWindow, RemarksGoToTheExistingSiblingAndRemovingAllRemovesTheFile) {
  const std::string file = test::WriteDayRecording(dir_, "X.DAT");
  TTqDataFrm& w = Open(file);
  w.ExecDialog = [](QDialog& d) {
    if (auto* r = dynamic_cast<TRemarkDialog*>(&d)) r->SetText("Kept");
    return static_cast<int>(mrOk);
  };
  w.AddComment();
  // Created after the recording was loaded, so the name has to be looked up when it is needed.
  // Upper and lower case do not matter in the match: X.DAT finds x.rem.
  test::WriteFile(dir_ + "/x.rem", {});
  EXPECT_EQ(w.RemarkFileName(), dir_ + "/x.rem");
  ASSERT_TRUE(w.Save());
  // The file was created empty, so a size above 0 shows that the remark went into it, and the next
  // check that no second file appeared beside it.
  EXPECT_GT(fs::file_size(dir_ + "/x.rem"), 0u);
  EXPECT_FALSE(fs::exists(dir_ + "/X.REM"));
  EXPECT_FALSE(w.SaveNeeded());
  w_.reset();

  TTqDataFrm& again = Open(file);
  ASSERT_EQ(CommentCount(*again.Db()), 1) << "read back from x.rem";
  TCommentEntry* c = again.Db()->Comments();
  // Takes out the only remark, so the following Save has nothing to write and deletes the file
  // instead of leaving an empty one.
  again.Db()->RemoveComment(c);
  ASSERT_TRUE(again.Save());
  EXPECT_FALSE(fs::exists(dir_ + "/x.rem"));
  w_.reset();
  // Opened once more from disk, so the 0 comes from the missing file and not from the list emptied
  // above.
  EXPECT_EQ(CommentCount(*Open(file).Db()), 0) << "none after reopening";
}

}  // namespace
}  // namespace tavrilon
