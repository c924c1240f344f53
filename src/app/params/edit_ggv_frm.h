// TEditGGVFrm ("Edit GSM Alarm Parameters"): one scheduled GSM/GPS period:
// its end, the sensors that may raise alarms, the GPS options, flight mode,
// and when the GSM modem takes calls.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <functional>

#include "app/params/date_time_frm.h"
#include "app/params/param_frame_logic.h"
#include "app/params/time_span_frame.h"
#include "params/ggv_item.h"

class QChartView;
class QPieSeries;

namespace tavrilon {

class TEditGGVFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TEditGGVFrm(QWidget* parent = nullptr);

  // The working copy: the creator assigns the period into it before Exec and
  // reads it after OK.
  TGGVItem_v4& GGVItem() { return item_; }
  // False for the last period: its end cannot be edited.
  void SetIsLastItem(bool on);
  // The latest stop the period may have (the record's stop, to which a later
  // one would be cut): To refuses later ones and names it.  0: the last date
  // a logger holds.
  void SetLatestStop(TDateTime stop) { latestStop_ = stop; }
  void SetAvailableFeatures(TFeatures features);
  bool GPSEnabled() const { return gpsEnabled_; }
  void SetGPSEnabled(bool on) { gpsEnabled_ = on; }
  TTimeSpan* Duration() const { return tsDuration_; }
  QCheckBox* FlightModeBox() const { return cbFlightMode_; }

  // Fills the controls from the period, runs the dialog modally (through
  // ExecHook when set) and returns its result.
  int Exec();
  static std::function<int(TEditGGVFrm&)> ExecHook;

  // The slices of the pie as drawn now.
  TPieValues PieValues() const { return pie_; }

  // Controls, for the frame and for tests.
  // "From": the period's start as the date editors show it.
  QLabel* StartLabel() const { return lblStartDate_; }
  TDateTimeFrm* StopEditor() const { return dtStop_; }
  // Says why "To" shows another date than the one entered; hidden otherwise.
  QLabel* StopNote() const { return dtStop_->RefusalLabel(); }
  TTimeSpan* OnTime() const { return tsGSMOn_; }
  TTimeSpan* Period() const { return tsGSMIntervall_; }
  QCheckBox* ReceiveCalls() const { return cbGSMEnabled_; }
  QCheckBox* SendPeriodic() const { return chbGSMNewData_; }
  QRadioButton* EntireTimespan() const { return rbGSMOn_; }
  QRadioButton* Periodic() const { return rbGSMIntervall_; }
  QCheckBox* GPSOnBox() const { return cbGPSOn_; }
  QCheckBox* GPSRequiredBox() const { return cbGPSRequired_; }
  // The alarm-source boxes: Acc, Temp, Humidity, Angle, External switch, Pressure.
  const std::array<QCheckBox*, 6>& AlarmBoxes() const { return alarmBoxes_; }
  QPushButton* OkButton() const { return ok_; }
  QChartView* PieView() const { return pieView_; }

  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void RetranslateUi();
  void LoadControls();
  // A stop entered before the period's start is brought to the start, and
  // the line under "To" says so.
  void StopChanged(QObject* sender);
  void StoreControls();
  void ApplyFlightMode(bool on);
  void ReceiveCallsClicked();
  void PeriodicControls(bool periodic);
  void OnTimeChanged();
  void PeriodChanged();
  void DrawPie();

  TGGVItem_v4 item_;
  TDateTime latestStop_ = 0;
  bool gpsEnabled_ = false;
  std::array<bool, 6> alarmEnabled_{};
  std::array<bool, 2> gpsBoxEnabled_{};

  QGroupBox* gbTimespan_;
  QGroupBox* gbFlight_;
  QGroupBox* gbAlarms_;
  QGroupBox* gbGPS_;
  QGroupBox* gbGSM_;
  QLabel* lblFrom_;
  QLabel* lblStartDate_;
  QLabel* lblTo_;
  QLabel* lblTo2_;
  QLabel* lblForT_;
  QWidget* dateRow_;
  QWidget* durationRow_;
  TDateTimeFrm* dtStop_;
  TTimeSpan* tsDuration_;
  QCheckBox* cbFlightMode_;
  QLabel* lblOnly_;
  std::array<QCheckBox*, 6> alarmBoxes_{};
  QCheckBox* cbGPSOn_;
  QCheckBox* cbGPSRequired_;
  QCheckBox* cbGSMEnabled_;
  QCheckBox* chbGSMNewData_;
  QRadioButton* rbGSMOn_;
  QRadioButton* rbGSMIntervall_;
  TTimeSpan* tsGSMOn_;
  QLabel* lblEvery_;
  TTimeSpan* tsGSMIntervall_;
  QChartView* pieView_;
  QPieSeries* pieSeries_;
  TPieValues pie_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace tavrilon
