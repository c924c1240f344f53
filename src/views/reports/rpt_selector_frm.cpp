/*
 * Lets the user tick which sections of a report to print and turns the ticks into one bit mask,
 * and a mask back into ticks. The base class makes a check box per caption and mask, and the two
 * dialogs below supply their items and then address the boxes by position. The order of the items
 * and the indexes in the constructors and ApplyDefaults must therefore change together. Captions
 * are stored untranslated, so that RetranslateUi can set every text again when the language
 * changes.
 */
#include "views/reports/rpt_selector_frm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrilon {

// Title and captions are kept as bare pointers, so they must outlive the dialog, as string
// literals do.
TRptSelectorBase::TRptSelectorBase(QWidget* parent, const char* title,
                                   std::vector<std::pair<const char*, uint32_t>> items)
    : QDialog(parent), title_(title) {
  auto* layout = new QVBoxLayout(this);
  options_ = new QLabel(this);
  layout->addWidget(options_);
  for (const auto& [caption, mask] : items) {
    auto* box = new QCheckBox(this);
    layout->addWidget(box);
    boxes_.push_back({box, mask, caption});
  }
  auto* buttons = new QHBoxLayout;
  print_ = new QPushButton(this);
  print_->setDefault(true);
  cancel_ = new QPushButton(this);
  buttons->addStretch();
  buttons->addWidget(print_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(print_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  RetranslateUi();
}

// Joins the masks of the ticked boxes; with nothing ticked the result is 0.
uint32_t TRptSelectorBase::Selection() const {
  uint32_t s = 0;
  for (const TItem& i : boxes_)
    if (i.box->isChecked()) s |= i.mask;
  return s;
}

void TRptSelectorBase::SetSelection(uint32_t selection) {
  // A mask of several bits needs all of them: for mask 6, selection 2 leaves the box clear. Bits
  // that belong to no box are lost.
  for (const TItem& i : boxes_) i.box->setChecked((selection & i.mask) == i.mask);
}

void TRptSelectorBase::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(e);
}

void TRptSelectorBase::RetranslateUi() {
  setWindowTitle(QCoreApplication::translate("TRptSelector", title_));
  options_->setText(QCoreApplication::translate("TRptSelector", "Options:"));
  for (const TItem& i : boxes_) i.box->setText(QCoreApplication::translate("TRptSelector", i.caption));
  print_->setText(QCoreApplication::translate("TRptSelector", "Print"));
  cancel_->setText(QCoreApplication::translate("TRptSelector", "Cancel"));
}

TfrmGraphRptSelector::TfrmGraphRptSelector(QWidget* parent)
    : TRptSelectorBase(parent, "Graph report",
                       {{"Recording parameters", rpt::kParams},
                        {"Min / Max values", rpt::kMinMax},
                        {"Legend", rpt::kLegend},
                        {"Graph", rpt::kGraphs}}) {
  setObjectName("frmGraphRptSelector");
  // ApplyDefaults leaves this box alone, so its first state is set here.
  Box(3)->setChecked(true);
}

void TfrmGraphRptSelector::ApplyDefaults(const TGraphPrintOptions& o) {
  Box(0)->setChecked(o.graphParams);
  Box(1)->setChecked(o.graphMinMax);
  Box(2)->setChecked(o.graphLegend);
}

TfrmProjRptSelector::TfrmProjRptSelector(QWidget* parent)
    : TRptSelectorBase(parent, "Project report",
                       {{"Event summary", rpt::kEventSummary},
                        {"Top 10 Accelerations", rpt::kTop10},
                        {"Histogram over accelerations", rpt::kHistogram},
                        {"Legend", rpt::kProjLegend},
                        {"Summary Graph", rpt::kSumGraphs},
                        {"Sensor Graphs", rpt::kSensorGraphs}}) {
  setObjectName("frmProjRptSelector");
  Box(0)->setChecked(true);
}

void TfrmProjRptSelector::ApplyDefaults(const TGraphPrintOptions& o) {
  // Same order as the items in the constructor, since the loop pairs them by index.
  const bool v[6] = {o.projEventSummary, o.projTop10, o.projHistogram, o.projLegend, o.projSumGraph,
                     o.projSensorGraphs};
  for (int i = 0; i < 6; ++i) Box(i)->setChecked(v[i]);
}

}  // namespace tavrilon
