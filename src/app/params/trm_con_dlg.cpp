/*
 * Puts two views on one dialog: a non-modal progress bar with a status text, and a modal question
 * answered by Proceed or Abort. Both use the same widgets, which ShowProgress and ShowProcedModal
 * hide, show and resize, while view_ records which text a language change has to write again. The
 * callbacks from Ui drive it: showing progress or asking first moves the dialog over the querying
 * window, and hiding hands it back to the window it was made for.
 */
#include "app/params/trm_con_dlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {
constexpr int kWidth = 466;
constexpr int kProgressHeight = 100;
constexpr int kQuestionHeight = 230;

QString Tr(const char* text) { return QCoreApplication::translate("TTrmConDlg", text); }
}  // namespace

// The window flags give a title bar without a close button. The body ends in the progress view,
// matching the initial view_.
TTrmConDlg::TTrmConDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblInfo_(new QLabel(this)),
      Image1_(new QLabel(this)),
      pbar_(new QProgressBar(this)),
      Label1_(new QLabel(this)),
      Label2_(new QLabel(this)),
      btnProceed_(new QPushButton(this)),
      btnAbort_(new QPushButton(this)) {
  setObjectName("TrmConDlg");
  home_ = owner;
  lblInfo_->setObjectName("lblInfo");
  lblInfo_->setAlignment(Qt::AlignCenter);
  lblInfo_->setWordWrap(true);
  Image1_->setObjectName("Image1");
  Image1_->setAlignment(Qt::AlignCenter);
  Image1_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  pbar_->setObjectName("pbar");
  pbar_->setFixedWidth(450);
  pbar_->setTextVisible(false);
  Label1_->setObjectName("Label1");
  Label1_->setAlignment(Qt::AlignCenter);
  Label1_->setWordWrap(true);
  Label2_->setObjectName("Label2");
  Label2_->setAlignment(Qt::AlignCenter);
  btnProceed_->setObjectName("btnProceed");
  btnAbort_->setObjectName("btnAbort");

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Image1_);
  top->addWidget(lblInfo_, 1);
  layout->addLayout(top);
  // The free height of the question view goes around the hint, not all of
  // it above the buttons.
  layout->addStretch(1);
  layout->addWidget(pbar_, 0, Qt::AlignHCenter);
  layout->addWidget(Label1_);
  layout->addSpacing(6);
  layout->addWidget(Label2_);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnProceed_);
  buttons->addWidget(btnAbort_);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  connect(btnProceed_, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnAbort_, &QPushButton::clicked, this, [this] { done(mrAbort); });
  setFixedSize(kWidth, kProgressHeight);
  Image1_->hide();
  Label1_->hide();
  Label2_->hide();
  RetranslateUi();
}

// Safe to call in either view, but a text put in by SetInfo is replaced, because ShowInfo derives
// lblInfo_ from view_ and progressText_.
void TTrmConDlg::RetranslateUi() {
  setWindowTitle(Tr("Communication progress"));
  Label1_->setText(Tr("For all other communication alternatives, press the \"Check limit\"\n"
                      "button on the Device, a LED starts to blink."));
  Label2_->setText(Tr("Press proceed to continue."));
  btnProceed_->setText(Tr("Proceed"));
  btnAbort_->setText(Tr("Abort"));
  ShowInfo();
}

void TTrmConDlg::ShowInfo() {
  if (view_ == TView::Question)
    lblInfo_->setText(Tr("If you use the infrared interface accessory, place it on the Device\n"
                         "and press the button until a LED starts to blink."));
  else
    lblInfo_->setText(Tr(progressText_.c_str()));
}

void TTrmConDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

QString TTrmConDlg::Info() const { return lblInfo_->text(); }
void TTrmConDlg::SetInfo(const QString& text) { lblInfo_->setText(text); }

// The bar ignores a value beyond its maximum, so the sum is capped: at 95 of 100, an advance of 10
// gives 100, where an uncapped 105 would leave it at 95.
void TTrmConDlg::SetProgress(int amount) { pbar_->setValue(std::min(pbar_->maximum(), pbar_->value() + amount)); }

void TTrmConDlg::ShowProgress(const std::string& text) {
  view_ = TView::Progress;
  // Kept untranslated, so that ShowInfo can look it up again in a new language.
  progressText_ = text;
  setFixedSize(kWidth, kProgressHeight);
  ShowInfo();
  pbar_->setValue(0);
  pbar_->show();
  btnProceed_->hide();
  btnAbort_->hide();
  Label1_->hide();
  Label2_->hide();
  Image1_->hide();
  show();
  // Paints the window now, since a caller that goes on working may not return to the event loop
  // soon.
  QCoreApplication::processEvents();
}

int TTrmConDlg::ShowProcedModal() {
  view_ = TView::Question;
  setFixedSize(kWidth, kQuestionHeight);
  ShowInfo();
  Label1_->show();
  Label2_->show();
  Image1_->show();
  btnProceed_->show();
  btnAbort_->show();
  pbar_->hide();
  const int result = exec();
  // Set back once exec() returns; the label keeps the question until the next ShowInfo.
  view_ = TView::Progress;
  return result;
}

void TTrmConDlg::StandOver(QWidget* owner) {
  QWidget* target = owner ? owner : home_.data();
  // Changing the parent hides a window, so repeated calls for the same owner must leave it alone.
  if (parentWidget() == target) return;
  const Qt::WindowFlags flags = windowFlags();
  // The flags are passed along because setParent without them would turn the dialog into an
  // embedded child widget.
  setParent(target, flags);
}

TTrmUi TTrmConDlg::Ui(QWidget* owner) {
  // Becomes null if the window is destroyed during the query; StandOver then falls back to home_.
  // The callbacks also hold this, so they must not outlive the dialog.
  QPointer<QWidget> over = owner;
  TTrmUi ui;
  ui.showProgress = [this, over](const std::string& text) {
    StandOver(over);
    ShowProgress(text);
    raise();
  };
  ui.advance = [this](int amount) { SetProgress(amount); };
  ui.hide = [this] {
    hide();
    // A parent deletes its children, so the dialog must not stay with a window that may close
    // before it.
    StandOver(nullptr);
  };
  ui.askProceed = [this, over] {
    StandOver(over);
    // Any result but mrOk, such as that of Esc, counts as a no.
    const bool proceed = ShowProcedModal() == mrOk;
    return proceed;
  };
  return ui;
}

}  // namespace tavrilon
