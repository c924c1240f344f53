/*
 * Computes the tile rectangles from sizes alone, with no widget and no stored state.
 */
#include "app/shell/start_page_layout.h"

#include <algorithm>
#include <cmath>

namespace tavrilon {

namespace {
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

std::array<TStartTileGeometry, 4> StartPageLayout(QSize panel, QSize picture, int labelHeight) {
  constexpr int M = kStartPageMargin;
  constexpr int P = kStartPageSpacing;
  const int W = panel.width();
  const int H = panel.height();
  const int w = RoundHalfEven(W / 2.0) - 2 * M;
  const int h = RoundHalfEven(H / 2.0) - 2 * M;
  // Uses w and h before they are raised to the minimum. For W = 800, w is 400 - 60 = 340 and the
  // right column starts at 800 - 340 - 30 = 430.
  const QPoint origins[4] = {{M, M}, {W - w - M, M}, {M, H - h - M}, {W - w - M, H - h - M}};
  const int minWidth = picture.width() + 2 * P;
  const int minHeight = picture.height() + labelHeight + 2 * P;

  std::array<TStartTileGeometry, 4> tiles;
  for (int i = 0; i < 4; ++i) {
    QRect tile(origins[i], QSize(std::max(w, minWidth), std::max(h, minHeight)));
    const int picLeft = tile.left() + RoundHalfEven(tile.width() / 2.0) - RoundHalfEven(picture.width() / 2.0);
    tiles[i].tile = tile;
    tiles[i].picture = QRect(QPoint(picLeft, tile.top() + P), picture);
    // Adds the height to top() because QRect::bottom() is one pixel less than that sum.
    tiles[i].label = QRect(tile.left(), tile.top() + tile.height() - labelHeight - P, tile.width(), labelHeight);
  }
  return tiles;
}

}  // namespace tavrilon
