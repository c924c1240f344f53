/*
 * Builds and runs the main window: an MDI area with a start page behind its windows, menus and a
 * toolbar made from tables, and a status bar with the port selector. Opening a file goes through
 * OpenFileByExt to OpenTQFile, which gets a data window from the registered factory; the active
 * data window then lends its toolbar and menu items. UpdateActions works out again what is enabled
 * after such changes. Closing asks the data windows first, then stores settings and releases the
 * profile once, guarded by closing_, while destroying_ turns away late notices during destruction.
 */
#include "app/shell/main_frm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "app/shell/action_table.h"
#include "app/shell/actions_module.h"
#include "app/options/apn_list.h"
#include "app/shell/settings_ini.h"
#include "app/shell/data_window.h"
#include "app/shell/open_by_ext.h"
#include "app/shell/program_state.h"
#include "app/shell/sel_param_dlg.h"
#include "app/shell/start_page.h"
#include "app/shell/state_indicator.h"
#include "app/shell/version_resources.h"
#include "comm/bluetooth/bluetooth_chooser_form.h"
#include "comm/config_value.h"
#include "comm/links/configuration.h"
#include "comm/ports/comm_settings_module.h"
#include "comm/progress/progress_handler_form.h"
#include "comm/session/comm_settings.h"
#include "comm/utils/profile.h"
#include "foundation/config/config_folder.h"
#include "foundation/config/ini_file.h"
#include "foundation/debug_output.h"
#include "views/print/paper_choice.h"
#include "views/print/print_file_target.h"
#include "views/print/printing_system.h"
#include "views/print/system_print_job.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"
#include "foundation/user_interaction.h"
#include "views/recent_files.h"
#include "views/recent_files_frm.h"

namespace tavrilon {

namespace {

// The menu bar's right corner: the language item, and beside it whatever
// else is put into the corner (a maximized data window's buttons).  The MDI
// area sets its buttons as the bar's corner widget and hides the one there;
// the corner takes them in beside the language item and stands again.
class TMenuCorner : public QWidget {
 public:
  // The corner is a child of the bar and goes with it, so nobody keeps a pointer to it. The event
  // filter is how it learns that another widget has come into the bar.
  TMenuCorner(QMenuBar* bar, QWidget* item) : QWidget(bar), bar_(bar) {
    setObjectName("MenuCorner");
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
    layout_->addWidget(item);
    bar->setCornerWidget(this, Qt::TopRightCorner);
    bar->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Taken in once the bar has finished its change.
    if (watched == bar_ && event->type() == QEvent::ChildAdded)
      QMetaObject::invokeMethod(this, [this] { TakeCorner(); }, Qt::QueuedConnection);
    // The filter only watches; the bar still gets its event.
    return QWidget::eventFilter(watched, event);
  }

 private:
  // A widget leaving the corner (the buttons of a window no longer maximized):
  // the bar lays its items out again for the narrower corner.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ChildRemoved)
      QMetaObject::invokeMethod(this, [this] { TakeCorner(); }, Qt::QueuedConnection);
    return QWidget::event(event);
  }

  // Runs after a widget came or went. Another widget found in the corner is moved into this
  // layout; when there is none, the remaining steps still measure the corner again.
  void TakeCorner() {
    QWidget* other = bar_->cornerWidget(Qt::TopRightCorner);
    if (other && other != this) {
      layout_->addWidget(other);
      other->show();
    }
    show();
    // The layout is brought up to date before adjustSize, so that the size handed to the bar
    // already counts a widget just added or removed.
    layout_->activate();
    adjustSize();
    bar_->setCornerWidget(this, Qt::TopRightCorner);
  }

  QMenuBar* bar_;
  QHBoxLayout* layout_;
};

}  // namespace

namespace {

// Free functions have no tr() of their own, so the context is named here. It must stay the one
// under which the translations hold this window's texts.
QString Tr(const char* text) { return QCoreApplication::translate("TMainFrm", text); }
std::string TrS(const char* text) { return Tr(text).toStdString(); }

// Pairs of description and pattern. Filter indexes count these pairs from 1, so index 1 in
// ActionOpenFileExecute is "*.DAT".
constexpr const char* kOpenFilter =
    "Tavrilon files (*.DAT)|*.DAT|TavriLon Parameters (*.INI)|*.INI|TavriLon Status files (*.STA)|*.STA|"
    "Parameter files (*.TPF)|*.TPF";

// The interface selector: stops the port monitoring and lists only free
// interfaces while its list is open.
class TPortSelector : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void(bool open)> OnPopup;
  void showPopup() override {
    // Called before the list is built, so that it opens already filtered.
    if (OnPopup) OnPopup(true);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // Called after the list is hidden: the handler ends in SyncSelector, which does nothing while
    // the list is visible.
    if (OnPopup) OnPopup(false);
  }
};

// Lets through the interfaces that are not busy while filtering is on.
class TFreePortsModel : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    // Has the proxy ask filterAcceptsRow again for its rows; without it the old selection of rows
    // would stay. An unchanged state returns above and saves that work.
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!active_) return true;
    return !sourceModel()->index(row, TPortTableModel::Busy, parent).data().toBool();
  }

 private:
  bool active_ = false;
};

// The path panel: a long path is shortened in its middle, so that its start
// and its file name stay readable; text() keeps the whole path.
class TPathLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Replaces the label's own drawing. The shortening is worked out at each paint from the width of
  // the moment, so a resized panel needs no further step.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = contentsRect();
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, r.width()));
  }
};

}  // namespace

TMainFrm::TMainFrm(TActionsModule& actions, TCommSettingsModule* comm, TMainFrmOptions options)
    : actions_(actions), comm_(comm), configFolder_(options.configFolder) {
  ExecDialog = [](QDialog& d) { return d.exec(); };
  // Asked for at the start so that an answer may be waiting when SystemPrinterSeen first needs it;
  // that method takes it without waiting.
  startupPrinters_ = AskSystemPrinters();
  setObjectName("MainFrm");
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(700, 700);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(12);
  setFont(f);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName("MdiArea");
  mdi_->setBackground(QColor(0x80, 0x80, 0x80));
  // A child of the viewport beside the MDI windows and lowered beneath them. No layout sizes it
  // there, hence the event filter installed below.
  startPage_ = new TStartPage(mdi_->viewport());
  startPage_->lower();
  mdi_->viewport()->installEventFilter(this);
  devicesGrid_ = new QTableView(central);
  devicesGrid_->setObjectName("Devices_Grid");
  devicesGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  devicesGrid_->setFixedHeight(120);
  devicesGrid_->verticalHeader()->hide();
  devicesGrid_->hide();
  layout->addWidget(mdi_, 1);
  layout->addWidget(devicesGrid_);
  setCentralWidget(central);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { SubWindowActivated(w); });

  // The order matters: menus, toolbar and tiles look up actions by name, and CreateSteps connects
  // the ports model to the selector model that CreateStatusBar makes.
  CreateActions();
  CreateMenus();
  ConnectDeviceActions();
  CreateStatusBar();
  startPage_->OnTile = [this](TStartTile tile) {
    // Loading parameters needs a choice first. The other tiles each stand for one action, found by
    // the tile's value in the table, and do nothing while that action is disabled.
    if (tile == stLoadParameters) {
      ChooseParameterStart();
      return;
    }
    static const char* const kTileAction[] = {"", "ActionReadTavriLon", "ActionOpenFile", "ViewTLonStatus"};
    if (QAction* a = Action(kTileAction[tile]); a && a->isEnabled()) a->trigger();
  };
  title_.Reset(ApplicationTitle());
  setWindowTitle(QString::fromStdString(title_.Text()));

  CreateSteps();
  // 3: the language chosen at the last choice.
  try {
    // A language given in the options wins over the one ProgramLanguageEnv() returns.
    ApplyLanguage(options.language ? *options.language : ProgramLanguageEnv());
  } catch (const std::exception& e) {
    ReportUnexpected(e);
  }
  // Called directly because the menus were made without titles: they must get their texts even
  // when applying the language failed.
  RetranslateUi();
  UpdateActions();
}

TMainFrm::~TMainFrm() {
  // Set before anything is taken apart: SubWindowActivated, DataWindowDestroyed, SelectPort and
  // others return at once when they see it.
  destroying_ = true;
  if (comm_) {
    // The module is held by a plain pointer and may outlive this window, so the callbacks that
    // capture `this` are taken back.
    comm_->SetOnSelectedDeviceChange(nullptr);
    comm_->SetOnIdleCheck(nullptr);
  }
  // The viewport is destroyed with the child widgets, after this body has run, and must not send
  // its events here by then.
  mdi_->viewport()->removeEventFilter(this);
  // The selector's list may close while the window's parts are going.
  static_cast<TPortSelector*>(selector_)->OnPopup = nullptr;
  // Closed data windows whose deletion is still pending go with the window's
  // children, after this destructor: they must not report to it any more.
  for (auto* w : mdi_->findChildren<TDataWindow*>()) disconnect(w, nullptr, this, nullptr);
  // Data windows go first, while the window they report to still stands.
  for (auto* sub : mdi_->subWindowList()) delete sub;
}

void TMainFrm::ReportUnexpected(const std::exception& e) {
  UserInteraction()->ShowMessage(TrS("Unexpected error: ") + e.what());
}

// Runs the start steps in order, each in its own try block: a failure is shown and the next step
// still runs. The configuration folder comes first because both the settings ini and the recent
// files are looked for in it.
void TMainFrm::CreateSteps() {
  // 1-2: the configuration folder and its settings ini.
  try {
    // A folder given in the options is kept; the usual one is asked for only when there is none.
    if (configFolder_.empty()) configFolder_ = GetConfigFolder();
    if (!QDir().mkpath(QString::fromStdString(configFolder_)))
      throw EFileError(Fmt(TrS("Cannot create folder %s"), configFolder_));
    TVEIniFile ini(configFolder_ + "/" + kSettingsIniName);
    CompleteApnSection(ini);
    fLangId_ = ReadLanguageId(ini);
    // Written only when the ini reports a change, so a start that had nothing to complete leaves
    // the file alone.
    if (ini.Modified()) ini.UpdateFile();
  } catch (const std::exception& e) {
    ReportUnexpected(e);
  }
  // 4: the recent files, which always exist.
  try {
    recentFiles_ = std::make_unique<TTRRecentFiles>(configFolder_ + "/" + TTRRecentFiles::kFileName);
  } catch (const std::exception& e) {
    ReportUnexpected(e);
  }
  // A fresh list takes the place of one that could not be made, so that later code can use
  // recentFiles_ without a null check.
  if (!recentFiles_) recentFiles_ = std::make_unique<TTRRecentFiles>(std::string());
  // A list that could not be saved is told on the status line, once a save.
  recentFiles_->OnSaveFailed = [this](const std::string& error) {
    statusBar()->showMessage(Tr("The recent files list was not saved: %1").arg(QString::fromStdString(error)), 15000);
  };
  // 5.
  try {
    btChooser_ = std::make_unique<TfrmCfgBlueTooth>(this);
    commSettings_ = std::make_unique<TCommSettings>();
    auto reg = SettingsRegistry();
    // Stored settings are a convenience here: a missing registry or a failed read is passed over
    // without a message, and the window keeps its default position and folders.
    try {
      if (reg) {
        const TRect def{x(), y(), x() + width(), y() + height()};
        // Only the position is used from the stored rectangle; the size stays as the constructor
        // set it.
        const TRect r = reg->GetWindowSettings("Main", def);
        move(r.Left, r.Top);
      }
    } catch (const std::exception&) {
    }
    try {
      std::string dir;
      // Each folder is taken over only when its setting exists, so the other keeps its own value.
      if (reg && reg->GetSettings("DefOpen", dir)) actions_.OpenDlg.initialDir = dir;
      if (reg && reg->GetSettings("DefSave", dir)) actions_.SaveDlg.initialDir = dir;
    } catch (const std::exception&) {
    }
    try {
      BuildProfilesMenu();
    } catch (const std::exception&) {
    }
    ConnectCommSettings();
  } catch (const std::exception& e) {
    ReportUnexpected(e);
  }
}

// Without a communication module the window still works, with nothing listed in the selector.
void TMainFrm::ConnectCommSettings() {
  if (!comm_) return;
  comm_->SetOnSelectedDeviceChange([this] { SelectedDeviceChanged(); });
  comm_->SetOnIdleCheck([this](bool& idle) { CommIdleCheck(idle); });
  auto* model = &comm_->DevicesModel();
  // The grid shows the ports model itself, so busy interfaces stay listed there; the selector goes
  // through the filtering model in between.
  devicesGrid_->setModel(model);
  selectorModel_->setSourceModel(model);
  auto changed = [this] {
    UpdateCommState();
    SyncSelector();
  };
  connect(model, &QAbstractItemModel::modelReset, this, changed);
  connect(model, &QAbstractItemModel::dataChanged, this, changed);
  connect(model, &QAbstractItemModel::rowsInserted, this, changed);
  connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
  // Called once by hand, since no signal will tell of rows that were in the model before the
  // connections were made.
  changed();
}

// Makes one action for each entry of the table and files it by name. Everything else in this
// window reaches its actions through that name, so a name changed in the table must be changed
// here as well.
void TMainFrm::CreateActions() {
  const auto& images = actions_.TavriImages();
  for (const auto& def : MainActions()) {
    auto* a = new QAction(this);
    a->setObjectName(def.name);
    a->setProperty("category", def.category);
    if (*def.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
    // An index outside the image list, such as -1, leaves the action without an icon.
    if (def.image >= 0 && def.image < static_cast<int>(images.size())) a->setIcon(images[def.image]);
    a->setCheckable(def.checkable);
    a->setEnabled(def.state != TActionState::asLater);
    if (def.state == TActionState::asHidden) {
      // Not listed; Qt drops a hidden action's shortcut, so the key lives on
      // a shortcut of the window.
      a->setVisible(false);
      if (*def.shortcut) {
        auto* key = new QShortcut(QKeySequence(QString::fromLatin1(def.shortcut)), this);
        key->setObjectName(QString(def.name) + "Key");
        // The shortcut triggers the hidden action itself, so both ways lead to the same handler.
        connect(key, &QShortcut::activated, a, &QAction::trigger);
      }
    }
    actionsByName_[def.name] = a;
  }
  // Connects a named action to a member function. The name must be in the table: Action() gives
  // null for an unknown one, and nothing would be connected.
  auto on = [this](const char* name, void (TMainFrm::*handler)()) {
    connect(Action(name), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  on("ActionOpenFile", &TMainFrm::ActionOpenFileExecute);
  on("ActionRecentFiles", &TMainFrm::ActionRecentFilesExecute);
  on("ActionProperties", &TMainFrm::ActionPropertiesExecute);
  on("ActionFileSave", &TMainFrm::ActionFileSaveExecute);
  on("ActionShowCommInterfaces", &TMainFrm::ActionShowCommInterfacesExecute);
  on("ShowCommProgress", &TMainFrm::ShowCommProgressExecute);
  on("InitComm", &TMainFrm::InitCommExecute);
  connect(Action("ViewStatus"), &QAction::triggered, this, [this] { ViewStatusExecute(Action("ViewStatus")); });
  on("NewParam", &TMainFrm::NewParamExecute);
  on("EditParam", &TMainFrm::EditParamExecute);
  on("ActionLoadParamTavriLon", &TMainFrm::LoadParamExecute);
  connect(Action("ViewParam"), &QAction::triggered, this, [this] { ViewParamExecute(Action("ViewParam")); });
  // Leaving goes through the window's close, so data windows can still refuse.
  connect(Action("ActionExit"), &QAction::triggered, this, &QWidget::close);
  connect(Action("ActionPrint"), &QAction::triggered, this, [this] { PrintExecute(false); });
  connect(Action("ActionProjRpt"), &QAction::triggered, this, [this] { PrintExecute(true); });
  connect(Action("ActionPrinterSetup"), &QAction::triggered, this, [this] {
    // The hook is looked at when the command runs, not when it is connected, so it may be set
    // after the window is built. The same holds for the three hooks below.
    if (OnPrinterSetup) OnPrinterSetup();
  });
  connect(Action("MyDevicesAction"), &QAction::triggered, this, [this] {
    if (OnMyDevices) OnMyDevices();
  });
  connect(Action("Legend"), &QAction::triggered, this, [this] {
    if (OnLegend) OnLegend();
  });
  connect(Action("About"), &QAction::triggered, this, [this] {
    if (OnAbout) OnAbout();
  });
  on("ActionLanguage", &TMainFrm::ActionLanguageExecute);
  connect(Action("WindowArrange"), &QAction::triggered, this, [this] { mdi_->tileSubWindows(); });
  connect(Action("WindowCascade"), &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
  connect(Action("WindowClose"), &QAction::triggered, mdi_, &QMdiArea::closeActiveSubWindow);
  connect(Action("WindowTileHorizontal"), &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
  connect(Action("WindowTileVertical"), &QAction::triggered, this, [this] {
    // Side by side: one column per window.
    const auto list = mdi_->subWindowList();
    if (list.isEmpty()) return;
    // Whole pixels: a viewport 1000 wide with three windows gives 333 each, at 0, 333 and 666, and
    // leaves one pixel over at the right. The empty list has returned above, so there is no
    // division by zero.
    const int w = mdi_->viewport()->width() / list.size();
    int x = 0;
    for (auto* sub : list) {
      // Restored first, because a maximized or minimized window would not take the column's size.
      sub->showNormal();
      sub->setGeometry(x, 0, w, mdi_->viewport()->height());
      x += w;
    }
  });
  connect(Action("WindowMinimizeAll"), &QAction::triggered, this, [this] {
    for (auto* sub : mdi_->subWindowList()) sub->showMinimized();
  });
}

void TMainFrm::CreateMenus() {
  // Reads one menu's entries: "-" is a separator, "@Name" a submenu and the rest action names. An
  // unknown action is passed over, while an unknown submenu throws from at().
  auto fill = [this](QMenu* menu, std::span<const char* const> items) {
    for (const char* item : items) {
      if (std::string_view(item) == "-") {
        menu->addSeparator();
      } else if (item[0] == '@') {
        menu->addMenu(menus_.at(item + 1));
      } else if (QAction* a = Action(item)) {
        menu->addAction(a);
      }
    }
  };
  // Submenus are all made before the first is filled, so one may contain another whatever their
  // order in the table. The menu bar's menus come after them for the same reason.
  for (const auto& def : MainSubMenus()) {
    auto* m = new QMenu(this);
    m->setObjectName(def.name);
    menus_[def.name] = m;
  }
  for (const auto& def : MainSubMenus()) {
    fill(menus_[def.name], def.items);
    menus_[def.name]->menuAction()->setVisible(def.visible);
  }
  for (const auto& def : MainMenus()) {
    // Made without a title; RetranslateUi gives it one in the current language.
    auto* m = menuBar()->addMenu(QString());
    m->setObjectName(def.name);
    menus_[def.name] = m;
    fill(m, def.items);
    m->menuAction()->setVisible(def.visible);
  }
  // The language item: its flag and name beside each other (a menu-bar item
  // with a picture would show the picture only), in the bar's right corner,
  // where a maximized data window's buttons stand beside it.
  auto* language = new QToolButton(menuBar());
  language->setObjectName("LanguageButton");
  language->setDefaultAction(Action("ActionLanguage"));
  language->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  language->setAutoRaise(true);
  new TMenuCorner(menuBar(), language);
  // Opening either menu brings its items up to date, since the state they depend on may have
  // changed without a call to UpdateActions.
  connect(menus_["SpecialMenu"], &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  connect(menus_["FileMenu"], &QMenu::aboutToShow, this, [this] { UpdateActions(); });

  toolbar_ = addToolBar(QString());
  toolbar_->setObjectName("ActionToolBar");
  toolbar_->setIconSize(QSize(20, 20));
  toolbar_->setMovable(false);
  // ownToolbar_ remembers the window's own items, so that RefreshToolbar can put them back after a
  // data window has lent its own.
  for (const char* item : MainToolbar()) {
    if (std::string_view(item) == "-")
      ownToolbar_ << toolbar_->addSeparator();
    else
      ownToolbar_ << Action(item);
  }
  // Only the separators are on the bar so far. It is emptied and filled again so that they stand
  // between the actions in the table's order; clearing removes them without deleting them.
  toolbar_->clear();
  toolbar_->addActions(ownToolbar_);
}

void TMainFrm::CreateStatusBar() {
  auto* bar = statusBar();
  bar->setObjectName("StatusBar");
  bar->setSizeGripEnabled(false);
  hintLabel_ = new QLabel(bar);
  hintLabel_->setObjectName("HintPanel");
  hintLabel_->setFixedWidth(300);
  indicator_ = new TStateIndicator(bar);
  auto* selector = new TPortSelector(bar);
  selector->setObjectName("SelectedDevice_LookupCombo");
  selector->setMinimumWidth(50);
  selector->setFixedWidth(350);
  selector->setPlaceholderText(Tr("No Communication Interfaces found"));
  selectorModel_ = new TFreePortsModel(selector);
  selector->setModel(selectorModel_);
  selector->setModelColumn(TPortTableModel::FriendlyName);
  selector->OnPopup = [this](bool open) {
    // Monitoring pauses while the list is open and goes on when it closes. On closing, the filter
    // is lifted before SyncSelector runs, because the selected port may be busy and would not be
    // found among the filtered rows.
    if (comm_) comm_->MonitorPortStatus(!open);
    static_cast<TFreePortsModel*>(selectorModel_)->SetActive(open);
    if (!open) SyncSelector();
  };
  // Qt sends activated for a choice by the user only, so setting the index from code does not
  // select a port.
  connect(selector, &QComboBox::activated, this, [this](int row) { SelectorActivated(row); });
  selector_ = selector;
  pathLabel_ = new TPathLabel(bar);
  pathLabel_->setObjectName("PathPanel");
  // It takes what the other panels leave (at the design width less than
  // 300 pixels) and shortens its path to fit, never drawing over them.
  pathLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  pathLabel_->setMinimumWidth(60);
  bar->addWidget(hintLabel_);
  bar->addWidget(indicator_);
  bar->addWidget(selector_);
  bar->addWidget(pathLabel_, 1);
}

QComboBox& TMainFrm::DeviceSelector() const { return *selector_; }

// Null for an unknown name. Callers that use the result directly rely on the name being in the
// action table.
QAction* TMainFrm::Action(const std::string& name) const {
  auto it = actionsByName_.find(name);
  return it == actionsByName_.end() ? nullptr : it->second;
}

QMenu* TMainFrm::Menu(const std::string& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

// Sets the texts again from the tables, so nothing but the tables' source texts has to be kept for
// a change of language.
void TMainFrm::RetranslateUi() {
  for (const auto& def : MainActions()) {
    QAction* a = Action(def.name);
    a->setText(Tr(def.caption));
    // The mark for the shortcut letter has no meaning in a tooltip: "&Open" becomes "Open". A
    // hint, where there is one, replaces this tooltip.
    a->setToolTip(QString(Tr(def.caption)).remove('&'));
    if (*def.hint) {
      a->setStatusTip(Tr(def.hint));
      a->setToolTip(Tr(def.hint));
    }
  }
  for (const auto& def : MainMenus()) menus_[def.name]->setTitle(Tr(def.caption));
  for (const auto& def : MainSubMenus()) menus_[def.name]->setTitle(Tr(def.caption));
  toolbar_->setWindowTitle(Tr("Main Toolbar"));
  menuBar()->setWindowTitle(Tr("Main Menu"));
  static_cast<QComboBox*>(selector_)->setPlaceholderText(Tr("No Communication Interfaces found"));
  selector_->setToolTip(Tr("Select Interface To Use"));
  startPage_->RetranslateUi();
  // The language item shows the name of the language instead of the table's caption, which the
  // loop above has just set. A negative shownLanguage_ leaves the caption.
  if (shownLanguage_ >= 0) Action("ActionLanguage")->setText(Tr(LanguageOf(shownLanguage_).name));
  // Needed after the loop, which has put the table's caption back on InitComm; UpdateActions
  // chooses that text by the communication state.
  UpdateActions();
}

void TMainFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QMainWindow::changeEvent(event);
}

bool TMainFrm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // The tip goes to its own panel, since a message of the status bar would hide the other panels
    // while it is shown. Qt sends an empty tip when the pointer leaves an item, which clears the
    // panel.
    hintLabel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mdi_->viewport() && event->type() == QEvent::Resize) {
    // Keeps the page as large as the viewport, and behind the data windows.
    startPage_->setGeometry(mdi_->viewport()->rect());
    startPage_->lower();
  }
  return QMainWindow::eventFilter(watched, event);
}

// Works from the present state alone and keeps no memory of earlier calls, so it may be called
// after any change once the actions and the start page exist.
void TMainFrm::UpdateActions() {
  TDataWindow* active = ActiveDataWindow();
  Action("ActionFileSave")->setEnabled(active && active->ExportAction());
  // One action switches both ways, so its text names what the next click does.
  Action("InitComm")->setText(CommNotInitiated ? Tr("&Initiate communications") : Tr("Close commun&ications"));
  Action("ActionProperties")->setEnabled(static_cast<bool>(OnProperties));
  // Qt's PDF output is a printer that is always present (made when a print
  // first needs it: Qt asks the printing system then).
  const bool printer = static_cast<bool>(ReportPrinter);
  Action("ActionPrinterSetup")->setEnabled(active && printer && static_cast<bool>(OnPrinterSetup));
  Action("ActionPrint")->setEnabled(active && printer);
  Action("ActionProjRpt")->setEnabled(true);
  Action("MyDevicesAction")->setEnabled(static_cast<bool>(OnMyDevices));
  // The parameter commands work through the parameter window.
  for (const char* name : {"ActionLoadParamTavriLon", "ViewParam", "NewParam", "EditParam"})
    Action(name)->setEnabled(paramHost_.window != nullptr);
  Action("ActionOpenFile")->setEnabled(true);
  // This tile needs both commands, since ChooseParameterStart ends in one or the other. The other
  // tiles follow a single action.
  startPage_->SetTileEnabled(stLoadParameters, Action("EditParam")->isEnabled() && Action("NewParam")->isEnabled());
  startPage_->SetTileEnabled(stReadData, Action("ActionReadTavriLon")->isEnabled());
  startPage_->SetTileEnabled(stOpenData, Action("ActionOpenFile")->isEnabled());
  startPage_->SetTileEnabled(stReadStatus, Action("ViewTLonStatus")->isEnabled());
}

// ---- title, status bar and ports

void TMainFrm::SetTitle(int idx, const std::string& value) {
  title_.Set(idx, value);
  setWindowTitle(QString::fromStdString(title_.Text()));
}

void TMainFrm::CommInfo(const std::string& info) {
  pathLabel_->setText(QString::fromStdString(info));
  // The whole text, when the panel shows it shortened.
  pathLabel_->setToolTip(pathLabel_->text());
}

void TMainFrm::SetCommState(TStateIndicatorType state) {
  // The indicator is touched only when the state has really changed.
  if (commState_.SetCommState(state)) indicator_->SetState(state);
}

void TMainFrm::UpdateCommState() {
  // Stays in force when there is no communication module or the selected port is not in the list;
  // the indicator then turns blue.
  auto status = TVESerialPortStatus::psUnknownStatus;
  if (comm_)
    if (const TPortRow* row = comm_->Devices().Find(comm_->SelectedPortName())) status = row->State;
  SetCommState(VESerialPortStatusToStateIndicatorType(status));
}

void TMainFrm::SyncSelector() {
  // An open list is left alone, so that the row under the user's pointer does not move; the
  // selector is synchronized when the list closes.
  if (!comm_ || selector_->view()->isVisible()) return;
  const QString name = QString::fromStdString(comm_->SelectedPortName());
  // Stays -1 when the selected port has no row, which clears the selector and lets its placeholder
  // text show.
  int found = -1;
  for (int r = 0; r < selectorModel_->rowCount(); ++r)
    if (selectorModel_->index(r, TPortTableModel::PortName).data().toString() == name) found = r;
  QSignalBlocker block(selector_);
  selector_->setCurrentIndex(found);
}

void TMainFrm::SelectedDeviceChanged() {
  if (destroying_) return;
  UpdateCommState();
  SyncSelector();
  if (comm_) SelectPort(comm_->SelectedPortName());
}

void TMainFrm::SelectorActivated(int row) {
  if (!comm_ || row < 0) return;
  // The row counts in the filtering model, not in the ports model, so the name is read through the
  // former.
  const std::string name = selectorModel_->index(row, TPortTableModel::PortName).data().toString().toStdString();
  comm_->SelectPortIfAvailable(name);
  UpdateCommState();
  // Shows the port the module now holds as selected, whether or not it took the choice.
  SyncSelector();
  SelectPort(name);
}

// Stores the port in the current profile's configuration and configures its session again. Nothing
// happens without a profile or a configuration, or when the port is stored already; so when
// SelectedDeviceChanged and SelectorActivated both report the same port, the second call ends
// early.
void TMainFrm::SelectPort(const std::string& portName) {
  if (!CurrentProfile || destroying_) return;
  IConfigurationPtr config = CurrentProfile->GetTQ52Config();
  if (!config) return;
  if (config->ValueExists("Serial Port") && ConfigValueToString(config->GetValue("Serial Port")) == portName)
    return;
  DebugOutputFmt("MainFrm.SelectPort: %s", portName);
  config->SetValue("Serial Port", TConfigValue(portName));
  CurrentProfile->ConfigureSession();
}

// While communications are not initiated, isIdle keeps the value the caller gave it. Otherwise it
// is true only for an existing session that reports itself idle; a missing profile or session
// counts as not idle.
void TMainFrm::CommIdleCheck(bool& isIdle) {
  if (CommNotInitiated) return;
  TProfileAPI* api = CurrentProfile ? CurrentProfile->ExistingTQ52() : nullptr;
  auto session = api ? api->GetSession() : nullptr;
  isIdle = session && session->GetIsIdle();
}

void TMainFrm::ShowSpecialMenu(bool on) { menus_["SpecialMenu"]->menuAction()->setVisible(on); }

// Switches communications on or off. The flag is set after the call that may throw, so a failure
// leaves it as it was and the menu text stays right. Without a profile, switching on leaves it
// set.
void TMainFrm::InitCommExecute() {
  try {
    if (CommNotInitiated) {
      TProfileAPI* api = CurrentProfile ? &CurrentProfile->GetTQ52() : nullptr;
      CommNotInitiated = api == nullptr;
    } else {
      if (TProfileAPI* api = CurrentProfile ? CurrentProfile->ExistingTQ52() : nullptr) api->SetSession(nullptr);
      CommNotInitiated = true;
    }
  } catch (const std::exception& e) {
    UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  }
  UpdateActions();
}

void TMainFrm::ShowCommProgressExecute() {
  auto* form = GetProgressHandlerForm();
  form->show();
  form->raise();
}

void TMainFrm::ActionShowCommInterfacesExecute() {
  QAction* a = Action("ActionShowCommInterfaces");
  // A checkable action has changed its mark before it reports the click, so isChecked() is already
  // the new state.
  devicesGrid_->setVisible(a->isChecked());
}

// ---- files

void TMainFrm::SaveDirs(bool open) { tavrilon::SaveDirs(actions_.OpenDlg, actions_.SaveDlg, open); }

void TMainFrm::ActionOpenFileExecute() {
  actions_.OpenDlg.Set(kOpenFilter, 1, "DAT");
  if (!actions_.OpenDlg.Execute()) return;
  // Done before the file is opened, so the folder is remembered even when the load fails.
  SaveDirs(true);
  OpenFileByExt(nullptr, actions_.OpenDlg.fileName);
}

void TMainFrm::OpenFileByExt(QObject* sender, const std::string& fileName) {
  // Kept before the choice below, because the parameter and status commands are handed the sender
  // but not the name.
  fTRFileName_ = fileName;
  // A kind that cannot be served now leaves the switch and ends in the shared message: a data file
  // without a factory, a parameter file without its window, or an unknown extension.
  switch (OpenKindOf(fileName)) {
    case TOpenKind::okData:
      if (DataWindowFactory()) {
        OpenTQFile(fileName);
        return;
      }
      break;
    case TOpenKind::okParameters:
      if (paramHost_.window) {
        ViewParamExecute(sender);
        return;
      }
      break;
    case TOpenKind::okStatus:
      ViewStatusExecute(sender);
      return;
    case TOpenKind::okUnknown:
      break;
  }
  UserInteraction()->MessageDlg(CannotOpenText(fileName), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

// Opens a data window and starts its load. The result is the load's own if that ended before
// LoadFileAsync returned; otherwise it is true and means only that the load is under way. A caller
// that needs the end waits for `ended`.
bool TMainFrm::OpenTQFile(const std::string& fileName, std::function<void()> ended) {
  // Once only: after the load's own end, or when the window goes first.
  auto endOnce = [ended = std::make_shared<std::function<void()>>(std::move(ended))] {
    // The copies of this lambda share one function, so the first to run empties it for the others.
    if (!*ended) return;
    auto f = std::move(*ended);
    *ended = nullptr;
    f();
  };
  const auto failed = [fileName](const std::string& why) {
    UserInteraction()->MessageDlg(Fmt(TrS("Failed to open file %s\r\n%s"), fileName, why), TMsgDlgType::mtError,
                                  {TMsgDlgBtn::mbOK}, 0);
  };
  const auto& factory = DataWindowFactory();
  if (!factory) {
    failed(TrS("Data windows are not available."));
    endOnce();
    return false;
  }
  QMdiSubWindow* sub = nullptr;
  try {
    TDataWindow* window = factory(nullptr);
    sub = mdi_->addSubWindow(window);
    // Closing the frame deletes it together with the data window, which leads to the destroyed
    // handler below.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A load cancelled by closing the window never reports back, so the open ends here in that
    // case.
    connect(window, &QObject::destroyed, this, [this, window, sub, endOnce] {
      DataWindowDestroyed(window, sub);
      endOnce();
    });
    // Stays true when there is no registry or no stored value.
    bool local = true;
    if (auto reg = SettingsRegistry()) reg->GetSettings("UTCShowLocal", local, TProfile::kMiscKey);
    window->SetShowLocalTime(local);
    // Listed before the load, so a file that fails to load is in the recent files too.
    recentFiles_->AddFile(fileName);
    // The window shows the load's progress; the open goes on when it ends.
    auto result = std::make_shared<std::optional<bool>>();
    // These become null when the frame or the window is deleted, which can happen before a load
    // that runs on has ended. The callback must look at them before it uses either.
    QPointer<QMdiSubWindow> guard(sub);
    QPointer<TDataWindow> windowGuard(window);
    sub->showMaximized();
    window->LoadFileAsync(fileName, [this, guard, windowGuard, result, failed, endOnce](bool ok) {
      *result = ok;
      if (!guard || !windowGuard) return endOnce();
      if (ok) {
        // The toolbar and menus of the loaded recording.
        if (mdi_->activeSubWindow() == guard) SubWindowActivated(guard);
      } else {
        DebugOutputFmt("Data file load failed");
        failed(windowGuard->LastError());
        // Asked again, because the frame may have been closed while the message was showing.
        if (guard) guard->close();
      }
      endOnce();
    });
    return result->value_or(true);
  } catch (const std::exception& e) {
    failed(e.what());
    // Null when the factory threw, and then nothing is deleted. Otherwise the destroyed handler
    // may have ended the open already, and the call below does nothing.
    delete sub;
    endOnce();
    return false;
  }
}

void TMainFrm::ActionRecentFilesExecute() {
  TfrmRecentFiles dlg(this);
  dlg.RF = recentFiles_.get();
  if (dlg.exec() != QDialog::Accepted) return;
  recentFiles_->AddFile(dlg.SelectedName());
  // Entry 0 is taken as the chosen file, which relies on AddFile putting the newest name first.
  OpenFileByExt(Action("ActionRecentFiles"), recentFiles_->GetName(0));
}

void TMainFrm::ChooseParameterStart() {
  // Outside the block, so that the choice dialog is gone before the chosen command starts.
  int result;
  {
    TSelParamDlg dlg(this);
    result = dlg.exec();
  }
  // Anything but the upper tile means a new parameter file.
  Action(result == QDialog::Accepted ? "EditParam" : "NewParam")->trigger();
}

void TMainFrm::ActionFileSaveExecute() {
  if (TDataWindow* w = ActiveDataWindow())
    if (QAction* a = w->ExportAction()) a->trigger();
}

void TMainFrm::ActionPropertiesExecute() {
  if (!OnProperties) return;
  // mrOk hands the options to the data windows and mrYes ends the program; other results change
  // nothing here.
  const int result = OnProperties();
  if (result == mrOk) {
    for (TDataWindow* w : DataWindows()) {
      try {
        w->ApplyProperties();
      } catch (const std::exception& e) {
        UserInteraction()->MessageDlg(Fmt(TrS("Property value error\r\n%s"), e.what()), TMsgDlgType::mtError,
                                      {TMsgDlgBtn::mbOK}, 0);
      }
    }
  } else if (result == mrYes) {
    // The program ends through the main window's own close, so that data
    // windows may still ask about unsaved remarks.
    close();
  }
}

// ---- data windows

std::vector<TDataWindow*> TMainFrm::DataWindows() const {
  // Frames holding another kind of window fail the cast and are left out. goingSub_ is compared
  // before its widget is touched, since that one is being destroyed.
  std::vector<TDataWindow*> list;
  for (auto* sub : mdi_->subWindowList())
    if (sub != goingSub_)
      if (auto* w = dynamic_cast<TDataWindow*>(sub->widget())) list.push_back(w);
  return list;
}

TDataWindow* TMainFrm::ActiveDataWindow() const {
  auto* sub = mdi_->activeSubWindow();
  return sub && sub != goingSub_ ? dynamic_cast<TDataWindow*>(sub->widget()) : nullptr;
}

void TMainFrm::SubWindowActivated(QMdiSubWindow* window) {
  if (destroying_) return;
  // Null, or a frame without a data window, leaves the toolbar and menus as they are;
  // RefreshToolbar takes them down when the last data window goes.
  if (auto* w = window ? dynamic_cast<TDataWindow*>(window->widget()) : nullptr) {
    toolbar_->clear();
    toolbar_->addActions(w->ToolbarActions());
    SetGraphMenu(w->GraphMenu());
    SetReportsMenu(w->ReportsMenu());
  }
  UpdateActions();
}

void TMainFrm::DataWindowDestroyed(TDataWindow* window, QMdiSubWindow* sub) {
  if (destroying_) return;
  // The window usually goes with its frame, which the MDI area lists until the
  // frame's destruction has ended.
  const QMdiSubWindow* before = std::exchange(goingSub_, sub);
  const auto done = qScopeGuard([this, before] { goingSub_ = before; });
  // The pointer serves for comparison only, as the data window's own part of the object is already
  // gone.
  RefreshToolbar(window);
  if (DataWindows().empty()) startPage_->show();
  UpdateActions();
}

void TMainFrm::ShowStartButtons(bool on) {
  if (destroying_) return;
  // A data window lets the page back from its destructor, while its frame is
  // still listed: DataWindowDestroyed shows it once no data window is left.
  if (!on) startPage_->hide();
}

void TMainFrm::SetGraphMenu(const QList<QAction*>& source) {
  QMenu* menu = menus_["GraphMenu"];
  menu->clear();
  menu->addActions(source);
  menu->menuAction()->setVisible(true);
}

// Puts the main window's print actions in place of the data window's, so that printing goes
// through PrintExecute. With ActionPrintGraph first, the entries graph, project, other become
// ActionPrint, ActionProjRpt, other; with another action first, only that entry is replaced. The
// change is made on a copy of the list.
void TMainFrm::SetReportsMenu(const QList<QAction*>& source) {
  QMenu* menu = menus_["ReportsMenu"];
  QList<QAction*> items = source;
  if (!items.isEmpty()) {
    // Told by the action, not by its caption, which a language changes.
    const bool printGraphFirst = items[0]->objectName() == QLatin1String("ActionPrintGraph");
    items[0] = Action("ActionPrint");
    if (items.size() > 1 && printGraphFirst) items[1] = Action("ActionProjRpt");
  }
  menu->clear();
  menu->addActions(items);
  menu->menuAction()->setVisible(true);
}

std::string TMainFrm::SystemPrinterSeen(std::string& problem) {
  // Only a name that was found is remembered, so after a failure the next call asks again.
  if (!systemPrinterSeen_.empty()) return systemPrinterSeen_;
  std::optional<TSystemPrinters> offered;
  // A wait of 0 milliseconds takes the answer to the question asked at the start if it has come;
  // otherwise the printing system is asked now.
  if (startupPrinters_) offered = startupPrinters_->Answer(std::chrono::milliseconds(0));
  if (!offered) offered = SystemPrinters();
  if (!offered) problem = SystemPrintingNotAnswering();
  else systemPrinterSeen_ = offered->Preferred();
  return systemPrinterSeen_;
}

// Decides whether a print may go on, and is false only when the user declines to print to a file.
// A native printer is checked by its own name, and an output without a file name by the preferred
// system printer. For a named file the system is merely asked whether it answers; silence clears
// `answering` but does not stop the print.
bool TMainFrm::SystemPrinterReady(QPrinter& printer, bool& answering) {
  // With the printing system gone the print dialog offers only a file: the
  // user is told rather than finding a file where a print was meant.
  std::string expected, problem;
  if (printer.outputFormat() == QPrinter::NativeFormat) expected = printer.printerName().toStdString();
  else if (printer.outputFileName().isEmpty()) expected = SystemPrinterSeen(problem);
  else if (!SystemPrinters()) problem = SystemPrintingNotAnswering();
  if (!expected.empty()) problem = SystemPrinterProblem(expected);
  answering = problem.empty();
  if (answering) {
    // Remembered as the printer to check when a later print starts from an output without a file
    // name.
    if (printer.outputFormat() == QPrinter::NativeFormat) systemPrinterSeen_ = expected;
    return true;
  }
  // A file was going to be printed anyway.
  if (expected.empty()) return true;
  const std::string question =
      Fmt(Tr("The system printer \"%s\" is unavailable: %s.\r\nPrint to a file instead?").toStdString(), expected,
          problem);
  if (UserInteraction()->MessageDlg(question, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) !=
      mrYes)
    return false;
  // Turns the printer to file output before the print dialog takes its settings from it.
  printer.setOutputFormat(QPrinter::PdfFormat);
  return true;
}

void TMainFrm::PrintExecute(bool project) {
  TDataWindow* w = ActiveDataWindow();
  QPrinter* printer = ReportPrinter ? ReportPrinter() : nullptr;
  if (!w || !printer) return;
  // Keeps the dialog's page range valid when the window reports no pages.
  const int pages = std::max(1, w->PageCount());
  bool answering = true;
  if (!SystemPrinterReady(*printer, answering)) return;
  // The print dialog asks the printing system for its printers: one that did
  // not answer just now is left out, and the dialog offers a file.
  const TPrintingSystemOutOfReach away(!answering);
  printer->setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(printer, this);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                    QAbstractPrintDialog::PrintToFile);
  dialog.setMinMax(1, pages);
  // CurrentPage counts from 0 and the dialog from 1: current page 4 of 10 offers 5 to 10.
  printer->setFromTo(std::min(w->CurrentPage() + 1, pages), pages);
  // Read before the dialog can change it, so that KeepChosenPaper gets the paper as it was.
  const QPageSize paper = printer->pageLayout().pageSize();
  const int result = ExecPrintDialog ? ExecPrintDialog(dialog) : dialog.exec();
  if (result == QDialog::Accepted) {
    KeepChosenPaper(dialog, *printer, paper);
    int from = 1, to = pages;
    if (dialog.printRange() == QAbstractPrintDialog::Selection) {
      // The pair -1, -1 tells the data window to print its selection rather than a range of pages.
      from = to = -1;
    } else if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
      from = printer->fromPage();
      to = printer->toPage();
    }
    // The two print errors are shown with their text alone, anything else with its class name as
    // well. The general handler must stay last, or it would take the others.
    try {
      if (project) w->PrintProjRpt(from, to);
      else w->Print(from, to);
    } catch (const ESystemPrintJob& e) {
      UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    } catch (const EPrintFile& e) {
      UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    } catch (const std::exception& e) {
      UserInteraction()->MessageDlg(Fmt(Tr("Exception %s raised during print with message:\r\n\t%s").toStdString(),
                                        ExceptionClassName(std::current_exception()), e.what()),
                                    TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    }
  }
  // Put back after a cancelled dialog too, so that a number of copies does not carry over to the
  // next print on this printer.
  printer->setCopyCount(1);
}

void TMainFrm::DisableReportsMenu() { menus_["ReportsMenu"]->clear(); }

void TMainFrm::RefreshToolbar(TDataWindow* closing) {
  // A closing window may still be listed and does not count. While another data window remains,
  // its items may stay; the window's own toolbar returns only after the last.
  for (TDataWindow* w : DataWindows())
    if (w != closing) return;
  toolbar_->clear();
  toolbar_->addActions(ownToolbar_);
  menus_["GraphMenu"]->menuAction()->setVisible(false);
  DisableReportsMenu();
}

void TMainFrm::HideScoreWindow() {
  auto* sub = mdi_->activeSubWindow();
  if (!sub || sub->isMinimized()) return;
  if (auto* w = dynamic_cast<TDataWindow*>(sub->widget())) w->HideScoreWindow();
}

// ---- closing

void TMainFrm::closeEvent(QCloseEvent* event) {
  // The data windows decide first; one that refuses keeps the program open.
  mdi_->closeAllSubWindows();
  if (!DataWindows().empty()) {
    event->ignore();
    return;
  }
  // StoreOnClose runs once, even if the window is closed again or FinishClose has been here
  // before.
  if (!closing_) {
    closing_ = true;
    StoreOnClose();
  }
  QMainWindow::closeEvent(event);
  if (OnClosed) OnClosed();
}

// Ends the window without a close event: it goes on whatever the data windows answer, does not
// call OnClosed, and hides the window instead of closing it.
void TMainFrm::FinishClose() {
  if (closing_) return;
  mdi_->closeAllSubWindows();
  closing_ = true;
  StoreOnClose();
  hide();
}

void TMainFrm::StoreOnClose() {
  // The normal (restored) bounds, as the frame's top-left and the client's size.
  QRect normal = geometry();
  QPoint topLeft = pos();
  if (isMaximized() || isMinimized()) {
    normal = normalGeometry();
    // normalGeometry() leaves out the frame, so the frame's offset is taken off. With the client
    // at (100, 130) and the frame at (96, 100) the offset is (4, 30), and a normal client position
    // of (200, 230) is stored as (196, 200).
    topLeft = normal.topLeft() - (geometry().topLeft() - pos());
    showNormal();
  }
  if (comm_) comm_->MonitorPortStatus(false);
  if (auto reg = SettingsRegistry()) {
    try {
      reg->SetWindowSettings("Main", TRect{topLeft.x(), topLeft.y(), normal.width(), normal.height()});
      reg->SetSettings("DefOpen", actions_.OpenDlg.initialDir);
      reg->SetSettings("DefSave", actions_.SaveDlg.initialDir);
    } catch (const std::exception& e) {
      // Only written to the debug output, so that a failed save does not keep the window from
      // closing.
      DebugOutputFmt("MainFrm: storing the window settings failed: %s", e.what());
    }
  }
  // With the profile gone, a late port notice ends at the first check in SelectPort.
  CurrentProfile.reset();
  title_.Reset({});
  profiles_.clear();
  btChooser_.reset();
}

}  // namespace tavrilon
