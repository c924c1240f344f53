// The start page: four rounded tiles, each with a picture and a caption; a
// mouse release on a tile runs its command.  It lies beneath the MDI windows.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

#include "app/shell/start_page_layout.h"

namespace tavrilon {

class TStartPage : public QWidget {
 public:
  static constexpr int kLabelHeight = 19;
  static QSize PictureSize() { return {160, 150}; }

  explicit TStartPage(QWidget* parent = nullptr);

  // Called with the tile a mouse release landed on (enabled tiles only).
  std::function<void(TStartTile)> OnTile;
  void SetTileEnabled(TStartTile tile, bool on);
  bool TileEnabled(TStartTile tile) const { return enabled_[tile]; }
  const std::array<TStartTileGeometry, 4>& Tiles() const { return geometry_; }
  QString Caption(TStartTile tile) const;
  void RetranslateUi() { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::array<TStartTileGeometry, 4> geometry_{};
  std::array<QPixmap, 4> pictures_;
  std::array<bool, 4> enabled_{true, true, true, true};
};

}  // namespace tavrilon
