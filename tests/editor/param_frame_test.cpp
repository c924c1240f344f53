/*
 * Checks that the parameter frame and the parameter set behind it agree after loading, editing,
 * saving and reloading. A test gives the frame's set its device details, fills it, and calls
 * PropagateParams to carry it into the controls; LeaveAllControls then exercises the way back from
 * controls to set. ExpectConsistent compares both sides control by control, while Dump flattens a
 * set into a map so that two states can be compared as a whole. Device details go in before the
 * set is propagated, because the functions a logger lacks must show as unavailable.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <map>

#include "../common/screenshot.h"
#include "../common/scripted_user_interaction.h"
#include "../common/test_support.h"
#include "app/params/edit_ggv_frm.h"
#include "app/params/param_frame_ex.h"
#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "editor_fixtures.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

using test::Logger;

// A set with every function on, some of them linked across tabs.
void FillAllOn(TParametersEx9& p) {
  p.SetStart(EncodeDateTime(2026, 1, 5, 8, 0, 0, 0));
  p.SetStop(EncodeDateTime(2026, 2, 5, 8, 0, 0, 0));
  p.SetAcc(true);
  // Only X is stored although limits follow for all three axes. LoadedSetShowsWhatTheLoggerGets
  // relies on this to find cbAccX ticked and cbAccY clear.
  p.SetAccAxes(params::Xaxis);
  p.SetAccAlarmLevel(1.5);
  p.SetAccAlarmTime(20);
  p.SetAccRegLimitX(0.5);
  p.SetAccRegLimitY(0.5);
  p.SetAccRegLimitZ(0.5);
  p.SetAngleAcc(true);
  p.SetTemp(true);
  p.SetTempI(600);
  p.SetTempLow(-10.5);
  p.SetTempHigh(30);
  p.SetRh(true);
  p.SetRhI(1200);
  p.SetRhLow(20);
  p.SetRhHigh(80);
  p.SetAngle(true);
  p.SetAngleI(300);
  p.SetAngleX(10);
  p.SetAngleY(20);
  p.SetGPS(true);
  p.SetGPSI(3600);
  p.SetGPSSpeed(true);
  p.SetGPSSensors(TFeatures{TFeature::dfAcc, TFeature::dfTemp});
  p.SetGSMEnabled(true);
  p.SetGSMNumber("alarm.example:4000");
  // The load test compares the alarms with exactly this pair after propagation, so a change here
  // needs the same change there.
  p.SetGSMAlarms(TFeatures{TFeature::dfAcc, TFeature::dfTemp});
  p.SetPressure(true);
  p.SetPressureI(600);
  p.SetPressureLow(900);
  p.SetPressureHigh(1100);
  p.SetPressureTemp(20);
  p.SetPressureFact(2);
  p.SetExtSw(true);
  // The length matters: four characters give the user-information capacity of 58 that a later test
  // expects.
  p.SetExtSwDesc("Door");
  p.SetUserData("Cargo 7\r\nHandle with care");
  TGGVItem* item = p.AddGGVItem();
  item->SetAlarms(TFeatures{TFeature::dfTemp});
  item->SetGSMMode(params::gmOn);
  p.RebuildGGVTimes();
}

// Fills the alarm number list before a set is propagated. The first entry is the number FillAllOn
// stores, so that set finds its number in the list.
struct Frame {
  Frame() {
    f.cbGSMNumber->addItem(QStringLiteral("alarm.example:4000"));
    f.cbGSMNumber->addItem(QStringLiteral("backup.example:4000"));
  }
  TParamFrameEx f;
};

// Maps the feature number of a frame function to the matching switch of the set. The numbers run
// from 0 to 7 and then jump to 31 for pressure. An unlisted number yields false, so a new function
// whose box is ticked fails in ExpectConsistent until it gets a case here.
bool ModelFlag(TParametersEx9& p, int feature) {
  switch (feature) {
    case 0:
      return p.Acc();
    case 1:
      return p.Temp();
    case 2:
      return p.Rh();
    case 3:
      return p.Tilt();
    case 4:
      return p.Angle();
    case 5:
      return p.GPS();
    case 6:
      return p.GSMEnabled();
    case 7:
      return p.ExtSw();
    case 31:
      return p.Pressure();
  }
  return false;
}

// What loading promises: boxes, twins, dependents and model agree.
void ExpectConsistent(TParamFrameEx& f, const std::string& what) {
  SCOPED_TRACE(what);
  TParametersEx9& p = f.Params();
  const auto features = p.Features();
  for (const TParamFunction& fn : f.Functions()) {
    // A box counts as on only when it is both enabled and ticked, so a disabled box has to go with
    // a cleared switch in the set.
    const bool on = FrameEnabled(fn.box) && fn.box->isChecked();
    EXPECT_EQ(ModelFlag(p, fn.feature), on) << fn.key;
    // For a function the logger lacks, four things must hold together: no tick, a disabled box,
    // the replacement caption, and state 2 in the slot the function names.
    if (!features->GetHasFeature(fn.key)) {
      EXPECT_FALSE(fn.box->isChecked()) << fn.key;
      EXPECT_FALSE(FrameEnabled(fn.box)) << fn.key;
      EXPECT_EQ(fn.box->text(), "Not available for selected device") << fn.key;
      EXPECT_EQ(f.FuncStates[static_cast<size_t>(fn.slot)], 2) << fn.key;
    }
  }
  const bool gps = f.cbGPSEnabled->isChecked();
  const bool gsm = f.cbGSMEnabled->isChecked();
  for (const TSensorLinks& s : f.SensorLinks()) {
    const bool on = s.enabled->isChecked();
    const auto bit = static_cast<TFeature>(s.feature);
    // The link boxes need both partners. With temperature on and GPS off, for example, the
    // temperature box on the GPS tab and its twin on the sensor tab must both be disabled.
    EXPECT_EQ(FrameEnabled(s.gpsTab), on && gps) << s.feature;
    EXPECT_EQ(FrameEnabled(s.storeGPS), on && gps) << s.feature;
    EXPECT_EQ(FrameEnabled(s.gsmTab), on && gsm) << s.feature;
    EXPECT_EQ(FrameEnabled(s.sendGSM), on && gsm) << s.feature;
    // The twins are compared only while the sensor is on; with the sensor off their ticks may
    // differ without failing the test.
    if (on) {
      EXPECT_EQ(s.storeGPS->isChecked(), s.gpsTab->isChecked()) << s.feature;
      EXPECT_EQ(s.sendGSM->isChecked(), s.gsmTab->isChecked()) << s.feature;
    }
    // The set's bits follow the box on the GPS or GSM tab, and this must hold even when the sensor
    // itself is off.
    EXPECT_EQ(p.GPSSensors().Contains(bit), s.gpsTab->isChecked()) << s.feature;
    EXPECT_EQ(p.GSMAlarms().Contains(bit), s.gsmTab->isChecked()) << s.feature;
    for (QWidget* g : s.groups) EXPECT_EQ(FrameEnabled(g), on) << s.feature;
  }
  // The axis boxes are held against the set only while acceleration is on.
  if (f.cbAccEnabled->isChecked()) {
    EXPECT_EQ(p.AccAxes().testFlag(params::Xaxis), f.cbAccX->isChecked());
    EXPECT_EQ(p.AccAxes().testFlag(params::Yaxis), f.cbAccY->isChecked());
    EXPECT_EQ(p.AccAxes().testFlag(params::Zaxis), f.cbAccZ->isChecked());
  }
  EXPECT_EQ(FrameEnabled(f.btnAdd), gsm);
}

// The model's stored values, property by property, with its periods.
std::map<std::string, std::string> Dump(TParametersEx9& p) {
  std::map<std::string, std::string> out;
  // Walking the Qt meta-object means a property added to the set is compared without a change
  // here.
  const QMetaObject* mo = p.metaObject();
  for (int i = 0; i < mo->propertyCount(); ++i) {
    const QMetaProperty prop = mo->property(i);
    const QVariant v = prop.read(&p);
    out[prop.name()] = v.canConvert<QString>() ? v.toString().toStdString() : std::to_string(v.toInt());
  }
  // The alarm periods are not covered by the property loop, so each gets its own key, GGV0, GGV1
  // and so on. A lost, added or reordered period then shows up as a difference between two dumps.
  for (int i = 0; i < p.GGVs().Count(); ++i) {
    const TGGVItem* g = p.GGVs().Item(i);
    out["GGV" + std::to_string(i)] =
        g->StartString() + " " + g->StopString() + " " + std::to_string(g->Alarms().Bits()) + " " + g->GSMModeString();
  }
  return out;
}

// Runs every combination of locale, set and logger, which is 3 x 8 = 24 fresh frames for each
// locale. No state can leak from one combination into the next except through the map of editable
// results.
TEST(ParamFrame, LoadIsConsistentForEachLoggerAndSet) {
  struct Set {
    const char* name;
    std::function<void(TParametersEx9&)> fill;
  } sets[] = {{"all on", FillAllOn},
              {"all on, no period",
               [](TParametersEx9& p) {
                 FillAllOn(p);
                 p.GGVs().Clear();
               }},
              {"all off", [](TParametersEx9&) {}}};
  struct Device {
    const char* name;
    // A function rather than a finished object, so that the details are made anew for each
    // combination.
    std::function<TRDeviceDetailsPtr()> make;
    // Only the last entry turns this on. It must stay behind "all" in the list, because its result
    // is compared with the one recorded for "all".
    bool readOnly = false;
  } devices[] = {
      {"all", [] { return Logger(test::kAllLoggerFeatures); }},
      {"no GPS",
       [] {
         auto v = test::kAllLoggerFeatures;
         std::erase(v, "GPS");
         return Logger(v);
       }},
      {"no GSM",
       [] {
         auto v = test::kAllLoggerFeatures;
         std::erase(v, "GSM");
         return Logger(v);
       }},
      {"no pressure",
       [] {
         auto v = test::kAllLoggerFeatures;
         std::erase(v, "PRESSURE");
         return Logger(v);
       }},
      {"INIv 5", [] { return Logger(test::kAllLoggerFeatures, 5); }},
      {"INIv 10 with DVA", [] { return Logger(test::kAllLoggerFeatures, 10, true); }},
      {"tilt logger", [] { return Logger(test::kAllLoggerFeatures, 7, false, true); }},
      {"read-only", [] { return Logger(test::kAllLoggerFeatures); }, true},
  };
  // Keyed by locale and set, this holds what the editable "all" logger produced, for the read-only
  // run to be measured against.
  std::map<std::string, std::map<std::string, std::string>> editable;
  for (const char* locale : test::kTestLocales) {
    for (const auto& set : sets) {
      for (const auto& dev : devices) {
        // The locale is switched before the frame is built, so that the controls are created as
        // well as filled under it.
        test::ScopedLocale scoped(locale);
        test::ScopedDialogs dialogs;
        Frame fr;
        TParamFrameEx& f = fr.f;
        f.SetIsReadOnly(dev.readOnly);
        f.Params().SetDeviceDetails(dev.make());
        set.fill(f.Params());
        f.ShowTabMsg = false;
        f.PropagateParams();
        f.ShowTabMsg = true;
        const std::string what = std::string(locale) + " / " + set.name + " / " + dev.name;
        ExpectConsistent(f, what);
        // Read only shows the set as the editable frame does, changing nothing
        // (the default set starts now, when it is made).
        const std::string shown = std::string(locale) + " / " + set.name;
        auto model = Dump(f.Params());
        model.erase("Start");
        model.erase("Stop");
        if (!dev.readOnly && std::string(dev.name) == "all") editable[shown] = model;
        // The set's GSM alarms stay when the GSM tick makes the default period.
        if (set.fill != nullptr && std::string(set.name).starts_with("all on") && std::string(dev.name) == "all") {
          EXPECT_EQ(f.Params().GSMAlarms(), (TFeatures{TFeature::dfAcc, TFeature::dfTemp})) << what;
        }
        if (dev.readOnly) {
          EXPECT_EQ(f.cbAccEnabled->text(), "Enabled (Read only)") << what;
          EXPECT_EQ(model, editable[shown]) << what;
        }
        // Leaving every control changes nothing but the documented corrections.
        const auto before = Dump(f.Params());
        f.LeaveAllControls();
        auto after = Dump(f.Params());
        // A key that disappeared reads as an empty string in the second map, so a lost period
        // fails here as well.
        for (const auto& [key, value] : before) EXPECT_EQ(after[key], value) << what << ": " << key;
        EXPECT_EQ(f.Params().RhAlarmInterval(), 21600) << what;  // the untouched spin shows 255 only
        EXPECT_TRUE(dialogs->Texts().empty()) << what;
      }
    }
  }
}

TEST(ParamFrame, StreamRoundTripGivesTheSameSet) {
  test::ScopedDialogs dialogs;
  Frame a;
  a.f.Params().SetDeviceDetails(Logger(test::kAllLoggerFeatures));
  FillAllOn(a.f.Params());
  a.f.PropagateParams();
  Bytes stream;
  a.f.SaveToStream(stream);
  Frame b;
  // Frame b gets neither device details nor values of its own, so what it shows, unavailable
  // functions included, has to come from the stream.
  b.f.LoadFromStream(stream);
  ExpectConsistent(b.f, "from the stream");
  EXPECT_EQ(Dump(b.f.Params()), Dump(a.f.Params()));
  EXPECT_TRUE(dialogs->Texts().empty());
}

// Each entry of the tilt-level list gives the set the level it names, and
// the saved file and the blocks for a logger hold that level.
TEST(ParamFrame, ChosenTiltLevelIsSavedAndSent) {
  test::ScopedDialogs dialogs;
  const std::string dir = test::MakeTempDir("tilt");
  // List position, level and block code are numbered independently: entry 0 goes with code 4,
  // entry 1 with code 2 and entry 2 with code 3. An index passed straight through would therefore
  // be caught.
  struct Case {
    int entry;
    const char* caption;
    params::TINI_TiltLevel level;
    int initBlockCode;  // the init block's tilt-level byte
  } cases[] = {
      {0, "None", params::tlNone, 4},
      {1, "Vibration", params::tlVibration, 2},
      {2, "Upside Down", params::tlUpsideDown, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Frame fr;
    TParamFrameEx& f = fr.f;
    f.Params().SetDeviceDetails(Logger(test::kAllLoggerFeatures, 7, false, true));
    f.Params().SetTilt(true);
    f.Params().SetTiltLevel(params::tlNormal);  // shown as no entry
    f.PropagateParams();
    // Starting without a selection makes each choice a real change. If the list already stood at
    // entry 0, choosing "None" would not emit a change of index and the first case would prove
    // nothing.
    ASSERT_EQ(f.cbTiltLevel->currentIndex(), -1);
    f.cbTiltLevel->setCurrentIndex(c.entry);
    f.LeaveAllControls();
    EXPECT_EQ(f.cbTiltLevel->currentText(), c.caption);
    EXPECT_EQ(f.Params().TiltLevel(), c.level);
    // The parameter file.
    const std::string file = dir + "/tilt.tpf";
    f.SaveToFile(file);
    // Read into a bare set without a frame, so the level is known to be in the file and not merely
    // restored by a control.
    TParametersEx9 back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.TiltLevel(), c.level);
    // The blocks for a logger: merged into its own blocks, or compiled.
    EXPECT_EQ(static_cast<int>(f.Params().Parameters()->ib.tilt_level), c.initBlockCode);
    TValue item;
    ASSERT_TRUE(f.Params().Data()->FindDataItemValue(INI_TiltLevel, item));
    // The data item holds the enum's own number, while the init block above holds the block code,
    // which is why the two are checked against different columns.
    EXPECT_EQ(item.AsInt64(), static_cast<int64_t>(c.level));
    // Shown again, the list names the level.
    Frame again;
    again.f.LoadFromFile(file);
    EXPECT_EQ(again.f.cbTiltLevel->currentText(), c.caption);
  }
  EXPECT_TRUE(dialogs->Texts().empty()) << ::testing::PrintToString(dialogs->Texts());
}

TEST(ParamFrame, LoadedSetShowsWhatTheLoggerGets) {
  test::ScopedDialogs dialogs;
  Frame fr;
  TParamFrameEx& f = fr.f;
  f.Params().SetDeviceDetails(Logger(test::kAllLoggerFeatures, 10, true));
  FillAllOn(f.Params());
  f.Params().SetDVASupport(true);
  f.Params().SetDVAInUse(true);
  f.Params().SetDVATriggLevel(0.75);
  f.PropagateParams();
  // Only the X axis was stored: only X shows.
  EXPECT_TRUE(f.cbAccX->isChecked());
  EXPECT_FALSE(f.cbAccY->isChecked());
  EXPECT_EQ(f.seRhAlarmInterval->value(), 255);
  // A count the user sets is written back.
  f.seRhAlarmInterval->setValue(7);
  f.LeaveAllControls();
  EXPECT_EQ(f.Params().RhAlarmInterval(), 7);
  EXPECT_EQ(f.editDVATriggLevel->text(), QString::fromStdString(LocalizeDecimalPoint("0.75")));
  EXPECT_FALSE(f.edtAccLevelY->isHidden());
  // The user-information capacity follows the description: 63 - 4 - 1.
  EXPECT_EQ(f.userInfoCapacity, 58);
  EXPECT_EQ(f.lvGGV->model()->rowCount(), 1);
  // Column 4 lists the alarms of the period; the single item of FillAllOn has temperature only.
  EXPECT_EQ(f.lvGGV->model()->index(0, 4).data().toString(), "Temp");
  EXPECT_EQ(f.pcPressure->currentIndex(), 1);
  EXPECT_FALSE(f.BandPoints().empty());
  // A language switch keeps the captions that say what the logger lacks.
  QEvent change(QEvent::LanguageChange);
  // Sent directly rather than posted, so the new captions can be checked on the next line without
  // running an event loop.
  QApplication::sendEvent(&f, &change);
  EXPECT_EQ(f.cbTiltEnabled->text(), "Not available for selected device");
  EXPECT_EQ(f.PageControl->tabText(tabSummary), "Summary");
  f.resize(900, 640);
  f.show();
  for (int t = 0; t < kParamTabCount; ++t) {
    f.PageControl->setCurrentIndex(t);
    // The number is padded to two digits, so tab 3 becomes param_frame_tab03 and the pictures sort
    // in tab order.
    test::SaveScreenshot(f, QStringLiteral("param_frame_tab%1").arg(t, 2, 10, QLatin1Char('0')));
  }
}

}  // namespace
}  // namespace tavrilon
