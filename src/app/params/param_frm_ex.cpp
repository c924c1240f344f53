/*
 * Runs the modal window in which a parameter set is filled, edited, saved and handed to a loader.
 * The fills leave the set read-only; EditModal unlocks it, ViewModal shows it as it is, and
 * showEvent then brings buttons, page and device header in line. Battery figures are recomputed
 * from the set after page changes, frame callbacks and user events. Saving, loading and closing
 * first commit the focused editor, because the set is written and not the editors. While
 * storeTemplate_ is set, the same window edits a profile template and saving goes to that
 * callback.
 */
#include "app/params/param_frm_ex.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QTabBar>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "app/options/apn_list.h"
#include "datamodel/params/device_params.h"
#include "foundation/config/ini_file.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "foundation/ve_code_set.h"
#include "datamodel/recording/tr_data_db.h"

namespace tavrilon {

namespace {

// The context is given by hand, because these are free functions without a class of their own to
// supply it.
QString Tr(const char* text) { return QCoreApplication::translate("TParamFrmEx", text); }
std::string TrS(const char* text) { return Tr(text).toStdString(); }

const QColor kBarStartGreen(40, 211, 0);

void ShowError(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace

// ---------------------------------------------------------------- battery bar

TBatteryBar::TBatteryBar(QWidget* parent) : QWidget(parent) { setFixedSize(600, 12); }

void TBatteryBar::SetMaximum(int v) {
  maximum_ = v;
  update();
}

void TBatteryBar::SetState(const TBatteryBarState& state) {
  state_ = state;
  update();
}

QColor TBatteryBar::StartColor() const { return state_.enough ? kBarStartGreen : QColor(Qt::red); }

// Maps a value to an x inside the one-pixel border. In a bar 600 wide, 50 of 200 gives 0.25 * 598
// = 149.5, rounded to 150, so x is 151. Values beyond the maximum stop at 599, and a maximum of 0
// or less gives an empty bar.
int TBatteryBar::PixelOf(double value) const {
  const int inner = width() - 2;
  if (maximum_ <= 0) return 1;
  const double f = std::clamp(value / maximum_, 0.0, 1.0);
  return 1 + static_cast<int>(f * inner + 0.5);
}

void TBatteryBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, palette().color(QPalette::Base));
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  // The gradient runs over the whole bar; the value shows its part of it.
  QLinearGradient g(r.left() + 1, 0, r.right() - 1, 0);
  g.setColorAt(0, StartColor());
  g.setColorAt(1, endColor_);
  const int x = PixelOf(state_.value);
  // x is the first pixel after the filled part, so x = 1 means nothing to fill.
  if (x > 1) p.fillRect(QRect(1, 1, x - 1, r.height() - 2), g);
  if (state_.peakVisible) {
    // The peak mark is 5 pixels wide and is held back at the right end: in a bar 600 wide it
    // starts at 594 at most and ends just inside the border.
    const int px = std::min(PixelOf(state_.peak), r.width() - 6);
    p.fillRect(QRect(px, 1, 5, r.height() - 2), Qt::blue);
  }
}

// ---------------------------------------------------------------- window

TParamFrmEx::TParamFrmEx(QWidget* parent, TParamFrmServices services)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName("ParamFrmEx");
  setModal(true);
  // Has to come before the rest of the constructor, which uses the frame and the widgets made
  // here.
  BuildUi();
  SaveDlg.filter = "Parameter Files|*.tpf|All files|*.*";
  SaveDlg.defaultExt = "tpf";
  SaveDlg.save = true;

  frame_->MinAccRegLimit = services_.minAccRegLimit;
  frame_->ChosenPrinter = services_.printer;
  frame_->OnUpdBat = [this] { UpdateBatteryUsage(); };
  connect(&Params(), &TParametersEx::Modified, this, [this] { UpdateCaption(); });
  // The bars and the usage text show the share of the current page, so a page change alone alters
  // them.
  connect(frame_->PageControl, &QTabWidget::currentChanged, this, [this] { UpdateBatteryUsage(); });
  // The idle update: once the events of a user action in the window are
  // handled, the usage follows what they changed.
  idle_ = new QTimer(this);
  // A single shot with interval 0 fires once control is back in the event loop, so a burst of
  // events ends in one update.
  idle_->setSingleShot(true);
  idle_->setInterval(0);
  connect(idle_, &QTimer::timeout, this, [this] {
    // A read-only set cannot be changed by user events, and a hidden window is brought up to date
    // by showEvent.
    if (!readOnly_ && isVisible()) UpdateBatteryUsage();
  });
  // The alarm server of the settings file joins the GSM numbers.
  try {
    TVEIniFile ini(SettingsIniPath());
    const std::string server = ini.ReadString("AlarmServer", "Server", "");
    if (!server.empty()) frame_->cbGSMNumber->addItem(QString::fromStdString(server));
  } catch (const std::exception&) {
    // no settings file: the list stays as it is
  }
  RetranslateUi();
  // Editing is opened only by EditModal; until then the window starts locked.
  SetIsReadOnly(true);
}

TParamFrmEx::~TParamFrmEx() = default;

// Makes and wires the widgets but gives them no texts. RetranslateUi sets those, so that it can
// run again when the language changes.
void TParamFrmEx::BuildUi() {
  resize(960, 654);
  auto* top = new QVBoxLayout(this);

  gbTarget = new QGroupBox(this);
  gbTarget->setObjectName("gbTarget");
  gbTarget->setFixedHeight(121);
  auto* grid = new QGridLayout(gbTarget);
  auto* lblDefined = new QLabel(gbTarget);
  // This label and lblEstimated are not members. RetranslateUi looks them up by object name and
  // uses the result unchecked, so the names here and there have to match.
  lblDefined->setObjectName("lblDefined");
  lblDeviceName = new QLabel(gbTarget);
  lblDeviceName->setObjectName("lblDeviceName");
  lblDeviceName->setFrameShape(QFrame::Panel);
  lblDeviceName->setFrameShadow(QFrame::Sunken);
  lblDeviceName->setMinimumWidth(260);
  btnSelectDevice = new QPushButton(gbTarget);
  btnSelectDevice->setObjectName("btnSelectDevice");
  btnDeviceDetails = new QPushButton(gbTarget);
  btnDeviceDetails->setObjectName("btnDeviceDetails");
  auto* lblEstimated = new QLabel(gbTarget);
  lblEstimated->setObjectName("lblEstimated");
  lblUsage = new QLabel(gbTarget);
  lblUsage->setObjectName("lblUsage");
  pbMain = new TBatteryBar(gbTarget);
  pbMain->setObjectName("pbMain");
  pbMain->SetEndColor(Qt::red);
  pbSecond = new TBatteryBar(gbTarget);
  pbSecond->setObjectName("pbSecond");
  pbSecond->SetEndColor(QColor(128, 0, 0));
  // A maximum of 0 stands for no second battery: the bar stays hidden until UpdateBatteryCapacity
  // finds a capacity for it.
  pbSecond->SetMaximum(0);
  pbSecond->hide();
  lblMainType = new QLabel(gbTarget);
  lblMainType->setObjectName("lblMainType");
  lblSecondType = new QLabel(gbTarget);
  lblSecondType->setObjectName("lblSecondType");
  lblSecondType->hide();
  auto* deviceRow = new QHBoxLayout;
  deviceRow->addWidget(lblDeviceName, 1);
  deviceRow->addWidget(btnSelectDevice);
  deviceRow->addWidget(btnDeviceDetails);
  grid->addWidget(lblDefined, 0, 0);
  grid->addLayout(deviceRow, 0, 1, 1, 2);
  grid->addWidget(lblEstimated, 1, 0);
  grid->addWidget(lblUsage, 1, 1, 1, 2);
  grid->addWidget(pbMain, 2, 1);
  grid->addWidget(lblMainType, 2, 2);
  grid->addWidget(pbSecond, 3, 1);
  grid->addWidget(lblSecondType, 3, 2);
  grid->setColumnStretch(2, 1);
  top->addWidget(gbTarget);

  frame_ = new TParamFrameEx(this);
  frame_->setObjectName("ParamFrame");
  frame_->setMinimumSize(400, 450);
  top->addWidget(frame_, 1);

  auto* bottom = new QHBoxLayout;
  auto button = [this, bottom](QPushButton*& b, const char* name) {
    b = new QPushButton(this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    bottom->addWidget(b);
  };
  button(btnOpen, "btnOpen");
  button(btnSave, "btnSave");
  button(btnRead, "btnRead");
  button(btnLoad, "btnLoad");
  bottom->addStretch(1);
  button(btnClose, "btnClose");
  top->addLayout(bottom);
  btnOpen->setEnabled(false);
  btnRead->setEnabled(false);
  // Enter in an editor ends what was typed there: no button of the window
  // takes it as its own (a dialog gives Enter to the next button otherwise).
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // Button and shortcut both go through this action, so disabling it, as EditTemplate does, stops
  // both ways of loading.
  LoadParametersAction = new QAction(this);
  LoadParametersAction->setObjectName("LoadParametersAction");
  LoadParametersAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  LoadParametersAction->setShortcutContext(Qt::WindowShortcut);
  addAction(LoadParametersAction);

  // Choosing an access point stores its value as the device's APN.
  connect(frame_->cbAPN, &QComboBox::activated, this, [this](int index) {
    if (const auto& d = Params().DeviceDetails())
      d->SetDetail(kDetAPN, frame_->cbAPN->itemData(index).toString().toStdString());
  });
  connect(btnSelectDevice, &QPushButton::clicked, this, [this] { SelectDevice(); });
  connect(btnDeviceDetails, &QPushButton::clicked, this, [this] { DeviceDetailsClicked(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveClicked(); });
  connect(btnLoad, &QPushButton::clicked, LoadParametersAction, &QAction::trigger);
  connect(LoadParametersAction, &QAction::triggered, this, [this] { LoadClicked(); });
  // Goes through done, so the question about unsaved changes is asked here too.
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TParamFrmEx::RetranslateUi() {
  gbTarget->setTitle(Tr("Target Tavrilon Device"));
  findChild<QLabel*>("lblDefined")->setText(Tr("Parameters defined for device:"));
  // Only an empty label is filled, so a language change does not overwrite the name of a chosen
  // device.
  if (lblDeviceName->text().isEmpty()) lblDeviceName->setText(Tr("No device selected"));
  btnSelectDevice->setText(Tr("S&elect Tavrilon Device"));
  btnDeviceDetails->setText(Tr("Tavrilon Device &Details"));
  findChild<QLabel*>("lblEstimated")->setText(Tr("Estimated Battery Usage:"));
  btnOpen->setText(Tr("&Open"));
  btnSave->setText(Tr("&Save"));
  btnRead->setText(Tr("&Read"));
  btnLoad->setText(Tr("&Load"));
  btnClose->setText(Tr("&Close"));
  LoadParametersAction->setText(Tr("&Load"));
  SaveDlg.title = TrS("Save Parameter File");
  if (paramsName_.empty())
    setWindowTitle(Tr("Parameters"));
  else
    UpdateCaption();
  // A hidden window needs no update here, since showEvent leads to one.
  if (isVisible()) UpdateBatteryUsage();
}

void TParamFrmEx::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TParamFrmEx::UpdateCaption() {
  setWindowTitle(QString::fromStdString(
      ParamFrmCaption(modalTitle_, paramsName_, readOnly_, Params().IsModified())));
  // The Summary page (the first) in bold while the set has messages.
  const QString summaryStyle =
      Params().Messages().Count() > 0 ? QStringLiteral("QTabBar::tab:first { font-weight: bold; }") : QString();
  // Setting a style sheet restyles the tab bar even when the text is the same, and this runs at
  // each Modified signal, so it is set only when it differs.
  if (frame_->PageControl->tabBar()->styleSheet() != summaryStyle)
    frame_->PageControl->tabBar()->setStyleSheet(summaryStyle);
}

void TParamFrmEx::SetIsReadOnly(bool on) {
  readOnly_ = on;
  frame_->SetIsReadOnly(on);
  btnSelectDevice->setEnabled(!on);
  UpdateCaption();
}

// ---------------------------------------------------------------- filling

void TParamFrmEx::Filled(const std::string& name) {
  // Shared end of the fills that do not come from a file. SaveDlg keeps its file name, as there is
  // no path to suggest.
  paramsName_ = name;
  SetIsReadOnly(true);
}

void TParamFrmEx::InternalLoadFromFile(const std::string& fileName) {
  SetIsReadOnly(true);
  // A hidden window tells of dates brought within a logger's when its modal
  // run shows the set, after the run has set the record period.
  frame_->HoldDatesWarning = !isVisible();
  // A file that fails to load leaves the set, its name and the save dialog
  // as they were: nothing of it is shown as if it had loaded.
  try {
    frame_->LoadFromFile(fileName);
  } catch (const EFileError&) {
    throw;  // a file that cannot be opened says so itself, with its name
  } catch (const std::exception& e) {
    // Said with the file's name; what the reader met stays on the second line.
    throw EReadError(Tr("The file %1 is damaged or is not a parameter file.")
                         .arg(QString::fromStdString(fileName))
                         .toStdString() +
                     "\r\n" + e.what());
  }
  // Reached only after a successful load, so name, save dialog and caption change together with
  // the set. The dialog then suggests the loaded file and its folder.
  paramsName_ = fileName;
  SaveDlg.fileName = fileName;
  SaveDlg.initialDir = QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString();
  UpdateCaption();
}

void TParamFrmEx::LoadFromFile(const std::string& fileName) {
  InternalLoadFromFile(fileName);
  if (isVisible()) UpdateDeviceInfo();
}

void TParamFrmEx::LoadFromFile(const std::string& fileName, TRDeviceDetailsPtr details) {
  InternalLoadFromFile(fileName);
  // Set after the load, so the caller's details are the ones the set ends up with.
  Params().SetDeviceDetails(std::move(details));
  // A hidden window catches up in showEvent, which calls UpdateDeviceInfo itself.
  if (isVisible()) UpdateDeviceInfo();
}

void TParamFrmEx::LoadFromStream(const QByteArray& stream, const std::string& name) {
  frame_->HoldDatesWarning = !isVisible();
  frame_->LoadFromStream(ByteSpan(reinterpret_cast<const uint8_t*>(stream.constData()), stream.size()));
  Filled(name);
}

void TParamFrmEx::LoadFromParameters(const TTRDeviceParams& params, const std::string& name, TSetSource source) {
  frame_->HoldDatesWarning = !isVisible();
  frame_->LoadFromParameters(params, source);
  Filled(name);
}

void TParamFrmEx::LoadFromDb(TTRDataDB& db, const std::string& name, TSetSource source) {
  frame_->HoldDatesWarning = !isVisible();
  // The name is passed on only for a recording, where it names the data file. For other sources
  // the frame gets an empty name, while the caption still uses the given one.
  frame_->LoadFromDb(db, source, source == TSetSource::Recording ? name : std::string());
  Filled(name);
}

void TParamFrmEx::LoadDefaults(const std::string& name) {
  frame_->LoadDefaults();
  Filled(name);
}

// Writes the set as it stands. Text still being typed is not in it unless the caller has committed
// the focus, as SaveClicked and FormCloseQuery do before SaveSet.
QByteArray TParamFrmEx::SaveToStream() {
  Bytes out;
  frame_->SaveToStream(out);
  return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
}

void TParamFrmEx::SaveToFile(const std::string& fileName) {
  frame_->CommitFocus();
  paramsName_ = fileName;
  // With GSM ticked, the device's APN follows the list, and no selection stores an empty one. With
  // GSM unticked, the stored APN is left alone.
  if (frame_->cbGSMEnabled->isChecked()) {
    if (const auto& d = Params().DeviceDetails()) {
      const int i = frame_->cbAPN->currentIndex();
      d->SetDetail(kDetAPN, i < 0 ? std::string() : frame_->cbAPN->itemData(i).toString().toStdString());
    }
  }
  SaveParamsToFile(Params(), fileName);
  UpdateCaption();
}

// ---------------------------------------------------------------- modal runs

int TParamFrmEx::NewModal(const std::string& title) {
  btnOpen->setEnabled(false);
  return EditModal(title, true);
}

int TParamFrmEx::EditModal(const std::string& title, bool adjustStartStop) {
  // Unlocked before the device is chosen, because UpdateDeviceInfo refreshes the device details
  // only when the window is not read-only.
  SetIsReadOnly(false);
  frame_->UpdateBatteries = false;
  // Without a chosen device the run ends before the window is shown. A template run skips the
  // choice, since EditTemplate has already set its own device details.
  if (!storeTemplate_ && !SelectDevice()) return QDialog::Rejected;
  modalTitle_ = title.empty() ? TrS("Edit") : title;
  if (adjustStartStop) {
    int32_t days = 365;
    try {
      if (auto reg = SettingsRegistry()) reg->GetSettings("DefaultRecordPeriodDuration", days, "\\Properties\\Parameters");
    } catch (const std::exception&) {
      // Set again, so that a read which failed halfway cannot leave another number of days behind.
      days = 365;
    }
    AdjustStartStop(Params(), Now(), days);
    // Tab messages are off only while the adjusted set is put into the controls, and on again
    // before the user sees the window.
    frame_->ShowTabMsg = false;
    frame_->ShowFuncMsg = true;
    frame_->PropagateParams();
    frame_->ShowTabMsg = true;
  }
  UpdateCaption();
  // Loads into a hidden window held this message back. It comes after the new record period is
  // set, so it speaks of the dates the window will show.
  frame_->TellDatesBroughtIn();
  return exec();
}

// Sets no mode of its own: the window is read-only because the fills leave it so.
int TParamFrmEx::ViewModal(const std::string& title) {
  modalTitle_ = title.empty() ? TrS("View") : title;
  const TParametersEx9& p = Params();
  frame_->SetAdvOptVisible(p.DVASupport());
  if (p.DVAInUse() && p.DVASupport()) {
    SetChecked(frame_->chbDVA, true);
    // Two decimals with the user's decimal sign: 1.5 becomes "1.50", or "1,50" where a comma is
    // used.
    frame_->editDVATriggLevel->setText(QString::fromStdString(LocalizeDecimalPoint(Fmt("%2.2f", p.DVATriggLevel()))));
  }
  UpdateCaption();
  frame_->TellDatesBroughtIn();
  return exec();
}

int TParamFrmEx::EditTemplate(const QByteArray& stream, TTRDataDB& templateDb, const std::string& profileName,
                              std::function<void(const QByteArray&)> store) {
  // An empty stream means the profile has no template yet, so the set comes from templateDb. A
  // stream that cannot be read falls back to the same source, and the name says that it was
  // recovered.
  if (stream.isEmpty()) {
    LoadFromDb(templateDb, "template", TSetSource::Template);
  } else {
    try {
      LoadFromStream(stream, "template");
    } catch (const std::exception&) {
      LoadFromDb(templateDb, "template [recovered]", TSetSource::Template);
    }
  }
  // Has to be set before EditModal, which then asks for no device, and stays set through the run
  // so that SaveSet hands the bytes to the callback.
  storeTemplate_ = std::move(store);
  LoadParametersAction->setEnabled(false);
  gbTarget->hide();
  // Undoes the template mode on every way out, exceptions included, so that the next run of the
  // same window chooses a device and saves to a file again.
  const auto shown = qScopeGuard([this] {
    gbTarget->show();
    storeTemplate_ = nullptr;
    LoadParametersAction->setEnabled(true);
  });
  Params().SetDeviceDetails(TemplateDeviceDetails());
  frame_->PropagateParams();
  return EditModal(TrS("Edit profile ") + profileName, true);
}

// ---------------------------------------------------------------- header

bool TParamFrmEx::SelectDevice() {
  if (!services_.selectDevice) return false;
  const auto& d = Params().DeviceDetails();
  // The selector gets the current serial number, or -1 when the set has no device. A null answer
  // leaves the set and its device as they were.
  TRDeviceDetailsPtr chosen = services_.selectDevice(d ? d->GetSerialNumber() : -1);
  if (!chosen) return false;
  Params().SetDeviceDetails(chosen);
  frame_->ShowFuncMsg = true;
  frame_->UpdateBatteries = true;
  UpdateDeviceInfo();
  return true;
}

void TParamFrmEx::UpdateDeviceInfo() {
  const auto& d = Params().DeviceDetails();
  // The service can alter the details in place. A true result marks the set as modified, so
  // closing asks to save it. A read-only set is never altered this way.
  if (!readOnly_ && d && services_.updateDeviceDetails && services_.updateDeviceDetails(*d))
    Params().SetIsModified(true);
  lblDeviceName->setText(d ? QString::fromStdString(d->GetDetail(kDetName)) : Tr("No device selected"));
  frame_->PropagateParams();
  // Ends in UpdateBatteryUsage, so the capacities are in place before the bars are drawn anew.
  UpdateBatteryCapacity();
}

void TParamFrmEx::DeviceDetailsClicked() {
  frame_->ShowTabMsg = false;
  // Switches the messages back on at each of the early returns below as well.
  const auto restore = qScopeGuard([this] { frame_->ShowTabMsg = true; });
  const auto& d = Params().DeviceDetails();
  if (!d || !services_.editDeviceDetails) return;
  if (services_.editDeviceDetails(*d) != QDialog::Accepted || readOnly_) return;
  bool changed = false;
  // Compares a detail with the value the frame remembers and then remembers the new one. One
  // difference among the three keys is enough to have the details stored below.
  auto take = [&](const char* key, std::string& value) {
    const std::string now = d->GetDetail(key);
    if (now != value) changed = true;
    value = now;
  };
  take(kDetPN, frame_->ProdNo);
  take(kDetMB, frame_->MainBatt);
  take(kDetSB, frame_->SecBatt);
  if (services_.updateMyDevices && services_.updateMyDevices(*d)) Params().SetIsModified(true);
  if (changed && services_.storeDeviceDetails) services_.storeDeviceDetails(*d);
  lblDeviceName->setText(QString::fromStdString(d->GetDetail(kDetName)));
  frame_->PropagateParams();
  UpdateBatteryCapacity();
}

void TParamFrmEx::UpdateBatteryCapacity() {
  const auto& d = Params().DeviceDetails();
  if (d) {
    // An empty capacity leaves the bar's maximum unchanged; it is not read as 0.
    if (!d->GetDetail(kDetMBC).empty()) pbMain->SetMaximum(d->GetDetailAsInteger(kDetMBC));
    if (!d->GetDetail(kDetSBC).empty()) pbSecond->SetMaximum(d->GetDetailAsInteger(kDetSBC));
  }
  pbSecond->setVisible(pbSecond->Maximum() > 0);
  UpdateBatteryUsage();
}

std::string TParamFrmEx::PageCaption(int page) const {
  QString caption = frame_->PageControl->tabText(page);
  // Takes out the mnemonic sign of the tab text: "&GPS" becomes "GPS".
  caption.remove('&');
  return caption.toStdString();
}

void TParamFrmEx::UpdateBatteryBar(TBatteryBar* bar, int bat, const char* usedKey, uint64_t total) {
  // A hidden bar gets an empty state, so figures of a former device do not stay in it.
  if (bar->isHidden()) {
    bar->SetState({});
    return;
  }
  const auto& d = Params().DeviceDetails();
  const double page = UasToMah(PagePowerUsage(Params(), frame_->PageControl->currentIndex(), bat));
  // Without device details the battery counts as unused.
  const int used = d ? d->GetDetailAsInteger(usedKey) : 0;
  bar->SetState(BatteryBarState(page, UasToMah(total), bar->Maximum(), used));
}

void TParamFrmEx::UpdateBatteryUsage() {
  const auto& d = Params().DeviceDetails();
  // The main battery's capacity is the measure for the usage. Without a device or with a capacity
  // of 0 there is nothing to compare with, so bars and types give way to a bold hint.
  const bool known = d && d->GetDetailAsInteger(kDetMBC) > 0;
  QFont bold = lblUsage->font();
  if (!known) {
    pbMain->hide();
    pbSecond->hide();
    lblMainType->hide();
    lblSecondType->hide();
    bold.setBold(true);
    lblUsage->setFont(bold);
    lblUsage->setText(Tr("Select art.no and battery under Tavrilon Device Details"));
    return;
  }
  bold.setBold(false);
  lblUsage->setFont(bold);
  lblMainType->setText(Tr("Battery type: ") + QString::fromStdString(d->GetDetail(kDetMB)));
  lblMainType->show();
  // Decided before the bars are updated, because UpdateBatteryBar goes by whether the bar is
  // hidden.
  pbSecond->setVisible(pbSecond->Maximum() > 0);
  // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
  // window is not on screen.
  lblSecondType->setVisible(!pbSecond->isHidden());
  lblSecondType->setText(Tr("Battery type: ") + QString::fromStdString(d->GetDetail(kDetSB)));
  pbMain->show();
  UpdateBatteryBar(pbMain, 0, kDetMBU, Params().GetTotalPowerUsage(0));
  UpdateBatteryBar(pbSecond, 1, kDetSBU, Params().GetTotalPowerUsage(1));
  const int page = frame_->PageControl->currentIndex();
  // Comes last, as the text is made from the positions both bars have just been given.
  lblUsage->setText(QString::fromStdString(BatteryUsageText(page == tabSummary, !pbSecond->isHidden(),
                                                            PageCaption(page), pbMain->Position(),
                                                            pbSecond->Position())));
}

void TParamFrmEx::FillApnList() {
  QComboBox* box = frame_->cbAPN;
  // Clearing and refilling would otherwise send index changes that no user made.
  const QSignalBlocker block(box);
  box->clear();
  try {
    TVEIniFile ini(SettingsIniPath());
    // The text shows name and access point joined by "=", while the item data holds the access
    // point alone. Storing and looking up both use the data.
    for (const TApnEntry& e : ReadApnList(ini))
      box->addItem(QString::fromStdString(e.name + "=" + e.apn), QString::fromStdString(e.apn));
  } catch (const std::exception&) {
    // no settings file: no entries
  }
  const auto& d = Params().DeviceDetails();
  const QString apn = d ? QString::fromStdString(d->GetDetail(kDetAPN)) : QString();
  // An access point that is not in the list gives -1 and so no selection; LoadClicked then refuses
  // to load while GSM is ticked.
  box->setCurrentIndex(box->findData(apn));
}

// Widens the window until all tab captions fit. If the window is 960 wide and the pages 940, 20
// lie around them; a tab bar of 1000 and a frame width of 2 then ask for 1000 + 20 + 4 = 1024.
void TParamFrmEx::FitTabs() {
  QTabWidget* pages = frame_->PageControl;
  const int around = width() - pages->width();
  const int frameWidth = pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages);
  const int wanted = pages->tabBar()->sizeHint().width() + around + 2 * frameWidth;
  const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, wanted, height());
  // Never wider than the screen, which also keeps the lower bound of the clamp below from passing
  // the upper one.
  const int fitted = std::min(wanted, room.width());
  // Only grows: a window that is already wide enough keeps its size and place.
  if (fitted <= width()) return;
  // Grows on both sides, so a centred window stays centred, but not off the screen.
  const int left = std::clamp(geometry().x() - (fitted - width()) / 2, room.left(), room.right() + 1 - fitted);
  setGeometry(QRect(QPoint(left, geometry().y()), QSize(fitted, height())));
}

void TParamFrmEx::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  frame_->PageControl->setCurrentIndex(Params().Messages().Count() > 0 ? tabSummary : tabRecord);
  frame_->SetAdvOptVisible(Params().DVASupport());
  FitTabs();
  // Comes before FillApnList, which selects the entry from the device details this call may
  // refresh.
  UpdateDeviceInfo();
  FillApnList();
  btnRead->setEnabled(false);
  btnLoad->setEnabled(!readOnly_);
  btnSave->setEnabled(!readOnly_);
  btnDeviceDetails->setEnabled(!readOnly_);
  // Installed on the application, because the events of interest go to the child widgets and not
  // to the window. hideEvent takes it off again.
  qApp->installEventFilter(this);
}

void TParamFrmEx::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  // An update still waiting is dropped along with the filter.
  idle_->stop();
  QDialog::hideEvent(event);
}

bool TParamFrmEx::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
      // Takes events of this window's own widgets only and starts the timer once for several of
      // them. The filter runs before the widget has handled the event, so updating right here
      // would still see the old values.
      if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this && !idle_->isActive()) idle_->start();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- save, load, close

bool TParamFrmEx::SaveSet() {
  // Validation comes before the file dialog, so a set that fails it asks for no file name.
  // Exceptions go up to SaveClicked and FormCloseQuery, which show them.
  Params().ValidateParams();
  if (storeTemplate_) {
    storeTemplate_(SaveToStream());
    return true;
  }
  // False means the user cancelled, not that saving failed; failures are thrown.
  if (!SaveDlg.Execute()) return false;
  SaveToFile(SaveDlg.fileName);
  return true;
}

bool TParamFrmEx::SaveClicked() {
  frame_->CommitFocus();
  try {
    if (!SaveSet()) return false;
    if (storeTemplate_)
      UserInteraction()->MessageDlg(TrS("Default parameters saved."), TMsgDlgType::mtInformation,
                                    {TMsgDlgBtn::mbOK}, 0);
    return true;
  } catch (const std::exception& e) {
    ShowError(Fmt(TrS("Failed to save parameters.\r\n%s"), e.what()));
    return false;
  }
}

TLoadSwitches TParamFrmEx::LoadSwitches() const {
  // Ticked counts, also in read-only mode where the boxes are disabled.
  const auto on = [](const QCheckBox* box) { return box->isChecked(); };
  // The values are matched by position, so their order has to follow the fields of TLoadSwitches.
  return {on(frame_->cbGSMEnabled), on(frame_->cbGPSEnabled), on(frame_->cbTempEnabled), on(frame_->cbRhEnabled),
          on(frame_->cbAngleEnabled)};
}

// Checks, saves and then hands the set to OnLoad. Each step can end the run, and the loader is
// reached only when all of them have passed.
void TParamFrmEx::LoadClicked() {
  frame_->CommitFocus();
  if (!OnLoad) {
    UserInteraction()->MessageDlg(TrS("No loader is available: parameters cannot be loaded into a device."),
                                  TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  TParametersEx9& p = Params();
  // Set before the check and the save, so both work with the number that goes to the loader.
  p.SetGSMNumber(DefaultAlarmServer());
  if (frame_->cbGSMEnabled->isChecked()) {
    const int apn = frame_->cbAPN->currentIndex();
    if (apn < 0) {
      UserInteraction()->MessageDlg(TrS(" - Missing APN"), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0);
      return;
    }
    if (const auto& d = p.DeviceDetails()) d->SetDetail(kDetAPN, frame_->cbAPN->itemData(apn).toString().toStdString());
  }
  // Read once, so that CheckBeforeLoad and the loader get the same ticks.
  const TLoadSwitches boxes = LoadSwitches();
  if (!CheckBeforeLoad(p, boxes, Now())) return;
  TSaveBeforeLoad how;
  how.readOnly = readOnly_;
  how.chooseFile = [this]() -> std::optional<std::string> {
    if (!SaveDlg.Execute()) return std::nullopt;
    return SaveDlg.fileName;
  };
  how.save = [this](const std::string& fileName) { SaveToFile(fileName); };
  // Saving comes before a period is added below, so the temporary period does not get into the
  // file.
  if (!SaveBeforeLoad(p, how)) return;
  // A set without scheduled items gets one for this load only.
  const bool added = p.GGVs().Count() == 0;
  if (added) frame_->GSMAdd(false);
  // Runs when OnLoad has returned or thrown, so a loader has to be done with the added period by
  // then. EmptyGGV removes all periods, which is right here because the list was empty before.
  const auto removeAdded = qScopeGuard([this, added] {
    if (added) frame_->EmptyGGV();
  });
  // Checks only periods the user made. One period with an alarm or with flight mode is enough: of
  // three periods, two may be without alarms.
  if (!added && FrameEnabled(frame_->cbGSMEnabled) && frame_->cbGSMEnabled->isChecked()) {
    bool anyAlarm = false;
    for (int i = 0; i < p.GGVs().Count(); ++i) {
      const TGGVItem* item = p.GGVs().Item(i);
      if (!item->NoAlarms() || item->FlightMode()) anyAlarm = true;
    }
    if (!anyAlarm) {
      UserInteraction()->MessageDlg(TrS("Warning! Scheduled alarm period contains no alarms!"),
                                    TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, 0);
      return;
    }
  }
  OnLoad(*this, boxes);
}

bool TParamFrmEx::FormCloseQuery() {
  // A value still being typed counts as a change only once it is in the set, so it is committed
  // before IsModified is asked.
  frame_->CommitFocus();
  if (readOnly_ || !Params().IsModified()) return true;
  const int answer = UserInteraction()->MessageDlg(TrS("Save changes before closing?"), TMsgDlgType::mtConfirmation,
                                                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, 0);
  if (answer == mrNo) return true;
  // Cancel, or any answer other than Yes and No, keeps the window open.
  if (answer != mrYes) return false;
  try {
    // A cancelled file dialog gives false, so the window stays open with the edits in it.
    return SaveSet();
  } catch (const std::exception& e) {
    // The edits stay in the window: the next fill would drop them.
    ShowError(Fmt(TrS("Failed to save parameters.\r\n%s"), e.what()));
    return false;
  }
}

// QDialog's accept and reject both come through here, so Esc and the Close button ask the same
// question. Returning without the base call keeps the modal run going.
void TParamFrmEx::done(int result) {
  if (!FormCloseQuery()) return;
  QDialog::done(result);
}

}  // namespace tavrilon
