// The interval editors: days, hours and minutes over a 16-bit interval code.
// TLLTimeSpanFrame sits on the parameter editor frame (sample intervals and
// the recording duration); TTimeSpan on the scheduled item editor.
#pragma once

#include <QLabel>
#include <QSpinBox>
#include <QWidget>
#include <functional>

#include "app/params/time_span_logic.h"

namespace tavrilon {

class TSpanEditorBase : public QWidget {
  Q_OBJECT

 public:
  using Handler = std::function<void(QObject* sender)>;

  bool ExtInterval() const { return code_.ExtInterval(); }
  void SetExtInterval(bool on);
  TResolution Resolution() const { return code_.Resolution(); }
  int Value() const { return code_.Value(); }
  void SetValue(int code);
  TDateTime DateTimeValue() const { return code_.DateTimeValue(); }
  void SetDateTimeValue(TDateTime days);
  void SetMaxDuration(TDateTime days) { code_.SetMaxDuration(days); }
  const TIntervalCode& Code() const { return code_; }
  // Reads the three fields into the interval.
  virtual void UpdateTime();

  QSpinBox* DaysEdit() const { return days_; }
  QSpinBox* HoursEdit() const { return hours_; }
  QSpinBox* MinutesEdit() const { return minutes_; }

 protected:
  TSpanEditorBase(TIntervalEditorKind kind, QWidget* parent);
  void changeEvent(QEvent* event) override;
  void RetranslateUi();
  // Shows the stored interval in the fields, signals blocked.
  void RefreshFields();
  void RefreshVisibility();
  TSpanFields ReadFields() const;
  void ZeroNegativeField(QSpinBox* spin);

  TIntervalCode code_;
  QWidget* daysPanel_;
  QWidget* hoursPanel_;
  QWidget* minutesPanel_;
  QLabel* daysLabel_;
  QLabel* hoursLabel_;
  QLabel* minutesLabel_;
  QSpinBox* days_;
  QSpinBox* hours_;
  QSpinBox* minutes_;
};

class TLLTimeSpanFrame : public TSpanEditorBase {
  Q_OBJECT

 public:
  explicit TLLTimeSpanFrame(QWidget* parent = nullptr);

  // Raised after a field's edit changed the interval (once it ended: Enter,
  // leaving the field or a step), and after a field was left; the sender is
  // the field.
  Handler OnEditChange;
  Handler OnEditExit;

  void UpdateTime() override;

 private:
  void FieldChanged(QSpinBox* spin);
  void FieldLeft(QSpinBox* spin);

  bool noUpdate_ = false;
};

class TTimeSpan : public TSpanEditorBase {
  Q_OBJECT

 public:
  explicit TTimeSpan(QWidget* parent = nullptr);

  // Call after ExtInterval is set: the widest range of the mode, interval 0.
  void Init();
  // Raised after any field's edit ended with a change; the sender is the span.
  Handler OnChange;

 private:
  void FieldChanged(QSpinBox* spin);
  void FieldLeft(QSpinBox* spin);
};

}  // namespace tavrilon
