// The legend window: each sample in its graph colour, the redraw timer, and
// the place and size kept under "Legend".
#include <gtest/gtest.h>

#include <QTimer>

#include "app/legend/legend_frm.h"
#include "foundation/settings_registry.h"
#include "options_test_support.h"
#include "screenshot.h"
#include "test_support.h"
#include "views/graph/graph_drawing.h"

namespace tavrilon {
namespace {

using L = TLegendFrm;
using C = TGraphColours;

class Legend : public test::EmptyStoreTest {};

TEST_F(Legend, EachSampleShowsItsGraphColour) {
  TLegendFrm legend;
  legend.show();
  const struct {
    L::TSample sample;
    uint32_t colour;
    const char* what;
  } cases[] = {
      {L::lsNormal, C::kSilver, "tilt normal"},     {L::lsReset, C::kBlue, "tilt reset"},
      {L::lsVibration, C::kYellow, "vibration"},    {L::lsUpsideDown, C::kRed, "upside down"},
      {L::lsMoisture, C::kBlue, "moisture"},        {L::lsTemp, C::kRed, "temperature"},
      {L::lsGpsData, C::kGreen, "gps data"},        {L::lsGpsError, C::kRed, "gps error"},
      {L::lsX, C::kAqua, "x"},                      {L::lsXBox, C::kAqua, "x box"},
      {L::lsY, C::kFuchsia, "y"},                   {L::lsYBox, C::kFuchsia, "y box"},
      {L::lsZ, C::kLime, "z"},                      {L::lsZBox, C::kLime, "z box"},
  };
  // Each widget is grabbed as an image and one pixel is compared exactly, so the probe has to land
  // on solid colour; where the centre would not do, the two lines below move it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* s = legend.Sample(c.sample);
    const QImage img = s->grab().toImage();
    const int W = s->width(), H = s->height();
    QPoint probe(W / 2, H / 2);  // a box's middle and a zigzag's middle corner
    // W / 10 is an integer division done first: a width of 45 gives 3 * 4 + 2 = 14, two rows below
    // the top edge.
    if (c.sample == L::lsGpsData || c.sample == L::lsGpsError) probe = QPoint(3 * (W / 10) + 2, 2);
    // Halfway between x = 2 and nine tenths of the width: for 45 that is (2 + 36) / 2 = 19, not
    // the centre 22.
    if (c.sample == L::lsX || c.sample == L::lsY || c.sample == L::lsZ)
      probe = QPoint((2 + W / 10 * 9) / 2, H / 2);
    EXPECT_EQ(img.pixelColor(probe), BgrColour(c.colour)) << probe.x() << "," << probe.y();
  }
  // The same table draws the graph: aqua is $FFFF00 ($BBGGRR), i.e. cyan.
  EXPECT_EQ(BgrColour(C::kAccX), QColor(0, 255, 255));
  // Blue sits in the high byte, so a swap of red and blue would give red here and yellow for aqua
  // above.
  EXPECT_EQ(BgrColour(C::kHumidity), QColor(0, 0, 255));
  // The angle sample: a circle of radius 16 with the axes drawn inside.
  const QImage angle = legend.AngleView()->grab().toImage();
  // Twice the radius plus the centre pixel: 2 * 16 + 1 = 33.
  EXPECT_EQ(angle.size(), QSize(33, 33));
  int coloured = 0;
  for (int y = 0; y < angle.height(); ++y)
    for (int x = 0; x < angle.width(); ++x) {
      const QColor c = angle.pixelColor(x, y);
      // Greys, black and white have saturation 0, so a grey outline adds nothing to the count.
      if (c.saturation() > 100) ++coloured;
    }
  EXPECT_GT(coloured, 20) << "the axes are drawn, not only the outline";
  test::SaveScreenshot(legend, "legend");
}

TEST_F(Legend, TheTimerRedrawsAfter100msThenEvery2sAndStopsWhenHidden) {
  TLegendFrm legend;
  EXPECT_FALSE(legend.Timer()->isActive());
  legend.show();
  EXPECT_TRUE(legend.Timer()->isActive());
  EXPECT_EQ(legend.Timer()->interval(), 100);
  EXPECT_TRUE(test::WaitUntil([&] { return legend.Timer()->interval() == 2000; }));
  legend.hide();
  EXPECT_FALSE(legend.Timer()->isActive());
  // Hiding also puts the short interval back, so the next show starts again with a quick redraw.
  EXPECT_EQ(legend.Timer()->interval(), 100);
  legend.show();
  EXPECT_EQ(legend.Timer()->interval(), 100);
}

TEST_F(Legend, AStoredRectangleRestoresPlaceAndSize) {
  // The last two numbers are width and height, not right and bottom, which would give a size of
  // 260 by 230.
  Store().SetWindowSettings("Legend", TRect{40, 50, 300, 280});
  {
    // The window is never shown: the constructor alone restores the rectangle, and the end of this
    // scope must have stored the new one before `again` reads it.
    TLegendFrm legend;
    EXPECT_EQ(legend.pos(), QPoint(40, 50));
    EXPECT_EQ(legend.size(), QSize(300, 280));
    legend.move(60, 70);
    legend.resize(310, 290);
  }
  TLegendFrm again;
  EXPECT_EQ(again.pos(), QPoint(60, 70));
  EXPECT_EQ(again.size(), QSize(310, 290));
}

}  // namespace
}  // namespace tavrilon
