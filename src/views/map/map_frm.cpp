/*
 * Shows a recording's GPS track in a tool window and lets the user step through its markers.
 * RefreshMap reads the positions from the store, fills entries_ and the extent, and hands route
 * and markers to the map; DrawEventMarkers then merges the filtered acceleration events into
 * entries_ and marks the positions that follow them. The step buttons work on the map's own marker
 * list, with mapIdx_ as the current index, not on entries_. Drawing and navigation go through
 * ITrackMap, so a map passed to the constructor behaves like the window's own view.
 */
#include "views/map/map_frm.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/config/user_file.h"
#include "foundation/user_interaction.h"
#include "views/map/map_view.h"
#include "views/map/track_map.h"
#include "views/score/score_logic.h"

namespace tavrilon {
namespace {

// The program's map view as the window's map.
class TMapViewTrack : public ITrackMap {
 public:
  // Forwards each call to a view it does not own. The view is a child widget of the window, which
  // deletes it after the map_ member is gone.
  explicit TMapViewTrack(TMapView* view) : view_(view) {}
  int AddMarker(const TGeoPoint& position, const QImage& icon) override { return view_->AddMarker(position, icon); }
  void ClearMarkers() override { view_->ClearMarkers(); }
  int MarkerCount() const override { return view_->MarkerCount(); }
  TGeoPoint MarkerPosition(int index) const override { return view_->Marker(index).position; }
  void AddPolyline(const TMapPolyline& line) override { view_->AddPolyline(line); }
  void ClearPolylines() override { view_->ClearPolylines(); }
  void SetDefaultPosition(const TGeoPoint& position) override { view_->SetDefaultPosition(position); }
  void Launch() override { view_->Launch(); }
  void ZoomToBounds(const TGeoBounds& bounds) override { view_->ZoomToBounds(bounds); }
  TGeoBounds Bounds() const override { return view_->Bounds(); }
  void PanTo(const TGeoPoint& position) override { view_->PanTo(position); }
  void SetWheelZoom(bool on) override { view_->SetWheelZoom(on); }
  QImage Screenshot() override { return view_->Screenshot(); }

 private:
  TMapView* view_;
};

// The time is that of the store entry, so several positions read from one entry share it.
struct TTimedPosition {
  TDateTime time;
  TGeoPoint position;
};

// The positions of the recording's GPS texts in the order of the chain of
// texts; texts that do not read as a position are left out.  The store's
// current row stays as it was.
std::vector<TTimedPosition> TrackPositions(TTRDataDB& db, bool& anyText) {
  std::vector<TTimedPosition> out;
  const int32_t current = db.CurrentEntry();
  const TDataEntry first = db.FindFirst(DS(TValidTypes::dsEXTRA));
  // The search may move the store's current row, so the row saved above is put back before the
  // chain is walked.
  db.SetCurrentEntry(current);
  // Tells a recording without GPS texts from one whose texts yield no position; the returned
  // vector is empty in both cases.
  anyText = static_cast<bool>(first);
  for (TExtraEntry e = first.GetExtraEntry(); e; e = TExtraEntry::From(e.GetNext())) {
    for (const std::string& line : e.Lines()) {
      TGeoPoint p;
      // rfind with start 0 can only match at the first character, so this is a plain "starts with
      // T" test.
      if (line.rfind('T', 0) == 0 && GpsDecimalPosition(line, p.lat, p.lon))
        out.push_back({e.GetEntry().Time(), p});
    }
  }
  return out;
}

// The button pictures, 20 x 20: arrows to the ends and steps, the centre's
// cross hair, the whole track and a floppy disk.
QIcon ButtonIcon(const char* name) {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x20, 0x50, 0x90);
  p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(ink);
  const std::string n(name);
  const auto triangle = [&](double tipX, bool left) {
    // The base lies 7 pixels behind the tip: triangle(6, true) points left from x = 13 to x = 6,
    // triangle(14, false) points right from 7 to 14.
    const double base = left ? tipX + 7 : tipX - 7;
    p.drawPolygon(QPolygonF({QPointF(tipX, 10), QPointF(base, 4), QPointF(base, 16)}));
  };
  if (n == "btnFirst") {
    p.drawLine(QPointF(4, 4), QPointF(4, 16));
    triangle(6, true);
    triangle(12, true);
  } else if (n == "btnPrev") {
    triangle(6, true);
  } else if (n == "btnNext") {
    triangle(14, false);
  } else if (n == "btnLast") {
    p.drawLine(QPointF(16, 4), QPointF(16, 16));
    triangle(14, false);
    triangle(8, false);
  } else if (n == "btnGetCenter" || n == "btnGotoCenter") {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(10, 1), QPointF(10, 5));
    p.drawLine(QPointF(10, 15), QPointF(10, 19));
    p.drawLine(QPointF(1, 10), QPointF(5, 10));
    p.drawLine(QPointF(15, 10), QPointF(19, 10));
    p.setBrush(n == "btnGetCenter" ? QColor(0xd6, 0x3e, 0x2a) : ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(10, 10), 2.5, 2.5);
  } else if (n == "btnZoomAll") {
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 8, 8));
    for (const QPointF& c : {QPointF(2, 2), QPointF(18, 2), QPointF(2, 18), QPointF(18, 18)}) {
      // A third of the way to the centre: from corner (2, 2) the line ends near (4.7, 4.7), just
      // short of the frame that starts at 6.
      const QPointF inward((10 - c.x()) / 3, (10 - c.y()) / 3);
      p.drawLine(c, c + inward);
    }
  } else if (n == "btnSaveMap") {
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(3, 3, 14, 14), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 4, 8, 5));
    p.drawRect(QRectF(5.5, 11.5, 9, 5));
  }
  return QIcon(pm);
}

// The order is shared with commands in the constructor and hints in RetranslateUi, so a new button
// needs the same index in all three. The names also select the picture in ButtonIcon and serve as
// object names for Button().
constexpr const char* kButtons[] = {"btnFirst",     "btnPrev",       "btnNext",    "btnLast",
                                    "btnGetCenter", "btnGotoCenter", "btnZoomAll", "btnSaveMap"};

}  // namespace

TfrmMap::TfrmMap(TAccFilterList* filters, QWidget* parent, std::unique_ptr<ITrackMap> map)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      filters_(filters),
      map_(std::move(map)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* top = new QWidget(this);
  top->setObjectName("TopPanel");
  top->setFixedHeight(30);
  auto* buttons = new QHBoxLayout(top);
  buttons->setContentsMargins(1, 0, 1, 0);
  buttons->setSpacing(1);
  void (TfrmMap::*const commands[])() = {&TfrmMap::GotoFirst,  &TfrmMap::GotoPrevious, &TfrmMap::GotoNext,
                                         &TfrmMap::GotoLast,   &TfrmMap::SaveCenter,   &TfrmMap::GotoCenter,
                                         &TfrmMap::ZoomAll,    &TfrmMap::SaveMap};
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    auto* b = new QToolButton(top);
    b->setObjectName(kButtons[i]);
    b->setFixedSize(29, 29);
    b->setIcon(ButtonIcon(kButtons[i]));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, commands[i]);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addWidget(top);
  // With a map passed in, an empty widget fills its place and view_ stays null, which is why
  // showEvent tests it.
  if (map_) {
    layout->addWidget(new QWidget(this), 1);
  } else {
    view_ = new TMapView(this);
    view_->setObjectName("Map");
    view_->SetDefaultPosition(kInitialPosition);
    view_->SetMousePositionVisible(false);
    auto* frame = new QVBoxLayout;
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(view_);
    layout->addLayout(frame, 1);
    map_ = std::make_unique<TMapViewTrack>(view_);
  }
  resize(888, 552);
  // The map has its size before the first redraw fits the route into it.
  layout->activate();
  // Has to come after the button loop, because it finds the buttons by object name and uses the
  // result unchecked.
  RetranslateUi();
}

TfrmMap::~TfrmMap() = default;

void TfrmMap::RetranslateUi() {
  setWindowTitle(tr("Map"));
  const QString hints[] = {tr("Goto first position"), tr("Goto previous position"), tr("Goto next position"),
                           tr("Goto last position"),  tr("Save center position"),   tr("Return to saved position"),
                           tr("Zoom all"),            tr("Save map")};
  for (size_t i = 0; i < std::size(kButtons); ++i) Button(kButtons[i])->setToolTip(hints[i]);
}

QToolButton* TfrmMap::Button(const char* name) const { return findChild<QToolButton*>(QString::fromLatin1(name)); }

TTRDataDB* TfrmMap::DB() const {
  if (!db_)
    UserInteraction()->MessageDlg(tr("Database not set.").toStdString(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  return db_;
}

// ------------------------------------------------------------------- drawing

void TfrmMap::RefreshMap(TTRDataDB* db, bool drawRoute) {
  db_ = db;
  if (!db_) {
    // Called only for its message; the map keeps its last picture.
    DB();
    return;
  }
  extent_ = {};
  entries_.Clear();
  map_->ClearMarkers();
  if (drawRoute) {
    map_->ClearPolylines();
    // Only a route redraw resets the current marker. A markers-only refresh keeps the index, which
    // can then lie beyond a shorter marker list; GotoPrevious allows for that.
    mapIdx_ = -1;
  }
  bool anyText = false;
  const std::vector<TTimedPosition> positions = TrackPositions(*db_, anyText);
  if (!anyText) {
    map_->SetDefaultPosition({0, 0});
    map_->Launch();
    return;
  }
  if (positions.size() == 1) {
    // A single position only sets where the map starts. It gets no marker and no entry, and
    // mapIdx_ stays -1 after a route redraw, so stepping has nothing to work on.
    map_->SetDefaultPosition(positions.front().position);
  } else if (positions.size() >= 2) {
    TMapPolyline route;
    route.color = QColor(0x00, 0x00, 0x8B);
    route.width = 4;
    route.opacity = 1.0;
    if (drawRoute) mapIdx_ = 0;
    // An active filter suppresses the plain markers but not the entries, which DrawEventMarkers
    // needs to find the positions after each event.
    const bool filtered = filters_ && filters_->ActiveFilterIndex() >= 0;
    for (size_t i = 0; i < positions.size(); ++i) {
      const TTimedPosition& t = positions[i];
      entries_.Add({t.time, TMapEntry::kPosition, t.position.lat, t.position.lon});
      // Starting from the first position keeps the cleared extent out of the minimum and maximum.
      // Positions (48.1, 2.3) and (48.3, 2.1) give south-west (48.1, 2.1) and north-east (48.3,
      // 2.3).
      if (i == 0) extent_ = {t.position, t.position};
      extent_.southWest = {std::min(extent_.southWest.lat, t.position.lat),
                           std::min(extent_.southWest.lon, t.position.lon)};
      extent_.northEast = {std::max(extent_.northEast.lat, t.position.lat),
                           std::max(extent_.northEast.lon, t.position.lon)};
      if (drawRoute) route.path.push_back(t.position);
      if (!filtered) map_->AddMarker(t.position, QImage());
    }
    if (drawRoute) {
      map_->AddPolyline(route);
      map_->SetDefaultPosition(extent_.Center());
      map_->ZoomToBounds(extent_);
      map_->SetWheelZoom(true);
    }
  }
  // Needs the positions in entries_ first, since the events are sorted in between them.
  DrawEventMarkers();
  if (drawRoute) map_->Launch();
}

void TfrmMap::DrawEventMarkers() {
  if (!filters_ || filters_->ActiveFilterIndex() < 0) return;
  const int32_t current = db_->CurrentEntry();
  const TDataEntry first = db_->FindFirst(DS(TValidTypes::dsACC));
  db_->SetCurrentEntry(current);
  if (!first) return;
  const TAccFilter& filter = filters_->ActiveFilter();
  const int arf = db_->GetARF();
  // Each search resumes at the previous event's index, which avoids a scan from the start. It
  // relies on the event chain running forward in time: an earlier event would still land behind
  // the previous one.
  int at = 0;
  for (TAccEntry a = first.GetAccEntry(); a; a = TAccEntry::From(a.GetNext()))
    if (AccEventPasses(a, filter, arf)) at = entries_.InsertEntry(at, {a.GetEntry().Time(), TMapEntry::kEvent, 0, 0});

  const QImage icon = LoadMarkerIcon(QString::fromStdString(filters_->MarkerIconName()));
  // Half a millisecond, so that a position exactly at the window's end counts.
  constexpr double kSlack = 0.5 / 86400000;
  // For each event only the first position behind it is tested, in or out of the window. With an
  // event at 10:00, a next position at 10:04 is marked and one at 10:06 is not, and the search
  // ends either way. A position with exactly the event's time stands before the event and is
  // passed over. Two events ahead of the same position add a marker there twice.
  for (int i = 0; i < entries_.Count(); ++i) {
    if (entries_[i].Kind != TMapEntry::kEvent) continue;
    for (int j = i + 1; j < entries_.Count(); ++j) {
      const TMapEntry& g = entries_[j];
      if (g.Kind != TMapEntry::kPosition) continue;
      if (g.TimeStamp <= entries_[i].TimeStamp + kEventWindow + kSlack) map_->AddMarker({g.Latitude, g.Longitude}, icon);
      break;
    }
  }
}

// ------------------------------------------------------------------- buttons

void TfrmMap::Step(int index, bool launch) {
  // The index is not checked here; the callers make sure that it names an existing marker.
  mapIdx_ = index;
  current_ = map_->MarkerPosition(index);
  map_->PanTo(current_);
  if (launch) map_->Launch();
}

void TfrmMap::GotoFirst() {
  if (mapIdx_ >= 0 && map_->MarkerCount() > 0) Step(0, false);
}

void TfrmMap::GotoLast() {
  const int count = map_->MarkerCount();
  // An empty marker list gives -1 < -1, so nothing happens.
  if (mapIdx_ < count - 1) Step(count - 1, false);
}

void TfrmMap::GotoNext() {
  // With 4 markers the step from 2 goes to 3, and from 3 the test 4 <= 3 stops it.
  if (mapIdx_ + 1 <= map_->MarkerCount() - 1) Step(mapIdx_ + 1, true);
}

// With mapIdx_ at 9 and 4 markers left, min(8, 3) selects marker 3.
void TfrmMap::GotoPrevious() {
  // After a redraw with fewer markers the step lands on the last one.
  if (mapIdx_ - 1 >= 0 && map_->MarkerCount() > 0) Step(std::min(mapIdx_ - 1, map_->MarkerCount() - 1), true);
}

// Takes the middle of the area now in view, not that of the route.
void TfrmMap::SaveCenter() { saved_ = map_->Bounds().Center(); }

void TfrmMap::GotoCenter() {
  if (saved_.lat != 0 && saved_.lon != 0) {
    map_->PanTo(saved_);
    map_->SetWheelZoom(true);
  } else {
    UserInteraction()->MessageDlg(tr("No location saved yet").toStdString(), TMsgDlgType::mtInformation,
                                  {TMsgDlgBtn::mbOK}, 0);
  }
}

void TfrmMap::ZoomAll() {
  // More than a zoom: the store is read again, route and markers are rebuilt, and with two or more
  // positions the current marker returns to 0.
  if (TTRDataDB* db = DB()) RefreshMap(db, true);
}

void TfrmMap::SaveMap() {
  std::string name = "*.jpg";
  if (!UserInteraction()->PromptForFileName(name, tr("JPEG graphics |*.jpg").toStdString(), "jpg", "", "", true))
    return;
  const QImage shot = map_->Screenshot();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  // The JPEG is built in memory first, so a missing screenshot or failed encoding never touches
  // the chosen file. In that case reason stays empty and the shorter message appears.
  bool saved = !shot.isNull() && buffer.open(QIODevice::WriteOnly) && shot.save(&buffer, "JPG");
  // A file that refused names itself (or its folder) and the reason.
  QString reason;
  if (saved) {
    try {
      SaveUserFile(name, ByteSpan(reinterpret_cast<const uint8_t*>(jpeg.constData()), static_cast<size_t>(jpeg.size())));
    } catch (const std::exception& e) {
      saved = false;
      reason = QString::fromStdString(e.what());
    }
  }
  if (!saved)
    UserInteraction()->MessageDlg((reason.isEmpty() ? tr("The map could not be saved to file")
                                                    : tr("The map could not be saved to file\n%1").arg(reason))
                                      .toStdString(),
                                  TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
}

// -------------------------------------------------------------------- window

void TfrmMap::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_ && parentWidget()) {
    // Centred on its owner the first time.
    const QRect owner = parentWidget()->window()->frameGeometry();
    // With the owner's centre at (500, 400) and a window of 888 x 552, whose own centre is (443,
    // 275), the window moves to (57, 125). Later showings leave the position alone.
    move(owner.center() - rect().center());
    placed_ = true;
  }
  // A saved centre lasts only until the window is shown again.
  saved_ = {};
  if (view_) view_->setFocus();
  raise();
  activateWindow();
}

void TfrmMap::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

}  // namespace tavrilon
