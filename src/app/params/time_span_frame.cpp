/*
 * Lets the user edit an interval as days, hours and minutes. The interval itself lives in code_;
 * the spin boxes only show it and supply new numbers. An edit runs through FieldChanged and
 * UpdateTime into code_, then the callback tells the owner. In the other direction the setters
 * change code_ and RefreshFields writes it back with signals blocked, so a value set by the
 * program raises no callback. The base builds the widgets, and the two derived editors connect the
 * signals and decide when fields are refreshed.
 */
#include "app/params/time_span_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace tavrilon {

namespace {

QSpinBox* MakeSpin(QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  // The fields have no range of their own: the interval clamps what they give.
  spin->setRange(-999999, 9999999);
  // A field's edit ends as a date's does: Enter, leaving it or a step.  The
  // interval, and what follows it (a record stop, the periods it cuts, the
  // other span of a GSM period), takes the number once it is typed, never
  // the digits on its way ("1" of "100" days is not a day).
  spin->setKeyboardTracking(false);
  spin->setMinimumWidth(60);
  return spin;
}

// Caps at the top of the spin boxes' range while the value still has 64 bits, so a large count is
// not cut by the cast.
int Clip(int64_t v) { return static_cast<int>(std::min<int64_t>(v, 9999999)); }

}  // namespace

TSpanEditorBase::TSpanEditorBase(TIntervalEditorKind kind, QWidget* parent) : QWidget(parent), code_(kind) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  // Fills the member pointers through references; the order of the calls below is the order of the
  // fields on screen.
  const auto panel = [&](QWidget*& p, QLabel*& label, QSpinBox*& spin) {
    p = new QWidget(this);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 4, 0);
    label = new QLabel(p);
    spin = MakeSpin(p);
    label->setBuddy(spin);
    l->addWidget(label);
    l->addWidget(spin, 1);
    row->addWidget(p);
  };
  panel(daysPanel_, daysLabel_, days_);
  panel(hoursPanel_, hoursLabel_, hours_);
  panel(minutesPanel_, minutesLabel_, minutes_);
  row->addStretch(1);
  // The labels have no text until this call.
  RetranslateUi();
}

void TSpanEditorBase::RetranslateUi() {
  daysLabel_->setText(tr("Days:"));
  hoursLabel_->setText(tr("Hours:"));
  minutesLabel_->setText(tr("Minutes:"));
}

void TSpanEditorBase::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void TSpanEditorBase::RefreshFields() {
  const TSpanFields f = code_.Fields();
  for (auto [spin, v] : {std::pair{days_, f.days}, {hours_, f.hours}, {minutes_, f.minutes}}) {
    // Without the block each setValue would come back as an edit, and code_ would be read from
    // fields only partly refreshed.
    const QSignalBlocker block(spin);
    spin->setValue(Clip(v));
  }
}

// Hours are not switched here; code_ decides only about days and minutes.
void TSpanEditorBase::RefreshVisibility() {
  daysPanel_->setVisible(code_.DaysVisible());
  minutesPanel_->setVisible(code_.MinutesVisible());
}

TSpanFields TSpanEditorBase::ReadFields() const { return {days_->value(), hours_->value(), minutes_->value()}; }

// The range allows negative numbers, so a step down from 0 gives -1, which is put back to 0 here
// without a second change signal.
void TSpanEditorBase::ZeroNegativeField(QSpinBox* spin) {
  if (spin->value() >= 0) return;
  const QSignalBlocker block(spin);
  spin->setValue(0);
}

void TSpanEditorBase::SetExtInterval(bool on) {
  code_.SetExtInterval(on);
  RefreshVisibility();
  RefreshFields();
}

// The code can change which panels apply, so the visibility is refreshed along with the numbers.
void TSpanEditorBase::SetValue(int code) {
  code_.SetValue(code);
  RefreshVisibility();
  RefreshFields();
}

void TSpanEditorBase::SetDateTimeValue(TDateTime days) {
  code_.SetDateTimeValue(days);
  RefreshFields();
}

void TSpanEditorBase::UpdateTime() { code_.SetFields(ReadFields()); }

// ---------------------------------------------------------------- frame

TLLTimeSpanFrame::TLLTimeSpanFrame(QWidget* parent) : TSpanEditorBase(TIntervalEditorKind::Frame, parent) {
  setObjectName(QStringLiteral("TLLTimeSpanFrame"));
  for (QSpinBox* spin : {days_, hours_, minutes_}) {
    connect(spin, &QSpinBox::textChanged, this, [this, spin] { FieldChanged(spin); });
    connect(spin, &QSpinBox::editingFinished, this, [this, spin] { FieldLeft(spin); });
  }
  RefreshVisibility();
  RefreshFields();
}

// Cuts the days to kMaxFrameDays before they reach the interval, then shows what the interval
// holds, which may differ from what was typed.
void TLLTimeSpanFrame::UpdateTime() {
  if (days_->value() > kMaxFrameDays) {
    const QSignalBlocker block(days_);
    days_->setValue(kMaxFrameDays);
  }
  TSpanEditorBase::UpdateTime();
  RefreshFields();
}

void TLLTimeSpanFrame::FieldChanged(QSpinBox* spin) {
  // An emptied field is no number yet, so the interval keeps its value. noUpdate_ stops a change
  // signal raised during the update from starting another one.
  if (noUpdate_ || spin->cleanText().isEmpty()) return;
  noUpdate_ = true;
  ZeroNegativeField(spin);
  UpdateTime();
  noUpdate_ = false;
  // Called last, when the interval is up to date and noUpdate_ is cleared, so the handler can read
  // the new value or set another.
  if (OnEditChange) OnEditChange(spin);
}

void TLLTimeSpanFrame::FieldLeft(QSpinBox* spin) {
  if (spin->cleanText().isEmpty()) {
    const QSignalBlocker block(spin);
    spin->setValue(0);
  }
  // Qt also reports the end of editing when nothing was changed, so a handler cannot take this
  // call as a sign of a new value.
  if (OnEditExit) OnEditExit(spin);
}

// ---------------------------------------------------------------- span

TTimeSpan::TTimeSpan(QWidget* parent) : TSpanEditorBase(TIntervalEditorKind::Span, parent) {
  setObjectName(QStringLiteral("TTimeSpan"));
  minutes_->setSingleStep(5);
  for (QSpinBox* spin : {days_, hours_, minutes_}) {
    connect(spin, &QSpinBox::textChanged, this, [this, spin] { FieldChanged(spin); });
    connect(spin, &QSpinBox::editingFinished, this, [this, spin] { FieldLeft(spin); });
  }
  RefreshVisibility();
  RefreshFields();
}

void TTimeSpan::Init() {
  code_.Init();
  RefreshVisibility();
  RefreshFields();
}

// Stores the number without rewriting the fields; that waits until the field is left.
void TTimeSpan::FieldChanged(QSpinBox* spin) {
  if (spin->cleanText().isEmpty()) return;
  ZeroNegativeField(spin);
  UpdateTime();
  if (OnChange) OnChange(this);
}

// Reads the fields once more, then shows the interval as stored. Panels are switched here and not
// in FieldChanged, and OnChange is not raised.
void TTimeSpan::FieldLeft(QSpinBox* spin) {
  ZeroNegativeField(spin);
  UpdateTime();
  RefreshVisibility();
  RefreshFields();
}

}  // namespace tavrilon
