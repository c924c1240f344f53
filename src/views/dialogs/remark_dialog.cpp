/*
 * Builds the common frame of a remark dialog and governs how it opens and closes. The buttons and
 * reject() all go through done(), which stores the window position that the first showEvent of a
 * later dialog restores under the same name. Subclasses add their buttons and set the captions in
 * RetranslateUi, which changeEvent calls again when the language changes.
 */
#include "views/dialogs/remark_dialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/user_interaction.h"
#include "views/dialogs/remark_memo.h"
#include "views/window_position.h"

namespace tavrilon {

TRemarkDialog::TRemarkDialog(const QString& caption, const QString& groupCaption, std::string positionName,
                             QWidget* parent)
    : QDialog(parent), positionName_(std::move(positionName)) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  group_ = new QGroupBox(groupCaption, this);
  auto* groupLayout = new QVBoxLayout(group_);
  memo_ = new TRemarkMemo(group_);
  memo_->setObjectName(QStringLiteral("TextMemo"));
  groupLayout->addWidget(memo_);
  layout->addWidget(group_);
  buttons_ = new QHBoxLayout();
  buttons_->addStretch(1);
  layout->addLayout(buttons_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TRemarkDialog::Text() const { return memo_->Text(); }

void TRemarkDialog::SetText(const QString& text) { memo_->SetText(text); }

QPushButton* TRemarkDialog::AddButton(const QString& caption, int result, bool isDefault) {
  auto* b = new QPushButton(caption, this);
  b->setDefault(isDefault);
  // Qt makes the push buttons of a dialog auto-default, so a focused one would take Enter from the
  // default button; this turns that off for the others.
  b->setAutoDefault(isDefault);
  connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
  buttons_->addWidget(b);
  return b;
}

void TRemarkDialog::showEvent(QShowEvent* event) {
  // Only the first show places the window. The size is settled before that, so the position is
  // restored for the final frame.
  if (!placed_) {
    placed_ = true;
    adjustSize();
    RestoreWindowPosition(*this, positionName_);
  }
  QDialog::showEvent(event);
  memo_->setFocus();
}

void TRemarkDialog::done(int result) {
  // Must come before QDialog::done() hides the window. A dialog ended without being visible leaves
  // the stored position alone.
  if (isVisible()) SaveWindowPosition(*this, positionName_);
  QDialog::done(result);
}

// The base version would end the dialog with QDialog::Rejected (0) instead.
void TRemarkDialog::reject() { done(mrCancel); }

void TRemarkDialog::SetCaptions(const QString& caption, const QString& groupCaption) {
  setWindowTitle(caption);
  group_->setTitle(groupCaption);
}

void TRemarkDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

}  // namespace tavrilon
