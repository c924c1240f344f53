/*
 * Runs a small window that waits for one mouse press and reports where it fell. Showing the window
 * takes the mouse and hiding it gives it back, both through Hold, while exec() adds an
 * application-wide event filter that catches presses in the program's other windows. Both routes
 * end in Pick, which records point, button and modifiers before it closes the dialog, so the
 * results are in place when exec() returns.
 */
#include "views/dialogs/point_picker_frm.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "foundation/format.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

TPointPickerFrm::TPointPickerFrm(bool debugMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), debugMode_(debugMode) {
  setWindowTitle(tr("Point control"));
  setCursor(Qt::PointingHandCursor);
  // Without tracking, moves arrive only while a button is down. The panel and the labels cover the
  // dialog and need it too.
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setMouseTracking(true);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(16, 12, 16, 12);
  instruction_ = new QLabel(tr("Click in the graph to select target"), panel);
  posLbl_ = new QLabel(tr("Position:"), panel);
  posLbl_->setObjectName(QStringLiteral("posLbl"));
  for (QLabel* l : {instruction_, posLbl_}) {
    l->setAlignment(Qt::AlignCenter);
    l->setMouseTracking(true);
    panelLayout->addWidget(l);
  }
  posLbl_->setVisible(debugMode_);
  instruction_->setVisible(!debugMode_);
  // Leaves room for a sign and four digits per coordinate, so the fixed-size window keeps its
  // width as the numbers change. A coordinate is negative when the held mouse is left of or above
  // the window.
  if (debugMode_) posLbl_->setMinimumWidth(posLbl_->fontMetrics().horizontalAdvance(QStringLiteral("Position: x-0000 y-0000.")));
  layout->addWidget(panel);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TPointPickerFrm::Hold(bool on) {
  // Repeated calls must do nothing: Pick releases the hold, and the hideEvent that follows asks
  // for the release again.
  if (on == holding_) return;
  holding_ = on;
  if (on) {
    grabMouse();
    holdTries_ = 0;
    AskWindowSystemHold();
  } else {
    releaseMouse();
  }
}

// The X server refuses a pointer grab for a window that is not yet mapped, and
// while another client holds the pointer: ask once the window is on the
// screen, and again every 20 ms (at most 10 refusals).
void TPointPickerFrm::AskWindowSystemHold() {
  // A pending timer may fire after the hold was released or the window hidden; the retries end
  // here.
  if (!holding_ || !isVisible()) return;
  QWindow* w = windowHandle();
  if (w && w->isExposed()) {
    // Only refusals count towards the limit. While the window is not yet exposed, the rounds go on
    // to the timer uncounted.
    if (w->setMouseGrabEnabled(true) || ++holdTries_ >= 10) return;
  }
  QTimer::singleShot(20, this, [this] { AskWindowSystemHold(); });
}

int TPointPickerFrm::exec() {
  // Not modal: a modal window would keep the press in the graph from the program.
  setWindowModality(Qt::NonModal);
  setResult(0);
  QEventLoop loop;
  const QMetaObject::Connection ended = connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
  // A handler run by the loop may delete the dialog; after that no member may be touched, and the
  // run counts as rejected.
  QPointer<TPointPickerFrm> self(this);
  qApp->installEventFilter(this);
  running_ = true;
  show();
  raise();
  activateWindow();
  // If the dialog was already ended while it was being shown, finished has fired before the loop
  // runs and nothing would quit it.
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  if (!self) return QDialog::Rejected;
  running_ = false;
  qApp->removeEventFilter(this);
  disconnect(ended);
  return result();
}

bool TPointPickerFrm::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees the events of all objects in this thread. The widget test also makes the cast
  // below valid.
  if (!running_ || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  // The picker's own events go to its own handlers, so Escape still rejects it and a press still
  // reaches Pick.
  if (w->window() == this) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      Pick(static_cast<QMouseEvent*>(event));
      return true;
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
      return true;  // nothing else acts until the pick
    case QEvent::Close:
      // Only a top-level window is kept from closing; a close sent to a child widget goes through.
      if (w->isWindow()) {
        event->ignore();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void TPointPickerFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Hold(true);
}

void TPointPickerFrm::hideEvent(QHideEvent* event) {
  Hold(false);
  QDialog::hideEvent(event);
}

// activeWindow() is null when no window of this program is active, and the hold then stays. When
// it is released here the picker remains open, and under exec() a press in another of the
// program's windows still ends it through the event filter.
void TPointPickerFrm::changeEvent(QEvent* event) {
  // Another window of the system became active: the mouse is given back.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && holding_ &&
      QApplication::activeWindow() != nullptr)
    Hold(false);
  QDialog::changeEvent(event);
}

void TPointPickerFrm::Pick(QMouseEvent* event) {
  // In screen coordinates, since the press may have landed in a window other than this one.
  pointPicked_ = event->globalPosition().toPoint();
  button_ = event->button();
  shiftState_ = event->modifiers();
  Hold(false);
  done(mrOk);
}

void TPointPickerFrm::mousePressEvent(QMouseEvent* event) { Pick(event); }

void TPointPickerFrm::mouseDoubleClickEvent(QMouseEvent* event) { Pick(event); }

void TPointPickerFrm::mouseMoveEvent(QMouseEvent* event) {
  if (debugMode_) {
    const QPoint p = event->position().toPoint();
    posLbl_->setText(QString::fromStdString(Fmt("Position: x%.4d y%.4d.", p.x(), p.y())));
  }
  QDialog::mouseMoveEvent(event);
}

}  // namespace tavrilon
