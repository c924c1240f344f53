/*
 * Builds the details dialog in code and moves one logger's data through it. EditDeviceDetails
 * takes a working copy, fills the controls from it, runs the dialog and, after OK, copies the
 * result into the caller's object. The controls do not track the copy: WriteControls gathers them
 * when OK is pressed, while battery changes write capacity and usage into the copy at once.
 * Product, battery and operator lists come from the settings ini, and the lists for a chosen
 * product are rebuilt from that product's own section. The debug flag is read while the grid is
 * filled and the dialog prepared, so it has to be set before EditDeviceDetails.
 */
#include "app/mydevices/device_details_frm_ex.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "app/mydevices/device_products.h"
#include "app/shell/settings_ini.h"
#include "foundation/config/config_folder.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/name_value.h"
#include "foundation/config/string_list.h"
#include "foundation/format.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "foundation/ve_edit.h"
#include "params/device_changes.h"

namespace tavrilon {

namespace {

// Lower bound for the width in pixels; WidthWithBothBatteries returns more when the captions need
// it.
constexpr int kDesignWidth = 437;

// A battery list as wide as its box, not as its longest caption: the boxes
// share the row, and a long caption must not widen the dialog.
void LimitToBox(QComboBox& box) {
  // With this policy the size hint follows the minimum contents length set next, not the items, so
  // refilling the list in ProductChange leaves the layout's width alone.
  box.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box.setMinimumContentsLength(8);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Upper bound for the comma text of the address list, in characters. The second constant is the
// length a QLineEdit has by default, and EmailLimit reports it as 0.
constexpr int kEmailListLimit = 255;
constexpr int kNoLimit = 32767;

// Fills a list with "name=value" lines: the names shown, the values as data.
void FillNameValueList(QComboBox& box, const TVEStringList& lines) {
  // Clearing first makes the call repeatable: PrepareShow refills the operator list at each
  // showing. A line "A=12" becomes an entry that shows A and carries 12, and it is 12 that gets
  // stored in the details.
  box.clear();
  for (int i = 0; i < lines.Count(); ++i) box.addItem(Q(lines.Names(i)), Q(lines.ValueFromIndex(i)));
}

// Looks up the stored value, not the caption. The result is -1 when no entry carries it, and
// setCurrentIndex(-1) then leaves the box without a selection, so callers may pass the result
// straight on.
int IndexOfValue(const QComboBox& box, const std::string& value) { return box.findData(Q(value)); }

// The counterpart of IndexOfValue: the data of the selected entry, or an empty string when nothing
// is selected.
std::string SelectedValue(const QComboBox& box) {
  return box.currentIndex() < 0 ? std::string() : S(box.currentData().toString());
}

void ReportError(const std::exception& e) {
  UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

// The last-seen text typed in debug mode; false when it is no date-time.
bool ParseDateTimeText(const QString& text, TDateTime& out) {
  // The user's own short format is tried first, then three fixed patterns, each only while no
  // earlier one has matched. "2024-03-05 14:07:09" is thus still read by the last pattern when the
  // locale's formats do not fit it.
  const QLocale locale = UserTimeLocale();
  QDateTime dt = locale.toDateTime(text, QLocale::ShortFormat);
  for (const QString& fmt : {locale.dateFormat(QLocale::ShortFormat) + " HH:mm:ss",
                             locale.dateFormat(QLocale::ShortFormat) + " HH:mm", QString("yyyy-MM-dd HH:mm:ss")})
    if (!dt.isValid()) dt = QDateTime::fromString(text.trimmed(), fmt);
  // Blank text ends here too, and `out` keeps the value the caller gave it.
  if (!dt.isValid()) return false;
  const QDate d = dt.date();
  const QTime t = dt.time();
  out = EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
  return true;
}

QGroupBox* Group(const char* name, QWidget* parent) {
  auto* g = new QGroupBox(parent);
  g->setObjectName(name);
  return g;
}

// Returns the widget with its own type, so that creating, naming and assigning fit in one
// expression. The name is more than a label: RetranslateUi finds the widget by it.
template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

}  // namespace

// The form is built before the ini is touched, because the tables are read into its combo boxes.
// An exception from the ini work is reported and the dialog still comes into being; if the ini
// object could not be made, IniValue answers with its defaults.
TDeviceDetailsFrmEx::TDeviceDetailsFrmEx(QWidget* parent, std::string iniPath)
    : QDialog(parent), iniPath_(std::move(iniPath)) {
  setObjectName("DeviceDetailsFrmEx");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  BuildForm();

  // The product and battery tables, rewritten at every start.
  try {
    // An empty path means the default location. The folder is created first, as it may not exist
    // yet, and the resolved path is kept because PrepareShow opens the file again through it.
    if (iniPath_.empty()) {
      const std::string folder = GetConfigFolder();
      QDir().mkpath(Q(folder));
      iniPath_ = folder + "/" + kSettingsIniName;
    }
    ini_ = std::make_unique<TVEIniFile>(iniPath_);
    // Written before the sections are read back, so the boxes are filled from the tables as they
    // are after this write.
    WriteProductTables(*ini_);
    TVEStringList lines;
    ini_->ReadSectionValues("Products", lines);
    FillNameValueList(*cbProd_, lines);
    ini_->ReadSectionValues("Batteries", lines);
    // Both boxes start with the full battery table; ProductChange later narrows each to what the
    // chosen product takes.
    FillNameValueList(*cbBatt_, lines);
    FillNameValueList(*cbBatt2_, lines);
    ini_->UpdateFile();
  } catch (const std::exception& e) {
    ReportError(e);
  }
}

TDeviceDetailsFrmEx::~TDeviceDetailsFrmEx() = default;

// Creates the widgets, then the texts, then the size, then the connections. The texts need the
// named widgets to exist, and the width is measured from the translated captions, so RetranslateUi
// has to run before resize.
void TDeviceDetailsFrmEx::BuildForm() {
  auto* root = new QVBoxLayout(this);
  root->setSpacing(4);

  gbDeviceDetails_ = Group("gbDeviceDetails", this);
  auto* form = new QFormLayout(gbDeviceDetails_);
  form->setVerticalSpacing(3);
  deviceNameEdt_ = Named(new QLineEdit(gbDeviceDetails_), "DeviceNameEdt");
  deviceNameEdt_->setMaxLength(63);
  deviceSerialEdt_ = Named(new QLineEdit(gbDeviceDetails_), "DeviceSerialEdt");
  lastSeenEdt_ = Named(new QLineEdit(gbDeviceDetails_), "LastSeenEdt");
  passwordEdt_ = Named(new QLineEdit(gbDeviceDetails_), "PasswordEdt");
  passwordEdt_->setMaxLength(7);
  pinLbl_ = Named(new QLabel(gbDeviceDetails_), "PinLbl");
  pinEdt_ = Named(new TVEEdit(gbDeviceDetails_), "PinEdt");
  pinEdt_->SetGreenChars("0123456789");
  pinEdt_->SetGreenCharsExtra(TSpecialChars{TSpecialChar::BackSpace});
  pinEdt_->SetFiltered(true);
  pinEdt_->setMaxLength(4);
  gsmNumberLbl_ = Named(new QLabel(gbDeviceDetails_), "GSMNumberLbl");
  gsmNumberEdt_ = Named(new TVEEdit(gbDeviceDetails_), "GSMNumberEdt");
  gsmNumberEdt_->SetGreenChars("+ 0123456789");
  gsmNumberEdt_->SetGreenCharsExtra(TSpecialChars{TSpecialChar::BackSpace});
  gsmNumberEdt_->SetFiltered(true);
  gsmNumberEdt_->setMaxLength(31);
  form->addRow(Named(new QLabel(gbDeviceDetails_), "lblDeviceName"), deviceNameEdt_);
  form->addRow(Named(new QLabel(gbDeviceDetails_), "lblDeviceSerial"), deviceSerialEdt_);
  form->addRow(Named(new QLabel(gbDeviceDetails_), "lblLastSeen"), lastSeenEdt_);
  form->addRow(Named(new QLabel(gbDeviceDetails_), "lblPassword"), passwordEdt_);
  form->addRow(pinLbl_, pinEdt_);
  form->addRow(gsmNumberLbl_, gsmNumberEdt_);
  // The GSM rows start hidden together with the subscription group below. SetShowGSM takes the PIN
  // label's state as the state of them all, so they must start out alike.
  for (QWidget* w : {static_cast<QWidget*>(pinLbl_), static_cast<QWidget*>(pinEdt_),
                     static_cast<QWidget*>(gsmNumberLbl_), static_cast<QWidget*>(gsmNumberEdt_)})
    w->setVisible(false);
  root->addWidget(gbDeviceDetails_);

  auto* gbHardware = Group("gbHardware", this);
  auto* hw = new QVBoxLayout(gbHardware);
  auto* prodRow = new QHBoxLayout();
  prodRow->addWidget(Named(new QLabel(gbHardware), "lblProd"));
  cbProd_ = Named(new QComboBox(gbHardware), "cbProd");
  prodRow->addWidget(cbProd_, 1);
  hw->addLayout(prodRow);
  // The two batteries side by side.
  auto* batteries = new QHBoxLayout();
  auto* gbBatt = Group("gbBatt", gbHardware);
  cbBatt_ = Named(new QComboBox(gbBatt), "cbBatt");
  LimitToBox(*cbBatt_);
  (new QVBoxLayout(gbBatt))->addWidget(cbBatt_);
  batteries->addWidget(gbBatt, 1);
  gbBatt2_ = Group("gbBatt2", gbHardware);
  cbBatt2_ = Named(new QComboBox(gbBatt2_), "cbBatt2");
  LimitToBox(*cbBatt2_);
  (new QVBoxLayout(gbBatt2_))->addWidget(cbBatt2_);
  batteries->addWidget(gbBatt2_, 1);
  hw->addLayout(batteries);
  root->addWidget(gbHardware);

  gbGSMSubscription_ = Group("gbGSMSubscription", this);
  auto* apn = new QHBoxLayout(gbGSMSubscription_);
  cbGSMSubscriptions_ = Named(new QComboBox(gbGSMSubscription_), "cbGSMSubscriptions");
  lblGSMSubscriptionInfo_ = Named(new QLabel(gbGSMSubscription_), "lblGSMSubscriptionInfo");
  auto* editApn = Named(new QPushButton(gbGSMSubscription_), "btnEditGSMSubscriptionList");
  editApn->setVisible(false);
  apn->addWidget(cbGSMSubscriptions_, 1);
  apn->addWidget(lblGSMSubscriptionInfo_, 1);
  apn->addWidget(editApn);
  gbGSMSubscription_->setVisible(false);
  root->addWidget(gbGSMSubscription_);

  auto* gbFeatures = Group("gbFeatures", this);
  sgFeatures_ = Named(new QTableWidget(0, 2, gbFeatures), "sgFeatures");
  sgFeatures_->verticalHeader()->setVisible(false);
  sgFeatures_->setColumnWidth(0, 150);
  sgFeatures_->horizontalHeader()->setStretchLastSection(true);
  sgFeatures_->verticalHeader()->setDefaultSectionSize(sgFeatures_->fontMetrics().height() + 6);
  // Lets eventFilter see the grid's keys before the grid does, for inserting and deleting rows.
  sgFeatures_->installEventFilter(this);
  (new QVBoxLayout(gbFeatures))->addWidget(sgFeatures_);
  root->addWidget(gbFeatures, 1);

  gbServer_ = Group("gbServer", this);
  auto* srv = new QGridLayout(gbServer_);
  srv->addWidget(Named(new QLabel(gbServer_), "lblEmailList"), 0, 0, 1, 2);
  cbEmailList_ = Named(new QComboBox(gbServer_), "cbEmailList");
  cbEmailList_->setEditable(true);
  // Enter must not add the text by itself: AddEmail does that, after turning away empty and
  // duplicate addresses.
  cbEmailList_->setInsertPolicy(QComboBox::NoInsert);
  cbEmailList_->lineEdit()->setMaxLength(kEmailListLimit);
  auto* remove = Named(new QPushButton(gbServer_), "btnRemoveEmail");
  srv->addWidget(cbEmailList_, 1, 0);
  srv->addWidget(remove, 1, 1);
  cbClearData_ = Named(new QCheckBox(gbServer_), "cbClearData");
  cbNewData_ = Named(new QCheckBox(gbServer_), "cbNewData");
  srv->addWidget(cbClearData_, 2, 0);
  srv->addWidget(cbNewData_, 3, 0);
  gbServer_->setVisible(false);
  root->addWidget(gbServer_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = Named(new QPushButton(this), "CancelBtn");
  auto* ok = Named(new QPushButton(this), "OkBtn");
  ok->setDefault(true);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  root->addLayout(buttons);
  // Captions decide the minimum width, so they are set before it is measured in the next step.
  RetranslateUi();
  resize(WidthWithBothBatteries(), 627);

  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The controls are written to the working copy before accept ends exec, so EditDeviceDetails
  // finds the copy complete.
  connect(ok, &QPushButton::clicked, this, [this] {
    WriteControls();
    accept();
  });
  // `activated` fires for a choice by the user only, not for setCurrentIndex. Code that selects a
  // product or battery itself must therefore call ProductChange or BatteryChange, as
  // SetDeviceDetails does.
  connect(cbProd_, &QComboBox::activated, this, [this] { ProductChange(); });
  connect(cbBatt_, &QComboBox::activated, this, [this] { BatteryChange(false); });
  connect(cbBatt2_, &QComboBox::activated, this, [this] { BatteryChange(true); });
  // Unlike `activated`, this signal also follows changes made by code, so the APN text keeps up
  // when the list is refilled.
  connect(cbGSMSubscriptions_, &QComboBox::currentIndexChanged, this, [this] { SubscriptionChange(); });
  connect(sgFeatures_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { FeaturesChanged(); });
  connect(cbEmailList_->lineEdit(), &QLineEdit::returnPressed, this, [this] { AddEmail(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveEmail(); });
}

// Pairs object names with source texts; QT_TR_NOOP only marks a text for the translation tools,
// and tr looks it up at run time. A widget renamed in BuildForm must be renamed here as well, or
// it silently stays without a caption.
void TDeviceDetailsFrmEx::RetranslateUi() {
  static const std::pair<const char*, const char*> texts[] = {
      {"gbDeviceDetails", QT_TR_NOOP("Device Details")},
      {"lblDeviceName", QT_TR_NOOP("Device Name")},
      {"lblDeviceSerial", QT_TR_NOOP("Serial Number")},
      {"lblLastSeen", QT_TR_NOOP("Last Seen")},
      {"lblPassword", QT_TR_NOOP("Default Password")},
      {"PinLbl", QT_TR_NOOP("SIM PIN Code")},
      {"GSMNumberLbl", QT_TR_NOOP("Own GSM Number")},
      {"gbHardware", QT_TR_NOOP("Power Source")},
      {"lblProd", QT_TR_NOOP("Select Your Device Art.No")},
      {"gbBatt", QT_TR_NOOP("Primay Battery For Main Functions")},
      {"gbBatt2", QT_TR_NOOP("Secondary Battery (GSM)")},
      {"gbGSMSubscription", QT_TR_NOOP("GSM/GPRS APN")},
      {"btnEditGSMSubscriptionList", QT_TR_NOOP("&Edit")},
      {"gbFeatures", QT_TR_NOOP("Features")},
      {"gbServer", QT_TR_NOOP("Server")},
      {"lblEmailList", QT_TR_NOOP("&E-Mail Addresses for received data")},
      {"btnRemoveEmail", QT_TR_NOOP("&Remove")},
      {"cbClearData", QT_TR_NOOP("Clear received data")},
      {"cbNewData", QT_TR_NOOP("Receive only new data")},
      {"CancelBtn", QT_TR_NOOP("&Cancel")},
      {"OkBtn", QT_TR_NOOP("&Ok")},
  };
  setWindowTitle(tr("Tavrilon Device Details"));
  for (const auto& [name, text] : texts) {
    // A name that is not found gives null, qobject_cast passes null through, and the entry is
    // skipped. QAbstractButton covers both the push buttons and the check boxes.
    QObject* w = findChild<QObject*>(name);
    if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(tr(text));
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(tr(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(tr(text));
  }
  sgFeatures_->setHorizontalHeaderLabels({tr("Feature"), tr("Value")});
}

void TDeviceDetailsFrmEx::changeEvent(QEvent* event) {
  // The new captions go in before the width is measured below. The dialog is only ever widened
  // there: a width the user has dragged out beyond the minimum is kept.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
    resize(std::max(width(), WidthWithBothBatteries()), height());
}

int TDeviceDetailsFrmEx::WidthWithBothBatteries() const {
  // Laid out with the second battery's box shown, the widest case, so that
  // choosing a product with two batteries does not widen the dialog.
  // The sizes the layouts keep are dropped first: a hidden box's do not
  // follow a new font or language by themselves.
  const auto refresh = [this] {
    for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
    for (QLayout* l : findChildren<QLayout*>()) l->invalidate();
    layout()->invalidate();
  };
  // The box is shown only for the measurement and then put back as it was, with the cached sizes
  // dropped once more so the layout fits the restored state. A measured 512 gives 512, while 400
  // gives the design width of 437.
  const bool hidden = gbBatt2_->isHidden();
  gbBatt2_->setVisible(true);
  refresh();
  const int widest = layout()->totalMinimumSize().width();
  gbBatt2_->setVisible(!hidden);
  refresh();
  return std::max(kDesignWidth, widest);
}

// The order matters: PrepareShow selects the operator from the working copy, so the copy must be
// loaded first. Cancel or closing the window skips the hand-over and leaves `details` untouched.
int TDeviceDetailsFrmEx::EditDeviceDetails(ITRDeviceDetails& details) {
  SetDeviceDetails(&details);
  PrepareShow();
  const int result = exec();
  if (result == QDialog::Accepted && copy_) {
    // Items, features, serial number and last-seen time are set one by one, so anything new that
    // the dialog edits outside these four needs its own line here.
    details.SetItems(copy_->GetItems());
    details.GetFeatures()->SetItems(copy_->GetFeatures()->GetItems());
    details.SetSerialNumber(copy_->GetSerialNumber());
    details.SetLastSeen(copy_->GetLastSeen());
  }
  // Drops the copy on both outcomes. Until the next load WorkingCopy returns null, and the methods
  // that write to the copy return at once.
  SetDeviceDetails(nullptr);
  return result;
}

std::string TDeviceDetailsFrmEx::IniValue(const std::string& section, const std::string& key,
                                          const std::string& def) const {
  // `def` serves two cases: the ini object decides when to use it for a missing entry, and it is
  // returned directly when there is no ini object.
  return ini_ ? ini_->ReadString(section, key, def) : def;
}

// ---- loading

void TDeviceDetailsFrmEx::SetDeviceDetails(ITRDeviceDetails* details) {
  if (!details) {
    copy_.reset();
    return;
  }
  // From here on only the copy is read and changed. The controls of hidden groups are loaded too,
  // because WriteControls writes them back whether they are visible or not.
  copy_ = CopyDeviceDetails(*details);
  ITRDeviceDetails& d = *copy_;
  deviceNameEdt_->setText(Q(d.GetDetail(kDetName)));
  deviceSerialEdt_->setText(QString::number(d.GetSerialNumber()));
  // A last-seen value of 0 counts as none and is shown blank, not as the date that 0 would stand
  // for.
  lastSeenEdt_->setText(d.GetLastSeen() == 0 ? QString() : Q(DateTimeToStr(d.GetLastSeen())));
  passwordEdt_->setText(Q(d.GetDetail(kDetPasswd)));
  pinEdt_->setText(Q(d.GetDetail(kDetSIMPIN)));
  gsmNumberEdt_->setText(Q(d.GetDetail(kDetSN)));

  cbGSMSubscriptions_->setCurrentIndex(IndexOfValue(*cbGSMSubscriptions_, d.GetDetail(kDetAPN)));
  SubscriptionChange();

  TVEStringList mails;
  // The addresses are kept in one detail as comma text; WriteControls joins them again in the same
  // form.
  mails.SetCommaText(d.GetDetail(kDetEMail));
  cbEmailList_->clear();
  for (const auto& m : mails.Lines()) cbEmailList_->addItem(Q(m));
  cbEmailList_->setCurrentIndex(cbEmailList_->count() > 0 ? 0 : -1);
  cbClearData_->setChecked(DetailTextToBool(d.GetDetail(kDetClearData)));
  cbNewData_->setChecked(DetailTextToBool(d.GetDetail(kDetNewData)));

  // An unknown product number selects nothing, and ProductChange then empties both battery
  // selections. For a known one it refills the battery boxes and selects from the copy again, so
  // its result replaces the two battery selections made here.
  cbProd_->setCurrentIndex(IndexOfValue(*cbProd_, d.GetDetail(kDetPN)));
  cbBatt_->setCurrentIndex(IndexOfValue(*cbBatt_, d.GetDetail(kDetMB)));
  cbBatt2_->setCurrentIndex(IndexOfValue(*cbBatt2_, d.GetDetail(kDetSB)));
  gbBatt2_->setVisible(cbBatt2_->currentIndex() >= 0);
  ProductChange();

  SetShowGSM(d.GetFeatures()->GetHasFeature(kFeatGSM));
  SetShowServer(false);
  RefreshFeaturesList();
}

// Rebuilds both battery boxes from the ini section named after the selected product's number. It
// is called directly while loading and by signal when the user picks a product.
void TDeviceDetailsFrmEx::ProductChange() {
  if (cbProd_->currentIndex() < 0) {
    cbBatt_->setCurrentIndex(-1);
    cbBatt2_->setCurrentIndex(-1);
    gbBatt2_->setVisible(false);
    return;
  }
  const std::string pn = SelectedValue(*cbProd_);
  auto fill = [&](QComboBox& box, const char* key, const char* def, const char* detail) {
    box.clear();
    // The entry is a list split at semicolons, with empty parts dropped: "A;;B" gives two
    // batteries. The caption shown may differ from the name, which is kept as data and is what
    // gets stored.
    const QStringList parts = Q(IniValue(pn, key, def)).split(';', Qt::SkipEmptyParts);
    for (const QString& name : parts) box.addItem(Q(BatteryCaption(S(name))), name);
    // The battery already recorded is kept if the product takes it; otherwise the first one
    // offered is selected. An empty list leaves index -1, which is how the second battery's box
    // comes to be hidden below.
    int i = copy_ ? IndexOfValue(box, copy_->GetDetail(detail)) : -1;
    if (i < 0 && box.count() > 0) i = 0;
    box.setCurrentIndex(i);
  };
  // Without an entry in the ini the main battery falls back to one type, the secondary to none.
  fill(*cbBatt_, "MainBattery", "LS26500", kDetMB);
  fill(*cbBatt2_, "SecondaryBattery", "", kDetSB);
  gbBatt2_->setVisible(cbBatt2_->currentIndex() >= 0);
  // Needed because setCurrentIndex does not emit `activated`; this brings the copy's capacity and
  // usage in line with the selections just made.
  BatteryChange(false);
  BatteryChange(true);
}

// Writes straight into the working copy, so Cancel discards it along with the rest. Usage goes
// back to "0", and the capacity comes from the ini section named after the battery, or is "7700"
// if there is none. With no battery selected the capacity is left alone.
void TDeviceDetailsFrmEx::BatteryChange(bool secondary) {
  if (!copy_) return;
  QComboBox& box = secondary ? *cbBatt2_ : *cbBatt_;
  copy_->SetDetail(secondary ? kDetSBU : kDetMBU, "0");
  if (box.currentIndex() >= 0)
    copy_->SetDetail(secondary ? kDetSBC : kDetMBC, IniValue(SelectedValue(box), "Capacity", "7700"));
}

void TDeviceDetailsFrmEx::SubscriptionChange() {
  const int i = cbGSMSubscriptions_->currentIndex();
  lblGSMSubscriptionInfo_->setText(i < 0 ? QString() : "APN: " + cbGSMSubscriptions_->currentData().toString());
}

void TDeviceDetailsFrmEx::SetShowGSM(bool show) {
  // Tests isHidden and not isVisible: a child of a dialog that is not on screen yet is never
  // visible, though it may well be set to show.
  if (show == !pinLbl_->isHidden()) return;
  for (QWidget* w : {static_cast<QWidget*>(pinLbl_), static_cast<QWidget*>(pinEdt_),
                     static_cast<QWidget*>(gsmNumberLbl_), static_cast<QWidget*>(gsmNumberEdt_),
                     static_cast<QWidget*>(gbGSMSubscription_)})
    w->setVisible(show);
}

void TDeviceDetailsFrmEx::SetShowServer(bool show) { gbServer_->setVisible(show); }

// ---- features

std::string TDeviceDetailsFrmEx::FeatureDisplayName(const std::string& name) {
  const TDeviceFeatureNames& table = DeviceFeatureNames();
  // Remembers the names already visited, which guarantees an end. With A=B and B=C, A leads to C;
  // with A=A, or a ring A=B and B=A, the repeated name is refused by the set and the last new one
  // is returned.
  std::set<std::string> seen{name};
  std::string current = name;
  for (;;) {
    std::string next = table.Values(current);
    if (next.empty() || !seen.insert(next).second) return current;
    current = next;
  }
}

// Walks the same table backwards by searching the values: with A=B and B=C, C leads back to A.
// Where several keys share a value, the first line wins. A name not in the table comes back
// unchanged, so a freely typed feature is its own key.
std::string TDeviceDetailsFrmEx::FeatureKeyOfName(const std::string& name) {
  const TDeviceFeatureNames& table = DeviceFeatureNames();
  std::set<std::string> seen{name};
  std::string current = name;
  for (;;) {
    std::string prev;
    for (int i = 0; i < table.Count(); ++i)
      if (table.Line(i).second == current) {
        prev = table.Line(i).first;
        break;
      }
    if (prev.empty() || !seen.insert(prev).second) return current;
    current = prev;
  }
}

void TDeviceDetailsFrmEx::RefreshFeaturesList() {
  if (!copy_) return;
  // Filling the grid emits itemChanged for cells; the flag keeps FeaturesChanged from running on
  // half-built rows. It is called once at the end instead.
  loadingFeatures_ = true;
  sgFeatures_->setRowCount(0);
  // Names may be edited only for a device without a serial number or in debug mode. eventFilter
  // and WriteControls test the same condition, so the three must be changed together.
  const bool free = copy_->GetSerialNumber() == 0 || debugMode_;
  const TVEStringList& lines = copy_->GetFeatures()->GetItems();
  for (int i = 0; i < lines.Count(); ++i) {
    const int row = sgFeatures_->rowCount();
    sgFeatures_->insertRow(row);
    auto* name = new QTableWidgetItem(Q(FeatureDisplayName(lines.Names(i))));
    if (!free) name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    // Holds the last accepted name, to which FeaturesChanged returns when a newly typed one is
    // refused.
    name->setData(Qt::UserRole, name->text());
    sgFeatures_->setItem(row, 0, name);
    sgFeatures_->setItem(row, 1, new QTableWidgetItem(Q(lines.ValueFromIndex(i))));
  }
  loadingFeatures_ = false;
  // Long captions stay readable.
  sgFeatures_->resizeColumnToContents(0);
  // Fitting to the contents may also narrow the column, so 150 is restored as its minimum.
  sgFeatures_->setColumnWidth(0, std::max(150, sgFeatures_->columnWidth(0)));
  FeaturesChanged();
}

// Turns typed names into their captions, refuses duplicates and derives the visibility of the GSM
// controls from the rows. The flag is set because setText and setData emit itemChanged themselves
// and would call this method again from within.
void TDeviceDetailsFrmEx::FeaturesChanged() {
  if (loadingFeatures_) return;
  loadingFeatures_ = true;
  bool gsm = false;
  for (int r = 0; r < sgFeatures_->rowCount(); ++r) {
    QTableWidgetItem* item = sgFeatures_->item(r, 0);
    if (!item) continue;
    // As typed: some captions end in a blank.
    const QString shown = Q(FeatureDisplayName(S(item->text())));
    // Names are unique: a name another row has already is refused.
    bool taken = false;
    // Compared after translation, so typing a key whose caption is already listed counts as a
    // duplicate. Empty names are exempt, as several new rows may still be waiting for one.
    for (int o = 0; o < sgFeatures_->rowCount() && !shown.isEmpty(); ++o)
      if (o != r && sgFeatures_->item(o, 0) && sgFeatures_->item(o, 0)->text() == shown) taken = true;
    if (taken) {
      item->setText(item->data(Qt::UserRole).toString());
      UserInteraction()->MessageDlg(Fmt("The feature '%s' is listed already.", S(shown)), TMsgDlgType::mtError,
                                    {TMsgDlgBtn::mbOK}, 0);
    } else {
      item->setText(shown);
      item->setData(Qt::UserRole, shown);
    }
    if (item->text() == kFeatGSM) gsm = true;
  }
  loadingFeatures_ = false;
  SetShowGSM(gsm);
}

void TDeviceDetailsFrmEx::AddFeatureRow() {
  loadingFeatures_ = true;
  const int row = sgFeatures_->rowCount();
  sgFeatures_->insertRow(row);
  auto* name = new QTableWidgetItem();
  // An empty last name: if the first name typed here is refused, the cell goes back to blank.
  name->setData(Qt::UserRole, QString());
  sgFeatures_->setItem(row, 0, name);
  sgFeatures_->setItem(row, 1, new QTableWidgetItem());
  loadingFeatures_ = false;
  // The flag is released before editing starts, so that the name typed in goes through
  // FeaturesChanged.
  sgFeatures_->setCurrentCell(row, 0);
  sgFeatures_->editItem(name);
}

void TDeviceDetailsFrmEx::DeleteFeatureRow() {
  const int row = sgFeatures_->currentRow();
  if (row < 0) return;
  sgFeatures_->removeRow(row);
  // Removing a row emits no itemChanged, so the GSM controls have to be brought up to date by
  // hand.
  FeaturesChanged();
}

bool TDeviceDetailsFrmEx::eventFilter(QObject* watched, QEvent* event) {
  // Without a working copy, or when the names are locked, the keys pass on to the grid's normal
  // handling. Returning true for the two handled keys keeps the grid from acting on them as well;
  // Delete without Ctrl is not taken.
  if (watched == sgFeatures_ && event->type() == QEvent::KeyPress && copy_ &&
      (copy_->GetSerialNumber() == 0 || debugMode_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Insert) {
      AddFeatureRow();
      return true;
    }
    if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
      DeleteFeatureRow();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- e-mail list

int TDeviceDetailsFrmEx::EmailLimit() const {
  // The limit is read from the line edit itself, where BuildForm and AddEmail set it, so there is
  // no second value to keep in step.
  const int m = cbEmailList_->lineEdit()->maxLength();
  return m >= kNoLimit ? 0 : m;
}

void TDeviceDetailsFrmEx::AddEmail() {
  const QString text = cbEmailList_->currentText();
  // The comparison is for the whole text, so an address contained in a longer one can still be
  // added.
  if (text.isEmpty() || cbEmailList_->findText(text, Qt::MatchExactly) >= 0) return;
  cbEmailList_->addItem(text);
  cbEmailList_->setCurrentIndex(cbEmailList_->count() - 1);
  TVEStringList all;
  for (int i = 0; i < cbEmailList_->count(); ++i) all.Add(S(cbEmailList_->itemText(i)));
  const int left = kEmailListLimit - static_cast<int>(all.CommaText().size());
  cbEmailList_->lineEdit()->setMaxLength(left <= 0 ? kNoLimit : left);
}

void TDeviceDetailsFrmEx::RemoveEmail() {
  const int i = cbEmailList_->currentIndex();
  if (i < 0) {
    cbEmailList_->setCurrentIndex(-1);
    cbEmailList_->setEditText({});
    return;
  }
  cbEmailList_->removeItem(i);
  if (cbEmailList_->count() == 0) {
    cbEmailList_->setEditText({});
    return;
  }
  // Selects the entry that moved into the gap, or the new last one: of three entries, removing
  // index 0 selects 0 again, and removing index 2 selects 1.
  cbEmailList_->setCurrentIndex(std::min(i, cbEmailList_->count() - 1));
}

// ---- showing and OK

void TDeviceDetailsFrmEx::PrepareShow() {
  deviceSerialEdt_->setReadOnly(!debugMode_);
  lastSeenEdt_->setReadOnly(!debugMode_);
  // The operators as the file holds them now (the options dialog edits them).
  TVEStringList apns;
  // The file is opened anew here. A failure is not reported; it only leaves the operator list
  // empty.
  try {
    TVEIniFile fresh(iniPath_);
    fresh.ReadSectionValues("APN", apns);
  } catch (const std::exception&) {
    apns.Clear();
  }
  FillNameValueList(*cbGSMSubscriptions_, apns);
  if (cbGSMSubscriptions_->count() > 0) {
    // Refilling the box lost its selection, so it is looked up in the copy again; an APN that is
    // not in the list gives the first operator.
    int i = copy_ ? IndexOfValue(*cbGSMSubscriptions_, copy_->GetDetail(kDetAPN)) : -1;
    cbGSMSubscriptions_->setCurrentIndex(i < 0 ? 0 : i);
  }
  SubscriptionChange();
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

// The reverse of SetDeviceDetails, working on the copy alone; the caller's object is not reached
// before EditDeviceDetails hands the copy over.
void TDeviceDetailsFrmEx::WriteControls() {
  if (!copy_) return;
  ITRDeviceDetails& d = *copy_;
  d.SetDetail(kDetName, S(deviceNameEdt_->text()));
  d.SetDetail(kDetPasswd, S(passwordEdt_->text()));
  // Outside debug mode these two fields are read-only and are not read back. Text that does not
  // parse leaves the copy's value as it was, so a blank last-seen field does not erase the time.
  if (debugMode_) {
    if (auto serial = ParseIntegerText(S(deviceSerialEdt_->text())))
      d.SetSerialNumber(static_cast<int32_t>(*serial));
    TDateTime seen = 0;
    if (ParseDateTimeText(lastSeenEdt_->text(), seen)) d.SetLastSeen(seen);
  }
  d.SetDetail(kDetSIMPIN, S(pinEdt_->text()));
  d.SetDetail(kDetSN, S(gsmNumberEdt_->text()));
  d.SetDetail(kDetAPN, SelectedValue(*cbGSMSubscriptions_));
  TVEStringList mails;
  for (int i = 0; i < cbEmailList_->count(); ++i) mails.Add(S(cbEmailList_->itemText(i)));
  d.SetDetail(kDetEMail, mails.CommaText());
  d.SetDetail(kDetClearData, cbClearData_->isChecked() ? "-1" : "0");
  d.SetDetail(kDetNewData, cbNewData_->isChecked() ? "-1" : "0");
  // Written only with a selection, so a product number the table does not know survives an OK.
  if (cbProd_->currentIndex() >= 0) d.SetDetail(kDetPN, SelectedValue(*cbProd_));
  d.SetDetail(kDetMB, SelectedValue(*cbBatt_));
  if (cbBatt2_->currentIndex() >= 0) {
    d.SetDetail(kDetSB, SelectedValue(*cbBatt2_));
  } else {
    // Without a second battery its name, capacity and usage are reset together, since
    // BatteryChange leaves the capacity alone when nothing is selected.
    d.SetDetail(kDetSB, "");
    d.SetDetail(kDetSBC, "0");
    d.SetDetail(kDetSBU, "0");
  }
  if (d.GetSerialNumber() == 0 || debugMode_) {
    TVEStringList lines;
    for (int r = 0; r < sgFeatures_->rowCount(); ++r) {
      const QTableWidgetItem* name = sgFeatures_->item(r, 0);
      const QTableWidgetItem* value = sgFeatures_->item(r, 1);
      // Rows whose name was never filled in are dropped here. The others go back from caption to
      // key, as the features are stored by key and not by what the grid shows.
      if (!name || name->text().trimmed().isEmpty()) continue;
      lines.Add(FeatureKeyOfName(S(name->text())) + "=" + (value ? S(value->text()) : std::string()));
    }
    d.GetFeatures()->SetItems(lines);
  }
}

}  // namespace tavrilon
