// TDeviceDetailsFrmEx: the dialog that shows and edits what is known of one
// logger (name, password, SIM PIN, own number, APN, product and batteries,
// e-mail list, features).  It works on a copy of the details it is given: OK
// hands the edited state back, Cancel leaves the given details as they were.
// Created once at start; it keeps the product and battery tables of
// "tavrilon.ini" up to date.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "params/device_details.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavrilon {

class TVEEdit;
class TVEIniFile;

class TDeviceDetailsFrmEx : public QDialog {
  Q_OBJECT

 public:
  // `iniPath`: the settings ini (the configuration folder's "tavrilon.ini" by default).
  explicit TDeviceDetailsFrmEx(QWidget* parent = nullptr, std::string iniPath = {});
  ~TDeviceDetailsFrmEx() override;

  // Edits `details` modally; on OK they take the edited state.  Returns the
  // modal result (QDialog::Accepted or Rejected).
  int EditDeviceDetails(ITRDeviceDetails& details);

  void SetDebugMode(bool on) { debugMode_ = on; }

  // ---- the steps of a use, for the window and its tests
  // Loads the controls from a working copy of `details` (nothing: drops the copy).
  void SetDeviceDetails(ITRDeviceDetails* details);
  // The working copy being edited.
  ITRDeviceDetails* WorkingCopy() const { return copy_.get(); }
  // What showing the dialog does: debug edits and the operator list.
  void PrepareShow();
  // OK: writes the controls into the working copy.
  void WriteControls();
  void SetShowGSM(bool show);
  void SetShowServer(bool show);
  void RefreshFeaturesList();

  // Name translations of the feature grid through the feature-name table:
  // forward key -> caption -> long caption, back the other way; both stop
  // where a name maps to itself or comes round again.
  static std::string FeatureDisplayName(const std::string& name);
  static std::string FeatureKeyOfName(const std::string& name);

  // The e-mail list's text limit (0: none).
  int EmailLimit() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void BuildForm();
  // The dialog's width: its design width or what both battery boxes side by
  // side need, whichever is more.
  int WidthWithBothBatteries() const;
  void RetranslateUi();
  void ProductChange();
  void BatteryChange(bool secondary);
  void SubscriptionChange();
  void FeaturesChanged();
  void AddEmail();
  void RemoveEmail();
  void AddFeatureRow();
  void DeleteFeatureRow();
  bool eventFilter(QObject* watched, QEvent* event) override;
  std::string IniValue(const std::string& section, const std::string& key, const std::string& def) const;

  std::string iniPath_;
  std::unique_ptr<TVEIniFile> ini_;
  TRDeviceDetailsPtr copy_;
  bool debugMode_ = false;
  bool loadingFeatures_ = false;

  QGroupBox* gbDeviceDetails_ = nullptr;
  QLineEdit* deviceNameEdt_ = nullptr;
  QLineEdit* deviceSerialEdt_ = nullptr;
  QLineEdit* lastSeenEdt_ = nullptr;
  QLineEdit* passwordEdt_ = nullptr;
  QLabel* pinLbl_ = nullptr;
  TVEEdit* pinEdt_ = nullptr;
  QLabel* gsmNumberLbl_ = nullptr;
  TVEEdit* gsmNumberEdt_ = nullptr;
  QComboBox* cbProd_ = nullptr;
  QGroupBox* gbBatt2_ = nullptr;
  QComboBox* cbBatt_ = nullptr;
  QComboBox* cbBatt2_ = nullptr;
  QGroupBox* gbGSMSubscription_ = nullptr;
  QComboBox* cbGSMSubscriptions_ = nullptr;
  QLabel* lblGSMSubscriptionInfo_ = nullptr;
  QTableWidget* sgFeatures_ = nullptr;
  QGroupBox* gbServer_ = nullptr;
  QComboBox* cbEmailList_ = nullptr;
  QCheckBox* cbClearData_ = nullptr;
  QCheckBox* cbNewData_ = nullptr;
};

}  // namespace tavrilon
