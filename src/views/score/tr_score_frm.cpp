/*
 * Shows the recorded values at one moment, the extremes of the whole recording and the raw extra
 * lines, and steps through the recording with the arrow keys. A moment arrives by time or by a
 * step; UpdateValuesPage then finds the row, clears the page and lets the Fill methods write the
 * kinds chosen in devSet_. currLogPos_ and currLogSubPos_ name the stepped row and the event
 * within it, and -1 in the first means that the row is looked up from currentTime_. The extremes
 * are worked out in timer-driven stages. A data set must be given with SetDb before a time is set.
 * The map and the shockwave window follow the row on display.
 */
#include "views/score/tr_score_frm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "datamodel/data_set.h"
#include "foundation/window_texts.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/gps_text.h"
#include "foundation/local_time.h"
#include "foundation/settings_registry.h"
#include "foundation/tr_settings.h"
#include "foundation/unit_converters.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "views/graph/angle_view.h"
#include "views/graph/max_page_extremes.h"
#include "views/score/score_logic.h"
#include "views/score_map_frm.h"
#include "views/shockwave/shockwave_frm.h"
#include "views/window_position.h"

namespace tavrilon {

namespace {

constexpr const char* kMiscSettingsKey = "\\Properties\\Misc";
// These must match the order in which BuildUi adds the pages: the shockwave page first, the values
// page second.
constexpr int kShockwaveTab = 0, kValuesTab = 1;

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string SwitchText(bool closed) { return closed ? "Closed" : "Open"; }

}  // namespace

// ------------------------------------------------------------ time labels

void TScoreTimeLabel::SetTime(TDateTime t, const QString& text, int tag) {
  time_ = t;
  // Kept apart from the time itself, so that a cleared label ignores double clicks instead of
  // reporting its old time.
  hasTime_ = true;
  tag_ = tag;
  setText(text);
}

void TScoreTimeLabel::Clear() {
  hasTime_ = false;
  tag_ = 0;
  clear();
}

void TScoreTimeLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  QLabel::mouseDoubleClickEvent(event);
  if (hasTime_) emit DoubleClicked(this);
}

// ------------------------------------------------------------------ window

// A tool window of its owner: above the program's windows, but not above
// every window of the desktop, where it covered the buttons of the program's
// own dialogs (the filter dialog's Cancel).
TTRScoreFrm::TTRScoreFrm(TAccFilterList* filters, QWidget* parent)
    : QWidget(parent, Qt::Tool), filters_(filters) {
  setObjectName("Score");
  // The window's texts, set again on a language change.
  texts_ = new TWindowTexts(*this, "tavrilon::TTRScoreFrm");
  texts_->Title(this, "Score Values");
  BuildUi();
  // 350 wide and as high as the tallest page needs (a fixed 570 left an
  // empty band below the values; longer texts make the window grow).
  resize(350, sizeHint().height());
  // The parent owns the shockwave window and deletes it, while the tool flag, set after
  // construction, makes it a window of its own rather than a part of this one's surface.
  shockwave_ = new TShockwaveFrm(this);
  shockwave_->setWindowFlags(Qt::Tool);
  // A replaceable hook: ShowPosition starts the external map program through it and treats an
  // empty hook or a false result as a failed start.
  StartProcess = [](const QString& program, const QStringList& args) {
    return QProcess::startDetached(program, args);
  };
  // Comes after the resize above, so that the default size cannot overwrite what is restored.
  RestoreWindowPosition(*this, "Score");
}

TTRScoreFrm::~TTRScoreFrm() { SaveWindowPosition(*this, "Score"); }

// The title depends on the data set as well as the language, so both SetDb and the language
// callback registered in BuildUi call this. Without a data set the tilt wording is used.
void TTRScoreFrm::UpdateTiltTitle() {
  gbTiltReset_->setTitle(texts_->Tr(db_ && db_->SenseExtSw() ? "External switch/Check limit" : "Tilt/Check limit"));
}

QLabel* TTRScoreFrm::NewLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

TScoreTimeLabel* TTRScoreFrm::NewTimeLabel(QWidget* parent, const char* name) {
  auto* l = new TScoreTimeLabel(parent);
  l->setObjectName(name);
  connect(l, &TScoreTimeLabel::DoubleClicked, this, &TTRScoreFrm::TimeLabelDoubleClicked);
  return l;
}

// Labels are reached by the object name given in BuildUi, not through members. An unknown name
// yields null, and the callers use the result unchecked, so renaming a label means changing each
// list and call that names it.
QLabel* TTRScoreFrm::Label(const char* name) const { return findChild<QLabel*>(name); }
TScoreTimeLabel* TTRScoreFrm::TimeLabel(const char* name) const { return findChild<TScoreTimeLabel*>(name); }

QLabel* TTRScoreFrm::TextLabel(QWidget* parent, const char* source) {
  auto* l = new QLabel(parent);
  texts_->Text(l, source);
  return l;
}

// Builds the pages once, from the constructor. Captions go through texts_ so that they can be set
// again in another language, and value labels get the object names by which the Fill, Clear and
// stage methods find them.
void TTRScoreFrm::BuildUi() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  pages_ = new QTabWidget(this);
  pages_->setObjectName("Pages");
  // Both the tab widget and its tab bar are watched, because either may hold the keyboard focus
  // when an arrow key is pressed.
  pages_->installEventFilter(this);
  pages_->tabBar()->installEventFilter(this);
  top->addWidget(pages_);

  shockwavePage_ = new QWidget;
  pages_->addTab(shockwavePage_, QString());
  texts_->Tab(pages_, shockwavePage_, "Shockwave");

  // ---- Values
  valuesPage_ = new QWidget;
  auto* v = new QGridLayout(valuesPage_);
  v->setContentsMargins(4, 4, 4, 4);
  v->setVerticalSpacing(2);
  // Adds a titled box to the values grid and hands back the box and its inner grid. A span of 2
  // makes the box as wide as both columns.
  const auto group = [&](const char* title, int row, int col, int span = 1) {
    auto* g = new QGroupBox(valuesPage_);
    texts_->Title(g, title);
    auto* l = new QGridLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(0);
    v->addWidget(g, row, col, 1, span);
    return std::pair{g, l};
  };
  {
    auto [g, l] = group("Time at cursor position", 0, 0, 2);
    l->addWidget(NewTimeLabel(g, "TimeLbl"), 0, 0);
    l->addWidget(NewLabel(g, "TimeZoneLbl"), 0, 1, Qt::AlignRight);
  }
  {
    auto [g, l] = group("Temperature", 1, 0);
    gbTemp_ = g;
    l->addWidget(NewTimeLabel(g, "TimeLbl1"), 0, 0);
    l->addWidget(NewLabel(g, "TempLbl"), 1, 0);
  }
  {
    auto [g, l] = group("Humidity", 1, 1);
    gbHumid_ = g;
    l->addWidget(NewTimeLabel(g, "TimeLbl2"), 0, 0);
    l->addWidget(NewLabel(g, "RhLbl"), 1, 0);
  }
  {
    auto [g, l] = group("Tilt/Check limit", 2, 0);
    gbTiltReset_ = g;
    // A fixed caption would lose the external switch wording on a language change, so the title is
    // worked out again by a callback.
    texts_->Also([this] { UpdateTiltTitle(); });
    l->addWidget(NewTimeLabel(g, "TimeLbl3"), 0, 0);
    l->addWidget(NewLabel(g, "TiltLbl"), 1, 0);
    QLabel* reset = NewLabel(g, "ResetLbl");
    texts_->Text(reset, "Check limit");
    reset->setStyleSheet("color: red");
    // Stays hidden until FillBits meets an entry with the reset bit; ClearValuesPage hides it
    // again before each refresh.
    reset->hide();
    l->addWidget(reset, 2, 0);
  }
  {
    auto [g, l] = group("Pressure", 2, 1);
    gbPressure_ = g;
    l->addWidget(NewTimeLabel(g, "TimeLbl5"), 0, 0);
    l->addWidget(NewLabel(g, "PressureLbl"), 1, 0);
  }
  {
    auto [g, l] = group("Acceleration", 3, 0, 2);
    l->addWidget(NewTimeLabel(g, "TimeLbl0"), 0, 0, 1, 2);
    l->addWidget(NewLabel(g, "DurationLbl"), 0, 2);
    const char* acc[] = {"AccX", "AccY", "AccZ"};
    const char* dur[] = {"DurX", "DurY", "DurZ"};
    for (int i = 0; i < 3; ++i) {
      l->addWidget(new QLabel(QString("XYZ").mid(i, 1) + ":", g), 1 + i, 0);
      l->addWidget(NewLabel(g, acc[i]), 1 + i, 1);
      l->addWidget(NewLabel(g, dur[i]), 1 + i, 2);
    }
  }
  {
    auto [g, l] = group("Angle", 4, 0, 2);
    l->addWidget(NewTimeLabel(g, "TimeLbl4"), 0, 0, 1, 2);
    l->addWidget(NewLabel(g, "AngX"), 1, 0);
    l->addWidget(NewLabel(g, "AngY"), 1, 1);
    QLabel* z = NewLabel(g, "AngZ");
    z->hide();
    angleView_ = new TTRAngleView(g);
    angleView_->SetRadius(16);
    l->addWidget(angleView_, 0, 2, 2, 1);
  }
  {
    auto* extra = new QTabWidget(valuesPage_);
    extra->setObjectName("pcExtraInfo");
    auto* gps = new QWidget;
    auto* gl = new QGridLayout(gps);
    gl->setContentsMargins(4, 2, 4, 2);
    gl->setVerticalSpacing(0);
    gl->addWidget(NewLabel(gps, "GPSTimeLbl"), 0, 0);
    gl->addWidget(NewLabel(gps, "SpeedLbl"), 0, 1);
    gl->addWidget(NewLabel(gps, "lblPosition"), 1, 0, 1, 2);
    gl->addWidget(NewLabel(gps, "GPSTimeDiff"), 2, 0);
    btnShowMap_ = new QPushButton(gps);
    texts_->Text(btnShowMap_, "Position on map");
    btnShowMap_->setObjectName("btnShowMap");
    // SetGpsText turns the button on once the row on display has a usable position.
    btnShowMap_->setEnabled(false);
    connect(btnShowMap_, &QPushButton::clicked, this, &TTRScoreFrm::ShowPosition);
    gl->addWidget(btnShowMap_, 2, 1);
    extra->addTab(gps, QString());
  texts_->Tab(extra, gps, "GPS Position");
    auto* errors = new QWidget;
    errors->setObjectName("tsErrors");
    auto* el = new QVBoxLayout(errors);
    el->setContentsMargins(4, 2, 4, 2);
    el->addWidget(NewTimeLabel(errors, "lblGGErrorsTime"));
    QLabel* gg = NewLabel(errors, "lblGGErrors");
    gg->setWordWrap(true);
    el->addWidget(gg);
    extra->addTab(errors, QString());
  texts_->Tab(extra, errors, "GPS/GSM Error");
    auto* info = new QWidget;
    auto* il = new QVBoxLayout(info);
    il->setContentsMargins(4, 2, 4, 2);
    il->addWidget(NewTimeLabel(info, "lblOtherInfoTime"));
    QLabel* other = NewLabel(info, "lblOtherInfo");
    other->setWordWrap(true);
    il->addWidget(other);
    extra->addTab(info, QString());
  texts_->Tab(extra, info, "Info");
    v->addWidget(extra, 5, 0, 1, 2);
  }
  biasLbl_ = NewLabel(valuesPage_, "BIASLbl");
  v->addWidget(biasLbl_, 6, 0, 1, 2);
  // The empty row 7 takes the spare height, which keeps the groups packed at the top when the
  // window is made taller.
  v->setRowStretch(7, 1);
  pages_->addTab(valuesPage_, QString());
  texts_->Tab(pages_, valuesPage_, "Values");

  // ---- Max Values
  auto* maxPage = new QWidget;
  auto* m = new QGridLayout(maxPage);
  m->setContentsMargins(4, 4, 4, 4);
  m->setVerticalSpacing(2);
  int row = 0;
  // Adds a box with a Min and a Max line, each with a value and a time label. It uses up one row
  // of the page per call, so the order of the calls is the order on screen.
  const auto minMax = [&](const char* title, const char* min, const char* tMin, const char* max, const char* tMax) {
    auto* g = new QGroupBox(maxPage);
    texts_->Title(g, title);
    auto* l = new QGridLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(0);
    l->addWidget(TextLabel(g, "Min:"), 0, 0);
    l->addWidget(NewLabel(g, min), 0, 1);
    l->addWidget(NewTimeLabel(g, tMin), 0, 2);
    l->addWidget(TextLabel(g, "Max:"), 1, 0);
    l->addWidget(NewLabel(g, max), 1, 1);
    l->addWidget(NewTimeLabel(g, tMax), 1, 2);
    l->setColumnStretch(2, 1);
    m->addWidget(g, row++, 0);
  };
  minMax("Temperature", "TempMin", "TimeLblTempMin", "TempMax", "TimeLblTempMax");
  minMax("Humidity", "RhMin", "TimeLblRhMin", "RhMax", "TimeLblRhMax");
  minMax("Pressure", "PressureMin", "TimeLblPressureMin", "PressureMax", "TimeLblPressureMax");
  {
    auto* g = new QGroupBox(maxPage);
    texts_->Title(g, "Acceleration");
    auto* l = new QGridLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(0);
    const char* maxN[] = {"MaxX", "MaxY", "MaxZ"};
    const char* tid[] = {"XTid", "YTid", "ZTid"};
    const char* tl[] = {"TimeLblX", "TimeLblY", "TimeLblZ"};
    for (int i = 0; i < 3; ++i) {
      l->addWidget(new QLabel(QString("XYZ").mid(i, 1) + ":", g), i, 0);
      l->addWidget(NewLabel(g, maxN[i]), i, 1);
      l->addWidget(NewLabel(g, tid[i]), i, 2);
      l->addWidget(NewTimeLabel(g, tl[i]), i, 3);
    }
    l->setColumnStretch(3, 1);
    m->addWidget(g, row++, 0);
  }
  {
    auto* g = new QGroupBox(maxPage);
    texts_->Title(g, "Angle");
    auto* l = new QGridLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(0);
    const char* cap[] = {"X neg", "Y neg", "X pos", "Y pos"};
    const char* val[] = {"AngXNeg", "AngYNeg", "AngXPos", "AngYPos"};
    const char* tl[] = {"TimeLblAngXNeg", "TimeLblAngYNeg", "TimeLblAngXPos", "TimeLblAngYPos"};
    for (int i = 0; i < 4; ++i) {
      l->addWidget(TextLabel(g, cap[i]), i, 0);
      l->addWidget(NewLabel(g, val[i]), i, 1);
      l->addWidget(NewTimeLabel(g, tl[i]), i, 2);
    }
    l->setColumnStretch(2, 1);
    m->addWidget(g, row++, 0);
  }
  {
    auto* g = new QGroupBox(maxPage);
    texts_->Title(g, "Last Position");
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(0);
    for (const char* n : {"PosLbl2", "GPSTimeLbl2", "SpeedLbl2", "lblDevClockDiff2"}) l->addWidget(NewLabel(g, n));
    m->addWidget(g, row++, 0);
  }
  // After the last box, row is the first unused row, and it takes the spare height.
  m->setRowStretch(row, 1);
  pages_->addTab(maxPage, QString());
  texts_->Tab(pages_, maxPage, "Max Values");

  // ---- Extra info
  auto* extraPage = new QWidget;
  auto* x = new QVBoxLayout(extraPage);
  auto* tl = new QHBoxLayout;
  tl->addWidget(TextLabel(extraPage, "Time"));
  tl->addWidget(NewTimeLabel(extraPage, "ETimeLbl"), 1);
  x->addLayout(tl);
  extrasMemo_ = new QPlainTextEdit(extraPage);
  extrasMemo_->setObjectName("ExtrasMemo");
  extrasMemo_->setReadOnly(true);
  extrasMemo_->installEventFilter(this);
  x->addWidget(extrasMemo_);
  pages_->addTab(extraPage, QString());
  texts_->Tab(pages_, extraPage, "Extra info");

  pages_->setCurrentIndex(kValuesTab);
  // The shockwave tab works as a button: choosing it jumps back to the values and toggles the
  // separate window. The inner setCurrentIndex fires this signal again, but with the values index,
  // which the first test ends. Connecting after the initial page is chosen keeps the changes made
  // while building from toggling anything.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index != kShockwaveTab) return;
    pages_->setCurrentIndex(kValuesTab);
    ToggleShockwave();
  });
}

// ---------------------------------------------------------------- settings

void TTRScoreFrm::SetDb(TTRDataDB* db) {
  db_ = db;
  maxPageEntries_.reset();
  if (!db_) return;
  // The angle drawing shows z for block versions below 2 only: version 1 draws it, version 2 does
  // not.
  angleView_->AngleViewDrawer().SetDraw_z(db_->DAT_BlockVersion() < 2);
  angleView_->AngleViewDrawer().SetHorisont(static_cast<int16_t>(db_->HorizonX()),
                                            static_cast<int16_t>(db_->HorizonY()));
  UpdateTiltTitle();
  // The shockwave tab is offered only for a recording that holds a DBG_ACD item.
  const bool wave = db_->Data() && db_->Data()->FindDataItem(DBG_ACD);
  pages_->setTabVisible(kShockwaveTab, wave);
  ScheduleMaxPage();
}

// Translates the scales chosen for the graph into the set of value kinds that the values page
// fills and the arrow keys stop at. The max page does not depend on it and is left alone.
void TTRScoreFrm::SetScales(TScales s) {
  using S = TScaleItem;
  using K = TValidTypes;
  shockwave_->SetActiveSeries(s.Contains(S::fsAccX), s.Contains(S::fsAccY), s.Contains(S::fsAccZ));
  TDEVset d = 0;
  if (s.Contains(S::fsRh)) d |= DS(K::dsMOIST);
  if (s.Contains(S::fsTemp)) d |= DS(K::dsTEMP);
  // One visible axis is enough to show the acceleration group with all three axes; only the
  // shockwave window is told about each axis separately.
  if (s.Contains(S::fsAccX) || s.Contains(S::fsAccY) || s.Contains(S::fsAccZ)) d |= DS(K::dsACC);
  if (s.Contains(S::fsTilt) || s.Contains(S::fsExtSw)) d |= DS(K::dsBITS);
  // The one GPS scale stands for four kinds, since raw lines, position, error and info all come
  // out of extra entries.
  if (s.Contains(S::fsGPS)) d |= DS(K::dsEXTRA, K::dsPOS, K::dsERROR, K::dsINFO);
  if (s.Contains(S::fsAngle)) d |= DS(K::dsANGLE);
  if (s.Contains(S::fsPressure)) d |= DS(K::dsPRESSURE);
  devSet_ = d;
  if (db_) UpdateValuesPage();
}

// Moves the display to a time and shows the window if it is hidden. An unchanged time skips the
// refresh, so it neither throws without data nor loses a stepped row.
void TTRScoreFrm::SetCurrentTime(TDateTime t) {
  if (!hasCurrentTime_ || t != currentTime_) {
    if (!db_) throw Exception("Score form is unable to set current time with no data");
    currentTime_ = t;
    hasCurrentTime_ = true;
    // Forgets the stepped row, so that the refresh looks for the row closest to the new time.
    currLogPos_ = -1;
    UpdateValuesPage();
  }
  if (isHidden()) show();
}

void TTRScoreFrm::SetExclusionLevel(int ms) {
  if (ms == exclusionLevel_) return;
  exclusionLevel_ = ms;
  UpdateValuesPage();
  ScheduleMaxPage();
}

void TTRScoreFrm::SetEValid(bool on) {
  if (on == eValid_) return;
  eValid_ = on;
  UpdateValuesPage();
  ScheduleMaxPage();
}

// Only the values page is refreshed, because the extremes do not depend on this setting.
void TTRScoreFrm::SetUseNearValues(bool on) {
  if (on == useNear_) return;
  useNear_ = on;
  UpdateValuesPage();
}

void TTRScoreFrm::SetGScaleFact(int fact) {
  gScaleFact_ = fact;
  ScheduleMaxPage();
}

void TTRScoreFrm::SetAutoMap(bool on) {
  autoMap_ = on;
  if (on) UpdateMap(true);
}

// Takes ownership. UpdateMap makes a TfrmScoreMap of its own only while no map has been given.
void TTRScoreFrm::SetScoreMap(std::unique_ptr<IScoreMap> map) { map_ = std::move(map); }

// ---------------------------------------------------------------- max page

void TTRScoreFrm::ClearMaxPage() {
  for (const char* n : {"TempMin", "TempMax", "RhMin", "RhMax", "PressureMin", "PressureMax", "MaxX", "MaxY", "MaxZ",
                        "XTid", "YTid", "ZTid", "AngXNeg", "AngYNeg", "AngXPos", "AngYPos", "PosLbl2", "GPSTimeLbl2",
                        "SpeedLbl2", "lblDevClockDiff2"}) {
    Label(n)->clear();
    Label(n)->setToolTip({});
  }
  for (const char* n : {"TimeLblTempMin", "TimeLblTempMax", "TimeLblRhMin", "TimeLblRhMax", "TimeLblPressureMin",
                        "TimeLblPressureMax", "TimeLblX", "TimeLblY", "TimeLblZ", "TimeLblAngXNeg", "TimeLblAngYNeg",
                        "TimeLblAngXPos", "TimeLblAngYPos"})
    TimeLabel(n)->Clear();
}

void TTRScoreFrm::ScheduleMaxPage() {
  // The extremes scan every value of a kind: one refresh for a burst of
  // changes, one kind per event, so that the window thread stays responsive.
  ++maxPageGeneration_;
  // A timer is already on its way, so only the stage is set back. Say it carries generation 5 and
  // this call made it 6: when it fires it sees the difference, runs no stage and starts again with
  // 6.
  if (maxPagePending_) {
    maxPageStage_ = 0;
    return;
  }
  maxPagePending_ = true;
  maxPageStage_ = 0;
  RunMaxPageStep(maxPageGeneration_);
}

// Runs one stage per timer shot and then arms the next. Passing this as the context makes Qt drop
// a waiting shot when the window is destroyed.
void TTRScoreFrm::RunMaxPageStep(int generation) {
  // A timer rather than a posted call: the graph's pending paint goes first.
  QTimer::singleShot(1, this, [this, generation] {
    // UpdateMaxPage has done all the stages at once in the meantime, so the waiting shot has
    // nothing left to do.
    if (!maxPagePending_) return;
    if (generation != maxPageGeneration_) {
      RunMaxPageStep(maxPageGeneration_);  // restarted meanwhile
      return;
    }
    // The stage is counted up before the test below, so the stages run from 0 to kMaxPageStages -
    // 1.
    MaxPageStage(maxPageStage_++);
    if (maxPageStage_ < kMaxPageStages)
      RunMaxPageStep(generation);
    else
      maxPagePending_ = false;
  });
}

// Hands over extremes already found elsewhere, which saves stage 3 its own search. SetDb only
// schedules the stages, so entries given right after it still arrive in time. Without a data set
// they are ignored.
void TTRScoreFrm::SetMaxPageEntries(const TMaxPageEntries& entries) {
  if (db_) maxPageEntries_ = entries;
}

// Fills the whole page before returning, for a caller that cannot wait for the timers. Clearing
// the flag first ends any waiting shot.
void TTRScoreFrm::UpdateMaxPage() {
  maxPagePending_ = false;
  for (int stage = 0; stage < kMaxPageStages; ++stage) MaxPageStage(stage);
}

// Stages 0 to 2 handle the acceleration axes, 3 temperature, pressure and humidity, 4 and 5 the
// two angles, and any later one the position. Stage 0 also empties the page, so it must run before
// the others.
void TTRScoreFrm::MaxPageStage(int stage) {
  if (!db_) return;
  if (stage == 0) ClearMaxPage();
  // A negative Doubles() becomes a positive tag, anything else 0: -3 gives 3. The tag travels with
  // the time to LocateTime on a double click.
  const auto subTag = [](const TEntry& e) { return e.Doubles() < 0 ? -e.Doubles() : 0; };
  const auto setTime = [&](const char* name, const TEntry& e) {
    const TDateTime t = e.GetEntry().Time();
    TimeLabel(name)->SetTime(t, Q(ScoreTimeText(t, false)), subTag(e));
  };
  TEntryCompare cmp;
  cmp.exclude = exclusionLevel_;
  if (stage <= 2) {
    // The largest absolute peak of axis X, Y or Z.
    if (gScaleFact_ <= 0) return;
    const char* maxN[] = {"MaxX", "MaxY", "MaxZ"};
    const char* tid[] = {"XTid", "YTid", "ZTid"};
    const char* tl[] = {"TimeLblX", "TimeLblY", "TimeLblZ"};
    // Selects the axis the search compares: 1 for X, 2 for Y, 4 for Z.
    const int what[] = {1, 2, 4};
    const int i = stage;
    cmp.abs = true;
    cmp.what = what[i];
    const TAccEntry e = TAccEntry::From(db_->FindMax(DS(TValidTypes::dsACC), &cmp));
    if (!e) return;
    const int16_t peak[] = {e.x(), e.y(), e.z()};
    const int32_t dur[] = {e.x_tid(), e.y_tid(), e.z_tid()};
    // The search ignores the sign but the text keeps it: with a scale factor of 100, a peak of
    // -250 beats one of 200 and is shown as -2.5.
    Label(maxN[i])->setText(Q(LocalizeDecimalPoint(FloatToStr(peak[i] / double(gScaleFact_)))));
    Label(tid[i])->setText(Q(Fmt("%d ms", dur[i])));
    setTime(tl[i], e);
    return;
  }
  switch (stage) {
    case 3: {
      // The same extremes the graph's axes fit to.
      const TMaxPageExtremes x = maxPageEntries_ ? MaxPageExtremesOf(*maxPageEntries_) : ComputeMaxPageExtremes(*db_);
      const auto show = [&](const TExtremeValue& v, const char* label, const char* time, const std::string& unit,
                            bool sensorHint) {
        // A value that was not found leaves its label and time blank.
        if (!v.found) return;
        QLabel* l = Label(label);
        l->setText(Q(Fmt("%s %s", v.text, unit)));
        // Sensor number 0 gets no hint; other numbers are named in the tool tip.
        if (sensorHint && v.sensor != 0) l->setToolTip(Q(Fmt("Ext. Sensor: %d", v.sensor)));
        setTime(time, v.entry);
      };
      const std::string temp = TemperatureUnitText(TTRSettings::TemperatureUnit);
      const std::string pressure = PressureUnitText(TTRSettings::PressureUnit);
      show(x.tempMin, "TempMin", "TimeLblTempMin", temp, true);
      show(x.tempMax, "TempMax", "TimeLblTempMax", temp, true);
      show(x.pressureMin, "PressureMin", "TimeLblPressureMin", pressure, false);
      show(x.pressureMax, "PressureMax", "TimeLblPressureMax", pressure, false);
      show(x.rhMin, "RhMin", "TimeLblRhMin", "%", true);
      show(x.rhMax, "RhMax", "TimeLblRhMax", "%", true);
      return;
    }
    case 4:
    case 5: {
      const struct {
        int what;
        const char *neg, *tNeg, *pos, *tPos;
      } angles[] = {{4384, "AngXNeg", "TimeLblAngXNeg", "AngXPos", "TimeLblAngXPos"},
                    {4640, "AngYNeg", "TimeLblAngYNeg", "AngYPos", "TimeLblAngYPos"}};
      const auto& a = angles[stage - 4];
      // The same number steers the search here and decides below whether the x or the y angle is
      // read from the result.
      cmp.what = a.what;
      // The first pass takes the minimum for the "neg" labels, the second the maximum for the
      // "pos" labels. The sign is not tested: angles from 3 to 12 show 3 under "neg".
      for (int i = 0; i < 2; ++i) {
        const TAngleEntry e = TAngleEntry::From(i == 0 ? db_->FindMin(DS(TValidTypes::dsANGLE), &cmp)
                                                       : db_->FindMax(DS(TValidTypes::dsANGLE), &cmp));
        if (!e) continue;
        const int v = a.what == 4384 ? e.x_angle() : e.y_angle();
        Label(i == 0 ? a.neg : a.pos)->setText(Q(Fmt("%4.0d", v)));
        setTime(i == 0 ? a.tNeg : a.tPos, e);
      }
      return;
    }
    default: {
      // The position search uses a comparison of its own, so the exclusion level has no effect on
      // it.
      const TEntryCompare plain;
      const TExtraEntry pos =
          TExtraEntry::From(db_->FindMax(DS(TValidTypes::dsEXTRA, TValidTypes::dsPOS), &plain));
      // Pos() is an index into the entry's lines; a negative or too large one means there is no
      // position line to show.
      if (!pos || pos.Pos() < 0 || pos.Pos() >= static_cast<int>(pos.Lines().size())) return;
      const std::string& line = pos.Lines()[static_cast<size_t>(pos.Pos())];
      const TDateTime t = pos.GetEntry().Time();
      Label("PosLbl2")->setText(Q(GpsPositionText(line, false)));
      Label("GPSTimeLbl2")->setText(Q(GpsLocalTimeText(line)));
      Label("lblDevClockDiff2")->setText(Q("Device Clock diff: " + GpsClockDiffText(line, t)));
      Label("SpeedLbl2")->setText(Q(GpsSpeedText(line) + " km/h"));
      return;
    }
  }
}

// ------------------------------------------------------------- values page

void TTRScoreFrm::ClearValuesPage() {
  for (const char* n : {"TimeZoneLbl", "TempLbl", "RhLbl", "TiltLbl", "DurationLbl", "AccX", "AccY", "AccZ", "DurX",
                        "DurY", "DurZ", "AngX", "AngY", "PressureLbl", "GPSTimeLbl", "SpeedLbl", "lblPosition",
                        "GPSTimeDiff", "lblGGErrors", "lblOtherInfo"}) {
    Label(n)->clear();
    Label(n)->setToolTip({});
  }
  for (const char* n : {"TimeLbl", "TimeLbl0", "TimeLbl1", "TimeLbl2", "TimeLbl3", "TimeLbl4", "TimeLbl5",
                        "lblGGErrorsTime", "lblOtherInfoTime", "ETimeLbl"})
    TimeLabel(n)->Clear();
  Label("ResetLbl")->hide();
  extrasMemo_->clear();
  angleView_->SetAngleEntry(TAngleEntry());
  // Removes a sensor number that an earlier refresh put into the title, and brings back the full
  // translated text.
  gbTemp_->setTitle(texts_->Tr("Temperature"));
  gbHumid_->setTitle(texts_->Tr("Humidity"));
  // The old position goes too, so that the map button cannot open a place that does not belong to
  // the new row.
  currGPSPos_.clear();
  btnShowMap_->setEnabled(false);
}

bool TTRScoreFrm::FilterActive() const { return filters_ && filters_->ActiveFilterIndex() >= 0; }

// Uses filters_ without a null check, so it may be called only after FilterActive() has returned
// true.
bool TTRScoreFrm::PassesFilter(const TDataEntry& row, int sub) const {
  const TAccEntry e = row.GetAccEntry(sub);
  if (!e) return true;  // no event to test
  return AccEventPasses(e, filters_->ActiveFilter(), db_->GetARF());
}

// Redraws the values page for the stepped row or the current time. The order matters: the flags
// are reset first, the Fill methods set them when they find a position or load a shockwave, and
// the end clears the map markers or the shockwave if they did not.
void TTRScoreFrm::UpdateValuesPage() {
  if (!db_) return;
  mapPosFound_ = false;
  shockwaveLoaded_ = false;
  if (currLogPos_ < 0) currLogSubPos_ = 0;
  ClearValuesPage();
  try {
    TDataEntry row;
    // A stepped index is used only while it lies inside the data set; otherwise the closest row in
    // time is taken.
    if (currLogPos_ >= 0 && currLogPos_ < db_->Count())
      row = db_->GetEntry(currLogPos_);
    else
      row = db_->FindClosest(0, currentTime_, 0);
    if (!row) return;
    TimeLabel("TimeLbl")->SetTime(currentTime_, Q(ScoreTimeText(currentTime_, true)));
    if (showUTC_) Label("TimeZoneLbl")->setText(Q(TimeZoneAbbreviation(false, currentTime_)));
    // Near mode looks up each kind by itself. Otherwise everything comes from this one row, with
    // acceleration first because the filter may reject the row and move on to another.
    if (useNear_) {
      FillNear();
    } else if (!FillAcc(row, currLogSubPos_, true)) {
      return;  // stepped back past an event the filter hides
    } else {
      FillRegular(row);
    }
  } catch (const std::exception& e) {
    // Whatever was filled before the error stays on the page, and the map and shockwave clean-up
    // below still runs.
    UserInteraction()->ShowMessage(std::string("Failed to get property data, error: ") + e.what());
  }
  if (mapShown_ && !mapPosFound_ && map_) map_->ClearMarkers();
  if (shockwave_->isVisible() && !shockwaveLoaded_) shockwave_->Clear();
}

// Writes the kinds that the row holds and the user has chosen. Acceleration is left out because
// UpdateValuesPage has already handled it.
void TTRScoreFrm::FillRegular(TDataEntry row) {
  const TDEVset v = row.Valid() & devSet_;
  const int sub = currLogSubPos_;
  using K = TValidTypes;
  if (v & DS(K::dsBITS)) FillBits(row, sub);
  if (v & DS(K::dsMOIST)) FillRh(row, sub);
  if (v & DS(K::dsTEMP)) FillTemp(row, sub);
  if (v & DS(K::dsPRESSURE)) FillPressure(row, sub);
  if (v & DS(K::dsANGLE)) FillAngle(row, sub);
  if (v & DS(K::dsEXTRA)) {
    FillMemo(row, sub);
    // Runs before FillOtherInfo, and both append to the same label, so an unrecognised error
    // stands above the info lines.
    FillErrors(row, sub, true);
    if (devSet_ & DS(K::dsPOS)) FillPosition(row, sub);
    FillOtherInfo(row, sub);
  }
}

// Fills each group from the row of its kind closest to the current time, so the groups may show
// different times. It takes event 0 of each row and does not apply the acceleration filter.
void TTRScoreFrm::FillNear() {
  using K = TValidTypes;
  TDataEntry last;
  const auto find = [&](K kind, int excl = 0) {
    TDataEntry r = db_->FindClosest(DS(kind), currentTime_, excl);
    return r;
  };
  if (devSet_ & DS(K::dsMOIST))
    if ((last = find(K::dsMOIST))) FillRh(last, 0);
  if (devSet_ & DS(K::dsTEMP))
    if ((last = find(K::dsTEMP))) FillTemp(last, 0);
  if (devSet_ & DS(K::dsPRESSURE))
    if ((last = find(K::dsPRESSURE))) FillPressure(last, 0);
  // The exclusion level goes into the search itself, because FillAcc skips its own length test
  // when it is not called in regular mode.
  if ((devSet_ & DS(K::dsACC)) && gScaleFact_ > 0)
    if ((last = find(K::dsACC, exclusionLevel_))) FillAcc(last, 0, false);
  if (devSet_ & DS(K::dsANGLE))
    if ((last = find(K::dsANGLE))) FillAngle(last, 0);
  if (devSet_ & DS(K::dsERROR))
    if ((last = find(K::dsERROR))) FillErrors(last, 0, false);
  if (devSet_ & DS(K::dsEXTRA))
    if (TDataEntry r = find(K::dsEXTRA)) FillMemo(r, 0);
  if (devSet_ & DS(K::dsINFO))
    if ((last = find(K::dsINFO))) FillOtherInfo(last, 0);
  // FillOtherInfo leaves this time label alone in near mode, so it is set here from the latest row
  // put into last. The memo lookup uses a variable of its own and does not disturb it.
  if (!Label("lblOtherInfo")->text().isEmpty() && last)
    TimeLabel("lblOtherInfoTime")->SetTime(last.Time(), Q(DateTimeToStr(last.Time())));
  if (devSet_ & DS(K::dsPOS))
    if (TDataEntry r = find(K::dsPOS)) FillPosition(r, 0);
  if (devSet_ & DS(K::dsBITS))
    if (TDataEntry r = find(K::dsBITS)) FillBits(r, 0);
}

void TTRScoreFrm::FillBits(const TDataEntry& row, int sub) {
  const TBitsEntry b = row.GetBitsEntry(sub);
  if (!b) return;
  TimeLabel("TimeLbl3")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
  using B = TDEStatusBit;
  if (b.Has(B::DE_sbReset)) Label("ResetLbl")->show();
  std::string text;
  // The switch state: "Closed" when set, or "Open -> Closed" when it has just changed to set.
  if (b.Has(B::DE_ibValid)) {
    const bool set = b.Has(B::DE_ibSet);
    text = b.Has(B::DE_ibChanged) ? SwitchText(!set) + " -> " + SwitchText(set) : SwitchText(set);
  }
  // A tilt state replaces the switch text. Normal is tested first, then upside down, then
  // vibration, so with several bits set the earliest wins.
  if (b.Has(B::DE_sbNormal))
    text = "Normal";
  else if (b.Has(B::DE_sbUpsideDown))
    text = "Upside down";
  else if (b.Has(B::DE_sbVibration))
    text = "Vibration";
  Label("TiltLbl")->setText(Q(text));
}

namespace {
// Keeps only the first word of the title, which also cuts off a sensor note added before, so
// repeated calls do not lengthen it. "Humidity" with sensor 2 becomes "Humidity  (Ext. Sensor: 2)
// ".
QString SensorTitle(const QString& title, int32_t sensor) {
  const QString word = title.section(' ', 0, 0);
  return sensor != 0 ? Q(Fmt("%s  (Ext. Sensor: %d) ", word, sensor)) : word;
}
}  // namespace

void TTRScoreFrm::FillRh(const TDataEntry& row, int sub) {
  const TMoistEntry e = row.GetMoistEntry(sub);
  if (!e) return;
  TimeLabel("TimeLbl2")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
  Label("RhLbl")->setText(Q(Fmt("%s %%", e.ToString(TEntryStringFormat::sfPlain))));
  gbHumid_->setTitle(SensorTitle(gbHumid_->title(), e.SensorID()));
}

void TTRScoreFrm::FillTemp(const TDataEntry& row, int sub) {
  const TTemperatureEntry e = row.GetTemperatureEntry(sub);
  if (!e) return;
  TimeLabel("TimeLbl1")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
  Label("TempLbl")->setText(Q(Fmt("%s %s", e.ToString(TEntryStringFormat::sfPlain),
                                  TemperatureUnitText(TTRSettings::TemperatureUnit))));
  gbTemp_->setTitle(SensorTitle(gbTemp_->title(), e.SensorID()));
}

void TTRScoreFrm::FillPressure(const TDataEntry& row, int sub) {
  const TPressureEntry e = row.GetPressureEntry(sub);
  if (!e) return;
  TimeLabel("TimeLbl5")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
  Label("PressureLbl")->setText(
      Q(Fmt("%s %s", e.ToString(TEntryStringFormat::sfPlain), PressureUnitText(TTRSettings::PressureUnit))));
}

// Returns false only when the filter rejected the event and the display was passed on to Step(-1);
// the caller must then write nothing more. A missing, unwanted or too short event returns true, so
// that the other groups are still filled.
bool TTRScoreFrm::FillAcc(const TDataEntry& row, int sub, bool regular) {
  if (!(devSet_ & DS(TValidTypes::dsACC)) || !(row.Valid() & DS(TValidTypes::dsACC))) return true;
  const TAccEntry e = row.GetAccEntry(sub);
  if (!e) return true;
  if (regular && FilterActive() && !PassesFilter(row, sub)) {
    if (currLogPos_ < 0) currLogPos_ = row.Idx();
    if (currLogPos_ > 0) --currLogPos_;
    // Step looks for an earlier row and refreshes the page itself. It stops only at a row without
    // acceleration or at an event that passes, so the nested refresh does not come back here.
    Step(-1);
    return false;
  }
  if (regular && e.length() < exclusionLevel_) return true;
  Label("DurationLbl")->setText(Q(Fmt("%d ms", e.length())));
  TimeLabel("TimeLbl0")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())), e.Doubles() < 0 ? -e.Doubles() : 0);
  const int16_t peak[] = {e.x(), e.y(), e.z()};
  const int32_t dur[] = {e.x_tid(), e.y_tid(), e.z_tid()};
  const char* acc[] = {"AccX", "AccY", "AccZ"};
  const char* durN[] = {"DurX", "DurY", "DurZ"};
  for (int i = 0; i < 3; ++i) {
    // Each axis has its own duration: at a level of 10, durations of 12, 4 and 30 ms show X and Z
    // and leave Y blank.
    if (dur[i] < exclusionLevel_) continue;
    Label(durN[i])->setText(Q(Fmt("%d ms", dur[i])));
    if (gScaleFact_ > 0)
      Label(acc[i])->setText(Q(LocalizeDecimalPoint(FloatToStr(peak[i] / double(gScaleFact_))) + " G"));
  }
  // The wave is read only while its window is open. The flag keeps UpdateValuesPage from clearing
  // it again.
  if (shockwave_->isVisible() && db_->Data()) {
    shockwave_->SelectData(row.Time(), db_->Data());
    shockwaveLoaded_ = true;
  }
  return true;
}

void TTRScoreFrm::FillAngle(const TDataEntry& row, int sub) {
  const TAngleEntry e = row.GetAngleEntry(sub);
  if (!e) return;
  TimeLabel("TimeLbl4")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
  angleView_->SetAngleEntry(e);
  Label("AngX")->setText(Q(Fmt("%d°", e.x_angle())));
  Label("AngY")->setText(Q(Fmt("%d°", e.y_angle())));
}

// Shows all the lines of the entry as they are, including the position and error lines that other
// groups present in their own way.
void TTRScoreFrm::FillMemo(const TDataEntry& row, int sub) {
  const TExtraEntry e = row.GetExtraEntry(sub);
  if (!e) return;
  TimeLabel("ETimeLbl")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
  QStringList lines;
  for (const auto& l : e.Lines()) lines << Q(l);
  extrasMemo_->setPlainText(lines.join("\n"));
}

void TTRScoreFrm::FillErrors(const TDataEntry& row, int sub, bool regular) {
  if (!(devSet_ & DS(TValidTypes::dsERROR))) return;
  const TExtraEntry e = row.GetExtraEntry(sub);
  if (!e || e.Error() < 0 || e.Error() >= static_cast<int>(e.Lines().size())) return;
  const std::string& line = e.Lines()[static_cast<size_t>(e.Error())];
  QLabel* gg = Label("lblGGErrors");
  // Tests whether the line starts with the prefix, not whether it contains it.
  if (line.rfind("EGPS", 0) == 0) {
    gg->setText(Q(line != "EGPSlock$" ? "GPS Error: " + line : "GPS failed to acquire a valid position"));
  } else if (line.rfind("EGSM", 0) == 0) {
    gg->setText(Q("GSM Error: " + line));
  } else {
    QLabel* other = Label("lblOtherInfo");
    // Appends instead of replacing, since the info lines share this label. Near mode leaves out
    // the "Other error: " lead.
    other->setText(other->text() + Q((regular ? "Other error: " : "") + line + "\r\n"));
  }
  if (!gg->text().isEmpty()) TimeLabel("lblGGErrorsTime")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
}

void TTRScoreFrm::FillOtherInfo(const TDataEntry& row, int sub) {
  const TExtraEntry e = row.GetExtraEntry(sub);
  if (!e) return;
  QLabel* other = Label("lblOtherInfo");
  for (int i = 0; i < static_cast<int>(e.Lines().size()); ++i) {
    // The position and error lines have their own labels and are skipped here.
    if (i == e.Pos() || i == e.Error()) continue;
    other->setText(other->text() + Q(e.Lines()[static_cast<size_t>(i)] + "\r\n"));
  }
  if (!other->text().isEmpty() && !useNear_)
    TimeLabel("lblOtherInfoTime")->SetTime(row.Time(), Q(DateTimeToStr(row.Time())));
}

// Shows the entry's position line and, if the map is open, moves the map to it.
void TTRScoreFrm::FillPosition(const TDataEntry& row, int sub) {
  const TExtraEntry e = row.GetExtraEntry(sub);
  if (!e || e.Pos() < 0 || e.Pos() >= static_cast<int>(e.Lines().size())) return;
  const std::string& line = e.Lines()[static_cast<size_t>(e.Pos())];
  // Must come before UpdateMap, which reads the position stored by this call and not the line.
  SetGpsText(line);
  Label("lblPosition")->setText(Q(GpsPositionText(line, false)));
  Label("GPSTimeLbl")->setText(Q(GpsLocalTimeText(line)));
  Label("GPSTimeDiff")->setText(Q("Device Clock diff: " + GpsClockDiffText(line, row.Time())));
  Label("SpeedLbl")->setText(Q(GpsSpeedText(line) + " km/h"));
  if (mapShown_) {
    // False leaves the zoom request off while stepping. The flag set next stops UpdateValuesPage
    // from removing the markers.
    UpdateMap(false);
    mapPosFound_ = true;
  }
}

void TTRScoreFrm::SetGpsText(const std::string& text) {
  currGPSPos_ = AcceptedGpsText(text);
  // Stricter than the acceptance test: the text must begin with "T", not just contain it. A
  // dropped, empty text turns the button off.
  btnShowMap_->setEnabled(currGPSPos_.rfind("T", 0) == 0);
}

// ---------------------------------------------------------------- the map

void TTRScoreFrm::UpdateMap(bool setZoom) {
  // The map window is made when it is first needed (it fetches tiles).
  if (!map_) map_ = std::make_unique<TfrmScoreMap>();
  // Three outcomes: without a stored position the default centre is shown, a readable one is shown
  // at its place, and an unreadable one hides the map and marks it as not shown.
  double lat = IScoreMap::kDefaultCentre, lon = IScoreMap::kDefaultCentre;
  if (currGPSPos_.rfind("T", 0) == 0 && !GpsDecimalPosition(currGPSPos_, lat, lon))
    lat = lon = IScoreMap::kHide;
  mapShown_ = lat != IScoreMap::kHide;
  map_->UpdateMap(lat, lon, setZoom, filters_ ? Q(filters_->MarkerIconName()) : QString());
  // Gives the keyboard back to the pages, so that the arrow keys go on stepping after the map has
  // changed.
  pages_->setFocus();
}

// Opens the position in the program's own map or, if the settings say so, in an external program.
// Missing or unreadable settings lead to the own map; a failure on the external path is reported
// in a message.
void TTRScoreFrm::ShowPosition() {
  bool external = false;
  std::string command;
  if (auto reg = SettingsRegistry()) {
    try {
      reg->GetSettings("GPSExternal", external, kMiscSettingsKey);
    } catch (...) {
      external = false;
    }
  }
  if (!external) {
    UpdateMap(true);
    return;
  }
  try {
    if (auto reg = SettingsRegistry()) reg->GetSettings("GPSMapCommand", command, kMiscSettingsKey);
    double lat = 0, lon = 0;
    if (!GpsDecimalPosition(currGPSPos_, lat, lon)) throw Exception("Invalid position data!");
    const TGpsMapCommand c = GpsMapCommandLine(command, lat, lon);
    QStringList args;
    for (const auto& a : c.arguments) args << Q(a);
    if (!StartProcess || !StartProcess(Q(c.program), args)) throw Exception("Could not start " + c.program);
  } catch (const std::exception& e) {
    UserInteraction()->ShowMessage(std::string("Failed to execute GPS map command, error: ") + e.what());
  }
}

// -------------------------------------------------------------- key steps

void TTRScoreFrm::StepBack() { Step(-1); }
void TTRScoreFrm::StepForward() { Step(1); }

// Moves one event forward or back, first within the row and then to the next row. It works on
// local copies and stores them only once a target is found, so reaching either end changes neither
// the stepped position nor the time.
void TTRScoreFrm::Step(int dir) {
  if (!db_ || db_->Count() == 0) return;
  // After a time was set there is no stepped row yet, so stepping starts from the row closest to
  // that time.
  if (currLogPos_ < 0) {
    const TDataEntry r = db_->FindClosest(0, currentTime_, 0);
    if (!r) return;
    currLogPos_ = r.Idx();
  }
  int target = currLogPos_;
  int sub = currLogSubPos_;
  TEntryCompare cmp;
  cmp.exclude = exclusionLevel_;
  for (;;) {
    const TDataEntry cur = db_->GetEntry(target);
    // A row holds events 0 to MaxDoubles(). With 2, forward steps visit 0, 1 and 2 before the next
    // row, and backward steps enter a row at its last event.
    if (dir > 0 && sub < cur.MaxDoubles()) {
      ++sub;
    } else if (dir < 0 && sub > 0) {
      --sub;
    } else {
      if (target + dir < 0 || target + dir >= db_->Count()) return;
      // FindNext and FindPrev search from the current entry, so it has to be set to the target
      // first.
      db_->SetCurrentEntry(target);
      const TDataEntry next = dir > 0 ? db_->FindNext(devSet_, &cmp) : db_->FindPrev(devSet_, &cmp);
      if (!next) return;
      target = next.Idx();
      sub = dir > 0 ? 0 : next.MaxDoubles();
    }
    if (!FilterActive()) break;
    const TDataEntry r = db_->GetEntry(target);
    // With a filter on, the loop goes on past rejected events. A row without acceleration has
    // nothing to test and is a valid stop.
    if (!(r.Valid() & DS(TValidTypes::dsACC)) || PassesFilter(r, sub)) break;
  }
  currLogPos_ = target;
  currLogSubPos_ = sub;
  // Stored before the callback: if that passes the same time back to SetCurrentTime, it counts as
  // unchanged and causes no second lookup.
  currentTime_ = db_->GetEntry(target).Time();
  hasCurrentTime_ = true;
  if (SetVerticalLine) SetVerticalLine(currentTime_);
  // The cursor callback may have reset the position: keep the stepped row.
  currLogPos_ = target;
  currLogSubPos_ = sub;
  UpdateValuesPage();
}

// Turns arrow keys on the tabs into steps through the recording. Returning true keeps the key from
// the widget, which would otherwise switch tabs.
bool TTRScoreFrm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == extrasMemo_) {
      // In the memo, a key without Shift moves the focus to the pages and is used up; a key with
      // Shift reaches the memo.
      if (!(k->modifiers() & Qt::ShiftModifier)) {
        pages_->setFocus();
        return true;
      }
      return false;
    }
    if (watched == pages_ || watched == pages_->tabBar()) {
      const bool ctrl = k->modifiers() & Qt::ControlModifier;
      switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down: {
          // Up acts as Left and Down as Right, with the same modifiers, by running this filter
          // again on a made-up key event.
          QKeyEvent turned(QEvent::KeyPress, k->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                           k->modifiers());
          eventFilter(watched, &turned);
          return true;
        }
        case Qt::Key_Left:
          // With Ctrl, Left puts the current settings into the tool tip and Right removes it;
          // neither of them steps.
          if (ctrl)
            pages_->setToolTip(Q(Fmt("Show near values: %d, Exclusion Level: %d", useNear_ ? 1 : 0, exclusionLevel_)));
          else
            StepBack();
          return true;
        case Qt::Key_Right:
          if (ctrl)
            pages_->setToolTip({});
          else
            StepForward();
          return true;
        default:
          break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TTRScoreFrm::TimeLabelDoubleClicked(TScoreTimeLabel* label) {
  // The label reports a double click only while it holds a time, so Time() and Tag() belong to a
  // value on display.
  if (LocateTime) LocateTime(label->Time(), label->Tag());
}

// -------------------------------------------------- showing and hiding

void TTRScoreFrm::ToggleShockwave() {
  if (shockwave_->isVisible()) {
    shockwave_->hide();
    return;
  }
  // Places the window 8 pixels to the right of this one's frame and 5 higher.
  shockwave_->move(x() + frameGeometry().width() + 8, y() - 5);
  shockwave_->show();
  // Takes the activation back from the window just shown, so the arrow keys keep working here.
  activateWindow();
  // The wave is loaded only into a visible window, so this refresh must follow show().
  UpdateValuesPage();
}

void TTRScoreFrm::closeEvent(QCloseEvent* event) {
  // Closing only hides the window; the data set, the position and the settings stay for the next
  // time it is shown.
  event->ignore();
  hide();
}

void TTRScoreFrm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hide that comes from the window system, such as minimising, leaves the shockwave window, the
  // map and the cursor line alone.
  if (event->spontaneous()) return;
  // Must be read before the hide below, since showEvent uses it to decide whether to open the
  // shockwave window again.
  shockwaveWasVisible_ = shockwave_->isVisible();
  shockwave_->hide();
  if (map_ && mapShown_) {
    map_->UpdateMap(IScoreMap::kHide, IScoreMap::kHide, false, {});
    mapShown_ = false;
  }
  if (SetVerticalVisible) SetVerticalVisible(false);
}

void TTRScoreFrm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  // hideEvent has hidden the shockwave window, so the toggle opens it here, and also places and
  // fills it.
  if (shockwaveWasVisible_) ToggleShockwave();
}

}  // namespace tavrilon
