/*
 * Builds a dialog of caption and value labels in five group boxes and fills it from a data set,
 * device parameters or a recording. The sources are first turned into a TStatusTexts, which Apply
 * copies into the labels, so they share one path to the screen. A ShowStatus call makes the dialog
 * on the stack, fills it, and hands it to Run, which blocks until it is closed.
 */
#include "app/status/status_frm.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/shell/program_state.h"
#include "app/status/status_texts.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/tr_settings.h"

namespace tavrilon {

namespace {

// Uses the same context as the QT_TRANSLATE_NOOP marks below, so the marked texts are found at run
// time.
QString Tr(const char* text) { return QCoreApplication::translate("TStatusFrm", text); }

struct TItemDef {
  int group;
  const char* caption;
};
// Group of each item (index into kGroups) and its caption, in TItem order.
#define T(x) QT_TRANSLATE_NOOP("TStatusFrm", x)
// Indexed by TItem, so a new item needs its row at the same place. A row left out at the end would
// be zeroed, and RetranslateUi would read through its null caption.
constexpr TItemDef kItems[TStatusFrm::siCount] = {
    {0, "#"},         {1, T("Application")}, {1, "BIOS"},      {1, "MCU"},         {1, T("Max G")}, {2, T("Level")},
    {2, T("Backup")}, {3, T("Size")},        {3, T("Status")}, {3, T("Data")},     {4, ""},
};
// The position is the group number used in kItems; the count must match groups_ and the
// constructor's forms.
constexpr const char* kGroups[] = {T("Unit id"), T("Program"), T("Battery"), T("Memory"), T("EEPROM")};
#undef T

}  // namespace

TStatusFrm::TStatusFrm(bool debugMode, QWidget* owner) : QDialog(owner, Qt::Tool) {
  setObjectName("StatusFrm");
  auto* layout = new QVBoxLayout(this);
  std::array<QFormLayout*, 5> forms{};
  for (size_t g = 0; g < groups_.size(); ++g) {
    groups_[g] = new QGroupBox(this);
    forms[g] = new QFormLayout(groups_[g]);
    forms[g]->setLabelAlignment(Qt::AlignRight);
    layout->addWidget(groups_[g]);
  }
  for (int i = 0; i < siCount; ++i) {
    captions_[i] = new QLabel(this);
    values_[i] = new QLabel(this);
    values_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    values_[i]->setMinimumWidth(170);
    // The form layout moves both labels into the group box, which then owns them.
    forms[kItems[i].group]->addRow(captions_[i], values_[i]);
  }
  // The wish is recorded apart from the widgets because isVisible() is false for every label while
  // the window itself is hidden.
  hidden_[siBios] = hidden_[siMcu] = !debugMode;
  for (TItem i : {siBios, siMcu}) {
    captions_[i]->setVisible(debugMode);
    values_[i]->setVisible(debugMode);
  }
  ok_ = new QPushButton(this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  // Must come after all groups, captions and the button exist, since it writes to each of them.
  RetranslateUi();
  // Done here and not in RetranslateUi, so that a language change does not overwrite values
  // already filled in.
  for (QLabel* v : values_) v->setText(Tr("Unknown"));
}

void TStatusFrm::RetranslateUi() {
  setWindowTitle(Tr("Status: ") + QString::fromStdString(fileName_));
  for (size_t g = 0; g < groups_.size(); ++g) groups_[g]->setTitle(Tr(kGroups[g]));
  // An empty caption, as siEeprom has, skips the translator and is set as empty text.
  for (int i = 0; i < siCount; ++i) captions_[i]->setText(*kItems[i].caption ? Tr(kItems[i].caption) : QString());
  ok_->setText(Tr("&OK"));
}

void TStatusFrm::changeEvent(QEvent* event) {
  // Qt sends this event when a translator is installed or removed; captions and title follow,
  // while the values keep their language until filled again.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TStatusFrm::SetFileName(const std::string& fileName) {
  fileName_ = fileName;
  setWindowTitle(Tr("Status: ") + QString::fromStdString(fileName_));
}

bool TStatusFrm::ItemShown(TItem item) const { return !hidden_[item]; }

// Overwrites only what the texts carry, so a label without a new text keeps its old one. The table
// holds pointers into `t` and must not outlive it.
void TStatusFrm::Apply(const TStatusTexts& t) {
  const std::pair<TItem, const std::optional<std::string>*> texts[] = {
      {siSerial, &t.serial},         {siProgram, &t.program},         {siBios, &t.bios},
      {siMcu, &t.mcu},               {siMaxG, &t.maxG},               {siBattery, &t.battery},
      {siBackup, &t.backup},         {siMemorySize, &t.memorySize},   {siMemoryState, &t.memoryState},
      {siData, &t.data},             {siEeprom, &t.eeprom}};
  for (const auto& [item, text] : texts)
    if (*text) values_[item]->setText(QString::fromStdString(**text));
  // Caption, value and hidden_ change together, so that ItemShown agrees with the row on screen.
  if (t.backupVisible) {
    hidden_[siBackup] = !*t.backupVisible;
    captions_[siBackup]->setVisible(*t.backupVisible);
    values_[siBackup]->setVisible(*t.backupVisible);
  }
}

void TStatusFrm::SetData(const TDataSet& data) { Apply(StatusTextsOfData(data)); }

void TStatusFrm::SetParam(const TTRDeviceParams& params) { Apply(StatusTextsOfParams(params)); }

void TStatusFrm::SetDb(TTRDataDB& db) {
  if (TTRSettings::UseNewDataParser) {
    // A recording without a data set leaves the labels as they are.
    if (db.Data()) SetData(*db.Data());
  } else {
    SetParam(db.Parameters());
  }
}

void TStatusFrm::Run(TStatusFrm& frm, const std::string& fileName) {
  frm.SetFileName(fileName);
  // Sized after the texts are set, and before the move, because centring uses the final size.
  frm.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen())
    frm.move(screen->availableGeometry().center() - frm.rect().center());
  frm.exec();
}

void TStatusFrm::ShowStatus(TTRDataDB& db, const std::string& fileName) {
  // With no active window the owner is null and the dialog stands alone.
  TStatusFrm frm(DebugMode, QApplication::activeWindow());
  frm.SetDb(db);
  Run(frm, fileName);
}

void TStatusFrm::ShowStatus(const IDataInterface& data, const std::string& fileName) {
  TStatusFrm frm(DebugMode, QApplication::activeWindow());
  // An empty interface still opens the window, with its values left at "Unknown".
  if (data) frm.SetData(*data);
  Run(frm, fileName);
}

void TStatusFrm::ShowStatus(const TTRDeviceParams& params, const std::string& fileName) {
  TStatusFrm frm(DebugMode, QApplication::activeWindow());
  frm.SetParam(params);
  Run(frm, fileName);
}

}  // namespace tavrilon
