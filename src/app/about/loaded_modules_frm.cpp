/*
 * Lists the files that make up the running process, with a version text beside each.
 * LoadedModuleFiles gathers the paths from the program, the dynamic loader and the language
 * module; Fill passes them one by one through a version label that is never shown and copies its
 * text into a row. Showing the dialog triggers Fill, so the rows reflect what is loaded at that
 * moment.
 */
#include "app/about/loaded_modules_frm.h"

#include <link.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/about/version_label.h"
#include "app/language/language_module.h"

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TLoadedModulesFrm", text); }

// The loader calls this for each loaded object. The main program usually comes with an empty name,
// so unnamed entries are skipped. Returning 0 continues the iteration; any other value would end
// it.
int AddObject(dl_phdr_info* info, size_t, void* data) {
  auto& list = *static_cast<std::vector<std::string>*>(data);
  if (info->dlpi_name && *info->dlpi_name) list.emplace_back(info->dlpi_name);
  return 0;
}

}  // namespace

// Duplicates are found by comparing the path text and the first one stays, so two spellings of the
// same file both remain.
std::vector<std::string> LoadedModuleFiles() {
  std::vector<std::string> list{QCoreApplication::applicationFilePath().toStdString()};
  dl_iterate_phdr(AddObject, &list);
  for (const std::string& f : LoadedLanguageFiles()) list.push_back(f);
  std::vector<std::string> unique;
  for (const std::string& f : list)
    if (std::find(unique.begin(), unique.end(), f) == unique.end()) unique.push_back(f);
  return unique;
}

TLoadedModulesFrm::TLoadedModulesFrm(QWidget* owner) : QDialog(owner) {
  setObjectName("LoadedModulesFrm");
  resize(616, 394);
  lvModules_ = new QTreeWidget(this);
  lvModules_->setObjectName("lvModules");
  lvModules_->setColumnCount(2);
  lvModules_->setRootIsDecorated(false);
  lvModules_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvModules_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvModules_->header()->setSectionsClickable(false);
  // Room for the version texts beside the file names ("< No Data Available >").
  lvModules_->setColumnWidth(0, 440);
  lvModules_->setColumnWidth(1, 150);
  // Rows end up ordered by path, not in the order they are gathered, and the header is not
  // clickable, so the user cannot change that.
  lvModules_->setSortingEnabled(true);
  lvModules_->sortByColumn(0, Qt::AscendingOrder);
  close_ = new QPushButton(this);
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lvModules_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close_);
  layout->addLayout(bottom);
  RetranslateUi();
}

void TLoadedModulesFrm::RetranslateUi() {
  setWindowTitle(Tr("Loaded Modules"));
  lvModules_->setHeaderLabels({Tr("Instance"), Tr("Version")});
  close_->setText(Tr("&Close"));
}

void TLoadedModulesFrm::Fill() {
  lvModules_->clear();
  // One label serves all rows. The charset is set to "-1" again for each file because the label
  // replaces that value once it has looked up a version string.
  TqrmVersionLabel label;
  label.SetShowInfoPrefix(false);
  for (const std::string& file : LoadedModuleFiles()) {
    label.SetFilename(file);
    label.SetLangCharset("-1");
    auto* item = new QTreeWidgetItem(lvModules_);
    item->setText(0, QString::fromStdString(file));
    item->setText(1, QString::fromStdString(label.InfoString()));
  }
}

void TLoadedModulesFrm::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored; the rows are kept then.
  if (!event->spontaneous()) Fill();
  QDialog::showEvent(event);
}

void TLoadedModulesFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

}  // namespace tavrilon
