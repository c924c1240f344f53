// TfrmHistSetup: the histogram report's setup.  Six interval limits on a
// slider or typed, named limit sets loaded and saved, and "Print", which counts
// the acceleration peaks of the graph's current page in the five intervals and
// previews the report.  Closing only hides it.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "views/reports/hist_limits.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace tavrilon {

class TTRDataGraph;
class TfrmHistRpt;
class TfrmRptSettings;

class TfrmHistSetup : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kReportName = "ACCHISTOGRAM";

  explicit TfrmHistSetup(QWidget* parent = nullptr);
  ~TfrmHistSetup() override;

  // Takes the graph and its recording's range (10 g when it states none).
  void Init(TTRDataGraph& graph);
  int MaxRange() const { return limits_.MaxRange(); }
  THistLimits& Limits() { return limits_; }
  QLineEdit* Edit(int index) const;   // 1 .. 6
  QFrame* Handle(int index) const;    // 1 .. 6
  QLineEdit* LoadedEdit() const { return loaded_; }
  // The edit's text read as a typed limit (also on leaving it and on Enter).
  void ApplyEdit(int index);

  void LoadSettings();
  void SaveSettings();
  void Print();

  // Test hooks: the settings file (RptSettings.ini unless set), the settings
  // dialog's modal run, the report's preview.
  std::string SettingsFile;
  std::function<int(TfrmRptSettings&)> ExecSettings;
  std::function<void(TfrmHistRpt&)> ExecReport;
  // The printer the user chose last, which the report prints on (none: the
  // printing system's default).
  std::function<QPrinter*()> ChosenPrinter;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void RetranslateUi();
  void ShowLimits();
  void DrawScale();

  TTRDataGraph* graph_ = nullptr;
  THistLimits limits_;
  QPushButton *loadBtn_ = nullptr, *saveBtn_ = nullptr, *printBtn_ = nullptr, *cancelBtn_ = nullptr;
  QLabel* loadedLabel_ = nullptr;
  QLineEdit* loaded_ = nullptr;
  QWidget* slider_ = nullptr;
  QLabel* scale_ = nullptr;
  QLabel* intervalLabel_ = nullptr;
  std::array<QFrame*, 6> handles_{};
  std::array<QLineEdit*, 6> edits_{};
  int dragging_ = 0;  // the handle being dragged, 0 none
  int dragX_ = 0;
};

}  // namespace tavrilon
