/*
 * Lets the user pick or type the name of a settings entry, to load it or to save under it, and
 * passes the reads and writes on to the settings file. Init sets report, device and mode, and
 * showing the dialog fills the list from them. Confirm asks before another device's entry is
 * loaded or an existing one is overwritten, and closes the dialog only if the user agrees.
 * Afterwards the load side asks SettingsIndex and the save side BeginSave for the index to use in
 * the read and write methods.
 */
#include "views/reports/rpt_settings_frm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <vector>

#include "foundation/format.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"

namespace tavrilon {

TfrmRptSettings::TfrmRptSettings(QWidget* parent, const std::string& fileName)
    : QDialog(parent), file_(std::make_unique<TRptSettingsFile>(fileName.empty() ? RptSettingsPath() : fileName)) {
  setObjectName("frmRptSettings");
  listLabel_ = new QLabel(this);
  list_ = new QListWidget(this);
  list_->setSortingEnabled(true);
  nameLabel_ = new QLabel(this);
  name_ = new QLineEdit(this);
  ok_ = new QPushButton(this);
  ok_->setDefault(true);
  // The name field starts empty; its textChanged handler enables the button as soon as there is a
  // name.
  ok_->setEnabled(false);
  cancel_ = new QPushButton(this);
  // Setting the text here fires textChanged but not textEdited, so a name from the list enables
  // the button and is not cleaned. It has to stay exactly as stored, since entries are found by
  // exact name.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { name_->setText(item->text()); });
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
  // Only typing by the user fires textEdited, so the setText inside does not call this handler
  // again. Typing "a b" leaves "a_b" in the field.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString clean = QString::fromStdString(CleanSettingsName(t.toStdString()));
    if (clean != t) {
      name_->setText(clean);
      name_->setCursorPosition(static_cast<int>(clean.size()));
    }
  });
  // The button goes through Confirm rather than straight to accept, so the questions come while
  // the dialog is still open.
  connect(ok_, &QPushButton::clicked, this, &TfrmRptSettings::Confirm);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listLabel_);
  layout->addWidget(list_, 1);
  layout->addWidget(nameLabel_);
  layout->addWidget(name_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  resize(300, 360);
  // Must follow the creation of the widgets, as it sets their texts and the name field's read-only
  // state.
  SetDlgMode(kLoad);
}

TfrmRptSettings::~TfrmRptSettings() = default;

void TfrmRptSettings::Init(const std::string& report, int deviceValue, int mode) {
  // Stored before SetDlgMode, because RetranslateUi chooses the list's label by the device value.
  // The list itself is filled when the dialog is shown.
  deviceValue_ = deviceValue;
  report_ = report;
  SetDlgMode(mode);
}

void TfrmRptSettings::SetDlgMode(int mode) {
  mode_ = mode;
  // When loading, the name can only come from the list; when saving, a new one may be typed.
  name_->setReadOnly(mode == kLoad);
  RetranslateUi();
}

std::string TfrmRptSettings::SettingsName() const { return name_->text().toStdString(); }
// Looks the name up anew at each call. The result is -1 when no listed entry has the name, or when
// the entry is another device's and Confirm got no consent for exactly this index and name.
int TfrmRptSettings::SettingsIndex() {
  const TRptSettingsFile::TNamedEntry entry = file_->LoadedFrom(report_, SettingsName(), deviceValue_);
  // Another device's entry would bring its own range: only when the user
  // said so for this name.
  if (entry.otherDevice && (entry.index != agreedIndex_ || SettingsName() != agreedName_)) return -1;
  return entry.index;
}
// The index returned is the one to pass to the write methods. The file's lock is held from here
// on.
int TfrmRptSettings::BeginSave() { return file_->BeginSave(report_, SettingsName(), deviceValue_); }
int TfrmRptSettings::SettingsCount() { return file_->Count(report_); }
void TfrmRptSettings::SetSettingsCount(int count) { file_->SetCount(report_, count); }
int TfrmRptSettings::ReadSettingsInt(int index, const std::string& setting) {
  return file_->ReadInt(report_, index, setting);
}
std::string TfrmRptSettings::ReadSettingsStr(int index, const std::string& setting) {
  return file_->ReadStr(report_, index, setting);
}
void TfrmRptSettings::WriteSettingsInt(int index, const std::string& setting, int value) {
  file_->WriteInt(report_, index, setting, value);
}
void TfrmRptSettings::WriteSettingsStr(int index, const std::string& setting, const std::string& value) {
  file_->WriteStr(report_, index, setting, value);
}

// A read error does not empty the list: ListNames fills names before it reports a damaged line, so
// the readable entries are shown and the message follows.
void TfrmRptSettings::FillList() {
  list_->clear();
  std::vector<std::string> names;
  std::string where;
  bool failed = false;
  try {
    file_->ListNames(report_, deviceValue_, names);
  } catch (const ERptSettingsDamaged& e) {
    failed = true;
    where = e.File() + "\r\n" + tr("line %1: %2").arg(e.Line()).arg(QString::fromStdString(e.Text())).toStdString();
  } catch (const std::exception& e) {
    failed = true;
    where = e.what();
  }
  for (const std::string& n : names) list_->addItem(QString::fromStdString(n));
  if (failed) {
    std::string text = tr("Error reading settingsfile").toStdString();
    if (!where.empty()) text += "\r\n" + where;
    UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  }
}

QString TfrmRptSettings::OtherDeviceQuestion(const TRptSettingsFile::TNamedEntry& entry) const {
  const QString name = name_->text();
  // Without a readable range above 0 there is no number to name the other device by.
  if (entry.maxG < 0)
    return mode_ == kSave ? tr("The setting \"%1\" belongs to another device. Overwrite it with the settings of "
                               "this device?")
                                .arg(name)
                          : tr("The setting \"%1\" belongs to another device. Load it anyway?").arg(name);
  // The device named by its measuring range, as the status and parameter
  // lists give it: "MaxG" holds hundredths of g.
  const QString g = QString::fromStdString(LocalizeDecimalPoint(FloatToStr(entry.maxG / 100.0)));
  // Name and range go in through one arg call, which replaces both places at once, so a "%2"
  // within a name is not taken for a placeholder. A "MaxG" of 1600 shows as 16 g.
  return mode_ == kSave
             ? tr("The setting \"%1\" belongs to a %2 g logger. Overwrite it with the settings of this device?")
                   .arg(name, g)
             : tr("The setting \"%1\" belongs to a %2 g logger. Load it with its range of %2 g?").arg(name, g);
}

void TfrmRptSettings::Confirm() {
  // Anything but Yes counts as a refusal.
  const auto ask = [](const QString& question) {
    return UserInteraction()->MessageDlg(question.toStdString(), TMsgDlgType::mtWarning,
                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) == mrYes;
  };
  // Consent from an earlier attempt is cleared first, so that it cannot carry over to another
  // name.
  agreedIndex_ = -1;
  agreedName_.clear();
  if (mode_ == kLoad) {
    // A name this device has loads its own entry; one only another device
    // has is loaded after a question that names that device.
    const TRptSettingsFile::TNamedEntry entry = file_->LoadedFrom(report_, SettingsName(), deviceValue_);
    if (entry.otherDevice) {
      // A refusal leaves the dialog open with the name in place, so the user can choose another.
      if (!ask(OtherDeviceQuestion(entry))) return;
      // Kept for SettingsIndex, which hands out another device's entry only when both values still
      // match.
      agreedIndex_ = entry.index;
      agreedName_ = SettingsName();
    }
  } else if (mode_ == kSave) {
    // A save writes over this device's entry of the name, listed or beyond
    // "Count"; only when it has none over another device's, which the
    // question names.
    const TRptSettingsFile::TSaveTarget target = file_->SavedOver(report_, SettingsName(), deviceValue_);
    // A name without an entry needs no question; the save will make a new one.
    if (target.index >= 0) {
      const QString question =
          target.otherDevice ? OtherDeviceQuestion(target)
          : target.listed || deviceValue_ < 0
              ? tr("A setting with this name already exists. Overwrite?")
              // An entry beyond "Count" that the list does not show.
              : tr("A setting with this name already exists (might not be visible for this device). Overwrite?");
      // The target is looked up again in BeginSave, after the file has been reread under its lock.
      if (!ask(question)) return;
    }
  }
  accept();
}

void TfrmRptSettings::showEvent(QShowEvent* e) {
  // Filled at each showing rather than in the constructor, where report and device are not yet
  // set.
  FillList();
  QDialog::showEvent(e);
}

void TfrmRptSettings::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(e);
}

void TfrmRptSettings::RetranslateUi() {
  // The texts depend on mode and device as well as on the language, so SetDlgMode calls this too.
  setWindowTitle(mode_ == kSave ? tr("Save report settings") : tr("Load report settings"));
  ok_->setText(mode_ == kSave ? tr("Save") : tr("Load"));
  cancel_->setText(tr("Cancel"));
  listLabel_->setText(deviceValue_ < 0 ? tr("Available settings:") : tr("Available settings for device:"));
  nameLabel_->setText(tr("Name:"));
}

}  // namespace tavrilon
