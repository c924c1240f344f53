/*
 * Builds and runs the modal box that presents the program's version, the operating system and the
 * web links. The constructor creates the widgets, reads the version through the version label and
 * the system text through GetOSVersionString, and leaves the translated captions to RetranslateUi,
 * which runs again on a language change. Execute creates, centres and runs one box; the Modules
 * button leads through ShowModules to a second dialog owned by the first.
 */
#include "app/about/about_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "app/about/loaded_modules_frm.h"
#include "app/about/os_version.h"
#include "app/about/version_label.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TAboutBox", text); }

constexpr const char* kWebAddress = "https://www.kestrova.example";

}  // namespace

// Each widget gets the box or its panel as parent, so Qt frees them together with the box.
// RetranslateUi has to run after they all exist, because it writes through the member pointers
// without checking them.
TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("AboutBox");
  // ShowModules starts its dialog through this function, so replacing it lets a caller answer the
  // dialog without entering a blocking event loop.
  ExecDialog = [](QDialog& d) { return d.exec(); };
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Raised);
  auto* icon = new QLabel(panel);
  icon->setPixmap(QApplication::windowIcon().isNull()
                      ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48)
                      : QApplication::windowIcon().pixmap(48, 48));
  productName_ = new QLabel(panel);
  QFont big = productName_->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  productName_->setFont(big);
  productName_->setText(QString::fromStdString(GetProductName()));
  versionLabel_ = new TqrmVersionLabel(panel);
  versionLabel_->setObjectName("VersionLabel");
  // Selecting the resource also loads that resource's own prefix, so the custom prefix has to be
  // set afterwards or it would be overwritten.
  versionLabel_->SetVersionResource(TVersionResources::vrFileVersion);
  versionLabel_->SetInfoPrefix("Version:");
  versionLabel_->SetDateTimeFormat("yyyy-mm-dd");
  versionLabel_->SetFilename(QCoreApplication::applicationFilePath().toStdString());
  versionLabel_->SetLangCharset("-1");
  maker_ = new QLabel(QStringLiteral("Kestrova AB"), panel);
  comments_ = new QLabel(panel);
  comments_->setObjectName("Comments");
  comments_->setWordWrap(true);
  comments_->setMinimumSize(215, 46);
  comments_->setText(QString::fromStdString(GetOSVersionString()).replace("\r\n", "\n"));
  visitText_ = new QLabel(panel);
  visitLink_ = new QLabel(panel);
  visitLink_->setObjectName("lblVisitLink");
  visitLink_->setAlignment(Qt::AlignHCenter);
  visitLink_->setOpenExternalLinks(true);
  visitLink_->setCursor(Qt::PointingHandCursor);
  visitLink_->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(kWebAddress)));
  copyright_ = new QLabel(panel);
  copyright_->setObjectName("lblCopyright");
  copyright_->setOpenExternalLinks(true);
  copyright_->setWordWrap(true);
  copyright_->setText(QStringLiteral("Copyright (C) <a href=\"%1\">Kestrova AB</a>").arg(QString::fromLatin1(kWebAddress)));

  auto* top = new QHBoxLayout;
  auto* names = new QVBoxLayout;
  names->addWidget(productName_);
  names->addWidget(versionLabel_);
  names->addWidget(maker_);
  top->addLayout(names, 1);
  top->addWidget(icon, 0, Qt::AlignTop | Qt::AlignRight);
  auto* inner = new QVBoxLayout(panel);
  inner->addLayout(top);
  inner->addSpacing(12);
  inner->addWidget(comments_);
  inner->addStretch(1);
  inner->addWidget(visitText_, 0, Qt::AlignHCenter);
  inner->addWidget(visitLink_);
  inner->addSpacing(12);
  inner->addWidget(copyright_);

  modules_ = new QPushButton(this);
  ok_ = new QPushButton(this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(modules_, &QPushButton::clicked, this, &TAboutBox::ShowModules);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(modules_);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel, 1);
  layout->addLayout(buttons);
  RetranslateUi();
  setFixedSize(385, 607);
}

void TAboutBox::RetranslateUi() {
  setWindowTitle(Tr("About TavriLon"));
  visitText_->setText(Tr("Visit us online at"));
  modules_->setText(Tr("&Modules"));
  ok_->setText(Tr("&OK"));
}

void TAboutBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TAboutBox::ShowModules() {
  // The list lives on the stack, so ExecDialog must be finished with it by the time it returns.
  TLoadedModulesFrm modules(this);
  ExecDialog(modules);
}

void TAboutBox::Execute() {
  // Above the legend when it is up, as every modal window of the program.
  auto* box = new TAboutBox(ModalOwner(nullptr));
  // With this attribute the box is deleted once exec has finished. It therefore has to come from
  // new, and the pointer must not be used after exec.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The constructor has already fixed the size, so rect() is right before the box is shown. For
  // 385 by 607 its centre is (192, 303); an available area centred at (959, 519) then puts the box
  // at (767, 216).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    box->move(screen->availableGeometry().center() - box->rect().center());
  StackAboveStayOnTopWindows(*box);
  box->exec();
}

}  // namespace tavrilon
