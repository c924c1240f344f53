// TTqDataFrm: the MDI child that shows one recording around its graph.  It
// loads the recording on a worker (the window thread keeps serving events and
// shows the progress), sets the graph up from the options, and carries the
// recording's commands: channels, sensors, time scales, zoom, filters, the
// scale dialog and the remarks, whose file it saves.  Its toolbar and its
// "&Graph" and "&Reports" menus go to the main window while it is active.
#pragma once

#include <QAction>
#include <QHash>
#include <QList>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data/data_frm_options.h"
#include "app/shell/data_window.h"
#include "foundation/display_enums.h"
#include "views/web/tr_web_server_module.h"
#include "views/xlink/xl_thread.h"

class QActionGroup;
class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QPrinter;
class QMenu;
class QMessageBox;
class QProgressBar;
class QStackedLayout;
class QWidgetAction;

namespace tavrilon {

class TCommentEntry;
class TExportProgressFrm;
class TdlgFilterSettings;
class TfrmMap;
class TRecordingLoader;
class TTRDataDB;
class TTRDataGraph;
class TTRDataGraphView;
class TTRScoreFrm;
class TPrnProgFrm;
class TReportPreview;
class TfrmHistSetup;

// What the window needs of the program's main window; every member may be
// left empty.
struct TDataFrmHost {
  std::function<bool(const std::string&)> openTQFile;
  std::function<void(bool open)> saveDirs;
  // Runs a command of the main window ("ActionReadTavriLon", ...).
  std::function<void(const std::string& action)> runMainAction;
  // The options as the options dialog holds them (defaults when empty).
  std::function<TDataFrmOptions()> options;
  // The application's filter dialog (made once at start-up).
  std::function<TdlgFilterSettings*()> filterDialog;
  // Shows or hides the start page's buttons.
  std::function<void(bool)> showStartButtons;
  // The printer the reports print on (the options' printer) and the printed
  // margins and default sections.
  std::function<QPrinter*()> printer;
  std::function<TGraphPrintOptions()> printOptions;
  // The program's local web server (none: no browser export).
  std::function<TTRWebServerModule*()> webServer;
  // Connections to the spreadsheet application of the live link (none: the
  // link is not available).
  TSpreadsheetAppFactory spreadsheetApp;
  bool debugMode = false;
};

class TTqDataFrm : public TDataWindow {
  Q_OBJECT

 public:
  explicit TTqDataFrm(TDataFrmHost host, QWidget* parent = nullptr);
  ~TTqDataFrm() override;

  // ---- TDataWindow
  void SetShowLocalTime(bool on) override { showLocalTime_ = on; }
  // Loads in place (the window thread waits, serving its events).
  bool LoadFile(const std::string& fileName) override;
  void LoadFileAsync(const std::string& fileName, std::function<void(bool)> done) override;
  std::string LastError() const override { return lastError_; }
  QList<QAction*> GraphMenu() override;
  QList<QAction*> ReportsMenu() override;
  QList<QAction*> ToolbarActions() override { return toolbar_; }
  QAction* ExportAction() override { return Action("ActionFileSave"); }
  void ApplyProperties() override;
  void HideScoreWindow() override;
  bool Print(int from, int to) override { return PrintReport(false, from, to); }
  bool PrintProjRpt(int from, int to) override { return PrintReport(true, from, to); }
  int PageCount() const override;
  int CurrentPage() const override;
  // A print run is going on: the window does not close.
  bool Printing() const { return printing_; }

  // ---- state
  std::string DataFile() const override { return dataFile_; }
  TTRDataDB* Recording() const override { return db_.get(); }
  TTRDataDB* Db() const { return db_.get(); }
  TTRDataGraph& Graph() const { return *graph_; }
  TTRDataGraphView* GraphView() const { return view_; }
  TTRScoreFrm* ScoreFrm() const { return score_; }
  // The map window, made by the first "Map" (none before).
  TfrmMap* MapFrm() const { return mapFrm_; }
  bool Loading() const;
  bool SaveNeeded() const { return saveNeeded_; }
  void SetSaveNeeded(bool v) { saveNeeded_ = v; }
  TZoomModes ZoomModes() const { return zoomModes_; }
  bool IsZooming() const;
  QPoint ZoomFrom() const { return zoomFrom_; }
  int DraggedRuler() const { return draggedRuler_; }
  bool ShowLocalTime() const { return showLocalTime_; }

  // ---- actions and lists
  QAction* Action(const QString& name) const { return actions_.value(name); }
  // The sensor entries of the temperature (8) or humidity (7) drop-down.
  QList<QAction*> SensorEntries(int group) const;
  QComboBox* SensorList() const { return sensorList_; }
  QWidgetAction* SensorListAction() const { return sensorListAction_; }

  // ---- commands
  // Writes the remarks; false after a reported failure (SaveNeeded stays set).
  bool Save();
  // The name the remarks are written to: an existing sibling ".rem" file of
  // any case, else the data file with ".REM".
  std::string RemarkFileName() const;
  void StartZoom(TZoomModes modes);
  void StopZoom();
  void UpdateGraphScale();
  void AddComment();
  // "Map": makes the map window on first use; a hidden one is redrawn and shown.
  void ShowMapExecute();

  // Runs the window's dialogs modally (tests answer them here).
  std::function<int(QDialog&)> ExecDialog;
  // Runs the print progress window (tests look at it here); its result.
  std::function<int(TPrnProgFrm&)> ExecPrint;
  // Shows the top-10 report's preview (tests look at it here).
  std::function<void(TReportPreview&)> ExecPreview;
  TfrmHistSetup* HistSetup() const { return histSetup_; }
  // Captions, hints and menu titles in the current language.
  void RetranslateUi();
  // Opens an address in the user's browser; false when it could not.
  std::function<bool(const QString& url)> OpenBrowser;


  // "&Save As...": asks for a CSV or XLSX name and saves with progress.
  void SaveAsExecute();
  // Writes the recording by the name's extension through the active filter,
  // on a worker under the modal progress window; false after a cancel or a
  // reported failure (no file is left then).
  bool SaveAs(const std::string& fileName);
  // Tests reach the progress window here (called before it runs).
  std::function<void(TExportProgressFrm&)> ShowExportProgress;

  // Serves the recording to the browser (registered once per window) and
  // opens its page; false after a reported failure.
  bool ExportToBrowser();
  // The address of the page of this window's recording ("" before an export).
  const std::string& BrowserPageUrl() const { return browserUrl_; }

  // ---- live spreadsheet link
  // Starts the link (nothing when linked or when no application is available).
  void LinkToExcel();
  // Ends the link; the window closes once it has ended.
  void CloseLinkToExcel();
  bool IsLinkedToExcel() const { return excelThread_ != nullptr; }
  TXLThread* LinkThread() const { return excelThread_.get(); }
  bool ClosePending() const { return closePending_; }
  // "Closing link to excel..." while it is shown.
  QMessageBox* ClosePendingDialog() const;
  // The progress of the link's fill (answers false to cancel) and its end:
  // shown in the modal progress window of the exports.
  TXLThread::ProgressFn LinkProgress;
  std::function<void()> LinkProgressDone;
  // That window (none without a spreadsheet application).
  TExportProgressFrm* LinkProgressFrm() const { return linkProgressFrm_; }

 signals:
  // A load has ended (after steps 3..12 on the window thread).
  void LoadFinished(bool ok);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TActionDef;
  void CreateActions();
  void BuildMenusAndToolbar();
  // Steps 3..12 of a load on the window thread, in a few events; `finish` gets
  // the result.
  // What the loader's worker prepared in the loaded recording (tq_data_frm.cpp).
  struct TLoadPrep;
  void FinishLoad(std::unique_ptr<TTRDataDB> db, std::shared_ptr<const TLoadPrep> prep, const std::string& fileName,
                  std::function<void(bool)> finish);
  void RunLoadSteps(std::vector<std::function<void()>> steps, size_t next, std::function<void(bool)> finish);
  void BuildSensorMenus();
  void RetranslateSensors();
  void UpdateSensorList();
  void UpdateSensorTicks();
  void UpdateChannelImages();
  void ChannelExecute(QAction* a);
  void SensorExecute(QAction* a);
  void TimeScaleExecute(QAction* a);
  void ZoomInExecute();
  void ZoomOptionExecute(QAction* sender);
  void UpdateZoomOptions();
  void ZoomAllExecute();
  void FilterExecute(int index);
  void EditFilterExecute();
  // Redraws a visible map window after the filter changed.
  void RedrawMap();
  void SetScaleExecute();
  void OpenExecute();
  bool PrintReport(bool project, int from, int to);
  void HighestAccExecute();
  void AccHistogramExecute();
  void FocusScore();
  int Exec(QDialog& d);
  // Graph gestures.
  void MousePress(QMouseEvent* e);
  void MouseMove(QMouseEvent* e);
  void MouseRelease(QMouseEvent* e);
  void DragOver(QPoint p);
  void EndDrag(QPoint p);
  void ModifyRemark(TCommentEntry* c);
  QAction* ActionOfKey(QKeyEvent* e) const;
  void RemarksChanged();
  // Withdraws the recording's browser documents.
  void WithdrawBrowserExport();
  // The live link (tq_data_frm_link.cpp).
  void SetupLinkAction();
  void UpdateLinkAction();
  void LinkEnded();
  void SetClosePending(bool value);
  void LinkCursorMoved();

  TDataFrmHost host_;
  TDataFrmOptions options_;
  std::unique_ptr<TTRDataDB> db_;
  std::unique_ptr<TTRDataGraph> graph_;
  TTRDataGraphView* view_ = nullptr;
  TTRScoreFrm* score_ = nullptr;
  TfrmMap* mapFrm_ = nullptr;
  std::unique_ptr<TRecordingLoader> loader_;
  QStackedLayout* stack_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  std::string dataFile_;
  std::string lastError_;
  bool showLocalTime_ = true;
  bool saveNeeded_ = false;
  TZoomModes zoomModes_{TZoomMode::zmAll, TZoomMode::zmFreeTime};
  QPoint zoomFrom_{-1, -1};
  int draggedRuler_ = -1;
  TCommentEntry* draggedRemark_ = nullptr;
  bool targetDrag_ = false;
  QPoint dragOffset_;
  // The gesture of the pressed left button.
  enum class TDrag { dNone, dPending, dActive } drag_ = TDrag::dNone;
  QPoint pressAt_;
  bool dragRemarkGesture_ = false;

  QHash<QString, QAction*> actions_;
  QList<QAction*> toolbar_;
  QMenu* graphMenu_ = nullptr;
  QMenu* reportsMenu_ = nullptr;
  QMenu* zoomMenu_ = nullptr;
  QMenu* zoomOptionsMenu_ = nullptr;
  QActionGroup* timeScaleGroup_ = nullptr;
  QMenu* tempSensorMenu_ = nullptr;
  QMenu* rhSensorMenu_ = nullptr;
  QList<QAction*> tempSensorEntries_, rhSensorEntries_;
  QComboBox* sensorList_ = nullptr;
  QWidgetAction* sensorListAction_ = nullptr;
  std::unique_ptr<TdlgFilterSettings> ownFilterDialog_;
  std::unique_ptr<QPrinter> ownPrinter_;
  TfrmHistSetup* histSetup_ = nullptr;
  bool printing_ = false;
  // The registration of the browser documents (a handle) and its page.
  TResourceReadProc browserExport_;
  std::string browserUrl_;
  // The live link, the close that waits for its end and the dialog shown
  // meanwhile; the remarks question of that close has been answered.
  std::unique_ptr<TXLThread> excelThread_;
  TExportProgressFrm* linkProgressFrm_ = nullptr;
  bool closePending_ = false;
  QMessageBox* closePendingDlg_ = nullptr;
  bool remarksAnswered_ = false;
};

// Registers the factory that makes data windows for the main window.
void RegisterDataWindows(std::function<TDataFrmHost()> host);

}  // namespace tavrilon
