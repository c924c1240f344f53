// Two small controls of the forms: a combo box that can show either side of its
// name=value items, and a label that can keep its anchored edges in place when
// its size changes.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QStyledItemDelegate>

#include <cstdint>

#include "foundation/enum_set.h"

namespace tavrilon {

enum class TVEComboBoxDrawMode : uint8_t { dmStandard, dmName, dmValue };

class TVEComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TVEComboBox(QWidget* parent = nullptr);

  TVEComboBoxDrawMode DrawMode() const { return drawMode_; }
  void SetDrawMode(TVEComboBoxDrawMode mode);

  // The text shown for an item: the whole item (dmStandard), the part before
  // the first "=" (dmName) or after it (dmValue).
  QString DisplayText(int index) const;
  static QString DisplayText(const QString& item, TVEComboBoxDrawMode mode);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TVEComboBoxDrawMode drawMode_ = TVEComboBoxDrawMode::dmStandard;
};

// Draws the list items of a TVEComboBox in its draw mode: background, then the
// text 2 pixels right of and 1 pixel below the item's top-left corner.
class TVEComboBoxDelegate : public QStyledItemDelegate {
 public:
  explicit TVEComboBoxDelegate(TVEComboBox* box);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  TVEComboBox* box_;
};

enum class TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
using TAnchors = EnumSet<TAnchorKind>;

class TVELabel : public QLabel {
  Q_OBJECT

 public:
  explicit TVELabel(QWidget* parent = nullptr);

  bool EnforceAnchors() const { return enforceAnchors_; }
  void SetEnforceAnchors(bool on) { enforceAnchors_ = on; }
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }

  // Applies new bounds; with EnforceAnchors the anchored edges stay in place
  // (left, then top, then right, then bottom are adjusted, in that order).
  void SetBounds(int left, int top, int width, int height);
  // Resizes the label to its text (as auto-sizing does) through SetBounds.
  void AdjustBounds();

 private:
  bool enforceAnchors_ = false;
  TAnchors anchors_{TAnchorKind::akLeft, TAnchorKind::akTop};
};

}  // namespace tavrilon
