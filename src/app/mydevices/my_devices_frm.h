// TMyDevicesFrm ("My Tavrilon Devices"): the register of known loggers in a
// table under filter tabs, with the commands to read a logger into it ("&Add"),
// to edit ("&Details"), delete and create entries, and the device selection
// other windows run.  Created once at start; while it exists the register is
// published to the communication layer and the parameter conversions.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "params/my_devices_register.h"

class QPushButton;
class QTabBar;
class QTableView;

namespace tavrilon {

class TCommSettingsModule;
class TDeviceDetailsFrmEx;
class TMyDevicesModel;
class TMyDevicesProxy;
class TProgressHandlerForm;
class TTQ52Utils;
class TTRRegistry;

struct TMyDevicesServices {
  // The settings store of the register (SettingsRegistry() when none is given).
  std::shared_ptr<TTRRegistry> store;
  // The details dialog of "&Details".
  TDeviceDetailsFrmEx* detailsFrm = nullptr;
  // The port list: its port is marked in use while "&Add" runs.
  TCommSettingsModule* ports = nullptr;
  // The current profile's device API (none: "&Add" does nothing).
  std::function<TTQ52Utils*()> api;
  // The progress window (GetProgressHandlerForm() when none is given).
  TProgressHandlerForm* progress = nullptr;
  // The link of the current profile ("Bluetooth", ...); none: the port list's.
  std::function<std::string()> linkType;
  bool debugMode = false;
};

class TMyDevicesFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TMyDevicesFrm(QWidget* parent, TMyDevicesServices services);
  ~TMyDevicesFrm() override;

  TMyDevicesRegister& Register() const { return *reg_; }
  std::shared_ptr<TMyDevicesRegister> SharedRegister() const { return reg_; }

  // The window as the register ("My &Devices").
  int ShowRegister();
  // The window as a device selection; `serial` >= 0 is located first.
  int SelectModal(int32_t serial);
  TRDeviceDetailsPtr CurrentDeviceDetails() const { return reg_->CurrentDeviceDetails(); }
  bool SelectMode() const { return isSelectModal_; }
  void SetDebugMode(bool on) { services_.debugMode = on; }

  // ---- commands (the buttons' handlers)
  void AddExecute();
  void DetailsExecute();
  void DeleteExecute();
  void CreateExecute();
  // What showing the window does; the tests call it without showing.
  void FormShow(bool selectMode);
  void SetTab(int tab);

  QTableView& Grid() const { return *grid_; }
  QTabBar& Tabs() const { return *tabs_; }
  TMyDevicesProxy& Proxy() const { return *proxy_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildForm();
  void RetranslateUi();
  void UpdateActions();
  void ApplyResizeRule();
  void SyncCurrentRow();
  void SelectSourceRow(int row);
  // The add batch; false when it did not run (no API, no radio).
  bool RunAddBatch(const std::string& parFile, const std::string& iniFile);
  void AddCompleted(const std::string& iniFile);

  TMyDevicesServices services_;
  std::shared_ptr<TMyDevicesRegister> reg_;
  TMyDevicesModel* model_ = nullptr;
  TMyDevicesProxy* proxy_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  QPushButton* addBtn_ = nullptr;
  QPushButton* detailsBtn_ = nullptr;
  QPushButton* deleteBtn_ = nullptr;
  QPushButton* createBtn_ = nullptr;
  QPushButton* cancelBtn_ = nullptr;
  QPushButton* selectBtn_ = nullptr;
  bool isSelectModal_ = false;
  bool syncingTab_ = false;
};

}  // namespace tavrilon
