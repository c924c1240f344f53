// Pixel probes of the angle circle: the outline alone without an entry, radial
// lines in the channel colours without a horizon, half discs with one; and the
// control that shows it.
#include "views/graph/angle_view.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <initializer_list>

#include "datamodel/recording/tr_data_db.h"
#include "views/graph/angle_view_drawer.h"

namespace tavrilon {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kAqua = qRgb(0, 255, 255);
const QRgb kFuchsia = qRgb(255, 0, 255);
const QRgb kLime = qRgb(0, 255, 0);

// Saves a picture for a person to look at when TAVRILON_SHOT_DIR names a folder.
void Keep(const QImage& image, const char* name) {
  if (const char* dir = std::getenv("TAVRILON_SHOT_DIR"))
    image.save(QString::fromUtf8(dir) + QLatin1Char('/') + QLatin1String(name));
}

struct Probe {
  int x, y;
  QRgb color;
};

// Checks the colour of each probed pixel.
void ExpectPixels(const QImage& image, std::initializer_list<Probe> probes, const char* what) {
  for (const Probe& p : probes)
    EXPECT_EQ(image.pixel(p.x, p.y), p.color) << what << " at " << p.x << "," << p.y;
}

class AngleCircle : public ::testing::Test {
 protected:
  AngleCircle() { entry_ = db_.FindEntry(45000.5, true, 0).AddAngleEntry(); }

  // The circle of radius 16 at (4, 4) in a white 40 x 40 picture.
  QImage Paint(const TAngleEntry* ae) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawer_.PaintTo(painter, 4, 4, 16, ae);
    return image;
  }

  TTRDataDB db_;
  TAngleEntry entry_;
  TTRAngleViewDrawer drawer_;
};

TEST_F(AngleCircle, WithoutEntryOnlyTheOutline) {
  const QImage image = Paint(nullptr);
  Keep(image, "angle_outline.png");
  // The outline spans x and y 4 .. 35 through the centre (20, 20).
  ExpectPixels(image,
               {{4, 20, kBlack}, {35, 20, kBlack}, {20, 4, kBlack}, {20, 35, kBlack},
                {3, 20, kWhite}, {36, 20, kWhite}},
               "outline");
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      ASSERT_TRUE(p == kWhite || p == kBlack) << x << "," << y;
      if (std::abs(x - 20) < 10 && std::abs(y - 20) < 10) {
        ASSERT_EQ(p, kWhite) << x << "," << y;
      }
    }
}

TEST_F(AngleCircle, WithoutHorizonRadialLines) {
  entry_.set_angles(0, 90, 0);
  drawer_.SetAngleEntry(entry_);
  const QImage image = Paint(nullptr);
  Keep(image, "angle_lines.png");
  // X at 0° to the right, Y at 90° downwards (y grows down); lines, not
  // diameters; the outline drawn last.
  ExpectPixels(image,
               {{28, 20, kAqua}, {20, 28, kFuchsia}, {12, 20, kWhite}, {20, 12, kWhite},
                {28, 28, kWhite}, {4, 20, kBlack}},
               "lines");
}

TEST_F(AngleCircle, EntryGivenToPaintToWinsAndZIsDrawnWhenAsked) {
  entry_.set_angles(0, 0, 180);
  TTRDataDB other;
  TAngleEntry given = other.FindEntry(45000.5, true, 0).AddAngleEntry();
  given.set_angles(180, 180, 270);
  drawer_.SetAngleEntry(entry_);
  drawer_.SetDraw_y(false);
  drawer_.SetDraw_z(true);
  const QImage image = Paint(&given);
  // X of the given entry at 180°, Z at 270° (upwards, without horizon).
  ExpectPixels(image, {{12, 20, kAqua}, {28, 20, kWhite}, {20, 12, kLime}}, "given entry");
}

TEST_F(AngleCircle, WithHorizonHalfDiscs) {
  // Angles 10 and 90 against a horizon of (10, 0): X lies level, Y upright.
  entry_.set_angles(10, 90, 0);
  drawer_.SetAngleEntry(entry_);
  drawer_.SetHorisont(10, 0);
  const QImage image = Paint(nullptr);
  Keep(image, "angle_discs.png");
  // X fills the lower half, Y (drawn after it) the left half.
  ExpectPixels(image,
               {{27, 27, kAqua}, {13, 27, kFuchsia}, {13, 13, kFuchsia}, {27, 13, kWhite},
                {4, 20, kBlack}},
               "half discs");
}

TEST_F(AngleCircle, HorizonDifferenceWrapsIn16Bits) {
  // -32768 - 32767 wraps to 1 in 16 bits: just below level, lower half.
  entry_.set_angles(-32768, 0, 0);
  drawer_.SetAngleEntry(entry_);
  drawer_.SetDraw_y(false);
  drawer_.SetHorisont(32767, 0);
  const QImage image = Paint(nullptr);
  ExpectPixels(image, {{20, 27, kAqua}, {20, 13, kWhite}}, "wrapped");
}

TEST(AngleView, ControlDrawsItsEntryAndFollowsItsRadius) {
  TTRDataDB db;
  TAngleEntry e = db.FindEntry(45000.5, true, 0).AddAngleEntry();
  e.set_angles(45, 0, 0);
  TTRAngleView view;
  EXPECT_EQ(view.size(), QSize(32, 32));
  QImage empty = view.grab().toImage();
  EXPECT_EQ(empty.pixel(0, 16), kBlack);
  EXPECT_NE(empty.pixel(22, 22), kAqua);
  view.SetAngleEntry(e);
  EXPECT_EQ(view.AngleEntry(), e);
  QImage image = view.grab().toImage();
  Keep(image, "angle_view.png");
  EXPECT_EQ(image.pixel(22, 22), kAqua);  // 45°: down to the right
  EXPECT_EQ(image.pixel(0, 16), kBlack);
  view.SetRadius(20);
  EXPECT_EQ(view.size(), QSize(40, 40));
  EXPECT_EQ(view.grab().toImage().pixel(39, 20), kBlack);
}

}  // namespace
}  // namespace tavrilon
