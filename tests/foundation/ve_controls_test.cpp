#include "foundation/ve_controls.h"

#include <gtest/gtest.h>

namespace tavrilon {
namespace {

TEST(VEComboBox, ShowsEitherSideOfNameValueItems) {
  TVEComboBox box;
  box.addItems({"Stockholm=SE", "plain", "a=b=c"});
  struct Case {
    TVEComboBoxDrawMode mode;
    QStringList texts;
  } cases[] = {
      {TVEComboBoxDrawMode::dmStandard, {"Stockholm=SE", "plain", "a=b=c"}},
      {TVEComboBoxDrawMode::dmName, {"Stockholm", "plain", "a"}},
      {TVEComboBoxDrawMode::dmValue, {"SE", "", "b=c"}},
  };
  for (const auto& c : cases) {
    box.SetDrawMode(c.mode);
    for (int i = 0; i < box.count(); ++i) EXPECT_EQ(box.DisplayText(i), c.texts[i]) << i;
  }
  EXPECT_EQ(TVEComboBox::DisplayText("x=y", static_cast<TVEComboBoxDrawMode>(9)),
            "<<Internal Error: Invalid DrawMode>>");
  // Drawing in every mode works offscreen.
  for (const auto& c : cases) {
    box.SetDrawMode(c.mode);
    EXPECT_FALSE(box.grab().isNull());
  }
}

TEST(VELabel, AnchoredEdgesStayInPlace) {
  struct Case {
    TAnchors anchors;
    bool enforce;
    QRect request;
    QRect expected;
  } cases[] = {
      // Auto-sizing: same corner, 10 x 5 larger.
      {{TAnchorKind::akRight, TAnchorKind::akBottom}, true, {100, 50, 60, 25}, {90, 45, 60, 25}},
      {{TAnchorKind::akLeft, TAnchorKind::akTop}, true, {100, 50, 60, 25}, {100, 50, 60, 25}},
      // Left and right: the right adjustment follows the left one.
      {{TAnchorKind::akLeft, TAnchorKind::akRight}, true, {3, 7, 60, 25}, {90, 7, 60, 25}},
      {{TAnchorKind::akTop}, true, {3, 7, 60, 25}, {3, 50, 60, 25}},
      {{TAnchorKind::akRight, TAnchorKind::akBottom}, false, {3, 7, 60, 25}, {3, 7, 60, 25}},
  };
  for (const auto& c : cases) {
    TVELabel label;
    label.setGeometry(100, 50, 50, 20);
    label.SetAnchors(c.anchors);
    label.SetEnforceAnchors(c.enforce);
    label.SetBounds(c.request.x(), c.request.y(), c.request.width(), c.request.height());
    EXPECT_EQ(label.geometry(), c.expected) << c.anchors.Bits() << " " << c.enforce;
  }

  TVELabel grows;
  grows.setGeometry(100, 50, 10, 10);
  grows.SetAnchors({TAnchorKind::akRight});
  grows.SetEnforceAnchors(true);
  grows.setText("a much longer caption");
  grows.AdjustBounds();
  EXPECT_EQ(grows.geometry().right(), 109);
  EXPECT_GT(grows.width(), 10);
}

}  // namespace
}  // namespace tavrilon
