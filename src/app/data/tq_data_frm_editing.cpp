// The data window's gestures on its graph (rulers, rubber-band zoom, remarks,
// the time cursor) and the remark dialogs.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/data/tq_data_frm.h"
#include "datamodel/recording/comment_entry.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/debug_output.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "views/dialogs/add_rem_frm.h"
#include "views/dialogs/modify_frm.h"
#include "views/dialogs/point_picker_frm.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/score/tr_score_frm.h"

namespace tavrilon {

namespace {

// A remark drag starts once the pointer has moved this far.
constexpr int kDragThreshold = 2;

// The corners may come in either order: normalized() also gives a drag up or to the left a
// positive width and height.
QRect Spanned(QPoint a, QPoint b) { return QRect(a, b).normalized(); }

}  // namespace

// Returns the first enabled action whose shortcut equals the pressed key with its modifiers, or
// null. A disabled action is passed over, so its key goes on to the base class.
QAction* TTqDataFrm::ActionOfKey(QKeyEvent* e) const {
  const QKeySequence key(e->keyCombination());
  for (QAction* a : actions_)
    if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == key) return a;
  return nullptr;
}

bool TTqDataFrm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    // The window's keys win over the main window's (F8 is also one of its
    // keys): taken as a key press of the graph, not as an ambiguous shortcut.
    auto* k = static_cast<QKeyEvent*>(event);
    if (QAction* a = ActionOfKey(k)) {
      // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
      // looking for a shortcut. The action is triggered on that second event only, so one press
      // does not run it twice.
      k->accept();
      if (event->type() == QEvent::KeyPress) a->trigger();
      return true;
    }
  }
  if (watched == view_ && db_) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        MousePress(static_cast<QMouseEvent*>(event));
        return true;
      case QEvent::MouseMove:
        MouseMove(static_cast<QMouseEvent*>(event));
        return true;
      case QEvent::MouseButtonRelease:
        MouseRelease(static_cast<QMouseEvent*>(event));
        return true;
      default:
        break;
    }
  }
  return TDataWindow::eventFilter(watched, event);
}

void TTqDataFrm::MousePress(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  TTRDataGraph& g = *graph_;
  drag_ = TDrag::dNone;
  if (e->button() == Qt::LeftButton) {
    pressAt_ = p;
    // Right of GraphStart() a press takes hold of a remark's label, else of a remark's target,
    // else it places the time cursor or starts the zoom rectangle. Left of it the press is for the
    // rulers.
    if (p.x() > g.GraphStart()) {
      draggedRuler_ = -1;
      draggedRemark_ = g.FindRemark(p.x(), p.y());
      if (draggedRemark_) {
        targetDrag_ = false;
        const TPoint d = draggedRemark_->DPos();
        // Distance from the pointer to the label, kept so that the label does not jump to the
        // pointer. With the label at (120, 80) and a press at (125, 90) it is (-5, -10); dragging
        // to (135, 95) then puts the label at (130, 85).
        dragOffset_ = QPoint(d.X - p.x(), d.Y - p.y());
      } else {
        draggedRemark_ = g.FindRemarkTarget(p.x(), p.y());
        targetDrag_ = true;
      }
      if (draggedRemark_) {
        view_->setCursor(Qt::DragMoveCursor);
        // Held back until the threshold is passed, so a plain click on a remark neither shifts it
        // nor marks the recording for saving.
        drag_ = TDrag::dPending;
      } else {
        if (!IsZooming()) view_->setCursor(Qt::SizeHorCursor);
        drag_ = TDrag::dActive;
        DragOver(p);
      }
    } else if (p.y() < view_->height() - g.ScaleHeight()) {
      view_->setCursor(Qt::SizeVerCursor);
      draggedRemark_ = nullptr;
      draggedRuler_ = g.FindClosestRuler(p.y());
      if (draggedRuler_ < 0) {
        draggedRuler_ = g.Rulers().AddRuler();
        g.Rulers().SetPosition(draggedRuler_, p.y());
        g.Rulers().SetVisible(draggedRuler_, true);
      }
      drag_ = TDrag::dActive;
    }
  } else if (e->button() == Qt::RightButton) {
    if (p.x() < g.GraphStart()) {
      const int r = g.FindClosestRuler(p.y());
      if (r >= 0 && g.Rulers().Delete(r)) view_->update();
    } else {
      score_->hide();
      if (TCommentEntry* c = g.FindRemark(p.x(), p.y())) ModifyRemark(c);
    }
  }
}

void TTqDataFrm::MouseMove(QMouseEvent* e) {
  if (!(e->buttons() & Qt::LeftButton) || drag_ == TDrag::dNone) return;
  const QPoint p = e->position().toPoint();
  if (drag_ == TDrag::dPending) {
    // Horizontal and vertical distance are added: one pixel sideways stays pending, one sideways
    // plus one down makes 2 and starts the drag.
    if ((p - pressAt_).manhattanLength() < kDragThreshold) return;
    drag_ = TDrag::dActive;
  }
  DragOver(p);
}

void TTqDataFrm::MouseRelease(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const TDrag was = drag_;
  drag_ = TDrag::dNone;
  if (was == TDrag::dActive) {
    EndDrag(e->position().toPoint());
  } else {
    // Nothing was dragged, so EndDrag() is skipped: the remark is let go unchanged, and a zoom
    // mode still waiting is ended.
    draggedRemark_ = nullptr;
    if (IsZooming()) StopZoom();
  }
  if (!IsZooming()) view_->setCursor(Qt::SizeHorCursor);
}

void TTqDataFrm::DragOver(QPoint p) {
  TTRDataGraph& g = *graph_;
  if (IsZooming() && p.x() > g.GraphStart()) {
    // (-1, -1) stands for no corner yet; the first point right of GraphStart() becomes the fixed
    // corner.
    if (zoomFrom_ == QPoint(-1, -1)) zoomFrom_ = p;
    view_->DrawFocusRect(Spanned(zoomFrom_, p));
    return;
  }
  if (draggedRuler_ < 0 && p.x() > g.GraphStart() && !IsZooming()) {
    if (draggedRemark_ && targetDrag_) {
      // Moves the target and leaves the label in place, by making the offset the label's old
      // position minus the new target. A label at x = 150 with its target dragged to x = 110 gets
      // an offset of 40. The label position is read before the setters run.
      const TPoint d = draggedRemark_->DPos();
      draggedRemark_->SetdX(d.X - p.x());
      draggedRemark_->SetdY(d.Y - p.y());
      draggedRemark_->SetX(g.XToTimeScale(p.x()));
      draggedRemark_->SetY(g.YToAccScale(p.y()));
      g.SetIsInvalid({TInvalidateItem::ivGraph});
    } else if (draggedRemark_) {
      const TPoint t = draggedRemark_->Pos();
      draggedRemark_->SetdX(p.x() + dragOffset_.x() - t.X);
      draggedRemark_->SetdY(p.y() + dragOffset_.y() - t.Y);
      g.SetIsInvalid({TInvalidateItem::ivGraph});
    } else if (g.VerticalLineStep() == 0) {
      g.SetVerticalLine(g.ClosestTimeAtX(p.x()));
    }
  }
  if (draggedRuler_ >= 0) g.Rulers().SetPosition(draggedRuler_, p.y());
}

void TTqDataFrm::EndDrag(QPoint p) {
  TTRDataGraph& g = *graph_;
  if (draggedRuler_ >= 0) {
    draggedRuler_ = -1;
    view_->update();
  }
  if (draggedRemark_) {
    draggedRemark_ = nullptr;
    RemarksChanged();
  }
  if (IsZooming()) {
    // A press and release on the same pixel does not zoom, yet StopZoom() still ends the mode.
    if (zoomFrom_ != QPoint(-1, -1) && p != zoomFrom_) {
      const QRect r = Spanned(zoomFrom_, p);
      g.ZoomIn(TRect{r.left(), r.top(), r.right(), r.bottom()}, zoomModes_);
    }
    StopZoom();
  }
  FocusScore();
}

void TTqDataFrm::RemarksChanged() {
  graph_->SetIsInvalid({TInvalidateItem::ivGraph});
  saveNeeded_ = true;
}

void TTqDataFrm::ModifyRemark(TCommentEntry* c) {
  TModifyFrm dlg(this);
  dlg.SetText(QString::fromStdString(c->Text()));
  const int r = Exec(dlg);
  if (r == TModifyFrm::kRemove) {
    db_->RemoveComment(c);
  } else if (r == TModifyFrm::kUpdate) {
    c->SetText(dlg.Text().toStdString());
  } else {
    return;
  }
  RemarksChanged();
}

void TTqDataFrm::AddComment() {
  if (!db_) return;
  TAddRemFrm dlg(this);
  const int r = Exec(dlg);
  if (r == mrCancel || r == QDialog::Rejected) return;
  QPoint at;
  if (r == mrYes) {
    at = dlg.APoint();
  } else {
    TPointPickerFrm picker(host_.debugMode, this);
    picker.setWindowTitle(tr("Comment location"));
    const QPoint preset = mapToGlobal(QPoint(100, 100));
    QCursor::setPos(preset);
    Exec(picker);
    // A null point, which for QPoint is (0, 0), counts as no pick and falls back to the preset.
    // Both are global coordinates, so the result is mapped to the view before it is converted to
    // the graph's scales.
    const QPoint picked = picker.PointPicked().isNull() ? preset : picker.PointPicked();
    at = view_->mapFromGlobal(picked);
  }
  TCommentEntry* c = db_->AddCommentEntry();
  c->SetText(dlg.Text().toStdString());
  c->SetX(graph_->XToTimeScale(at.x()));
  c->SetY(graph_->YToAccScale(at.y()));
  // The label starts 50 pixels right of its target and 50 above it, as y grows downward.
  c->SetdX(50);
  c->SetdY(-50);
  DebugOutputFmt("Create comment @ %d, %d (%s, %f): %s", at.x(), at.y(), DateTimeToStr(c->X()), c->Y(), c->Text());
  RemarksChanged();
}

}  // namespace tavrilon
