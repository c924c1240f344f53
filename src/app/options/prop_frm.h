// TPropFrm: the options dialog ("Properties").  Made once at start-up, it lives
// until the program ends and is the in-memory store of every user option: an
// option's current value is the state of its control, which other windows read
// directly (the controls below carry the names they look for), together with
// the getters.  Loading and saving go through the widget-free option model
// (option_values.h) and the communication lists (comm_options.h).
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QFont>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options/comm_options.h"
#include "app/options/option_values.h"
#include "foundation/mm_to_pix.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace tavrilon {

class TAccFilterList;
class TCommSettingsModule;
class TProfile;
class TRadioGroup;
class TTRAccFilterFrame;
class TTRDataDB;
class TVEEdit;

// What the options store needs of the rest of the program; every member may be
// left empty.
struct TPropFrmServices {
  // The current connection profile; null (or no function): none.
  std::function<TProfile*()> currentProfile;
  // Whether a data window is open ("Use new data parser" may change only without one).
  std::function<bool()> hasDataWindows;
  // The application's port list; CommSettingsModule() when not given.
  std::function<TCommSettingsModule*()> commSettings;
  // Where the port lists come from (the machine's sysfs tree by default).
  TPortScanOptions ports;
};

class TPropFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TPropFrm(QWidget* parent = nullptr, TPropFrmServices services = {}, bool debugMode = false);
  ~TPropFrm() override;
  TPropFrm(const TPropFrm&) = delete;
  TPropFrm& operator=(const TPropFrm&) = delete;

  // Debug mode shows the "Extras" and "Error Reporting" pages and the time-error boxes.
  void SetDebugMode(bool on);
  bool DebugMode() const { return debugMode_; }
  void SetServices(TPropFrmServices services);

  // Reads every option from the settings store into the controls, then applies
  // them to TTRSettings.  A failure ends the load at that step with the warning
  // "<message>\r\nDefault values will be used."; the controls after it keep their state.
  void LoadFromRegistry();
  // Writes every option; false when something could not be written (each
  // failure is reported; the parameter template's values are reported on
  // their own and the save goes on past them).
  bool SaveToRegistry();
  // Copies the display and import options into TTRSettings.
  void ApplyAppSettings();
  // "Load &defaults" after the confirmation: every control returns to its
  // default; the store is changed only when the dialog is closed with OK.
  void ResetToDefaults();
  // Shows the dialog modally as the "Propert&ies" command does: reload, run,
  // then save on OK or reload on Cancel.  Returns the dialog's result.
  int Execute();

  // The controls' state as the option model has it, and back.
  TOptionValues Values() const;
  void SetValues(const TOptionValues& values);

  // The legacy parameter template (device blocks read from "Params").
  TTRDataDB& Db() { return *db_; }
  // The parameter template of the current connection profile (filled from the
  // store's own template when the profile's is empty); the store's own without
  // a profile.
  QByteArray ParamStream();
  // Replaces that template (the parameter window's save of the template).
  void SetParamStream(const QByteArray& bytes);
  // Raised by "&Edit template for new parameter files".
  std::function<void()> OnEditTemplate;

  // Battery warning thresholds in volts.
  double MainBattThreshold() const;
  double BackupBattThreshold() const;
  int InitActiveAccFilter() const { return GetInitActiveAccFilter(); }
  // 3 for D, 2 for C, 1 for B, 0 for A (the highest marked letter wins), -1 for none.
  int GetInitActiveAccFilter() const;
  // Marks one of A..D (0..3) and unmarks the others; any other index unmarks all.
  void SetInitActiveAccFilter(int index);
  // Copies frames A..D into the list's filters "A".."D"; false for a list of
  // fewer than four filters, which stays unchanged.
  bool GetDefaultFilterValues(TAccFilterList& filters) const;
  // The lowest acceleration a device registers, in g.
  double GetMinAccRegLimit(uint32_t maxG) const;
  // The graph font: Liberation Sans Narrow, 9 px, unless the user picked another.
  QFont GraphFont() const { return graphFont_; }
  bool GraphFontPicked() const { return graphFontPicked_; }
  // The printer setup of "P&rinter Setup"; the printer it sets up.
  bool RunPrinterSetup();
  QPrinter& Printer();

  // The communication lists behind the link, protocol and port controls.
  const TCommOptions& CommOptions() const { return comm_; }
  // The link-change handler: fills the port list of the chosen link.
  void LinkChanged();

  // ---- controls other windows read (see option_values.h for their options)
  QTabWidget* PageControl = nullptr;
  TRadioGroup* rgrpPressureUnit = nullptr;
  TRadioGroup* rgrpTempUnit = nullptr;
  QCheckBox* ShowNearBox = nullptr;
  QCheckBox* ShowGPSErrorsBox = nullptr;
  QCheckBox* chbAutoMap = nullptr;
  QCheckBox* AccBox = nullptr;
  QCheckBox* TempBox = nullptr;
  QCheckBox* RhBox = nullptr;
  QCheckBox* PressureBox = nullptr;
  QCheckBox* ZeroBox = nullptr;
  TVEEdit* AccWidthEdt = nullptr;
  TVEEdit* AccMax = nullptr;
  TVEEdit* AccMin = nullptr;
  TVEEdit* AccStep = nullptr;
  TVEEdit* RhMax = nullptr;
  TVEEdit* RhMin = nullptr;
  TVEEdit* RhStep = nullptr;
  TVEEdit* TempMax = nullptr;
  TVEEdit* TempMin = nullptr;
  TVEEdit* TempStep = nullptr;
  TVEEdit* PressureMax = nullptr;
  TVEEdit* PressureMin = nullptr;
  TVEEdit* PressureStep = nullptr;
  QComboBox* InitScale = nullptr;
  QCheckBox* cbIgnoreTimeError = nullptr;
  QCheckBox* cbSkipTimeError = nullptr;
  QCheckBox* cbSkipWithin = nullptr;
  QCheckBox* cbClampRh = nullptr;
  QComboBox* cbLink = nullptr;
  QComboBox* cbProtocol = nullptr;
  QComboBox* SerialBox = nullptr;
  QLineEdit* DataSepEdt = nullptr;
  QLineEdit* GPSEdt = nullptr;
  QRadioButton* rbGPSOpenSM = nullptr;
  QRadioButton* rbGPSExternalMap = nullptr;
  QCheckBox* chbUTCGSM = nullptr;
  QCheckBox* chbUTCConvertLocal = nullptr;
  QCheckBox* MarginUseBox = nullptr;
  TVEEdit* MarginTop = nullptr;
  TVEEdit* MarginBottom = nullptr;
  TVEEdit* MarginLeft = nullptr;
  TVEEdit* MarginRight = nullptr;
  QCheckBox* ShowBreaksBox = nullptr;
  QCheckBox* chbGraphOptLegend = nullptr;
  QCheckBox* chbGraphOptParams = nullptr;
  QCheckBox* chbGraphOptMinMax = nullptr;
  QCheckBox* chbProjRptEventSummary = nullptr;
  QCheckBox* chbProjRptTop10Acc = nullptr;
  QCheckBox* chbProjRptAccHistogram = nullptr;
  QCheckBox* chbProjRptLegend = nullptr;
  QCheckBox* chbProjRptSumGraph = nullptr;
  QCheckBox* chbProjRptSensorGraphs = nullptr;
  QCheckBox* ExclFirstAccBox = nullptr;
  TVEEdit* ExclFirstAccEdt = nullptr;
  QCheckBox* cbDontTouchAccLength = nullptr;
  QCheckBox* cbRawRh = nullptr;
  QCheckBox* cbUseNewDataParser = nullptr;
  QSpinBox* seBattLevel = nullptr;
  QSpinBox* seBackupLevel = nullptr;
  TVEEdit* edtMinAccRegLimit = nullptr;
  TVEEdit* edtMinAccRegLimit2 = nullptr;
  TTRAccFilterFrame* FilterA = nullptr;
  TTRAccFilterFrame* FilterB = nullptr;
  TTRAccFilterFrame* FilterC = nullptr;
  TTRAccFilterFrame* FilterD = nullptr;
  QCheckBox* cbErrorReportingEnabled = nullptr;
  QLineEdit* edtErrorReportHostname = nullptr;
  QLineEdit* edtErrorReportPort = nullptr;
  QLineEdit* edtErrorReportUsername = nullptr;
  QLineEdit* edtErrorReportPassword = nullptr;

  void RetranslateUi();

 protected:
  void changeEvent(QEvent* event) override;
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Ui;
  void BuildUi();
  void Connect();
  void OnShow();
  TProfile* CurrentProfile() const;
  TCommSettingsModule* CommSettings() const;
  void ValuesToControls(const TOptionValues& v);
  TOptionValues ControlsToValues() const;
  void CommToControls();
  void UnitClicked(bool temperature, int index);
  void TimeErrorBoxesChanged();
  void ExclFirstAccChanged();
  TScaleTexts ScaleTexts() const;
  void CheckScaleRanges();
  void CheckRhEdit(TVEEdit* edit);
  void MarginStep(TVEEdit* edit, int delta);
  void SelectFont();
  void LoadDefaultsClicked();
  void ShowGraphMenu(const QPoint& pos);
  void FilterActiveClicked(TTRAccFilterFrame* frame);
  void NextInterval(TTRAccFilterFrame* from, TTRAccFilterFrame* to);
  void ReloadApn();
  void ApnRowSelected();
  void ApnAdd();
  void ApnRemove();
  void ErrorReportPageEntered();

  TPropFrmServices services_;
  bool debugMode_ = false;
  bool placed_ = false;  // shown once: its place is worth keeping
  std::unique_ptr<Ui> ui_;
  std::unique_ptr<TTRDataDB> db_;
  QByteArray templateStream_;
  TCommOptions comm_;
  QFont graphFont_;
  bool graphFontPicked_ = false;
  // "Load &defaults" was confirmed: OK rewrites "\Settings\Properties" from scratch.
  bool resetPending_ = false;
  // The options as this showing began, for Cancel.
  std::optional<TOptionValues> shownValues_;
  std::unique_ptr<QPrinter> printer_;
  QMetaObject::Connection focusWatch_;
};

}  // namespace tavrilon
