// The scale dialog: the values shown, what each edit lets through, and values
// read back only when every one of them is sound.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "dialogs_test_support.h"
#include "foundation/tr_settings.h"
#include "foundation/ve_edit.h"
#include "test_support.h"
#include "views/dialogs/set_scale_frm.h"

namespace tavrilon::test {
namespace {

using G = TSetScaleFrm::TGroup;
using F = TSetScaleFrm::TField;

// TScale is filled in the order Max, Min, Step. The line step starts at 0.25, not 0, so that a
// test can tell whether OK has reset it.
struct Scales {
  TScale acc{10, -10, 2};
  TScale temp{30, -20, 5};
  TScale rh{100, 0, 10};
  TScale time{45001.75, 45000.5, 6};
  TScale pressure{2000.9, 0, 100};
  TDateTime lineStep = 0.25;
};

// Each test gets a shown dialog tied to s_: OK writes accepted values back into those records, so
// the tests read s_ afterwards. Members are destroyed in reverse order, so dlg_ goes before the
// scales, the scripted message service and the locale it works with; keep dlg_ last.
class ScaleDialog : public ::testing::Test {
 protected:
  // The pressure texts depend on the unit, so it is set before InputScales fills the edits.
  void SetUp() override {
    TTRSettings::PressureUnit = TTRSettings::TPressureUnit::pumBar;
    dlg_.InputScales(s_.acc, s_.temp, s_.rh, s_.time, s_.pressure, s_.lineStep);
    dlg_.show();
  }
  // PressureUnit is static and outlives the test; without the reset, the psi set in ShowsTheValues
  // would reach later tests.
  void TearDown() override { TTRSettings::PressureUnit = TTRSettings::TPressureUnit::pumBar; }
  // setText replaces the whole text without key events, so it can also place texts that typing
  // might not produce, such as an empty one.
  void Set(G g, F f, const char* text) { dlg_.Edit(g, f)->setText(QString::fromUtf8(text)); }
  // OK pressed (without moving the focus).
  void PressOk() { dlg_.OkButton()->click(); }

  ScopedLocale locale_{"C"};
  ScopedDialogs dialogs_;
  Scales s_;
  TSetScaleFrm dlg_;
};

TEST_F(ScaleDialog, ShowsTheValues) {
  EXPECT_EQ(dlg_.Edit(G::gAcc, F::fMax)->text(), "10.0");
  EXPECT_EQ(dlg_.Edit(G::gAcc, F::fMin)->text(), "-10.0");
  EXPECT_EQ(dlg_.Edit(G::gRh, F::fStep)->text(), "10.0");
  EXPECT_EQ(dlg_.Edit(G::gTime, F::fStep)->text(), "6.0");
  EXPECT_EQ(dlg_.Edit(G::gPressure, F::fMax)->text(), "2000.9") << "mbar: whole numbers unless it has decimals";
  // A whole pressure in mbar has no decimal, while the other scales show at least one: 0 gives "0"
  // here but a humidity of 10 gives "10.0".
  EXPECT_EQ(dlg_.Edit(G::gPressure, F::fMin)->text(), "0");
  // Only the time step shows of the time scale.
  EXPECT_TRUE(dlg_.Edit(G::gTime, F::fStep)->isVisible());
  EXPECT_FALSE(dlg_.Edit(G::gTime, F::fMax)->isVisible());
  EXPECT_FALSE(dlg_.Edit(G::gTime, F::fMin)->isVisible());
  SaveScreenshot(dlg_, "set_scale");

  Scales other;
  // The unit and the German locale are both in place before the second dialog is filled, as its
  // texts have to follow them: 29.04 becomes "29,04". dlg_ was filled earlier and is not checked
  // again.
  TTRSettings::PressureUnit = TTRSettings::TPressureUnit::puPSI;
  other.pressure = {29.04, 0, 1.76};
  ScopedLocale german("de_DE.UTF-8");
  TSetScaleFrm psi;
  psi.InputScales(other.acc, other.temp, other.rh, other.time, other.pressure, other.lineStep);
  EXPECT_EQ(psi.Edit(G::gPressure, F::fMax)->text(), "29,04");
  EXPECT_EQ(psi.Edit(G::gPressure, F::fStep)->text(), "1,76");
  EXPECT_EQ(psi.Edit(G::gTemp, F::fMin)->text(), "-20,0");
}

TEST_F(ScaleDialog, EditsLetThroughWhatTheirScaleTakes) {
  struct Case {
    G group;
    const char* typed;
    const char* shown;
  } cases[] = {
      {G::gRh, "-5x0.5", "-50.5"},    // humidity, temperature, acceleration: digits,
      {G::gTemp, "-5x0.5", "-50.5"},  // the decimal separator and the minus
      {G::gAcc, "-5x0", "-50"},
      {G::gPressure, "1e3", "1e3"},   // pressure edits do not filter
  };
  // Real key events are sent, since the filter acts on typing. Of "-5x0.5" only the x is dropped,
  // which leaves "-50.5"; the e of "1e3" stays in a pressure edit.
  for (const Case& c : cases) {
    TVEEdit* e = dlg_.Edit(c.group, F::fStep);
    e->clear();
    e->setFocus();
    QTest::keyClicks(e, c.typed);
    EXPECT_EQ(e->text(), c.shown) << c.typed;
  }
}

TEST_F(ScaleDialog, SoundValuesAreWrittenBack) {
  Set(G::gRh, F::fMax, "100");
  Set(G::gRh, F::fMin, "20.5");
  Set(G::gAcc, F::fMax, "2.5");
  Set(G::gTemp, F::fStep, "2");
  Set(G::gPressure, F::fMin, "900");
  Set(G::gTime, F::fStep, "4");
  PressOk();
  // The streamed front() is evaluated only when the check fails, that is when there is a message,
  // so an empty list does no harm.
  EXPECT_TRUE(dialogs_->Dialogs().empty()) << dialogs_->Dialogs().front().text;
  EXPECT_EQ(dlg_.result(), QDialog::Accepted);
  EXPECT_EQ(s_.rh.Max, 100);
  EXPECT_EQ(s_.rh.Min, 20.5);
  EXPECT_EQ(s_.acc.Max, 2.5);
  EXPECT_EQ(s_.temp.Step, 2);
  EXPECT_EQ(s_.pressure.Min, 900);
  EXPECT_EQ(s_.pressure.Max, 2000.9) << "left as shown";
  EXPECT_EQ(s_.time.Step, 4);
  // The time range is kept exactly (its texts show whole seconds only).
  EXPECT_EQ(s_.time.Max, 45001.75);
  EXPECT_EQ(s_.time.Min, 45000.5);
  // An accepted OK sets the line step to 0, from the 0.25 it was given.
  EXPECT_EQ(s_.lineStep, 0);
}

// Axes as auto-scaling leaves them (a humidity axis reaching below 0 and past
// 100, steps of odd size): each shown as it is, sign and decimals, and OK
// without an edit refuses nothing and leaves every axis exactly as it was.
TEST(ScaleDialogUntouched, ShowsEachAxisAsItIsAndOkKeepsIt) {
  struct Case {
    const char* name;
    TTRSettings::TPressureUnit unit;
    TScale rh, temp, acc, pressure;
    // The rows must keep the order of groups[] below, and the columns that of TField, because the
    // loops index both by number.
    const char* texts[4][3];  // rh, temp, acc, pressure: Max, Min, Step
  } cases[] = {
      {"auto-scaled noise", TTRSettings::TPressureUnit::pumBar, {101.5, -10, 11.5}, {41.5, -21.3, 2.9},
       {32, -32, 6.4}, {1040, 760, 2.9},
       {{"101.5", "-10.0", "11.5"}, {"41.5", "-21.3", "2.9"}, {"32.0", "-32.0", "6.4"}, {"1040", "760", "2.9"}}},
      {"small humidity minimum", TTRSettings::TPressureUnit::pumBar, {100.25, -1, 0.125}, {1.0 / 3, -0.05, 1e-3},
       {2.5, 0, 0.25}, {1013.25, 999.9, 0.5},
       {{"100.25", "-1.0", "0.125"}, {"0.333333", "-0.05", "0.001"}, {"2.5", "0.0", "0.25"},
        {"1013.25", "999.9", "0.5"}}},
      {"psi", TTRSettings::TPressureUnit::puPSI, {100, 0, 10}, {30, -20, 5}, {10, -10, 2}, {15.08, 11.0, 0.29},
       {{"100.0", "0.0", "10.0"}, {"30.0", "-20.0", "5.0"}, {"10.0", "-10.0", "2.0"}, {"15.08", "11.0", "0.29"}}},
  };
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    ScopedLocale scoped(locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + locale);
      TTRSettings::PressureUnit = c.unit;
      ScopedDialogs dialogs;
      Scales s;
      s.rh = c.rh;
      s.temp = c.temp;
      s.acc = c.acc;
      s.pressure = c.pressure;
      // This copy is needed because the dialog writes into s itself on OK.
      const Scales before = s;
      TSetScaleFrm dlg;
      dlg.InputScales(s.acc, s.temp, s.rh, s.time, s.pressure, s.lineStep);
      dlg.show();
      const G groups[4] = {G::gRh, G::gTemp, G::gAcc, G::gPressure};
      for (int g = 0; g < 4; ++g)
        for (int f = 0; f < 3; ++f) {
          // The cast relies on fMax, fMin and fStep being 0, 1 and 2. The expected texts are
          // written with a point, which becomes a comma for the German run.
          QString want = QString::fromUtf8(c.texts[g][f]);
          if (std::string(locale) != "C") want.replace('.', ',');
          EXPECT_EQ(dlg.Edit(groups[g], static_cast<F>(f))->text(), want) << g << "/" << f;
        }
      if (std::string(c.name) == "auto-scaled noise" && std::string(locale) == "C")
        SaveScreenshot(dlg, "set_scale_negative_humidity");
      // Through every edit and out again, as a user tabbing along would.
      for (int g = 0; g < 4; ++g)
        for (int f = 0; f < 3; ++f) {
          // Moving the focus on makes each edit lose it in turn, so the check on leaving runs too.
          // A humidity maximum of 101.5 that nobody edited must pass it without a message.
          dlg.Edit(groups[g], static_cast<F>(f))->setFocus();
          QApplication::processEvents();
        }
      dlg.OkButton()->click();
      // Lets a message that was only queued appear before the list is checked for being empty.
      QApplication::processEvents();
      EXPECT_TRUE(dialogs->Dialogs().empty()) << dialogs->Dialogs().front().text;
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
      // The comparison is exact on purpose. A temperature maximum of 1/3 shows as "0.333333", and
      // reading that text back would give a different number, so an unedited value has to keep its
      // original. The time scale is compared too, though no case changes it.
      for (auto [got, was] : {std::pair{s.rh, before.rh}, {s.temp, before.temp}, {s.acc, before.acc},
                              {s.pressure, before.pressure}, {s.time, before.time}}) {
        EXPECT_EQ(got.Max, was.Max);
        EXPECT_EQ(got.Min, was.Min);
        EXPECT_EQ(got.Step, was.Step);
      }
    }
  }
  // There is no fixture here to restore the unit, and the last case leaves it at psi.
  TTRSettings::PressureUnit = TTRSettings::TPressureUnit::pumBar;
}

// Each refused value: a message, the dialog stays open, no record changes
// (not even those read before the wrong one).
TEST_F(ScaleDialog, UnsoundValuesAreRefusedOnOk) {
  // Each case spoils one field. A temperature minimum of 30 equals the maximum, so equal limits
  // are refused as well; a humidity minimum of 101 is reported for passing 100, not for exceeding
  // the maximum.
  struct Case {
    G group;
    F field;
    const char* text;
    const char* message;
  } cases[] = {
      {G::gRh, F::fMax, "100.5", "Rh value must be less than or equal to 100"},
      {G::gRh, F::fMin, "101", "Rh value must be less than or equal to 100"},
      {G::gAcc, F::fStep, "0", "Acc Scale: Step must be greater than 0"},
      {G::gTime, F::fStep, "0", "Time Scale: Step must be greater than 0"},
      {G::gTemp, F::fMin, "30", "Temp Scale: Max must be greater than Min"},
      {G::gPressure, F::fMax, "-1", "Pressure Scale: Max must be greater than Min"},
      {G::gPressure, F::fStep, "lots", "'lots' is not a valid floating point value"},
      {G::gAcc, F::fMin, "", "'' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Scales before = s_;
    const QString old = dlg_.Edit(c.group, c.field)->text();
    // If values were stored as they are read, s_.acc.Max would turn from 10 into 5 before the
    // later field is refused.
    Set(G::gAcc, F::fMax, "5");  // read first, and sound
    Set(c.group, c.field, c.text);
    const size_t shown = dialogs_->Dialogs().size();
    PressOk();
    // Exactly one message per OK, and an ASSERT because back() below needs an entry.
    ASSERT_EQ(dialogs_->Dialogs().size(), shown + 1);
    EXPECT_EQ(dialogs_->Dialogs().back().text, c.message);
    EXPECT_EQ(dialogs_->Dialogs().back().type, TMsgDlgType::mtError);
    EXPECT_TRUE(dlg_.isVisible());
    EXPECT_EQ(s_.acc.Max, before.acc.Max);
    EXPECT_EQ(s_.rh.Max, before.rh.Max);
    EXPECT_EQ(s_.lineStep, before.lineStep);
    // The focus goes to the field at fault, except when Max is not above Min: then it goes to Max.
    // Among these cases that applies to the temperature minimum alone; the humidity and
    // acceleration minimums fail on their own text.
    EXPECT_EQ(dlg_.focusWidget(), dlg_.Edit(c.group, c.field == F::fMin && c.group != G::gRh &&
                                                                   c.group != G::gAcc
                                                               ? F::fMax
                                                               : c.field));
    // Puts the sound text back, so that the next refusal comes from its own field.
    Set(c.group, c.field, old.toUtf8().constData());
  }
}

// Leaving a humidity limit above 100 says so and puts the focus back.
TEST_F(ScaleDialog, HumidityAbove100IsRefusedOnLeaving) {
  TVEEdit* max = dlg_.Edit(G::gRh, F::fMax);
  max->setFocus();
  // Exactly 100 is still allowed, so Tab moves on without a message.
  max->setText("100");
  QTest::keyClick(max, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_TRUE(dialogs_->Dialogs().empty());
  EXPECT_NE(dlg_.focusWidget(), max);

  max->setFocus();
  max->setText("100.5");
  QTest::keyClick(max, Qt::Key_Tab);
  // The message need not be there when keyClick returns, so the test waits up to 5 s for it.
  ASSERT_TRUE(WaitUntil([&] { return !dialogs_->Dialogs().empty(); }, std::chrono::seconds(5)));
  QApplication::processEvents();
  EXPECT_EQ(dialogs_->Dialogs().back().text, "Rh value must be less than or equal to 100");
  // Putting the focus back must not raise the message a second time.
  EXPECT_EQ(dialogs_->Dialogs().size(), 1u);
  EXPECT_EQ(dlg_.focusWidget(), max);
  // And again on OK.
  PressOk();
  // click() does not move the focus, so this second message comes from the check on OK, not from
  // leaving the edit.
  EXPECT_EQ(dialogs_->Dialogs().size(), 2u);
  EXPECT_TRUE(dlg_.isVisible());
}

}  // namespace
}  // namespace tavrilon::test
