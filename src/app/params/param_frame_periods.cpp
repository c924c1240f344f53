// The scheduled GSM/GPS periods of the GSM tab.
#include "app/params/edit_ggv_frm.h"
#include "app/params/ggv_table_model.h"
#include "app/params/param_frame_ex.h"
#include "foundation/ve_code_set.h"

namespace tavrilon {

// The selection survives by row number, not by item. After the last of three rows is deleted, the
// kept row 2 lies past the new count of 2, so no row gets selected.
void TParamFrameEx::RefreshPeriods(bool selectLast) {
  // Read before the reset, because resetting a model clears the view's selection.
  const int keep = SelectedPeriod();
  periodsModel_->Reset();
  const int count = params_->GGVs().Count();
  if (selectLast && count > 0) {
    SelectPeriod(count - 1);
  } else if (keep >= 0 && keep < count) {
    SelectPeriod(keep);
  }
  // Also covers the case where no row was selected above: Edit and Delete must then go off.
  UpdatePeriodActions();
}

int TParamFrameEx::SelectedPeriod() const {
  const QModelIndexList rows = lvGGV->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TParamFrameEx::SelectPeriod(int row) {
  lvGGV->selectRow(row);
  UpdatePeriodActions();
}

void TParamFrameEx::UpdatePeriodActions() {
  const bool gsm = cbGSMEnabled->isChecked();
  btnAdd->setEnabled(gsm);
  btnEdit->setEnabled(gsm && SelectedPeriod() >= 0);
  btnDelete->setEnabled(gsm && SelectedPeriod() >= 0);
}

// A sensor's alarm counts when its box is both enabled and ticked, so a tick left in a disabled
// box adds nothing.
TFeatures TParamFrameEx::CollectGSMAlarms() const {
  TFeatures alarms;
  for (const auto& s : sensors_)
    if (FrameEnabled(s.gsmTab) && s.gsmTab->isChecked()) alarms.Include(static_cast<TFeature>(s.feature));
  return alarms;
}

// With `visible` false the table is not refreshed; LoadClicked uses this for a period that lives
// only during a load. The new period takes the set's alarms, which are emptied first when the GSM
// box is off or disabled.
void TParamFrameEx::GSMAdd(bool visible) {
  TParametersEx9& p = *params_;
  p.SetIsModified(true);
  p.SetGSMAlarms(FrameEnabled(cbGSMEnabled) && cbGSMEnabled->isChecked() ? CollectGSMAlarms() : TFeatures{});
  p.AddGGVItem()->SetAlarms(p.GSMAlarms());
  p.RebuildGGVTimes();
  if (visible) RefreshPeriods(true);
}

void TParamFrameEx::GSMAddEmpty(bool visible) {
  TParametersEx9& p = *params_;
  p.SetIsModified(true);
  p.AddGGVItem()->SetAlarms({});
  p.RebuildGGVTimes();
  if (visible) RefreshPeriods(true);
}

void TParamFrameEx::AddDefaultGGV() {
  TParametersEx9& p = *params_;
  p.SetIsModified(true);
  TFeatures alarms = CollectGSMAlarms();
  alarms.Include(TFeature::dfAcc);
  p.SetGSMAlarms(alarms);
  SetChecked(cbGSMAcc, true, [this] {
    for (const TTwinLink& link : links_)
      if (link.clicked == cbGSMAcc) LinkClicked(link);
  });
  p.SetExtendedTime(HasFeature("EXT_INTERVAL"));
  p.AddGGVItem();
  TGGVItem* first = p.GGVs().Item(0);
  TFeatures firstAlarms = first->Alarms();
  firstAlarms.Include(TFeature::dfAcc);
  first->SetAlarms(firstAlarms);
  first->SetGSMMode(params::gmIntervall);
  first->SetGSMNewData(true);
  first->SetGSMOn(900);            // 15 minutes
  // 0x85A0 is 0x8000 plus 0x05A0, and 0x05A0 is 1440.
  first->SetGSMIntervall(0x85A0);  // 1440 minutes: once a day
  first->SetExtInterval(true);
  p.RebuildGGVTimes();
  RefreshPeriods(true);
}

void TParamFrameEx::GSMEdit() {
  TParametersEx9& p = *params_;
  const int index = SelectedPeriod();
  if (index < 0 || index >= p.GGVs().Count()) return;
  TGGVItem* item = p.GGVs().Item(index);
  TEditGGVFrm dlg(this);
  dlg.SetGPSEnabled(cbGPSEnabled->isChecked());
  // The dialog edits its own item and the period is assigned only on Accepted, so a cancelled
  // dialog needs no undoing.
  dlg.GGVItem().Assign(*item);
  dlg.SetIsLastItem(index < p.GGVs().Count() - 1);
  // A period stopping at a date stops at the record's stop at the latest.
  if (p.StopMode() == params::smTimestamp) dlg.SetLatestStop(p.Stop());
  // Starts from the enabled sensors and drops those whose box on the GSM tab is unticked, so the
  // dialog is given no sensor that the tab leaves out.
  TFeatures available = TFeatures::FromBits(EnabledSensorMask());
  for (const auto& s : sensors_)
    if (!s.gsmTab->isChecked()) available.Exclude(static_cast<TFeature>(s.feature));
  dlg.SetAvailableFeatures(available);
  dlg.Duration()->SetExtInterval(item->GetExtInterval());
  // The bound depends on how the period stops when the dialog opens: the duration in
  // tsfRecDuration, or the time from the period's start to the date in dtStop.
  dlg.Duration()->SetMaxDuration(item->StopMode() == params::smStopAfterDuration ? tsfRecDuration->DateTimeValue()
                                                                                 : dtStop->DateTime() - item->Start());
  if (p.FlightModeSupport()) {
    dlg.FlightModeBox()->setEnabled(true);
    dlg.FlightModeBox()->setText(tr("Flight mode"));
  } else {
    dlg.FlightModeBox()->setEnabled(false);
    dlg.FlightModeBox()->setText(tr("Flight mode not available for selected device"));
  }
  if (dlg.Exec() == QDialog::Accepted) {
    p.SetIsModified(true);
    item->Assign(dlg.GGVItem());
    p.RebuildGGVTimes();
  }
  RefreshPeriods(false);
}

void TParamFrameEx::GSMDelete() {
  TParametersEx9& p = *params_;
  const int index = SelectedPeriod();
  if (index < 0 || index >= p.GGVs().Count()) return;
  p.SetIsModified(true);
  p.GGVs().Delete(index);
  p.RebuildGGVTimes();
  RefreshPeriods(false);
}

void TParamFrameEx::EmptyGGV() {
  TParametersEx9& p = *params_;
  // Backwards, so a deletion never shifts an index still to be visited.
  for (int i = p.GGVs().Count() - 1; i >= 0; --i) {
    p.GGVs().Delete(i);
    p.RebuildGGVTimes();
  }
  RefreshPeriods(false);
  p.SetIsModified(true);
}

}  // namespace tavrilon
