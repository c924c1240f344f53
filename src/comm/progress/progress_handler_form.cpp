/*
 * Shows the progress of communication sessions and batches in a dialog with a status area, a
 * command tree, a history and settings. Callbacks from the API and the tree nodes put texts,
 * changes and history lines into pending lists under updateMutex_, and one queued call to
 * FlushUpdates brings them into the widgets. For a batch, ShowProgress starts a thread that blocks
 * in WaitForBatch while the main thread keeps running an event loop. Queued work that needs the
 * window reaches it through a weak reference to alive_, and does nothing once the window is
 * destroyed.
 */
#include "comm/progress/progress_handler_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "comm/comm_exceptions.h"
#include "comm/pdu.h"
#include "datamodel/component_texts.h"
#include "foundation/config/custom_config.h"
#include "foundation/debug_output.h"
#include "foundation/hex_dump.h"
#include "foundation/invoke.h"
#include "foundation/main_thread.h"
#include "foundation/thread.h"
#include "foundation/user_interaction.h"
#include "foundation/window_texts.h"

namespace tavrilon {

namespace {

constexpr int kClientWidth = 600;
constexpr int kDetailsHeight = 600;
// An item holds its node's id under this role while the node lives. NodeDestroy puts an invalid
// value there, by which Finished and NodeOf recognise a finished item.
constexpr int kItemIdRole = Qt::UserRole + 1;

// Rethrowing is the way to get at the object behind an exception_ptr; anything not derived from
// std::exception has no text to offer.
std::string ExceptionText(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "Unknown exception";
  }
}

}  // namespace

// One batch shown by the window.
struct TProgressHandlerForm::TBatch {
  // The waiter thread and the queued handlers share the batch through a shared_ptr, so these
  // members stay valid after ShowProgress has returned.
  APIBatchResultPtr request;
  std::string text;
  TDoneHandler done;
  TErrorHandler error;
  // Set by the waiter once the batch has its result: there is nothing left
  // to abort.
  std::atomic<bool> over{false};
  // Set in the main thread once the waiter has finished its work.
  bool ended = false;
  // Set while ShowProgress waits in a loop of its own, otherwise null, also while exec() runs the
  // dialog. Used on the main thread, so it needs no lock.
  QEventLoop* loop = nullptr;
};

// Creates the window on the first call, which must come from the main thread because it builds
// widgets.
TProgressHandlerForm* GetProgressHandlerForm() {
  static TProgressHandlerForm* form = nullptr;
  if (!form) {
    form = new TProgressHandlerForm();
    // Qt runs post routines while the application object is being destroyed, and a widget must not
    // outlive that object. Clearing the pointer keeps it from dangling.
    qAddPostRoutine([] {
      delete form;
      form = nullptr;
    });
  }
  return form;
}

// The order matters: BuildControls uses texts_, ReadConfig writes into the controls and settings_,
// and UpdateSize measures the finished layout.
TProgressHandlerForm::TProgressHandlerForm(QWidget* parent)
    : QDialog(parent), alive_(std::make_shared<TProgressHandlerForm*>(this)) {
  texts_ = new TWindowTexts(*this, "TProgressHandlerForm");
  texts_->Title(this, "Communication Progress");
  setObjectName("ProgressHandlerForm");
  settings_ = new TProgressHandlerSettings(this);
  config_ = new TVEConfigRegistryIniFile(this);
  configStore_ = new TVEConfigStore(this);
  BuildControls();
  lblSessionContextStatus_->clear();
  lblItemStatus_->clear();
  // Set before ReadConfig, so that logging is on unless a stored configuration says otherwise.
  settings_->EnableDebugLogging = true;
  ReadConfig();
  UpdateSize();
}

// The pointer behind alive_ is cleared first, so a callback that already holds a reference to it
// still finds null instead of a half-destroyed window.
TProgressHandlerForm::~TProgressHandlerForm() {
  *alive_ = nullptr;
  // Items that outlive their nodes are simply dropped with the tree.
  items_.clear();
  nodes_.clear();
}

void TProgressHandlerForm::BuildControls() {
  auto* top = new QVBoxLayout(this);
  status_ = new QGroupBox("Status", this);
  auto* sl = new QVBoxLayout(status_);
  lblSessionContextStatus_ = new QLabel(status_);
  lblItemStatus_ = new QLabel(status_);
  // Room for the two lines each status has (a connection and its protocol,
  // a step and its file) and for both bars from the start, so that the
  // window need not grow while a batch runs.
  lblSessionContextStatus_->setMinimumHeight(2 * lblSessionContextStatus_->fontMetrics().lineSpacing());
  lblSessionContextStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblItemStatus_->setMinimumHeight(2 * lblItemStatus_->fontMetrics().lineSpacing());
  lblItemStatus_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  pBar1_ = new QProgressBar(status_);
  pBar2_ = new QProgressBar(status_);
  for (QProgressBar* b : {pBar1_, pBar2_}) {
    b->setMaximumHeight(8);
    b->setTextVisible(false);
    QSizePolicy policy = b->sizePolicy();
    // A hidden bar keeps its place in the layout, so showing or hiding it does not shift the
    // labels and buttons.
    policy.setRetainSizeWhenHidden(true);
    b->setSizePolicy(policy);
    b->hide();
  }
  sl->addWidget(lblSessionContextStatus_);
  sl->addWidget(lblItemStatus_);
  sl->addWidget(pBar1_);
  sl->addWidget(pBar2_);
  top->addWidget(status_);

  auto* buttons = new QHBoxLayout();
  btnDetails_ = new QPushButton(this);
  btnRunInBackground_ = new QPushButton(this);
  btnAbort_ = new QPushButton(this);
  texts_->Text(btnAbort_, "Abort");
  buttons->addWidget(btnDetails_);
  buttons->addStretch();
  buttons->addWidget(btnRunInBackground_);
  buttons->addWidget(btnAbort_);
  top->addLayout(buttons);
  lblAbort_ = new QLabel(this);
  lblAbort_->setAlignment(Qt::AlignCenter);
  top->addWidget(lblAbort_);

  pages_ = new QTabWidget(this);
  tvCommands_ = new QTreeWidget(pages_);
  tvCommands_->setHeaderHidden(true);
  tvCommands_->setRootIsDecorated(false);
  tvCommands_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvCommands_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pages_->addTab(tvCommands_, QString());
  texts_->Tab(pages_, tvCommands_, "&Sessions");
  history_ = new QTextEdit(pages_);
  history_->setReadOnly(true);
  history_->setLineWrapMode(QTextEdit::NoWrap);
  history_->setFont(QFont("Lucida Console"));
  history_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  history_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pages_->addTab(history_, QString());
  texts_->Tab(pages_, history_, "&History");
  auto* settingsPage = new QWidget(pages_);
  auto* gl = new QVBoxLayout(settingsPage);
  auto* row = new QHBoxLayout();
  auto* scrollback = new QLabel(settingsPage);
  texts_->Text(scrollback, "History scrollback");
  row->addWidget(scrollback);
  seHistory_ = new QSpinBox(settingsPage);
  // The spin box clamps what it is given: a stored scrollback of 10 becomes 25, and WriteConfig
  // would save that 25.
  seHistory_->setRange(25, 50000);
  seHistory_->setSingleStep(100);
  row->addWidget(seHistory_);
  gl->addLayout(row);
  cbRemoveCmds_ = new QCheckBox(settingsPage);
  texts_->Text(cbRemoveCmds_, "Remove finished session commands");
  gl->addWidget(cbRemoveCmds_);
  // The debug boxes share one parent widget so that ReadConfig can show or hide them together.
  pDebugFlags_ = new QWidget(settingsPage);
  auto* dl = new QVBoxLayout(pDebugFlags_);
  cbEnableDebug_ = new QCheckBox(pDebugFlags_);
  texts_->Text(cbEnableDebug_, "Enable debug logging");
  dl->addWidget(cbEnableDebug_);
  cbLogRxPDU_ = new QCheckBox(pDebugFlags_);
  texts_->Text(cbLogRxPDU_, "Log Rx PDU");
  cbLogTxPDU_ = new QCheckBox(pDebugFlags_);
  texts_->Text(cbLogTxPDU_, "Log Tx PDU");
  cbLogRxData_ = new QCheckBox(pDebugFlags_);
  texts_->Text(cbLogRxData_, "Log Rx Data");
  cbLogTxData_ = new QCheckBox(pDebugFlags_);
  texts_->Text(cbLogTxData_, "Log Tx Data");
  for (QCheckBox* b : {cbLogRxPDU_, cbLogTxPDU_, cbLogRxData_, cbLogTxData_}) {
    b->setContentsMargins(20, 0, 0, 0);
    dl->addWidget(b);
  }
  gl->addWidget(pDebugFlags_);
  gl->addStretch();
  pages_->addTab(settingsPage, QString());
  texts_->Tab(pages_, settingsPage, "Settings");
  pages_->hide();
  top->addWidget(pages_, 1);

  // These captions depend on the state of the window, so they are set by a callback instead of
  // being registered as fixed texts.
  texts_->Also([this] {
    btnDetails_->setText(texts_->Tr(pages_->isHidden() ? "Details >>" : "Details <<"));
    ActionRunInBackgroundUpdate();
  });
  connect(btnDetails_, &QPushButton::clicked, this, [this] { ToggleDetails(); });
  connect(btnAbort_, &QPushButton::clicked, this, [this] { ActionAbortExecute(); });
  connect(btnRunInBackground_, &QPushButton::clicked, this, [this] { ActionRunInBackgroundExecute(); });
  // Fires for a click of the user and also when FlushUpdates selects an item, so both ways lead to
  // the same status display.
  connect(tvCommands_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { tvCommandsChange(current); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (pages_->widget(index) == history_) history_->moveCursor(QTextCursor::End);
  });
  connect(seHistory_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
    // Copied before SettingsChanged, which returns early while ReadConfig fills the controls; the
    // limit must follow a loaded value too.
    historyLimit_ = v;
    SettingsChanged();
  });
  connect(cbRemoveCmds_, &QCheckBox::toggled, this, [this](bool on) {
    SettingsChanged();
    // ReadConfig may tick this box as well; the guard keeps loading the settings from removing
    // items.
    if (on && !updatingControls_) RemoveFinishedItems();
  });
  for (QCheckBox* b : {cbEnableDebug_, cbLogRxPDU_, cbLogTxPDU_, cbLogRxData_, cbLogTxData_})
    connect(b, &QCheckBox::toggled, this, [this](bool) { SettingsChanged(); });
  // Escape presses Abort.
  btnAbort_->setAutoDefault(false);
  btnRunInBackground_->setAutoDefault(false);
  btnDetails_->setAutoDefault(false);

  // The state of the buttons depends on batches and commands that change without telling the
  // window, so it is polled ten times a second.
  actionTimer_ = new QTimer(this);
  actionTimer_->setInterval(100);
  connect(actionTimer_, &QTimer::timeout, this, [this] {
    ActionAbortUpdate();
    ActionRunInBackgroundUpdate();
  });
  actionTimer_->start();
}

// Marks the settings as unsaved (Tag 1) and copies the boxes into the flags that the log handlers
// read, so those need not touch a widget.
void TProgressHandlerForm::SettingsChanged() {
  if (updatingControls_) return;
  settings_->Tag = 1;
  logEnabled_ = cbEnableDebug_->isChecked();
  logRxPDU_ = cbLogRxPDU_->isChecked();
  logTxPDU_ = cbLogTxPDU_->isChecked();
  logRxData_ = cbLogRxData_->isChecked();
  logTxData_ = cbLogTxData_->isChecked();
}

// ------------------------------------------------------------------ settings

void TProgressHandlerForm::SetConfigPath(const std::string& path) {
  config_->SetPath(path);
  configStore_->SetConfig(config_);
  // Must be set before ReadConfig, which otherwise skips loading and shows the present values of
  // settings_.
  configAssigned_ = true;
  ReadConfig();
}

// Loads the settings if a path was given, then fills the controls and the log flags from them.
// When loading fails, the reason is logged and the values in settings_ are used as they stand.
void TProgressHandlerForm::ReadConfig() {
  if (configAssigned_) {
    try {
      configStore_->Load(*settings_);
    } catch (const std::exception& e) {
      TVEDebug::OutputDebugStringFmt("ProgressHandler: settings not read: %s", std::string(e.what()));
    }
  }
  settings_->Tag = 0;
  // Setting a control fires its signal. Without this guard SettingsChanged would mark the settings
  // as unsaved and read boxes that are not filled yet.
  updatingControls_ = true;
  seHistory_->setValue(settings_->HistoryScrollback);
  cbRemoveCmds_->setChecked(settings_->RemoveCmdsWhenDone);
  pDebugFlags_->setVisible(settings_->ShowDebugOptions);
  cbEnableDebug_->setChecked(settings_->EnableDebugLogging);
  cbLogRxPDU_->setChecked(settings_->LogRxPDU);
  cbLogTxPDU_->setChecked(settings_->LogTxPDU);
  cbLogRxData_->setChecked(settings_->LogRxData);
  cbLogTxData_->setChecked(settings_->LogTxData);
  updatingControls_ = false;
  // SettingsChanged was held off above, so the flags are set here directly.
  logEnabled_ = settings_->EnableDebugLogging;
  logRxPDU_ = settings_->LogRxPDU;
  logTxPDU_ = settings_->LogTxPDU;
  logRxData_ = settings_->LogRxData;
  logTxData_ = settings_->LogTxData;
}

// Saves only what the user changed: with Tag 0 or without a configuration path nothing is written.
// A failure is logged and does not keep the window from closing.
void TProgressHandlerForm::WriteConfig() {
  if (settings_->Tag == 0 || !configAssigned_) return;
  settings_->Tag = 0;
  settings_->HistoryScrollback = seHistory_->value();
  settings_->RemoveCmdsWhenDone = cbRemoveCmds_->isChecked();
  // isHidden rather than isVisible: the panel counts as invisible whenever its page or the window
  // is not showing, though nobody has hidden the panel itself.
  settings_->ShowDebugOptions = !pDebugFlags_->isHidden();
  settings_->EnableDebugLogging = cbEnableDebug_->isChecked();
  settings_->LogRxPDU = cbLogRxPDU_->isChecked();
  settings_->LogTxPDU = cbLogTxPDU_->isChecked();
  settings_->LogRxData = cbLogRxData_->isChecked();
  settings_->LogTxData = cbLogTxData_->isChecked();
  try {
    configStore_->Save(*settings_);
  } catch (const std::exception& e) {
    TVEDebug::OutputDebugStringFmt("ProgressHandler: settings not written: %s", std::string(e.what()));
  }
}

void TProgressHandlerForm::hideEvent(QHideEvent* event) {
  WriteConfig();
  QDialog::hideEvent(event);
}

void TProgressHandlerForm::showEvent(QShowEvent* event) {
  // Before the base class, so that the window already appears with its proper size; FitStatus
  // leaves a window that is not showing alone.
  UpdateSize();
  QDialog::showEvent(event);
}

// A finished batch arrives here with mrOk. The background button passes mrClose, which leaves the
// bars as they are for a batch still running.
void TProgressHandlerForm::done(int result) {
  // Any end other than running on in the background hides both bars.
  if (result != mrClose) {
    bar1_.visible = bar2_.visible = false;
    pBar1_->hide();
    pBar2_->hide();
  }
  QDialog::done(result);
}

void TProgressHandlerForm::ToggleDetails() {
  // isHidden reports whether the pages themselves were hidden, so this toggles correctly even
  // while the window is off the screen.
  pages_->setVisible(pages_->isHidden());
  if (!pages_->isHidden()) pages_->setCurrentIndex(0);
  UpdateSize();
}

// Fixes the size for both states: with details a constant size, without them the height the layout
// asks for.
void TProgressHandlerForm::UpdateSize() {
  if (!pages_->isHidden()) {
    btnDetails_->setText(texts_->Tr("Details <<"));
    setFixedSize(kClientWidth, kDetailsHeight);
  } else {
    btnDetails_->setText(texts_->Tr("Details >>"));
    // As high as the status, the buttons and the abort line need at this
    // width (not the height the window had before its first layout).
    QLayout* l = layout();
    // Wrapped labels make the height depend on the width; a layout without such content simply
    // gives its size hint.
    const int height = l->hasHeightForWidth() ? l->totalHeightForWidth(kClientWidth) : l->totalSizeHint().height();
    setFixedSize(kClientWidth, height);
  }
}

// ------------------------------------------------------------------- the API

void TProgressHandlerForm::AttachAPI(TBasicAPI& api) {
  auto hook = std::make_shared<TVENotifyHook<const ISessionPtr&>>();
  // The handler given to the API holds the hook weakly, so this list is what keeps the chain
  // working.
  sessionHooks_.push_back(hook);
  hook->SetHookTarget(&api);
  hook->SetOrgHandler(api.OnSessionChange, &api);
  std::weak_ptr<TProgressHandlerForm*> alive = alive_;
  const TBasicAPI* owner = &api;
  // The hook calls this client first and then the handler the API had before, so an application's
  // own handler goes on hearing of session changes. The API pointer serves as an identity and is
  // not dereferenced.
  hook->SetClientHandler([alive, owner](const ISessionPtr& session) {
    auto f = alive.lock();
    if (f && *f) (*f)->APISessionChange(session, owner);
  });
  api.OnSessionChange = hook->Handler();
  auto form = [alive](auto&& work) {
    auto f = alive.lock();
    if (f && *f) work(**f);
  };
  // Unlike OnSessionChange, this handler and those below replace what the API had; no former
  // handler is called.
  api.OnSessionQueueCommand = [form](const ISessionPtr&, const ISessionCommandPtr&) {
    form([](TProgressHandlerForm& f) { f.LogHistory("shouldn't get here (APISessionQueueCommand)!"); });
  };
  api.OnCommandChange = [form](const IProgressPtr&) {
    form([](TProgressHandlerForm& f) { f.LogHistory("shouldn't get here (APICommandChange)!"); });
  };
  api.OnSendData = [form](ILink& link, ByteSpan bytes) {
    form([&](TProgressHandlerForm& f) {
      // Tested before the dump is made, so that traffic costs no formatting while this kind of
      // logging is off.
      if (f.LogEnabled(f.logTxData_))
        f.LogHistory(Fmt("%s %s: %d bytes\r\n%s\r\n", "Tx", link.ToString(), static_cast<int>(bytes.size()),
                         TVEHexDump::DumpBytes(bytes, -1, 32, true)));
    });
  };
  api.OnReceiveData = [form](ILink& link, ByteSpan bytes) {
    form([&](TProgressHandlerForm& f) {
      if (f.LogEnabled(f.logRxData_))
        f.LogHistory(Fmt("%s %s: %d bytes\r\n%s\r\n", "Rx", link.ToString(), static_cast<int>(bytes.size()),
                         TVEHexDump::DumpBytes(bytes, -1, 32, true)));
    });
  };
  api.OnEncodePDU = [form](IProtocol& protocol, TPDU& unit) {
    form([&](TProgressHandlerForm& f) {
      if (f.LogEnabled(f.logTxPDU_)) f.LogHistory(Fmt("Tx %s:PDU %s", protocol.ToString(), unit.DumpHead()));
    });
  };
  api.OnDecodePDU = [form](IProtocol& protocol, TPDU& unit) {
    form([&](TProgressHandlerForm& f) {
      if (f.LogEnabled(f.logRxPDU_)) f.LogHistory(Fmt("Rx %s:PDU %s", protocol.ToString(), unit.DumpHead()));
    });
  };
  // A session that exists already gets its node now, without waiting for a change notice.
  if (api.GetSession()) AddSession(api.GetSession(), &api);
}

bool TProgressHandlerForm::LogEnabled(bool kind) const { return logEnabled_ && kind; }

// Waits until the main thread has added the session, so the caller goes on only after AddSession
// has run.
void TProgressHandlerForm::APISessionChange(const ISessionPtr& session, const TBasicAPI* api) {
  std::weak_ptr<TProgressHandlerForm*> alive = alive_;
  // Sessions change on the main thread; the tree is touched there only.
  EndInvoke(BeginInvoke([alive, session, api] {
    auto f = alive.lock();
    if (f && *f) (*f)->AddSession(session, api);
  }));
}

// Gives a session its node and connects the node's events to the window. A null session is
// ignored. The node gets a hook whose former handler is the one that should hear of later session
// changes.
void TProgressHandlerForm::AddSession(const ISessionPtr& session, const TBasicAPI* owner) {
  if (!session) return;
  auto node = TSessionNode::Create(alive_, session);
  std::weak_ptr<TProgressHandlerForm*> alive = alive_;
  auto withForm = [alive](auto&& work) {
    auto f = alive.lock();
    if (f && *f) work(**f);
  };
  // One handler serves two events: a changed command and a change of the node itself both go to
  // NodeChange.
  TNodeNotifyEvent change = [withForm](const TNodePtr& n) { withForm([&](TProgressHandlerForm& f) { f.NodeChange(n); }); };
  node->OnCommandChange = change;
  node->OnCommandProgress = [withForm](const TNodePtr& n) {
    withForm([&](TProgressHandlerForm& f) { f.NodeProgress(n); });
  };
  node->SetOnDestroy([withForm](uint64_t id, bool command) {
    withForm([&](TProgressHandlerForm& f) { f.NodeDestroy(id, command); });
  });
  node->SetOnChange(change);

  TSessionChangeEvent remembered = session->GetOnSessionChange();
  auto hook = std::make_shared<TVENotifyHook<const ISessionPtr&>>();
  hook->SetOrgHandler(remembered, owner);
  // The session's handler leads to the API that owns it: the application's
  // own handler behind that API's hook hears of session changes.
  for (const auto& apiHook : sessionHooks_) {
    if (owner && apiHook->HookTarget() == owner) {
      // Replaces the remembered handler by the one behind the API's hook. That goes round this
      // window's own APISessionChange, which would otherwise add the session another time.
      hook->SetOrgHandler(apiHook->OrgHandler(), apiHook->HookedObject());
      break;
    }
  }
  hook->SetHookTarget(session.get());
  node->SetSessionChangeHook(hook);
}

// ------------------------------------------------------------------ the tree

int TProgressHandlerForm::Level(const QTreeWidgetItem* item) {
  int level = 0;
  for (const QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

bool TProgressHandlerForm::Finished(const QTreeWidgetItem* item) {
  return !item->data(0, kItemIdRole).isValid();
}

// Null for a missing item, a finished one, or one whose node has died: the map holds weak
// references, so the window does not keep nodes alive.
TNodePtr TProgressHandlerForm::NodeOf(QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  QVariant v = item->data(0, kItemIdRole);
  if (!v.isValid()) return nullptr;
  auto it = nodes_.find(v.toULongLong());
  return it == nodes_.end() ? nullptr : it->second.lock();
}

QTreeWidgetItem* TProgressHandlerForm::ItemOf(uint64_t nodeId) const {
  auto it = items_.find(nodeId);
  return it == items_.end() ? nullptr : it->second;
}

QTreeWidgetItem* TProgressHandlerForm::SelectedItem() const { return tvCommands_->currentItem(); }

// Adds the tree item of a node and enters both in the maps by id. A parent id of 0, or one whose
// item is gone, puts the item on the top level.
void TProgressHandlerForm::RegisterNode(const TNodePtr& node, uint64_t parentId, const std::string& text) {
  QTreeWidgetItem* parent = parentId ? ItemOf(parentId) : nullptr;
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvCommands_);
  item->setText(0, QString::fromStdString(text));
  item->setData(0, kItemIdRole, QVariant::fromValue<qulonglong>(node->Id()));
  items_[node->Id()] = item;
  nodes_[node->Id()] = node;
  if (parent) parent->setExpanded(true);
  tvCommands_->scrollToItem(item);
}

void TProgressHandlerForm::SetItemText(uint64_t nodeId, const std::string& text) {
  if (QTreeWidgetItem* item = ItemOf(nodeId)) item->setText(0, QString::fromStdString(text));
}

// Keeps one text per node: a newer text replaces the one still waiting, so a quickly changing item
// costs one update per flush.
void TProgressHandlerForm::QueueItemText(uint64_t nodeId, const std::string& text) {
  {
    std::lock_guard<std::mutex> l(updateMutex_);
    auto it = std::find_if(pendingTexts_.begin(), pendingTexts_.end(), [&](const auto& p) { return p.first == nodeId; });
    if (it != pendingTexts_.end()) it->second = text;
    else pendingTexts_.emplace_back(nodeId, text);
  }
  // Outside the block above, because ScheduleFlush takes the same non-recursive mutex and would
  // otherwise block on it.
  ScheduleFlush();
}

void TProgressHandlerForm::NodeChange(const TNodePtr& node) {
  // The change goes to the history in its place among the other lines.
  const std::string text = node->GetProp("Text");
  // The history gets the first line only: "Read\r\nfile" is logged as "Read", and a text without a
  // line break is taken whole.
  AddHistoryEntry({QDateTime::currentDateTime(), text.substr(0, text.find('\r')), node->Id()});
  {
    std::lock_guard<std::mutex> l(updateMutex_);
    // The display follows the command that changed last.
    auto it = std::find_if(pendingChanges_.begin(), pendingChanges_.end(),
                           [&](const auto& p) { return p.first == node->Id(); });
    // Moves the node to the end of the list, and a waiting entry that was progress only becomes a
    // full change.
    if (it != pendingChanges_.end()) pendingChanges_.erase(it);
    pendingChanges_.emplace_back(node->Id(), false);
  }
  ScheduleFlush();
}

// Adds an entry only when the node has none, so a full change that is already waiting is not
// weakened to mere progress.
void TProgressHandlerForm::NodeProgress(const TNodePtr& node) {
  {
    std::lock_guard<std::mutex> l(updateMutex_);
    auto it = std::find_if(pendingChanges_.begin(), pendingChanges_.end(),
                           [&](const auto& p) { return p.first == node->Id(); });
    if (it == pendingChanges_.end()) pendingChanges_.emplace_back(node->Id(), true);
  }
  ScheduleFlush();
}

// However many updates arrive before the main thread gets round to them, flushQueued_ lets one
// flush be queued for all of them.
void TProgressHandlerForm::ScheduleFlush() {
  {
    std::lock_guard<std::mutex> l(updateMutex_);
    if (flushQueued_) return;
    flushQueued_ = true;
  }
  std::weak_ptr<TProgressHandlerForm*> alive = alive_;
  BeginInvoke([alive] {
    auto f = alive.lock();
    if (f && *f) (*f)->FlushUpdates();
  });
}

void TProgressHandlerForm::FlushUpdates() {
  std::vector<std::pair<uint64_t, std::string>> texts;
  std::vector<std::pair<uint64_t, bool>> changes;
  std::vector<THistoryEntry> history;
  {
    // The flag is cleared under the same lock that empties the lists. An update arriving later
    // therefore goes into the new lists and queues a flush of its own.
    std::lock_guard<std::mutex> l(updateMutex_);
    flushQueued_ = false;
    texts.swap(pendingTexts_);
    changes.swap(pendingChanges_);
    history.swap(pendingHistory_);
  }
  // Texts come first, since the history prefix and the display of finished items both read the
  // text of an item.
  for (const auto& [id, text] : texts) SetItemText(id, text);
  // The history before the display, so that the items still carry their nodes.
  if (!history.empty()) FlushHistory(std::move(history));
  for (const auto& [id, progressOnly] : changes) {
    QTreeWidgetItem* item = ItemOf(id);
    if (!item) continue;
    // Shows the status directly if the item is selected already, or if it is a full change of a
    // session or its direct child, which leaves the selection alone. Any other update selects the
    // item, and the selection signal then shows it.
    if (SelectedItem() == item || (!progressOnly && Level(item) < 2)) tvCommandsChange(item);
    else tvCommands_->setCurrentItem(item);
  }
}

// Takes a dying node out of the maps and ends its item. A command's item may stay as a finished
// entry; any other item is deleted together with its children.
void TProgressHandlerForm::NodeDestroy(uint64_t nodeId, bool command) {
  std::weak_ptr<TProgressHandlerForm*> alive = alive_;
  auto work = [alive, nodeId, command] {
    auto f = alive.lock();
    if (!f || !*f) return;
    TProgressHandlerForm& form = **f;
    // Done before the item is looked up, because the item may have gone already with its parent.
    form.nodes_.erase(nodeId);
    QTreeWidgetItem* item = form.ItemOf(nodeId);
    if (!item) return;
    form.items_.erase(nodeId);
    // Marks the item as finished; needed for a command's item that stays in the tree.
    item->setData(0, kItemIdRole, QVariant());
    // The end of a top-level node empties the status area, which may still show that session.
    if (Level(item) == 0) {
      form.lblSessionContextStatus_->clear();
      form.lblItemStatus_->clear();
      form.HideBars();
    }
    if (command && !form.cbRemoveCmds_->isChecked()) return;
    form.DeleteItem(item);
  };
  // On the main thread at once; other threads do not wait for it, so a
  // command that ends while the main thread waits for its thread cannot block.
  if (IsMainThread()) work();
  else BeginInvoke(work);
}

// Takes the item and everything below it out of items_, so that no entry points to a deleted item.
void TProgressHandlerForm::ForgetItems(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) ForgetItems(item->child(i));
  QVariant v = item->data(0, kItemIdRole);
  if (v.isValid()) items_.erase(v.toULongLong());
}

void TProgressHandlerForm::DeleteItem(QTreeWidgetItem* item) {
  // The children go with the item: their nodes no longer reach it.
  ForgetItems(item);
  delete item;
}

// Collects first and deletes afterwards, so the tree does not change during the walk.
void TProgressHandlerForm::RemoveFinishedItems() {
  std::vector<QTreeWidgetItem*> finished;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    if (Finished(item)) {
      finished.push_back(item);
      // Children are not visited: they are deleted with this item, and listing them too would
      // delete them twice.
      return;
    }
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; i < tvCommands_->topLevelItemCount(); ++i) walk(tvCommands_->topLevelItem(i));
  for (QTreeWidgetItem* item : finished) DeleteItem(item);
}

// -------------------------------------------------------- the status display

void TProgressHandlerForm::SetSessionContextStatus(const QString& text) {
  lblSessionContextStatus_->setText(text);
  FitStatus();
}

void TProgressHandlerForm::SetItemStatus(const QString& text) {
  lblItemStatus_->setText(text);
  FitStatus();
}

// Lets the compact window grow when the status needs more height. With the details open the size
// is constant, so nothing is done.
void TProgressHandlerForm::FitStatus() {
  // A window not yet on the screen gets its height when it is shown; one
  // that is resized before its window manager has placed it may lose its place.
  if (!isVisible() || !pages_->isHidden() || !windowHandle() || !windowHandle()->isExposed()) return;
  // The layouts learn the new texts and bars now, not at their next pass.
  status_->layout()->invalidate();
  QLayout* l = layout();
  l->invalidate();
  const int needed = l->hasHeightForWidth() ? l->totalHeightForWidth(kClientWidth) : l->totalSizeHint().height();
  // Never shrinks here, so the window does not jump back and forth with short and long texts;
  // UpdateSize sets the exact height at the next showing.
  if (needed <= height()) return;
  const QPoint at = pos();
  setFixedSize(kClientWidth, needed);
  move(at);
}

void TProgressHandlerForm::HideBars() {
  bar1_.visible = bar2_.visible = false;
  pBar1_->hide();
  pBar2_->hide();
}

// Shows the status of an item. A finished one has no node to ask, so its text appears in
// parentheses and the nearest ancestor on level 1 is asked instead, if it still has a node.
void TProgressHandlerForm::tvCommandsChange(QTreeWidgetItem* item) {
  if (!item) return;
  if (!NodeOf(item)) {
    SetItemStatus("(" + item->text(0) + ")");
    while (item->parent() && Level(item) > 1) item = item->parent();
  }
  if (auto node = NodeOf(item)) node->ShowStatus(*this);
}

// Level 2 drives the second bar, any other level the first. A Max of 0 or less hides the bar and
// leaves its mode and position unchanged.
void TProgressHandlerForm::ApplyProgress(int level, const TProgress& p) {
  TBarState& s = level == 2 ? bar2_ : bar1_;
  QProgressBar& bar = level == 2 ? *pBar2_ : *pBar1_;
  // Matters when Max is not positive, as the minimum is not taken over below: an old minimum of 5
  // with a new range of 0 to 0 becomes 0.
  if (s.min > p.Max) s.min = p.Min;
  s.max = p.Max;
  if (p.Max > 0) {
    s.min = p.Min;
    switch (p.Status) {
      case TProgressStatus::psNormal:
        s.error = false;
        // With Max 10, a Pos of 0 gives the busy bar and a Pos of 4 a bar at 4. A Pos of 12 is out
        // of range and leaves the last position showing.
        if (p.Pos == 0) {
          s.marquee = true;
        } else if (p.Pos <= s.max) {
          s.marquee = false;
          s.pos = p.Pos;
        }
        break;
      case TProgressStatus::psWaiting:
        s.error = false;
        s.marquee = true;
        break;
      case TProgressStatus::psError:
        s.error = true;
        s.marquee = false;
        break;
    }
  }
  s.visible = s.max > 0;
  Render(bar, s);
}

void TProgressHandlerForm::Render(QProgressBar& bar, const TBarState& s) {
  if (s.marquee) {
    // Qt shows a busy indicator when minimum and maximum are both 0.
    bar.setRange(0, 0);
  } else {
    // The upper end is raised to the minimum if needed, since std::clamp requires its bounds in
    // order: a minimum of 5 and a maximum of 0 give the range 5 to 5.
    bar.setRange(s.min, std::max(s.min, s.max));
    bar.setValue(std::clamp(s.pos, s.min, std::max(s.min, s.max)));
  }
  QPalette palette = bar.palette();
  // The normal colour is taken from the application's palette, not the bar's own, which may still
  // carry the error colour.
  palette.setColor(QPalette::Highlight, s.error ? QColor(0xc0, 0x39, 0x2b) : QApplication::palette().color(QPalette::Highlight));
  bar.setPalette(palette);
  // True when the bar's state differs from the wanted one, so the window is measured again only on
  // a real change.
  if (bar.isHidden() == s.visible) {
    bar.setVisible(s.visible);
    FitStatus();
  }
}

// ------------------------------------------------------------------- history

void TProgressHandlerForm::LogHistory(const std::string& msg) {
  // The moment is taken now; its text is made on the main thread.
  AddHistoryEntry({QDateTime::currentDateTime(), msg, 0});
}

// Queues a line for the history. historyLimit_ stands in for the spin box here, as the caller need
// not be on the main thread.
void TProgressHandlerForm::AddHistoryEntry(THistoryEntry entry) {
  {
    std::lock_guard<std::mutex> l(updateMutex_);
    pendingHistory_.push_back(std::move(entry));
    // More lines than the history can keep are cut anyway.
    const size_t keep = static_cast<size_t>(std::max(1, historyLimit_.load()));
    if (pendingHistory_.size() > keep)
      pendingHistory_.erase(pendingHistory_.begin(), pendingHistory_.end() - static_cast<long>(keep));
  }
  ScheduleFlush();
}

// Turns queued entries into lines with a time stamp, sends them to the debug output and appends
// them to the history, then cuts the history to its limit.
void TProgressHandlerForm::FlushHistory(std::vector<THistoryEntry> entries) {
  const QLocale locale;
  std::vector<std::string> lines;
  for (const auto& e : entries) {
    std::string msg = e.msg;
    if (e.nodeId) {
      // Only while the item still carries its node; below the top level the
      // session's name (up to its first ":") comes first.
      QTreeWidgetItem* item = ItemOf(e.nodeId);
      // The item has gone or lost its node, so the line is left out of the history.
      if (!item) continue;
      if (item->parent()) {
        QTreeWidgetItem* top = item;
        while (top->parent()) top = top->parent();
        // A command "Read" below a session item "COM3: open" is logged as "[COM3] Read".
        msg = "[" + top->text(0).section(':', 0, 0).toStdString() + "] " + msg;
      }
    }
    const std::string stamp = (locale.toString(e.when.date(), QLocale::ShortFormat) + " " +
                               locale.toString(e.when.time(), QLocale::LongFormat))
                                  .toStdString();
    TVEDebug::OutputDebugStringFmt("LOG: %s: %s", stamp, msg);
    lines.push_back(Fmt("%s: %s", stamp, msg));
  }
  QTextEdit& h = *history_;
  // Remembered before the insertion: the view follows new lines only if the cursor stood at the
  // end, so somebody reading further up is not pulled away.
  const bool atEnd = h.textCursor().atEnd();
  QTextCursor end(h.document());
  end.movePosition(QTextCursor::End);
  end.beginEditBlock();
  for (const auto& line : lines) {
    // Blocks are put between lines, so an empty history does not begin with a blank one.
    if (!h.document()->isEmpty()) end.insertBlock();
    end.insertText(QString::fromStdString(line).replace("\r\n", "\n"));
  }
  end.endEditBlock();
  // Keep the last lines only.
  const int limit = std::max(1, seHistory_->value());
  // Counts text blocks, so a hex dump uses up one for each of its lines. With a limit of 100 and
  // 130 blocks, the first 30 are cut.
  const int excess = h.document()->blockCount() - limit;
  if (excess > 0) {
    QTextCursor cut(h.document());
    cut.movePosition(QTextCursor::Start);
    cut.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
    cut.removeSelectedText();
  }
  if (atEnd) h.moveCursor(QTextCursor::End);
}

// ------------------------------------------------------------------- batches

size_t TProgressHandlerForm::PendingBatches() const {
  std::lock_guard<std::recursive_mutex> l(lock_);
  return batchResults_.size();
}

bool TProgressHandlerForm::AbortEnabled() const { return btnAbort_->isEnabled(); }

QString TProgressHandlerForm::RunInBackgroundCaption() const { return btnRunInBackground_->text(); }

void TProgressHandlerForm::AddBatchResult(const std::shared_ptr<TBatch>& batch) {
  std::lock_guard<std::recursive_mutex> l(lock_);
  // Remembers whether the window was on the screen when the batch came;
  // ActionRunInBackgroundExecute chooses its way of closing by that.
  runInBackgroundTag_ = isVisible() ? 1 : 0;
  batchResults_.push_back(batch);
}

void TProgressHandlerForm::RemoveBatchResult(const std::shared_ptr<TBatch>& batch) {
  // The waiter thread calls this while the main thread may be reading the list for the buttons.
  std::lock_guard<std::recursive_mutex> l(lock_);
  batchResults_.erase(std::remove(batchResults_.begin(), batchResults_.end(), batch), batchResults_.end());
}

void TProgressHandlerForm::SetModalResultOk() {
  // Nothing to close if the user has sent the batch to the background already.
  if (isVisible()) done(mrOk);
}

// Supplies a completion message as result handler and passes on to the next overload, which adds a
// failure message.
void TProgressHandlerForm::ShowProgress(const APIBatchResultPtr& request) {
  const std::string text = request ? request->ToString() : std::string();
  ShowProgress(request, [text](const APIBatchResultPtr&) {
    UserInteraction()->ShowMessage(Fmt(ComponentText("TProgressHandlerForm", "%s completed successfully"), text));
  });
}

void TProgressHandlerForm::ShowProgress(const APIBatchResultPtr& request, TDoneHandler doneHandler) {
  // Taken now as a string, so the handler does not depend on the request for its name.
  const std::string text = request ? request->ToString() : std::string();
  ShowProgress(request, std::move(doneHandler), [text](const APIBatchResultPtr&, const std::exception& e) {
    UserInteraction()->ShowMessage(Fmt(ComponentText("TProgressHandlerForm", "%s failed: %s"), text, std::string(e.what())));
  });
}

// Returns only when the batch has ended and its handlers have run, yet the main thread keeps
// handling events meanwhile. A null request returns at once and calls neither handler.
void TProgressHandlerForm::ShowProgress(const APIBatchResultPtr& request, TDoneHandler doneHandler,
                                        TErrorHandler errorHandler) {
  if (!request) return;
  auto batch = std::make_shared<TBatch>();
  batch->request = request;
  batch->text = request->ToString();
  batch->done = std::move(doneHandler);
  batch->error = std::move(errorHandler);
  // Before the thread starts, because the waiter removes the batch again and must find it in the
  // list.
  AddBatchResult(batch);
  std::weak_ptr<TProgressHandlerForm*> alive = alive_;
  TVEThread::Spawn(Fmt("ProgressHandler:ShowProgress(%s)", batch->text),
                                   [this, alive, batch](TVEThread& thread) {
                                     auto f = alive.lock();
                                     if (f && *f) WaitForBatch(batch, thread);
                                   });
  if (!isVisible()) {
    // Sets the buttons for the new batch at once, so the window does not open with the state of
    // the last timer tick.
    ActionAbortUpdate();
    ActionRunInBackgroundUpdate();
    exec();
  }
  // The caller frees what the batch used once this returns: that is only
  // safe when the batch has ended, also when the window was on screen
  // already or the batch was sent to the background.
  if (!batch->ended) {
    QEventLoop loop;
    // The final call of WaitForBatch ends this loop. That call runs on this same thread, so it
    // cannot slip in between the test of ended and the start of the loop.
    batch->loop = &loop;
    if (!batch->ended) loop.exec();
    batch->loop = nullptr;
  }
}

// Runs on the batch's own thread and blocks until the result is there. On success the window
// closes first and the result handler runs after it; on failure the error handler runs while the
// window is still open. The batch then leaves the list, and last of all ShowProgress is released.
void TProgressHandlerForm::WaitForBatch(const std::shared_ptr<TBatch>& batch, TVEThread& thread) {
  std::weak_ptr<TProgressHandlerForm*> alive = alive_;
  auto onForm = [alive](auto work) {
    return BeginInvoke([alive, work] {
      auto f = alive.lock();
      if (f && *f) work(**f);
    });
  };
  bool closed = false;  // the window was closed for this batch already
  IVEAsyncResult doneCall;
  // The batch has ended: Abort no longer stands for it, also while its
  // handler's message is on screen.
  const auto over = [&] {
    batch->over = true;
    onForm([](TProgressHandlerForm& f) { f.ActionAbortUpdate(); });
  };
  try {
    try {
      batch->request->WaitForResult();
    } catch (...) {
      // Abort must be switched off on failure too, and before the error handler shows anything.
      over();
      throw;
    }
    over();
    if (!thread.Terminated()) {
      // Waits for the window to close, so that a message from the result handler does not appear
      // under it.
      EndInvoke(onForm([](TProgressHandlerForm& f) { f.SetModalResultOk(); }));
      closed = true;
    }
    if (batch->done) {
      auto request = batch->request;
      auto done = batch->done;
      // Not waited for here: a failure inside the result handler must not be taken for a failure
      // of the batch. It is collected further down.
      doneCall = BeginInvoke([request, done] { done(request); });
    }
  } catch (...) {
    // Every failure of the batch reaches the error handler, whatever its class;
    // the window is still open while it runs.
    std::exception_ptr failure = std::current_exception();
    if (batch->error) {
      auto request = batch->request;
      auto error = batch->error;
      try {
        // The failure is rethrown on the main thread, so the handler gets a reference to the
        // original exception object. EndInvoke holds this thread until the handler has returned.
        EndInvoke(BeginInvoke([request, error, failure] {
          try {
            std::rethrow_exception(failure);
          } catch (const std::exception& e) {
            error(request, e);
          } catch (...) {
            error(request, Exception("Unknown exception"));
          }
        }));
      } catch (const std::exception& e) {
        TVEDebug::OutputDebugStringFmt("ProgressHandler: error handler of %s failed: %s", batch->text,
                                       std::string(e.what()));
      }
    }
  }
  // Reached with the window still open after a failure, or when the thread was told to terminate.
  if (!closed) onForm([](TProgressHandlerForm& f) { f.SetModalResultOk(); });
  if (doneCall) {
    try {
      // Brings an exception of the result handler back to this thread, where it is turned into a
      // message for the user.
      EndInvoke(doneCall);
    } catch (...) {
      const std::string message = Fmt("Result handler error: %s", batch->text + ": " + ExceptionText(std::current_exception()));
      BeginInvoke([message] { UserInteraction()->ShowMessage(message); });
    }
  }
  // Tracked, with nothing left to abort, until its handlers have run, as a
  // failed batch is: else Abort would come back for the finished command
  // while its completion message shows.
  if (auto f = alive.lock(); f && *f) (*f)->RemoveBatchResult(batch);
  // The batch has ended and its handlers have run: ShowProgress may return.
  BeginInvoke([batch] {
    batch->ended = true;
    if (batch->loop) batch->loop->quit();
  });
}

// ------------------------------------------------------------------- actions

void TProgressHandlerForm::ActionAbortUpdate() {
  // The newest batch decides about Abort and its label. Without batches the selected command does,
  // if its node still lives; otherwise the button is off and the label empty.
  std::lock_guard<std::recursive_mutex> l(lock_);
  QString label;
  bool enabled = false;
  if (!batchResults_.empty()) {
    enabled = !batchResults_.back()->over;
    label = QString::fromStdString(batchResults_.back()->text);
  } else if (auto node = std::dynamic_pointer_cast<TCommandNode>(NodeOf(SelectedItem()))) {
    if (auto command = node->GetCommand()) {
      enabled = !command->GetAborted();
      label = QString::fromStdString(command->ToString());
    }
  }
  btnAbort_->setEnabled(enabled);
  // Set only when it differs, since this runs with every timer tick.
  if (lblAbort_->text() != label) lblAbort_->setText(label);
}

void TProgressHandlerForm::ActionAbortExecute() {
  // Follows the same choice as ActionAbortUpdate, so what is aborted is what the label names.
  std::lock_guard<std::recursive_mutex> l(lock_);
  if (!batchResults_.empty()) {
    batchResults_.back()->request->Abort();
  } else if (auto node = std::dynamic_pointer_cast<TCommandNode>(NodeOf(SelectedItem()))) {
    if (auto command = node->GetCommand()) command->Abort();
  }
}

void TProgressHandlerForm::ActionRunInBackgroundUpdate() {
  std::lock_guard<std::recursive_mutex> l(lock_);
  // With no batch left there is nothing to run in the background, so the button merely closes the
  // window.
  btnRunInBackground_->setText(texts_->Tr(batchResults_.empty() ? "&Close" : "Run in ba&ckground"));
}

void TProgressHandlerForm::ActionRunInBackgroundExecute() {
  std::lock_guard<std::recursive_mutex> l(lock_);
  // A batch that opened the window ends exec() with mrClose; ShowProgress then goes on waiting in
  // its own loop. A window that was open before the batch is just hidden.
  if (!batchResults_.empty() && runInBackgroundTag_ == 0) done(mrClose);
  else hide();
}

}  // namespace tavrilon
