/*
 * Shows the names of the list in RF and closes with OK as soon as one is clicked. The list is
 * filled when the dialog is shown, so RF has to be set before that; the chosen text is then kept
 * for the caller.
 */
#include "views/recent_files_frm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/recent_files.h"

namespace tavrilon {

TfrmRecentFiles::TfrmRecentFiles(QWidget* owner)
    : QDialog(owner),
      lbFileNames_(new QListWidget(this)),
      btnCancel_(new QPushButton(this)) {
  setObjectName("frmRecentFiles");
  resize(450, 189);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(11);
  setFont(f);
  lbFileNames_->setObjectName("lbFileNames");
  btnCancel_->setObjectName("btnCancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbFileNames_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnCancel_);
  layout->addLayout(buttons);
  connect(lbFileNames_, &QListWidget::itemClicked, this, [this] { FileNameClicked(); });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  RetranslateUi();
}

void TfrmRecentFiles::RetranslateUi() {
  setWindowTitle(tr("Recent files"));
  btnCancel_->setText(tr("Cancel"));
}

int TfrmRecentFiles::SelectedIndex() const { return lbFileNames_->currentRow(); }

void TfrmRecentFiles::showEvent(QShowEvent* event) {
  // Emptied first, so that showing the dialog again does not double the names.
  lbFileNames_->clear();
  if (RF)
    for (const auto& name : RF->Names()) lbFileNames_->addItem(QString::fromStdString(name));
  QDialog::showEvent(event);
}

void TfrmRecentFiles::FileNameClicked() {
  auto* item = lbFileNames_->currentItem();
  if (!item) return;
  // Stored before accept() ends the dialog, so the caller finds the name in place.
  selectedName_ = item->text().toStdString();
  accept();
}

}  // namespace tavrilon
