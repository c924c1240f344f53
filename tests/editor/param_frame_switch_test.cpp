#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <functional>

#include "../common/screenshot.h"
#include "../common/scripted_user_interaction.h"
#include "../common/test_support.h"
#include "../views/report_test_support.h"
#include "app/params/edit_ggv_frm.h"
#include "app/params/param_frame_ex.h"
#include "editor_fixtures.h"
#include "shown_frame.h"
#include "foundation/dos_date_range.h"
#include "typing.h"
#include "foundation/user_locale.h"
#include "foundation/ve_code_set.h"

namespace tavrilon {
namespace {

using test::Logger;
const auto& kAll = test::kAllLoggerFeatures;

// Acceleration, temperature, humidity, GPS and GSM on; one period.
void Basic(TParametersEx9& p) {
  p.SetStart(EncodeDateTime(2026, 1, 5, 8, 0, 0, 0));
  p.SetStop(EncodeDateTime(2026, 2, 5, 8, 0, 0, 0));
  p.SetAcc(true);
  p.SetAccAxes(params::Xaxis | params::Yaxis | params::Zaxis);
  p.SetAccAlarmLevel(1.5);
  p.SetAccRegLimitX(0.5);
  p.SetAccRegLimitY(0.5);
  p.SetAccRegLimitZ(0.5);
  p.SetTemp(true);
  p.SetTempLow(-10);
  p.SetTempHigh(25);
  p.SetRh(true);
  p.SetRhLow(20);
  p.SetRhHigh(80);
  p.SetGPS(true);
  p.SetGSMEnabled(true);
  p.SetGSMNumber("alarm.example:4000");
  p.AddGGVItem();
  p.RebuildGGVTimes();
}

struct Loaded {
  explicit Loaded(const std::function<void(TParametersEx9&)>& fill, std::vector<std::string> features = kAll) {
    f.cbGSMNumber->addItem(QStringLiteral("alarm.example:4000"));
    f.cbGSMNumber->addItem(QStringLiteral("backup.example:4000"));
    f.Params().SetDeviceDetails(Logger(features));
    fill(f.Params());
    f.ShowTabMsg = false;
    f.PropagateParams();
    f.ShowTabMsg = true;
  }
  TParamFrameEx f;
};

const std::string kUsed = " is used by GSM tab and can not be disabled. Disable use on GSM tab in order to disable.";

TEST(ParamFrameSwitches, SequencesAndGuards) {
  using P = TParametersEx9;
  struct Case {
    const char* name;
    std::function<void(P&)> fill;
    std::vector<std::string> features;
    bool showTabMsg;
    std::function<void(TParamFrameEx&)> act;
    std::vector<std::string> messages;
    std::function<void(TParamFrameEx&)> check;
  } cases[] = {
      {"acceleration a period uses stays on",
       [](P& p) { Basic(p), p.GGVs().Item(0)->SetAlarms(TFeatures{TFeature::dfAcc}); },
       kAll,
       true,
       [](TParamFrameEx& f) { f.cbAccEnabled->click(); },
       {"Acc" + kUsed},
       [](TParamFrameEx& f) { EXPECT_TRUE(f.cbAccEnabled->isChecked() && f.Params().Acc()); }},
      {"quietly without tab messages",
       [](P& p) { Basic(p), p.GGVs().Item(0)->SetAlarms(TFeatures{TFeature::dfAcc}); },
       kAll,
       false,
       [](TParamFrameEx& f) { f.cbAccEnabled->click(); },
       {},
       [](TParamFrameEx& f) { EXPECT_TRUE(f.cbAccEnabled->isChecked()); }},
      {"GPS a period requires stays on",
       [](P& p) { Basic(p), p.GGVs().Item(0)->SetGPSRequired(true); },
       kAll,
       true,
       [](TParamFrameEx& f) { f.cbGPSEnabled->click(); },
       {"GPS" + kUsed},
       [](TParamFrameEx& f) { EXPECT_TRUE(f.cbGPSEnabled->isChecked() && f.Params().GPS()); }},
      {"GSM stays on while a period has alarms, even without tab messages",
       [](P& p) { Basic(p), p.GGVs().Item(0)->SetAlarms(TFeatures{TFeature::dfTemp}); },
       kAll,
       false,
       [](TParamFrameEx& f) { f.cbGSMEnabled->click(); },
       {"There are active Scheduled Alarms that need to be removed before deactivating GSM"},
       [](TParamFrameEx& f) {
         EXPECT_TRUE(f.cbGSMEnabled->isChecked() && f.Params().GSMEnabled());
         EXPECT_EQ(f.Params().GGVs().Count(), 1);
       }},
      {"GSM off deletes periods without alarms",
       Basic,
       kAll,
       true,
       [](TParamFrameEx& f) { f.cbGSMEnabled->click(); },
       {"GSM will be deactivated on tabs:\n\rGSM, Acc, Temp, Humidity, Angle, Ext.Sw, Pressure"},
       [](TParamFrameEx& f) {
         EXPECT_FALSE(f.Params().GSMEnabled());
         EXPECT_EQ(f.Params().GGVs().Count(), 0);
         EXPECT_FALSE(f.btnAdd->isEnabled());
       }},
      {"GSM on adds the default period and the first server",
       [](P& p) { p.SetAcc(true); },
       kAll,
       true,
       [](TParamFrameEx& f) { f.cbGSMEnabled->click(); },
       {},
       [](TParamFrameEx& f) {
         P& p = f.Params();
         ASSERT_EQ(p.GGVs().Count(), 1);
         const TGGVItem* g = p.GGVs().Item(0);
         EXPECT_EQ(g->GSMMode(), params::gmIntervall);
         EXPECT_EQ(g->GSMOn(), 900);
         EXPECT_EQ(g->GSMIntervall(), 0x85A0);
         EXPECT_TRUE(g->Alarms().Contains(TFeature::dfAcc));
         EXPECT_EQ(f.lvGGV->model()->index(0, 4).data().toString(), "Acc, Periodic");
         EXPECT_TRUE(p.ExtendedTime());
         EXPECT_EQ(p.GSMNumber(), "alarm.example:4000");
         EXPECT_TRUE(f.cbGSMAcc->isChecked() && f.cbAccGSM->isChecked());
       }},
      {"the GSM tab's temperature box a period uses stays on",
       [](P& p) {
         Basic(p), p.SetGSMAlarms(TFeatures{TFeature::dfTemp});
         p.GGVs().Item(0)->SetAlarms(TFeatures{TFeature::dfTemp});
       },
       kAll,
       true,
       [](TParamFrameEx& f) { f.cbGSMTemp->click(); },
       {"Temperature" + kUsed},
       [](TParamFrameEx& f) { EXPECT_TRUE(f.cbGSMTemp->isChecked() && f.cbTempGSM->isChecked()); }},
      {"humidity's GSM box ticks and unticks its twin",
       Basic,
       kAll,
       true,
       [](TParamFrameEx& f) {
         f.cbRhGSM->click();
         EXPECT_TRUE(f.cbGSMRh->isChecked());
         f.cbRhGSM->click();
       },
       {"Humidity will be deactivated on tab:\n\rGSM"},
       [](TParamFrameEx& f) { EXPECT_FALSE(f.cbGSMRh->isChecked()); }},
      {"temperature off clears its boxes on every tab",
       [](P& p) {
         Basic(p), p.SetGSMAlarms(TFeatures{TFeature::dfTemp}), p.SetGPSSensors(TFeatures{TFeature::dfTemp});
       },
       kAll,
       true,
       [](TParamFrameEx& f) { f.cbTempEnabled->click(); },
       {"Temperature will be deactivated on tabs:\n\rTemp, GPS, GSM"},
       [](TParamFrameEx& f) {
         EXPECT_FALSE(f.cbGSMTemp->isChecked() || f.cbTempGSM->isChecked() || f.cbGPSTemp->isChecked());
         EXPECT_FALSE(f.Params().GSMAlarms().Contains(TFeature::dfTemp));
         EXPECT_FALSE(f.Params().Temp());
       }},
      {"acceleration on ticks all three axes and the model follows",
       [](P& p) { Basic(p), p.SetAcc(false), p.SetAccAxes(params::Xaxis); },
       kAll,
       true,
       [](TParamFrameEx& f) { f.cbAccEnabled->click(); },
       {},
       [](TParamFrameEx& f) {
         EXPECT_TRUE(f.cbAccX->isChecked() && f.cbAccY->isChecked() && f.cbAccZ->isChecked());
         EXPECT_EQ(f.Params().AccAxes(), params::Xaxis | params::Yaxis | params::Zaxis);
       }},
      {"leaving GSM switched on locks and empties the password",
       [](P& p) { Basic(p), p.SetPassword("abc"); },
       kAll,
       true,
       [](TParamFrameEx& f) {
         EXPECT_EQ(f.edtPasswd->text(), "abc");
         f.LeaveAllControls();
       },
       {},
       [](TParamFrameEx& f) {
         EXPECT_TRUE(f.edtPasswd->isReadOnly());
         EXPECT_TRUE(f.edtPasswd->text().isEmpty());
         EXPECT_EQ(f.Params().Password(), "");  // the edit was left too
       }},
      {"a ticked function the new logger lacks is reported",
       Basic,
       kAll,
       false,
       [](TParamFrameEx& f) {
         f.Params().SetDeviceDetails(Logger({"ACC", "TEMP", "RH", "GSM"}));
         f.ShowFuncMsg = true;
         f.PropagateParams();
         EXPECT_FALSE(f.ShowFuncMsg);
       },
       {"GPS is not supported by selected device and can not be used"},
       [](TParamFrameEx& f) {
         EXPECT_FALSE(f.cbGPSEnabled->isChecked() || f.cbGPSEnabled->isEnabled() || f.Params().GPS());
       }},
      {"an unsupported angle alarm leaves the periods quietly",
       [](P& p) {
         Basic(p), p.SetAngle(true);
         p.GGVs().Item(0)->SetAlarms(TFeatures{TFeature::dfAngle, TFeature::dfTemp});
       },
       kAll,
       true,
       [](TParamFrameEx& f) {
         // Another logger, without angle, for the same set (the host loads
         // it without tab messages).
         f.Params().SetDeviceDetails(Logger({"ACC", "TEMP", "RH", "GPS", "GSM"}));
         f.ShowTabMsg = false;
         f.PropagateParams();
       },
       {},
       [](TParamFrameEx& f) {
         EXPECT_EQ(f.Params().GGVs().Item(0)->Alarms(), TFeatures{TFeature::dfTemp});
         EXPECT_FALSE(f.Params().Angle());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedDialogs dialogs;
    Loaded l(c.fill, c.features);
    l.f.ShowTabMsg = c.showTabMsg;
    c.act(l.f);
    EXPECT_EQ(dialogs->Texts(), c.messages);
    c.check(l.f);
  }
}

TEST(ParamFrameCorrections, EnteredValuesAreCorrected) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    test::ScopedDialogs dialogs;
    Loaded l(Basic);
    TParamFrameEx& f = l.f;
    f.MinAccRegLimit = [](uint32_t) { return 0.3; };
    const QString dot = QString(UserDecimalSeparator());
    // Below the minimum of 0.3, which counts as 0.2: the edit shows 0.2 and
    // gets the focus back.
    ASSERT_TRUE(ShownOn(f, tabAcc));
    f.edtAccLevelY->setFocus();
    f.edtAccLevelY->setText("0" + dot + "1");
    f.edtAccTimeY->setFocus();
    EXPECT_EQ(f.edtAccLevelY->text(), "0" + dot + "2");
    EXPECT_TRUE(test::WaitUntil([&] { return f.edtAccLevelY->hasFocus(); }));
    EXPECT_DOUBLE_EQ(f.Params().AccAlarmLevelY(), 0.2);
    // Temperature low above high: the high edit follows and takes the focus;
    // the model's high changes when that edit is left.
    f.PageControl->setCurrentIndex(tabTemp);
    f.edtTempLow->setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return f.edtTempLow->hasFocus(); }));
    f.edtTempLow->setText("30");
    f.edtTempLow->clearFocus();
    EXPECT_EQ(f.edtTempHigh->text(), "30" + dot + "0");
    EXPECT_TRUE(test::WaitUntil([&] { return f.edtTempHigh->hasFocus(); }));
    EXPECT_DOUBLE_EQ(f.Params().TempHigh(), 25);
    f.edtTempHigh->clearFocus();
    EXPECT_DOUBLE_EQ(f.Params().TempHigh(), 30);
    EXPECT_TRUE(dialogs->Texts().empty());
    // Where the edit cannot take the focus, the correction is told.
    f.hide();
    f.edtAccLevelZ->setText("0" + dot + "1");
    f.LeaveAllControls();
    ASSERT_EQ(dialogs->Texts().size(), 1u) << ::testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(dialogs->Texts()[0], "Invalid parameter value for Acceleration Alarm level.\r\nChanged Z from 0" +
                                       dot.toStdString() + "1 to 0" + dot.toStdString() + "2 G.");
  }
}

TEST(ParamFrameCorrections, ACorrectedLimitKeepsTheFocusAndLeavesTheNextAlone) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    test::ScopedDialogs dialogs;
    Loaded l([](TParametersEx9& p) {
      Basic(p);
      p.SetAccRegLimitX(0.05);
      p.SetAccRegLimitY(0.05);
      p.SetAccRegLimitZ(0.05);
    });
    TParamFrameEx& f = l.f;
    f.MinAccRegLimit = [](uint32_t) { return 0.2; };
    const QString dot = QString(UserDecimalSeparator());
    ASSERT_TRUE(ShownOn(f, tabAcc));
    const QString y = f.edtAccLimitY->text(), z = f.edtAccLimitZ->text();
    f.edtAccLimitX->setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return f.edtAccLimitX->hasFocus(); }));
    // The user leaves the corrected field with Tab, towards the Y limit.
    QTest::keyClick(f.edtAccLimitX, Qt::Key_Tab);
    EXPECT_EQ(f.edtAccLimitX->text(), "0" + dot + "2");
    EXPECT_DOUBLE_EQ(f.Params().AccRegLimitX(), 0.2);
    EXPECT_TRUE(test::WaitUntil([&] { return f.edtAccLimitX->hasFocus(); })) << "the focus is back on the corrected field";
    // The next field was never entered: it stays as loaded.
    EXPECT_EQ(f.edtAccLimitY->text(), y);
    EXPECT_EQ(f.edtAccLimitZ->text(), z);
    EXPECT_DOUBLE_EQ(f.Params().AccRegLimitY(), 0.05);
    EXPECT_DOUBLE_EQ(f.Params().AccRegLimitZ(), 0.05);
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
  }
}

TEST(ParamFrameCorrections, RecordPeriodRules) {
  const TDateTime now = EncodeDateTime(2026, 3, 1, 12, 0, 0, 0);
  SetNowSource([now] { return now; });
  test::ScopedDialogs dialogs;
  const TDateTime start = EncodeDateTime(2026, 4, 1, 0, 0, 0, 0);
  {
    // A new set whose stop equals its start runs for the default period.
    Loaded l([&](TParametersEx9& p) { p.SetStart(start), p.SetStop(start); });
    EXPECT_NEAR(l.f.Params().Stop(), start + 365, 1e-6);
  }
  {
    // No stop more than 9125 days after the start (a start early enough for
    // the limit to lie among the dates a logger holds), nor a start as far
    // before the stop: the editors' limits.
    const TDateTime early = EncodeDateTime(2019, 1, 2, 0, 0, 0, 0);
    Loaded l([&](TParametersEx9& p) {
      p.SetStartMode(params::smTimestamp), p.SetStopMode(params::smTimestamp);
      p.SetStart(early), p.SetStop(early + 30);
    });
    EXPECT_NEAR(l.f.dtStop->MaxDateTime(), early + 9125, 1e-6);
    EXPECT_NEAR(l.f.dtStart->MinDateTime(), early + 30 - 9125, 1e-6);
    l.f.dtStop->SetDateTime(early + 9000);
    EXPECT_NEAR(l.f.Params().Stop(), early + 9000, 1e-6);
    EXPECT_NEAR(l.f.dtStart->MinDateTime(), early + 9000 - 9125, 1e-6);
  }
  {
    // A second set whose start lies after the first one's stop keeps its own
    // stop: the editors show it before their handlers write anything.
    Loaded l([&](TParametersEx9& p) { p.SetStart(start), p.SetStop(start + 30); });
    EXPECT_NEAR(l.f.Params().Stop(), start + 30, 1e-6);
    const TDateTime later = start + 100;
    l.f.Params().SetStart(later);
    l.f.Params().SetStop(later + 30);
    l.f.PropagateParams();
    EXPECT_NEAR(l.f.Params().Stop(), later + 30, 1e-6);
    EXPECT_NEAR(l.f.dtStop->DateTime(), later + 30, 1e-6);
  }
  {
    // A start before 2019 becomes now when the start page changes.
    Loaded l([&](TParametersEx9& p) { p.SetStart(EncodeDate(2010, 1, 1)), p.SetStop(start); });
    l.f.pcStart->setCurrentIndex(2);
    EXPECT_NEAR(l.f.Params().Start(), now, 1e-6);
    EXPECT_EQ(l.f.Params().StartMode(), params::smStartOnDownload);
  }
  SetNowSource({});
}

// A start year typed on the way to the one meant does not push the stop along.
TEST(ParamFrameCorrections, ATypedStartMovesTheStopOnlyWhenComplete) {
  test::ScopedLocale scoped("C");
  const TDateTime now = EncodeDateTime(2026, 12, 13, 8, 0, 0, 0);
  SetNowSource([now] { return now; });
  test::ScopedDialogs dialogs;
  const TDateTime start = EncodeDateTime(2026, 12, 13, 10, 0, 0, 0);
  const TDateTime stop = EncodeDateTime(2026, 12, 20, 10, 0, 0, 0);
  Loaded l([&](TParametersEx9& p) {
    p.SetStartMode(params::smTimestamp);
    p.SetStart(start);
    p.SetStopMode(params::smTimestamp);
    p.SetStop(stop);
  });
  TParamFrameEx& f = l.f;
  f.dtStart->SetMinDateTime(start);
  ASSERT_TRUE(ShownOn(f, tabRecord));
  QDateEdit* date = f.dtStart->DateEdit();
  const auto clickYear = [&] { ClickSection(date, "2026"); };
  clickYear();
  QTest::keyClicks(date, "2027");
  EXPECT_NEAR(f.dtStop->DateTime(), stop, 1e-8) << "typing moves nothing";
  EXPECT_NEAR(f.Params().Stop(), stop, 1e-8);
  // The user meant 2026 after all.
  QTest::keyClicks(date, "\b\b\b\b2026");
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_NEAR(f.Params().Start(), start, 1e-8);
  EXPECT_NEAR(f.Params().Stop(), stop, 1e-8);
  EXPECT_NEAR(f.dtStop->DateTime(), stop, 1e-8);
  // A complete start after the stop still takes the stop along.
  clickYear();
  QTest::keyClicks(date, "2027");
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_NEAR(f.Params().Start(), start + 365, 1e-8);
  EXPECT_NEAR(f.Params().Stop(), start + 365, 1e-8);
  EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
  SetNowSource({});
}

// The record stop keeps to the dates a logger holds.  For a start in 2027
// the 25-year cap lies in 2052, past them: a stop year typed beyond 2043
// gives the last day a logger holds instead of the cap's 2052 (which the
// logger would read as a start by button), and a time typed past
// 2043-12-31 23:59:58 gives that time; what the editor shows is the stop.
TEST(ParamFrameCorrections, TheStopKeepsToTheDatesALoggerHolds) {
  test::ScopedLocale scoped("C");
  SetNowSource([] { return EncodeDateTime(2026, 12, 13, 8, 0, 0, 0); });
  test::ScopedDialogs dialogs;
  Loaded l([&](TParametersEx9& p) {
    p.SetStartMode(params::smTimestamp);
    p.SetStart(EncodeDateTime(2027, 1, 10, 8, 0, 0, 0));
    p.SetStopMode(params::smTimestamp);
    p.SetStop(EncodeDateTime(2027, 3, 15, 10, 30, 0, 0));
  });
  TParamFrameEx& f = l.f;
  ASSERT_TRUE(ShownOn(f, tabRecord));
  const TDateTime held = EncodeDateTime(2027, 3, 15, 10, 30, 0, 0);
  const TDateTime last = EncodeDateTime(2043, 12, 31, 10, 30, 0, 0);
  const struct {
    const char* name;
    QDateTimeEdit* picker;
    const char* section;  // clicked into
    const char* keys;
    TDateTime expected;
    const char* why;  // under the stop; "" for none
  } steps[] = {
      {"stop year 2052", f.dtStop->DateEdit(), "2027", "2052", held,
       "15 Mar 2052 10:30:00 lies after the latest date allowed here, 31 Dec 2043 23:59:58."},
      {"the last day", f.dtStop->DateEdit(), "15", "31 Dec 2043", last, ""},
      {"stop time 23:59:59", f.dtStop->TimeEdit(), "10", "235959", last,
       "31 Dec 2043 23:59:59 lies after the latest date allowed here, 31 Dec 2043 23:59:58."},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    ClickSection(s.picker, QString::fromLatin1(s.section));
    QTest::keyClicks(s.picker, QString::fromLatin1(s.keys));
    QTest::keyClick(s.picker, Qt::Key_Return);
    EXPECT_NEAR(f.Params().Stop(), s.expected, 1e-8) << f.Params().StopString();
    EXPECT_NEAR(f.dtStop->DateTime(), s.expected, 1e-8);
    EXPECT_EQ(f.dtStop->RefusalLabel()->isHidden() ? std::string() : f.dtStop->RefusalLabel()->text().toStdString(),
              s.why);
  }
  EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
  SetNowSource({});
}

// A stop typed before the record start (both brought to the last date a
// logger holds when the set opened) is not taken, and the stop editor says
// why: the stop may not lie before the start.
TEST(ParamFrameCorrections, AStopOutsideTheRecordPeriodSaysWhyAtTheStop) {
  test::ScopedLocale scoped("C");
  SetNowSource([] { return EncodeDateTime(2026, 12, 13, 8, 0, 0, 0); });
  const TDateTime start = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const struct {
    const char* name;
    TDateTime start, stop;  // as the set holds them
    bool date;              // typed into the date picker, else the time picker
    const char* section;    // clicked into
    const char* keys;
    TDateTime kept;         // the stop after Enter
    const char* why;
  } cases[] = {
      {"a date before a start the pickers limit", kLastLoggerDateTime, kLastLoggerDateTime, true, "31",
       "15 Mar 2027", kLastLoggerDateTime,
       "15 Mar 2027 23:59:58 lies before the earliest date allowed here, 31 Dec 2043 23:59:58."},
      {"an hour before the start on its own day", start, EncodeDateTime(2027, 1, 10, 12, 0, 0, 0), false, "12",
       "06", EncodeDateTime(2027, 1, 10, 12, 0, 0, 0),
       "10 Jan 2027 06:00:00 lies before the earliest date allowed here, 10 Jan 2027 08:00:00."},
      {"a stop more than 25 years after the start", EncodeDateTime(2017, 1, 10, 8, 0, 0, 0),
       EncodeDateTime(2017, 3, 15, 8, 0, 0, 0), true, "2017", "2043", EncodeDateTime(2017, 3, 15, 8, 0, 0, 0),
       "15 Mar 2043 08:00:00 lies after the latest date allowed here, 4 Jan 2042 08:00:00."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedDialogs dialogs;
    Loaded l([&](TParametersEx9& p) {
      p.SetStartMode(params::smTimestamp);
      p.SetStart(c.start);
      p.SetStopMode(params::smTimestamp);
      p.SetStop(c.stop);
    });
    TParamFrameEx& f = l.f;
    ASSERT_TRUE(ShownOn(f, tabRecord));
    QDateTimeEdit* picker = c.date ? static_cast<QDateTimeEdit*>(f.dtStop->DateEdit()) : f.dtStop->TimeEdit();
    ClickSection(picker, c.section);
    TypeAsAKeyboard(picker, c.keys);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_NEAR(f.Params().Stop(), c.kept, 1e-8) << f.Params().StopString();
    EXPECT_NEAR(f.dtStop->DateTime(), c.kept, 1e-8);
    const auto* why = f.dtStop->findChild<QLabel*>(QStringLiteral("lblRefusal"));
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->isVisible());
    EXPECT_EQ(why->text().toStdString(), c.why);
    // Shown beneath the stop's pickers, which keep their height.
    QDateEdit* date = f.dtStop->DateEdit();
    EXPECT_TRUE(test::WaitUntil([&] { return date->height() >= date->minimumSizeHint().height(); }))
        << date->height() << " high";
    EXPECT_GE(why->mapTo(&f, QPoint(0, 0)).y(), date->mapTo(&f, QPoint(0, date->height())).y());
    test::SaveScreenshot(f, "param_frame_stop_refused");
    EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
  }
  SetNowSource({});
}

struct ScopedItemHook {
  explicit ScopedItemHook(std::function<int(TEditGGVFrm&)> answer) { TEditGGVFrm::ExecHook = std::move(answer); }
  ~ScopedItemHook() { TEditGGVFrm::ExecHook = {}; }
};

TEST(ParamFramePeriods, AddEditDelete) {
  test::ScopedDialogs dialogs;
  Loaded l([](TParametersEx9& p) { Basic(p), p.SetGSMAlarms(TFeatures{TFeature::dfAcc}); });
  TParamFrameEx& f = l.f;
  EXPECT_FALSE(f.btnEdit->isEnabled());  // nothing selected
  f.btnAdd->click();
  ASSERT_EQ(f.Params().GGVs().Count(), 2);
  EXPECT_EQ(f.SelectedPeriod(), 1);
  EXPECT_EQ(f.Params().GGVs().Item(1)->Alarms(), TFeatures{TFeature::dfAcc});
  EXPECT_EQ(f.lvGGV->model()->index(1, 4).data().toString(), "Acc");
  // Cancel changes nothing.
  const std::string before = f.lvGGV->model()->index(1, 2).data().toString().toStdString();
  {
    ScopedItemHook hook([](TEditGGVFrm& d) {
      d.FlightModeBox()->click();
      d.reject();
      return d.result();
    });
    f.btnEdit->click();
  }
  EXPECT_FALSE(f.Params().GGVs().Item(1)->FlightMode());
  EXPECT_EQ(f.lvGGV->model()->index(1, 2).data().toString().toStdString(), before);
  // OK writes the period back.
  {
    ScopedItemHook hook([](TEditGGVFrm& d) {
      EXPECT_TRUE(d.FlightModeBox()->isEnabled());
      EXPECT_FALSE(d.AlarmBoxes()[5]->isEnabled());  // pressure is off
      d.FlightModeBox()->click();
      d.accept();
      return d.result();
    });
    f.btnEdit->click();
  }
  EXPECT_TRUE(f.Params().GGVs().Item(1)->FlightMode());
  EXPECT_EQ(f.lvGGV->model()->index(1, 2).data().toString(), "Flight mode");
  f.btnDelete->click();
  EXPECT_EQ(f.Params().GGVs().Count(), 1);
  // With GSM off nothing can be added or edited.
  f.cbGSMEnabled->click();
  EXPECT_FALSE(f.btnAdd->isEnabled() || f.btnEdit->isEnabled() || f.btnDelete->isEnabled());
}

// To past the record's stop (which OK would cut it to) is refused, and the
// note under To names the record's stop as the latest date allowed.
TEST(ParamFramePeriods, ToPastTheRecordStopIsRefusedNamingIt) {
  test::ScopedLocale scoped("C");
  test::ScopedDialogs dialogs;
  const TDateTime start = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const TDateTime stop = EncodeDateTime(2027, 3, 15, 10, 30, 0, 0);
  const TDateTime firstStop = EncodeDateTime(2027, 2, 12, 15, 10, 44, 0);
  Loaded l([&](TParametersEx9& p) {
    Basic(p);
    p.SetStartMode(params::smTimestamp);
    p.SetStart(start);
    p.SetStopMode(params::smTimestamp);
    p.SetStop(stop);
    p.AddGGVItem();
    p.RebuildGGVTimes();
    p.GGVs().Item(0)->SetStop(firstStop);
    p.RebuildGGVTimes();
  });
  TParamFrameEx& f = l.f;
  ASSERT_EQ(f.Params().GGVs().Count(), 2);
  f.SelectPeriod(0);
  std::string note;
  {
    ScopedItemHook hook([&](TEditGGVFrm& d) {
      d.show();
      d.activateWindow();
      EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &d; }));
      ClickSection(d.StopEditor()->DateEdit(), "12");
      TypeAsAKeyboard(d.StopEditor()->DateEdit(), "3 Mar 2044");
      d.ReceiveCalls()->setFocus();
      note = d.StopNote()->isHidden() ? std::string() : d.StopNote()->text().toStdString();
      test::SaveScreenshot(d, "item_editor_to_past_the_record_stop");
      d.accept();
      return d.result();
    });
    f.btnEdit->click();
  }
  EXPECT_EQ(note, "3 Mar 2044 15:10:44 lies after the latest date allowed here, 15 Mar 2027 10:30:00.");
  EXPECT_EQ(IsoDateTimeText(f.Params().GGVs().Item(0)->GetStop()), IsoDateTimeText(firstStop));
  EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
}

TEST(ParamFramePressure, BandPageAndSlopeCalculator) {
  test::ScopedDialogs dialogs;
  Loaded l([](TParametersEx9& p) {
    p.SetPressure(true);
    p.SetPressureLow(900);
    p.SetPressureHigh(1100);
    p.SetPressureTemp(20);
    p.SetPressureFact(2);
  });
  TParamFrameEx& f = l.f;
  ASSERT_EQ(f.pcPressure->currentIndex(), 1);
  EXPECT_EQ(f.BandPoints(), (std::vector<TBandPoint>{{-80, 700, 200}, {80, 1020, 200}}));
  // Page 0 stores no slope but keeps the edit; page 1 brings it back.
  f.pcPressure->setCurrentIndex(0);
  EXPECT_EQ(f.Params().PressureFact(), 0);
  EXPECT_FALSE(f.editPressureSlope->text().isEmpty());
  f.pcPressure->setCurrentIndex(1);
  EXPECT_DOUBLE_EQ(f.Params().PressureFact(), 2);
  // The calculator starts at the middle of the band and its slope comes back.
  double askedPressure = 0, askedTemp = 0;
  f.CalculateSlope = [&](double p, double t, double& slope) {
    askedPressure = p, askedTemp = t;
    slope = -3;
    return true;
  };
  f.btnSlopeCalc->click();
  EXPECT_DOUBLE_EQ(askedPressure, 1000);
  EXPECT_DOUBLE_EQ(askedTemp, 20);
  EXPECT_DOUBLE_EQ(f.Params().PressureFact(), -3);
  EXPECT_EQ(f.BandPoints().front(), (TBandPoint{-80, 1200, 200}));
  // The enlarged band: a frameless copy that closes on a click.
  bool shown = false;
  f.ExecEnlarged = [&](QDialog& d) {
    shown = (d.windowFlags() & Qt::FramelessWindowHint) != 0;
    d.resize(700, 420);
    d.show();
    test::SaveScreenshot(d, "pressure_band_enlarged");
    auto* view = d.findChild<QWidget*>();
    (void)view;
    return 0;
  };
  f.ShowEnlargedBand();
  EXPECT_TRUE(shown);
}

TEST(ParamFramePressure, ASetWithoutSlopeShowsNone) {
  test::ScopedDialogs dialogs;
  Loaded l([](TParametersEx9& p) {
    p.SetPressure(true);
    p.SetPressureLow(900);
    p.SetPressureHigh(1100);
    p.SetPressureTemp(20);
    p.SetPressureFact(2);
  });
  TParamFrameEx& f = l.f;
  ASSERT_EQ(f.pcPressure->currentIndex(), 1);
  // The next set has pressure but no slope.
  TParametersEx9 next;
  next.SetDeviceDetails(f.Params().DeviceDetails());
  next.SetPressure(true);
  next.SetPressureLow(950);
  next.SetPressureHigh(1050);
  next.AssignTo(f.Params());
  f.PropagateParams();
  EXPECT_EQ(f.pcPressure->currentIndex(), 0);
  EXPECT_DOUBLE_EQ(f.editPressureSlope->ToFloat(), 0) << f.editPressureSlope->text().toStdString();
  // The compensation page then offers no slope of the earlier set.
  f.pcPressure->setCurrentIndex(1);
  EXPECT_DOUBLE_EQ(f.Params().PressureFact(), 0);
}

TEST(ParamFrameSummary, SectionsFollowTheLoggerAndTheTicks) {
  test::ScopedDialogs dialogs;
  const auto ids = [](const TParamFrameEx& f) {
    std::vector<TSummaryId> out;
    for (const auto& s : f.SummaryPlan()) out.push_back(s.id);
    return out;
  };
  using S = TSummaryId;
  Loaded all(Basic);
  EXPECT_EQ(ids(all.f), (std::vector<S>{S::DevDetail, S::Div, S::Acc, S::Temp, S::Rh, S::GPS, S::GSM, S::Security}));
  auto noGps = kAll;
  std::erase(noGps, "GPS");
  Loaded without(Basic, noGps);
  EXPECT_EQ(ids(without.f), (std::vector<S>{S::DevDetail, S::Div, S::Acc, S::Temp, S::Rh, S::GSM, S::Security}));
  EXPECT_TRUE(all.f.btnPrint->isEnabled());
}

// Leaving the GSM sensor group while it is switched off turns its ticks grey;
// leaving it switched on ticks them again and the twin follows.  A grey box
// counts as unticked for the model, and a click ticks it for good.
TEST(ParamFrameSensorGroups, GreyTicksWhileTheGroupIsOff) {
  test::ScopedDialogs dialogs;
  Loaded l([](TParametersEx9& p) {
    Basic(p);
    p.SetGSMAlarms(TFeatures{TFeature::dfAcc, TFeature::dfTemp});
  });
  TParamFrameEx& f = l.f;
  ASSERT_TRUE(f.cbGSMTemp->isChecked() && f.cbGSMAcc->isChecked() && !f.cbGSMRh->isChecked());
  ASSERT_TRUE(f.cbGSMRh->isEnabled());
  ASSERT_TRUE(ShownOn(f, tabGSM));
  f.cbGSMTemp->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return f.cbGSMTemp->hasFocus(); }));

  // GSM goes off with the group under the focus (its boxes kept, as a
  // read-only frame keeps them): the focus leaves the group.
  const auto gsm = [&](bool on) {
    SetChecked(f.cbGSMEnabled, on);
    f.gbGSMSensors->setEnabled(on);
  };
  gsm(false);
  ASSERT_TRUE(test::WaitUntil([&] { return !f.gbGSMSensors->isAncestorOf(QApplication::focusWidget()); }));
  EXPECT_EQ(f.cbGSMTemp->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(f.cbGSMAcc->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(f.cbGSMRh->checkState(), Qt::Unchecked);
  EXPECT_TRUE(f.cbTempGSM->isChecked());  // GSM is off: the twin stays
  test::SaveScreenshot(f, "param-gsm-grey-ticks");

  // On again, and left once more: ticked, the twins ticked with them.
  gsm(true);
  SetChecked(f.cbAccGSM, false);
  f.cbGSMTemp->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return f.cbGSMTemp->hasFocus(); }));
  f.cbGSMEnabled->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return f.cbGSMEnabled->hasFocus(); }));
  EXPECT_EQ(f.cbGSMTemp->checkState(), Qt::Checked);
  EXPECT_EQ(f.cbGSMAcc->checkState(), Qt::Checked);
  EXPECT_TRUE(f.cbAccGSM->isChecked());

  // The user's click on a grey box ticks it; later clicks toggle between
  // unticked and ticked, never grey.
  f.cbGSMTemp->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return f.cbGSMTemp->hasFocus(); }));
  gsm(false);
  ASSERT_EQ(f.cbGSMTemp->checkState(), Qt::PartiallyChecked);
  gsm(true);
  QTest::mouseClick(f.cbGSMTemp, Qt::LeftButton, {}, QPoint(8, f.cbGSMTemp->height() / 2));
  EXPECT_EQ(f.cbGSMTemp->checkState(), Qt::Checked);
  QTest::mouseClick(f.cbGSMTemp, Qt::LeftButton, {}, QPoint(8, f.cbGSMTemp->height() / 2));
  EXPECT_EQ(f.cbGSMTemp->checkState(), Qt::Unchecked);
  EXPECT_FALSE(f.cbTempGSM->isChecked());
  QTest::mouseClick(f.cbGSMTemp, Qt::LeftButton, {}, QPoint(8, f.cbGSMTemp->height() / 2));
  EXPECT_EQ(f.cbGSMTemp->checkState(), Qt::Checked);
  EXPECT_TRUE(f.cbTempGSM->isChecked());
}

// The sheet on paper: its heading, the values the logger gets, "Page n/N" in
// the header, and the password only after "Show Values".
TEST(ParamFrameSummary, PrintedSheet) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    test::ScopedDialogs dialogs;
    Loaded l([](TParametersEx9& p) { Basic(p), p.SetPassword("Pw4711"); });
    l.f.PageControl->setCurrentIndex(tabSummary);
    const std::string dir = test::MakeTempDir("summary-pdf");
    const auto print = [&](const char* name) {
      const QString pdf = QString::fromStdString(dir + "/" + name + ".pdf");
      const int pages = PrintReportPanelToPdf(*l.f.SummaryPrintSheet(), l.f.SummaryPageSetup(), pdf);
      EXPECT_EQ(test::PdfPages(pdf), pages);
      QString text;
      for (int page = 1; page <= pages; ++page) text += test::PdfPageText(pdf, page);
      test::KeepPdfPages(pdf, QString("summary-%1-%2").arg(name, locale == std::string("C") ? "C" : "de"));
      return std::pair{pages, text};
    };
    const auto [pages, text] = print("hidden");
    ASSERT_GE(pages, 2);  // every section of a full logger does not fit one page
    const QString first = text.left(text.indexOf(QLatin1Char('\f')));
    EXPECT_TRUE(first.contains("Parameter file summary")) << first.toStdString();
    EXPECT_TRUE(first.contains(QString("Page 1/%1").arg(pages))) << first.toStdString();
    EXPECT_TRUE(text.contains(QString("Page %1/%1").arg(pages))) << text.toStdString();
    for (const char* shown : {"Device capabilities:", "Current parameter configuration:", "Acceleration:",
                              "Humidity:", "GSM:", "alarm.example:4000", "Security:"})
      EXPECT_TRUE(text.contains(shown)) << shown;
    EXPECT_FALSE(text.contains("Pw4711"));
    // Pages break between sections: the capability row and the heading of
    // the temperature section, no heading cut in two and printed twice.
    EXPECT_EQ(text.count("Temperature:"), 2) << text.toStdString();
    l.f.btnShowValues->click();
    EXPECT_TRUE(print("shown").second.contains("Pw4711"));
  }

  Loaded l(Basic);
  bool shown = false;
  l.f.ExecPreview = [&](TReportPreview& p) {
    shown = true;
    p.show();
    EXPECT_NE(p.findChild<QWidget*>("btnPrintDialog"), nullptr);
    test::SaveScreenshot(p.grab().toImage(), "summary-preview");
  };
  l.f.btnPrint->click();
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tavrilon

namespace tavrilon {
namespace {

TEST(ParamFrameLoad, AccelerationRowsFollowTheBlockVersion) {
  struct Case {
    int iniv;
    bool dva;
    bool timeX, rowsYZ, trigger;
  } cases[] = {{4, false, false, false, false},
               {5, false, true, false, false},
               {7, false, true, true, false},
               {10, true, true, true, true}};
  for (const auto& c : cases) {
    test::ScopedDialogs dialogs;
    Loaded l(Basic);
    auto d = Logger(kAll);
    d->GetFeatures()->SetFeatureAsInteger("INIv", c.iniv);
    if (c.dva) d->GetFeatures()->SetHasFeature("DVA", true);
    l.f.Params().SetDeviceDetails(d);
    l.f.PropagateParams();
    EXPECT_EQ(!l.f.edtAccTimeX->isHidden(), c.timeX) << c.iniv;
    EXPECT_EQ(!l.f.edtAccLevelY->isHidden(), c.rowsYZ) << c.iniv;
    EXPECT_EQ(!l.f.editDVATriggLevel->isHidden(), c.trigger) << c.iniv;
    EXPECT_EQ(!l.f.gbAdvOptions->isHidden(), c.dva) << c.iniv;
  }
}

// The logger keeps as many characters of user information as the switch
// description leaves: those are bold, the notice shows when more is typed.
TEST(ParamFrameUserInfo, BoldPartFollowsTheCapacity) {
  struct Case {
    const char* name;
    QString description;
    int length;
    int capacity;
    bool notice;
  } cases[] = {
      {"no description: 60 of 63 fit", "", 60, 63, false},
      {"15 characters of description leave 47", "Door contact 12", 50, 47, true},
      {"30 characters leave 32", QString(30, QLatin1Char('d')), 40, 32, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedDialogs dialogs;
    Loaded l([&](TParametersEx9& p) {
      Basic(p);
      p.SetExtSw(true);
      p.SetExtSwDesc(c.description.toStdString());
      p.SetUserData(std::string(static_cast<size_t>(c.length), 'u'));
    });
    TParamFrameEx& f = l.f;
    EXPECT_EQ(f.userInfoCapacity, c.capacity);
    EXPECT_EQ(f.txtUserInformation->property("tag").toInt(), c.capacity);
    EXPECT_EQ(!f.lblUserInfoNotice->isHidden(), c.notice);
    QTextCursor cur(f.txtUserInformation->document());
    const auto boldAt = [&](int pos) {
      cur.setPosition(pos + 1);
      return cur.charFormat().fontWeight() == QFont::Bold;
    };
    EXPECT_TRUE(boldAt(std::min(c.length, c.capacity) - 1));
    if (c.length > c.capacity) {
      EXPECT_FALSE(boldAt(c.capacity));
    }
  }
}

}  // namespace
}  // namespace tavrilon
