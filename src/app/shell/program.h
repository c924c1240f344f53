// The program block: makes the modules and windows in their order, shows the
// splash and the start window, applies the command line, runs the loop, and
// takes everything down again: windows and modules first, then the services
// they store their state through.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/main_frm.h"
#include "comm/ports/comm_settings_module.h"

namespace tavrilon {

class TActionsModule;
class TDeviceDetailsFrmEx;
class TfrmStart;
class TMyDevicesFrm;
class TParamFrmEx;
class TTrmConDlg;
class TPropFrm;
class TdlgFilterSettings;
class TTRWebServerModule;
class TLegendFrm;

struct TProgramOptions {
  bool showSplash = true;
  int splashSeconds = 3;
  // Feed the kernel's device notices to the port list.
  bool watchDevices = true;
  TMainFrmOptions mainFrm;
  TCommSettingsOptions comm;
  // Releases the program-wide services after every window and module is gone
  // (the settings store by default).
  std::function<void()> releaseServices;
};

class TProgram {
 public:
  explicit TProgram(TProgramOptions options = {});
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // Start-up up to the message loop; `args` are the arguments after the program name.
  void Start(const std::vector<std::string>& args);
  // Shows the main window and runs the loop until it ends.
  int Run();
  // Shutdown; Start may not be called again on this object.
  void Stop();

  TMainFrm* MainFrm() const { return mainFrm_.get(); }
  TPropFrm* PropFrm() const { return propFrm_.get(); }
  TActionsModule* ActionsModule() const { return actions_.get(); }
  TCommSettingsModule* CommSettings() const { return comm_.get(); }
  TfrmStart* StartFrm() const { return startFrm_.get(); }
  TDeviceDetailsFrmEx* DeviceDetailsFrm() const { return detailsFrm_.get(); }
  TMyDevicesFrm* MyDevicesFrm() const { return myDevicesFrm_.get(); }
  // The local web server, made at start-up and started by the first browser export.
  TTRWebServerModule* WebServer() const { return webServer_.get(); }
  TLegendFrm* LegendFrm() const { return legendFrm_.get(); }
  TParamFrmEx* ParamFrm() const { return paramFrm_.get(); }
  TTrmConDlg* TrmConDlg() const { return trmConDlg_.get(); }
  // Whether every file of the command line has been opened: its load and
  // its messages have ended.
  bool CommandLineDone() const { return *commandLineDone_; }

 private:
  void CreateLongLivedWindows();
  void CreateParamFrm();
  void RestorePropertiesPosition();
  void ApplyCommandLine(const std::vector<std::string>& args);

  TProgramOptions options_;
  bool envDebug_ = false;
  std::shared_ptr<bool> commandLineDone_ = std::make_shared<bool>(false);
  bool started_ = false;
  bool stopped_ = false;
  std::unique_ptr<TActionsModule> actions_;
  std::unique_ptr<TTRWebServerModule> webServer_;
  std::unique_ptr<TCommSettingsModule> comm_;
  std::unique_ptr<TMainFrm> mainFrm_;
  std::unique_ptr<TfrmStart> startFrm_;
  std::unique_ptr<TLegendFrm> legendFrm_;
  std::unique_ptr<TPropFrm> propFrm_;
  std::unique_ptr<TDeviceDetailsFrmEx> detailsFrm_;
  std::unique_ptr<TMyDevicesFrm> myDevicesFrm_;
  std::unique_ptr<TParamFrmEx> paramFrm_;
  // The direct terminal link's progress and question.
  std::unique_ptr<TTrmConDlg> trmConDlg_;
  // The parameter classes were registered by this program (and are unregistered at its end).
  bool registeredParamClasses_ = false;
  // The filter dialog of the data windows, made once (owned by the main window).
  TdlgFilterSettings* filterDlg_ = nullptr;
  bool ownDataWindows_ = false;
};

}  // namespace tavrilon
