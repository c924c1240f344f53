// TParamFrmEx: the parameter window.  One modal dialog, made once at start,
// that shows a parameter set in the editor frame under a header naming the
// target logger with its estimated battery use, and saves the set or hands
// it to the load into a logger.  Each use fills it (read only), then one of
// the modal runs shows it.
#pragma once

#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "app/params/param_frame_ex.h"
#include "app/params/param_load_checks.h"
#include "app/params/param_frm_logic.h"
#include "app/shell/file_dialog_state.h"

namespace tavrilon {

class TTRDataDB;
class TTRDeviceParams;

// A gradient bar without text and a marker of the peak (the total use).
class TBatteryBar : public QWidget {
 public:
  explicit TBatteryBar(QWidget* parent = nullptr);
  int Maximum() const { return maximum_; }
  void SetMaximum(int v);
  double Position() const { return state_.value; }
  const TBatteryBarState& State() const { return state_; }
  void SetState(const TBatteryBarState& state);
  QColor StartColor() const;
  QColor EndColor() const { return endColor_; }
  void SetEndColor(QColor c) { endColor_ = c; }
  // Horizontal pixel of a value, inside the frame.
  int PixelOf(double value) const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int maximum_ = 100;
  TBatteryBarState state_;
  QColor endColor_ = Qt::red;
};

// What the window uses of the program's other windows.
struct TParamFrmServices {
  // My Devices as a device selection with `serial` preselected; the chosen
  // details, or none when cancelled.
  std::function<TRDeviceDetailsPtr(int32_t serial)> selectDevice;
  // The device details dialog on the set's details; its modal result.
  std::function<int(ITRDeviceDetails&)> editDeviceDetails;
  // My Devices' comparisons (true: the set's details changed) and store.
  std::function<bool(ITRDeviceDetails&)> updateDeviceDetails;
  std::function<bool(ITRDeviceDetails&)> updateMyDevices;
  std::function<void(ITRDeviceDetails&)> storeDeviceDetails;
  // The options' smallest acceleration registration limit for a maximum G.
  std::function<double(uint32_t maxG)> minAccRegLimit;
  // The printer the user chose last, which the summary prints on (none: the
  // printing system's default).
  std::function<QPrinter*()> printer;
};

class TParamFrmEx : public QDialog {
 public:
  explicit TParamFrmEx(QWidget* parent = nullptr, TParamFrmServices services = {});
  ~TParamFrmEx() override;

  // ---- filling (read only until a modal run makes the set editable)
  void LoadFromFile(const std::string& fileName);
  void LoadFromFile(const std::string& fileName, TRDeviceDetailsPtr details);
  void LoadFromStream(const QByteArray& stream, const std::string& name = "(TStream)");
  // `source` says where the set comes from; a recording is named by `name`.
  void LoadFromParameters(const TTRDeviceParams& params, const std::string& name = "(TParameters)",
                          TSetSource source = TSetSource::Unnamed);
  void LoadFromDb(TTRDataDB& db, const std::string& name = "(TParameters)", TSetSource source = TSetSource::Recording);
  // Fills with the program's default set.
  void LoadDefaults(const std::string& name);
  void SaveToFile(const std::string& fileName);
  QByteArray SaveToStream();

  // ---- modal runs; each returns the modal result
  int NewModal(const std::string& title);
  // Cancel (mrCancel) without showing when no target device was chosen.
  int EditModal(const std::string& title, bool adjustStartStop);
  int ViewModal(const std::string& title);
  // Edits a profile's template: `stream` (or `templateDb` when it is empty or
  // unreadable) for a placeholder device; Save hands the new stream to `store`.
  int EditTemplate(const QByteArray& stream, TTRDataDB& templateDb, const std::string& profileName,
                   std::function<void(const QByteArray&)> store);

  // ---- state
  TParamFrameEx& Frame() const { return *frame_; }
  TParametersEx9& Params() const { return frame_->Params(); }
  bool IsReadOnly() const { return readOnly_; }
  void SetIsReadOnly(bool on);
  const std::string& ParamsName() const { return paramsName_; }
  const std::string& ModalTitle() const { return modalTitle_; }
  bool EditsTemplate() const { return static_cast<bool>(storeTemplate_); }
  TDateTime DeviceTime = 0;

  // The load into a logger once the window has checked and prepared the set
  // (marks the port, queries the logger, runs the batch), plugged in by the
  // program; `boxes` are the frame's "Enabled" boxes.
  std::function<void(TParamFrmEx&, const TLoadSwitches& boxes)> OnLoad;
  // The save dialog ("Save Parameter File").
  TFileDialogState SaveDlg;

  // ---- parts, as the form names them
  QGroupBox* gbTarget;
  QLabel* lblDeviceName;
  QPushButton* btnSelectDevice;
  QPushButton* btnDeviceDetails;
  QLabel* lblUsage;
  TBatteryBar* pbMain;
  TBatteryBar* pbSecond;
  QLabel* lblMainType;
  QLabel* lblSecondType;
  QPushButton *btnOpen, *btnSave, *btnRead, *btnLoad, *btnClose;
  QAction* LoadParametersAction;

  // ---- what the window does
  void UpdateCaption();
  void UpdateDeviceInfo();
  void UpdateBatteryCapacity();
  void UpdateBatteryUsage();
  bool SelectDevice();
  void DeviceDetailsClicked();
  // "&Save"; false when nothing was saved.
  bool SaveClicked();
  // "&Load" (LoadParametersAction): alarm number, APN, checks, the offer to
  // save and a scheduled item for this load only, then OnLoad.
  void LoadClicked();
  TLoadSwitches LoadSwitches() const;
  // Whether the window may close (asks to save a modified set).
  bool FormCloseQuery();
  void RetranslateUi();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Input in the window asks for the idle update of the usage text.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildUi();
  void InternalLoadFromFile(const std::string& fileName);
  void Filled(const std::string& name);
  void FillApnList();
  void UpdateBatteryBar(TBatteryBar* bar, int bat, const char* usedKey, uint64_t total);
  // The set written where it belongs: the template's store or a chosen file.
  // False when the user chose no file; raises on failure.
  bool SaveSet();
  std::string PageCaption(int page) const;
  // Widens the window until the shown tabs' captions stand side by side, as
  // far as the screen allows; a narrower screen keeps the tab bar's arrows.
  void FitTabs();

  TParamFrmServices services_;
  TParamFrameEx* frame_;
  QTimer* idle_;
  std::string paramsName_;
  std::string modalTitle_ = "Edit";
  bool readOnly_ = true;
  std::function<void(const QByteArray&)> storeTemplate_;
};

}  // namespace tavrilon
