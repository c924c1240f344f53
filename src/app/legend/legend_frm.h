// TLegendFrm: a small stay-on-top tool window that explains the symbols and
// colours of the data graph with fixed sample drawings.  Made once at start
// and shown by the main window's "&Legend".
#pragma once

#include <QWidget>
#include <vector>

class QGroupBox;
class QLabel;
class QTimer;

namespace tavrilon {

class TLegendSample;
class TLegendAngleSample;

class TLegendFrm : public QWidget {
  Q_OBJECT

 public:
  // The samples, in the window's order.
  enum TSample {
    lsNormal, lsReset, lsVibration, lsUpsideDown,
    lsMoisture, lsTemp, lsGpsData, lsGpsError,
    lsX, lsXBox, lsY, lsYBox, lsZ, lsZBox,
    lsCount
  };

  // Position and size from the window settings "Legend" (any failure ignored).
  explicit TLegendFrm(QWidget* parent = nullptr);
  // Stores left, top, width and height under "Legend".
  ~TLegendFrm() override;

  QWidget* Sample(TSample s) const;
  QWidget* AngleView() const;
  QTimer* Timer() const { return timer_; }
  void RetranslateUi();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Tick();

  std::vector<TLegendSample*> samples_;
  std::vector<QLabel*> labels_;
  std::vector<QGroupBox*> groups_;
  TLegendAngleSample* angleView_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace tavrilon
