// A number's edit ends as a date's does: Enter, leaving the field or a step.
// What depends on the number (the record stop and the periods it cuts, the
// other span of a GSM period) follows the number the user finished typing,
// never the digits on its way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <functional>

#include "../common/screenshot.h"
#include "../common/scripted_user_interaction.h"
#include "../common/test_support.h"
#include "app/params/edit_ggv_frm.h"
#include "app/params/param_frame_ex.h"
#include "editor_fixtures.h"
#include "shown_frame.h"
#include "typing.h"

namespace tavrilon {
namespace {

enum class End { Enter, Tab, Leave, StepUp };

const char* Name(End e) {
  switch (e) {
    case End::Enter: return "Enter";
    case End::Tab: return "Tab";
    case End::Leave: return "a click elsewhere";
    case End::StepUp: return "Up";
  }
  return "?";
}

// Types `digits` over the whole of `spin` (entered by Tab, as its text is
// selected then), checking `unchanged` after every key, then ends the edit.
void TypeNumber(QSpinBox* spin, const QString& digits, End end, QWidget* elsewhere,
                const std::function<void(const QString& typed)>& unchanged) {
  spin->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(test::WaitUntil([&] { return spin->hasFocus(); }));
  QString typed;
  for (const QChar c : digits) {
    TypeAsAKeyboard(spin, QString(c));
    typed += c;
    unchanged(typed);
  }
  switch (end) {
    case End::Enter: PressKey(Qt::Key_Return); break;
    case End::Tab: PressKey(Qt::Key_Tab); break;
    case End::Leave: QTest::mouseClick(elsewhere, Qt::LeftButton); break;
    case End::StepUp: PressKey(Qt::Key_Up); break;
  }
}

// Shows the window with its parameters on the page `tab`; true once it is
// the active window, so that keys reach it.
bool ShowOnTab(TParamFrameEx& f, int tab) {
  f.ShowTabMsg = false;
  f.PropagateParams();
  f.ShowTabMsg = true;
  return ShownOn(f, tab);
}

// A recording that stops after 60 days with two GSM periods, the first
// stopping 33.3 days after the start.
void TwoPeriods(TParametersEx9& p) {
  p.SetStartMode(params::smTimestamp);
  p.SetStart(EncodeDateTime(2027, 1, 10, 8, 0, 0, 0));
  p.SetStopMode(params::smStopAfterDuration);
  p.SetStop(60);
  p.SetAcc(true);
  p.SetGSMEnabled(true);
  p.SetGSMNumber("alarm.example:4000");
  p.AddGGVItem();
  p.AddGGVItem();
  p.RebuildGGVTimes();
  p.GGVs().Item(0)->SetStop(33.3);
  p.RebuildGGVTimes();
}

TEST(NumberEditEnd, ARecordDurationTypedCutsNoPeriodOnItsWay) {
  struct Case {
    const char* what;
    const char* digits;
    End end;
    double days;         // the record's duration after the edit
    double firstPeriod;  // where the first period stops after it
  } cases[] = {
      {"100 days", "100", End::Enter, 100, 33.3},
      {"100 days", "100", End::Tab, 100, 33.3},
      {"100 days", "100", End::Leave, 100, 33.3},
      {"a step from the number typed", "100", End::StepUp, 101, 33.3},
      {"more than the longest duration: the longest", "9500", End::Enter, 682, 33.3},
      {"a finished number before the period cuts it", "10", End::Enter, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + c.digits + " then " + Name(c.end));
    test::ScopedDialogs dialogs;
    TParamFrameEx f;
    f.cbGSMNumber->addItem(QStringLiteral("alarm.example:4000"));
    f.Params().SetDeviceDetails(test::Logger(test::kAllLoggerFeatures));
    TwoPeriods(f.Params());
    ASSERT_TRUE(ShowOnTab(f, tabRecord));
    ASSERT_EQ(f.pcStop->currentIndex(), 1);
    const TGGVCollection& periods = f.Params().GGVs();
    ASSERT_DOUBLE_EQ(periods.Item(0)->GetStop(), 33.3);
    TypeNumber(f.tsfRecDuration->DaysEdit(), QString::fromLatin1(c.digits), c.end, f.tsfRecDuration->HoursEdit(),
               [&](const QString& typed) {
                 EXPECT_DOUBLE_EQ(f.Params().Stop(), 60) << "record stop after \"" << typed.toStdString() << "\"";
                 EXPECT_DOUBLE_EQ(periods.Item(0)->GetStop(), 33.3)
                     << "period 1 after \"" << typed.toStdString() << "\"";
               });
    EXPECT_DOUBLE_EQ(f.Params().Stop(), c.days);
    EXPECT_DOUBLE_EQ(periods.Item(0)->GetStop(), c.firstPeriod);
    EXPECT_DOUBLE_EQ(periods.Item(1)->GetStop(), c.days) << "the last period ends with the recording";
    EXPECT_EQ(f.tsfRecDuration->DaysEdit()->value(), static_cast<int>(c.days));
  }
}

// Edit GSM Alarm: on for 1 h 30 min every 2 h; the period typed as "12"
// hours is no hour on its way, which would cut the time on to an hour.
TEST(NumberEditEnd, AGSMPeriodTypedCutsTheTimeOnOnlyOnceFinished) {
  struct Case {
    const char* what;
    const char* hours;
    End end;
    int periodSeconds, onSeconds;
  } cases[] = {
      {"12 hours", "12", End::Tab, 12 * 3600, 5400},
      {"12 hours", "12", End::Leave, 12 * 3600, 5400},
      {"a step from the number typed", "12", End::StepUp, 13 * 3600, 5400},
      {"a finished hour shortens the time on to it", "1", End::Tab, 3600, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + c.hours + " then " + Name(c.end));
    test::ScopedDialogs dialogs;
    TEditGGVFrm dialog;
    TGGVItem_v4& item = dialog.GGVItem();
    item.SetStartMode(params::smTimestamp);
    item.SetStopMode(params::smTimestamp);
    item.SetStart(EncodeDateTime(2027, 1, 10, 8, 0, 0, 0));
    item.SetStop(EncodeDateTime(2027, 3, 10, 8, 0, 0, 0));
    item.SetExtInterval(true);
    item.SetGSMMode(params::gmIntervall);
    item.SetGSMOn(5400);
    item.SetGSMIntervall(7200);
    dialog.SetIsLastItem(true);
    TEditGGVFrm::ExecHook = [&](TEditGGVFrm& d) {
      d.show();
      d.activateWindow();
      if (!test::WaitUntil([&] { return QApplication::activeWindow() == &d; })) return 0;
      const auto seconds = [](TTimeSpan* span) { return static_cast<int>(span->DateTimeValue() * 86400 + 0.5); };
      TypeNumber(d.Period()->HoursEdit(), QString::fromLatin1(c.hours), c.end, d.OnTime()->MinutesEdit(),
                 [&](const QString& typed) {
                   EXPECT_EQ(seconds(d.OnTime()), 5400) << "time on after \"" << typed.toStdString() << "\"";
                 });
      EXPECT_EQ(seconds(d.Period()), c.periodSeconds);
      EXPECT_EQ(seconds(d.OnTime()), c.onSeconds);
      d.accept();
      return static_cast<int>(QDialog::Accepted);
    };
    ASSERT_EQ(dialog.Exec(), QDialog::Accepted);
    TEditGGVFrm::ExecHook = {};
    EXPECT_EQ(dialog.GGVItem().GSMOn(), c.onSeconds);
  }
}

// A level's edit ends with Enter too: the model takes it, and the other
// level of the pair follows a low typed above the high at once.
TEST(NumberEditEnd, EnterEndsALevelsEdit) {
  test::ScopedDialogs dialogs;
  TParamFrameEx f;
  f.Params().SetDeviceDetails(test::Logger(test::kAllLoggerFeatures));
  f.Params().SetTemp(true);
  f.Params().SetTempLow(-10);
  f.Params().SetTempHigh(25);
  ASSERT_TRUE(ShowOnTab(f, tabTemp));
  f.edtTempLow->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(test::WaitUntil([&] { return f.edtTempLow->hasFocus(); }));
  f.edtTempLow->selectAll();
  TypeAsAKeyboard(f.edtTempLow, QStringLiteral("30"));
  EXPECT_DOUBLE_EQ(f.Params().TempLow(), -10) << "not on its way";
  PressKey(Qt::Key_Return);
  EXPECT_DOUBLE_EQ(f.Params().TempLow(), 30);
  EXPECT_DOUBLE_EQ(f.edtTempHigh->AsFloat(), 30) << "the high follows the low typed above it";
  EXPECT_TRUE(f.edtTempHigh->hasFocus()) << "the change of the high is shown where it happened";
}

// A stored set longer than the longest record period opens told, as one with
// dates a logger cannot hold: the same box, the stop before and after, and
// the window shows (and saves) the stop it names.
TEST(LongestRecordPeriod, ASetLongerOpensTold) {
  test::ScopedDialogs dialogs;
  SetNowSource([] { return EncodeDateTime(2026, 12, 14, 9, 0, 0, 0); });
  const auto restoreNow = qScopeGuard([] { SetNowSource({}); });
  const std::string file = test::MakeTempDir("longest") + "/long.TPF";
  {
    TParametersEx9 p;
    p.SetDeviceDetails(test::Logger(test::kAllLoggerFeatures));
    p.SetStartMode(params::smTimestamp);
    p.SetStart(EncodeDateTime(2015, 1, 10, 8, 0, 0, 0));
    p.SetStopMode(params::smTimestamp);
    p.SetStop(EncodeDateTime(2043, 6, 1, 10, 0, 0, 0));
    p.SetGSMEnabled(true);
    p.AddGGVItem();
    p.RebuildGGVTimes();
    p.SaveToFile(file);
  }
  TParamFrameEx f;
  f.LoadFromFile(file);
  ASSERT_EQ(f.Params().GGVs().Count(), 1) << "the period stays one";
  EXPECT_EQ(Text(f.Params().GGVs().Item(0)->GetStop()), "2040-01-04 08:00:00") << "and ends with the recording";
  EXPECT_EQ(dialogs->Texts(),
            std::vector<std::string>{"The parameter file " + file +
                                     " holds a record period longer than a Tavrilon device records (9125 days at "
                                     "most).\r\nThe window shows these dates instead, and saves and loads what it "
                                     "shows:\r\n - stop time 2043-06-01 10:00:00, shown as 2040-01-04 08:00:00\r\n"});
  EXPECT_EQ(Text(f.dtStop->DateTime()), "2040-01-04 08:00:00");
  EXPECT_EQ(Text(f.Params().Stop()), "2040-01-04 08:00:00");
  // The box as the dialog service shows it, for a look.
  if (!dialogs->Texts().empty()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QString::fromStdString(dialogs->Texts()[0]),
                    QMessageBox::Ok);
    box.show();
    test::SaveScreenshot(box, "longest_record_period_box");
  }
}

}  // namespace
}  // namespace tavrilon
