// The shock wave of one event: which sample block a time stamp selects, how
// samples are scaled, the symmetric value axis, the export text (golden) and
// a failed export; and the chart window around it.
#include "views/shockwave/shockwave_data.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QLineSeries>
#include <QValueAxis>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "../datamodel/file_size_limit.h"
#include "datamodel/dbg_rem_values.h"
#include "datamodel/par_values.h"
#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "views/shockwave/shockwave_frm.h"

namespace tavrilon {
namespace {

// Builds small recordings in memory, has ExtractShockwave pick out the block for a stamp, and
// compares the resulting series, axis limits and text with values worked out by hand. The
// fixture's data set is the shared state: AddWave and AddScaling append to it, and a test that
// needs other content swaps in a fresh set and puts a plain item first again. The window tests
// reuse those recordings through SelectData, which has to run before the series, the axes or an
// export mean anything. Mouse drags are sent as synthetic events, and the drawn picture is checked
// by its pixel colours.
const TDateTime kFirst = EncodeDateTime(2024, 5, 6, 7, 8, 10, 0);
const TDateTime kSecond = EncodeDateTime(2024, 5, 6, 7, 8, 12, 0);
// One flag per axis in the order X, Y, Z, the same order as the series; {true, false, true} leaves
// out Y.
constexpr std::array<bool, 3> kAll{true, true, true};

// A parsed recording: an item first, then two sample blocks.
class Shockwave : public ::testing::Test {
 protected:
  Shockwave() : data_(std::make_shared<TDataSet>()) {
    // This item takes index 0, where a block is not found. Without it the kFirst block would sit
    // there and its lookups would fail.
    data_->Add(DIT_Error, TValue::Text("first item"));
    AddWave(kFirst, {{1, 2, 3}, {4, 5, 6}});
    AddWave(kSecond, {{250, -100, 0}, {-300, 500, 3}, {5, 7, -7}});
  }

  // Each inner triple is one sample over the three axes, so {{1, 2, 3}, {4, 5, 6}} comes back as
  // 1, 4 for X, 2, 5 for Y and 3, 6 for Z.
  void AddWave(TDateTime stamp, std::vector<TACDValue> samples) {
    auto v = std::make_shared<TDBG_ACDValue>();
    v->SetTimestamp(stamp);
    v->Values() = std::move(samples);
    data_->AddObject(v);
  }
  // Block version, maximum G and the axis records with the given k1.
  void AddScaling(int version, double maxG, int16_t k1x, int16_t k1y, int16_t k1z) {
    data_->Add(DAT_BlockVersion, TValue::Int64(version));
    data_->Add(PAR_MaxG, TValue::Float(maxG, TFloatType::Double));
    const TDataItemType items[] = {PAR_AccParX, PAR_AccParY, PAR_AccParZ};
    const int16_t k1[] = {k1x, k1y, k1z};
    for (int a = 0; a < 3; ++a) {
      TPAR_AccPar p;
      p.acc_k1 = k1[a];
      // The same value class serves all three axes; only the item type given here tells them
      // apart, so items and k1 must keep the same order.
      data_->AddObject(std::make_shared<TPAR_AccParValue>(p), items[a]);
    }
  }

  IDataInterface data_;
};

TEST_F(Shockwave, ExactStampSelectsTheBlock) {
  TShockwave w = ExtractShockwave(*data_, kSecond, kAll);
  ASSERT_TRUE(w.found);
  // The rows of the kSecond block turned into columns. No scaling records have been added, so the
  // numbers are the counts as stored.
  EXPECT_EQ(w.series[0], (std::vector<float>{250, -300, 5}));
  EXPECT_EQ(w.series[1], (std::vector<float>{-100, 500, 7}));
  EXPECT_EQ(w.series[2], (std::vector<float>{0, 3, -7}));
  EXPECT_EQ(ExtractShockwave(*data_, kFirst, kAll).series[0], (std::vector<float>{1, 4}));

  // A millisecond off is no match; nor is a block at index 0.
  for (TDateTime t : {kSecond + 1.0 / kMSecsPerDay, kSecond - 1.0 / kMSecsPerDay, 0.0}) {
    TShockwave none = ExtractShockwave(*data_, t, kAll);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.SampleCount(), 0);
  }
  // The stamp matches exactly here, so the block's position at index 0 is the only thing that can
  // make the lookup fail.
  TDataSet onlyFirst;
  auto v = std::make_shared<TDBG_ACDValue>();
  v->SetTimestamp(kFirst);
  v->Values() = {{1, 1, 1}};
  onlyFirst.AddObject(v);
  EXPECT_FALSE(ExtractShockwave(onlyFirst, kFirst, kAll).found);
}

TEST_F(Shockwave, RawCountsWithoutAxisRecordsOrBlockVersion) {
  // A block version alone: no axis records, raw counts.
  data_->Add(DAT_BlockVersion, TValue::Int64(2));
  EXPECT_EQ(ExtractShockwave(*data_, kSecond, kAll).series[0], (std::vector<float>{250, -300, 5}));

  // Axis records without a block version: raw counts as well.
  auto fresh = std::make_shared<TDataSet>();
  // Replacing the set also drops the block version added above, which leaves the axis record alone
  // in the second half.
  data_ = fresh;
  data_->Add(DIT_Error, TValue::Text("first item"));
  AddWave(kSecond, {{250, -100, 0}});
  TPAR_AccPar p;
  p.acc_k1 = 500;
  data_->AddObject(std::make_shared<TPAR_AccParValue>(p), PAR_AccParX);
  EXPECT_EQ(ExtractShockwave(*data_, kSecond, kAll).series[0], (std::vector<float>{250}));
}

// A count is multiplied by k1 / 1000 and rounded to a whole count before it is divided by the
// counts per G. With k1 500 and 10 G, 250 becomes 125 and then 1.25; at 16 G with k1 1000, 250 /
// 50 gives 5.
TEST_F(Shockwave, SamplesScaledToGByTheAxisRecords) {
  const struct {
    const char* name;
    int version;
    double maxG;
    int16_t k1;
    std::vector<float> x;  // of samples 250, -300, 5
  } cases[] = {
      // Version 2 and later: counts / ARF; 10 G gives 100 counts per G.
      {"k1 1000, 10 G", 2, 10.0, 1000, {2.5f, -3.0f, 0.05f}},
      // 5 x 500 / 1000 = 2.5 rounds half to even: 2.
      {"k1 500, 10 G", 2, 10.0, 500, {1.25f, -1.5f, 0.02f}},
      {"k1 1000, 16 G (50 per G)", 3, 16.0, 1000, {5.0f, -6.0f, 0.1f}},
      // Version 1: tenths of G; version 0: G.
      {"version 1", 1, 10.0, 1000, {25.0f, -30.0f, 0.5f}},
      {"version 0", 0, 10.0, 1000, {250.0f, -300.0f, 5.0f}},
  };
  for (const auto& c : cases) {
    // A new set for each case, so that the version and axis records of the case before cannot be
    // found instead of its own.
    auto fresh = std::make_shared<TDataSet>();
    data_ = fresh;
    data_->Add(DIT_Error, TValue::Text("first item"));
    AddWave(kSecond, {{250, 0, 0}, {-300, 0, 0}, {5, 0, 0}});
    // The scaling records follow the wave in the set, so the lookup must not depend on their
    // coming first. Only X varies; the Y and Z samples are all 0.
    AddScaling(c.version, c.maxG, c.k1, 1000, 1000);
    const TShockwave w = ExtractShockwave(*data_, kSecond, kAll);
    ASSERT_EQ(w.series[0].size(), 3u) << c.name;
    for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(w.series[0][k], c.x[k]) << c.name << " " << k;
  }
  // Without PAR_MaxG the range is 10 G.
  auto fresh = std::make_shared<TDataSet>();
  data_ = fresh;
  data_->Add(DIT_Error, TValue::Text("first item"));
  AddWave(kSecond, {{250, 0, 0}});
  data_->Add(DAT_BlockVersion, TValue::Int64(2));
  TPAR_AccPar p;
  p.acc_k1 = 1000;
  data_->AddObject(std::make_shared<TPAR_AccParValue>(p), PAR_AccParX);
  EXPECT_FLOAT_EQ(ExtractShockwave(*data_, kSecond, kAll).series[0][0], 2.5f);
}

// The limit is the largest magnitude among the axes taken, used on both sides: -7 .. 5 gives 7. In
// the last case Y's 900 counts would give 9, but Y is left out, so X's 500 counts decide and the
// limit is 5.
TEST_F(Shockwave, ValueAxisSymmetricAboutZero) {
  const struct {
    std::vector<TACDValue> samples;  // in counts of 1/100 G
    std::array<bool, 3> active;
    double lo, hi;
  } cases[] = {
      {{{-300, 0, 100}, {500, 200, 0}}, kAll, -5, 5},     // -3 .. 5 G
      {{{-700, 0, 100}, {500, 200, 0}}, kAll, -7, 7},     // -7 .. 5 G
      {{{100, 200, 150}}, kAll, -2, 2},                   // all above 0
      {{{-300, 900, 0}, {500, 0, 0}}, {true, false, true}, -5, 5},  // Y not taken
  };
  for (const auto& c : cases) {
    auto fresh = std::make_shared<TDataSet>();
    data_ = fresh;
    data_->Add(DIT_Error, TValue::Text("first item"));
    AddWave(kSecond, c.samples);
    AddScaling(2, 10.0, 1000, 1000, 1000);
    const TShockwave w = ExtractShockwave(*data_, kSecond, c.active);
    EXPECT_DOUBLE_EQ(w.axisMin, c.lo);
    EXPECT_DOUBLE_EQ(w.axisMax, c.hi);
    EXPECT_EQ(w.series[1].empty(), !c.active[1]);
  }
}

TEST_F(Shockwave, ExportTextGolden) {
  // Y has k1 500: -100 becomes -50 counts, so -0.5, and 7 becomes 3.5, which rounds to the even 4,
  // so 0.04. X and Z keep their counts and are only divided by 100.
  AddScaling(2, 10.0, 1000, 500, 1000);
  const std::string golden =
      "X;Y;Z\r\n"
      "2.5;-0.5;0\r\n"
      "-3;2.5;0.03\r\n"
      "0.05;0.04;-0.07\r\n";
  EXPECT_EQ(ShockwaveCsv(ExtractShockwave(*data_, kSecond, kAll)), golden);
  // Only the series taken; an empty wave is the header alone.
  const std::string xz = "X;Z\r\n1;3\r\n4;6\r\n";
  auto fresh = std::make_shared<TDataSet>();
  data_ = fresh;
  data_->Add(DIT_Error, TValue::Text("first item"));
  AddWave(kFirst, {{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(ShockwaveCsv(ExtractShockwave(*data_, kFirst, {true, false, true})), xz);
  // The fresh set has no block for kSecond, so nothing is found, yet the header still names the
  // three axes asked for.
  EXPECT_EQ(ShockwaveCsv(ExtractShockwave(*data_, kSecond, kAll)), "X;Y;Z\r\n");
}

TEST_F(Shockwave, FailedWriteIsReportedAndKeepsTheOldFile) {
  const std::string dir = test::MakeTempDir("wave");
  const std::string path = dir + "/wave.csv";
  const TShockwave w = ExtractShockwave(*data_, kSecond, kAll);
  ExportShockwave(path, w);
  EXPECT_EQ(test::FileText(path), ShockwaveCsv(w));

  {
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the limit applies.
    std::ofstream(path, std::ios::binary) << "old";
    // The limit is too small for the export and ends with this block; otherwise the missing folder
    // below could fail for the wrong reason.
    test::ScopedFileSizeLimit limit(8);
    EXPECT_THROW(ExportShockwave(path, w), EFileError);
  }
  // A failed export must leave the target as it was, so the file may not be emptied before the new
  // text is completely written.
  EXPECT_EQ(test::FileText(path), "old");
  EXPECT_THROW(ExportShockwave(dir + "/missing/wave.csv", w), EFileError);
}

// The chart window.
class ShockwaveWindow : public Shockwave {
 protected:
  // The test framework builds the fixture anew for each test, so a zoom or a choice of series
  // never carries over to the next one.
  TShockwaveFrm frm_;
};

TEST_F(ShockwaveWindow, LoadsTheWaveAndKeepsTheAxisUntilTheNext) {
  EXPECT_EQ(frm_.windowTitle(), "Shockwave");
  // The range the window starts with, before any wave has been selected.
  EXPECT_DOUBLE_EQ(frm_.ValueAxis()->min(), -80);
  EXPECT_DOUBLE_EQ(frm_.ValueAxis()->max(), 80);
  AddScaling(2, 10.0, 1000, 1000, 1000);
  // The choice is made before SelectData, which then loads X and Y and leaves the Z series empty.
  frm_.SetActiveSeries(true, true, false);
  ASSERT_TRUE(frm_.SelectData(kSecond, data_));
  EXPECT_EQ(frm_.Series(0)->count(), 3);
  EXPECT_EQ(frm_.Series(2)->count(), 0);
  // Points are placed by sample index, counted from 0: the second Y sample, 500 counts, lies at
  // (1, 5 G). Three samples therefore end the index axis at 2.
  EXPECT_EQ(frm_.Series(1)->at(1), QPointF(1, 5.0));
  EXPECT_DOUBLE_EQ(frm_.ValueAxis()->min(), -5);
  EXPECT_DOUBLE_EQ(frm_.ValueAxis()->max(), 5);
  EXPECT_DOUBLE_EQ(frm_.IndexAxis()->max(), 2);

  // A TDateTime counts days, so this stamp is a whole day off. The failed selection must also
  // remove the wave shown before.
  EXPECT_FALSE(frm_.SelectData(kSecond + 1, data_));
  for (int a = 0; a < 3; ++a) EXPECT_EQ(frm_.Series(a)->count(), 0);
  // Loaded again so that Clear has points to remove.
  frm_.SelectData(kSecond, data_);
  frm_.Clear();
  EXPECT_EQ(frm_.Series(0)->count(), 0);
}

TEST_F(ShockwaveWindow, ExportThroughTheSavePrompt) {
  test::ScopedDialogs dialogs;
  const std::string dir = test::MakeTempDir("wave");
  frm_.SelectData(kFirst, data_);

  // Answers are queued before the call that opens the dialog, because the export waits for its
  // prompt and the test cannot step in meanwhile.
  dialogs->AnswerFile(dir + "/a.csv");
  frm_.ExportShockwave();
  EXPECT_EQ(test::FileText(dir + "/a.csv"), "X;Y;Z\r\n1;2;3\r\n4;5;6\r\n");

  dialogs->AnswerFile("", false);  // cancelled: nothing written, nothing said
  frm_.ExportShockwave();

  // The folder does not exist, so this export takes two answers: one for the file prompt and one
  // for the error message.
  dialogs->AnswerFile(dir + "/missing/b.csv");
  dialogs->AnswerModal(mrOk);
  frm_.ExportShockwave();

  const auto shown = dialogs->Dialogs();
  // Three prompts and one message: the cancelled export adds its prompt but no message, which puts
  // the error at index 3.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].kind, "PromptForFileName");
  EXPECT_EQ(shown[0].title, "Export Shockwave");
  EXPECT_EQ(shown[3].kind, "MessageDlg");
  EXPECT_EQ(shown[3].type, TMsgDlgType::mtError);
  EXPECT_NE(shown[3].text.find("Export shockwave failed"), std::string::npos) << shown[3].text;
  EXPECT_NE(shown[3].text.find("b.csv"), std::string::npos) << shown[3].text;
  EXPECT_EQ(dialogs->Unanswered(), 0);
}

// Presses, moves and releases a mouse button over the chart.
void Drag(QWidget* area, Qt::MouseButton button, QPoint from, QPoint to) {
  // Qt tells the button that caused an event from those held after it: a press names both, a move
  // has only the held one, and a release no longer counts its button as held.
  const auto send = [area](QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(area->mapToGlobal(at)), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &e);
  };
  send(QEvent::MouseButtonPress, from, button, button);
  send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
  send(QEvent::MouseMove, to, Qt::NoButton, button);
  send(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

TEST_F(ShockwaveWindow, RightDragZoomsLeftDragScrolls) {
  AddScaling(2, 10.0, 1000, 1000, 1000);
  ASSERT_TRUE(frm_.SelectData(kSecond, data_));
  frm_.show();
  // A chart view is a scroll area, so mouse events go to its viewport and not to the view itself.
  QWidget* area = frm_.ChartView()->viewport();
  // Read after show(), since the plot area depends on the laid-out size of the window.
  const QRectF plot = frm_.Chart()->plotArea();
  const QPoint centre = plot.center().toPoint();

  // Towards the lower right: zoom into the dragged rectangle.
  Drag(area, Qt::RightButton, centre - QPoint(40, 30), centre + QPoint(40, 30));
  const double span = frm_.ValueAxis()->max() - frm_.ValueAxis()->min();
  // The whole wave spans -5 .. 5 G and index 0 .. 2, so the zoom must leave less than 5 G and less
  // than 1.2 samples in view.
  EXPECT_LT(span, 10.0 * 0.5);
  EXPECT_LT(frm_.IndexAxis()->max() - frm_.IndexAxis()->min(), 2.0 * 0.6);

  // Left drag: the view moves, the zoom stays.
  const double minBefore = frm_.IndexAxis()->min();
  Drag(area, Qt::LeftButton, centre, centre + QPoint(30, 0));
  EXPECT_LT(frm_.IndexAxis()->min(), minBefore);  // dragged right: earlier samples come in
  EXPECT_NEAR(frm_.ValueAxis()->max() - frm_.ValueAxis()->min(), span, 1e-9);

  // Towards the upper left: back to the whole wave.
  Drag(area, Qt::RightButton, centre, centre - QPoint(40, 30));
  EXPECT_DOUBLE_EQ(frm_.ValueAxis()->min(), -5);
  EXPECT_DOUBLE_EQ(frm_.ValueAxis()->max(), 5);
  EXPECT_DOUBLE_EQ(frm_.IndexAxis()->min(), 0);
  EXPECT_DOUBLE_EQ(frm_.IndexAxis()->max(), 2);
}

TEST_F(ShockwaveWindow, PictureOfAWave) {
  // A damped oscillation of 256 samples on all three axes.
  std::vector<TACDValue> samples;
  for (int k = 0; k < 256; ++k) {
    // The envelope falls to about 37 % at sample 80 and 4 % at the end. X stays below 400 counts,
    // which is 4 G with the scaling added below.
    const double d = std::exp(-k / 80.0);
    samples.push_back({static_cast<int16_t>(400 * d * std::sin(k / 6.0)),
                       static_cast<int16_t>(-250 * d * std::sin(k / 9.0 + 1)),
                       static_cast<int16_t>(150 * d * std::cos(k / 4.0))});
  }
  // A stamp of its own, so that neither of the fixture's blocks is selected.
  const TDateTime stamp = EncodeDateTime(2024, 5, 6, 9, 0, 0, 0);
  AddWave(stamp, samples);
  AddScaling(2, 10.0, 1000, 1000, 1000);
  ASSERT_TRUE(frm_.SelectData(stamp, data_));
  frm_.show();
  const QImage image = frm_.grab().toImage();
  // The picture is saved only when the variable is set; the checks below run either way.
  if (const char* dir = std::getenv("TAVRILON_SHOT_DIR"))
    image.save(QString::fromUtf8(dir) + QStringLiteral("/shockwave.png"));
  // The image size is in device pixels, so this holds for a screen with a pixel ratio of 1.
  EXPECT_EQ(image.size(), QSize(400, 250));
  // Each series shows in its colour somewhere in the picture.
  for (QRgb color : {qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(0, 255, 0)}) {
    int hits = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) hits += image.pixel(x, y) == color;
    // Only exact matches are counted, so pixels blended with the background along a line's edge do
    // not help.
    EXPECT_GT(hits, 20) << std::hex << color;
  }
}

}  // namespace
}  // namespace tavrilon
