// The base dialog service: Qt's standard dialogs, shown on the calling thread.
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/user_interaction.h"

namespace tavrilon {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::Icon IconOf(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

QString CaptionOf(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::mtWarning: return QApplication::translate("Dialogs", "Warning");
    case TMsgDlgType::mtError: return QApplication::translate("Dialogs", "Error");
    case TMsgDlgType::mtInformation: return QApplication::translate("Dialogs", "Information");
    case TMsgDlgType::mtConfirmation: return QApplication::translate("Dialogs", "Confirm");
    case TMsgDlgType::mtCustom: break;
  }
  return QApplication::applicationName();
}

QString ButtonText(TMsgDlgBtn b) {
  switch (b) {
    case TMsgDlgBtn::mbYes: return QApplication::translate("Dialogs", "&Yes");
    case TMsgDlgBtn::mbNo: return QApplication::translate("Dialogs", "&No");
    case TMsgDlgBtn::mbOK: return QApplication::translate("Dialogs", "OK");
    case TMsgDlgBtn::mbCancel: return QApplication::translate("Dialogs", "Cancel");
    case TMsgDlgBtn::mbAbort: return QApplication::translate("Dialogs", "&Abort");
    case TMsgDlgBtn::mbRetry: return QApplication::translate("Dialogs", "&Retry");
    case TMsgDlgBtn::mbIgnore: return QApplication::translate("Dialogs", "&Ignore");
    case TMsgDlgBtn::mbAll: return QApplication::translate("Dialogs", "&All");
    case TMsgDlgBtn::mbNoToAll: return QApplication::translate("Dialogs", "N&o to All");
    case TMsgDlgBtn::mbYesToAll: return QApplication::translate("Dialogs", "Yes to &All");
    case TMsgDlgBtn::mbHelp: return QApplication::translate("Dialogs", "&Help");
    case TMsgDlgBtn::mbClose: return QApplication::translate("Dialogs", "&Close");
  }
  return {};
}

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn b) {
  switch (b) {
    case TMsgDlgBtn::mbYes:
    case TMsgDlgBtn::mbYesToAll:
    case TMsgDlgBtn::mbAll: return QMessageBox::YesRole;
    case TMsgDlgBtn::mbNo:
    case TMsgDlgBtn::mbNoToAll: return QMessageBox::NoRole;
    case TMsgDlgBtn::mbOK: return QMessageBox::AcceptRole;
    case TMsgDlgBtn::mbCancel:
    case TMsgDlgBtn::mbClose: return QMessageBox::RejectRole;
    case TMsgDlgBtn::mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
  }
}

// "Text (*.txt)|*.txt|All|*.*" -> "Text (*.txt);;All (*.*)"
QString QtFilter(const std::string& filter) {
  QStringList out;
  for (const std::string& f : FileDialogNameFilters(filter)) out << Q(f);
  return out.join(";;");
}

// Qt's own file dialog cuts its size and date columns ("16....MiB"): wider,
// and each column as wide as its texts once the folder has been read.
void FitFileDialogColumns(QFileDialog& dlg) {
  dlg.resize(std::max(dlg.width(), 860), std::max(dlg.height(), 480));
  auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dlg.findChild<QFileSystemModel*>();
  if (!view || !model) return;
  auto fit = [view] {
    for (int c = 1; c < view->header()->count(); ++c) view->resizeColumnToContents(c);
  };
  // Sizes and dates arrive after the names: fit again (once per event loop
  // pass) whenever the model's rows change.
  auto later = [view, fit, pending = std::make_shared<bool>(false)] {
    if (*pending) return;
    *pending = true;
    QTimer::singleShot(0, view, [fit, pending] {
      *pending = false;
      fit();
    });
  };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, view, later);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, view, later);
  QObject::connect(model, &QAbstractItemModel::dataChanged, view, later);
  fit();
}

// A modal window of the dialog service comes above every window the user
// can see: a stay-on-top window that is up (a data window's map, the legend)
// would otherwise cover the question that blocks the program.  Messages
// belong to that window (the window manager keeps them above it, also when
// it is raised, and centres them on it); other dialogs stay on top too.
QWidget* StayOnTopWindow(const QWidget* except = nullptr) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != except && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint) &&
        !(w->windowFlags() & Qt::FramelessWindowHint))
      return w;
  }
  return nullptr;
}

// A message box owned by the stay-on-top window that is up, if any.  It runs
// from the heap: should its owner go while it is shown, it goes with it.
QPointer<QMessageBox> NewMessageBox() {
  QWidget* owner = StayOnTopWindow();
  QPointer<QMessageBox> box = new QMessageBox(owner);
  if (owner) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return box;
}

}  // namespace

void StackAboveStayOnTopWindows(QWidget& dialog) {
  if (StayOnTopWindow(&dialog)) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

QWidget* ModalOwner(QWidget* preferred) {
  QWidget* onTop = StayOnTopWindow();
  return onTop ? onTop : preferred;
}

int TVECustomUserInteraction::DoMessageDlg(const TMessageDlgArgs& a) {
  QPointer<QMessageBox> box = NewMessageBox();
  box->setIcon(IconOf(a.type));
  if (a.task) {
    box->setWindowTitle(QApplication::applicationName());
    box->setText(Q(a.title));
    box->setInformativeText(Q(a.msg));
  } else {
    box->setWindowTitle(CaptionOf(a.type));
    box->setText(Q(a.msg));
  }
  std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> buttons;
  for (int i = 0; i <= static_cast<int>(TMsgDlgBtn::mbClose); ++i) {
    auto b = static_cast<TMsgDlgBtn>(i);
    if (!a.buttons.Has(b)) continue;
    QPushButton* pb = box->addButton(ButtonText(b), RoleOf(b));
    buttons.emplace_back(pb, b);
    if (a.defaultButton && *a.defaultButton == b) box->setDefaultButton(pb);
    // Escape answers with the button that does nothing: Cancel, else Abort
    // (left to Qt, a box of Yes, No and Abort would answer No).
    if (b == TMsgDlgBtn::mbCancel || (b == TMsgDlgBtn::mbAbort && !a.buttons.Has(TMsgDlgBtn::mbCancel)))
      box->setEscapeButton(pb);
  }
  if (buttons.empty()) box->addButton(QMessageBox::Ok);
  if (a.x >= 0 && a.y >= 0) box->move(a.x, a.y);
  box->exec();
  if (!box) return mrCancel;
  const QAbstractButton* clicked = box->clickedButton();
  delete box;
  for (auto& [btn, kind] : buttons)
    if (clicked == btn) return ModalResultOf(kind);
  return buttons.empty() ? mrOk : mrCancel;
}

void TVECustomUserInteraction::DoShowMessage(const std::string& msg, int x, int y) {
  QPointer<QMessageBox> box = NewMessageBox();
  box->setWindowTitle(QApplication::applicationName());
  box->setText(Q(msg));
  box->setStandardButtons(QMessageBox::Ok);
  if (x >= 0 && y >= 0) box->move(x, y);
  box->exec();
  delete box;
}

namespace {

// A one-line text asked for; false when cancelled.
bool AskText(const std::string& caption, const std::string& prompt, std::string& value) {
  QInputDialog dlg;
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setWindowTitle(Q(caption));
  dlg.setLabelText(Q(prompt));
  dlg.setTextValue(Q(value));
  StackAboveStayOnTopWindows(dlg);
  if (dlg.exec() != QDialog::Accepted) return false;
  value = dlg.textValue().toStdString();
  return true;
}

}  // namespace

std::string TVECustomUserInteraction::DoInputBox(const std::string& caption, const std::string& prompt,
                                                 const std::string& def) {
  std::string value = def;
  return AskText(caption, prompt, value) ? value : def;
}

bool TVECustomUserInteraction::DoInputQuery(const std::string& caption, const std::string& prompt,
                                            std::string& value) {
  return AskText(caption, prompt, value);
}

bool TVECustomUserInteraction::DoPromptForFileName(std::string& fileName, const std::string& filter,
                                                   const std::string& defaultExt, const std::string& title,
                                                   const std::string& initialDir, bool saveDialog,
                                                   int& filterIndex) {
  QFileDialog dlg(nullptr, Q(title), Q(initialDir), QtFilter(filter));
  const QStringList filters = dlg.nameFilters();
  if (filterIndex >= 1 && filterIndex <= filters.size()) dlg.selectNameFilter(filters[filterIndex - 1]);
  dlg.setAcceptMode(saveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(saveDialog ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!defaultExt.empty()) dlg.setDefaultSuffix(Q(defaultExt));
  if (!fileName.empty()) dlg.selectFile(Q(fileName));
  FitFileDialogColumns(dlg);
  StackAboveStayOnTopWindows(dlg);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  fileName = dlg.selectedFiles().first().toStdString();
  if (int chosen = filters.indexOf(dlg.selectedNameFilter()); chosen >= 0) filterIndex = chosen + 1;
  return true;
}

}  // namespace tavrilon
