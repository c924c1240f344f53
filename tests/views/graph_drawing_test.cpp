#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/tr_settings.h"
#include "graph_fixtures.h"
#include "views/graph/graph_drawing.h"
#include "views/graph/tr_data_graph.h"

namespace tavrilon {
namespace {

using test::kMinute;
using test::kT0;

const QRgb kAqua = qRgb(0, 255, 255), kFuchsia = qRgb(255, 0, 255), kLime = qRgb(0, 255, 0);
const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kSilver = qRgb(192, 192, 192);
const QRgb kYellow = qRgb(255, 255, 0), kGreen = qRgb(0, 128, 0), kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

QImage Draw(TTRDataGraph& g, int w = 1100, int h = 600) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  g.SetClientSize(w, h);
  QPainter p(&image);
  DrawWholePage(g, p, QRect(0, 0, w, h), true);
  return image;
}

QRgb At(const QImage& im, int x, int y) { return im.pixel(x, y) | 0xFF000000u; }

// Height of the drawing's band font line.
int BandHeight(const QImage& im) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSizeF(10);
  f.setStyleStrategy(QFont::NoAntialias);
  return QFontMetrics(f, const_cast<QImage*>(&im)).height();
}

TScales Only(std::initializer_list<TScaleItem> items) { return TScales(items); }

class GraphDrawing : public ::testing::Test {
 protected:
  void SetUp() override { TTRSettings::Reset(); }
};

// In the 1-minute scale the three axes of an event stand side by side.
TEST_F(GraphDrawing, BarsSideBySideInTheOneMinuteScale) {
  TTRDataDB db;
  test::AddRow(db, kT0);
  test::AddAcc(test::AddRow(db, kT0 + 5 * kMinute), 200, -300, 400);
  test::AddRow(db, kT0 + 10 * kMinute);
  TTRDataGraph g;
  g.SetGScaleFact(100);
  g.SetDb(&db);
  g.SetVerticalLine(kT0 + 5 * kMinute);
  g.SetScaleMode(TScaleMode::sm1min);
  const QImage im = Draw(g);
  const int x = g.TimeScaleToX(kT0 + 5 * kMinute);
  const int zero = g.ScaleAcc().Zero;
  ASSERT_GT(x, g.GraphStart() + 20);
  ASSERT_LT(x, 1080);
  // w = 5: X from x - 8 to x - 4, Y from x - 2 to x + 2, Z from x + 4 to x + 8.
  const int yX = g.AccScaleToY(int16_t{200}), yY = g.AccScaleToY(int16_t{-300}), yZ = g.AccScaleToY(int16_t{400});
  EXPECT_EQ(At(im, x - 8, (zero + yX) / 2), kAqua);
  EXPECT_EQ(At(im, x - 5, (zero + yX) / 2), kAqua);
  EXPECT_EQ(At(im, x - 4, (zero + yX) / 2), kWhite);
  EXPECT_EQ(At(im, x - 9, (zero + yX) / 2), kWhite);
  EXPECT_EQ(At(im, x, (zero + yY) / 2), kFuchsia);
  EXPECT_EQ(At(im, x - 2, (zero + yY) / 2), kFuchsia);
  EXPECT_EQ(At(im, x + 2, (zero + yY) / 2), kWhite);
  EXPECT_EQ(At(im, x + 6, (zero + yZ) / 2), kLime);
  EXPECT_EQ(At(im, x + 6, yZ - 2), kWhite);  // above the peak
  EXPECT_EQ(At(im, x + 6, zero + 2), kWhite);  // Z is positive: nothing below zero
}

struct BandFixture {
  TTRDataDB db;
  TTRDataGraph g;
  void Bits(TDateTime t, TDEStatusBits b) { test::AddRow(db, t).AddBitsEntry().SetBits(b); }
};

constexpr TDEStatusBits kUpsideDown = DEBit(TDEStatusBit::DE_sbUpsideDown);
constexpr TDEStatusBits kNormal = DEBit(TDEStatusBit::DE_sbNormal);
constexpr TDEStatusBits kVibration = DEBit(TDEStatusBit::DE_sbVibration);
constexpr TDEStatusBits kReset = DEBit(TDEStatusBit::DE_sbReset);

TEST_F(GraphDrawing, StatusBandColoursAndBlackAndWhiteShapes) {
  for (bool bw : {false, true}) {
    SCOPED_TRACE(bw ? "black and white" : "colour");
    BandFixture f;
    for (int i = 0; i <= 100; ++i) f.Bits(kT0 + i * kMinute, 0);
    f.Bits(kT0 + 101 * kMinute, 0);
    TEntryStore& rows = f.db.Rows();
    rows.Bits()[rows.First(TValidTypes::dsBITS, 20)].bits = kUpsideDown;
    rows.Bits()[rows.First(TValidTypes::dsBITS, 40)].bits = kNormal;
    rows.Bits()[rows.First(TValidTypes::dsBITS, 60)].bits = kVibration;
    rows.Bits()[rows.First(TValidTypes::dsBITS, 80)].bits = kReset;
    f.g.SetDb(&f.db);
    f.g.SetColorMode(bw ? TColorMode::cmBlackWhite : TColorMode::cmColor);
    const QImage im = Draw(f.g);
    const int h = BandHeight(im);
    const int top = h;  // the band lies just below the top line
    auto x = [&](int minute) { return f.g.TimeScaleToX(kT0 + minute * kMinute); };
    const int upper = top + h / 4, lower = top + 3 * h / 4;
    if (!bw) {
      EXPECT_EQ(At(im, x(10), upper), kSilver);
      EXPECT_EQ(At(im, x(30), upper), kRed);
      EXPECT_EQ(At(im, x(50), lower), kSilver);
      EXPECT_EQ(At(im, x(70), lower), kYellow);
      EXPECT_EQ(At(im, x(80), upper), kBlue);
      EXPECT_EQ(At(im, x(80) + 1, upper), kBlue);
      EXPECT_EQ(At(im, x(90), upper), kYellow);
    } else {
      EXPECT_EQ(At(im, x(10), upper), kWhite);
      EXPECT_EQ(At(im, x(30), upper), kBlack);
      EXPECT_EQ(At(im, x(30), lower), kWhite);
      EXPECT_EQ(At(im, x(50), lower), kWhite);
      EXPECT_EQ(At(im, x(70), upper), kWhite);
      EXPECT_EQ(At(im, x(70), lower), kBlack);
      EXPECT_EQ(At(im, x(80), upper), kBlack);
    }
  }
}

TEST_F(GraphDrawing, WithoutTiltTheStatusBandShowsOnlyResets) {
  BandFixture f;
  for (int i = 0; i <= 100; ++i) f.Bits(kT0 + i * kMinute, 0);
  TEntryStore& rows = f.db.Rows();
  rows.Bits()[rows.First(TValidTypes::dsBITS, 20)].bits = kUpsideDown;
  rows.Bits()[rows.First(TValidTypes::dsBITS, 50)].bits = kVibration | kReset;
  f.g.SetDb(&f.db);
  TScales s = f.g.Scales();
  s.Exclude(TScaleItem::fsTilt);
  f.g.SetScales(s);
  const QImage im = Draw(f.g);
  const int h = BandHeight(im);
  auto x = [&](int minute) { return f.g.TimeScaleToX(kT0 + minute * kMinute); };
  EXPECT_EQ(At(im, x(30), h + h / 2), kSilver);
  EXPECT_EQ(At(im, x(50), h + h / 2), kBlue);
  EXPECT_EQ(At(im, x(70), h + h / 2), kSilver);
}

// A page starts in the state of the last status row before it.
TEST_F(GraphDrawing, StatusBandCarriesInTheStateBeforeThePage) {
  for (TDEStatusBits before : {kUpsideDown, kNormal}) {
    BandFixture f;
    f.Bits(kT0, kUpsideDown);
    f.Bits(kT0 + 0.3, before);
    for (int i = 0; i <= 48; ++i) f.Bits(kT0 + 1 + i / 24.0, 0);
    f.g.SetDb(&f.db);
    f.g.SetVerticalLine(kT0 + 1.5);
    f.g.SetScaleMode(TScaleMode::sm1hour);
    ASSERT_GT(f.g.ScaleTime().PageTimeMin, kT0 + 1);
    const QImage im = Draw(f.g);
    const int h = BandHeight(im);
    EXPECT_EQ(At(im, f.g.GraphStart() + 50, h + h / 2), before == kUpsideDown ? kRed : kSilver);
  }
}

TEST_F(GraphDrawing, GpsTrianglesPointDownAndGsmErrorsUp) {
  TTRDataDB db;
  test::AddRow(db, kT0);
  test::AddRow(db, kT0 + 0.25).AddExtraEntry("T2024-03-01 06:00:00  060000 5740.1234N 01158.5678E $S12.5;");
  test::AddRow(db, kT0 + 0.5).AddExtraEntry("EGSM no network");
  test::AddRow(db, kT0 + 0.75).AddExtraEntry("EGPS no fix");
  test::AddRow(db, kT0 + 1);
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetScales(Only({TScaleItem::fsGPS, TScaleItem::fsTime}));
  // Printed triangles are 17 pixels wide (on screen 3).
  g.SetIsPrinting(true);
  const QImage im = Draw(g);
  const int h = BandHeight(im), top = g.ScaleTop();
  const int xPos = g.TimeScaleToX(kT0 + 0.25), xGsm = g.TimeScaleToX(kT0 + 0.5), xGps = g.TimeScaleToX(kT0 + 0.75);
  // Width of a triangle at a row: the base is wider than the tip.
  auto width = [&](int x, int y, QRgb c) {
    int n = 0;
    for (int dx = -10; dx <= 10; ++dx) n += At(im, x + dx, y) == c;
    return n;
  };
  const int nearTop = top + 1, nearTip = top + h / 2 - 1;
  // Position (green) and GPS error (red): base on the plot's top edge, tip lower.
  EXPECT_GT(width(xPos, nearTop, kGreen), width(xPos, nearTip, kGreen));
  EXPECT_GT(width(xPos, nearTip, kGreen), 0);
  EXPECT_GT(width(xGps, nearTop, kRed), width(xGps, nearTip, kRed));
  // "EGSM": turned over.
  EXPECT_LT(width(xGsm, nearTop, kRed), width(xGsm, nearTip, kRed));
  EXPECT_GT(width(xGsm, nearTop, kRed), 0);
}

TEST_F(GraphDrawing, AngleCirclesNeverOverlap) {
  TTRDataDB db;
  for (int i = 0; i <= 1000; ++i) test::AddRow(db, kT0 + i / 1000.0).AddAngleEntry().set_angles(30, -20, 0);
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetScales(Only({TScaleItem::fsAngle, TScaleItem::fsTime}));
  // 1000 pixels a day from x 201: a row at every pixel.
  const QImage im = Draw(g, 1201, 400);
  ASSERT_EQ(g.GraphStart(), 201);
  const int r = BandHeight(im) / 2;
  const int centre = BandHeight(im) + 2 + r;
  // The first circle at the first row right of the plot's edge, each next one
  // at the first row past the last one's end and a gap of 2 pixels.
  int circles = 0;
  for (int x = 202; x + 2 * r <= 1201; x += 2 * r + 3) {
    EXPECT_EQ(At(im, x, centre), kBlack) << x;              // left edge of the outline
    EXPECT_EQ(At(im, x + 2 * r + 2, centre), kWhite) << x;  // the gap
    ++circles;
  }
  EXPECT_GT(circles, 20);
}

TEST_F(GraphDrawing, RemarkBoxConnectorAndRing) {
  TTRDataDB db;
  test::AddRow(db, kT0);
  test::AddRow(db, kT0 + 1);
  TCommentEntry* c = db.AddCommentEntry();
  c->SetX(kT0 + 0.5);
  c->SetY(0);
  c->SetText("Door opened at gate\r\nand closed again");
  TCommentEntry* early = db.AddCommentEntry();
  early->SetX(kT0 - 1);
  TCommentEntry* atEdge = db.AddCommentEntry();
  atEdge->SetX(kT0);  // at the plot's left edge: no box
  TCommentEntry* high = db.AddCommentEntry();
  high->SetX(kT0 + 0.25);
  high->SetY(1000);  // far above the axis: in view, but no box
  high->SetText("off the scale");
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetScales(Only({TScaleItem::fsAccX, TScaleItem::fsTime}));
  const QImage im = Draw(g);
  EXPECT_FALSE(early->InView());
  EXPECT_EQ(atEdge->Width(), 0);
  EXPECT_TRUE(high->InView());
  EXPECT_EQ(high->Width(), 0);
  ASSERT_TRUE(c->InView());
  const TPoint t = c->Pos();
  EXPECT_EQ(t.X, g.TimeScaleToX(kT0 + 0.5));
  EXPECT_EQ(t.Y, g.ScaleAcc().Zero);
  const TPoint box = c->DPos();
  // Default offsets: right of and above the target.
  EXPECT_GT(box.X, t.X);
  EXPECT_LT(box.Y, t.Y);
  EXPECT_GT(c->Width(), 40);
  EXPECT_GT(c->Height(), 15);  // two lines
  int blue = 0;
  for (int x = box.X; x < box.X + c->Width(); ++x)
    for (int y = box.Y; y < box.Y + c->Height(); ++y) blue += At(im, x, y) == kBlue;
  EXPECT_GT(blue, c->Width() * c->Height() / 2);
  // The connector runs from the box's nearest corner (bottom left) to the target.
  const QPoint from(box.X, box.Y + c->Height());
  const QPoint mid = (from + QPoint(t.X, t.Y)) / 2;
  bool dark = false;
  for (int dy = -1; dy <= 1; ++dy) dark = dark || At(im, mid.x(), mid.y() + dy) == kBlack;
  EXPECT_TRUE(dark);
  // The ring.
  EXPECT_EQ(g.FindRemarkTarget(t.X + 5, t.Y - 5), c);
  EXPECT_EQ(g.FindRemark(box.X + 2, box.Y + 2), c);
}

TEST(VerticalScaleTicks, NoTickBelowTheAxis) {
  const struct {
    double max, min, step;
    int last;
  } cases[] = {
      {30, -20, 5, 10},        // a whole number of steps: the last on Min
      {40, -21.3, 2.9, 21},    // 21.14 steps: -20.9 is the last, not -23.8
      {101.5, -10, 11.5, 9},   // 9.7 steps: no tick at -12
      {1, 0, 0.1, 10},         // 9.9999... by rounding: still ends on 0
      {10, 0, 20, 0},          // a step above the range: Max only
      {10, 10, 1, -1},         // no range
      {10, 0, 0, -1},          // no step
      {1e6, 0, 1, -1},         // far too many
  };
  for (const auto& c : cases) EXPECT_EQ(LastVerticalTick(c.max, c.min, c.step), c.last) << c.max << " " << c.min << " " << c.step;
}

// The humidity labels stand at the left edge of the picture: their first
// glyph must not touch it (a window's edge cuts it there).
TEST_F(GraphDrawing, LeftScaleLabelsKeepClearOfTheEdge) {
  TTRDataDB db;
  for (int i = 0; i <= 24; ++i) test::AddRow(db, kT0 + i / 24.0).AddMoistEntry().SetMoist(500);
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetScales(Only({TScaleItem::fsRh, TScaleItem::fsTime}));
  g.SetScaleRh(TScale{101.5, -10, 11.5});
  const QImage im = Draw(g);
  int labelPixels = 0, edgePixels = 0;
  for (int y = g.ScaleTop() - 10; y < im.height() - g.ScaleHeight(); ++y) {
    for (int x = 0; x < 2; ++x) edgePixels += At(im, x, y) != kWhite;
    for (int x = 2; x < 12; ++x) labelPixels += At(im, x, y) == kBlue;
  }
  EXPECT_GT(labelPixels, 0) << "no labels drawn";
  EXPECT_EQ(edgePixels, 0) << "labels touch the left edge";
}

TEST_F(GraphDrawing, RemarkLines) {
  const struct {
    const char* text;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"12345678901234567890\r\nabcdefghijklmnopqrst", "12345678901234567890", "abcdefghijklmnopqrst"},
      {"123456789012345678901", "12345678901234567890", ""},
      {"1234567890123456789012", "12345678901234567890", ""},
      {"12345678901234567890XYabc", "12345678901234567890", "abc"},
      {"Door opened\r\nand closed", "Door opened", "and closed"},
      {"short", "short", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const auto [l1, l2] = RemarkLines(c.text);
    EXPECT_EQ(l1.toStdString(), c.line1) << c.text;
    EXPECT_EQ(l2.toStdString(), c.line2) << c.text;
  }
}

// Reset and switch-change marks are not covered by the state drawn after them.
TEST_F(GraphDrawing, ResetAndSwitchMarksStayVisible) {
  BandFixture f;
  for (int i = 0; i <= 100; ++i) f.Bits(kT0 + i * kMinute, 0);
  TEntryStore& rows = f.db.Rows();
  const TDEStatusBits valid = DEBit(TDEStatusBit::DE_ibValid), changed = DEBit(TDEStatusBit::DE_ibChanged);
  rows.Bits()[rows.First(TValidTypes::dsBITS, 20)].bits = kReset | kUpsideDown;
  rows.Bits()[rows.First(TValidTypes::dsBITS, 30)].bits = valid | changed | DEBit(TDEStatusBit::DE_ibSet);
  rows.Bits()[rows.First(TValidTypes::dsBITS, 60)].bits = valid | changed;
  f.g.SetDb(&f.db);
  const QImage im = Draw(f.g);
  const int h = BandHeight(im);
  auto x = [&](int minute) { return f.g.TimeScaleToX(kT0 + minute * kMinute); };
  const int status = h + h / 2, sw = f.g.ScaleTop() + h / 2 + 2 + (h - h / 2 - 2) / 2;
  EXPECT_EQ(At(im, x(20), status), kBlue);
  EXPECT_EQ(At(im, x(20) + 1, status), kBlue);
  EXPECT_EQ(At(im, x(25), status), kRed);
  EXPECT_EQ(At(im, x(10), sw), kWhite);  // not known yet
  EXPECT_EQ(At(im, x(30), sw), kGreen);
  EXPECT_EQ(At(im, x(30) + 1, sw), kGreen);
  EXPECT_EQ(At(im, x(45), sw), kSilver);
  EXPECT_EQ(At(im, x(60), sw), kGreen);
  EXPECT_EQ(At(im, x(75), sw), kBlack);
}

TEST_F(GraphDrawing, PageBreakOnScreenOnly) {
  TTRDataDB db;
  for (int i = 0; i <= 240; ++i) test::AddRow(db, kT0 + i / 24.0);
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetScales(Only({TScaleItem::fsTime}));
  g.SetVerticalLine(kT0 + 5);
  g.SetScaleMode(TScaleMode::sm24hours);
  g.SetShowPageBreaks(true);
  const QImage im = Draw(g);
  const int x = g.TimeScaleToX(kT0 + 5);  // page 4 ends at day 5, mid-page
  int dark = 0;
  for (int y = g.ScaleTop(); y < 600 - g.ScaleHeight(); ++y) dark += At(im, x, y) == kBlack;
  EXPECT_GT(dark, 50);
  EXPECT_LT(dark, 600 - g.ScaleHeight() - g.ScaleTop());  // dashed
}

// The header grows the scale column for a wide date text, the strip for a
// tall serial number, and shrinks the serial number's font to its box.
TEST_F(GraphDrawing, HeaderFitsItsTexts) {
  TTRDataDB db;
  test::AddRow(db, kT0);
  test::AddRow(db, kT0 + 1);
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetSerial(2147483647);
  g.SetScaleWidth(15);
  Draw(g);
  EXPECT_GT(g.ScaleWidth(), 15);
  g.SetScaleWidth(50);
  g.SetScaleHeight(20);
  Draw(g);
  EXPECT_GT(g.ScaleHeight(), 20);
  // Every dark pixel of the header box lies inside its right margin.
  g.SetScaleWidth(40);
  g.SetScaleHeight(60);
  const QImage im = Draw(g, 1100, 600);
  const int right = static_cast<int>(std::nearbyint(0.94 * (g.GraphStart() - 1)));
  int dark = 0;
  for (int y = 600 - g.ScaleHeight(); y < 600; ++y)
    for (int x = 0; x < g.GraphStart() - 1; ++x)
      if (qGray(im.pixel(x, y)) < 128) {
        ++dark;
        EXPECT_LE(x, right + 1) << x << "," << y;
      }
  EXPECT_GT(dark, 50);
}

// Top and bottom pixel of every column of a curve and of the bars equal a
// drawing of every point.
TEST_F(GraphDrawing, ReducedDrawingMatchesEveryPoint) {
  TTRDataDB db;
  uint32_t seed = 7;
  auto rnd = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int i = 0; i < 50000; ++i) {
    TDataEntry row = test::AddRow(db, kT0 + i * kMinute / 7);
    row.AddTemperatureEntry().set_temp(static_cast<int16_t>(rnd(600) - 200));
    if (rnd(4) == 0)
      test::AddAcc(row, static_cast<int16_t>(rnd(4000) - 2000), static_cast<int16_t>(rnd(4000) - 2000),
                   static_cast<int16_t>(rnd(4000) - 2000));
  }
  TTRDataGraph g;
  g.SetGScaleFact(100);
  g.SetDb(&db);
  g.SetOptimalScales();
  for (bool curve : {true, false}) {
    SCOPED_TRACE(curve ? "curve" : "bars");
    g.SetScales(curve ? Only({TScaleItem::fsTemp}) : Only({TScaleItem::fsAccX, TScaleItem::fsAccY,
                                                           TScaleItem::fsAccZ}));
    const QImage im = Draw(g, 900, 500);
    // The reference: every point and every bar, in the same pens.
    QImage ref(im.size(), QImage::Format_RGB32);
    ref.fill(Qt::white);
    QPainter p(&ref);
    const int bottom = 500 - g.ScaleHeight() - 2;
    p.setClipRect(QRect(QPoint(g.GraphStart(), g.ScaleTop()), QPoint(900, bottom)));
    TEntryStore& rows = db.Rows();
    if (curve) {
      QPen pen(QColor(kRed), 2);
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      auto& t = rows.Temp();
      for (int i = 1; i < t.Count(); ++i)
        DrawCurveSegments(p, {QLine(g.TimeScaleToX(rows.Time(t[i - 1].row)), g.TempScaleToY(t[i - 1].value),
                                    g.TimeScaleToX(rows.Time(t[i].row)), g.TempScaleToY(t[i].value))});
    } else {
      auto& a = rows.Acc();
      const QRgb colours[3] = {kAqua, kFuchsia, kLime};
      for (int i = 0; i < a.Count(); ++i) {
        const int x = g.TimeScaleToX(rows.Time(a[i].row));
        const int16_t peaks[3] = {a[i].x, a[i].y, a[i].z};
        for (int k = 0; k < 3; ++k) {
          const int y1 = g.ScaleAcc().Zero, y2 = g.AccScaleToY(peaks[k]);
          p.fillRect(QRect(x - 1, std::min(y1, y2), 2, std::abs(y2 - y1) + 1), QColor(colours[k]));
        }
      }
    }
    p.end();
    auto inked = [&](QRgb c) { return curve ? c == kRed : (c == kAqua || c == kFuchsia || c == kLime); };
    int compared = 0;
    // The first and last columns hold the segments cut at the page edges, whose
    // cut points the drawing computes itself.
    for (int x = g.GraphStart() + 8; x < 900 - 8; ++x) {
      int top[2] = {-1, -1}, low[2] = {-1, -1};
      for (int y = g.ScaleTop(); y <= bottom; ++y)
        for (int k = 0; k < 2; ++k)
          if (inked(At(k == 0 ? im : ref, x, y))) {
            if (top[k] < 0) top[k] = y;
            low[k] = y;
          }
      ASSERT_EQ(top[0], top[1]) << "column " << x;
      ASSERT_EQ(low[0], low[1]) << "column " << x;
      compared += top[0] >= 0;
    }
    EXPECT_GT(compared, 600);
  }
}

// Drawing a page lets no queued event run (one could close the window under it).
TEST_F(GraphDrawing, DrawingProcessesNoEvents) {
  TTRDataDB db;
  for (int i = 0; i < 1000; ++i) test::AddRow(db, kT0 + i * kMinute).AddTemperatureEntry().set_temp(100);
  TTRDataGraph g;
  g.SetDb(&db);
  bool ran = false;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
  Draw(g);
  EXPECT_FALSE(ran);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
}

TEST_F(GraphDrawing, OneRowSpikeAmongAMillionShows) {
  TTRDataDB db;
  constexpr int kRows = 1000000;
  for (int i = 0; i < kRows; ++i)
    test::AddRow(db, kT0 + i / 86400.0).AddTemperatureEntry().set_temp(i == 612345 ? 400 : 100);
  TTRDataGraph g;
  g.SetDb(&db);
  g.SetScales(Only({TScaleItem::fsTemp, TScaleItem::fsTime}));
  const QImage im = Draw(g, 1000, 400);
  const int x = g.TimeScaleToX(kT0 + 612345 / 86400.0);
  const int ySpike = g.TempScaleToY(400), yFlat = g.TempScaleToY(100);
  ASSERT_LT(ySpike + 5, yFlat);
  EXPECT_TRUE(At(im, x, ySpike + 1) == kRed || At(im, x - 1, ySpike + 1) == kRed);
  EXPECT_EQ(At(im, x + 30, ySpike + 1), kWhite);
  EXPECT_EQ(At(im, x + 30, yFlat), kRed);
}

}  // namespace
}  // namespace tavrilon
