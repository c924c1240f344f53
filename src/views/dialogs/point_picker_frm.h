// TPointPickerFrm: "Point control", asks the user to click the target of a
// remark.  While shown it holds the mouse, so that a press anywhere ends it
// with mrOk and the pressed screen point, button and modifier keys.  In debug
// mode it shows the mouse position over itself in place of its instruction.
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

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Hold(bool on);
  void Pick(QMouseEvent* event);

  bool debugMode_ = false;
  bool holding_ = false;
  QLabel* instruction_ = nullptr;
  QLabel* posLbl_ = nullptr;
  QPoint pointPicked_;
  Qt::MouseButton button_ = Qt::NoButton;
  Qt::KeyboardModifiers shiftState_;
};

}  // namespace tavrilon
