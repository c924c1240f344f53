// The communication progress window: a tree of the sessions, their contexts
// and the commands queued on them, the state and progress of the selected
// command, a time-stamped history with optional protocol and byte logging,
// and the buttons that abort a batch or let it run on unattended.  Every batch
// the application runs is handed to ShowProgress with its handlers.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "comm/progress/notify_hook.h"
#include "comm/progress/progress_nodes.h"
#include "comm/progress/progress_settings.h"
#include "comm/session/basic_api.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QTimer;
class QWidget;

namespace tavrilon {

class TVEConfigRegistryIniFile;
class TVEConfigStore;
class TVEThread;

class TWindowTexts;

class TProgressHandlerForm : public QDialog {
 public:
  using TDoneHandler = std::function<void(const APIBatchResultPtr& request)>;
  using TErrorHandler = std::function<void(const APIBatchResultPtr& request, const std::exception& error)>;

  // The state of one progress bar as the window set it.
  struct TBarState {
    int min = 0;
    int max = 0;
    int pos = 0;
    bool marquee = false;
    bool error = false;
    bool visible = false;
  };

  explicit TProgressHandlerForm(QWidget* parent = nullptr);
  ~TProgressHandlerForm() override;

  // The registry key of the settings; reads them.
  void SetConfigPath(const std::string& path);
  void ReadConfig();
  void WriteConfig();

  void AttachAPI(TBasicAPI& api);
  void AddSession(const ISessionPtr& session, const TBasicAPI* owner = nullptr);

  // Shows the batch until it has ended and hands its outcome to the handlers
  // (main thread).  Returns once the batch has ended and its handlers have
  // run, whether the window was shown for it or was on screen already.
  void ShowProgress(const APIBatchResultPtr& request);
  void ShowProgress(const APIBatchResultPtr& request, TDoneHandler doneHandler);
  void ShowProgress(const APIBatchResultPtr& request, TDoneHandler doneHandler, TErrorHandler errorHandler);

  void ActionAbortExecute();
  void ActionAbortUpdate();
  void ActionRunInBackgroundExecute();
  void ActionRunInBackgroundUpdate();

  // Any thread.
  void LogHistory(const std::string& msg);

  // For tests and the parameter window.
  size_t PendingBatches() const;
  bool AbortEnabled() const;
  QString RunInBackgroundCaption() const;
  TProgressHandlerSettings& Settings() { return *settings_; }
  QTreeWidget& Tree() { return *tvCommands_; }
  QTextEdit& History() { return *history_; }
  QLabel& LblSessionContextStatus() { return *lblSessionContextStatus_; }
  QLabel& LblItemStatus() { return *lblItemStatus_; }
  QLabel& LblAbort() { return *lblAbort_; }
  QProgressBar& PBar1() { return *pBar1_; }
  QProgressBar& PBar2() { return *pBar2_; }
  const TBarState& PBar1State() const { return bar1_; }
  const TBarState& PBar2State() const { return bar2_; }
  QTabWidget& Pages() { return *pages_; }
  QCheckBox& RemoveFinishedBox() { return *cbRemoveCmds_; }
  void ToggleDetails();

  // The node of a tree item, if it still has one (main thread).
  TNodePtr NodeOf(QTreeWidgetItem* item) const;
  // Whether the end of the item's command has reached this window: the item
  // no longer stands for a node.
  static bool Finished(const QTreeWidgetItem* item);
  QTreeWidgetItem* ItemOf(uint64_t nodeId) const;
  static int Level(const QTreeWidgetItem* item);

  // Called by the nodes.  RegisterNode and SetItemText on the main thread;
  // the others from any thread: they gather the updates, which the main
  // thread applies together, so a fast link cannot flood it.
  void RegisterNode(const TNodePtr& node, uint64_t parentId, const std::string& text);
  void SetItemText(uint64_t nodeId, const std::string& text);
  void QueueItemText(uint64_t nodeId, const std::string& text);
  void NodeChange(const TNodePtr& node);
  void NodeProgress(const TNodePtr& node);
  void NodeDestroy(uint64_t nodeId, bool command);

  // The status display (nodes call these from ShowStatus).
  void SetSessionContextStatus(const QString& text);
  void SetItemStatus(const QString& text);
  void HideBars();
  void ApplyProgress(int level, const TProgress& progress);
  QTreeWidgetItem* SelectedItem() const;
  void tvCommandsChange(QTreeWidgetItem* item);

 protected:
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  struct TBatch;
  void BuildControls();
  void UpdateSize();
  // While the window shows without its details: grows it when the status
  // texts or the bars need more height than it has (never shrinks it then).
  void FitStatus();
  void SettingsChanged();
  void AddBatchResult(const std::shared_ptr<TBatch>& batch);
  void RemoveBatchResult(const std::shared_ptr<TBatch>& batch);
  void WaitForBatch(const std::shared_ptr<TBatch>& batch, TVEThread& thread);
  void SetModalResultOk();
  void DeleteItem(QTreeWidgetItem* item);
  void ForgetItems(QTreeWidgetItem* item);
  void RemoveFinishedItems();
  void Render(QProgressBar& bar, const TBarState& state);
  void APISessionChange(const ISessionPtr& session, const TBasicAPI* api);
  bool LogEnabled(bool kind) const;
  void ScheduleFlush();
  void FlushUpdates();
  struct THistoryEntry;
  void AddHistoryEntry(THistoryEntry entry);
  void FlushHistory(std::vector<THistoryEntry> entries);

  std::shared_ptr<TProgressHandlerForm*> alive_;
  TProgressHandlerSettings* settings_;
  TVEConfigRegistryIniFile* config_ = nullptr;
  TVEConfigStore* configStore_ = nullptr;
  bool configAssigned_ = false;

  QGroupBox* status_ = nullptr;
  QLabel* lblSessionContextStatus_ = nullptr;
  QLabel* lblItemStatus_ = nullptr;
  QProgressBar* pBar1_ = nullptr;
  QProgressBar* pBar2_ = nullptr;
  QPushButton* btnDetails_ = nullptr;
  QPushButton* btnRunInBackground_ = nullptr;
  QPushButton* btnAbort_ = nullptr;
  QLabel* lblAbort_ = nullptr;
  QTabWidget* pages_ = nullptr;
  // The window's texts, set again on a language change.
  TWindowTexts* texts_ = nullptr;
  QTreeWidget* tvCommands_ = nullptr;
  QTextEdit* history_ = nullptr;
  QSpinBox* seHistory_ = nullptr;
  QCheckBox* cbRemoveCmds_ = nullptr;
  QWidget* pDebugFlags_ = nullptr;
  QCheckBox* cbEnableDebug_ = nullptr;
  QCheckBox* cbLogRxPDU_ = nullptr;
  QCheckBox* cbLogTxPDU_ = nullptr;
  QCheckBox* cbLogRxData_ = nullptr;
  QCheckBox* cbLogTxData_ = nullptr;
  QTimer* actionTimer_ = nullptr;
  TBarState bar1_, bar2_;
  bool updatingControls_ = false;

  // Logging switches, read by the threads that send and receive.
  std::atomic<bool> logEnabled_{true}, logRxPDU_{true}, logTxPDU_{true}, logRxData_{false}, logTxData_{false};

  // The window's monitor: the pending batches (newest last) and the
  // run-in-background flag (1: the window was visible when the newest batch came).
  mutable std::recursive_mutex lock_;
  std::vector<std::shared_ptr<TBatch>> batchResults_;
  int runInBackgroundTag_ = 0;
  bool modal_ = false;

  std::vector<std::shared_ptr<TVENotifyHook<const ISessionPtr&>>> sessionHooks_;
  // Updates waiting for the main thread.
  std::mutex updateMutex_;
  bool flushQueued_ = false;
  std::vector<std::pair<uint64_t, std::string>> pendingTexts_;
  std::vector<std::pair<uint64_t, bool>> pendingChanges_;  // node, progress only
  // History lines in the order they came; a line of a node change names its
  // node, whose session prefixes it when the line is written.
  struct THistoryEntry {
    QDateTime when;
    std::string msg;
    uint64_t nodeId = 0;
  };
  std::vector<THistoryEntry> pendingHistory_;
  std::atomic<int> historyLimit_{250};

  std::unordered_map<uint64_t, QTreeWidgetItem*> items_;
  std::unordered_map<uint64_t, std::weak_ptr<TNode>> nodes_;
};

// The single progress window, made on first use.
TProgressHandlerForm* GetProgressHandlerForm();

}  // namespace tavrilon
