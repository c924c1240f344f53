/*
 * Builds the grid of edits for one acceleration filter and moves values between those edits and a
 * TAccFilter as text. The edits hold the only copy of the values here, so nothing reaches a filter
 * until GetFilterValues is called. Typed limits have their decimal separator corrected at once,
 * while the button and the check box only raise signals for the owner to act on.
 */
#include "views/filter/acc_filter_frame.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPushButton>


namespace tavrilon {

// Only the first match changes: with "," as separator, "1.2.3" becomes "1,2.3".
std::string FixDecimalSeparator(std::string text, char separator) {
  const char from = separator == '.' ? ',' : '.';
  const char to = separator == '.' ? '.' : separator;
  const auto at = text.find(from);
  if (at != std::string::npos) text[at] = to;
  return text;
}

TTRAccFilterFrame::TTRAccFilterFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
  // The separator the filter's texts use.
  const QChar sep = QLocale().decimalPoint().at(0);
  // A separator outside ASCII does not fit the single char, so "." is used instead. It is read
  // once, so a later change of the default locale does not reach this frame.
  decSep_ = sep.unicode() < 128 ? static_cast<char>(sep.unicode()) : '.';
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  auto edit = [this](int width) {
    auto* e = new QLineEdit(QStringLiteral("0"), this);
    e->setFixedWidth(width);
    return e;
  };
  for (int a = 0; a < 3; ++a) {
    axisLabels_[a] = new QLabel(this);
    minLabels_[a] = new QLabel(this);
    maxLabels_[a] = new QLabel(this);
    durationLabels_[a] = new QLabel(this);
    msLabels_[a] = new QLabel(this);
    min_[a] = edit(44);
    max_[a] = edit(44);
    ms_[a] = edit(44);
    grid->addWidget(axisLabels_[a], a, 0);
    grid->addWidget(minLabels_[a], a, 1, Qt::AlignRight);
    grid->addWidget(min_[a], a, 2);
    grid->addWidget(maxLabels_[a], a, 3, Qt::AlignRight);
    grid->addWidget(max_[a], a, 4);
    grid->addWidget(durationLabels_[a], a, 5, Qt::AlignRight);
    grid->addWidget(ms_[a], a, 6);
    grid->addWidget(msLabels_[a], a, 7);
    for (QLineEdit* e : {min_[a], max_[a]}) {
      // textEdited reports the user's edits but not setText, so FixSeparator does not trigger
      // itself and texts filled in by code stay as given.
      connect(e, &QLineEdit::textEdited, this, [this, e] { FixSeparator(e); });
    }
  }
  // The empty ninth column takes the spare width and keeps the edits packed to the left.
  grid->setColumnStretch(8, 1);
  auto* row = new QHBoxLayout;
  next_ = new QPushButton(this);
  active_ = new QCheckBox(this);
  // Frames side by side keep their rows in line when one hides its button.
  QSizePolicy keep = next_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  next_->setSizePolicy(keep);
  row->addWidget(next_);
  row->addSpacing(8);
  row->addWidget(active_);
  row->addStretch(1);
  grid->addLayout(row, 3, 0, 1, 9);
  connect(next_, &QPushButton::clicked, this, &TTRAccFilterFrame::NextIntervalClicked);
  // setChecked does not emit clicked, as it would toggled, so changes made by code stay silent.
  connect(active_, &QCheckBox::clicked, this, &TTRAccFilterFrame::InitActiveClicked);
  // Must come after all labels and buttons exist, since it dereferences each of them.
  RetranslateUi();
}

// Leaves the edits' contents and the group title alone; the title came from the constructor's
// caller.
void TTRAccFilterFrame::RetranslateUi() {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    axisLabels_[a]->setText(QString::fromLatin1(kAxes[a]));
    minLabels_[a]->setText(tr("min:"));
    maxLabels_[a]->setText(tr("max:"));
    durationLabels_[a]->setText(tr("Duration:"));
    msLabels_[a]->setText(tr("ms"));
  }
  next_->setText(tr("Values for next intervall"));
  next_->setToolTip(tr("Get values from filter above to create next filter intervall"));
  active_->setText(tr("Filter active from start"));
}

void TTRAccFilterFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QGroupBox::changeEvent(event);
}

void TTRAccFilterFrame::FixSeparator(QLineEdit* edit) {
  const std::string text = edit->text().toStdString();
  const std::string fixed = FixDecimalSeparator(text, decSep_);
  // Returning early keeps the caret where the user is typing, because setText would move it to the
  // end.
  if (fixed == text) return;
  edit->setText(QString::fromStdString(fixed));
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void TTRAccFilterFrame::SetFilterValues(const TAccFilter& f) {
  for (int a = 0; a < 3; ++a) {
    // The cast relies on TAccAxis numbering the axes from 0 in row order, as Index does in the
    // other direction.
    const auto axis = static_cast<TAccAxis>(a);
    min_[a]->setText(QString::fromStdString(f.MinStr(axis)));
    max_[a]->setText(QString::fromStdString(f.MaxStr(axis)));
    ms_[a]->setText(QString::fromStdString(f.MsStr(axis)));
  }
}

void TTRAccFilterFrame::GetFilterValues(TAccFilter& f) const {
  for (int a = 0; a < 3; ++a) {
    const auto axis = static_cast<TAccAxis>(a);
    f.SetMin(axis, min_[a]->text().toStdString());
    f.SetMax(axis, max_[a]->text().toStdString());
    f.SetMs(axis, ms_[a]->text().toStdString());
  }
}

TAccFilter TTRAccFilterFrame::GetFilterValues() const {
  // Starts from a default filter, so a text that does not parse yields that filter's default
  // value.
  TAccFilter f;
  GetFilterValues(f);
  return f;
}

bool TTRAccFilterFrame::InitActive() const { return active_->isChecked(); }

void TTRAccFilterFrame::SetInitActive(bool on) { active_->setChecked(on); }

void TTRAccFilterFrame::SetReadOnlyState(bool on) {
  setEnabled(!on);
  const QPalette::ColorRole role = on ? QPalette::PlaceholderText : QPalette::WindowText;
  // The colour comes from the Active group because the frame may just have been disabled. Setting
  // it below without naming a group applies it to all groups, so it also shows in the disabled
  // state.
  const QColor color = palette().color(QPalette::Active, role);
  for (int a = 0; a < 3; ++a) {
    for (QLineEdit* e : {min_[a], max_[a], ms_[a]}) {
      QPalette p = e->palette();
      p.setColor(QPalette::Text, color);
      e->setPalette(p);
    }
  }
  QPalette p = active_->palette();
  p.setColor(QPalette::WindowText, color);
  active_->setPalette(p);
  // Leaving the read-only state does not bring the mark back; the caller has to set it again.
  if (on) active_->setChecked(false);
}

void TTRAccFilterFrame::CopyNextInterval(const TTRAccFilterFrame& previous) {
  for (size_t a = 0; a < 3; ++a) {
    max_[a]->setText(previous.max_[a]->text());
    ms_[a]->setText(previous.ms_[a]->text());
    // Reads the maximum copied two lines above, so the order matters. A previous interval of 1 to
    // 3 gives minimum 3 and maximum 3 here, and the user then raises the maximum.
    min_[a]->setText(max_[a]->text());
  }
}

void TTRAccFilterFrame::SetShowButton(bool on) { next_->setVisible(on); }

// Unlike the button, the check box gives up its space when hidden.
void TTRAccFilterFrame::SetShowCheckbox(bool on) { active_->setVisible(on); }

}  // namespace tavrilon
