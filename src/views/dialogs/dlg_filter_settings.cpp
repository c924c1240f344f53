/*
 * Shows four filter frames in a grid and copies values between them and a filter list by name.
 * SetValues fills the frames, the user edits them, and GetNewValues writes them back; until that
 * call the edits stay in the frames, whichever button closed the dialog. The names and the frames
 * share one index order.
 */
#include "views/dialogs/dlg_filter_settings.h"

#include <QEvent>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "datamodel/recording/acc_filter.h"
#include "views/dialogs/dialog_buttons.h"
#include "views/filter/acc_filter_frame.h"

namespace tavrilon {
namespace {

// Serves both as the lookup keys in the filter list and as the letters in the frame titles.
const char* const kNames[4] = {"A", "B", "C", "D"};

}  // namespace

TdlgFilterSettings::TdlgFilterSettings(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setWordWrap(true);
  layout->addWidget(text_);
  auto* grid = new QGridLayout();
  for (int i = 0; i < 4; ++i) {
    auto* f = new TTRAccFilterFrame(QString(), this);
    f->setObjectName(QStringLiteral("Filter%1").arg(QLatin1String(kNames[i])));
    frames_[static_cast<size_t>(i)] = f;
    // Fills the grid row by row: C (i = 2) lands in row 1, column 0.
    grid->addWidget(f, i / 2, i % 2);
    if (i > 0) {
      // This is the frame of the previous letter, not the one in the grid row above: D (i = 3)
      // copies from C, which stands to its left.
      TTRAccFilterFrame* above = frames_[static_cast<size_t>(i - 1)];
      connect(f, &TTRAccFilterFrame::NextIntervalClicked, this, [f, above] { f->CopyNextInterval(*above); });
    }
  }
  layout->addLayout(grid);
  AddAcceptRejectRow(*this, *layout, tr("Save"), tr("Cancel"), &save_, &cancel_);
  // Has to come after the button row, since it writes to save_ and cancel_ as well as to the
  // frames.
  RetranslateUi();
}

void TdlgFilterSettings::RetranslateUi() {
  setWindowTitle(tr("Filter settings"));
  text_->setText(tr("Only absolute values equal or between min and max values are shown when filter is active "));
  for (size_t i = 0; i < frames_.size(); ++i) frames_[i]->setTitle(tr("Filter %1").arg(QLatin1String(kNames[i])));
  save_->setText(tr("Save"));
  cancel_->setText(tr("Cancel"));
}

void TdlgFilterSettings::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(event);
}

void TdlgFilterSettings::showEvent(QShowEvent* event) {
  frames_[0]->SetShowButton(false);
  for (TTRAccFilterFrame* f : frames_) f->SetShowCheckbox(false);
  QDialog::showEvent(event);
}

void TdlgFilterSettings::SetValues(TAccFilterList& filters) {
  // A name the list does not have leaves its frame as it was, with the values of an earlier
  // showing if there was one.
  for (size_t i = 0; i < frames_.size(); ++i)
    if (const TAccFilter* f = filters.GetFilter(kNames[i])) frames_[i]->SetFilterValues(*f);
}

void TdlgFilterSettings::GetNewValues(TAccFilterList& filters) const {
  for (size_t i = 0; i < frames_.size(); ++i) {
    TAccFilter* f = filters.GetFilter(kNames[i]);
    if (!f) continue;
    // Starts from a copy of the stored filter, so that anything the frame does not write keeps its
    // stored value.
    TAccFilter values = *f;
    frames_[i]->GetFilterValues(values);
    filters.SetFilter(kNames[i], values);
  }
}

}  // namespace tavrilon
