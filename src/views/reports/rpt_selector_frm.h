// The section dialogs of the two paper reports: which sections to print, as
// the printer's selection bits, ticked at first as the options say.
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "views/reports/graph_printer.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tavrilon {

class TRptSelectorBase : public QDialog {
  Q_OBJECT

 public:
  uint32_t Selection() const;
  void SetSelection(uint32_t selection);
  QCheckBox* Box(int i) const { return boxes_.at(static_cast<size_t>(i)).box; }
  QPushButton* PrintButton() const { return print_; }

 protected:
  struct TItem {
    QCheckBox* box;
    uint32_t mask;
    const char* caption;
  };
  TRptSelectorBase(QWidget* parent, const char* title, std::vector<std::pair<const char*, uint32_t>> items);
  void changeEvent(QEvent* e) override;
  void RetranslateUi();

  const char* title_;
  std::vector<TItem> boxes_;
  QLabel* options_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// "Graph report": Recording parameters, Min / Max values, Legend, Graph.
class TfrmGraphRptSelector : public TRptSelectorBase {
  Q_OBJECT

 public:
  explicit TfrmGraphRptSelector(QWidget* parent = nullptr);
  // The options' default ticks (Graph keeps its state).
  void ApplyDefaults(const TGraphPrintOptions& o);
};

// "Project report": Event summary, Top 10, Histogram, Legend, Summary Graph, Sensor Graphs.
class TfrmProjRptSelector : public TRptSelectorBase {
  Q_OBJECT

 public:
  explicit TfrmProjRptSelector(QWidget* parent = nullptr);
  void ApplyDefaults(const TGraphPrintOptions& o);
};

}  // namespace tavrilon
