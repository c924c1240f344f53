#include "views/dialogs/set_scale_frm.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "foundation/ve_edit.h"
#include "views/dialogs/dialog_buttons.h"

namespace tavrilon {
namespace {

const char* const kRhMessage = "Rh value must be less than or equal to 100";

// The value in the user's format without group separators: with `decimals`
// decimals when that shows it exactly, otherwise with as many as it needs (at
// most six), so that an axis is never shown other than it is.
QString ScaleText(double v, int decimals) {
  std::string text;
  for (int d = decimals; d <= 6; ++d) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d).ptr;
    text.assign(buf, end);
    double back = 0;
    std::from_chars(buf, end, back);
    if (std::fabs(back - v) <= 1e-9 * std::max(1.0, std::fabs(v))) break;
  }
  // "-0.0" reads as 0.
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  return QString::fromStdString(LocalizeDecimalPoint(text));
}

// mbar and kPa as whole numbers, psi with one decimal.
QString PressureText(double v) {
  return ScaleText(v, TTRSettings::PressureUnit == TTRSettings::TPressureUnit::puPSI ? 1 : 0);
}

bool ParseNumber(const TVEEdit* e, double& v) {
  return TryStrToFloatUser(e->text().trimmed().toStdString(), v) && std::isfinite(v);
}

}  // namespace

TSetScaleFrm::TSetScaleFrm(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  for (int g = 0; g < kGroups; ++g) {
    groups_[g] = new QGroupBox(this);
    auto* form = new QFormLayout(groups_[g]);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    for (int f = 0; f < kFields; ++f) {
      auto* e = new TVEEdit(groups_[g]);
      e->setFixedWidth(g == gTime && f != fStep ? 150 : 70);
      edits_[g][f] = e;
      form->addRow(new QLabel(groups_[g]), e);
      if (g == gTime && f != fStep) {
        // The time range is shown but not edited here.
        form->setRowVisible(e, false);
      }
    }
    row->addWidget(groups_[g], 0, Qt::AlignTop);
  }
  layout->addLayout(row);

  for (int f = 0; f < kFields; ++f) {
    // Humidity, temperature and acceleration: digits and "-" (the humidity
    // axis of an auto-scaled recording may start below 0).
    for (TGroup g : {gRh, gTemp, gAcc}) edits_[g][f]->SetFiltered(true);
    // Pressure edits take anything; a wrong text is refused on OK.
    edits_[gPressure][f]->SetFiltered(false);
  }
  edits_[gTime][fStep]->SetFiltered(true);
  for (TField f : {fMax, fMin}) {
    TVEEdit* e = edits_[gTime][f];
    e->SetGreenChars(QStringLiteral("0123456789 "));
    e->SetGreenCharsExtra({TSpecialChar::BackSpace, TSpecialChar::DateSep, TSpecialChar::TimeSep});
    e->SetFiltered(true);
  }
  for (TField f : {fMax, fMin}) edits_[gRh][f]->installEventFilter(this);

  AddAcceptRejectRow(*this, *layout, tr("&OK"), tr("&Cancel"), &ok_, &cancel_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  RetranslateUi();
}

void TSetScaleFrm::RetranslateUi() {
  setWindowTitle(tr("Edit Scale Config"));
  const QString captions[kGroups] = {tr("Rh Scale"), tr("Temp Scale"), tr("Acc Scale"), tr("Time Scale"),
                                     tr("Pressure Scale")};
  const QString fieldCaptions[kFields] = {tr("Max"), tr("Min"), tr("Step")};
  for (int g = 0; g < kGroups; ++g) {
    groups_[g]->setTitle(captions[g]);
    auto* form = static_cast<QFormLayout*>(groups_[g]->layout());
    for (int f = 0; f < kFields; ++f)
      if (auto* label = qobject_cast<QLabel*>(form->labelForField(edits_[g][f]))) label->setText(fieldCaptions[f]);
  }
  ok_->setText(tr("&OK"));
  cancel_->setText(tr("&Cancel"));
}

void TSetScaleFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TSetScaleFrm::InputScales(TScale& acc, TScale& temp, TScale& rh, TScale& timeS, TScale& pressure,
                               TDateTime& lineStep) {
  records_ = {&rh, &temp, &acc, &timeS, &pressure};
  lineStep_ = &lineStep;
  try {
    for (TGroup g : {gAcc, gTemp, gRh}) {
      edits_[g][fMax]->setText(ScaleText(records_[g]->Max, 1));
      edits_[g][fMin]->setText(ScaleText(records_[g]->Min, 1));
      edits_[g][fStep]->setText(ScaleText(records_[g]->Step, 1));
    }
    edits_[gPressure][fMax]->setText(PressureText(pressure.Max));
    edits_[gPressure][fMin]->setText(PressureText(pressure.Min));
    edits_[gPressure][fStep]->setText(PressureText(pressure.Step));
    edits_[gTime][fMax]->setText(QString::fromStdString(DateTimeToStr(timeS.Max)));
    edits_[gTime][fMin]->setText(QString::fromStdString(DateTimeToStr(timeS.Min)));
    edits_[gTime][fStep]->setText(ScaleText(timeS.Step, 1));
    // As the edits hold them (their filter may have dropped characters).
    for (int g = 0; g < kGroups; ++g)
      for (int f = 0; f < kFields; ++f) shown_[g][f] = edits_[g][f]->text();
  } catch (const std::exception& e) {
    UserInteraction()->MessageDlg(e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  }
}

void TSetScaleFrm::Refuse(const std::string& message, TVEEdit* edit) {
  refusing_ = true;
  UserInteraction()->MessageDlg(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  refusing_ = false;
  if (edit) {
    edit->setFocus();
    edit->selectAll();
  }
}

bool TSetScaleFrm::ReadBack(std::array<TScale, kGroups>& out) {
  const QString captions[kGroups] = {tr("Rh Scale"), tr("Temp Scale"), tr("Acc Scale"), tr("Time Scale"),
                                     tr("Pressure Scale")};
  for (int g = 0; g < kGroups; ++g) out[g] = records_[g] ? *records_[g] : TScale{};
  // In the order the user reads them: acceleration, temperature, humidity,
  // time, pressure.
  for (TGroup g : {gAcc, gTemp, gRh, gTime, gPressure}) {
    std::array<bool, kFields> edited{};
    for (TField f : {fMax, fMin, fStep}) {
      TVEEdit* e = edits_[g][f];
      edited[f] = e->text() != shown_[g][f];
      // A value the user left as shown keeps its exact value: OK without
      // edits changes no axis and refuses nothing.
      if (!edited[f]) continue;
      if (g == gTime && f != fStep) {
        Refuse(Fmt("'%s' is not a valid date and time", e->text().toStdString()), e);
        return false;
      }
      double v = 0;
      if (!ParseNumber(e, v)) {
        Refuse(Fmt("'%s' is not a valid floating point value", e->text().toStdString()), e);
        return false;
      }
      if (g == gRh && f != fStep && v > 100) {
        Refuse(kRhMessage, e);
        return false;
      }
      (f == fMax ? out[g].Max : f == fMin ? out[g].Min : out[g].Step) = v;
    }
    // The drawing divides by the range and the step.
    if (g != gTime && (edited[fMax] || edited[fMin]) && !(out[g].Max > out[g].Min)) {
      Refuse(Fmt("%s: Max must be greater than Min", captions[g].toStdString()), edits_[g][fMax]);
      return false;
    }
    if (edited[fStep] && !(out[g].Step > 0)) {
      Refuse(Fmt("%s: Step must be greater than 0", captions[g].toStdString()), edits_[g][fStep]);
      return false;
    }
  }
  return true;
}

void TSetScaleFrm::accept() {
  std::array<TScale, kGroups> values;
  if (!ReadBack(values)) return;
  for (int g = 0; g < kGroups; ++g)
    if (records_[g]) *records_[g] = values[g];
  if (lineStep_) *lineStep_ = 0;
  QDialog::accept();
}

bool TSetScaleFrm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !refusing_) {
    for (TField f : {fMax, fMin}) {
      TVEEdit* e = edits_[gRh][f];
      double v = 0;
      if (watched == e && isVisible() && e->text() != shown_[gRh][f] && ParseNumber(e, v) && v > 100) {
        // Back into the edit once the focus change has ended.
        QTimer::singleShot(0, this, [this, e] { Refuse(kRhMessage, e); });
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tavrilon
