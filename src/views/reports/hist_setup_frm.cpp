/*
 * Edits six interval limits and prints a histogram from them. The limits live in limits_, and the
 * handles and edits only display it: a drag, a typed value or a loaded set changes limits_ first,
 * then ShowLimits writes the result back to the widgets. Init supplies the graph and the range and
 * has to precede Print, which does nothing without a recording. Each show event resets the limits
 * and redraws the scale. Print counts the peaks of the graph's page and passes them on to
 * TfrmHistRpt.
 */
#include "views/reports/hist_setup_frm.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "foundation/user_interaction.h"
#include "views/graph/tr_data_graph.h"
#include "views/reports/hist_rpt_frm.h"
#include "views/reports/report_walks.h"
#include "views/reports/rpt_settings_frm.h"

namespace tavrilon {

namespace {
// The x within slider_ that stands for position 0, shared by the ruler and the handles. The scale
// label sits 7 pixels further left because its drawing starts at x = 7, so its zero tick also
// lands on 20.
constexpr int kHandleLeft = 20;
const char* const kDark = "#3E9736";
const char* const kLight = "#97C779";
}  // namespace

TfrmHistSetup::TfrmHistSetup(QWidget* parent) : QDialog(parent) {
  setObjectName("frmHistSetup");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  loadBtn_ = new QPushButton(this);
  saveBtn_ = new QPushButton(this);
  loadedLabel_ = new QLabel(this);
  loaded_ = new QLineEdit(this);
  loaded_->setReadOnly(true);
  top->addWidget(loadBtn_);
  top->addWidget(saveBtn_);
  top->addSpacing(16);
  top->addWidget(loadedLabel_);
  top->addWidget(loaded_, 1);
  layout->addLayout(top);

  slider_ = new QWidget(this);
  slider_->setFixedSize(545, 92);
  auto* ruler = new QFrame(slider_);
  ruler->setFrameShape(QFrame::Panel);
  ruler->setFrameShadow(QFrame::Sunken);
  ruler->setGeometry(kHandleLeft, 38, 503, 8);
  for (int i = 0; i < 6; ++i) {
    auto* h = new QFrame(slider_);
    h->setObjectName(QString("Handle%1").arg(i + 1));
    h->setFixedSize(5, 30);
    h->setAutoFillBackground(true);
    h->setStyleSheet(QString("background:%1;").arg(i % 2 == 0 ? kDark : kLight));
    h->setCursor(Qt::SizeHorCursor);
    // Plain frames have no drag behaviour of their own; eventFilter supplies it.
    h->installEventFilter(this);
    handles_[static_cast<size_t>(i)] = h;
  }
  scale_ = new QLabel(slider_);
  scale_->setGeometry(kHandleLeft - 7, 56, 520, 32);
  layout->addWidget(slider_);

  auto* row = new QHBoxLayout;
  intervalLabel_ = new QLabel(this);
  row->addWidget(intervalLabel_);
  for (int i = 0; i < 6; ++i) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString("H%1").arg(i + 1));
    e->setFixedWidth(56);
    e->setStyleSheet(QString("background:%1;").arg(i % 2 == 0 ? kDark : kLight));
    e->installEventFilter(this);
    // Fires when the edit loses the focus. Enter doesn't get this far, since eventFilter takes the
    // key first. Limits count from 1, the arrays from 0, hence i + 1.
    connect(e, &QLineEdit::editingFinished, this, [this, i] { ApplyEdit(i + 1); });
    edits_[static_cast<size_t>(i)] = e;
    row->addWidget(e);
    // A dash follows edits 1, 3 and 5 and a gap follows 2 and 4, so the row reads as three pairs.
    // The intervals themselves run between all neighbours, 2 to 3 included.
    if (i % 2 == 0) row->addWidget(new QLabel("-", this));
    else if (i < 5) row->addSpacing(8);
  }
  row->addWidget(new QLabel("G", this));
  row->addStretch();
  layout->addLayout(row);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  printBtn_ = new QPushButton(this);
  cancelBtn_ = new QPushButton(this);
  buttons->addWidget(printBtn_);
  buttons->addWidget(cancelBtn_);
  layout->addLayout(buttons);
  connect(loadBtn_, &QPushButton::clicked, this, &TfrmHistSetup::LoadSettings);
  connect(saveBtn_, &QPushButton::clicked, this, &TfrmHistSetup::SaveSettings);
  connect(printBtn_, &QPushButton::clicked, this, &TfrmHistSetup::Print);
  connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::hide);
  RetranslateUi();
}

TfrmHistSetup::~TfrmHistSetup() = default;

// Counts from 1 like limits_; an index outside 1 to 6 gives null, which ApplyEdit doesn't test
// for.
QLineEdit* TfrmHistSetup::Edit(int index) const {
  return index >= 1 && index <= 6 ? edits_[static_cast<size_t>(index - 1)] : nullptr;
}
QFrame* TfrmHistSetup::Handle(int index) const {
  return index >= 1 && index <= 6 ? handles_[static_cast<size_t>(index - 1)] : nullptr;
}

// Keeps a pointer to the graph, which must stay alive for as long as Print may be used. The limits
// are replaced as a whole, not adapted to the new range.
void TfrmHistSetup::Init(TTRDataGraph& graph) {
  graph_ = &graph;
  limits_ = THistLimits(graph.HasDb() ? ReportMaxG(graph.Db()) : 10);
}

void TfrmHistSetup::showEvent(QShowEvent* e) {
  // Limits from an earlier showing are dropped here. The scale is redrawn too, because Init may
  // have brought another range since.
  limits_.Reset();
  ShowLimits();
  DrawScale();
  QDialog::showEvent(e);
}

// Rewrites all six from limits_, whichever one changed, so the widgets show what limits_ accepted
// rather than what was typed or dragged. setText doesn't emit editingFinished, so this can't lead
// back into ApplyEdit.
void TfrmHistSetup::ShowLimits() {
  for (int i = 1; i <= 6; ++i) {
    Handle(i)->move(limits_.Position(i) + kHandleLeft, 20);
    Edit(i)->setText(QString::fromStdString(limits_.Text(i)));
  }
}

void TfrmHistSetup::ApplyEdit(int index) {
  limits_.ApplyTyped(index, Edit(index)->text().toStdString());
  ShowLimits();
}

// Draws a tick per g across 500 pixels, offset by 7. With a MaxRange of 1000 (10 g), one g takes
// 50 pixels and the tick for 10 g falls on x = 507, the end of the line.
void TfrmHistSetup::DrawScale() {
  QPixmap pm(520, 32);
  pm.fill(palette().color(QPalette::Button));
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1));
  QFont f = font();
  f.setPixelSize(10);
  p.setFont(f);
  p.drawLine(7, 0, 507, 0);
  const double maxG = limits_.MaxRange() / 100.0;
  for (int g = 0; g <= static_cast<int>(std::nearbyint(maxG)); ++g) {
    const int x = static_cast<int>(std::nearbyint(500.0 / limits_.MaxRange() * 100 * g)) + 7;
    // The loop bound is rounded and can exceed the range: at 2.6 g it runs to 3, whose x would be
    // 584, beyond the pixmap.
    if (x > 519) break;
    const bool fifth = g % 5 == 0;
    p.drawLine(x, 0, x, fifth ? 12 : 8);
    if (fifth) p.drawText(x - 2, 12 + p.fontMetrics().ascent(), QString::number(g));
  }
  scale_->setPixmap(pm);
}

// Returning true keeps an event from the watched widget; whatever isn't handled here goes to
// QDialog.
bool TfrmHistSetup::eventFilter(QObject* watched, QEvent* e) {
  for (int i = 1; i <= 6; ++i) {
    if (watched == Handle(i)) {
      if (e->type() == QEvent::MouseButtonPress) {
        dragging_ = i;
        return true;
      }
      if (e->type() == QEvent::MouseMove && dragging_ == i) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The mouse x is relative to the handle's left edge, so it is the distance still to go: at
        // position 100 with the mouse at x = 7, position 107 is asked for. ShowLimits then moves
        // the handle, and the next event is measured from its new place.
        limits_.SetPosition(i, limits_.Position(i) + static_cast<int>(m->position().x()));
        ShowLimits();
        return true;
      }
      if (e->type() == QEvent::MouseButtonRelease) {
        dragging_ = 0;
        return true;
      }
    }
    if (watched == Edit(i) && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter applies the limit and nothing else: the edit would pass the
        // press on to the dialog, whose default button it would click.
        if (e->type() == QEvent::KeyRelease) ApplyEdit(i);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

// Reads the keys "MaxG" and "H1" to "H6", the ones SaveSettings writes. ExecSettings, if set,
// stands in for the modal run.
void TfrmHistSetup::LoadSettings() {
  TfrmRptSettings dlg(this, SettingsFile);
  dlg.Init(kReportName, limits_.MaxRange(), TfrmRptSettings::kLoad);
  const int result = ExecSettings ? ExecSettings(dlg) : dlg.exec();
  if (result != QDialog::Accepted) return;
  const int index = dlg.SettingsIndex();
  // Accepted without a set chosen: the name is cleared and the limits stay.
  if (index < 0) {
    loaded_->clear();
    return;
  }
  loaded_->setText(QString::fromStdString(dlg.SettingsName()));
  std::array<std::string, 6> texts;
  for (int i = 0; i < 6; ++i) texts[static_cast<size_t>(i)] = dlg.ReadSettingsStr(index, "H" + std::to_string(i + 1));
  const int maxRange = dlg.ReadSettingsInt(index, "MaxG");
  // A set without a positive range is read against the current one. The scale is redrawn
  // afterwards because the range may differ.
  limits_.Load(maxRange > 0 ? maxRange : limits_.MaxRange(), texts);
  ShowLimits();
  DrawScale();
}

void TfrmHistSetup::SaveSettings() {
  TfrmRptSettings dlg(this, SettingsFile);
  dlg.Init(kReportName, limits_.MaxRange(), TfrmRptSettings::kSave);
  const int result = ExecSettings ? ExecSettings(dlg) : dlg.exec();
  if (result != QDialog::Accepted) return;
  // All writing, Flush included, is inside the try, and both handlers return, so loaded_ takes the
  // new name only after a complete save.
  try {
    const int index = dlg.BeginSave();
    dlg.WriteSettingsInt(index, "MaxG", limits_.MaxRange());
    // Saves the StoredText form, not the text shown in the edits; LoadSettings hands these strings
    // back to limits_.
    for (int i = 1; i <= 6; ++i) dlg.WriteSettingsStr(index, "H" + std::to_string(i), limits_.StoredText(i));
    dlg.File().Flush();
  } catch (const ERptSettingsFull& e) {
    UserInteraction()->MessageDlg(
        tr("Error writing settingsfile").toStdString() + "\r\n" +
            tr("The settings file \"%1\" is full: nothing was saved.")
                .arg(QString::fromStdString(e.File()))
                .toStdString(),
        TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  } catch (const std::exception& e) {
    // Nothing was written: the file stays as it was.
    UserInteraction()->MessageDlg(tr("Error writing settingsfile").toStdString() + "\r\n" + e.what(),
                                  TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  loaded_->setText(QString::fromStdString(dlg.SettingsName()));
}

void TfrmHistSetup::Print() {
  if (!graph_ || !graph_->HasDb()) return;
  TTRDataGraph& g = *graph_;
  // Only the time span of the graph's current page is counted.
  const TReportRange range{g.ScaleTime().PageTimeMin, g.ScaleTime().PageTimeMax};
  const TAccWalk walk = AccWalkOf(g, range);
  const TAxisBins5 counts = CountHistogramIntervals(g.Db(), walk, limits_.Values());
  QStringList labels;
  // Label k joins limits k and k + 1, the same neighbours between which CountHistogramIntervals
  // counts, so six limits give five labels.
  for (int k = 1; k <= 5; ++k) labels << Edit(k)->text() + " - " + Edit(k + 1)->text();
  // The report lives on the stack, so ExecReport or Preview has to be done with it on return.
  TfrmHistRpt report(this);
  report.ChosenPrinter = ChosenPrinter;
  report.Fill(counts, labels, g.Serial(), range, walk.excluded, walk.filter);
  if (ExecReport) ExecReport(report);
  else report.Preview();
}

void TfrmHistSetup::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) RetranslateUi();
  QDialog::changeEvent(e);
}

void TfrmHistSetup::RetranslateUi() {
  setWindowTitle(tr("Histogram report setup"));
  loadBtn_->setText(tr("Load settings"));
  saveBtn_->setText(tr("Save settings"));
  loadedLabel_->setText(tr("Loaded settings:"));
  intervalLabel_->setText(tr("Intervall"));
  printBtn_->setText(tr("Print"));
  cancelBtn_->setText(tr("Cancel"));
}

}  // namespace tavrilon
