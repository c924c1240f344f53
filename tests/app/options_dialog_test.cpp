// The options dialog as the store of the options: its controls after a load,
// saving and cancelling, "Load defaults", the parameter templates, the unit
// switch, the communication lists with and without a profile, and the pages
// as they are drawn.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QAbstractItemView>
#include <QTabWidget>
#include <QTimer>

#include <QGridLayout>
#include <QTableWidget>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>

#include "app/options/apn_list.h"
#include "app/options/prop_frm.h"
#include "app/options/radio_group.h"
#include "comm/links/builtin_components.h"
#include "comm/utils/profile.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "file_replacements.h"
#include "foundation/ve_edit.h"
#include "options_test_support.h"
#include "recording_builder/recording_builder.h"
#include "scripted_user_interaction.h"
#include "screenshot.h"
#include "small_disk.h"
#include "test_support.h"
#include "views/filter/acc_filter_frame.h"

namespace tavrilon {
namespace {

// Looks for a part of a message, for texts whose full wording also holds a path or a system
// reason.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const auto& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// The default limit of 65536 is twice the 32768 that the refusal message names, so a template
// stored beyond what the dialog accepts would still be seen at its real length.
QByteArray Bin(const std::string& name, int limit = 65536) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadWrite);
  SettingsRegistry()->GetSettings(name, buffer, limit, kParametersKey);
  return bytes;
}

// Takes the bytes by value because QBuffer needs an array it may point to and change. The caller's
// copy stays as it is.
void SetBin(const std::string& name, QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  SettingsRegistry()->SetSettings(name, buffer, kParametersKey);
}

// A legacy template as a logger writes it: a parameter and a start-settings block.
QByteArray LegacyTemplate() {
  // Both blocks are written as version 6, the number the dialog's database must report after it
  // has parsed the template. The parameter block comes first and the start settings are appended
  // to it.
  recording::Parameters par;
  par.serialNumber = 4711;
  recording::StartSettings ini;
  Bytes bytes = recording::Block("PAR", 6, recording::ParametersPayload(par, 6));
  Bytes more = recording::Block("INI", 6, recording::StartSettingsPayload(ini, 6));
  bytes.insert(bytes.end(), more.begin(), more.end());
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class OptionsDialog : public test::EmptyStoreTest {
 protected:
  // The profile is held as a bare pointer, so a test must declare it before the dialog to have it
  // outlive the dialog. The data window answer is read through the fixture at each call, which
  // lets a test change dataWindows_ after the dialog is made.
  std::unique_ptr<TPropFrm> Make(TProfile* profile = nullptr, bool debug = false) {
    TPropFrmServices services;
    services.ports = ports_.Options();
    services.currentProfile = [profile] { return profile; };
    services.commSettings = [] { return static_cast<TCommSettingsModule*>(nullptr); };
    services.hasDataWindows = [this] { return dataWindows_; };
    return std::make_unique<TPropFrm>(nullptr, std::move(services), debug);
  }
  // The text is compared whole, with its "&" mnemonic. A function that returns a value cannot use
  // the ASSERT macros, so a missing action is recorded with ADD_FAILURE.
  static QAction* Action(TPropFrm& dlg, const QString& text) {
    for (QAction* a : dlg.findChildren<QAction*>())
      if (a->text() == text) return a;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
  }

  // Collects the messages over the whole test. A test that cares only about new ones notes the
  // count beforehand, and an answer for a modal question must be queued before the question is
  // raised.
  test::ScopedDialogs dialogs_;
  test::FakePortTree ports_;
  bool dataWindows_ = false;
};

TEST_F(OptionsDialog, FirstStartShowsTheDefaultsInTheControls) {
  test::ScopedLocale c("C");
  // Cleared so that the scale checked further down can only have been set by making the dialog,
  // not left over from an earlier test.
  MM_TO_PIX = 0;
  auto dlg = Make();
  EXPECT_EQ(dlg->Values(), DefaultOptionValues());
  EXPECT_TRUE(dlg->cbClampRh->isChecked());
  EXPECT_TRUE(dlg->rbGPSOpenSM->isChecked());
  EXPECT_FALSE(dlg->rbGPSExternalMap->isChecked());
  EXPECT_TRUE(dlg->chbUTCGSM->isChecked());
  EXPECT_EQ(dlg->rgrpTempUnit->ItemIndex(), 0);
  EXPECT_EQ(dlg->rgrpPressureUnit->ItemIndex(), 0);
  // An index of -1 means that no initial scale is chosen. The active filter below uses -1 for
  // "none" in the same way.
  EXPECT_EQ(dlg->InitScale->currentIndex(), -1);
  EXPECT_EQ(dlg->TempMax->text(), "80.0");
  EXPECT_EQ(dlg->PressureMax->text(), "2000");
  for (TTRAccFilterFrame* f : {dlg->FilterA, dlg->FilterB, dlg->FilterC, dlg->FilterD}) {
    EXPECT_EQ(f->MaxEdit(TAccAxis::Y)->text(), "50");
    EXPECT_EQ(f->MinEdit(TAccAxis::Y)->text(), "0");
    EXPECT_EQ(f->MsEdit(TAccAxis::Y)->text(), "0");
  }
  EXPECT_EQ(dlg->GetInitActiveAccFilter(), -1);
  EXPECT_DOUBLE_EQ(dlg->MainBattThreshold(), 1.5);
  EXPECT_DOUBLE_EQ(dlg->GetMinAccRegLimit(2), 0.05);
  EXPECT_DOUBLE_EQ(MM_TO_PIX, 11.842105263157896);
  EXPECT_EQ(dlg->GraphFont().family(), "Liberation Sans Narrow");
  EXPECT_EQ(dlg->GraphFont().pixelSize(), 9);
  // The display settings follow the controls.
  EXPECT_TRUE(TTRSettings::ClampRh);
  // The 80 equals half the default temperature span, from -80 to 80, and the 2000 is the pressure
  // maximum shown above.
  EXPECT_EQ(TTRSettings::SlopeRange, (TRect{-80, 2000, 80, 0}));
  EXPECT_TRUE(dialogs_->Texts().empty());
}

// A load goes step by step and stops at the first value of the wrong type. Controls filled before
// that step keep the stored values. Those after it show the form's own state, not the defaults:
// cbClampRh is clear here but checked at a first start, and the stored false for UTCGSM is never
// reached.
TEST_F(OptionsDialog, ALoadThatFailsWarnsAndKeepsTheControlsAfterThatStep) {
  Store().SetSettings("Init_Max_Rh", 90, kGraphKey);  // a number where text belongs
  Store().SetSettings("ShowGPSErrors", true, kGraphKey);
  Store().SetSettings("UTCGSM", false, kMiscKey);
  auto dlg = Make();
  ASSERT_EQ(dialogs_->Dialogs().size(), 1u);
  EXPECT_EQ(dialogs_->Dialogs()[0].type, TMsgDlgType::mtWarning);
  EXPECT_NE(dialogs_->Texts()[0].find("\r\nDefault values will be used."), std::string::npos) << dialogs_->Texts()[0];
  EXPECT_TRUE(dlg->ShowGPSErrorsBox->isChecked());  // read before the failure
  EXPECT_TRUE(dlg->chbUTCGSM->isChecked());         // after it: the form's state
  EXPECT_FALSE(dlg->cbClampRh->isChecked());
}

// The store's template is copied into the profile as the dialog is made. From then on an edit
// reaches the profile at once, but the store only with a save.
TEST_F(OptionsDialog, AProfileWithoutATemplateTakesTheStoresTemplate) {
  SetBin("NewParams", "store template");
  TProfile profile("Template test");
  auto dlg = Make(&profile);
  EXPECT_EQ(dlg->ParamStream(), "store template");
  EXPECT_EQ(profile.Params(), "store template");
  dlg->SetParamStream("edited");
  EXPECT_EQ(profile.Params(), "edited");
  ASSERT_TRUE(dlg->SaveToRegistry());
  EXPECT_EQ(Bin("NewParams"), "edited");
}

TEST_F(OptionsDialog, OkSavesTheControlsAndANewDialogShowsThemAgain) {
  test::ScopedLocale c("C");
  // Lives outside the block so that the first dialog is destroyed before the second is made. The
  // second can then know the values only from the store.
  TOptionValues changed;
  {
    auto dlg = Make();
    dlg->show();
    dlg->ShowGPSErrorsBox->setChecked(true);
    dlg->AccMax->setText("42");
    dlg->InitScale->setCurrentIndex(3);
    // The control holds thousandths: 2200 is read back as a threshold of 2.2.
    dlg->seBackupLevel->setValue(2200);
    dlg->FilterC->MaxEdit(TAccAxis::X)->setText("7.5");
    dlg->SetInitActiveAccFilter(2);
    dlg->edtErrorReportPassword->setText("secret");
    changed = dlg->Values();
    dlg->accept();
    EXPECT_FALSE(dlg->isVisible());
  }
  auto again = Make();
  EXPECT_EQ(again->Values(), changed);
  EXPECT_EQ(again->GetInitActiveAccFilter(), 2);
  EXPECT_DOUBLE_EQ(again->BackupBattThreshold(), 2.2);
  EXPECT_EQ(Text("Password", kErrorReportKey), "secret");
  EXPECT_TRUE(dialogs_->Texts().empty());
}

// Cancel puts back the stored options and those not stored yet ("Show near
// value" has no stored value here), which a load alone would leave as changed.
// The Properties command's run: the showing reloads what another part of the
// program stored meanwhile, OK writes it all.
TEST_F(OptionsDialog, ExecuteReloadsThenSavesOnOk) {
  auto dlg = Make();
  Store().SetSettings("Graph_Acc_Width", "9", kGraphKey);
  // Queued before Execute, which does not return until the dialog closes. The timer fires once the
  // dialog's event loop runs, that is after the reload, so it sees the "9" that was stored after
  // the dialog was made.
  QTimer::singleShot(0, dlg.get(), [&] {
    EXPECT_EQ(dlg->AccWidthEdt->text(), "9");
    dlg->chbAutoMap->setChecked(true);
    dlg->accept();
  });
  // Must be in place before Execute, because a dialog that failed to close would otherwise hold
  // the test for good.
  test::ModalDeadline bound("the options dialog to close on OK");
  EXPECT_EQ(dlg->Execute(), QDialog::Accepted);
  EXPECT_EQ(Int("AutoMap", kGraphKey), 1);
  EXPECT_EQ(Text("Graph_Acc_Width", kGraphKey), "9");
}

// Each refused OK adds one message and leaves the dialog open, and the accepted one adds none, so
// two texts are expected for three calls. The missing "Init_Max_Rh" shows that a refused OK stores
// nothing, not even the values that passed.
TEST_F(OptionsDialog, OkWithScaleValuesThatFailTheirChecksKeepsTheDialogOpen) {
  auto dlg = Make();
  dlg->show();
  dlg->RhMax->setText("120");
  dlg->accept();
  EXPECT_TRUE(dlg->isVisible());
  dlg->RhMax->setText("100");
  dlg->AccMin->setText("100");
  dlg->accept();
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_FALSE(Has("Init_Max_Rh", kGraphKey));
  dlg->AccMin->setText("-100");
  dlg->accept();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dialogs_->Texts(), (std::vector<std::string>{"Rh value must be less than or equal to 100",
                                                         "Range check failed for Acc"}));
}

// A pressure range upside down or a step of 0 would reach the graph (a tick
// loop that never ends): refused on OK and on leaving the scale group, with
// the texts left as typed and nothing stored.
TEST_F(OptionsDialog, PressureRangeAndZeroStepsAreRefusedOnOkAndOnLeavingTheGroup) {
  // Each case breaks one value against the defaults, where the pressure runs from 0 to 2000: a
  // maximum of 0 equals the minimum, and a minimum of 2500 lies above the maximum.
  auto dlg = Make();
  const struct {
    const char* what;
    TVEEdit* edit;
    const char* text;
    const char* error;
  } cases[] = {
      {"pressure maximum equal to its minimum", dlg->PressureMax, "0", "Range check failed for Pressure"},
      {"pressure minimum above its maximum", dlg->PressureMin, "2500", "Range check failed for Pressure"},
      {"acc step 0", dlg->AccStep, "0", "Step must be greater than 0 for Acc"},
      {"temp step 0", dlg->TempStep, "0", "Step must be greater than 0 for Temp"},
      {"rh step 0", dlg->RhStep, "0", "Step must be greater than 0 for Rh"},
      {"pressure step 0", dlg->PressureStep, "0", "Step must be greater than 0 for Pressure"},
  };
  dlg->show();
  // Qt gives the keyboard focus only to widgets of the active window. Without this the focus
  // changes in the loop would not count as leaving the group.
  QApplication::setActiveWindow(dlg.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = c.edit->text();
    // Only the messages after this count belong to the case. The same text is expected twice, once
    // from OK and once from the focus leaving the group.
    const size_t shown = dialogs_->Texts().size();
    c.edit->setText(c.text);
    dlg->accept();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(c.edit->text(), c.text);
    EXPECT_FALSE(Has("Init_Max_Pressure", kGraphKey));
    // Leaving the group for a control outside it.
    c.edit->setFocus();
    dlg->AccWidthEdt->setFocus();
    const auto texts = dialogs_->Texts();
    EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(shown), texts.end()),
              (std::vector<std::string>{c.error, c.error}));
    // Puts the valid text back so that the next case fails for its own value alone, and so that
    // the OK after the loop passes without a message.
    c.edit->setText(before);
  }
  const size_t shown = dialogs_->Texts().size();
  dlg->accept();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dialogs_->Texts().size(), shown);
}

// The click on the unit changes the global display settings at once, before any OK. Cancel
// therefore has to undo more than the controls: the unit in TTRSettings goes back to mBar, and the
// maximum reads "2000" again.
TEST_F(OptionsDialog, CancelReportsAndRestoresTheStoredValues) {
  Store().SetSettings("Init_PressureUnit", 0, kGraphKey);
  auto dlg = Make();
  dlg->show();
  dlg->rgrpPressureUnit->Button(1)->click();  // psi
  dlg->ShowNearBox->setChecked(false);
  EXPECT_EQ(TTRSettings::PressureUnit, TTRSettings::TPressureUnit::puPSI);
  dlg->reject();
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"Changed values will not be saved"});
  EXPECT_EQ(dlg->rgrpPressureUnit->ItemIndex(), 0);
  EXPECT_EQ(TTRSettings::PressureUnit, TTRSettings::TPressureUnit::pumBar);
  EXPECT_EQ(dlg->PressureMax->text(), "2000");
  EXPECT_TRUE(dlg->ShowNearBox->isChecked());
}

// 30 °C stored shows as 86 °F; switching the unit converts the shown values
// and back; saving writes degrees Celsius.
TEST_F(OptionsDialog, TemperaturesAreShownInTheChosenUnitAndStoredInCelsius) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    const bool comma = std::string(locale) != "C";
    // Each pass saves at its end, so the store is emptied to keep one locale's values from being
    // read by the next.
    ClearStore();
    Store().SetSettings("Init_TempUnit", 1, kGraphKey);
    Store().SetSettings("Init_Max_Temp", "30", kGraphKey);
    auto dlg = Make();
    // 30 °C gives 30 * 9 / 5 + 32 = 86, and the default minimum of -80 °C gives -112. The decimal
    // sign follows the locale.
    EXPECT_EQ(dlg->TempMax->text(), comma ? "86,0" : "86.0");
    EXPECT_EQ(dlg->TempMin->text(), comma ? "-112,0" : "-112.0");
    dlg->rgrpTempUnit->Button(0)->click();
    EXPECT_EQ(dlg->TempMax->text(), comma ? "30,0" : "30.0");
    EXPECT_EQ(TTRSettings::TemperatureUnit, TTRSettings::TTemperatureUnit::tuCelsius);
    // A click on the button already chosen must not convert a second time, or the shown 30 would
    // be taken for another unit's value.
    dlg->rgrpTempUnit->Button(0)->click();  // the unit in force: nothing changes
    EXPECT_EQ(dlg->TempMax->text(), comma ? "30,0" : "30.0");
    dlg->rgrpTempUnit->Button(1)->click();
    EXPECT_EQ(dlg->TempMax->text(), comma ? "86,0" : "86.0");
    EXPECT_TRUE(dlg->SaveToRegistry());
    // The stored text is back in Celsius and is the same in each locale, although the control
    // shows "86,0" or "86.0".
    EXPECT_EQ(Text("Init_Max_Temp", kGraphKey), "30");
    EXPECT_EQ(Text("Init_Min_Temp", kGraphKey), "-80");
    EXPECT_EQ(Int("Init_TempUnit", kGraphKey), 1);
    // The slope range is taken from the shown numbers (°F).
    EXPECT_EQ(TTRSettings::SlopeRange, (TRect{-99, 2000, 99, 0}));
  }
}

// "Load defaults" changes only the controls; OK rewrites the stored options
// from scratch and keeps the parameter templates; Cancel restores everything.
TEST_F(OptionsDialog, LoadDefaultsTouchesTheStoreOnlyOnOkAndKeepsTheTemplates) {
  Store().SetSettings("ShowGPSErrors", true, kGraphKey);
  // A value no control stands for. An ordinary save would not touch it, so its disappearance shows
  // that the options were rewritten from scratch.
  Store().SetSettings("Obsolete", "x", kGraphKey);
  Store().SetSettings("GPSMapCommand", "/bin/map %f %f", kMiscKey);
  SetBin("NewParams", "template bytes");
  auto dlg = Make();
  dlg->show();
  ASSERT_TRUE(dlg->ShowGPSErrorsBox->isChecked());

  // The answer is queued before the action is triggered, because the question is asked and
  // answered inside trigger().
  dialogs_->AnswerModal(mrCancel);
  Action(*dlg, "Load &defaults")->trigger();
  EXPECT_TRUE(dlg->ShowGPSErrorsBox->isChecked());  // not confirmed

  dialogs_->AnswerModal(mrOk);
  Action(*dlg, "Load &defaults")->trigger();
  EXPECT_FALSE(dlg->ShowGPSErrorsBox->isChecked());
  EXPECT_EQ(dlg->GPSEdt->text(), "c:\\temp\\test.bat %f %f");
  EXPECT_TRUE(Has("ShowGPSErrors", kGraphKey));  // the store is untouched so far
  dlg->reject();
  EXPECT_TRUE(dlg->ShowGPSErrorsBox->isChecked());
  EXPECT_EQ(dlg->GPSEdt->text(), "/bin/map %f %f");

  // The cancel closed the dialog and brought the stored values back, so the defaults have to be
  // loaded and confirmed again before OK can write them.
  dlg->show();
  dialogs_->AnswerModal(mrOk);
  Action(*dlg, "Load &defaults")->trigger();
  dlg->accept();
  EXPECT_FALSE(Has("Obsolete", kGraphKey));
  EXPECT_EQ(Int("ShowGPSErrors", kGraphKey), 0);
  EXPECT_EQ(Text("GPSMapCommand", kMiscKey), "c:\\temp\\test.bat %f %f");
  EXPECT_EQ(Bin("NewParams"), "template bytes");
  EXPECT_EQ(dialogs_->Texts(),
            (std::vector<std::string>{"You are about to reload all properties to their default values.",
                                      "You are about to reload all properties to their default values.",
                                      "Changed values will not be saved",
                                      "You are about to reload all properties to their default values."}));
}

TEST_F(OptionsDialog, TheNewParserLeavesTheLegacyTemplateAloneAndTheOldOneRewritesIt) {
  const QByteArray legacy = LegacyTemplate();
  // The dialog reads at most this many bytes of the template. A longer one would be cut and could
  // not be parsed as a whole.
  ASSERT_LE(legacy.size(), kParamsReadLimit);
  SetBin("Params", legacy);
  {
    auto dlg = Make();  // "Use new data parser" is on by default
    ASSERT_TRUE(dlg->cbUseNewDataParser->isChecked());
    // Changed behind the dialog's back after its load. A save that wrote the template would put
    // back the bytes without the tail, so the tail proves that the entry was left alone.
    SetBin("Params", legacy + "tail the writer would drop");
    EXPECT_TRUE(dlg->SaveToRegistry());
    EXPECT_EQ(Bin("Params"), legacy + "tail the writer would drop");
  }
  Store().SetSettings("UseNewDataParser", false, kMiscKey);
  SetBin("Params", legacy);
  // This setting is shared by the whole process and may still hold what the dialog above set, so
  // it is switched together with the stored value before the next dialog is made.
  TTRSettings::UseNewDataParser = false;
  auto dlg = Make();
  ASSERT_FALSE(dlg->cbUseNewDataParser->isChecked());
  EXPECT_EQ(dlg->Db().Parameters().pb_version(), 6);
  // Emptied after the load, so the bytes found after the save can only have been written from the
  // parameters the dialog holds.
  SetBin("Params", "");
  EXPECT_TRUE(dlg->SaveToRegistry());
  const QByteArray written = Bin("Params");
  EXPECT_GT(written.size(), 0);
  EXPECT_TRUE(written.contains("PAR") && written.contains("INI")) << written.toHex().toStdString();
  EXPECT_TRUE(dialogs_->Texts().empty());
}

// One byte over the limit is refused and exactly the limit is accepted. The false result speaks
// for the template alone: the old one stays in the store while the other options are written.
TEST_F(OptionsDialog, ATemplateLongerThanALoadReadsIsRefusedAndReported) {
  SetBin("NewParams", "old template");
  auto dlg = Make();
  EXPECT_EQ(dlg->ParamStream(), "old template");
  dlg->SetParamStream(QByteArray(kNewParamsReadLimit + 1, 'x'));
  EXPECT_FALSE(dlg->SaveToRegistry());
  EXPECT_EQ(Bin("NewParams"), "old template");
  ASSERT_EQ(dialogs_->Texts().size(), 1u);
  EXPECT_TRUE(Contains(dialogs_->Texts(), "\"NewParams\""));
  EXPECT_TRUE(Contains(dialogs_->Texts(), "32768"));
  // The other options were saved all the same.
  EXPECT_TRUE(Has("Init_TempUnit", kGraphKey));
  dlg->SetParamStream(QByteArray(kNewParamsReadLimit, 'y'));
  EXPECT_TRUE(dlg->SaveToRegistry());
  EXPECT_EQ(Bin("NewParams").size(), kNewParamsReadLimit);
}

// The options, templates included, are one write of the store: a store that
// cannot be written is reported once, and nothing of the save reaches it.
TEST_F(OptionsDialog, TemplatesThatCannotBeWrittenAreReported) {
  auto dlg = Make();
  // With the old parser the save includes the legacy template too, so both templates take part in
  // the write that fails.
  dlg->cbUseNewDataParser->setChecked(false);
  // A folder where the store's file belongs: every write fails.
  const std::string user = Store().Paths().user;
  std::filesystem::create_directories(user);
  // The folder was made under the name of the store's file, so the system answers the write with
  // EISDIR, the reason the message must repeat.
  EXPECT_FALSE(dlg->SaveToRegistry());
  std::filesystem::remove_all(user);
  // Told once, naming the store's file and the reason.
  EXPECT_EQ(dialogs_->Texts(), (std::vector<std::string>{"The options were not saved.\nCannot write file \"" + user +
                                                         "\". " + std::strerror(EISDIR)}));
  EXPECT_FALSE(Has("Init_TempUnit", kGraphKey));
}

// OK is one write of the store, with "Load defaults", the templates and a
// profile's communication settings.
TEST_F(OptionsDialog, OkIsOneWriteOfTheStore) {
  TRegisterBuiltinTavrilonComponents builtin;
  Store().SetSettings("Obsolete", "x", kGraphKey);
  Store().SetSettings("LinkType", "Serial Port", kMiscKey);
  SetBin("NewParams", "template bytes");
  TProfile profile("One write");
  auto dlg = Make(&profile);
  dlg->show();
  dialogs_->AnswerModal(mrOk);
  Action(*dlg, "Load &defaults")->trigger();
  // Setting the index from code does not send the signal Qt keeps for a user's choice, so the test
  // calls the handler itself.
  dlg->cbLink->setCurrentIndex(dlg->cbLink->findText("Bluetooth"));
  dlg->LinkChanged();
  // Made after the setup, so that only the writes of the OK are counted and not those that filled
  // the store.
  test::FileReplacements writes(Store().Paths().user);
  dlg->accept();
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_FALSE(Has("Obsolete", kGraphKey));
  EXPECT_TRUE(Has("Init_TempUnit", kGraphKey));
  EXPECT_EQ(Text("LinkType", kMiscKey), "Bluetooth");
  EXPECT_EQ(Bin("NewParams"), "template bytes");
  EXPECT_EQ(dialogs_->Texts(),
            (std::vector<std::string>{"You are about to reload all properties to their default values."}));
}

// A full disk under the store: OK reports it, the store keeps what it held and
// "Load defaults" is still pending for the next OK.
TEST_F(OptionsDialog, OkOnAFullDiskIsReportedAndLeavesTheStoreAsItWas) {
  const std::string user = Store().Paths().user;
  // Put under the store's folder before anything is stored, so that "Obsolete" and the copy in
  // "before" come from the file on the small disk.
  test::SmallDisk disk(QString::fromStdString(std::filesystem::path(user).parent_path().string()), "8k");
  REQUIRE_SMALL_DISK(disk);
  Store().SetSettings("Obsolete", "x", kGraphKey);
  const std::string before = ReadWhole(user);
  auto dlg = Make();
  dlg->show();
  dialogs_->AnswerModal(mrOk);
  Action(*dlg, "Load &defaults")->trigger();
  // 20000 bytes exceed the disk's 8k but stay below the template limit of 32768, so the save fails
  // for lack of space and not because the length is refused.
  dlg->SetParamStream(QByteArray(20000, 'x'));  // more than the disk holds
  EXPECT_FALSE(dlg->SaveToRegistry());
  EXPECT_EQ(ReadWhole(user), before);
  // The store's file and the system's reason.
  EXPECT_TRUE(Contains(dialogs_->Texts(), "The options were not saved.")) << ::testing::PrintToString(dialogs_->Texts());
  EXPECT_TRUE(Contains(dialogs_->Texts(), user)) << ::testing::PrintToString(dialogs_->Texts());
  EXPECT_TRUE(Contains(dialogs_->Texts(), std::strerror(ENOSPC))) << ::testing::PrintToString(dialogs_->Texts());
  // The small template fits, and the save succeeds without asking for the defaults again. That
  // "Obsolete" is gone now shows that the rewrite from scratch was still waiting.
  dlg->SetParamStream(QByteArray("small"));
  EXPECT_TRUE(dlg->SaveToRegistry());
  EXPECT_FALSE(Has("Obsolete", kGraphKey));
}

// Two Properties dialogs open at once (two instances of the program): each
// OK writes only what the user changed in that dialog, compared with what it
// showed as it opened; the other's change stays.  A store made read-only is
// refused with its name and mode kept.
TEST_F(OptionsDialog, TwoDialogsEachWriteOnlyWhatTheirUserChanged) {
  test::ScopedLocale c("C");
  Store().SetSettings("Graph_Acc_Width", "3", kGraphKey);
  // Both dialogs are made while the store holds "3". When b is accepted it still shows that "3",
  // and writing all its controls would undo the "4" that a has saved.
  auto a = Make();
  auto b = Make();
  a->show();
  b->show();
  a->AccWidthEdt->setText("4");
  a->accept();
  EXPECT_EQ(Text("Graph_Acc_Width", kGraphKey), "4");
  b->GPSEdt->setText("my-map %s");
  b->accept();
  EXPECT_EQ(Text("Graph_Acc_Width", kGraphKey), "4");
  EXPECT_EQ(Text("GPSMapCommand", kMiscKey), "my-map %s");
  // A set back to what its dialog showed is a change too.
  auto c2 = Make();
  c2->show();
  Store().SetSettings("Graph_Acc_Width", "7", kGraphKey);
  // The text ends at the "4" the dialog showed on opening. A change is judged by comparing the two
  // texts, not by whether the user typed, so the "7" stored meanwhile survives the OK.
  c2->AccWidthEdt->setText("5");
  c2->AccWidthEdt->setText("4");
  c2->accept();
  EXPECT_EQ(Text("Graph_Acc_Width", kGraphKey), "7") << "unchanged in the dialog";
  EXPECT_TRUE(dialogs_->Texts().empty()) << ::testing::PrintToString(dialogs_->Texts());

  // Read-only: refused, named, left as it was.
  const std::string user = Store().Paths().user;
  const std::string before = ReadWhole(user);
  ASSERT_EQ(::chmod(user.c_str(), 0444), 0);
  auto d = Make();
  d->show();
  // A changed value gives the save something to write, and the attempt then meets the read-only
  // file.
  d->AccWidthEdt->setText("6");
  EXPECT_FALSE(d->SaveToRegistry());
  struct stat st {};
  ASSERT_EQ(::stat(user.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type. Mode and contents are both checked
  // because replacing the file with a new one could lose its mode even if the text were the same.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(ReadWhole(user), before);
  EXPECT_TRUE(Contains(dialogs_->Texts(), user)) << ::testing::PrintToString(dialogs_->Texts());
  EXPECT_TRUE(Contains(dialogs_->Texts(), std::strerror(EACCES))) << ::testing::PrintToString(dialogs_->Texts());
  ::chmod(user.c_str(), 0600);
}

// The links are registered, so the empty lists come from the missing profile alone. A save with
// empty lists must not overwrite the stored link, nor add a protocol or a port.
TEST_F(OptionsDialog, WithoutAProfileTheCommunicationSettingsAreNeitherReadNorWritten) {
  TRegisterBuiltinTavrilonComponents builtin;
  Store().SetSettings("LinkType", "Zigbee", kMiscKey);
  auto dlg = Make();
  EXPECT_EQ(dlg->cbLink->count(), 0);
  EXPECT_EQ(dlg->cbProtocol->count(), 0);
  EXPECT_EQ(dlg->SerialBox->count(), 0);
  ASSERT_TRUE(dlg->SaveToRegistry());
  EXPECT_EQ(Text("LinkType", kMiscKey), "Zigbee");
  EXPECT_FALSE(Has("ProtocolVersion", kMiscKey));
  EXPECT_FALSE(Has("ComPort", kMiscKey));
}

TEST_F(OptionsDialog, WithAProfileTheListsFollowTheLinkAndTheIdleTimeout) {
  TRegisterBuiltinTavrilonComponents builtin;
  Store().SetSettings("LinkType", "Serial Port", kMiscKey);
  Store().SetSettings("ProtocolVersion", "V1", kMiscKey);
  TProfile profile("Options test");
  auto dlg = Make(&profile);
  EXPECT_EQ(dlg->cbLink->currentText(), "Serial Port");
  EXPECT_EQ(dlg->cbProtocol->currentText(), "V1");
  // The profile started without this value. Loading the V1 protocol from the store put "100" into
  // its configuration, before any save.
  EXPECT_EQ(ConfigValueToString(profile.GetTQ52Config()->GetValue("Idle Timeout")), "100");
  // The user chooses Bluetooth: protocol V2, port and protocol lists greyed out.
  dlg->cbLink->setCurrentIndex(dlg->cbLink->findText("Bluetooth"));
  // Called by hand because changing the index from code is not a user's choice to Qt. The handler
  // sets the protocol and greys out the lists.
  dlg->LinkChanged();
  EXPECT_EQ(dlg->cbProtocol->currentText(), "V2");
  EXPECT_FALSE(dlg->cbProtocol->isEnabled());
  EXPECT_FALSE(dlg->SerialBox->isEnabled());
  ASSERT_TRUE(dlg->SaveToRegistry());
  EXPECT_EQ(Text("LinkType", kMiscKey), "Bluetooth");
  EXPECT_EQ(Text("ProtocolVersion", kMiscKey), "V2");
  EXPECT_EQ(ConfigValueToString(profile.GetTQ52Config()->GetValue("Link")), "Bluetooth");
  // With a profile the template is the profile's, filled from the store's.
  EXPECT_EQ(dlg->ParamStream(), QByteArray());
}

// Debug mode and open data windows are looked at when the dialog is shown. That is why the test
// hides it, changes both and shows it again instead of checking at once.
TEST_F(OptionsDialog, ShowingFollowsDebugModeAndOpenDataWindows) {
  auto dlg = Make(nullptr, false);
  dataWindows_ = true;
  dlg->show();
  // Positions of the two debug tabs. They must follow the order of the pages, as the names are not
  // looked up.
  const int extras = 4, errors = 3;
  EXPECT_FALSE(dlg->PageControl->isTabVisible(extras));
  EXPECT_FALSE(dlg->PageControl->isTabVisible(errors));
  EXPECT_FALSE(dlg->cbIgnoreTimeError->isVisible());
  EXPECT_FALSE(dlg->cbUseNewDataParser->isEnabled());
  EXPECT_EQ(dlg->cbUseNewDataParser->toolTip(), "Close all data files before changing this setting.");
  EXPECT_EQ(dlg->PageControl->tabText(dlg->PageControl->currentIndex()), "Misc");
  dlg->hide();
  dlg->SetDebugMode(true);
  dataWindows_ = false;
  dlg->show();
  EXPECT_TRUE(dlg->PageControl->isTabVisible(extras));
  EXPECT_TRUE(dlg->PageControl->isTabVisible(errors));
  EXPECT_TRUE(dlg->cbUseNewDataParser->isEnabled());
  EXPECT_EQ(dlg->cbUseNewDataParser->toolTip(), "");
  // Skip boxes follow the "Ignore" box.
  EXPECT_FALSE(dlg->cbSkipTimeError->isEnabled());
  // The boxes open one another in turn: "Ignore" enables "Skip", and "Skip" enables the "within"
  // box. The order of the clicks matters because Qt ignores a click on a disabled box.
  dlg->cbIgnoreTimeError->click();
  EXPECT_TRUE(dlg->cbSkipTimeError->isEnabled());
  EXPECT_FALSE(dlg->cbSkipWithin->isEnabled());
  dlg->cbSkipTimeError->click();
  EXPECT_TRUE(dlg->cbSkipWithin->isEnabled());
  // The milliseconds edit follows its box.
  dlg->ExclFirstAccBox->click();
  EXPECT_FALSE(dlg->ExclFirstAccEdt->isEnabled());
}

TEST_F(OptionsDialog, TheDefaultFiltersActAsOneChoiceAndStartWhereThePreviousEnds) {
  test::ScopedLocale c("C");
  auto dlg = Make();
  dlg->show();
  dlg->PageControl->setCurrentIndex(5);
  // The four boxes behave like radio buttons that can also be switched off: choosing C clears A,
  // and a second click on C leaves none chosen, reported as -1.
  dlg->FilterA->ActiveBox()->click();
  dlg->FilterC->ActiveBox()->click();
  EXPECT_FALSE(dlg->FilterA->InitActive());
  EXPECT_TRUE(dlg->FilterC->InitActive());
  EXPECT_EQ(dlg->GetInitActiveAccFilter(), 2);
  dlg->FilterC->ActiveBox()->click();
  EXPECT_EQ(dlg->GetInitActiveAccFilter(), -1);

  dlg->FilterB->MinEdit(TAccAxis::X)->setText("1");
  dlg->FilterB->MaxEdit(TAccAxis::X)->setText("5");
  // The button of a filter takes the maximum of the one before it: the 5 of B becomes the minimum
  // of C, and the maximum of C reads 5 as well, so its range is not upside down. Filter A has no
  // filter before it and shows no button.
  dlg->FilterC->NextButton()->click();
  EXPECT_EQ(dlg->FilterC->MinEdit(TAccAxis::X)->text(), "5");
  EXPECT_EQ(dlg->FilterC->MaxEdit(TAccAxis::X)->text(), "5");
  EXPECT_FALSE(dlg->FilterA->NextButton()->isVisible());

  // The defaults are handed over only to a list with an entry for each of the four filters. A list
  // of three is refused.
  TAccFilterList three(3);
  EXPECT_FALSE(dlg->GetDefaultFilterValues(three));
  TAccFilterList list;
  for (const char* n : {"A", "B", "C", "D"}) list.Add(n);
  ASSERT_TRUE(dlg->GetDefaultFilterValues(list));
  // The list holds hundredths of the number shown: "5" becomes 500 and "1" becomes 100.
  EXPECT_EQ(list.GetFilter("C")->Min(TAccAxis::X), 500);
  EXPECT_EQ(list.GetFilter("B")->Min(TAccAxis::X), 100);
}

// Every page drawn: no text is cut by its control, nothing is empty.  With
// TAVRILON_SHOT_DIR set the pages are written there as PNG files.
TEST_F(OptionsDialog, EveryPageIsDrawnWithItsTextsInFull) {
  TRegisterBuiltinTavrilonComponents builtin;
  Store().SetSettings("ComPort", "ttyUSB1", kMiscKey);
  TProfile profile("Screens");
  // Made in debug mode so that the two tabs hidden otherwise are drawn and checked too.
  auto dlg = Make(&profile, true);
  dlg->show();
  for (int i = 0; i < dlg->PageControl->count(); ++i) {
    dlg->PageControl->setCurrentIndex(i);
    // Lets the layout of the page just chosen settle before it is drawn and its widths are
    // measured.
    QApplication::processEvents();
    const QString name = dlg->PageControl->tabText(i);
    SCOPED_TRACE(name.toStdString());
    const QPixmap shot = dlg->grab();
    EXPECT_FALSE(shot.isNull());
    test::SaveScreenshot(shot, QStringLiteral("options-%1").arg(i));
    // Finds the page by the control it holds, so the check stays right if the pages change places.
    if (dlg->PageControl->widget(i)->isAncestorOf(dlg->SerialBox)) {
      // The port list: two lines an entry, the picture of a present port in front.
      EXPECT_EQ(dlg->SerialBox->count(), 3);
      dlg->SerialBox->showPopup();
      QApplication::processEvents();
      QWidget* popup = dlg->SerialBox->view()->window();
      EXPECT_GE(dlg->SerialBox->view()->visualRect(dlg->SerialBox->model()->index(0, 0)).height(), 32);
      test::SaveScreenshot(*popup, QStringLiteral("options-ports"));
      dlg->SerialBox->hidePopup();
    }
    QWidget* page = dlg->PageControl->widget(i);
    for (QWidget* w : page->findChildren<QWidget*>()) {
      // Hidden controls are passed over, since a layout does not give them their real size.
      if (!w->isVisible()) continue;
      if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
        // The minimum size hint of a label or a button covers its whole text, so a smaller width
        // means that the text is cut. Edits and lists are left out because they can scroll.
        EXPECT_GE(w->width(), w->minimumSizeHint().width())
            << w->metaObject()->className() << " '"
            << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                         : qobject_cast<QAbstractButton*>(w)->text())
                   .toStdString()
            << "' is cut";
      }
    }
  }
}

}  // namespace
}  // namespace tavrilon

namespace tavrilon {
namespace {

// Matches the whole caption. A missing button is recorded as a failure, and the caller gets a null
// pointer.
QPushButton* Button(QWidget& w, const QString& text) {
  for (QPushButton* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

// The edits have no names to search for, so they are found by place: the cell of the label in its
// grid is looked up, and the widget one column to the right is taken. Labels whose parent has no
// grid are passed over.
QLineEdit* EditBeside(QWidget& w, const QString& label) {
  for (QLabel* l : w.findChildren<QLabel*>()) {
    if (l->text() != label) continue;
    if (auto* grid = qobject_cast<QGridLayout*>(l->parentWidget()->layout())) {
      const int at = grid->indexOf(l);
      int row, col, rs, cs;
      grid->getItemPosition(at, &row, &col, &rs, &cs);
      return qobject_cast<QLineEdit*>(grid->itemAtPosition(row, col + 1)->widget());
    }
  }
  ADD_FAILURE() << "no edit beside " << label.toStdString();
  return nullptr;
}

TEST_F(OptionsDialog, TheApnGridAddsAndRemovesByTheTypedName) {
  std::filesystem::create_directories(std::filesystem::path(SettingsIniPath()).parent_path());
  // Written before the dialog is made, which fills the grid from this file.
  std::ofstream(SettingsIniPath()) << "[APN]\nTele2 IoT=t.apn\nOther=o.apn\n";
  auto dlg = Make();
  dlg->show();
  auto* grid = dlg->findChild<QTableWidget*>();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 2);
  grid->selectRow(1);
  QLineEdit* name = EditBeside(*dlg, "Name");
  QLineEdit* apn = EditBeside(*dlg, "APN");
  EXPECT_EQ(name->text(), "Other");
  EXPECT_EQ(apn->text(), "o.apn");
  // "Remove" takes the typed name, not the selected row.
  name->setText("Tele2 IoT");
  dialogs_->AnswerModal(mrYes);
  Button(*dlg, "Remove")->click();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), "Other");
  EXPECT_EQ(name->text(), "");
  // With one row left "Remove" is refused, and choosing the row has filled both edits. Clearing
  // only the APN then makes "Add" fail for the empty text, while the name is still there.
  grid->selectRow(0);
  Button(*dlg, "Remove")->click();
  apn->clear();
  Button(*dlg, "Add")->click();
  EXPECT_EQ(dialogs_->Texts(), (std::vector<std::string>{"Confirm removal of selected APN",
                                                         "At least one APN is needed", "APN Name or APN empty"}));
  name->setText("a=b");
  apn->setText("n.apn");
  Button(*dlg, "Add")->click();
  // A name with "=" is refused with both the grid and the typed text left as they are, so only the
  // name has to be replaced for the next "Add" to succeed.
  EXPECT_EQ(dialogs_->Texts().back(), kApnInvalidText);
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(name->text(), "a=b");  // kept for mending
  name->setText("New");
  apn->setText("n.apn");
  Button(*dlg, "Add")->click();
  EXPECT_EQ(grid->rowCount(), 2);
  // The ini file lies apart from the store the fixture empties, so the test takes it away itself.
  // Otherwise the next dialog would start with these names.
  std::filesystem::remove(SettingsIniPath());
}

}  // namespace
}  // namespace tavrilon
