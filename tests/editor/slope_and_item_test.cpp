#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QChart>
#include <QChartView>
#include <QFocusEvent>
#include <QLineSeries>
#include <QTest>
#include <functional>

#include "../common/screenshot.h"
#include "../common/scripted_user_interaction.h"
#include "../common/test_support.h"
#include "app/params/calc_pressure_slope.h"
#include "app/params/edit_ggv_frm.h"
#include "foundation/dos_date_range.h"
#include "typing.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

// Answers the next calculator with `answer` and clears the hook afterwards.
struct ScopedSlopeHook {
  explicit ScopedSlopeHook(std::function<int(TCalcPressureSlope&)> answer) {
    TCalcPressureSlope::ExecHook = std::move(answer);
  }
  ~ScopedSlopeHook() { TCalcPressureSlope::ExecHook = {}; }
};

QString Num(double v) { return UserLocale().toString(v, 'f', 1); }

TEST(SlopeCalculator, OpensOnTheCallersLineAndReturnsTheSlope) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    test::ScopedDialogs dialogs;
    QString p2, shownSlope;
    {
      ScopedSlopeHook hook([&](TCalcPressureSlope& d) {
        p2 = d.Pressure2()->text();
        shownSlope = d.Slope()->text();
        d.Temp2()->setText(Num(-10));  // a new second point: 1000 + (-30) * 2 = 940
        d.Pressure2()->setText(QStringLiteral("940"));
        d.accept();
        return d.result();
      });
      double slope = 2;
      EXPECT_TRUE(TCalcPressureSlope::CalculateSlope(1000, 20, slope));
      EXPECT_DOUBLE_EQ(slope, 2);
    }
    EXPECT_EQ(p2, "960");  // Temperature 2 starts at 0
    EXPECT_EQ(shownSlope, Num(2));
    {
      // Cancel leaves the caller's slope alone.
      ScopedSlopeHook hook([](TCalcPressureSlope& d) {
        d.Temp2()->setText(Num(5));
        d.reject();
        return d.result();
      });
      double slope = 2;
      EXPECT_FALSE(TCalcPressureSlope::CalculateSlope(1000, 20, slope));
      EXPECT_DOUBLE_EQ(slope, 2);
    }
    EXPECT_TRUE(dialogs->Texts().empty());
  }
}

TEST(SlopeCalculator, ASlopeThatRoundsToZeroShowsNoSign) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    test::ScopedDialogs dialogs;
    struct Case {
      const char* name;
      const char* pressure2;
      double temp2;
    } cases[] = {
        {"a level line to the left: 0 / -20", "1000", 0},
        {"a slope of -0.04", "999", 45},
    };
    ScopedSlopeHook hook([&](TCalcPressureSlope& d) {
      EXPECT_EQ(d.Slope()->text(), Num(0)) << "as opened";
      for (const auto& c : cases) {
        d.Pressure2()->setText(QString::fromLatin1(c.pressure2));
        d.Temp2()->setText(Num(c.temp2));
        EXPECT_TRUE(d.UpdateSlope(false)) << c.name;
        EXPECT_EQ(d.Slope()->text(), Num(0)) << c.name;
      }
      d.reject();
      return d.result();
    });
    double slope = 0;
    TCalcPressureSlope::CalculateSlope(1000, 20, slope);
    EXPECT_TRUE(dialogs->Texts().empty());
  }
}

TEST(SlopeCalculator, EqualTemperaturesAreRefused) {
  test::ScopedDialogs dialogs;
  TCalcPressureSlope d;
  d.Pressure1()->setText("1000");
  d.Temp1()->setText("20");
  d.Pressure2()->setText("960");
  d.Temp2()->setText("20");
  d.Slope()->setText("2");
  d.show();
  d.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return d.isActiveWindow(); }));
  d.accept();
  EXPECT_TRUE(d.isVisible());  // still open
  ASSERT_EQ(dialogs->Texts().size(), 1u);
  EXPECT_EQ(dialogs->Texts()[0], "Invalid value for Temperature 2");
  EXPECT_TRUE(d.Temp2()->hasFocus());
  EXPECT_EQ(d.Temp2()->selectedText(), "20");
  // An empty edit is refused too, the focus on it.
  d.Temp2()->setText("0");
  d.Pressure1()->clear();
  EXPECT_FALSE(d.UpdateSlope(true));
  EXPECT_TRUE(d.Pressure1()->hasFocus());
  d.reject();
}

TEST(SlopeCalculator, DraggingThePointChangesTemperatureAndSlope) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    test::ScopedDialogs dialogs;
    TCalcPressureSlope d;
    d.Pressure1()->setText("1000");
    d.Temp1()->setText(Num(20));
    d.Pressure2()->setText("960");
    d.Temp2()->setText(Num(0));
    d.Slope()->setText(Num(2));
    ASSERT_TRUE(d.UpdateSlope(false));
    d.UpdateGraph();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QWidget* port = d.ChartView()->viewport();
    QChart* chart = d.ChartView()->chart();
    const auto at = [&](QPointF value) { return d.ChartView()->mapFromScene(chart->mapToPosition(value, d.Series())); };
    const QPoint from = at({0, 960});
    const QPoint to = at({-10, 960});
    test::SaveScreenshot(d, "slope_calculator");
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(port, (from + to) / 2);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, to);
    bool ok = false;
    const double t2 = UserLocale().toDouble(d.Temp2()->text(), &ok);
    ASSERT_TRUE(ok) << d.Temp2()->text().toStdString();
    EXPECT_NEAR(t2, -10, 1.0);
    EXPECT_NEAR(d.Slope()->ToFloat(), (1000 - d.Pressure2()->ToFloat()) / (20 - t2), 0.06);
    EXPECT_NE(d.Slope()->text(), Num(2));
    EXPECT_NEAR(d.Series()->at(1).x(), t2, 1e-9);  // the chart follows the edits
    EXPECT_TRUE(dialogs->Texts().empty());
    d.reject();
  }
}

// ---------------------------------------------------------------- item editor

struct ScopedItemHook {
  explicit ScopedItemHook(std::function<int(TEditGGVFrm&)> answer) { TEditGGVFrm::ExecHook = std::move(answer); }
  ~ScopedItemHook() { TEditGGVFrm::ExecHook = {}; }
};

void Periodic(TGGVItem& item, int on, int period) {
  item.SetGSMMode(params::gmIntervall);
  item.SetGSMOn(on);
  item.SetGSMIntervall(period);
}

const TFeatures kAll{TFeature::dfAcc,   TFeature::dfTemp, TFeature::dfRh, TFeature::dfAngle,
                     TFeature::dfExtSw, TFeature::dfGPS,  TFeature::dfGSM};

TEST(ItemEditor, FlightModeClearsAndRestores) {
  TEditGGVFrm d;
  d.GGVItem().SetAlarms(TFeatures{TFeature::dfAcc, TFeature::dfTemp});
  d.GGVItem().SetGSMMode(params::gmOn);
  d.SetAvailableFeatures(kAll);  // no pressure
  d.SetGPSEnabled(true);
  ScopedItemHook hook([&](TEditGGVFrm& dlg) {
    dlg.show();
    EXPECT_TRUE(dlg.AlarmBoxes()[0]->isChecked());
    EXPECT_FALSE(dlg.AlarmBoxes()[5]->isEnabled());  // no pressure on this logger
    test::SaveScreenshot(dlg, "item_editor");
    QTest::mouseClick(dlg.FlightModeBox(), Qt::LeftButton);
    for (QCheckBox* b : dlg.AlarmBoxes()) EXPECT_FALSE(b->isChecked() || b->isEnabled());
    EXPECT_FALSE(dlg.ReceiveCalls()->isChecked());
    EXPECT_EQ(dlg.PieValues(), (TPieValues{1, 0}));  // calls off: all off
    QTest::mouseClick(dlg.FlightModeBox(), Qt::LeftButton);
    EXPECT_TRUE(dlg.AlarmBoxes()[0]->isEnabled());
    EXPECT_FALSE(dlg.AlarmBoxes()[0]->isChecked());  // ticks stay cleared
    EXPECT_FALSE(dlg.AlarmBoxes()[5]->isEnabled());  // still no pressure
    QTest::mouseClick(dlg.FlightModeBox(), Qt::LeftButton);
    dlg.accept();
    return dlg.result();
  });
  ASSERT_EQ(d.Exec(), QDialog::Accepted);
  EXPECT_TRUE(d.GGVItem().FlightMode());
  EXPECT_TRUE(d.GGVItem().NoAlarms());
  EXPECT_EQ(d.GGVItem().GSMMode(), params::gmOff);
}

// The focus leaves a number's field: its edit ends (a number typed counts
// only then).
void LeaveField(QSpinBox* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(field, &out);
}

TEST(ItemEditor, OnTimeAndPeriodStayInStep) {
  TEditGGVFrm d;
  d.GGVItem().SetExtInterval(true);
  Periodic(d.GGVItem(), 0xC001, 0xC002);  // 1 h every 2 h
  d.SetAvailableFeatures(kAll);
  ScopedItemHook hook([&](TEditGGVFrm& dlg) {
    dlg.show();
    EXPECT_TRUE(dlg.Periodic()->isChecked());
    const double hour = 1.0 / 24;
    EXPECT_NEAR(dlg.PieValues().on, hour, 1e-12);
    EXPECT_NEAR(dlg.PieValues().off, hour, 1e-12);
    const auto type = [](QSpinBox* field, const char* text) {
      field->selectAll();
      QTest::keyClicks(field, text);
      LeaveField(field);
    };
    // The period down to 30 minutes lowers the on-time with it.
    type(dlg.Period()->MinutesEdit(), "30");
    type(dlg.Period()->HoursEdit(), "0");
    EXPECT_EQ(dlg.OnTime()->Value(), 1800);
    EXPECT_EQ(dlg.Period()->Value(), 1800);
    // The on-time up to 3 hours raises the period.
    type(dlg.OnTime()->MinutesEdit(), "0");
    type(dlg.OnTime()->HoursEdit(), "3");
    EXPECT_EQ(dlg.OnTime()->Value(), 10800);
    EXPECT_EQ(dlg.Period()->Value(), 10800);
    EXPECT_EQ(dlg.PieValues(), (TPieValues{0, 3.0 / 24}));
    // Calls during the entire timespan: all on.
    QTest::mouseClick(dlg.EntireTimespan(), Qt::LeftButton);
    EXPECT_EQ(dlg.PieValues(), (TPieValues{0, 1}));
    EXPECT_FALSE(dlg.OnTime()->isEnabled());
    dlg.reject();
    return dlg.result();
  });
  EXPECT_EQ(d.Exec(), QDialog::Rejected);
}

TEST(ItemEditor, OkIsRefusedWhileTheModemWouldNeverBeOn) {
  test::ScopedDialogs dialogs;
  TEditGGVFrm d;
  Periodic(d.GGVItem(), 0, 600);
  d.GGVItem().SetGSMNewData(true);
  d.SetAvailableFeatures(kAll);
  ScopedItemHook hook([&](TEditGGVFrm& dlg) {
    dlg.show();
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dialogs->Texts(),
              std::vector<std::string>{
                  "The GSM modem is set to accept incomming calls periodically, but will never be switched on."});
    dlg.OnTime()->MinutesEdit()->selectAll();
    QTest::keyClicks(dlg.OnTime()->MinutesEdit(), "5");
    LeaveField(dlg.OnTime()->MinutesEdit());
    dlg.accept();
    return dlg.result();
  });
  ASSERT_EQ(d.Exec(), QDialog::Accepted);
  // The item takes what the controls show.
  EXPECT_EQ(d.GGVItem().GSMMode(), params::gmIntervall);
  EXPECT_EQ(d.GGVItem().GSMOn(), 300);
  EXPECT_EQ(d.GGVItem().GSMIntervall(), 600);
  EXPECT_TRUE(d.GGVItem().GSMNewData());
}

// A period of no length that starts a fraction of a second after a record
// stop at the last date a logger holds (its start computed in days) opens
// with To at that stop: the pickers hold whole seconds, and To is no earlier
// than From there.  (It once brought To to From and back for ever.)
TEST(ItemEditor, APeriodOfNoLengthWithinASecondOpens) {
  const TDateTime from = kLastLoggerDateTime + 0.4 / 86400;
  TEditGGVFrm d;
  TGGVItem_v4& item = d.GGVItem();
  item.SetStartMode(params::smTimestamp);
  item.SetStopMode(params::smTimestamp);
  item.SetStart(from);
  item.SetStop(from);
  d.SetIsLastItem(true);
  d.SetLatestStop(kLastLoggerDateTime);
  d.SetAvailableFeatures(kAll);
  ScopedItemHook hook([&](TEditGGVFrm& dlg) {
    EXPECT_EQ(Text(dlg.StopEditor()->DateTime()), "2043-12-31 23:59:58");
    EXPECT_TRUE(dlg.StopNote()->isHidden());
    dlg.reject();
    return dlg.result();
  });
  EXPECT_EQ(d.Exec(), QDialog::Rejected);
}

// "To" typed before "From" in the date or in the time, as a keyboard sends
// it: once the picker is left, To shows From and the note under it says
// why, and OK hands over a period that ends where it begins, never before.
// A To after From is taken as typed, and the note goes.
TEST(ItemEditor, ToIsKeptAtOrAfterFrom) {
  test::ScopedLocale scoped("C");
  const TDateTime from = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);
  const struct {
    const char* name;
    TDateTime to;          // the period's stop as the dialog opens
    bool date;             // typed into the date picker, else the time picker
    const char* section;   // clicked into
    const char* keys;
    TDateTime shown;       // To once the picker is left
    const char* note;      // under To; "" for none
  } cases[] = {
      // Refused: To keeps what it held, and the note names From as the limit.
      {"the start's day over 12 Jan 00:00", EncodeDateTime(2027, 1, 12, 0, 0, 0, 0), true, "12", "10",
       EncodeDateTime(2027, 1, 12, 0, 0, 0, 0),
       "10 Jan 2027 00:00:00 lies before the earliest date allowed here, 10 Jan 2027 08:00:00."},
      {"06 o'clock on the start's day", EncodeDateTime(2027, 1, 10, 12, 0, 0, 0), false, "12", "06",
       EncodeDateTime(2027, 1, 10, 12, 0, 0, 0),
       "10 Jan 2027 06:00:00 lies before the earliest date allowed here, 10 Jan 2027 08:00:00."},
      {"09 o'clock on the start's day", EncodeDateTime(2027, 1, 10, 12, 0, 0, 0), false, "12", "09",
       EncodeDateTime(2027, 1, 10, 9, 0, 0, 0), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEditGGVFrm d;
    d.GGVItem().SetStart(from);
    d.GGVItem().SetStop(c.to);
    d.SetAvailableFeatures(kAll);
    d.SetIsLastItem(true);
    ScopedItemHook hook([&](TEditGGVFrm& dlg) {
      dlg.show();
      dlg.activateWindow();
      EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &dlg; }));
      EXPECT_FALSE(dlg.StopNote()->isVisible());
      TDateTimeFrm* to = dlg.StopEditor();
      QDateTimeEdit* picker = c.date ? static_cast<QDateTimeEdit*>(to->DateEdit()) : to->TimeEdit();
      ClickSection(picker, QString::fromLatin1(c.section));
      QTest::keyClicks(picker, QString::fromLatin1(c.keys));
      dlg.ReceiveCalls()->setFocus();  // the picker left
      EXPECT_TRUE(test::WaitUntil([&] { return !picker->hasFocus(); }));
      EXPECT_EQ(IsoDateTimeText(to->DateTime()), IsoDateTimeText(c.shown));
      EXPECT_EQ(dlg.StopNote()->isVisible(), *c.note != 0);
      if (*c.note) {
        EXPECT_EQ(dlg.StopNote()->text().toStdString(), c.note);
        test::SaveScreenshot(dlg, "item_editor_to_before_from");
      }
      dlg.OkButton()->click();
      return dlg.result();
    });
    ASSERT_EQ(d.Exec(), QDialog::Accepted);
    EXPECT_EQ(IsoDateTimeText(d.GGVItem().GetStop()), IsoDateTimeText(c.shown));
    EXPECT_FALSE(d.GGVItem().StopsBeforeStart());
  }
}

// Enter that ends a refused edit of To keeps the dialog open, with the line
// under To and "From" in the editors' format; the next Enter presses OK.
TEST(ItemEditor, EnterThatEndsARefusedEditOfToKeepsTheDialogOpen) {
  test::ScopedLocale scoped("C");
  const TDateTime from = EncodeDateTime(2027, 3, 1, 15, 10, 44, 0);
  const TDateTime to = EncodeDateTime(2027, 3, 12, 15, 10, 44, 0);
  const struct {
    const char* name;
    const char* section;  // of To's date picker ("@..": its time picker)
    const char* keys;
    const char* note;
  } cases[] = {
      {"a day past the record's stop", "12", "15", "15 Mar 2027 15:10:44 lies after the latest date allowed here"},
      {"a day no month has", "12", "35", "there is no day 35"},
      {"an hour there is none of", "@15", "25", "there is no hour 25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEditGGVFrm d;
    d.GGVItem().SetStart(from);
    d.GGVItem().SetStop(to);
    d.SetAvailableFeatures(kAll);
    d.SetIsLastItem(true);
    d.SetLatestStop(EncodeDateTime(2027, 3, 13, 8, 0, 0, 0));
    ScopedItemHook hook([&](TEditGGVFrm& dlg) {
      dlg.show();
      dlg.activateWindow();
      EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &dlg; }));
      EXPECT_EQ(dlg.StartLabel()->text().toStdString(), "1 Mar 2027 15:10:44");
      TDateTimeFrm* stop = dlg.StopEditor();
      const bool time = c.section[0] == '@';
      QDateTimeEdit* picker = time ? static_cast<QDateTimeEdit*>(stop->TimeEdit()) : stop->DateEdit();
      ClickSection(picker, QString::fromLatin1(time ? c.section + 1 : c.section));
      TypeAsAKeyboard(picker, QString::fromLatin1(c.keys));
      PressKey(Qt::Key_Return);
      EXPECT_TRUE(dlg.isVisible()) << "Enter that ended a refused edit closed the dialog";
      EXPECT_EQ(IsoDateTimeText(stop->DateTime()), IsoDateTimeText(to));
      EXPECT_TRUE(dlg.StopNote()->isVisible());
      EXPECT_NE(dlg.StopNote()->text().toStdString().find(c.note), std::string::npos)
          << dlg.StopNote()->text().toStdString();
      if (!time && *c.keys == '1') test::SaveScreenshot(dlg, "item_editor_enter_refused");
      PressKey(Qt::Key_Return);
      EXPECT_FALSE(dlg.isVisible()) << "the next Enter presses OK";
      return dlg.result();
    });
    ASSERT_EQ(d.Exec(), QDialog::Accepted);
    EXPECT_EQ(IsoDateTimeText(d.GGVItem().GetStop()), IsoDateTimeText(to));
  }
}

}  // namespace
}  // namespace tavrilon
