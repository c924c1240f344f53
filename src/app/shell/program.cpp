#include "app/shell/program.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <cstdlib>
#include <limits>

#include "app/device/profile_commands.h"
#include "app/calc/calc_app.h"
#include "app/mydevices/device_details_frm_ex.h"
#include "app/mydevices/my_devices_frm.h"
#include "app/data/tq_data_frm.h"
#include "app/about/about_box.h"
#include "app/language/language_module.h"
#include "app/legend/legend_frm.h"
#include "app/status/status_frm.h"
#include "app/options/prop_frm.h"
#include "app/params/param_frm_ex.h"
#include "app/params/param_load.h"
#include "app/params/trm_con_dlg.h"
#include "app/shell/actions_module.h"
#include "app/shell/command_line.h"
#include "app/shell/pictures.h"
#include "app/shell/program_state.h"
#include "app/shell/settings_ini.h"
#include "app/shell/splash_frm.h"
#include "app/shell/start_frm.h"
#include "app/shell/version_resources.h"
#include "comm/config_value.h"
#include "comm/progress/progress_handler_form.h"
#include "comm/utils/profile.h"
#include "foundation/config/persistent.h"
#include "foundation/debug_output.h"
#include "foundation/settings_registry.h"
#include "foundation/thread.h"
#include "foundation/user_interaction.h"
#include "params/params_classes.h"
#include "views/data/hand_over_progress.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/dialogs/lock_wait_window.h"
#include "views/web/tr_web_server_module.h"

namespace tavrilon {

TProgram::TProgram(TProgramOptions options) : options_(std::move(options)) {
  if (!options_.releaseServices) options_.releaseServices = [] { ReleaseSettingsRegistry(); };
}

TProgram::~TProgram() {
  if (started_) Stop();
}

void TProgram::Start(const std::vector<std::string>& args) {
  started_ = true;
  // The communication message log is the debug output, on only in debug mode
  // unless the environment asks for it.
  envDebug_ = std::getenv("TAVRILON_DEBUG") != nullptr || std::getenv("TAVRILON_DEBUG_LOG") != nullptr;
  SetDebugOutputEnabled(envDebug_);
  TVEThread::SetThreadName("Main Thread");
  CommNotInitiated = true;
  QCoreApplication::setApplicationVersion(QString::fromStdString(VersionField(TVersionResources::vrFileVersion)));
  // Every window without an icon of its own (data windows, dialogs) shows it.
  QApplication::setWindowIcon(ProgramIcon());
  // A save waiting for another program's lock on its file shows it, with Cancel.
  InstallLockWaitWindow();
  // A save into a FIFO or a device goes at its reader's pace under a window
  // with Cancel.
  InstallSaveHandOverProgress();

  // The streamed classes of the parameter model and the device register.
  if (!IsPersistentClassRegistered("TTRDeviceDetails")) {
    RegisterParameterClasses();
    registeredParamClasses_ = true;
  }
  actions_ = std::make_unique<TActionsModule>();
  // Off until a data window exports to the browser.
  webServer_ = std::make_unique<TTRWebServerModule>();
  comm_ = std::make_unique<TCommSettingsModule>(options_.comm);
  if (options_.watchDevices) comm_->WatchDevices();
  mainFrm_ = std::make_unique<TMainFrm>(*actions_, comm_.get(), options_.mainFrm);
  mainFrm_->OnClosed = [] { QCoreApplication::quit(); };
  // View Status warns below the options' battery thresholds.
  mainFrm_->OnBatteryThresholds = [this] {
    return propFrm_ ? std::pair(propFrm_->MainBattThreshold(), propFrm_->BackupBattThreshold())
                    : std::pair(0.0, 0.0);
  };

  if (options_.showSplash) {
    auto* splash = new TSplashFrm();  // frees itself when it closes
    splash->ShowInfo();
    splash->HideAfter(options_.splashSeconds);
    splash->exec();
  }

  startFrm_ = std::make_unique<TfrmStart>(mainFrm_.get());
  startFrm_->show();
  startFrm_->repaint();

  CreateLongLivedWindows();
  RestorePropertiesPosition();
  ApplyCommandLine(args);
  SetDebugOutputEnabled(DebugMode || envDebug_);
  mainFrm_->ShowSpecialMenu(DebugMode);
  if (auto reg = SettingsRegistry())
    GetProgressHandlerForm()->SetConfigPath(reg->AppName() + "\\Settings\\ProgressHandler");
  startFrm_->hide();
}

void TProgram::CreateLongLivedWindows() {
  // The legend first; it belongs to no window and stays until the end.
  legendFrm_ = std::make_unique<TLegendFrm>();
  mainFrm_->OnLegend = [this] {
    legendFrm_->show();
    legendFrm_->raise();
  };
  mainFrm_->OnAbout = [] { TAboutBox::Execute(); };
  mainFrm_->OnShowStatus = [](TTRDataDB& db, const std::string& fileName) { TStatusFrm::ShowStatus(db, fileName); };
  TPropFrmServices services;
  services.currentProfile = [] { return CurrentProfile.get(); };
  services.hasDataWindows = [this] { return mainFrm_ && !mainFrm_->DataWindows().empty(); };
  services.commSettings = [this] { return comm_.get(); };
  propFrm_ = std::make_unique<TPropFrm>(mainFrm_.get(), std::move(services), DebugMode);
  mainFrm_->OnProperties = [this] { return propFrm_->Execute(); };
  mainFrm_->OnPrinterSetup = [this] { propFrm_->RunPrinterSetup(); };
  mainFrm_->ReportPrinter = [this]() -> QPrinter* { return propFrm_ ? &propFrm_->Printer() : nullptr; };
  detailsFrm_ = std::make_unique<TDeviceDetailsFrmEx>(mainFrm_.get(),
                                                      mainFrm_->ConfigFolder() + "/" + kSettingsIniName);
  TMyDevicesServices devices;
  devices.detailsFrm = detailsFrm_.get();
  devices.ports = comm_.get();
  devices.api = []() -> TTQ52Utils* { return CurrentProfile ? &CurrentProfile->GetTQ52() : nullptr; };
  myDevicesFrm_ = std::make_unique<TMyDevicesFrm>(mainFrm_.get(), std::move(devices));
  mainFrm_->OnMyDevices = [this] { myDevicesFrm_->ShowRegister(); };
  // A device's details the store refused are told, with the store's file and reason.
  myDevicesFrm_->Register().OnSaveFailed = [](const std::string& error) {
    UserInteraction()->MessageDlg(error, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  };
  // View Status marks the logger as seen in the register (without selecting it).
  mainFrm_->OnFindDeviceDetails = [this](int32_t serialNumber) {
    if (myDevicesFrm_) myDevicesFrm_->Register().FindDeviceDetails(serialNumber, true, false);
  };
  CreateParamFrm();
  filterDlg_ = new TdlgFilterSettings(mainFrm_.get());
  trmConDlg_ = std::make_unique<TTrmConDlg>(mainFrm_.get());
  // "&Load" of the parameter window: the load into the selected logger.
  paramFrm_->OnLoad = [this](TParamFrmEx& w, const TLoadSwitches& boxes) {
    TParamLoadEnv env;
    env.device = mainFrm_->DeviceEnv();
    env.linkType = comm_->LinkType();
    // The terminal query opens the port the profile's commands open.
    env.portName = ProfileSerialPort(CurrentProfile.get());
    // The query's progress stands over the parameter window that started it.
    env.trmUi = trmConDlg_->Ui(&w);
    env.minAccRegLimit2 = StoredMinAccRegLimit2();
    const TParamLoadResult r =
        LoadParametersIntoDevice(w.Params(), boxes, env, w.LoadParametersAction->text().toStdString());
    if (r.deviceTime != 0) w.DeviceTime = r.deviceTime;
  };
  // Data windows, unless another factory (a test's) is in place.
  if (!DataWindowFactory()) {
    ownDataWindows_ = true;
    // The live link goes to the LibreOffice Calc installed here, if any.
    TSpreadsheetAppFactory spreadsheet = InstalledCalcAppFactory();
    RegisterDataWindows([this, spreadsheet] {
      TDataFrmHost host;
      host.openTQFile = [this](const std::string& f) { return mainFrm_ && mainFrm_->OpenTQFile(f); };
      host.saveDirs = [this](bool open) {
        if (mainFrm_) mainFrm_->SaveDirs(open);
      };
      host.runMainAction = [this](const std::string& name) {
        if (mainFrm_)
          if (QAction* a = mainFrm_->Action(name)) a->trigger();
      };
      host.options = [this] { return propFrm_ ? DataFrmOptionsFrom(*propFrm_) : TDataFrmOptions(); };
      host.printer = [this]() -> QPrinter* { return propFrm_ ? &propFrm_->Printer() : nullptr; };
      host.printOptions = [this] { return propFrm_ ? GraphPrintOptionsFrom(*propFrm_) : TGraphPrintOptions(); };
      host.filterDialog = [this] { return filterDlg_; };
      host.showStartButtons = [this](bool on) {
        if (mainFrm_) mainFrm_->ShowStartButtons(on);
      };
      host.webServer = [this] { return webServer_.get(); };
      host.debugMode = DebugMode;
      host.spreadsheetApp = spreadsheet;
      return host;
    });
  }
  mainFrm_->UpdateActions();
}

void TProgram::CreateParamFrm() {
  TParamFrmServices services;
  services.selectDevice = [this](int32_t serial) -> TRDeviceDetailsPtr {
    if (myDevicesFrm_->SelectModal(serial) != QDialog::Accepted) return {};
    return myDevicesFrm_->CurrentDeviceDetails();
  };
  services.editDeviceDetails = [this](ITRDeviceDetails& d) { return detailsFrm_->EditDeviceDetails(d); };
  services.updateDeviceDetails = [this](ITRDeviceDetails& d) {
    return myDevicesFrm_->Register().UpdateDeviceDetails(d, true);
  };
  services.updateMyDevices = [this](ITRDeviceDetails& d) { return myDevicesFrm_->Register().UpdateMyDevices(d, true); };
  services.storeDeviceDetails = [this](ITRDeviceDetails& d) { myDevicesFrm_->Register().StoreDeviceDetails(d); };
  services.minAccRegLimit = [this](uint32_t maxG) { return propFrm_->GetMinAccRegLimit(maxG); };
  services.printer = [this]() -> QPrinter* { return propFrm_ ? &propFrm_->Printer() : nullptr; };
  paramFrm_ = std::make_unique<TParamFrmEx>(mainFrm_.get(), std::move(services));
  propFrm_->OnEditTemplate = [this] {
    paramFrm_->EditTemplate(propFrm_->ParamStream(), propFrm_->Db(), CurrentProfile ? CurrentProfile->Name() : "",
                            [this](const QByteArray& bytes) { propFrm_->SetParamStream(bytes); });
  };
  TParamCommandsHost host;
  host.window = paramFrm_.get();
  host.templateStream = [this] { return propFrm_->ParamStream(); };
  host.templateDb = [this] { return &propFrm_->Db(); };
  mainFrm_->SetParamCommands(std::move(host));
}

void TProgram::RestorePropertiesPosition() {
  try {
    auto reg = SettingsRegistry();
    if (!reg) return;
    // Without a stored place the dialog is left unplaced, so that it opens
    // centred on the main window rather than at the screen's corner.
    constexpr int kNone = std::numeric_limits<int32_t>::min();
    const TRect r = reg->GetWindowSettings("Properties", TRect{kNone, kNone, 0, 0});
    if (r.Left == kNone && r.Top == kNone) return;
    propFrm_->move(r.Left, r.Top);
  } catch (const std::exception&) {
    // the dialog keeps its designed position
  }
}

void TProgram::ApplyCommandLine(const std::vector<std::string>& args) {
  DebugMode = false;
  const std::vector<TCommandLineStep> steps = ParseCommandLine(args);
  // The windows with debug-only parts take the mode of the whole command line
  // at once (files load in the mode of their turn).
  const bool debug = !steps.empty() && steps.back().debugMode;
  // Files open one after another: a load and its messages end before the
  // next starts, so the messages of several bad files come one at a time.
  QPointer<TMainFrm> frm(mainFrm_.get());
  RunCommandLine(
      steps,
      [frm](const std::string& fileName, std::function<void()> done) {
        if (!frm) return done();
        frm->OpenTQFile(fileName, std::move(done));
      },
      [frm] {
        DebugMode = true;
        if (frm) frm->SetTitle(2, "(debug)");
      },
      [done = commandLineDone_] { *done = true; });
  propFrm_->SetDebugMode(debug);
  webServer_->SetDebugMode(debug);
  detailsFrm_->SetDebugMode(debug);
  myDevicesFrm_->SetDebugMode(debug);
}

int TProgram::Run() {
  mainFrm_->show();
  return QApplication::exec();
}

void TProgram::Stop() {
  if (!started_ || stopped_) return;
  stopped_ = true;
  // The main window's own close: data windows decide, positions, folders and
  // the profile are stored.
  if (mainFrm_) mainFrm_->FinishClose();
  // Windows and modules go while the services they store through still exist.
  startFrm_.reset();
  if (mainFrm_) {
    mainFrm_->OnMyDevices = nullptr;
    mainFrm_->OnFindDeviceDetails = nullptr;
    mainFrm_->OnLegend = nullptr;
    mainFrm_->OnAbout = nullptr;
    mainFrm_->SetParamCommands({});
  }
  if (propFrm_) propFrm_->OnEditTemplate = nullptr;
  if (paramFrm_) paramFrm_->OnLoad = nullptr;
  trmConDlg_.reset();
  paramFrm_.reset();
  legendFrm_.reset();
  myDevicesFrm_.reset();
  detailsFrm_.reset();
  if (ownDataWindows_) SetDataWindowFactory(nullptr);
  propFrm_.reset();
  mainFrm_.reset();
  comm_.reset();
  webServer_.reset();
  actions_.reset();
  UnloadLanguageModules();
  CurrentProfile.reset();
  if (registeredParamClasses_) UnregisterParameterClasses();
  registeredParamClasses_ = false;
  options_.releaseServices();
}

}  // namespace tavrilon
