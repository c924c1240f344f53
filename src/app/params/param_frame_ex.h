// TParamFrameEx: the editor of one set of recording parameters on 13 tabs.
// It owns its model, offers only what the target logger supports, keeps the
// settings shown on two tabs in step, refuses to switch off a sensor that a
// scheduled period uses, and writes every edit into the model at once
// (mostly when a control loses the focus).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/params/date_time_frm.h"
#include "app/params/param_frame_logic.h"
#include "app/params/time_span_frame.h"
#include "foundation/ve_controls.h"
#include "foundation/ve_edit.h"
#include "params/parameters_ex.h"
#include "views/print/report_panel_printer.h"

class QAreaSeries;
class QChart;
class QChartView;
class QLineSeries;
class QButtonGroup;

namespace tavrilon {

class TGGVTableModel;
class TEditGGVFrm;

// Tab indexes, in the order shown.
enum TParamTab {
  tabSummary,
  tabRecord,
  tabAcc,
  tabTemp,
  tabRh,
  tabAngle,
  tabUserInfo,
  tabGPS,
  tabGSM,
  tabTilt,
  tabPressure,
  tabExtSw,
  tabSecurity,
  kParamTabCount
};

// One optional function: its Enabled box, feature and availability slot.
struct TParamFunction {
  QCheckBox* box;
  int feature;      // TFeature ordinal
  const char* key;  // device feature key
  int slot;         // index into FuncStates (1..9)
};

// A sensor's box on its own tab and its twin on the GPS or GSM tab.
struct TTwinLink {
  QCheckBox* clicked;
  QCheckBox* twin;
  QCheckBox* gate;
  QCheckBox* condition;
  std::optional<std::pair<int, int>> guard;  // feature, slot
  const char* first;
  const char* second;
};

// A sensor's boxes across the tabs and the groups its Enabled box governs.
struct TSensorLinks {
  QCheckBox* enabled;
  QCheckBox* storeGPS;
  QCheckBox* gpsTab;
  QCheckBox* sendGSM;
  QCheckBox* gsmTab;
  std::vector<QWidget*> groups;
  int feature;
};

// Whether a control of the frame is enabled with the read-only switch left
// aside.  Read only disables the tab pages, which disables every control on
// them to Qt; the set follows a control's own availability (its feature, the
// boxes it depends on), which read only does not change.
bool FrameEnabled(const QWidget* w);

class TParamFrameEx : public QWidget {
  Q_OBJECT

 public:
  explicit TParamFrameEx(QWidget* parent = nullptr);
  ~TParamFrameEx() override;

  TParametersEx9& Params() { return *params_; }
  bool IsReadOnly() const { return readOnly_; }
  void SetIsReadOnly(bool on);
  bool ShowTabMsg = true;
  bool ShowFuncMsg = false;
  bool UpdateBatteries = false;
  std::string ProdNo, MainBatt, SecBatt;
  std::array<int, 10> FuncStates{};
  std::function<void()> OnUpdBat;
  // The options' smallest acceleration registration limit for a logger's
  // maximum G (the host gives the options store's GetMinAccRegLimit).
  std::function<double(uint32_t maxG)> MinAccRegLimit;
  void SetAdvOptVisible(bool on);
  // Unit converters of the filtered edits by their tags (1 temperature, 31
  // pressure, 256 pressure slope; tags from 256 up count by 256).
  void AssignConverters();

  // Loading (the model first, then the controls) and saving.
  // `source` and `name` say where the set comes from, for the user.  A set
  // with dates a logger cannot hold has them brought within its dates, and
  // the user is told (TellDatesBroughtIn) at once, or, while
  // HoldDatesWarning is set, when the host calls it.
  void LoadFromDb(TTRDataDB& db, TSetSource source = TSetSource::Recording, const std::string& name = {});
  void LoadFromFile(const std::string& fileName);
  void LoadFromParameters(const TTRDeviceParams& p, TSetSource source = TSetSource::Unnamed);
  // The program's default set (what a new set holds without a template).
  void LoadDefaults();
  void PropagateParams();
  void SaveToFile(const std::string& fileName);
  void LoadFromStream(ByteSpan data, TSetSource source = TSetSource::Template);
  void SaveToStream(Bytes& out);
  // Tells the user which dates the last load brought within a logger's, as
  // the window shows them now (a host that starts the set now has moved
  // them since), once.
  void TellDatesBroughtIn();
  bool HoldDatesWarning = false;
  void SetDVATriggDefault();
  // Runs the exit handler of the focused control (before save, load, close).
  void CommitFocus();

  // Scheduled periods.
  void GSMAdd(bool visible);
  void GSMAddEmpty(bool visible);
  void EmptyGGV();
  void AddDefaultGGV();
  void GSMEdit();
  void GSMDelete();
  // Runs the enlarged band view; tests answer it here.
  std::function<int(QDialog&)> ExecEnlarged;
  int SelectedPeriod() const;
  void SelectPeriod(int row);

  // The mask of the functions switched on in the model.
  uint32_t EnabledSensorMask() const;
  // Leaves every control once, as a user tabbing through the frame does.
  void LeaveAllControls();

  // Summary: the plan shown now.
  const std::vector<TSummarySection>& SummaryPlan() const { return summaryPlan_; }
  void BuildSummary();
  // "Print": the sheet in the report preview (A4 portrait, "Page n/N").
  TReportPageSetup SummaryPageSetup() const;
  // The sheet as printed: a copy at its full height, the password shown only
  // when "Show Values" showed it.
  std::unique_ptr<QWidget> SummaryPrintSheet() const;
  void PrintSummary();
  // Runs the preview modally; tests answer it here.
  std::function<void(TReportPreview&)> ExecPreview;
  // The printer the user chose last, which the summary prints on (none: the
  // printing system's default).
  std::function<QPrinter*()> ChosenPrinter;
  // Pressure band as drawn now.
  const std::vector<TBandPoint>& BandPoints() const { return band_; }
  void DrawPressureBand();
  void ShowEnlargedBand();
  // The slope calculator of the pressure tab (hook for tests).
  std::function<bool(double pressure, double temperature, double& slope)> CalculateSlope;
  void SlopeCalculatorClicked();

  // ---- controls (named as the form names them) ----
  QTabWidget* PageControl;
  // record period
  QTabWidget* pcStart;
  QTabWidget* pcStop;
  TDateTimeFrm* dtStart;
  TDateTimeFrm* dtStop;
  TLLTimeSpanFrame* tsfRecDuration;
  // acceleration
  QCheckBox *cbAccEnabled, *cbAccX, *cbAccY, *cbAccZ, *cbAccAngle, *cbAccGPS, *cbAccGSM, *chbDVA;
  TVEEdit *edtAccLimitX, *edtAccLimitY, *edtAccLimitZ, *edtAccLevelX, *edtAccLevelY, *edtAccLevelZ;
  TVEEdit *edtAccTimeX, *edtAccTimeY, *edtAccTimeZ, *editDVATriggLevel;
  QLabel* LblAccRes;
  QGroupBox *gbAxis, *gbRegLimits, *gbAlarmLevel, *gbOnAccAlarm, *gbAdvOptions;
  // temperature, humidity, angle
  QCheckBox *cbTempEnabled, *cbTempGPS, *cbTempGSM;
  TLLTimeSpanFrame* tsfTemp;
  TVEEdit *edtTempLow, *edtTempHigh;
  QSpinBox* seTempAlarmInterval;
  QCheckBox *cbRhEnabled, *cbRhGPS, *cbRhGSM;
  TLLTimeSpanFrame* tsfRH;
  TVEEdit *edtRhLow, *edtRhHigh;
  QSpinBox* seRhAlarmInterval;
  QCheckBox *cbAngleEnabled, *cbAngleGPS, *cbAngleGSM;
  TLLTimeSpanFrame* tsfAngle;
  TVEEdit *edtAngleX, *edtAngleY, *edtAngleZ, *edtHorizonX, *edtHorizonY;
  QSpinBox* seAngleAlarmInterval;
  // user information
  QTextEdit* txtUserInformation;
  QLabel* lblUserInfoNotice;
  QTimer* UserInfoInputTimer;
  int userInfoCapacity = 47;
  // GPS
  QCheckBox *cbGPSEnabled, *cbGPSSpeed, *cbGPSAcc, *cbGPSTemp, *cbGPSRh, *cbGPSExtSw, *cbGPSAngle, *cbGPSPressure;
  TLLTimeSpanFrame* tsfGPS;
  QGroupBox* gbGPSSensors;
  // GSM
  QCheckBox *cbGSMEnabled, *cbGSMAcc, *cbGSMTemp, *cbGSMExtSw, *cbGSMRh, *cbGSMAngle, *cbGSMPressure;
  QComboBox* cbGSMNumber;
  TVEComboBox* cbAPN;
  QGroupBox* gbGSMSensors;
  QTableView* lvGGV;
  QPushButton *btnAdd, *btnEdit, *btnDelete;
  // tilt
  QCheckBox* cbTiltEnabled;
  QComboBox* cbTiltLevel;
  // pressure
  QCheckBox *cbPressureEnabled, *cbPressureGPS, *cbPressureGSM;
  TLLTimeSpanFrame* tsfPressure;
  TVEEdit *edtPressureHigh, *edtPressureLow, *editPressureTemp, *editPressureSlope;
  QSpinBox* sePressureAlarmInterval;
  QTabWidget* pcPressure;
  QChartView* PressureGraph;
  QPushButton* btnSlopeCalc;
  // external switch
  QCheckBox *cbExtSwitchEnabled, *cbExtSwGPS, *cbExtSwGSM;
  QLineEdit* edtSwDesc;
  QLabel* lblSwDescNotice;
  QSpinBox* seExtSwAlarmInterval;
  int userDataSize = 63;
  // security
  QLineEdit* edtPasswd;
  QLabel* lblPasswd;
  // summary
  QScrollArea* SumWin;
  QWidget* pnlSummary;
  QPushButton* btnPrint;
  QPushButton* btnShowValues;

  // The function table (acceleration, temperature, humidity, angle, GPS, GSM,
  // tilt, pressure, external switch) and the twin-box table.
  const std::vector<TParamFunction>& Functions() const { return functions_; }
  const std::vector<TTwinLink>& TwinLinks() const { return links_; }
  const std::vector<TSensorLinks>& SensorLinks() const { return sensors_; }

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUi();
  void BuildTables();
  void BindHandlers();
  void RetranslateUi();
  void Info(const std::string& text);
  void DoUpdBat();
  // The product number and batteries of the loaded details, kept for the next
  // device of the same product.
  void RememberDetails();
  // The model's record start and stop brought within the dates a logger
  // holds (the editors show no other); what moved is kept for
  // TellDatesBroughtIn.
  void BringDatesWithinLoggers(TSetSource source, const std::string& name = {});
  struct TDatesBroughtIn {
    std::vector<TDateBroughtIn> moved;
    TSetSource source = TSetSource::Unnamed;
    std::string name;
  };
  std::optional<TDatesBroughtIn> broughtIn_;

  // availability and read-only
  void ApplyFeatureAvailability(const TParamFunction& f);
  bool HasFeature(const char* key) const;
  int FeatureInt(const char* key) const;

  // linked settings
  void FunctionClicked(QCheckBox* box);
  void FunctionExit(QCheckBox* box);
  void EnableDependents(QCheckBox* box);
  void ClearLinks(QCheckBox* box);
  void LinkClicked(const TTwinLink& link);
  void GSMClicked();
  void GSMExit();
  bool GuardRefuses(int feature, std::optional<int> slot);
  void SensorBoxExit(QCheckBox* box, bool gps);
  // Exit of the GPS or GSM sensor group: grey ticks while the group is off.
  void GraySensorGroup(QGroupBox* group);
  void StoreBoxExit(QCheckBox* box, bool gps);
  void LoadAPNList();

  // write-back and corrections
  void AccLevelExit(TVEEdit* edit);
  // After a level was entered: when low lies above high, the other edit of
  // the pair (temperature 1, humidity 2, pressure 31) takes the entered value.
  void KeepOrder(TVEEdit* other, bool lowEntered, int which);
  void ReportChangedValue(TVEEdit* edit, const QString& oldText, const QString& newText);
  void DVATriggExit();
  void UserInfoTick();
  void UserInfoTyped();
  void ApplyUserInfoCapacity();
  void SwDescChanged();
  void StartPageChanged(int index);
  void StopPageChanged(int index);
  void OnStartChange();
  // The stop changed, in its editor or from code.
  void OnStopChange();
  // The record period's limits on the start and stop editors, kept in one
  // place whichever end moves: a stop no earlier than the start and no later
  // than the longest record period after it, a start no earlier than that
  // before a stop at a date (nor than `startFloor_`).
  void KeepRecordPeriodLimits();
  TDateTime startFloor_ = 0;
  bool keepingLimits_ = false;
  void OnRecDurationChange();
  void PressurePageChanged(int index);

  // periods
  void RefreshPeriods(bool selectLast);
  TFeatures CollectGSMAlarms() const;
  void UpdatePeriodActions();

  void RefreshSummaryView();
  // Fills `sheet` with the heading and the sections of the plan.
  void FillSummarySheet(QWidget* sheet, bool secretsShown, bool stretch) const;
  // A chart of the band between two boundary series (grey, half transparent).
  static QChart* BandChart(QLineSeries* lower, QLineSeries* upper, QMargins margins, QAreaSeries** band);

  std::unique_ptr<TParametersEx9> params_;
  bool readOnly_ = false;
  bool loading_ = false;
  void OnExit(QWidget* w, std::function<void()> handler);
  // The exit handlers of `control`; a failure is shown.
  void RunExitHandlers(QObject* control);
  const TSensorLinks* SensorOf(QCheckBox* enabled) const;
  const TParamFunction* FunctionOf(QCheckBox* box) const;
  void UpdateDependents();
  void AccDependents(bool switchedOn);
  std::vector<TSensorLinks> sensors_;
  std::vector<std::pair<QObject*, std::function<void()>>> exits_;
  // The control with an exit handler that the focus entered last.  Only it is
  // left: a focus that a correction sends back while Qt is still moving it on
  // takes it away from the next control before that control ever had it.
  QObject* entered_ = nullptr;
  std::vector<TParamFunction> functions_;
  std::vector<TTwinLink> links_;
  TGGVTableModel* periodsModel_ = nullptr;
  std::vector<TSummarySection> summaryPlan_;
  // Leaving the sensor groups; cut before the controls go.
  QMetaObject::Connection focusLink_;
  std::vector<TBandPoint> band_;
  QLineSeries* bandLower_ = nullptr;
  QLineSeries* bandUpper_ = nullptr;
  QAreaSeries* bandArea_ = nullptr;
  int userInfoTicks_ = 0;
  std::vector<QWidget*> ignoreRows_;
  std::vector<QWidget*> accYZRows_;
  std::vector<QWidget*> accTimeX_;
  std::vector<QWidget*> dvaTrigg_;
  QWidget* tabPages_[kParamTabCount] = {};
};

}  // namespace tavrilon
