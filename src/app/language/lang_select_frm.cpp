/*
 * Shows one radio button per entry of kLanguages and turns a click on another language into a
 * dialog result. The language ids serve as the button ids of the group, so checking, reading and
 * captioning the buttons all go through the group without a table of their own. The dialog loads
 * no language itself; it reports the choice through Language() and its result code.
 */
#include "app/language/lang_select_frm.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language/language_module.h"
#include "app/shell/pictures.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TfrmLangSelect", text); }

}  // namespace

TfrmLangSelect::TfrmLangSelect(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("frmLangSelect");
  group_ = new QButtonGroup(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const auto& l : kLanguages) {
    auto* flag = new QLabel(this);
    flag->setPixmap(LanguageFlag(l.id, QSize(32, 22)));
    auto* button = new QRadioButton(this);
    group_->addButton(button, l.id);
    grid->addWidget(flag, row, 0);
    grid->addWidget(button, row, 1);
    ++row;
  }
  close_ = new QPushButton(this);
  connect(close_, &QPushButton::clicked, this, [this] { done(mrClose); });
  connect(group_, &QButtonGroup::idClicked, this, &TfrmLangSelect::LangClick);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close_);
  layout->addLayout(bottom);
  // Needs the radio buttons and the Close button, as it sets the texts of both.
  RetranslateUi();
  SetLanguage(1033);
}

void TfrmLangSelect::RetranslateUi() {
  setWindowTitle(Tr("Select language"));
  for (const auto& l : kLanguages) group_->button(l.id)->setText(Tr(l.name));
  close_->setText(Tr("Close"));
}

void TfrmLangSelect::changeEvent(QEvent* event) {
  // Qt sends this event when a translator is installed or removed, so an open dialog changes its
  // texts at once.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TfrmLangSelect::SetLanguage(int id) {
  // LanguageOf maps an unlisted id to the first row, so the button looked up next exists: 1036
  // checks 1033. Checking a button from code does not emit idClicked, so LangClick is not run.
  checked_ = LanguageOf(id).id;
  group_->button(checked_)->setChecked(true);
}

int TfrmLangSelect::Language() const { return group_->checkedId() >= 0 ? group_->checkedId() : 1033; }

// The cast holds because the constructor puts only radio buttons into the group; an unlisted id
// gives null.
QRadioButton* TfrmLangSelect::Button(int id) const { return static_cast<QRadioButton*>(group_->button(id)); }

void TfrmLangSelect::LangClick(int id) {
  // Nothing before the dialog shows, nor for the language already checked.
  if (!isVisible() || id == checked_) return;
  // Qt has already moved the check mark, so checked_ follows it before the question. Answering No
  // closes the dialog too and leaves the new language checked.
  checked_ = id;
  const int answer = UserInteraction()->MessageDlg(
      Tr("The program needs to be restarted to load the new language. Close program now?").toStdString(),
      TMsgDlgType::mtInformation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0, TMsgDlgBtn::mbNo);
  done(answer == mrYes ? mrYes : mrNo);
}

}  // namespace tavrilon
