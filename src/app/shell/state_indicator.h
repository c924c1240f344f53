// The round state lamp of the status bar.
#pragma once

#include <QWidget>

#include "app/shell/comm_state.h"

namespace tavrilon {

// Holds one state, sitOff at first, and shows it as a coloured lamp. SetState repaints only on a
// real change, and the constructor fixes the size to sizeHint.
class TStateIndicator : public QWidget {
 public:
  explicit TStateIndicator(QWidget* parent = nullptr);
  void SetState(TStateIndicatorType state);
  TStateIndicatorType State() const { return state_; }
  static QColor ColorOf(TStateIndicatorType state);
  QSize sizeHint() const override { return {22, 18}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TStateIndicatorType state_ = TStateIndicatorType::sitOff;
};

}  // namespace tavrilon
