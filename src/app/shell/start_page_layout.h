// Where the four tiles of the start page lie in a panel of a given size.
#pragma once

#include <array>

#include <QRect>
#include <QSize>

namespace tavrilon {

struct TStartTileGeometry {
  QRect tile;
  QRect picture;
  QRect label;
};

enum TStartTile { stLoadParameters, stReadData, stOpenData, stReadStatus };

inline constexpr int kStartPageMargin = 30;
inline constexpr int kStartPageSpacing = 15;

// Tiles in the order top left, top right, bottom left, bottom right.  Each
// takes half the panel less twice the margin (halves rounded to even), grows
// to hold its picture and label, and centres its picture at its top and its
// label at its bottom.
std::array<TStartTileGeometry, 4> StartPageLayout(QSize panel, QSize picture, int labelHeight);

}  // namespace tavrilon
