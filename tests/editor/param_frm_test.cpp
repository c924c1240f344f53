// The parameter window: its caption, header and battery estimate, the APN
// list, saving by extension, the template's placeholder device and the
// question before closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "../common/screenshot.h"
#include "../common/scripted_user_interaction.h"
#include "../common/test_support.h"
#include "app/options/apn_list.h"
#include "app/params/param_frm_ex.h"
#include "editor_fixtures.h"
#include "foundation/config/config_folder.h"
#include "foundation/unit_converters.h"
#include "foundation/user_locale.h"

namespace tavrilon {
namespace {

using test::Logger;

// A logger with its batteries as the device details dialog stores them.
TRDeviceDetailsPtr BatteryLogger(const std::string& mbc, const std::string& sbc) {
  TRDeviceDetailsPtr d = Logger(test::kAllLoggerFeatures, 10);
  d->GetFeatures()->SetFeatureAsInteger("PARv", 7);
  d->SetDetail(kDetPN, "TQ52-G");
  d->SetDetail(kDetMB, "Li-SOCl2 C");
  d->SetDetail(kDetSB, "Li-ion 2S");
  // An empty capacity leaves the detail out altogether instead of storing an empty text. The
  // battery tests use this to describe a logger without a secondary battery, or without capacities
  // at all.
  if (!mbc.empty()) d->SetDetail(kDetMBC, mbc);
  if (!sbc.empty()) d->SetDetail(kDetSBC, sbc);
  return d;
}

// The texts of the message boxes shown (file prompts left out).
std::vector<std::string> Messages(test::ScriptedUserInteraction& d) {
  // Keeps the order in which the boxes appeared, which the callers rely on when they compare whole
  // lists or look at the first and second text.
  std::vector<std::string> t;
  for (const auto& r : d.Dialogs())
    if (r.kind == "MessageDlg") t.push_back(r.text);
  return t;
}

// Runs `check` on the window once it shows modally, then closes it.
void WhileShown(TParamFrmEx& w, const std::function<void()>& check) {
  // A zero timer fires on the next pass of an event loop, which here is the modal loop of the
  // window. Call this before EditModal, ViewModal or EditTemplate, because those calls block until
  // done() ends the loop. The check is copied into the timer, but the locals it captures by
  // reference must live until the modal call returns.
  QTimer::singleShot(0, &w, [&w, check] {
    check();
    // Closed without the question to save (asked for in its own test).
    w.Params().ClearModified();
    w.done(QDialog::Accepted);
  });
}

TEST(ParamFrmLogic, CaptionNamesModeSetAndState) {
  struct Case {
    const char* what;
    bool readOnly, modified;
    const char* expected;
  } cases[] = {
      {"plain", false, false, "Edit: trip.tpf"},
      {"modified", false, true, "Edit: trip.tpf *"},
      {"read only wins over modified", true, true, "Edit: trip.tpf [Read Only]"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParamFrmCaption("Edit", "trip.tpf", c.readOnly, c.modified), c.expected) << c.what;
}

// What remains is the maximum minus the used charge, 100 - 20 = 80 in the first three cases. A
// total of 40 fits and is marked at 40; 80 just fits and still counts as enough; 90 does not, so
// the marker stops at 80 and the last flag turns false. With 100 - 100 = 0 left the marker is
// dropped.
TEST(ParamFrmLogic, BatteryBarMarksThePeakWithinWhatRemains) {
  struct Case {
    const char* what;
    double page, total;
    int maximum, used;
    TBatteryBarState expected;
  } cases[] = {
      {"enough charge: marker at the total", 10, 40, 100, 20, {10, true, 40, true}},
      {"exactly enough stays green", 10, 80, 100, 20, {10, true, 80, true}},
      {"too little: marker at what remains, red", 10, 90, 100, 20, {10, true, 80, false}},
      {"nothing remains: no marker", 5, 5, 100, 100, {5, false, 0, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BatteryBarState(c.page, c.total, c.maximum, c.used), c.expected) << c.what;
}

TEST(ParamFrmLogic, UsageTextUnderBothLocales) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    const std::string sep(1, UserDecimalSeparator().toLatin1());
    // The form with two figures needs both flags on and rounds to whole numbers: 1234.4 becomes
    // 1234 and 56.6 becomes 57.
    EXPECT_EQ(BatteryUsageText(true, true, "Summary", 1234.4, 56.6), "Primary 1234 mAh , Secondary 57 mAh");
    // A single figure keeps one decimal in the user's notation. 12.25 is exact in binary and lies
    // halfway, and the expected text takes the even neighbour, 12.2.
    EXPECT_EQ(BatteryUsageText(true, false, "Summary", 12.25, 0), "Summary: 12" + sep + "2 mAh") << locale;
    // With the first flag off the two usages are added, 1.0 + 0.5 = 1.5, even though the second
    // flag is on.
    EXPECT_EQ(BatteryUsageText(false, true, "GPS", 1.0, 0.5), "GPS: 1" + sep + "5 mAh") << locale;
  }
}

TEST(ParamFrmLogic, StartAndStopOfANewEdit) {
  using M = params::TINI_RecordPeriodMode;
  // TDateTime counts days, so adding 10 or 365 in the table below means that many days.
  const TDateTime now = EncodeDateTime(2026, 6, 1, 12, 0, 0, 0);
  const TDateTime old = EncodeDateTime(2025, 1, 1, 0, 0, 0, 0);
  // The old period is 10 days long. When both ends are stamped it moves as a whole, giving now +
  // 10. When only the stop is stamped there is no moved start to measure from, so the default of
  // 365 days counts from now. A stop by button keeps its old value.
  struct Case {
    const char* what;
    M start, stop;
    TDateTime expStart, expStop;
  } cases[] = {
      {"both stamped keep their length", M::smTimestamp, M::smTimestamp, now, now + 10},
      {"stamped stop after the default duration", M::smButton, M::smTimestamp, old, now + 365},
      {"button stop leaves the stop", M::smTimestamp, M::smButton, now, old + 10},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    p.SetStartMode(c.start);
    p.SetStopMode(c.stop);
    p.SetStart(old);
    p.SetStop(old + 10);
    AdjustStartStop(p, now, 365);
    EXPECT_DOUBLE_EQ(p.Start(), c.expStart) << c.what;
    EXPECT_DOUBLE_EQ(p.Stop(), c.expStop) << c.what;
  }
}

TEST(ParamFrmLogic, TemplateDeviceOffersEveryFunction) {
  TRDeviceDetailsPtr d = TemplateDeviceDetails();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetDetail(kDetName), "Default Template Device");
  EXPECT_EQ(d->GetSerialNumber(), 0);
  // The list is compared as a whole and in order, so a function added to the template device must
  // be added at the same place here.
  EXPECT_EQ(d->GetFeatures()->GetItems().Lines(),
            (std::vector<std::string>{"ACC=", "TEMP=", "RH=", "TILT=", "ANGLE=", "GPS=", "GSM=", "EXTSW=",
                                      "ZIGBEE=", "PRESSURE=", "PARv=9999", "INIv=9999", "UD_SIZE=0"}));
}

// The extension, in any case, picks the format, and for an ini file the logger's INIv decides
// further: 8 and 10 write separate blocks, 7 writes merged ones. The table also fixes the spelling
// on disk. The block form keeps the extension as typed, the merged form turns v7.Ini into v7.INI,
// and the partner file always ends in .PAR. This matters where file names are case-sensitive.
TEST(ParamFrmLogic, SaveByExtensionWritesStreamOrBlockPair) {
  const std::string dir = test::MakeTempDir("pfsave");
  struct Case {
    const char* name;
    int iniv;
    TParamFileKind kind;
    std::vector<const char*> files;
  } cases[] = {
      {"trip.tpf", 10, TParamFileKind::pfStream, {"trip.tpf"}},
      {"trip.par", 10, TParamFileKind::pfStream, {"trip.par"}},
      {"v8.ini", 8, TParamFileKind::pfBlocks, {"v8.ini", "v8.PAR"}},
      {"v10.INI", 10, TParamFileKind::pfBlocks, {"v10.INI", "v10.PAR"}},
      {"v7.Ini", 7, TParamFileKind::pfMerged, {"v7.INI", "v7.PAR"}},
  };
  for (const auto& c : cases) {
    TParametersEx9 p;
    TRDeviceDetailsPtr d = Logger({"ACC", "TEMP"}, c.iniv);
    // The two version numbers go together in these cases: PARv is 7 from INIv 8 on and 6 below it.
    d->GetFeatures()->SetFeatureAsInteger("PARv", c.iniv >= 8 ? 7 : 6);
    p.SetDeviceDetails(d);
    p.SetTemp(true);
    p.SetTempHigh(31.5);
    // Raised on purpose, so that the cleared flag after saving is the work of SaveParamsToFile.
    p.SetIsModified(true);
    const std::string file = dir + "/" + c.name;
    EXPECT_EQ(ParamFileKindOf(file, p.Features().get()), c.kind) << c.name;
    SaveParamsToFile(p, file);
    EXPECT_FALSE(p.IsModified()) << c.name;
    for (const char* f : c.files) EXPECT_TRUE(QFile::exists(QString::fromStdString(dir + "/" + f))) << f;
    // What was written reads back (a stream named .par is no logger file).
    if (std::string(c.name) == "trip.par") continue;
    TParametersEx9 back;
    // Opens the name found on disk and not the one asked for, since v7.Ini was written as v7.INI.
    back.LoadFromFile(dir + "/" + c.files.front());
    EXPECT_TRUE(back.Temp()) << c.name;
    EXPECT_DOUBLE_EQ(back.TempHigh(), 31.5) << c.name;
  }
}

// ---------------------------------------------------------------- the window

class ParamFrm : public ::testing::Test {
 protected:
  void SetUp() override {
    // Opening a file for writing does not create its folder, so the folder has to exist first.
    QDir().mkpath(QString::fromStdString(GetConfigFolder()));
    QFile ini(QString::fromStdString(SettingsIniPath()));
    // Truncating drops what an earlier test left in the settings. The file is written before the
    // window is made, so the access points and the alarm server are there when the window looks
    // for them.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[APN]\nTele2 IoT=m2m.tele2.com\nOwn=m2m.example\n[AlarmServer]\nServer=alarms.example:8643\n");
    ini.close();
    TParamFrmServices s;
    // In place before the window is built, so that a message raised during construction is
    // answered too.
    dialogs_ = std::make_unique<test::ScopedDialogs>();
    // Reads chosen_ at the time of the call, so a test can name its device after SetUp has run. A
    // null pointer stands for a user who chose nothing.
    s.selectDevice = [this](int32_t) { return chosen_; };
    w_ = std::make_unique<TParamFrmEx>(nullptr, std::move(s));
    dir_ = test::MakeTempDir("pfrm");
  }
  // Writes a small set with temperature on and one battery of 1000 and returns its path. The set
  // is a local one, so the window under test is untouched until it loads the file.
  std::string SavedTpf() {
    TParametersEx9 p;
    p.SetDeviceDetails(BatteryLogger("1000", ""));
    p.SetTemp(true);
    p.SetTempI(600);
    const std::string file = dir_ + "/trip.tpf";
    p.SaveToFile(file);
    return file;
  }

  TRDeviceDetailsPtr chosen_;
  // Any message of the frame is answered (OK) rather than shown.
  std::unique_ptr<test::ScopedDialogs> dialogs_;
  // Declared after chosen_ and dialogs_ and therefore destroyed before them, so the window can
  // still use both while it goes away.
  std::unique_ptr<TParamFrmEx> w_;
  std::string dir_;
};

TEST_F(ParamFrm, FillIsReadOnlyAndEditModeTakesTheChosenDevice) {
  const std::string file = SavedTpf();
  w_->LoadFromFile(file);
  EXPECT_TRUE(w_->IsReadOnly());
  EXPECT_TRUE(w_->Frame().IsReadOnly());
  EXPECT_EQ(w_->windowTitle().toStdString(), "Edit: " + file + " [Read Only]");

  // No device chosen: nothing is shown.
  EXPECT_EQ(w_->EditModal("", true), QDialog::Rejected);

  chosen_ = BatteryLogger("1000", "");
  std::string shownTitle;
  bool saveOn = false, loadOn = false, selectOn = false;
  WhileShown(*w_, [&] {
    // The state is copied out while the window is up and checked after the modal call has
    // returned.
    shownTitle = w_->windowTitle().toStdString();
    saveOn = w_->btnSave->isEnabled();
    loadOn = w_->btnLoad->isEnabled();
    selectOn = w_->btnSelectDevice->isEnabled();
    test::SaveScreenshot(*w_, "param_frm_edit");
  });
  w_->EditModal("Load", false);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // leaves room for a mark of the state after the file name.
  EXPECT_EQ(shownTitle.rfind("Load: " + file, 0), 0u) << shownTitle;
  EXPECT_EQ(shownTitle.find("[Read Only]"), std::string::npos);
  EXPECT_TRUE(saveOn && loadOn && selectOn);
  EXPECT_EQ(w_->lblDeviceName->text(), "Crate 7");

  // View mode: read only, buttons off, Ctrl+L still there.
  w_->LoadFromFile(file);
  WhileShown(*w_, [&] {
    shownTitle = w_->windowTitle().toStdString();
    saveOn = w_->btnSave->isEnabled();
    loadOn = w_->btnLoad->isEnabled();
  });
  w_->ViewModal("");
  EXPECT_EQ(shownTitle, "View: " + file + " [Read Only]");
  EXPECT_FALSE(saveOn || loadOn);
  EXPECT_TRUE(w_->LoadParametersAction->isEnabled());
  EXPECT_EQ(w_->LoadParametersAction->shortcut(), QKeySequence("Ctrl+L"));
}

TEST_F(ParamFrm, ViewShowsTheTriggerLevelInTheUsersNumbers) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    // Switched before the file is loaded, so that the level is turned into text under the locale
    // being tested.
    test::ScopedLocale scoped(locale);
    TParametersEx9 p;
    p.SetDeviceDetails(Logger(test::kAllLoggerFeatures, 10, true));
    p.SetAcc(true);
    p.SetDVAInUse(true);
    p.SetDVATriggLevel(0.75);
    const std::string file = dir_ + "/dva.tpf";
    p.SaveToFile(file);
    w_->LoadFromFile(file);
    QString shown;
    WhileShown(*w_, [&] { shown = w_->Frame().editDVATriggLevel->text(); });
    w_->ViewModal("");
    EXPECT_EQ(shown, "0" + QString(UserDecimalSeparator()) + "75");
  }
}

TEST_F(ParamFrm, EditorTagTableAndAlarmServerApplied) {
  struct Case {
    const char* edit;
    std::shared_ptr<ITRConverter> converter;
  } cases[] = {
      {"edtTempLow", TempConverter()},
      {"edtTempHigh", TempConverter()},
      {"edtPressureLow", PressureConverter()},
      {"edtPressureHigh", PressureConverter()},
      {"editPressureSlope", PressureSlopeConverter()},
  };
  for (const auto& c : cases) {
    // The lookup goes by object name, so renaming one of these edits in the form breaks the table.
    // The assertion after it stops the test before a null pointer is used.
    auto* e = w_->Frame().findChild<TVEEdit*>(c.edit);
    ASSERT_TRUE(e) << c.edit;
    // The identity of the converter is compared, not its results: the edit has to hold the very
    // object the function returns. The cast brings both sides to the same base type, as the
    // comparison of addresses needs.
    EXPECT_EQ(e->Converter().get(), static_cast<IVEEditConverter*>(c.converter.get())) << c.edit << " tag " << e->Tag();
  }
  // The number comes from the [AlarmServer] section written in SetUp. findText returns -1 when
  // there is no such entry.
  EXPECT_GE(w_->Frame().cbGSMNumber->findText("alarms.example:8643"), 0);
}

TEST_F(ParamFrm, BatteryTextAndBarsFollowTheDetails) {
  struct Case {
    const char* what;
    std::string mbc, sbc;
    bool mainShown, secondShown;
  } cases[] = {
      {"main only", "1000", "", true, false},
      {"both batteries", "1000", "500", true, true},
      {"no capacity: hint only", "", "", false, false},
  };
  for (const auto& c : cases) {
    // The secondary bar keeps its maximum when a logger has no secondary capacity. Without this
    // reset the 500 of the second case would carry over and leave the bar showing in the third.
    w_->pbSecond->SetMaximum(0);
    w_->Params().SetDeviceDetails(BatteryLogger(c.mbc, c.sbc));
    w_->Params().SetTemp(true);
    w_->Frame().PageControl->setCurrentIndex(tabSummary);
    w_->UpdateBatteryCapacity();
    // isHidden() tells whether the widget itself was switched off. The window is never shown in
    // this test, so isVisible() would be false for each of these widgets.
    EXPECT_EQ(!w_->pbMain->isHidden(), c.mainShown) << c.what;
    EXPECT_EQ(!w_->pbSecond->isHidden(), c.secondShown) << c.what;
    EXPECT_EQ(!w_->lblSecondType->isHidden(), c.secondShown) << c.what;
    const std::string text = w_->lblUsage->text().toStdString();
    if (!c.mainShown) {
      EXPECT_EQ(text, "Select art.no and battery under Tavrilon Device Details") << c.what;
      EXPECT_TRUE(w_->lblUsage->font().bold());
      // Without a capacity there is no bar or figure to check, only the hint.
      continue;
    }
    EXPECT_FALSE(w_->lblUsage->font().bold());
    EXPECT_EQ(w_->lblMainType->text(), "Battery type: Li-SOCl2 C");
    EXPECT_EQ(w_->pbMain->Maximum(), 1000);
    const double main = UasToMah(w_->Params().GetTotalPowerUsage(0));
    EXPECT_DOUBLE_EQ(w_->pbMain->Position(), main) << c.what;
    // Two batteries change the wording on the summary tab from a single total to a primary and a
    // secondary figure.
    EXPECT_EQ(text.rfind(c.secondShown ? "Primary " : "Summary: ", 0), 0u) << text;
    if (c.secondShown) {
      w_->resize(960, 654);
      w_->gbTarget->adjustSize();
      test::SaveScreenshot(*w_->gbTarget, "param_frm_batteries");
    }
  }
  // Without "SBC" the secondary bar keeps the maximum it had.
  w_->Params().SetDeviceDetails(BatteryLogger("1000", "500"));
  w_->UpdateBatteryCapacity();
  w_->Params().SetDeviceDetails(BatteryLogger("1000", ""));
  w_->UpdateBatteryCapacity();
  EXPECT_EQ(w_->pbSecond->Maximum(), 500);
  EXPECT_FALSE(w_->pbSecond->isHidden());
}

// The usage text follows a change once the user's action in the window has
// been handled (the idle update), not some time later.
TEST_F(ParamFrm, UsageFollowsAChangeAfterTheNextInput) {
  w_->LoadFromFile(SavedTpf());
  chosen_ = BatteryLogger("1000", "");
  std::string before, after, afterWithoutInput;
  WhileShown(*w_, [&] {
    w_->Frame().PageControl->setCurrentIndex(tabTemp);
    w_->Params().SetIsModified(true);
    // Settled: the window active (its activation and focus are input that
    // asks for the idle update) and that update done.  On a busy machine the
    // activation may come well after the showing.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w_.get())) << "the parameter window became active";
    // Two passes, so that work queued while the first one runs is done before the reference text
    // is taken.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    before = w_->lblUsage->text().toStdString();
    // A value the frame's battery event does not report.
    w_->Params().SetTempI(10);
    // Runs the event loop without any input. The text must stay as it was, which separates an
    // update caused by input from one driven by a timer.
    QCoreApplication::processEvents();
    afterWithoutInput = w_->lblUsage->text().toStdString();
    // The label is only a harmless place to click; what counts is that the window receives input.
    QTest::mouseClick(w_->lblUsage, Qt::LeftButton);
    QCoreApplication::processEvents();
    after = w_->lblUsage->text().toStdString();
  });
  w_->EditModal("", false);
  EXPECT_EQ(afterWithoutInput, before) << "nothing polls the set";
  EXPECT_NE(after, before);
  // The text names the current tab, which is the temperature tab chosen at the start of the
  // callback.
  EXPECT_EQ(after.rfind("Temp", 0), 0u) << after;
}

// Allows 4 steps for each colour channel, because a sampled pixel lies slightly inside the
// gradient and not exactly at its start. Against a red of 40, a value of 44 passes and 45 does
// not.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 && std::abs(a.blue() - b.blue()) <= 4;
}

TEST_F(ParamFrm, BarPaintsGradientAndPeakMarker) {
  TBatteryBar bar;
  bar.SetMaximum(100);
  // A value of 50 with the marker at 80 leaves a gap between them, so the value, the marker and
  // the bare background can each be sampled.
  bar.SetState({50, true, 80, true});
  // grab() renders the widget without showing it, so no window is needed.
  const QImage img = bar.grab().toImage();
  EXPECT_TRUE(Near(img.pixelColor(1, 6), QColor(40, 211, 0))) << "green start";
  EXPECT_EQ(img.pixelColor(bar.PixelOf(80) + 2, 6), QColor(Qt::blue)) << "peak marker";
  // 65 lies between the end of the value at 50 and the marker at 80, where only the background may
  // be visible.
  EXPECT_EQ(img.pixelColor(bar.PixelOf(65), 6), bar.palette().color(QPalette::Base)) << "beyond the value";
  // Only the last flag changes, so the switch from green to red can come from nothing else.
  bar.SetState({50, true, 80, false});
  EXPECT_TRUE(Near(bar.grab().toImage().pixelColor(1, 6), QColor(Qt::red))) << "not enough charge";
}

TEST_F(ParamFrm, ApnListShowsNamesAndKeepsValues) {
  chosen_ = Logger(test::kAllLoggerFeatures, 10);  // detail APN m2m.example
  std::string shownText;
  QVariant data;
  WhileShown(*w_, [&] {
    TVEComboBox* box = w_->Frame().cbAPN;
    // An entry has two sides: the name from the settings is displayed, while the access point
    // itself travels as the item's data. In "Own=m2m.example" these are the parts before and after
    // the equals sign.
    shownText = box->DisplayText(box->currentIndex()).toStdString();
    data = box->currentData();
    // The user picks the other entry: its value becomes the device's APN.
    const int other = box->findData(QStringLiteral("m2m.tele2.com"));
    box->setCurrentIndex(other);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex, so the
    // test emits it to stand in for the click.
    emit box->activated(other);
  });
  w_->EditModal("", false);
  EXPECT_EQ(shownText, "Own");
  EXPECT_EQ(data.toString(), "m2m.example");
  EXPECT_EQ(w_->Params().DeviceDetails()->GetDetail(kDetAPN), "m2m.tele2.com");
}

TEST_F(ParamFrm, TemplateEditUsesThePlaceholderAndStoresTheStream) {
  test::ScopedDialogs dialogs;
  TParametersEx9 seed;
  seed.SetTemp(true);
  // Differs from the 1200 entered later, so the stream handed to the callback must hold the edited
  // set and not the one passed in.
  seed.SetTempI(900);
  Bytes bytes;
  seed.SaveToStream(bytes);
  const QByteArray stream(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  TTRDataDB* noDb = nullptr;
  QByteArray stored;
  std::string title;
  // Both start as true, so the checks after the call fail if the callback never ran.
  bool headerShown = true, loadOn = true;
  dialogs->AnswerModal(mrOk);
  WhileShown(*w_, [&] {
    title = w_->windowTitle().toStdString();
    headerShown = w_->gbTarget->isVisible();
    loadOn = w_->LoadParametersAction->isEnabled();
    w_->Params().SetTempI(1200);
    EXPECT_TRUE(w_->SaveClicked());
  });
  w_->EditTemplate(stream, *noDb, "Default", [&](const QByteArray& b) { stored = b; });
  EXPECT_EQ(title.rfind("Edit profile Default: template", 0), 0u) << title;
  EXPECT_FALSE(headerShown);
  EXPECT_FALSE(loadOn) << "no load while a template is edited";
  EXPECT_TRUE(w_->LoadParametersAction->isEnabled());
  // The window is closed by now, so isVisible() would be false in any case. isVisibleTo() tells
  // whether the box would show together with its window, which proves that it was restored after
  // the template edit.
  EXPECT_TRUE(w_->gbTarget->isVisibleTo(w_.get()));
  EXPECT_EQ(w_->Params().DeviceDetails()->GetDetail(kDetName), "Default Template Device");
  EXPECT_EQ(Messages(*dialogs), std::vector<std::string>{"Default parameters saved."});
  TParametersEx9 back;
  back.LoadFromStream(ByteSpan(reinterpret_cast<const uint8_t*>(stored.constData()), stored.size()));
  EXPECT_EQ(back.TempI(), 1200);
}

TEST_F(ParamFrm, IniNameInAnyCaseWritesIniAndPar) {
  for (const char* name : {"a.ini", "b.INI", "c.Ini"}) {
    w_->Params().SetDeviceDetails(BatteryLogger("1000", ""));
    w_->SaveToFile(dir_ + "/" + name);
    // The last four characters are cut off and put back as typed. For "c.Ini" the test therefore
    // expects c.Ini and c.PAR, with the typed case kept in the first name only.
    const QString base = QString::fromStdString(dir_ + "/" + name).chopped(4);
    EXPECT_TRUE(QFile::exists(base + QString::fromLatin1(name).right(4))) << name;
    EXPECT_TRUE(QFile::exists(base + ".PAR")) << name;
    EXPECT_EQ(w_->ParamsName(), dir_ + "/" + name);
  }
}

TEST_F(ParamFrm, CloseQueryKeepsTheWindowOpenWhenTheSaveFails) {
  w_->SetIsReadOnly(false);
  w_->Params().SetDeviceDetails(Logger(test::kAllLoggerFeatures, 10));
  // Set once for all cases. No case saves successfully, so the flag must still be up each time,
  // even after the answer "no", which closes the window.
  w_->Params().SetIsModified(true);
  struct Case {
    const char* what;
    int answer;
    std::string file;  // empty: the save dialog is cancelled
    bool closes;
    std::vector<std::string> texts;
  } cases[] = {
      {"cancel", mrCancel, "", false, {"Save changes before closing?"}},
      {"yes, save dialog cancelled", mrYes, "", false, {"Save changes before closing?"}},
      {"yes, save fails", mrYes, "/nonexistent-dir/x.tpf", false, {"Save changes before closing?"}},
      {"no", mrNo, "", true, {"Save changes before closing?"}},
  };
  for (const auto& c : cases) {
    test::ScopedDialogs d;
    d->AnswerModal(c.answer);
    // A file answer is prepared only for "yes", the one answer that leads to the save dialog. The
    // second argument is false for an empty name, which plays a cancelled dialog.
    if (c.answer == mrYes) d->AnswerFile(c.file, !c.file.empty());
    EXPECT_EQ(w_->FormCloseQuery(), c.closes) << c.what;
    EXPECT_TRUE(w_->Params().IsModified()) << c.what;
    const auto texts = Messages(*d);
    ASSERT_FALSE(texts.empty()) << c.what;
    EXPECT_EQ(texts.front(), c.texts.front()) << c.what;
    if (!c.file.empty()) {
      // Only a save that was tried and failed adds a second message. Its beginning alone is
      // compared, because a detail of the failure follows.
      ASSERT_EQ(texts.size(), 2u) << c.what;
      EXPECT_EQ(texts[1].rfind("Failed to save parameters.\r\n", 0), 0u) << texts[1];
    }
  }
}

TEST_F(ParamFrm, LoadWithoutLoaderSaysSo) {
  // Ends the fixture's dialog scope before a new one begins, so the message is recorded by the
  // local one.
  dialogs_.reset();
  test::ScopedDialogs dialogs;
  dialogs->AnswerModal(mrOk);
  // OnLoad has not been set in this test, which is the condition the message reports.
  w_->LoadParametersAction->trigger();
  EXPECT_EQ(Messages(*dialogs),
            std::vector<std::string>{"No loader is available: parameters cannot be loaded into a device."});
}

TEST_F(ParamFrm, LoadPreparesTheSetAndStopsOnMissingApnOrAlarms) {
  struct Case {
    const char* what;
    bool gsm;
    bool apnChosen;
    bool itemWithoutAlarms;
    std::vector<std::string> messages;
    bool loads;
  } cases[] = {
      {"no GSM: a scheduled item for this load only", false, false, false, {}, true},
      {"GSM without an access point", true, false, false, {" - Missing APN"}, false},
      {"GSM with an access point", true, true, false, {}, true},
      {"a period without alarms (editable: the new alarm number asks to save)",
       true,
       true,
       true,
       {"Save changes before loading parameters into Tavrilon device?",
        "Warning! Scheduled alarm period contains no alarms!"},
       false},
  };
  // The window is shared by the cases, so each pass sets again the values, the list entries and
  // the loader it depends on.
  for (const auto& c : cases) {
    dialogs_.reset();
    test::ScopedDialogs dialogs;
    TParametersEx9& p = w_->Params();
    p.SetDeviceDetails(Logger(test::kAllLoggerFeatures, 10));
    p.SetStartMode(params::smButton);
    p.SetStopMode(params::smStopAfterDuration);
    p.SetStop(30);
    p.SetTemp(true);
    p.SetGSMEnabled(c.gsm);
    p.SetGSMAlarms(c.gsm ? TFeatures{TFeature::dfTemp} : TFeatures{});
    // Deliberately not the server from the settings. In all four cases the set must end up with
    // the default server, including those where the load is stopped.
    p.SetGSMNumber("old.example:1");
    w_->Frame().PropagateParams();
    // Called after PropagateParams, because ticking GSM while propagating makes a default period.
    // Emptying the list earlier would leave that one behind.
    w_->Frame().EmptyGGV();
    if (c.itemWithoutAlarms) w_->Frame().GSMAddEmpty(false);
    w_->Frame().cbGSMEnabled->setChecked(c.gsm);
    w_->Frame().cbAPN->clear();
    w_->Frame().cbAPN->addItem("Own=m2m.example", "m2m.example");
    // An index of -1 leaves the list filled but nothing chosen, which is the state reported as a
    // missing access point.
    w_->Frame().cbAPN->setCurrentIndex(c.apnChosen ? 0 : -1);
    // Read only: no offer to save; the GSM box then is disabled, which skips
    // the check of periods without alarms.
    w_->SetIsReadOnly(!c.itemWithoutAlarms);
    if (c.itemWithoutAlarms) {
      // Makes sure the box counts as enabled, since the check for periods without alarms is
      // skipped when it is not.
      w_->Frame().cbGSMEnabled->setEnabled(true);
      // Answering "no" to the offer to save does not end the load: the next check still runs and
      // gives the second message of that case.
      dialogs->AnswerModal(mrNo);
    }
    // The -1 can never be a real count, so it shows that the loader was not called.
    int loads = 0, itemsDuringLoad = -1;
    std::string number;
    TLoadSwitches boxes;
    // Stands in for the real loader and notes what the set holds at that moment. It has to be read
    // here, since the temporary period is removed again before trigger() returns.
    w_->OnLoad = [&](TParamFrmEx& w, const TLoadSwitches& b) {
      ++loads;
      itemsDuringLoad = w.Params().GGVs().Count();
      number = w.Params().GSMNumber();
      boxes = b;
    };
    w_->LoadParametersAction->trigger();
    EXPECT_EQ(Messages(*dialogs), c.messages) << c.what;
    EXPECT_EQ(loads, c.loads ? 1 : 0) << c.what;
    EXPECT_EQ(p.GSMNumber(), DefaultAlarmServer()) << c.what;
    if (!c.loads) continue;
    EXPECT_EQ(number, DefaultAlarmServer());
    // One period is present during the load although the list was emptied above: it is the one
    // added for this load, and the next check finds it removed.
    EXPECT_EQ(itemsDuringLoad, 1) << c.what;
    EXPECT_EQ(p.GGVs().Count(), 0) << c.what << ": the temporary item is gone";
    EXPECT_EQ(boxes.gsm, c.gsm) << c.what;
    // The detail receives the data of the chosen entry, not its text, which here is
    // "Own=m2m.example".
    if (c.apnChosen) {
      EXPECT_EQ(p.DeviceDetails()->GetDetail(kDetAPN), "m2m.example");
    }
  }
}

TEST(ParamFrmDetails, DetailsDialogStoresChangedBatteriesOnly) {
  test::ScopedDialogs dialogs;
  struct Case {
    const char* what;
    int result;
    bool readOnly;
    std::string newMainBattery;
    int stored;
  } cases[] = {
      {"battery changed", QDialog::Accepted, false, "Li-ion 3S", 1},
      {"nothing changed", QDialog::Accepted, false, "Li-SOCl2 C", 0},
      {"cancelled", QDialog::Rejected, false, "Li-ion 3S", 0},
      {"read only", QDialog::Accepted, true, "Li-ion 3S", 0},
  };
  for (const auto& c : cases) {
    int stored = 0;
    TParamFrmServices s;
    s.editDeviceDetails = [&](ITRDeviceDetails& d) {
      d.SetDetail(kDetMB, c.newMainBattery);
      return c.result;
    };
    // Always reports a change. That is why the set counts as modified in the second case too,
    // although the battery is the same and nothing is stored.
    s.updateMyDevices = [](ITRDeviceDetails&) { return true; };
    s.storeDeviceDetails = [&](ITRDeviceDetails&) { ++stored; };
    TParamFrmEx w(nullptr, std::move(s));
    w.Params().SetDeviceDetails(BatteryLogger("1000", ""));
    // The frame starts with the same product number and batteries as BatteryLogger, so only the
    // battery entered by the dialog can make a difference.
    w.Frame().ProdNo = "TQ52-G";
    w.Frame().MainBatt = "Li-SOCl2 C";
    w.Frame().SecBatt = "Li-ion 2S";
    // Setting up the details may already have marked the set, so the flag is cleared to let it
    // report the click alone.
    w.Params().ClearModified();
    w.SetIsReadOnly(c.readOnly);
    w.DeviceDetailsClicked();
    EXPECT_EQ(stored, c.stored) << c.what;
    // The entries are taken over only when the dialog was accepted and the window can be edited;
    // either condition alone is not enough.
    const bool taken = c.result == QDialog::Accepted && !c.readOnly;
    EXPECT_EQ(w.Params().IsModified(), taken) << c.what << ": My Devices reported a change";
    if (taken) {
      EXPECT_EQ(w.Frame().MainBatt, c.newMainBattery) << c.what;
    }
    EXPECT_TRUE(w.Frame().ShowTabMsg) << c.what;
  }
}

TEST_F(ParamFrm, LanguageChangeRetranslates) {
  // A wrong text put there by hand, so that finding "&Save" afterwards proves that the event
  // rewrote it.
  w_->btnSave->setText("x");
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(w_.get(), &change);
  EXPECT_EQ(w_->btnSave->text(), "&Save");
  EXPECT_EQ(w_->gbTarget->title(), "Target Tavrilon Device");
}

}  // namespace
}  // namespace tavrilon
