/*
 * Builds a small tool window that explains the colours and shapes of the graph. The table kSamples
 * drives it: each row becomes a painted sample with a label in one of three group boxes, and an
 * angle circle follows in the last group. A timer repaints the samples while the window is
 * visible. Place and size are restored in the constructor and stored in the destructor under one
 * settings name.
 */
#include "app/legend/legend_frm.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/settings_registry.h"
#include "views/graph/angle_view_drawer.h"
#include "views/graph/graph_drawing.h"
#include "views/window_position.h"

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TLegendFrm", text); }

constexpr const char* kSettingsName = "Legend";

enum class TDrawing { dBox, dZigzag, dTriangles, dLine };

struct TSampleDef {
  const char* caption;  // "" for the boxes beside the axis lines
  uint32_t colour;      // $BBGGRR
  TDrawing drawing;
  int group;
};

using C = TGraphColours;
// Marks a text for the translation tools but leaves it unchanged; the look-up happens in
// RetranslateUi, through Tr with the same context name.
#define T(x) QT_TRANSLATE_NOOP("TLegendFrm", x)
// Sample() uses a TSample value as an index into the widgets built from these rows, so the rows
// must keep the order of that enum. The last field is the index into kGroups.
constexpr TSampleDef kSamples[TLegendFrm::lsCount] = {
    {T("Normal"), C::kTiltNormal, TDrawing::dBox, 0},
    {T("Reset"), C::kTiltReset, TDrawing::dBox, 0},
    {T("Vibration"), C::kTiltVibration, TDrawing::dBox, 0},
    {T("U/D"), C::kTiltUpsideDown, TDrawing::dBox, 0},
    {T("Moisture"), C::kHumidity, TDrawing::dZigzag, 1},
    {T("Temp"), C::kTemperature, TDrawing::dZigzag, 1},
    {T("GPS Data"), C::kGpsData, TDrawing::dTriangles, 1},
    {T("GPS Error"), C::kGpsError, TDrawing::dTriangles, 1},
    {"X", C::kAccX, TDrawing::dLine, 2},
    {"", C::kAccX, TDrawing::dBox, 2},
    {"Y", C::kAccY, TDrawing::dLine, 2},
    {"", C::kAccY, TDrawing::dBox, 2},
    {"Z", C::kAccZ, TDrawing::dLine, 2},
    {"", C::kAccZ, TDrawing::dBox, 2},
};
constexpr const char* kGroups[] = {T("Tilt bar"), T("Channel + Position"), T("Acceleration + Angle")};
#undef T

// Builds a little-endian number from four bytes: 05 01 00 00 gives 261. Each byte goes through
// uint8_t so that values from 0x80 up are not sign-extended, and the top byte is shifted unsigned
// to keep it out of the sign bit.
int32_t LE32(const QByteArray& b, int at) {
  return static_cast<int32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                              static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

}  // namespace

// One sample shape; it draws itself in every paint event.
class TLegendSample : public QWidget {
 public:
  TLegendSample(const TSampleDef& def, QWidget* parent) : QWidget(parent), def_(def) {
    // Boxes of group 2 are narrow because each stands beside its axis line.
    if (def.drawing == TDrawing::dBox)
      setFixedSize(def.group == 2 ? 16 : 41, 16);
    else
      setFixedSize(def.group == 2 ? 33 : 49, 25);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor colour = BgrColour(def_.colour);
    const int W = width(), H = height();
    if (def_.drawing == TDrawing::dBox) {
      p.fillRect(rect(), colour);
      p.setPen(Qt::black);
      // A one-pixel outline reaches one pixel past the rectangle's width and height, so both are
      // reduced by 1 to keep the right and bottom edges inside the widget.
      p.drawRect(rect().adjusted(0, 0, -1, -1));
      return;
    }
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(colour, 2));
    switch (def_.drawing) {
      case TDrawing::dZigzag: {
        // At 49 x 25 the line runs through (1,1), (24,12), (36,1) and (48,24).
        const QPoint points[] = {{1, 1}, {W / 2, H / 2}, {W / 4 * 3, 1}, {W - 1, H - 1}};
        p.drawPolyline(points, 4);
        break;
      }
      case TDrawing::dTriangles:
        p.setBrush(colour);
        for (int i : {3, 5, 7}) {
          // With a width of 49 the step is 4, so the triangles start at 12, 20 and 28. Each is 4
          // wide and points down to a quarter of the height.
          const int b = i * (W / 10);
          const QPoint corners[] = {{b, 1}, {b + 2, H / 4}, {b + 4, 1}};
          p.drawPolygon(corners, 3);
        }
        break;
      case TDrawing::dLine:
        // At 33 x 25 this rises from (2,23) to (27,2).
        p.drawLine(2, H - 2, W / 10 * 9, 2);
        break;
      case TDrawing::dBox:
        break;
    }
  }

 private:
  // A reference is enough, as the rows of kSamples live as long as the program.
  const TSampleDef& def_;
};

// The sample of the angle view: a circle of radius 16 drawn as the graph
// draws its angles.
class TLegendAngleSample : public QWidget {
 public:
  static constexpr int kRadius = 16;
  explicit TLegendAngleSample(QWidget* parent) : QWidget(parent) {
    // The diameter of 32 plus one pixel, so that the circle's far edge still fits.
    setFixedSize(2 * kRadius + 1, 2 * kRadius + 1);
    drawer_.SetHorisont(-90, 90);
    drawer_.SetDraw_x(true);
    drawer_.SetDraw_y(true);
    drawer_.SetDraw_z(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawer_.PaintAngles(p, 0, 0, kRadius, 0, 0, 0);
  }

 private:
  TTRAngleViewDrawer drawer_;
};

TLegendFrm::TLegendFrm(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("LegendFrm");
  auto* layout = new QVBoxLayout(this);
  std::vector<QGridLayout*> grids;
  for (size_t g = 0; g < std::size(kGroups); ++g) {
    groups_.push_back(new QGroupBox(this));
    grids.push_back(new QGridLayout(groups_.back()));
    layout->addWidget(groups_.back());
  }
  // The next free column of each group. Labels go into row 0 and samples into row 1 of the same
  // column.
  int column[3] = {0, 0, 0};
  for (int i = 0; i < lsCount; ++i) {
    const TSampleDef& def = kSamples[i];
    auto* sample = new TLegendSample(def, this);
    auto* label = new QLabel(this);
    samples_.push_back(sample);
    labels_.push_back(label);
    QGridLayout* grid = grids[static_cast<size_t>(def.group)];
    const int c = column[def.group]++;
    grid->addWidget(label, 0, c, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(sample, 1, c, Qt::AlignLeft | Qt::AlignVCenter);
  }
  // The angle sample: an angle value of 0 on all three axes, against the
  // horizon angles -90 and 90, with the z chord.
  angleView_ = new TLegendAngleSample(this);
  // After the loop column[2] is 6, the first column behind the six axis samples; the circle spans
  // both rows there.
  grids[2]->addWidget(angleView_, 0, column[2], 2, 1, Qt::AlignCenter);
  // columnCount() is the index just past the last used column, so an empty column takes the spare
  // width and the samples stay together at the left.
  for (QGridLayout* grid : grids) grid->setColumnStretch(grid->columnCount(), 1);

  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, &TLegendFrm::Tick);
  RetranslateUi();
  // The size that stays when no usable one is stored.
  resize(261, 241);
  try {
    RestoreWindowPosition(*this, kSettingsName);
    // The size beside the position: width in the right field, height in the bottom one.
    if (auto reg = SettingsRegistry()) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadWrite);
      // LE32 does no bounds check, so exactly 16 bytes must have arrived before offsets 8 and 12
      // are read. A width or height of 0 or less is ignored.
      if (reg->GetSettings(kSettingsName, buffer, 16, "Wnds") && bytes.size() == 16) {
        const int w = LE32(bytes, 8), h = LE32(bytes, 12);
        if (w > 0 && h > 0) resize(w, h);
      }
    }
  } catch (...) {
    // the designed place and size
  }
}

TLegendFrm::~TLegendFrm() {
  try {
    // The last two fields carry the size, not the far corner, to match what the constructor reads:
    // a window at (100,50) of 261 x 241 is passed as 100, 50, 261, 241. Exceptions are caught here
    // because one leaving a destructor would end the program.
    StoreWindowSettings(kSettingsName, TRect{x(), y(), width(), height()});
  } catch (...) {
    // a store that cannot be written loses the place only
  }
}

QWidget* TLegendFrm::AngleView() const { return angleView_; }

QWidget* TLegendFrm::Sample(TSample s) const { return samples_[static_cast<size_t>(s)]; }

void TLegendFrm::RetranslateUi() {
  setWindowTitle(Tr("Legend"));
  for (size_t g = 0; g < groups_.size(); ++g) groups_[g]->setTitle(Tr(kGroups[g]));
  // labels_ and kSamples run in parallel. An empty caption gives an empty label without a look-up.
  for (size_t i = 0; i < labels_.size(); ++i)
    labels_[i]->setText(*kSamples[i].caption ? Tr(kSamples[i].caption) : QString());
}

void TLegendFrm::showEvent(QShowEvent* event) {
  timer_->start();
  QWidget::showEvent(event);
}

void TLegendFrm::hideEvent(QHideEvent* event) {
  timer_->stop();
  // Puts back the short interval that Tick has lengthened, so the next showing again gets its
  // first repaint after 100 ms.
  timer_->setInterval(100);
  QWidget::hideEvent(event);
}

void TLegendFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

void TLegendFrm::Tick() {
  // Changing the interval of a running timer restarts it, so after the first tick the repaints
  // come every 2 seconds.
  timer_->setInterval(2000);
  for (TLegendSample* s : samples_) s->update();
  angleView_->update();
}

}  // namespace tavrilon
