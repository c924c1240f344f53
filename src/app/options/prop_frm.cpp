/*
 * Moves the program's options between three places: the settings store, a plain TOptionValues, and
 * the controls of the options dialog. Loading fills the values from the store, puts them into the
 * controls and then applies them to the global TTRSettings; saving applies the controls first and
 * then writes them in one batch. The state taken at each showing, shownValues_, serves both ends
 * of the dialog: OK writes only what differs from it, and Cancel restores it. Parameter templates
 * and communication settings travel as callback steps inside the same load and save. The APN list
 * stands apart: its buttons change the ini file at once, whatever closes the dialog later.
 */
#include "app/options/prop_frm.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

#include <exception>

#include "app/options/apn_list.h"
#include "app/options/prop_frm_ui.h"
#include "app/options/radio_group.h"
#include "comm/interfaces.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/utils/profile.h"
#include "datamodel/data_stream.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/config/ini_file.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"
#include "foundation/unit_converters.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "foundation/ve_code_set.h"
#include "foundation/ve_edit.h"
#include "views/filter/acc_filter_frame.h"
#include "views/print/paper_choice.h"
#include "views/print/printing_system.h"

namespace tavrilon {

namespace {

std::string Std(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The number of a shown scale value as typed (display units), 0 when it is none.
double Shown(const TVEEdit* edit) { return edit->ToFloat(); }

// A negative Height is a pixel size with its sign turned, a positive one is taken as it is, and 0
// becomes 9, because QFont refuses a pixel size that is not above zero. A Height of -13 thus gives
// 13 pixels. The colour is dropped, since a QFont has none.
QFont ToQFont(const TFontValue& f) {
  QFont font(Q(f.Name));
  font.setPixelSize(f.Height < 0 ? -f.Height : (f.Height > 0 ? f.Height : 9));
  font.setBold(f.Style.Contains(TFontStyle::fsBold));
  font.setItalic(f.Style.Contains(TFontStyle::fsItalic));
  font.setUnderline(f.Style.Contains(TFontStyle::fsUnderline));
  font.setStrikeOut(f.Style.Contains(TFontStyle::fsStrikeOut));
  return font;
}

// The way back from ToQFont, with the colour supplied by the caller. A font set in points reports
// a pixel size of -1, so its height is worked out from the points: 10 points at 96 pixels per inch
// give MulDiv(10, 96, 72) = 13, stored as -13.
TFontValue FromQFont(const QFont& font, int32_t color) {
  TFontValue f;
  f.Name = Std(font.family());
  f.Height = font.pixelSize() > 0 ? -font.pixelSize() : -MulDiv(font.pointSize(), f.PixelsPerInch, 72);
  if (font.bold()) f.Style.Include(TFontStyle::fsBold);
  if (font.italic()) f.Style.Include(TFontStyle::fsItalic);
  if (font.underline()) f.Style.Include(TFontStyle::fsUnderline);
  if (font.strikeOut()) f.Style.Include(TFontStyle::fsStrikeOut);
  f.Color = color;
  return f;
}

// Writes a binary value and reads it back: the store reports no failed write
// of its own, and a lost parameter template must not pass unnoticed.
// A value longer than the load reads is refused: it would stop every later load.
void WriteChecked(TTRRegistry& store, const char* name, QByteArray data, int readLimit) {
  // Checked ahead of the write, so a refused template leaves the stored one as it was.
  if (data.size() > readLimit) {
    throw Exception(Fmt("The template is %d bytes long; at most %d bytes can be stored.",
                        static_cast<int64_t>(data.size()), readLimit));
  }
  {
    // QBuffer works on the array itself and wants a non-const pointer, hence the parameter by
    // value. Opened for reading only, it leaves the data unchanged for the comparison below.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    store.SetSettings(name, buffer, kParametersKey);
  }
  QByteArray back;
  QBuffer buffer(&back);
  buffer.open(QIODevice::ReadWrite);
  // A failed read and a differing content are treated alike. During a save this runs before the
  // batch is committed, so a failure of the final write is reported by Commit() and not here.
  if (!store.GetSettings(name, buffer, readLimit, kParametersKey) || back != data)
    throw Exception(QCoreApplication::translate("TPropFrm", "The settings store could not be written.").toStdString());
}

// Both message helpers go through UserInteraction() instead of opening a message box themselves,
// so whatever stands behind that interface decides how the text appears.
void ShowError(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

void ShowInfo(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace

// The order matters: Connect() needs the controls that BuildUi() makes, and LoadFromRegistry()
// starts from what the controls hold. SetValues() therefore puts the defaults in first, which also
// leaves a filled dialog when there is no settings store.
TPropFrm::TPropFrm(QWidget* parent, TPropFrmServices services, bool debugMode)
    : QDialog(parent),
      services_(std::move(services)),
      debugMode_(debugMode),
      ui_(std::make_unique<Ui>()),
      db_(std::make_unique<TTRDataDB>()),
      graphFont_(ToQFont(DefaultGraphFont())) {
  setObjectName(QStringLiteral("Properties"));
  BuildUi();
  Connect();
  RetranslateUi();
  SetValues(TOptionValues{});
  LoadFromRegistry();
}

TPropFrm::~TPropFrm() {
  // The base class hides a shown dialog after this body, which moves the focus:
  // the watcher must not see the controls that are gone by then.
  disconnect(focusWatch_);
  // Only a place the dialog had (shown or moved): an unplaced dialog's (0, 0)
  // would put it at the screen's corner next time.
  try {
    // An exception that leaves a destructor ends the program, so a position that cannot be stored
    // is given up silently. Only x and y carry information; the other two numbers are zero.
    if (placed_ || testAttribute(Qt::WA_Moved)) StoreWindowSettings("Properties", TRect{x(), y(), 0, 0});
  } catch (const std::exception&) {
  }
  comm_.Clear();
}

void TPropFrm::SetDebugMode(bool on) { debugMode_ = on; }

void TPropFrm::SetServices(TPropFrmServices services) { services_ = std::move(services); }

// Asked anew on each call, so a change of profile is seen by the next load or save. The result is
// null without a callback or when the callback has no profile, and callers have to test it.
TProfile* TPropFrm::CurrentProfile() const { return services_.currentProfile ? services_.currentProfile() : nullptr; }

// The global module stands in only when no callback was given; a null returned by the callback is
// passed on as it is.
TCommSettingsModule* TPropFrm::CommSettings() const {
  return services_.commSettings ? services_.commSettings() : CommSettingsModule();
}
void TPropFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

// Check boxes and combo boxes are connected by clicked and activated, which Qt sends for user
// actions only. Filling the controls from code therefore does not run these handlers;
// ValuesToControls() calls the ones it needs itself.
void TPropFrm::Connect() {
  Ui& u = *ui_;
  connect(rgrpTempUnit, &TRadioGroup::ItemClicked, this, [this](int i) { UnitClicked(true, i); });
  connect(rgrpPressureUnit, &TRadioGroup::ItemClicked, this, [this](int i) { UnitClicked(false, i); });
  connect(cbIgnoreTimeError, &QCheckBox::clicked, this, &TPropFrm::TimeErrorBoxesChanged);
  connect(cbSkipTimeError, &QCheckBox::clicked, this, &TPropFrm::TimeErrorBoxesChanged);
  connect(ExclFirstAccBox, &QCheckBox::clicked, this, &TPropFrm::ExclFirstAccChanged);
  connect(RhMax, &QLineEdit::editingFinished, this, [this] { CheckRhEdit(RhMax); });
  connect(RhMin, &QLineEdit::editingFinished, this, [this] { CheckRhEdit(RhMin); });
  // The ranges are checked when the focus leaves the whole scale group, not a single edit. The
  // user can thus raise a minimum above the old maximum and then correct the maximum without a
  // message in between. A null new widget, as when another program is activated, counts as
  // leaving.
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (!isVisible() || !old || !ui_->scaleGroup->isAncestorOf(old)) return;
    if (now && ui_->scaleGroup->isAncestorOf(now)) return;
    CheckScaleRanges();
  });
  connect(u.fontAction, &QAction::triggered, this, &TPropFrm::SelectFont);
  connect(u.defaultsAction, &QAction::triggered, this, &TPropFrm::LoadDefaultsClicked);
  // The protocols and ports offered depend on the link, so the lists are filled again after this
  // choice; a choice of protocol or port needs no refill.
  connect(cbLink, &QComboBox::activated, this, [this](int index) {
    comm_.SelectLink(index);
    CommToControls();
  });
  connect(cbProtocol, &QComboBox::activated, this, [this](int index) { comm_.SelectProtocol(index); });
  connect(SerialBox, &QComboBox::activated, this, [this](int index) { comm_.SelectPort(index); });
  // The callback is looked up at the click, so it may be set after construction or left empty.
  connect(u.editTemplate, &QPushButton::clicked, this, [this] {
    if (OnEditTemplate) OnEditTemplate();
  });
  connect(u.apnGrid, &QTableWidget::itemSelectionChanged, this, &TPropFrm::ApnRowSelected);
  connect(u.apnAdd, &QPushButton::clicked, this, &TPropFrm::ApnAdd);
  connect(u.apnRemove, &QPushButton::clicked, this, &TPropFrm::ApnRemove);
  // The current page also changes from code while the dialog is hidden, for instance in done() or
  // while pages are added; the visibility test keeps the message away then.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    if (PageControl->widget(index) == ui_->errorPage && isVisible()) ErrorReportPageEntered();
  });
  connect(u.sampleReport, &QPushButton::clicked, this, [] { ShowInfo("Error Reporting is disabled!"); });
  // The frame is captured by value, so each connection keeps its own one and not the last of the
  // loop.
  for (TTRAccFilterFrame* f : {FilterA, FilterB, FilterC, FilterD}) {
    connect(f, &TTRAccFilterFrame::InitActiveClicked, this, [this, f] { FilterActiveClicked(f); });
  }
  // Each frame continues from the one before it, in the order A, B, C, D. FilterA has no
  // predecessor and so no connection here.
  connect(FilterB, &TTRAccFilterFrame::NextIntervalClicked, this, [this] { NextInterval(FilterA, FilterB); });
  connect(FilterC, &TTRAccFilterFrame::NextIntervalClicked, this, [this] { NextInterval(FilterB, FilterC); });
  connect(FilterD, &TTRAccFilterFrame::NextIntervalClicked, this, [this] { NextInterval(FilterC, FilterD); });
}

// ---------------------------------------------------------------- values and controls

namespace {

// Ties one control to one field of TOptionValues through member pointers. Reading and writing run
// over the same tables, so an option added to a table is handled in both directions. The controls
// must be accessible from outside the class, as the tables are not members.
template <typename W, typename M>
struct Binding {
  W* TPropFrm::*control;
  M TOptionValues::*value;
};

using BoolBinding = Binding<QCheckBox, bool>;
using TextBinding = Binding<QLineEdit, std::string>;

// Boxes that map straight to a flag. ExclFirstAccBox, cbIgnoreTimeError and cbSkipTimeError are
// missing on purpose of their handlers: ValuesToControls() passes those along to keep dependent
// controls enabled or disabled.
const BoolBinding kBoolBindings[] = {
    {&TPropFrm::ShowNearBox, &TOptionValues::showNear},
    {&TPropFrm::ShowGPSErrorsBox, &TOptionValues::showGPSErrors},
    {&TPropFrm::chbAutoMap, &TOptionValues::autoMap},
    {&TPropFrm::AccBox, &TOptionValues::autoAcc},
    {&TPropFrm::TempBox, &TOptionValues::autoTemp},
    {&TPropFrm::RhBox, &TOptionValues::autoRh},
    {&TPropFrm::PressureBox, &TOptionValues::autoPressure},
    {&TPropFrm::ZeroBox, &TOptionValues::accCentered},
    {&TPropFrm::cbClampRh, &TOptionValues::clampRh},
    {&TPropFrm::chbUTCGSM, &TOptionValues::utcGSM},
    {&TPropFrm::chbUTCConvertLocal, &TOptionValues::utcShowLocal},
    {&TPropFrm::cbDontTouchAccLength, &TOptionValues::useDefaultAccLength},
    {&TPropFrm::cbRawRh, &TOptionValues::rawRh},
    {&TPropFrm::cbUseNewDataParser, &TOptionValues::useNewDataParser},
    {&TPropFrm::MarginUseBox, &TOptionValues::prnUseMargin},
    {&TPropFrm::ShowBreaksBox, &TOptionValues::showPageBreaks},
    {&TPropFrm::chbGraphOptLegend, &TOptionValues::graphOptLegend},
    {&TPropFrm::chbGraphOptParams, &TOptionValues::graphOptParams},
    {&TPropFrm::chbGraphOptMinMax, &TOptionValues::graphOptMinMax},
    {&TPropFrm::chbProjRptEventSummary, &TOptionValues::projRptEventSummary},
    {&TPropFrm::chbProjRptTop10Acc, &TOptionValues::projRptTop10Acc},
    {&TPropFrm::chbProjRptAccHistogram, &TOptionValues::projRptAccHistogram},
    {&TPropFrm::chbProjRptLegend, &TOptionValues::projRptLegend},
    {&TPropFrm::chbProjRptSumGraph, &TOptionValues::projRptSummaryGraph},
    {&TPropFrm::chbProjRptSensorGraphs, &TOptionValues::projRptSensorGraphs},
    {&TPropFrm::cbErrorReportingEnabled, &TOptionValues::erEnabled},
};

// These edits are carried as text, exactly as typed, without a conversion to a number. What the
// user sees is what is compared and saved.
const Binding<TVEEdit, std::string> kEditBindings[] = {
    {&TPropFrm::AccWidthEdt, &TOptionValues::accWidth},
    {&TPropFrm::AccMax, &TOptionValues::maxAcc},
    {&TPropFrm::AccMin, &TOptionValues::minAcc},
    {&TPropFrm::AccStep, &TOptionValues::stepAcc},
    {&TPropFrm::RhMax, &TOptionValues::maxRh},
    {&TPropFrm::RhMin, &TOptionValues::minRh},
    {&TPropFrm::RhStep, &TOptionValues::stepRh},
    {&TPropFrm::MarginTop, &TOptionValues::marginTop},
    {&TPropFrm::MarginLeft, &TOptionValues::marginLeft},
    {&TPropFrm::MarginRight, &TOptionValues::marginRight},
    {&TPropFrm::MarginBottom, &TOptionValues::marginBottom},
    {&TPropFrm::edtMinAccRegLimit, &TOptionValues::minAccRegLimit},
    {&TPropFrm::edtMinAccRegLimit2, &TOptionValues::minAccRegLimit2},
};

const TextBinding kTextBindings[] = {
    {&TPropFrm::GPSEdt, &TOptionValues::gpsMapCommand},
    {&TPropFrm::DataSepEdt, &TOptionValues::dataSeparator},
    {&TPropFrm::edtErrorReportHostname, &TOptionValues::erHostname},
    {&TPropFrm::edtErrorReportPort, &TOptionValues::erPort},
    {&TPropFrm::edtErrorReportUsername, &TOptionValues::erUsername},
    {&TPropFrm::edtErrorReportPassword, &TOptionValues::erPassword},
};

// Temperatures and pressures are carried as numbers through the edits' converters, so the values
// do not depend on the unit shown. Their text would change with each change of unit.
const Binding<TVEEdit, double> kNumberBindings[] = {
    {&TPropFrm::TempMax, &TOptionValues::maxTemp},
    {&TPropFrm::TempMin, &TOptionValues::minTemp},
    {&TPropFrm::TempStep, &TOptionValues::stepTemp},
    {&TPropFrm::PressureMax, &TOptionValues::maxPressure},
    {&TPropFrm::PressureMin, &TOptionValues::minPressure},
    {&TPropFrm::PressureStep, &TOptionValues::stepPressure},
};

}  // namespace

// Takes a snapshot of the controls and changes nothing. It also runs in the middle of a load, so
// it must not rely on the store or on the dialog being visible.
TOptionValues TPropFrm::ControlsToValues() const {
  TOptionValues v;
  // A radio group without a choice has the index -1, which would be no valid unit; it becomes 0,
  // the first item.
  v.pressureUnit = std::max(0, rgrpPressureUnit->ItemIndex());
  v.tempUnit = std::max(0, rgrpTempUnit->ItemIndex());
  for (const auto& b : kBoolBindings) v.*b.value = (this->*b.control)->isChecked();
  for (const auto& b : kEditBindings) v.*b.value = Std((this->*b.control)->text());
  for (const auto& b : kTextBindings) v.*b.value = Std((this->*b.control)->text());
  for (const auto& b : kNumberBindings) v.*b.value = (this->*b.control)->AsFloat();
  v.timeScale = InitScale->currentIndex();
  TTRAccFilterFrame* frames[4] = {FilterA, FilterB, FilterC, FilterD};
  for (size_t i = 0; i < 4; ++i) v.filters[i] = frames[i]->GetFilterValues();
  v.filterActive = GetInitActiveAccFilter();
  v.graphFontPicked = graphFontPicked_;
  // The QFont holds no colour, so 0 is given here. The picked flag travels with the font and tells
  // a user's choice from the default.
  v.graphFont = FromQFont(graphFont_, 0);
  v.gpsInternal = rbGPSOpenSM->isChecked();
  v.gpsExternal = rbGPSExternalMap->isChecked();
  v.exclAccEnabled = ExclFirstAccBox->isChecked();
  v.exclAccTime = Std(ExclFirstAccEdt->text());
  v.minBatteryLevel = seBattLevel->value();
  v.minBackupLevel = seBackupLevel->value();
  v.ignoreTimeErrors = cbIgnoreTimeError->isChecked();
  v.skipTimeErrors = cbSkipTimeError->isChecked();
  v.skipOutsideStartStop = cbSkipWithin->isChecked();
  return v;
}

void TPropFrm::ValuesToControls(const TOptionValues& v) {
  // Units first: the converters show the scale values below in them.
  rgrpPressureUnit->SetItemIndex(v.pressureUnit);
  rgrpTempUnit->SetItemIndex(v.tempUnit);
  // The converters read these global units, so they are set before any scale number is shown. The
  // change holds for the whole program at once, not only after OK; Cancel undoes it by passing
  // shownValues_ through this method.
  TTRSettings::PressureUnit = static_cast<TTRSettings::TPressureUnit>(v.pressureUnit);
  TTRSettings::TemperatureUnit = static_cast<TTRSettings::TTemperatureUnit>(v.tempUnit);
  // Edits without a converter are passed over. The numbers themselves follow further down, when
  // the edits already work in the new unit.
  for (TVEEdit* e : {TempMax, TempMin, TempStep, PressureMax, PressureMin, PressureStep}) {
    if (auto c = e->Converter()) c->UpdateEditControl(*e);
  }
  for (const auto& b : kBoolBindings) SetChecked(this->*b.control, v.*b.value);
  for (const auto& b : kEditBindings) SetText(this->*b.control, Q(v.*b.value));
  for (const auto& b : kTextBindings) SetText(this->*b.control, Q(v.*b.value));
  for (const auto& b : kNumberBindings) {
    const QSignalBlocker block(this->*b.control);
    (this->*b.control)->SetAsFloat(v.*b.value);
  }
  SetIndex(InitScale, v.timeScale);
  TTRAccFilterFrame* frames[4] = {FilterA, FilterB, FilterC, FilterD};
  for (size_t i = 0; i < 4; ++i) frames[i]->SetFilterValues(v.filters[i]);
  SetInitActiveAccFilter(v.filterActive);
  graphFontPicked_ = v.graphFontPicked;
  graphFont_ = ToQFont(v.graphFont);
  // Only gpsExternal decides, so one of the two buttons is checked in each case. Values with
  // gpsExternal and gpsInternal both false show the internal map.
  SetChecked(rbGPSExternalMap, v.gpsExternal);
  SetChecked(rbGPSOpenSM, !v.gpsExternal);
  SetChecked(ExclFirstAccBox, v.exclAccEnabled, [this] { ExclFirstAccChanged(); });
  SetText(ExclFirstAccEdt, Q(v.exclAccTime));
  seBattLevel->setValue(v.minBatteryLevel);
  seBackupLevel->setValue(v.minBackupLevel);
  SetChecked(cbIgnoreTimeError, v.ignoreTimeErrors, [this] { TimeErrorBoxesChanged(); });
  SetChecked(cbSkipTimeError, v.skipTimeErrors, [this] { TimeErrorBoxesChanged(); });
  SetChecked(cbSkipWithin, v.skipOutsideStartStop);
  // Called once more whatever the boxes did above, so the dependent controls match the values even
  // when no check mark changed.
  ExclFirstAccChanged();
  TimeErrorBoxesChanged();
}

TOptionValues TPropFrm::Values() const { return ControlsToValues(); }

void TPropFrm::SetValues(const TOptionValues& values) { ValuesToControls(values); }

// Builds the three lists anew from comm_, which holds the choices. The boxes and comm_ speak to
// each other by index alone, so the items must keep the order of Links(), Protocols() and Ports().
// The blockers keep listeners quiet while a list is half filled.
void TPropFrm::CommToControls() {
  {
    const QSignalBlocker block(cbLink);
    cbLink->clear();
    // A link's name in the user's language; the choice is by its place in the list.
    for (const auto& link : comm_.Links()) cbLink->addItem(tr(link.name.c_str()));
    // An index of -1 leaves the box without a choice.
    cbLink->setCurrentIndex(comm_.LinkIndex());
  }
  {
    const QSignalBlocker block(cbProtocol);
    cbProtocol->clear();
    for (const auto& p : comm_.Protocols()) cbProtocol->addItem(Q(p));
    cbProtocol->setCurrentIndex(comm_.ProtocolIndex());
  }
  {
    const QSignalBlocker block(SerialBox);
    SerialBox->clear();
    const QIcon port = style()->standardIcon(QStyle::SP_DriveNetIcon);
    // An absent port has no picture; a blank one keeps the texts in line.
    QPixmap blank(SerialBox->iconSize());
    blank.fill(Qt::transparent);
    for (const auto& e : comm_.Ports()) {
      QString text = Q(e.text);
      text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      SerialBox->addItem(e.imageIndex >= 0 ? port : QIcon(blank), text);
    }
    SerialBox->setCurrentIndex(comm_.PortIndex());
  }
  // The lists are filled even when they are disabled, so the user still sees the current choice
  // but cannot change it.
  cbProtocol->setEnabled(comm_.ListsEnabled());
  SerialBox->setEnabled(comm_.ListsEnabled());
}

// Does what the user's choice of a link does, but takes the index from the box, for a link that
// was set from code.
void TPropFrm::LinkChanged() {
  comm_.SelectLink(cbLink->currentIndex());
  CommToControls();
}

// ---------------------------------------------------------------- load and save

void TPropFrm::LoadFromRegistry() {
  // Set before the store is asked for, so it holds even when the method returns early without one.
  MM_TO_PIX = kMmToPix;
  auto store = SettingsRegistry();
  if (!store) return;
  // Starts from the controls, so a field that LoadOptions() leaves alone keeps what the dialog
  // holds; on the first load these are the defaults.
  TOptionValues v = ControlsToValues();
  TProfile* profile = CurrentProfile();
  TOptionSteps steps;
  // The steps capture locals by reference and are valid only until this method returns;
  // LoadOptions() has to run them during its call. A template that cannot be read leaves db_ as it
  // was.
  steps.params = [&] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (store->GetSettings("Params", buffer, kParamsReadLimit, kParametersKey)) {
      TMemoryStream stream(Bytes(bytes.begin(), bytes.end()));
      db_->LoadStream(stream, debugMode_, true, "(registry)");
    }
  };
  steps.newParams = [&] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Replaced only after a successful read, so a missing entry keeps the earlier template.
    if (store->GetSettings("NewParams", buffer, kNewParamsReadLimit, kParametersKey)) templateStream_ = bytes;
  };
  steps.comm = [&] {
    // Cleared before the profile is tested, so the choices of an earlier profile do not stay when
    // there is none now.
    comm_.Clear();
    if (!profile) return;
    comm_.Build(services_.ports);
    comm_.Load(*store, *profile->GetTQ52Config(), CommSettings(), [profile] { profile->Save(); });
  };
  // The error comes back as text, not as an exception. The controls and the global settings are
  // brought up to date in either case, and the message follows last, when the dialog already shows
  // the values it speaks of.
  const std::string error = LoadOptions(*store, v, steps);
  ValuesToControls(v);
  CommToControls();
  ApplyAppSettings();
  if (!error.empty()) {
    UserInteraction()->MessageDlg(Fmt("%s\r\nDefault values will be used.", error), TMsgDlgType::mtWarning,
                                  {TMsgDlgBtn::mbOK}, 0);
  }
}

// Returns false without a store, when the options could not be written, or when a template failed.
// In the last case the options themselves are saved. The running program takes over the new
// settings first, so they apply even if the write fails.
bool TPropFrm::SaveToRegistry() {
  ApplyAppSettings();
  auto store = SettingsRegistry();
  if (!store) return false;
  const TOptionValues v = ControlsToValues();
  TProfile* profile = CurrentProfile();
  bool ok = true;
  TOptionSteps steps;
  steps.params = [&] {
    if (v.useNewDataParser) return;  // the template's device blocks are not loaded then
    // Caught here so that a template that cannot be saved does not stop SaveOptions(): the error
    // is shown, ok turns false and the remaining options are still written. The newParams step
    // does the same.
    try {
      TTRDeviceParams& params = db_->Parameters();
      Bytes bytes;
      // A block with a negative version is left out of the template.
      if (params.ib_version() >= 0) params.SaveIb(bytes, Tfile_type::ftNew);
      if (params.pb_version() >= 0) params.SavePb(bytes, Tfile_type::ftNew);
      WriteChecked(*store, "Params",
                   QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                   kParamsReadLimit);
    } catch (const std::exception& e) {
      ok = false;
      ShowError(Fmt("Failed to save the parameter template (\"Params\").\r\n%s", std::string(e.what())));
    }
  };
  steps.newParams = [&] {
    try {
      WriteChecked(*store, "NewParams", ParamStream(), kNewParamsReadLimit);
    } catch (const std::exception& e) {
      ok = false;
      ShowError(Fmt("Failed to save the parameter template (\"NewParams\").\r\n%s", std::string(e.what())));
    }
  };
  steps.comm = [&] {
    if (!profile) return;
    // The settings go into the profile's configuration first, because the session is set up from
    // the profile and the profile is saved afterwards; the other order would use the old choices.
    comm_.Save(*store, *profile->GetTQ52Config(), CommSettings());
    profile->ConfigureSession();
    profile->Save();
  };
  // May be null. The save then cannot compare with the shown values and writes them in full, and
  // the error text has to do without the file's own reason.
  const std::shared_ptr<SettingsFile> file = store->UserFile();
  // Why the store refused: its file or folder and the system's reason.
  const auto notWritten = [&] {
    const std::string error = file ? file->LastError() : std::string();
    if (!error.empty()) return error;
    return Std(tr("The settings store \"%1\" could not be written.").arg(Q(file ? file->Path() : std::string())));
  };
  try {
    // The reset below, the options, the templates and the communication
    // settings reach the store in one write.
    SettingsBatch batch(file);
    if (resetPending_) {
      // "Load defaults" confirmed with OK: the stored options start afresh;
      // the parameter template is no option and stays.
      std::vector<std::string> keys;
      // The names are collected before the first deletion, so the listing is not disturbed by the
      // keys that vanish. The options are written in full afterwards, as nothing is left to
      // compare with.
      store->ListKeys(keys, kPropertiesKey);
      for (const std::string& key : keys) {
        if (QString::compare(Q(key), QStringLiteral("Parameters"), Qt::CaseInsensitive) != 0) {
          store->DeleteKey(key, kPropertiesKey);
        }
      }
      std::vector<std::string> values;
      store->ListValues(values, kPropertiesKey);
      for (const std::string& value : values) store->DeleteValue(value, kPropertiesKey);
      SaveOptions(*store, v, steps);
    } else if (shownValues_ && file) {
      // Only what the user changed in this dialog is written: each value is
      // compared with what the dialog showed as it opened, and the others
      // stay as the store holds them (another dialog's OK meanwhile).
      const SettingsFile::Mark start = file->BatchMark();
      // A trial write: it shows how the values would be stored had the user changed nothing.
      // Suppose the dialog showed 10 and 5 and the user made the 10 a 12: the 12 differs from the
      // trial and is kept, while the 5 is dropped, even if another dialog has stored 7 there
      // meanwhile. The steps are left out, since a rollback of the file could not undo their
      // changes to the profile.
      SaveOptions(*store, *shownValues_);
      const std::shared_ptr<const SettingsHive> shown = file->Snapshot();
      // The trial must be gone before the real write, or its values would remain in the batch.
      file->RollBack(start);
      SaveOptions(*store, v, steps);
      file->KeepOnlyChanging(start, *shown);
    } else {
      SaveOptions(*store, v, steps);
    }
    // A refused commit joins the route of the exceptions, so one place reports the failure. The
    // two lines below are reached only after success: after a failure the pending reset and the
    // old state for comparison stay for another attempt.
    if (!batch.Commit()) throw Exception(notWritten());
    resetPending_ = false;
    shownValues_ = v;
  } catch (const std::exception& e) {
    ShowError(Std(tr("The options were not saved.\n%1").arg(Q(e.what()))));
    return false;
  }
  return ok;
}

// The scale numbers are passed twice: in the values independent of the unit, and here as they
// stand in the edits, in display units.
void TPropFrm::ApplyAppSettings() {
  const TShownScale shown{Shown(TempMax),     Shown(TempMin),     Shown(TempStep),
                          Shown(PressureMax), Shown(PressureMin), Shown(PressureStep)};
  ApplyToTTRSettings(ControlsToValues(), shown);
}

// Changes the controls only. The stored options are deleted by the next successful save, and
// Cancel withdraws the request by clearing resetPending_.
void TPropFrm::ResetToDefaults() {
  TOptionValues v = DefaultOptionValues();
  // The graph font is no option of the pages.
  v.graphFontPicked = graphFontPicked_;
  v.graphFont = FromQFont(graphFont_, 0);
  ValuesToControls(v);
  resetPending_ = true;
}

// With a profile its own parameters count, and empty ones are filled from the template first, so
// this getter can change the profile. Without a profile the template itself is returned.
QByteArray TPropFrm::ParamStream() {
  TProfile* profile = CurrentProfile();
  if (!profile) return templateStream_;
  if (profile->Params().isEmpty()) profile->SetParams(templateStream_);
  return profile->Params();
}

// With a profile templateStream_ keeps its content. Empty bytes therefore do not last there: the
// next ParamStream() fills them from the template again.
void TPropFrm::SetParamStream(const QByteArray& bytes) {
  if (TProfile* profile = CurrentProfile()) {
    profile->SetParams(bytes);
  } else {
    templateStream_ = bytes;
  }
}

// ---------------------------------------------------------------- getters

double TPropFrm::MainBattThreshold() const { return seBattLevel->value() / 1000.0; }

// The spin boxes count in thousandths: a level of 3300 gives 3.3, here as in MainBattThreshold().
// Dividing by 1000.0 keeps the fraction that an integer division would cut off.
double TPropFrm::BackupBattThreshold() const { return seBackupLevel->value() / 1000.0; }

int TPropFrm::GetInitActiveAccFilter() const {
  return HighestMarked({FilterA->InitActive(), FilterB->InitActive(), FilterC->InitActive(), FilterD->InitActive()});
}

// Marks at most one frame. An index outside 0 to 3, such as -1, clears the mark on all four.
void TPropFrm::SetInitActiveAccFilter(int index) {
  TTRAccFilterFrame* frames[4] = {FilterA, FilterB, FilterC, FilterD};
  for (int i = 0; i < 4; ++i) frames[i]->SetInitActive(i == index);
}

// A list with fewer than four entries is refused and left untouched; otherwise the filters named A
// to D are replaced by what the frames hold now, saved or not.
bool TPropFrm::GetDefaultFilterValues(TAccFilterList& filters) const {
  if (filters.Count() < 4) return false;
  const TTRAccFilterFrame* frames[4] = {FilterA, FilterB, FilterC, FilterD};
  const char* names[4] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    TAccFilter f;
    frames[i]->GetFilterValues(f);
    filters.SetFilter(names[i], f);
  }
  return true;
}

// Works from the controls, so edits that are not saved yet already count.
double TPropFrm::GetMinAccRegLimit(uint32_t maxG) const { return MinAccRegLimit(ControlsToValues(), maxG); }

QPrinter& TPropFrm::Printer() {
  // Made when first needed, not while the program starts: Qt asks the
  // printing system for its default printer then.
  if (!printer_) printer_ = NewSystemPrinter();
  return *printer_;
}

bool TPropFrm::RunPrinterSetup() {
  QPrinter& printer = Printer();
  // The page setup asks the printing system for a system printer's papers:
  // one that does not answer is left out, and every paper is listed.
  const TPrintingSystemOutOfReach away(printer.outputFormat() == QPrinter::NativeFormat && !SystemPrinters());
  // The guard above lives until the method returns, so it covers the making of this dialog as well
  // as its run. The dialog works on the shared printer, and an accepted setup holds for later
  // prints too.
  QPageSetupDialog dialog(&printer, this);
  ShowChosenPaper(dialog, printer.pageLayout().pageSize());
  return dialog.exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------- showing and closing

int TPropFrm::Execute() { return exec(); }

void TPropFrm::OnShow() {
  Ui& u = *ui_;
  PageControl->setTabVisible(PageControl->indexOf(u.extrasPage), debugMode_);
  PageControl->setTabVisible(PageControl->indexOf(u.errorPage), debugMode_);
  for (QCheckBox* b : {cbIgnoreTimeError, cbSkipTimeError, cbSkipWithin}) b->setVisible(debugMode_);
  // Loaded again at each showing, so changes made in the store since the last time appear.
  LoadFromRegistry();
  // Taken from the controls and not from the loaded values: the later save reads the controls too,
  // so a text that a control formats in its own way does not look like a change by the user.
  shownValues_ = ControlsToValues();
  GPSEdt->setEnabled(true);
  // Without the callback no data counts as open, and the box stays usable.
  const bool dataOpen = services_.hasDataWindows && services_.hasDataWindows();
  cbUseNewDataParser->setEnabled(!dataOpen);
  cbUseNewDataParser->setToolTip(dataOpen ? tr("Close all data files before changing this setting.") : QString());
  ReloadApn();
  u.projRptGroup->setVisible(u.graphRptGroup->title() == QStringLiteral("Graph report default options"));
}

// A spontaneous event comes from the window system, for instance when a minimised window is
// restored. Loading then would throw away what the user has typed. The placed_ mark lets the
// destructor store the position.
void TPropFrm::showEvent(QShowEvent* event) {
  placed_ = true;
  if (!event->spontaneous()) OnShow();
  QDialog::showEvent(event);
}

// OK, Cancel, Escape and the close button all end here, so the checks and the save cannot be
// passed by. Returning without QDialog::done() keeps the dialog open.
void TPropFrm::done(int result) {
  if (result == QDialog::Accepted) {
    // Scale values that fail their checks keep the dialog open, as leaving
    // their edits would.
    std::string error = ScaleRangeError(ScaleTexts());
    // The humidity edits are looked at only while no error was found, so the user gets one message
    // at a time.
    for (TVEEdit* rh : {RhMax, RhMin}) {
      if (error.empty()) error = RhValueError(Std(rh->text()));
    }
    if (!error.empty()) {
      // Brings the page with the faulty values to the front, as OK may have been pressed on
      // another one.
      PageControl->setCurrentWidget(ui_->graphPage);
      ShowError(error);
      return;
    }
  }
  // The focused edit's exit checks run before the values are taken.
  CommitFocusedControl(this);
  if (result == QDialog::Accepted) {
    SaveToRegistry();
  } else {
    ShowInfo("Changed values will not be saved");
    // Otherwise a reset asked for before Cancel would still delete the stored options at the next
    // OK.
    resetPending_ = false;
    // Options that are not stored (yet) go back to their state before the
    // showing too; the load then restores the stored ones.
    if (shownValues_) ValuesToControls(*shownValues_);
    LoadFromRegistry();
  }
  QDialog::done(result);
}

// ---------------------------------------------------------------- handlers

void TPropFrm::UnitClicked(bool temperature, int index) {
  // The old unit comes from the global settings, because the radio group already shows the new one
  // when this runs. A click on the unit in use changes nothing.
  const int current = temperature ? static_cast<int>(TTRSettings::TemperatureUnit)
                                  : static_cast<int>(TTRSettings::PressureUnit);
  if (index == current || index < 0) return;
  TVEEdit* edits[3] = {temperature ? TempMax : PressureMax, temperature ? TempMin : PressureMin,
                       temperature ? TempStep : PressureStep};
  double values[3];
  // Read before the unit is switched, since the converters follow the global unit. Read
  // afterwards, a 20 typed in the old unit would be taken as 20 of the new one.
  for (int i = 0; i < 3; ++i) values[i] = edits[i]->AsFloat();
  if (temperature) {
    TTRSettings::TemperatureUnit = static_cast<TTRSettings::TTemperatureUnit>(index);
  } else {
    TTRSettings::PressureUnit = static_cast<TTRSettings::TPressureUnit>(index);
  }
  for (int i = 0; i < 3; ++i) {
    if (auto c = edits[i]->Converter()) c->UpdateEditControl(*edits[i]);
    edits[i]->SetAsFloat(values[i]);
  }
}

// The boxes form a chain: the second needs the first, the third needs both. A disabled box keeps
// its check mark, so ControlsToValues() still reports it as set.
void TPropFrm::TimeErrorBoxesChanged() {
  cbSkipTimeError->setEnabled(cbIgnoreTimeError->isChecked());
  cbSkipWithin->setEnabled(cbIgnoreTimeError->isChecked() && cbSkipTimeError->isChecked());
}

void TPropFrm::ExclFirstAccChanged() {
  ExclFirstAccEdt->setEnabled(ExclFirstAccBox->isChecked());
  ui_->msLabel->setEnabled(ExclFirstAccBox->isChecked());
}

// Collects the texts as typed, in display units, so an entry that is no number reaches the check
// unchanged.
TScaleTexts TPropFrm::ScaleTexts() const {
  TScaleTexts t;
  t.accMax = Std(AccMax->text());
  t.accMin = Std(AccMin->text());
  t.tempMax = Std(TempMax->text());
  t.tempMin = Std(TempMin->text());
  t.rhMax = Std(RhMax->text());
  t.rhMin = Std(RhMin->text());
  t.pressureMax = Std(PressureMax->text());
  t.pressureMin = Std(PressureMin->text());
  t.accStep = Std(AccStep->text());
  t.tempStep = Std(TempStep->text());
  t.rhStep = Std(RhStep->text());
  t.pressureStep = Std(PressureStep->text());
  return t;
}

// Only tells the user and lets the focus go; done() repeats the check and holds back the OK.
void TPropFrm::CheckScaleRanges() {
  const std::string error = ScaleRangeError(ScaleTexts());
  if (!error.empty()) ShowError(error);
}

// Unlike the range check, this one puts the focus back into the edit after the message.
void TPropFrm::CheckRhEdit(TVEEdit* edit) {
  const std::string error = RhValueError(Std(edit->text()));
  if (error.empty()) return;
  ShowError(error);
  edit->setFocus();
}

// The stepping works on a copy of the text, so a text that cannot be stepped stays in the edit as
// it was.
void TPropFrm::MarginStep(TVEEdit* edit, int delta) {
  std::string text = Std(edit->text());
  std::string error;
  if (!StepIntegerText(text, delta, error)) {
    ShowError(error);
    return;
  }
  edit->setText(Q(text));
}

// A cancelled font dialog leaves both the font and the picked flag alone. That flag later decides
// whether ShowGraphMenu() updates the hint with the font.
void TPropFrm::SelectFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, graphFont_, this);
  if (!ok) return;
  graphFont_ = font;
  graphFontPicked_ = true;
}

void TPropFrm::ShowGraphMenu(const QPoint& pos) {
  Ui& u = *ui_;
  if (graphFontPicked_) {
    u.fontAction->setToolTip(Q(GraphFontHint(FromQFont(graphFont_, 0))));
  }
  u.graphMenu->popup(pos);
}

void TPropFrm::LoadDefaultsClicked() {
  const int answer = UserInteraction()->MessageDlg("You are about to reload all properties to their default values.",
                                                   TMsgDlgType::mtConfirmation,
                                                   {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, 0);
  if (answer == mrOk) ResetToDefaults();
}

// Keeps the mark on one filter at most. The clicked frame itself is not touched and stays as its
// own click left it.
void TPropFrm::FilterActiveClicked(TTRAccFilterFrame* frame) {
  for (TTRAccFilterFrame* f : {FilterA, FilterB, FilterC, FilterD}) {
    if (f != frame) f->SetInitActive(false);
  }
}

void TPropFrm::NextInterval(TTRAccFilterFrame* from, TTRAccFilterFrame* to) { to->CopyNextInterval(*from); }

void TPropFrm::ErrorReportPageEntered() { ShowInfo("Error Reporting not installed."); }

// ---------------------------------------------------------------- APN list

void TPropFrm::ReloadApn() {
  Ui& u = *ui_;
  std::vector<TApnEntry> rows;
  try {
    // The ini file is the source of the list and the grid only shows it, so the rows are read
    // again after each change. If that fails, one empty row is shown.
    TVEIniFile ini(SettingsIniPath());
    rows = ApnGridRows(ini);
  } catch (const std::exception& e) {
    ShowError(e.what());
    rows = {TApnEntry{}};
  }
  // Keeps ApnRowSelected() from running while rows are being replaced.
  const QSignalBlocker block(u.apnGrid);
  u.apnGrid->clearContents();
  u.apnGrid->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    // The grid takes ownership of the items and deletes them when its contents are cleared.
    u.apnGrid->setItem(r, 0, new QTableWidgetItem(Q(rows[static_cast<size_t>(r)].name)));
    u.apnGrid->setItem(r, 1, new QTableWidgetItem(Q(rows[static_cast<size_t>(r)].apn)));
  }
  u.apnGrid->setColumnWidth(0, 100);
  u.apnGrid->setColumnWidth(1, 170);
  u.apnName->clear();
  u.apnValue->clear();
}

void TPropFrm::ApnRowSelected() {
  Ui& u = *ui_;
  const int row = u.apnGrid->currentRow();
  if (row < 0) return;
  // A cell may have no item; it then counts as empty text.
  auto text = [&](int col) { return u.apnGrid->item(row, col) ? u.apnGrid->item(row, col)->text() : QString(); };
  u.apnName->setText(text(0));
  u.apnValue->setText(text(1));
}

void TPropFrm::ApnAdd() {
  Ui& u = *ui_;
  try {
    // The texts come from the two edits, not from the grid. A refused entry returns early and
    // leaves them in place for correction; after success this ini object is gone before
    // ReloadApn() opens the file again.
    TVEIniFile ini(SettingsIniPath());
    switch (AddApn(ini, Std(u.apnName->text()), Std(u.apnValue->text()))) {
      case TApnEdit::Empty:
        ShowInfo("APN Name or APN empty");
        return;
      case TApnEdit::Invalid:
        ShowError(kApnInvalidText);
        return;
      default:
        break;
    }
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  ReloadApn();
}

void TPropFrm::ApnRemove() {
  Ui& u = *ui_;
  const std::string name = Std(u.apnName->text());
  // Both edits must be filled, but the removal below goes by the name alone. The number of rows in
  // the grid serves to keep the last entry from being removed.
  switch (CanRemoveApn(name, Std(u.apnValue->text()), u.apnGrid->rowCount())) {
    case TApnEdit::Empty:
      ShowInfo("APN Name or APN empty");
      return;
    case TApnEdit::LastOne:
      ShowInfo("At least one APN is needed");
      return;
    case TApnEdit::Invalid:  // only adding checks the texts
      return;
    case TApnEdit::Done:
      break;
  }
  // Only Yes removes the entry; closing the question in another way keeps it.
  if (UserInteraction()->MessageDlg("Confirm removal of selected APN", TMsgDlgType::mtConfirmation,
                                    {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes) {
    return;
  }
  try {
    TVEIniFile ini(SettingsIniPath());
    RemoveApn(ini, name);
  } catch (const std::exception& e) {
    ShowError(e.what());
    return;
  }
  ReloadApn();
}

}  // namespace tavrilon
