// The small windows of the shell offscreen: profile deletion, the parameter
// start choice, the splash and the start window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "app/shell/del_profile_frm.h"
#include "app/shell/sel_param_dlg.h"
#include "app/shell/splash_frm.h"
#include "app/shell/start_frm.h"
#include "foundation/ve_controls.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

// Sets the tick first and raises the signal by hand afterwards, because setCheckState alone emits
// no itemClicked and a handler has to find the new state already in place. The row must exist:
// item() returns null outside the list and is dereferenced here.
void ClickItem(QListWidget& list, int row) {
  QListWidgetItem* item = list.item(row);
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  emit list.itemClicked(item);
}

TEST(ShellDelProfile, DeleteFollowsClickedTicksAndAsksFirst) {
  TDelProfileFrm frm;
  frm.SetProfiles({"Work", "Home", "Lab"});
  frm.show();
  EXPECT_FALSE(frm.btnDelete().isEnabled());
  // The rows used below follow this order: 0 is Home, 1 is Lab, 2 is Work.
  EXPECT_EQ(frm.lbProfiles().item(0)->text(), "Home") << "sorted";
  ClickItem(frm.lbProfiles(), 2);
  EXPECT_TRUE(frm.btnDelete().isEnabled());
  ClickItem(frm.lbProfiles(), 2);
  EXPECT_FALSE(frm.btnDelete().isEnabled());
  // A tick by the keyboard raises no click: the button keeps its state.
  frm.lbProfiles().item(0)->setCheckState(Qt::Checked);
  EXPECT_FALSE(frm.btnDelete().isEnabled());
  // Only Lab is clicked here, yet Home, ticked silently before, is reported as well: the result
  // covers ticks however they were made.
  ClickItem(frm.lbProfiles(), 1);
  EXPECT_EQ(frm.CheckedProfiles(), (std::vector<std::string>{"Home", "Lab"}));

  test::ScopedDialogs dialogs;
  // The answer has to be given before the click, since click() runs its handler, question
  // included, before it returns.
  dialogs->AnswerModal(mrCancel);
  frm.btnDelete().click();
  EXPECT_TRUE(frm.isVisible()) << "Cancel keeps the dialog open with its ticks";
  EXPECT_EQ(frm.CheckedProfiles().size(), 2u);
  dialogs->AnswerModal(mrYes);
  frm.btnDelete().click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  const auto shown = dialogs->Dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Are you sure you want to delete the selected Profiles?");
  EXPECT_EQ(shown[0].type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(shown[0].buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}));
}

TEST(ShellSelParam, UpperTileUsesASavedFileEverythingElseCreatesANewOne) {
  struct Case {
    const char* name;
    std::function<QWidget*(TSelParamDlg&)> target;
    int result;
  };
  const Case cases[] = {
      {"upper shape", [](TSelParamDlg& d) { return &d.btnEdit(); }, QDialog::Accepted},
      {"upper label", [](TSelParamDlg& d) { return static_cast<QWidget*>(&d.btnEditLbl()); }, QDialog::Accepted},
      {"lower shape", [](TSelParamDlg& d) { return &d.btnCreate(); }, QDialog::Rejected},
      {"lower label", [](TSelParamDlg& d) { return static_cast<QWidget*>(&d.btnCreateLbl()); }, QDialog::Rejected},
  };
  // Each case gets its own dialog so that no result carries over. A new QDialog already has the
  // result Rejected (0), so for the lower tile it is the visibility check that proves the release
  // was handled.
  for (const auto& c : cases) {
    TSelParamDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.btnEditLbl().text(), "Use a saved parameter file");
    EXPECT_EQ(dlg.btnCreateLbl().text(), "Create a new parameter file");
    QWidget* target = c.target(dlg);
    // A release of the right button with no press before it is enough to choose, so the choice
    // depends neither on the left button nor on a full click.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    EXPECT_EQ(dlg.result(), c.result) << c.name;
    EXPECT_FALSE(dlg.isVisible()) << c.name;
  }
  TSelParamDlg dlg;
  dlg.show();
  dlg.close();
  EXPECT_NE(dlg.result(), QDialog::Accepted) << "closing otherwise counts as a new file";
}

TEST(ShellSplashFrm, ShowsVersionLinesAndFadesOutOnItsClockThenFreesItself) {
  using namespace std::chrono;
  // The splash reads this variable through the lambda, so its time moves only where the test adds
  // to it.
  steady_clock::time_point now{};
  QPointer<TSplashFrm> splash = new TSplashFrm(nullptr, 4, [&] { return now; });
  EXPECT_EQ(splash->PictureIndex(), 1) << "second 4: the post picture";
  EXPECT_EQ(splash->size(), QSize(954, 257));
  splash->ShowInfo();
  EXPECT_EQ(splash->SplashText().text(),
            "Tavrilon v5.9.11.19\nCopyright (C) Kestrova AB\nTavrilon is a trademark of Kestrova AB");
  splash->show();
  splash->HideAfter(3);
  splash->HideTimer().stop();  // the test ticks it
  now += milliseconds(3000);
  int ticks = 0;
  // The condition reads the splash once more after the closing tick, so it must not be deleted
  // inside that tick; the wait at the end lets the deletion happen. The limit of 200 ends the loop
  // if the splash never closes.
  while (!splash->Schedule().Closed() && ticks < 200) {
    splash->HideTimerTimer();
    ++ticks;
    if (ticks == 1) {
      EXPECT_EQ(splash->SplashProgress().value(), 3000);
    }
    // The first tick already fades, from 255 to 252, because the three seconds are over; the
    // second gives 249. Tick 85 reaches 0 and tick 86 closes.
    if (ticks == 2) {
      EXPECT_DOUBLE_EQ(splash->windowOpacity(), 249 / 255.0);
    }
  }
  EXPECT_EQ(ticks, 86) << "85 fade steps and the close";
  EXPECT_TRUE(test::WaitUntil([&] { return splash.isNull(); }));
}

TEST(ShellStartFrm, BorderlessLoadingWindow) {
  TfrmStart frm;
  EXPECT_EQ(frm.size(), QSize(279, 100));
  EXPECT_EQ(frm.windowTitle(), "Loading Tavrilon...");
  EXPECT_TRUE(frm.windowFlags() & Qt::FramelessWindowHint);
}

}  // namespace
}  // namespace tavrilon
