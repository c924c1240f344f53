// TTRAccFilterFrame: the editor of one acceleration filter (per axis X, Y, Z a
// minimum and a maximum in g and a duration in ms), with a button that starts
// the next interval from the filter above and a "Filter active from start"
// mark.  The filter settings dialog and the options' default filters use it.
#pragma once

#include <QGroupBox>

#include <array>
#include <string>

#include "datamodel/recording/acc_filter.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavrilon {

// The text with its decimal separator made the user's: with "." the first ","
// becomes "."; otherwise the first "." becomes `separator`.
std::string FixDecimalSeparator(std::string text, char separator);

class TTRAccFilterFrame : public QGroupBox {
  Q_OBJECT

 public:
  explicit TTRAccFilterFrame(const QString& caption, QWidget* parent = nullptr);

  void SetFilterValues(const TAccFilter& filter);
  // The edits' values written over `filter` (a text that does not parse leaves
  // that value as it was).
  void GetFilterValues(TAccFilter& filter) const;
  TAccFilter GetFilterValues() const;

  bool InitActive() const;
  // Sets the mark without raising InitActiveClicked.
  void SetInitActive(bool on);
  void SetReadOnlyState(bool on);
  void SetShowButton(bool on);
  void SetShowCheckbox(bool on);
  // "Values for next intervall": the texts of `previous`, then each axis
  // minimum set to this frame's maximum text of that axis, so that this
  // interval starts where the previous one ends.
  void CopyNextInterval(const TTRAccFilterFrame& previous);

  QLineEdit* MinEdit(TAccAxis axis) const { return min_[Index(axis)]; }
  QLineEdit* MaxEdit(TAccAxis axis) const { return max_[Index(axis)]; }
  QLineEdit* MsEdit(TAccAxis axis) const { return ms_[Index(axis)]; }
  QPushButton* NextButton() const { return next_; }
  QCheckBox* ActiveBox() const { return active_; }

  void RetranslateUi();

 signals:
  // "Values for next intervall" was pressed.
  void NextIntervalClicked();
  // The user clicked "Filter active from start".
  void InitActiveClicked();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  static int Index(TAccAxis a) { return static_cast<int>(a); }
  void FixSeparator(QLineEdit* edit);

  std::array<QLineEdit*, 3> min_{};
  std::array<QLineEdit*, 3> max_{};
  std::array<QLineEdit*, 3> ms_{};
  std::array<QLabel*, 3> axisLabels_{};
  std::array<QLabel*, 3> minLabels_{};
  std::array<QLabel*, 3> maxLabels_{};
  std::array<QLabel*, 3> durationLabels_{};
  std::array<QLabel*, 3> msLabels_{};
  QPushButton* next_ = nullptr;
  QCheckBox* active_ = nullptr;
  char decSep_ = '.';
};

}  // namespace tavrilon
