// The main window's device commands: each fills the command's environment
// from the window (current profile, port list, debug switch, parser option,
// Bluetooth chooser) and hands over to the widget-free command, which runs
// the batch with progress and frees the port on every way out.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>

#include "app/device/device_commands.h"
#include "app/device/read_data.h"
#include "app/shell/action_table.h"
#include "app/shell/actions_module.h"
#include "app/shell/main_frm.h"
#include "app/shell/program_state.h"
#include "comm/bluetooth/bluetooth_chooser_form.h"
#include "comm/utils/profile.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

std::string TrS(const char* text) { return QCoreApplication::translate("TMainFrm", text).toStdString(); }

void ShowError(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

void Inform(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

// A command's handler as a slot: nothing it raises leaves it.
template <typename F>
void Guarded(F&& body) {
  // Qt does not carry exceptions through signal delivery, so both kinds end here in a message box;
  // the second handler catches what does not derive from std::exception.
  try {
    body();
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("Unknown error");
  }
}

// The shared dialog `dlg` as a file choice of the device commands.
auto ChooseWith(TFileDialogState& dlg) {
  // The returned function keeps a reference to the dialog, so the dialog must outlive it. The
  // members of actions_ used below do, as long as the window stands.
  return [&dlg](std::string& fileName, const std::string& filter, int filterIndex, const std::string& defaultExt) {
    dlg.Set(filter, filterIndex, defaultExt);
    // The dialog is shared between commands: without this, the name chosen for an earlier one
    // would still be set when it opens. On cancel the caller's fileName stays untouched.
    dlg.fileName.clear();
    if (!dlg.Execute()) return false;
    fileName = dlg.fileName;
    return true;
  };
}

QKeySequence DesignShortcut(const char* name) {
  // The names are compared by content through string_view, not by pointer. A name missing from the
  // table gives an empty sequence, which means no key.
  for (const auto& def : MainActions())
    if (std::string_view(def.name) == name) return QKeySequence(QString::fromLatin1(def.shortcut));
  return {};
}

}  // namespace

void TMainFrm::ConnectDeviceActions() {
  // The handler is captured by value because the connected lambda outlives this call. The inner
  // lambda may capture by reference, since Guarded runs it at once and does not keep it.
  auto on = [this](const char* name, void (TMainFrm::*handler)()) {
    connect(Action(name), &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on("ActionReadTavriLon", &TMainFrm::ReadDataExecute);
  on("ActionTRReadNewData", &TMainFrm::ReadNewDataExecute);
  on("ViewTLonStatus", &TMainFrm::ViewDeviceStatusExecute);
  on("ViewTLonParams", &TMainFrm::ViewDeviceParametersExecute);
  on("ShowClock", &TMainFrm::ShowClockExecute);
  on("SetClock", &TMainFrm::SetClockExecute);
  on("FormatMemory", &TMainFrm::FormatMemoryExecute);
  on("LowLevelFormatAction", &TMainFrm::LowLevelFormatExecute);
  on("AlwaysReadDataAction", &TMainFrm::AlwaysReadDataExecute);
  on("DownloadFirmwareAction", &TMainFrm::DownloadFirmwareExecute);
  on("NewProfile", &TMainFrm::NewProfileExecute);
  on("RemoveUserProfile", &TMainFrm::RemoveUserProfileExecute);
  connect(Action("AbortAction"), &QAction::triggered, this, [] { AbortDeviceCommand(); });
  // "File &versions" asks nothing of the logger.

  // UpdateProfile: the check marks follow the current profile whenever the menu opens.
  connect(Menu("ProfilesMenu"), &QMenu::aboutToShow, this, [this] { UpdateProfiles(); });

  alwaysRead_.OnChange = [this] { ShowHiddenCommand("AlwaysReadDataAction", alwaysRead_.State()); };
  lowLevelFormat_.OnChange = [this] { ShowHiddenCommand("LowLevelFormatAction", lowLevelFormat_.State()); };
  // The two handlers above wait for a change, so the present states are shown once here; otherwise
  // both actions would keep whatever look they were created with.
  ShowHiddenCommand("AlwaysReadDataAction", alwaysRead_.State());
  ShowHiddenCommand("LowLevelFormatAction", lowLevelFormat_.State());
}

// A hidden command answers its key through the window's shortcut (a hidden
// action loses its own); shown in the menu, it has no key at all.
void TMainFrm::ShowHiddenCommand(const char* name, const THiddenCommandState& state) {
  QAction* a = Action(name);
  a->setVisible(state.visible);
  a->setChecked(state.checked);
  // An empty key sequence takes the key away from the action.
  a->setShortcut(state.shortcut ? DesignShortcut(name) : QKeySequence());
  // The window's shortcut is found by object name, the action's name plus "Key", as in
  // "AlwaysReadDataActionKey". Renaming either one breaks the link silently, because a missing
  // shortcut is passed over.
  if (auto* key = findChild<QShortcut*>(QString(name) + "Key")) key->setEnabled(state.shortcut);
}

// Built anew for each command, so that it carries the profile, ports and switches of that moment.
// The profile pointer is only borrowed: CurrentProfile keeps the ownership, and the environment
// must not be used once that profile is replaced.
TDeviceEnv TMainFrm::DeviceEnv() {
  TDeviceEnv env;
  env.profile = CurrentProfile.get();
  env.ports = comm_;
  env.debugMode = DebugMode;
  env.useNewDataParser = TTRSettings::UseNewDataParser;
  env.checkBluetoothLink = [this] {
    // The chooser is made at the first check and kept for later ones. It has to exist before the
    // next line, which uses its model and hands over a callback that shows it.
    if (!btChooser_) btChooser_ = std::make_unique<TfrmCfgBlueTooth>(this);
    return CheckBluetoothLink(comm_, btChooser_->Model(), [this] { return btChooser_->ShowModal(); });
  };
  return env;
}

TReadDataHost TMainFrm::ReadDataHost() {
  TReadDataHost host;
  // Reading writes a file, so its choice goes through the Save dialog; the firmware command below
  // passes the Open dialog instead.
  host.chooseFile = ChooseWith(actions_.SaveDlg);
  host.saveDirs = [this](bool open) { SaveDirs(open); };
  host.commInfo = [this](const std::string& info) { CommInfo(info); };
  host.openTQFile = [this](const std::string& fileName) { return OpenTQFile(fileName); };
  return host;
}

void TMainFrm::ReadDataExecute() {
  // The state of the hidden "always read" command goes along by pointer. Of the two reading
  // commands only this one passes it.
  ReadDataFromDevice(DeviceEnv(), ReadDataHost(), Action("ActionReadTavriLon")->text().toStdString(), &alwaysRead_);
}

void TMainFrm::ReadNewDataExecute() {
  ReadOnlyNewData(DeviceEnv(), ReadDataHost(), Action("ActionTRReadNewData")->text().toStdString());
}

void TMainFrm::ViewDeviceStatusExecute() {
  TStatusViewHost host;
  // Without this callback both thresholds keep the defaults of TStatusViewHost.
  if (OnBatteryThresholds) std::tie(host.mainBattThreshold, host.backupBattThreshold) = OnBatteryThresholds();
  host.findDeviceDetails = OnFindDeviceDetails;
  host.showStatus = OnShowStatus;
  // With no status window attached, a message naming the file takes its place, so that the command
  // still ends with a visible result.
  if (!host.showStatus)
    host.showStatus = [](TTRDataDB&, const std::string& fileName) {
      Inform(Fmt(TrS("The status of the device was read into %s, but no status window is available to show it."),
                 fileName));
    };
  ViewDeviceStatus(DeviceEnv(), host, Action("ViewTLonStatus")->text().toStdString());
}

void TMainFrm::ViewDeviceParametersExecute() {
  TParamsViewHost host;
  host.loadFromFile = OnLoadParameters;
  host.viewModal = OnViewParameters;
  // OnViewParameters is empty until SetParamCommands receives a window, and again after it
  // receives a host without one. The message then names the file, which is asked for only when the
  // message is shown.
  if (!host.viewModal)
    host.viewModal = [] {
      Inform(Fmt(TrS("The parameters of the device were read into %s, but no parameter window is available to "
                     "show them."),
                 ParamsViewIniFile()));
    };
  ViewDeviceParameters(DeviceEnv(), host, Action("ViewTLonParams")->text().toStdString());
}

void TMainFrm::ShowClockExecute() { ShowDeviceClock(DeviceEnv(), Action("ShowClock")->text().toStdString()); }

void TMainFrm::SetClockExecute() {
  // The clock is taken when the command starts.
  const std::string clock = CompactNow();
  SetDeviceClock(DeviceEnv(), Action("SetClock")->text().toStdString(), clock);
}

void TMainFrm::FormatMemoryExecute() {
  FormatDeviceMemory(DeviceEnv(), Action("FormatMemory")->text().toStdString());
}

void TMainFrm::LowLevelFormatExecute() {
  // Both format commands end in FormatDeviceMemory and differ in the action text they pass. This
  // one first needs Use() to agree; if it returns false, nothing is sent to the device.
  if (lowLevelFormat_.Use()) FormatDeviceMemory(DeviceEnv(), Action("LowLevelFormatAction")->text().toStdString());
}

// Starts no device command itself: the same object is handed to ReadDataFromDevice at the next
// full read.
void TMainFrm::AlwaysReadDataExecute() { alwaysRead_.Use(); }

void TMainFrm::DownloadFirmwareExecute() {
  DownloadDeviceFirmware(DeviceEnv(), Action("DownloadFirmwareAction")->text().toStdString(),
                         ChooseWith(actions_.OpenDlg));
}

}  // namespace tavrilon
