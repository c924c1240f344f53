// Ruler lines: their list, their values on the scale, whether a line is on the
// overlay, and the pixels a line covers.
#include "views/graph/horiz_rulers.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "datamodel/data_set.h"

namespace tavrilon {
namespace {

// A scale of 10 pixels per unit with 0 at y = 200, lines drawn from x 10 to
// x 90 between y 20 and y 180.
class Rulers : public ::testing::Test {
 protected:
  Rulers() {
    // The two conversions are inverses at whole pixels: y 150 gives 5.0, and 5.0 gives 150 again.
    // Rounding to nearest keeps a product that lands just below a whole number from losing a
    // pixel.
    rulers_.SetPosToScale([](int y) { return (200 - y) / 10.0; });
    rulers_.SetScaleToPos([](double s) { return static_cast<int>(std::nearbyint(200 - s * 10)); });
    rulers_.SetLeft(10);
    // Width and Height act as the right and bottom coordinates, not as sizes, so the line runs
    // from x 10 towards x 90.
    rulers_.SetWidth(90);
    rulers_.SetTop(20);
    rulers_.SetHeight(180);
    rulers_.OnChange = [this] { ++changes_; };
  }

  THorizRulers rulers_;
  int changes_ = 0;
};

TEST_F(Rulers, AddedRulersAreZeroHiddenAndNotDrawn) {
  EXPECT_EQ(rulers_.AddRuler(), 0);
  EXPECT_EQ(rulers_.AddRuler(), 1);
  EXPECT_EQ(rulers_.RulerCount(), 2);
  EXPECT_EQ(rulers_.GetValue(1), 0.0);
  EXPECT_EQ(rulers_.GetPosition(1), 200);
  EXPECT_FALSE(rulers_.GetVisible(1));
  EXPECT_FALSE(rulers_.GetDrawn(1));
}

// The value is what a ruler keeps, and the position is worked out from it through the current
// scale. At 20 pixels per unit, 5.0 lands on 200 - 5 * 20 = 100.
TEST_F(Rulers, ValueFollowsThePixelAndStaysWhenTheScaleChanges) {
  const int i = rulers_.AddRuler();
  rulers_.SetVisible(i, true);
  rulers_.SetPosition(i, 150);
  EXPECT_DOUBLE_EQ(rulers_.GetValue(i), 5.0);
  EXPECT_TRUE(rulers_.GetDrawn(i));
  // The graph rescales to 20 pixels per unit: the ruler keeps its value.
  rulers_.SetScaleToPos([](double s) { return static_cast<int>(std::nearbyint(200 - s * 20)); });
  EXPECT_EQ(rulers_.GetPosition(i), 100);
  EXPECT_DOUBLE_EQ(rulers_.GetValue(i), 5.0);
}

TEST_F(Rulers, SettingTheSameStateChangesNothing) {
  const int i = rulers_.AddRuler();
  rulers_.SetVisible(i, true);
  rulers_.SetPosition(i, 120);
  // Taken after the setup calls, so only notifications from the repeated and the real change are
  // counted.
  const int before = changes_;
  rulers_.SetPosition(i, 120);
  rulers_.SetVisible(i, true);
  EXPECT_EQ(changes_, before);
  rulers_.SetPosition(i, 121);
  EXPECT_EQ(changes_, before + 1);
}

TEST_F(Rulers, OutsideTheAreaNotDrawnButKept) {
  // Both edges belong to the area: 20 and 180 are drawn, one pixel beyond either is not.
  const struct {
    int y;
    bool drawn;
  } cases[] = {{19, false}, {20, true}, {100, true}, {180, true}, {181, false}};
  for (const auto& c : cases) {
    const int i = rulers_.AddRuler();
    rulers_.SetVisible(i, true);
    rulers_.SetPosition(i, c.y);
    EXPECT_EQ(rulers_.GetDrawn(i), c.drawn) << c.y;
    QImage image(120, 220, QImage::Format_RGB32);
    QPainter painter(&image);
    // Painting must leave the drawn state and the value alone, even for a ruler outside the area,
    // so both are checked afterwards.
    rulers_.DrawLine(painter, i, true);
    EXPECT_EQ(rulers_.GetDrawn(i), c.drawn) << c.y;
    EXPECT_DOUBLE_EQ(rulers_.GetValue(i), (200 - c.y) / 10.0) << c.y;
  }
  // A hidden ruler is never drawn.
  rulers_.SetVisible(2, false);
  EXPECT_FALSE(rulers_.GetDrawn(2));
}

TEST_F(Rulers, DeleteClosesTheGapAndChecksTheIndex) {
  for (int y : {50, 60, 70}) rulers_.SetPosition(rulers_.AddRuler(), y);
  // A negative index is refused with false here, while an index past the end throws. SetVisible
  // throws for -1 too.
  EXPECT_FALSE(rulers_.Delete(-1));
  EXPECT_TRUE(rulers_.Delete(1));
  EXPECT_EQ(rulers_.RulerCount(), 2);
  // The ruler at 70 moved from index 2 to 1, which leaves 2 just past the end.
  EXPECT_EQ(rulers_.GetPosition(1), 70);
  EXPECT_THROW(rulers_.Delete(2), EListError);
  EXPECT_THROW(rulers_.GetPosition(5), EListError);
  EXPECT_THROW(rulers_.SetVisible(-1, true), EListError);
}

TEST_F(Rulers, LinePixels) {
  rulers_.SetOverlayColor(0x2040C0);
  const int a = rulers_.AddRuler(), b = rulers_.AddRuler(), hidden = rulers_.AddRuler();
  rulers_.SetVisible(a, true);
  rulers_.SetPosition(a, 60);
  rulers_.SetVisible(b, true);
  rulers_.SetPosition(b, 90);
  rulers_.SetPosition(hidden, 120);

  QImage image(120, 220, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner scope ends the painter before the pixels are read.
    QPainter painter(&image);
    rulers_.DrawLines(painter);  // black, as printed
    // Passing false selects the overlay color, which replaces the black that DrawLines put at y
    // 90.
    rulers_.DrawLine(painter, b, false);
  }
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(image.pixel(9, 60), white);
  EXPECT_EQ(image.pixel(10, 60), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(89, 60), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(90, 60), white);  // the line ends before Width
  EXPECT_EQ(image.pixel(50, 59), white);
  EXPECT_EQ(image.pixel(50, 61), white);
  EXPECT_EQ(image.pixel(50, 90), qRgb(0x20, 0x40, 0xC0));
  // This ruler has a position inside the area but was never made visible, so DrawLines skips it.
  EXPECT_EQ(image.pixel(50, 120), white);
}

}  // namespace
}  // namespace tavrilon
