// The filter settings dialog over four filter frames, and the point picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "datamodel/recording/acc_filter.h"
#include "dialogs_test_support.h"
#include "test_support.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/dialogs/point_picker_frm.h"
#include "views/filter/acc_filter_frame.h"

namespace tavrilon::test {
namespace {

TAccFilterList FourFilters() {
  TAccFilterList list;
  for (const char* n : {"A", "B", "C", "D"}) list.Add(n);
  return list;
}

TEST(FilterSettingsDialog, ShowsAndSavesTheFourFilters) {
  ScopedLocale c("C");
  TAccFilterList filters = FourFilters();
  filters.GetFilter("B")->SetMin(TAccAxis::X, int16_t{100});
  filters.GetFilter("B")->SetMax(TAccAxis::X, int16_t{500});
  filters.GetFilter("D")->SetMs(TAccAxis::Z, int16_t{40});
  TdlgFilterSettings dlg;
  dlg.SetValues(filters);
  dlg.show();
  SaveScreenshot(dlg, "filter_settings");
  EXPECT_EQ(dlg.windowTitle(), "Filter settings");
  EXPECT_EQ(dlg.Frame(1)->title(), "Filter B");
  EXPECT_EQ(dlg.Frame(1)->MinEdit(TAccAxis::X)->text(), "1");
  EXPECT_EQ(dlg.Frame(3)->MsEdit(TAccAxis::Z)->text(), "40");
  // On show: no copy button on A, no "active from start" marks.
  EXPECT_FALSE(dlg.Frame(0)->NextButton()->isVisible());
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(dlg.Frame(i)->NextButton()->isVisible()) << i;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(dlg.Frame(i)->ActiveBox()->isVisible()) << i;

  // "Values for next intervall" on C starts where B ends.
  QTest::mouseClick(dlg.Frame(2)->NextButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.Frame(2)->MinEdit(TAccAxis::X)->text(), "5");
  EXPECT_EQ(dlg.Frame(2)->MaxEdit(TAccAxis::X)->text(), "5");

  dlg.Frame(0)->MaxEdit(TAccAxis::Y)->setText("3.25");
  dlg.Frame(3)->MsEdit(TAccAxis::Z)->setText("not a number");
  QTest::mouseClick(dlg.SaveButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  dlg.GetNewValues(filters);
  EXPECT_EQ(filters.GetFilter("A")->Max(TAccAxis::Y), 325);
  EXPECT_EQ(filters.GetFilter("C")->Min(TAccAxis::X), 500);
  EXPECT_EQ(filters.GetFilter("C")->Max(TAccAxis::X), 500);
  EXPECT_EQ(filters.GetFilter("D")->Ms(TAccAxis::Z), 40) << "a text that does not parse keeps the value";

  // Shown again (the dialog lives for the whole run): Cancel ends it so.
  dlg.show();
  QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(PointPicker, HoldsTheMouseAndTakesTheFirstPress) {
  TPointPickerFrm dlg(false);
  dlg.show();
  SaveScreenshot(dlg, "point_picker");
  EXPECT_EQ(dlg.windowTitle(), "Point control");
  EXPECT_TRUE(dlg.InstructionLabel()->isVisible());
  EXPECT_FALSE(dlg.PosLbl()->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), &dlg);
  EXPECT_EQ(dlg.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);

  // A press far outside the dialog (the mouse is held): its screen point.
  const QPoint local(-300, 500);
  QTest::mousePress(&dlg, Qt::RightButton, Qt::ShiftModifier, local);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.PointPicked(), dlg.mapToGlobal(local));
  EXPECT_EQ(dlg.MouseButton(), Qt::RightButton);
  EXPECT_EQ(dlg.ShiftState(), Qt::ShiftModifier);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_FALSE(dlg.isVisible());
}

// Run as the data window runs it, the picker must not keep a press in another
// window of the program (the graph) from becoming the pick; that window's keys
// and its own press do nothing meanwhile.
TEST(PointPicker, TakesAPressInAnotherWindowOfTheProgram) {
  QWidget graph;
  graph.resize(400, 300);
  graph.move(50, 50);
  graph.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
  int graphPresses = 0;
  struct PressCounter : QObject {
    int* n;
    explicit PressCounter(int* c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*n;
      return false;
    }
  } counter(&graphPresses);
  graph.installEventFilter(&counter);

  TPointPickerFrm dlg(false, &graph);
  const QPoint inGraph(120, 80);
  bool pressed = false;
  QTimer::singleShot(0, &graph, [&] {
    // Through the window system's queue, where a modal window blocks the graph.
    QTest::keyClick(graph.windowHandle(), Qt::Key_A);
    QTest::mousePress(graph.windowHandle(), Qt::LeftButton, Qt::ControlModifier, inGraph);
    QTest::mouseRelease(graph.windowHandle(), Qt::LeftButton, Qt::ControlModifier, inGraph);
    pressed = true;
  });
  // Bounded: a picker that never takes the press is closed after 3 s.
  QTimer::singleShot(3000, &dlg, [&] { dlg.reject(); });
  const int r = dlg.exec();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(r, QDialog::Accepted);
  EXPECT_EQ(dlg.PointPicked(), graph.mapToGlobal(inGraph));
  EXPECT_EQ(dlg.MouseButton(), Qt::LeftButton);
  EXPECT_EQ(dlg.ShiftState(), Qt::ControlModifier);
  EXPECT_EQ(graphPresses, 0) << "the pick is not also a press in the graph";
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_FALSE(dlg.isVisible());
}

TEST(PointPicker, DebugModeShowsTheMousePosition) {
  TPointPickerFrm dlg(true);
  dlg.show();
  EXPECT_FALSE(dlg.InstructionLabel()->isVisible());
  EXPECT_TRUE(dlg.PosLbl()->isVisible());
  QTest::mouseMove(&dlg, QPoint(12, 34));
  QMouseEvent move(QEvent::MouseMove, QPointF(12, 34), dlg.mapToGlobal(QPointF(12, 34)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&dlg, &move);
  EXPECT_EQ(dlg.PosLbl()->text(), "Position: x0012 y0034.");
  SaveScreenshot(dlg, "point_picker_debug");
  dlg.reject();
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

}  // namespace
}  // namespace tavrilon::test
