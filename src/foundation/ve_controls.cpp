/*
 * Paints a combo box that shows whole items or one side of their "=", and places a label around
 * fixed edges. The box holds the draw mode; its own painting and its delegate both read it while
 * painting and share the static DisplayText, so the closed field and the list agree. The label's
 * automatic sizing goes through the same bounds routine as explicit placement.
 */
#include "foundation/ve_controls.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tavrilon {
namespace {
const QString kInvalidDrawMode = QStringLiteral("<<Internal Error: Invalid DrawMode>>");
}

TVEComboBox::TVEComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new TVEComboBoxDelegate(this));
}

void TVEComboBox::SetDrawMode(TVEComboBoxDrawMode mode) {
  drawMode_ = mode;
  // Repaints the closed field; the delegate asks for the mode whenever it paints an item.
  update();
}

// "A=B=C" gives "A" for dmName and "B=C" for dmValue. Without "=", dmName gives the whole item and
// dmValue an empty text.
QString TVEComboBox::DisplayText(const QString& item, TVEComboBoxDrawMode mode) {
  const qsizetype eq = item.indexOf(QLatin1Char('='));
  switch (mode) {
    case TVEComboBoxDrawMode::dmStandard: return item;
    case TVEComboBoxDrawMode::dmName: return eq < 0 ? item : item.left(eq);
    case TVEComboBoxDrawMode::dmValue: return eq < 0 ? QString() : item.mid(eq + 1);
  }
  return kInvalidDrawMode;
}

QString TVEComboBox::DisplayText(int index) const {
  // With nothing selected the current index is -1, which gives an empty text.
  if (index < 0 || index >= count()) return {};
  return DisplayText(itemText(index), drawMode_);
}

void TVEComboBox::paintEvent(QPaintEvent* event) {
  if (drawMode_ == TVEComboBoxDrawMode::dmStandard) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // Replaces the text in the style option only; the stored item stays whole.
  opt.currentText = DisplayText(currentIndex());
  painter.drawComplexControl(QStyle::CC_ComboBox, opt);
  painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// The box is also the delegate's parent and deletes it, so `box_` stays valid.
TVEComboBoxDelegate::TVEComboBoxDelegate(TVEComboBox* box) : QStyledItemDelegate(box), box_(box) {}

void TVEComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  if (box_->DrawMode() == TVEComboBoxDrawMode::dmStandard) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const bool selected = option.state & QStyle::State_Selected;
  painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
  if (index.row() < 0) return;
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  const QRect textRect = option.rect.adjusted(2, 1, 0, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop,
                    TVEComboBox::DisplayText(index.data().toString(), box_->DrawMode()));
}

TVELabel::TVELabel(QWidget* parent) : QLabel(parent) {}

void TVELabel::SetBounds(int left, int top, int width, int height) {
  if (enforceAnchors_) {
    if (anchors_.Contains(TAnchorKind::akLeft)) left = x();
    if (anchors_.Contains(TAnchorKind::akTop)) top = y();
    // The old width still applies here: a right-anchored label at x 10 that shrinks from 100 to 60
    // moves to 50, keeping its right edge at 110. With akLeft set as well, the right edge wins.
    if (anchors_.Contains(TAnchorKind::akRight)) left += this->width() - width;
    if (anchors_.Contains(TAnchorKind::akBottom)) top += this->height() - height;
  }
  setGeometry(left, top, width, height);
}

void TVELabel::AdjustBounds() {
  const QSize hint = sizeHint();
  SetBounds(x(), y(), hint.width(), hint.height());
}

}  // namespace tavrilon
