// The main window: an MDI frame with menus and toolbar built from the action
// table, the start page beneath the sub-windows, the list of communication
// interfaces, and a status bar with hints, the port state indicator, the
// interface selector and a path text.
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/device/device_batch.h"
#include "app/device/hidden_commands.h"
#include "app/device/read_data.h"
#include "app/language/language_module.h"
#include "app/shell/comm_state.h"
#include "app/shell/main_title.h"
#include "views/print/printing_system.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;

class QPrinter;
class QPrintDialog;

namespace tavrilon {

class TActionsModule;
class TCommSettings;
class TCommSettingsModule;
class TDataWindow;
class TfrmCfgBlueTooth;
class TParamFrmEx;
class TStartPage;
class TStateIndicator;
class TTRDataDB;
class TTRRecentFiles;

// The parameter window and the options' parameter template, for the
// parameter commands.
struct TParamCommandsHost {
  TParamFrmEx* window = nullptr;
  // The options' parameter stream (the current profile's template).
  std::function<QByteArray()> templateStream;
  // The options' template recording (legacy device blocks).
  std::function<TTRDataDB*()> templateDb;
};

struct TMainFrmOptions {
  // The per-user configuration folder; GetConfigFolder() when empty.
  std::string configFolder;
  // Where the language modules are found and the override is kept; the
  // running program's when empty.
  std::optional<TLanguageEnv> language = std::nullopt;
};

class TMainFrm : public QMainWindow {
 public:
  static constexpr int kDesignWidth = 800;
  static constexpr int kDesignHeight = 661;

  TMainFrm(TActionsModule& actions, TCommSettingsModule* comm, TMainFrmOptions options = {});
  ~TMainFrm() override;

  // ---- operations of the data windows and the program block
  // Opens a recording in a new data window; false when it did not open.
  // `ended` runs once the load and its messages have ended (or the window
  // went away), whatever the outcome.
  bool OpenTQFile(const std::string& fileName, std::function<void()> ended = {});
  void SaveDirs(bool open);
  void SetGraphMenu(const QList<QAction*>& source);
  void SetReportsMenu(const QList<QAction*>& source);
  void DisableReportsMenu();
  // Hides the start page (a data window opens) or lets it come back, which it
  // does once the last data window has gone.
  void ShowStartButtons(bool on);
  // Gives the main toolbar back once no other data window is left than `closing`.
  void RefreshToolbar(TDataWindow* closing = nullptr);
  void SetTitle(int idx, const std::string& value);
  std::string Title() const { return title_.Text(); }
  void CommInfo(const std::string& info);
  void SetCommState(TStateIndicatorType state);
  TStateIndicatorType CommState() const { return commState_.State(); }
  // The state of the selected interface onto the indicator.
  void UpdateCommState();
  void SelectPort(const std::string& portName);
  // Opens a chosen or recent file by its extension; `sender` null: chosen by Open.
  void OpenFileByExt(QObject* sender, const std::string& fileName);
  void HideScoreWindow();
  // Shows or hides the "Sp&ecial" menu (debug mode).
  void ShowSpecialMenu(bool on);
  // Runs the close steps (positions, folders, profile) unless the window has
  // closed already: the data windows are asked first, but cannot stop it.
  void FinishClose();
  bool Closed() const { return closing_; }
  // The idle answer to the port list.
  void CommIdleCheck(bool& isIdle);

  // ---- what the program block plugs in
  // Runs the options dialog modally; returns its result.
  std::function<int()> OnProperties;
  // The options dialog's printer setup.
  std::function<void()> OnPrinterSetup;
  // The printer the reports print on (the options' printer).
  std::function<QPrinter*()> ReportPrinter;
  // Runs the shared print dialog modally (tests answer it here).
  std::function<int(QPrintDialog&)> ExecPrintDialog;
  // Shows the register of known devices.
  std::function<void()> OnMyDevices;
  // Shows the graph's legend and the About box.
  std::function<void()> OnLegend;
  std::function<void()> OnAbout;
  // Runs the window's own dialogs modally (tests answer them here).
  std::function<int(QDialog&)> ExecDialog;
  // The window has closed (the program's loop may end).
  std::function<void()> OnClosed;
  // The options' battery thresholds (main, backup; volts) for View Status.
  std::function<std::pair<double, double>()> OnBatteryThresholds;
  // The windows the device commands end in, plugged in when they exist:
  // My Devices' look-up of a serial number, the status window (modal), and
  // the parameter window (load a start settings file, show it read-only).
  std::function<void(int32_t serialNumber)> OnFindDeviceDetails;
  std::function<void(TTRDataDB& store, const std::string& fileName)> OnShowStatus;
  std::function<void(const std::string& iniFile)> OnLoadParameters;
  std::function<void()> OnViewParameters;

  // Plugs in the parameter window: the parameter commands and the device
  // parameter view come to work (an empty host takes them out again).
  void SetParamCommands(TParamCommandsHost host);

  QAction* Action(const std::string& name) const;
  QMenu* Menu(const std::string& name) const;
  QToolBar& ActionToolBar() const { return *toolbar_; }
  QMdiArea& MdiArea() const { return *mdi_; }
  TStartPage& StartPage() const { return *startPage_; }
  QTableView& DevicesGrid() const { return *devicesGrid_; }
  QComboBox& DeviceSelector() const;
  QLabel& HintPanel() const { return *hintLabel_; }
  QLabel& PathPanel() const { return *pathLabel_; }
  TTRRecentFiles& RecentFiles() const { return *recentFiles_; }
  const std::string& TRFileName() const { return fTRFileName_; }
  int LangId() const { return fLangId_; }
  const std::string& ConfigFolder() const { return configFolder_; }
  std::vector<TDataWindow*> DataWindows() const;
  TDataWindow* ActiveDataWindow() const;
  const std::vector<std::string>& Profiles() const { return profiles_; }

  // ---- commands
  void ActionOpenFileExecute();
  void ActionRecentFilesExecute();
  void ActionPropertiesExecute();
  void ActionFileSaveExecute();
  // Print (the graph report) and Project report of the active data window.
  void PrintExecute(bool project);
  // Before the print dialog: false when the user, told that the system
  // printer is unavailable, does not want a file instead.  `answering` tells
  // whether the printing system answered within its bound.
  bool SystemPrinterReady(QPrinter& printer, bool& answering);
  // The system printer a printer left on "file" expects ("" with `problem`
  // set when the printing system does not answer).
  std::string SystemPrinterSeen(std::string& problem);
  // "View &Status" (main_frm_status.cpp): `sender` null uses the file chosen
  // by Open, the action itself the active data window or a chosen file, any
  // other sender the first recent file.
  void ViewStatusExecute(QObject* sender);
  // The language action (main_frm_language.cpp): the choice dialog; the id
  // is stored for the next start; Yes closes the window as "E&xit" does.
  void ActionLanguageExecute();
  // [LANGUAGE] "ID" of the settings ini as stored now.
  int StoredLanguageId() const;
  // The language module of fLangId at creation: loaded modules re-translate
  // every window; the language action shows the language's flag and name.
  void ApplyLanguage(const TLanguageEnv& env);
  // The id whose flag and name the language action shows (-1: its design caption).
  int ShownLanguage() const { return shownLanguage_; }
  // The "Load Parameters" tile: a saved file (Edit parameters) or a new one.
  void ChooseParameterStart();
  void ActionShowCommInterfacesExecute();
  // ---- parameter commands (main_frm_params.cpp); `sender` as OpenFileByExt has it
  void ViewParamExecute(QObject* sender);
  void NewParamExecute();
  void EditParamExecute();
  void LoadParamExecute();
  void ShowCommProgressExecute();
  void InitCommExecute();
  void UpdateActions();

  // ---- device commands (main_frm_device.cpp)
  // What a device command takes from the window: the current profile, the
  // port list, the debug switch, the parser option and the Bluetooth check.
  TDeviceEnv DeviceEnv();
  void ReadDataExecute();
  void ReadNewDataExecute();
  void ViewDeviceStatusExecute();
  void ViewDeviceParametersExecute();
  void ShowClockExecute();
  void SetClockExecute();
  void FormatMemoryExecute();
  void LowLevelFormatExecute();
  void AlwaysReadDataExecute();
  void DownloadFirmwareExecute();
  TAlwaysReadData& AlwaysReadData() { return alwaysRead_; }
  TLowLevelFormat& LowLevelFormat() { return lowLevelFormat_; }

  // ---- profiles (main_frm_profiles.cpp)
  // The current profile and the "Prof&iles" radio items, anew; the title
  // keeps parts 0 and 1 only.
  void BuildProfilesMenu();
  void SelectProfileExecute(QAction* item);
  void NewProfileExecute();
  void RemoveUserProfileExecute();
  // UpdateProfile for every radio item.
  void UpdateProfiles();
  QList<QAction*> ProfileItems() const;
  void RetranslateUi();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CreateSteps();
  void CreateActions();
  void CreateMenus();
  void CreateStatusBar();
  void ConnectCommSettings();
  void ConnectDeviceActions();
  TReadDataHost ReadDataHost();
  void ShowHiddenCommand(const char* name, const THiddenCommandState& state);
  QAction* AddProfileItem(const std::string& name);
  void StoreOnClose();
  void SubWindowActivated(QMdiSubWindow* window);
  void DataWindowDestroyed(TDataWindow* window, QMdiSubWindow* sub);
  void SelectedDeviceChanged();
  void SelectorActivated(int row);
  void SyncSelector();
  void ReportUnexpected(const std::exception& e);

  TActionsModule& actions_;
  TCommSettingsModule* comm_;
  std::string configFolder_;
  QMdiArea* mdi_ = nullptr;
  TStartPage* startPage_ = nullptr;
  QTableView* devicesGrid_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QLabel* hintLabel_ = nullptr;
  TStateIndicator* indicator_ = nullptr;
  QComboBox* selector_ = nullptr;
  QSortFilterProxyModel* selectorModel_ = nullptr;
  QLabel* pathLabel_ = nullptr;
  std::map<std::string, QAction*> actionsByName_;
  std::map<std::string, QMenu*> menus_;
  QList<QAction*> ownToolbar_;

  TTitleInfo title_;
  TCommStateIndicator commState_;
  std::unique_ptr<TTRRecentFiles> recentFiles_;
  std::unique_ptr<TfrmCfgBlueTooth> btChooser_;
  std::unique_ptr<TCommSettings> commSettings_;
  std::vector<std::string> profiles_;
  QActionGroup* profileGroup_ = nullptr;
  QAction* profilesSeparator_ = nullptr;
  TAlwaysReadData alwaysRead_;
  TLowLevelFormat lowLevelFormat_;
  std::string fTRFileName_;
  TParamCommandsHost paramHost_;
  // The active data window unless it is minimized.
  TDataWindow* ShownDataWindow() const;
  int fLangId_ = 1033;
  int shownLanguage_ = -1;
  bool closing_ = false;
  // The system printer a print offered last (the chosen one, else the
  // printing system's default or first): a printer left on "file" expects it.
  std::string systemPrinterSeen_;
  // The printing system's printers, asked at start-up without waiting.
  std::unique_ptr<TPrintingSystemQuestion<TSystemPrinters>> startupPrinters_;
  bool destroying_ = false;
  // The frame of a data window that is being destroyed: it is still listed by
  // the MDI area but is no longer a QMdiSubWindow, so nothing may call into it.
  const QMdiSubWindow* goingSub_ = nullptr;
};

}  // namespace tavrilon
