// TPointPickerFrm: "Point control", asks the user to click the target of a
// remark.  While shown it holds the mouse, so that a press anywhere ends it
// with mrOk and the pressed screen point, button and modifier keys.  In debug
// mode it shows the mouse position over itself in place of its instruction.
//
// The window system grants the hold only once the window is on the screen, so
// it is asked for again until granted.  exec() runs the picker without blocking
// the program's other windows: a press in any of them is the pick too (when the
// hold was refused, or on a platform without it), and their other input is
// swallowed until the pick, as a modal dialog would.
#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;

namespace tavrilon {

class TPointPickerFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TPointPickerFrm(bool debugMode, QWidget* parent = nullptr);

  QPoint PointPicked() const { return pointPicked_; }
  Qt::MouseButton MouseButton() const { return button_; }
  Qt::KeyboardModifiers ShiftState() const { return shiftState_; }

  QLabel* InstructionLabel() const { return instruction_; }
  QLabel* PosLbl() const { return posLbl_; }
  bool HoldsMouse() const { return holding_; }

  int exec() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Hold(bool on);
  void AskWindowSystemHold();
  void Pick(QMouseEvent* event);

  bool debugMode_ = false;
  bool holding_ = false;
  bool running_ = false;
  int holdTries_ = 0;
  QLabel* instruction_ = nullptr;
  QLabel* posLbl_ = nullptr;
  QPoint pointPicked_;
  Qt::MouseButton button_ = Qt::NoButton;
  Qt::KeyboardModifiers shiftState_;
};

}  // namespace tavrilon
