// The borderless window "Loading Tavrilon..." shown while the long-lived
// windows are made.
#pragma once

#include <QWidget>

namespace tavrilon {

class TfrmStart : public QWidget {
 public:
  static constexpr int kWidth = 279;
  static constexpr int kHeight = 100;
  explicit TfrmStart(QWidget* owner = nullptr);
  void RetranslateUi();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tavrilon
