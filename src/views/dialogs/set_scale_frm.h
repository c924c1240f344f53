// TSetScaleFrm: "Edit Scale Config", the limits and steps of the graph's five
// scales.  InputScales fills the edits and remembers the records; OK reads
// every value back and writes the records only when all of them are valid:
// a number that does not parse, a humidity above 100, a Max not above its Min
// or a Step not above 0 shows a message and the dialog stays open with the
// records untouched.  A value left as shown keeps its exact value unchecked,
// so OK without edits changes nothing (an auto-scaled humidity axis may reach
// past 0 and 100).
#pragma once

#include <QDialog>

#include <array>
#include <string>

#include "foundation/date_time.h"
#include "views/graph/scale.h"

class QGroupBox;
class QPushButton;

namespace tavrilon {

class TVEEdit;

class TSetScaleFrm : public QDialog {
  Q_OBJECT

 public:
  // The five groups in the order of the dialog.
  enum TGroup { gRh, gTemp, gAcc, gTime, gPressure, kGroups };
  enum TField { fMax, fMin, fStep, kFields };

  explicit TSetScaleFrm(QWidget* parent = nullptr);

  void InputScales(TScale& acc, TScale& temp, TScale& rh, TScale& timeS, TScale& pressure, TDateTime& lineStep);

  TVEEdit* Edit(TGroup g, TField f) const { return edits_[g][f]; }
  QGroupBox* Group(TGroup g) const { return groups_[g]; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

  void accept() override;
  void RetranslateUi();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The values read back into `out`; false after a message when one is wrong.
  bool ReadBack(std::array<TScale, kGroups>& out);
  void Refuse(const std::string& message, TVEEdit* edit);

  std::array<QGroupBox*, kGroups> groups_{};
  std::array<std::array<TVEEdit*, kFields>, kGroups> edits_{};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::array<TScale*, kGroups> records_{};
  TDateTime* lineStep_ = nullptr;
  // The texts as filled, to tell a value the user left alone.
  std::array<std::array<QString, kFields>, kGroups> shown_;
  bool refusing_ = false;
};

}  // namespace tavrilon
