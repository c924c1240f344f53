/*
 * Tests the combo box that shows parts of its items, the label that keeps anchored edges in place,
 * and the helpers that set controls from code. The first two are checked through tables of inputs
 * and expected results. The cases for the helpers share one set of controls and run in order, each
 * starting from the state the last one left. The focus test needs a window that is shown and
 * active, because only then can an edit gain and lose the focus.
 */
#include "foundation/ve_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include "../common/test_support.h"
#include "foundation/ve_code_set.h"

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
  // An item is split at its first equals sign: "a=b=c" has the name "a" and the value "b=c".
  // Without a sign the whole text is the name and the value is empty.
  for (const auto& c : cases) {
    box.SetDrawMode(c.mode);
    for (int i = 0; i < box.count(); ++i) EXPECT_EQ(box.DisplayText(i), c.texts[i]) << i;
  }
  // A mode outside the enumeration gives a visible message as the text, not an exception.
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
    // The right edge starts at 100 + 50 = 150 and the bottom at 50 + 20 = 70. A request of 60 x 25
    // anchored right and bottom thus ends at x = 150 - 60 = 90 and y = 70 - 25 = 45. A direction
    // without an anchor takes the requested coordinate, such as y = 7.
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
  // QRect::right() is x + width - 1, here 100 + 10 - 1 = 109, so the edge has not moved while the
  // width grew to the left.
  EXPECT_EQ(grows.geometry().right(), 109);
  EXPECT_GT(grows.width(), 10);
}

// Code-driven sets: no user signal escapes, the handler runs once per real change.
TEST(CodeSet, HandlerRunsOnlyWhenTheValueChanges) {
  QCheckBox box;
  QLineEdit edit;
  QComboBox combo;
  combo.addItems({"a", "b"});
  QSpinBox spin;
  spin.setRange(0, 100);
  // Counts the controls' own change signals over all cases and is not reset between them; it must
  // still be 0 at the end.
  int emitted = 0;
  QObject::connect(&box, &QCheckBox::toggled, [&] { ++emitted; });
  QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++emitted; });
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++emitted; });
  QObject::connect(&spin, &QSpinBox::valueChanged, [&] { ++emitted; });
  int handled = 0;
  const auto count = [&] { ++handled; };
  struct Case {
    const char* name;
    std::function<void()> set;
    int handled;
  } cases[] = {
      {"tick", [&] { SetChecked(&box, true, count); }, 1},
      {"tick again", [&] { SetChecked(&box, true, count); }, 0},
      {"grey",
       [&] {
         // Keeps the test's own preparation out of the signal count.
         const QSignalBlocker block(&box);
         box.setCheckState(Qt::PartiallyChecked);
       },
       0},
      {"a grey box is not ticked: ticking it is a change and ends the grey state",
       [&] {
         // Qt's isChecked() is also true for a partly checked box, so comparing with it would miss
         // this change.
         EXPECT_FALSE(Ticked(&box));
         SetChecked(&box, true, count);
         EXPECT_EQ(box.checkState(), Qt::Checked);
         EXPECT_FALSE(box.isTristate());
       },
       1},
      {"untick", [&] { SetChecked(&box, false, count); }, 1},
      {"text", [&] { SetText(&edit, "12", count); }, 1},
      {"same text", [&] { SetText(&edit, "12", count); }, 0},
      {"index", [&] { SetIndex(&combo, 1, count); }, 1},
      {"same index", [&] { SetIndex(&combo, 1, count); }, 0},
      {"value", [&] { SetValue(&spin, 42, count); }, 1},
      {"same value", [&] { SetValue(&spin, 42, count); }, 0},
      {"no handler", [&] { SetValue(&spin, 7); }, 0},
  };
  for (const auto& c : cases) {
    handled = 0;
    c.set();
    EXPECT_EQ(handled, c.handled) << c.name;
  }
  EXPECT_EQ(emitted, 0);
  EXPECT_TRUE(box.isChecked() == false && edit.text() == "12" && combo.currentIndex() == 1 && spin.value() == 7);
}

TEST(CodeSet, CommitFocusedControlRunsTheExitHandler) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  layout->addWidget(edit);
  layout->addWidget(other);
  // Exit handlers hang on focus-out.
  struct FocusOuts : QObject {
    // Adds 1 for a focus-out and 0 for other events. Returning false lets the edit handle the
    // event as usual.
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::FocusOut;
      return false;
    }
  } filter;
  edit->installEventFilter(&filter);
  int& exits = filter.count;
  window.show();
  window.activateWindow();
  // An edit receives the keyboard focus only in the active window, and activation may arrive
  // later, so both steps are waited for.
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
  edit->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return edit->hasFocus(); }));
  CommitFocusedControl(&window);
  EXPECT_FALSE(edit->hasFocus());
  EXPECT_EQ(exits, 1);
  CommitFocusedControl(&window);  // nothing focused: nothing runs
  CommitFocusedControl(nullptr);
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace tavrilon
