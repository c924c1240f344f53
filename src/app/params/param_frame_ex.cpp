// The frame's controls, its tables of functions and twin boxes, and the
// bindings of their handlers.
#include "app/params/param_frame_ex.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/params/calc_pressure_slope.h"
#include "app/params/ggv_table_model.h"
#include "foundation/unit_converters.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

constexpr int kTagHeader = -1;
// Marks the tab pages, which the read-only switch disables.
constexpr const char* kTabPageProperty = "paramTabPage";

// Makes a box without a caption; RetranslateUi supplies the text, so a new box needs an entry
// there too. The tag is kept as a dynamic property because QCheckBox has no tag of its own, and a
// misspelt property name reads back as an invalid QVariant, which toInt() turns into 0.
QCheckBox* Box(QWidget* parent, int tag, const char* name) {
  auto* b = new QCheckBox(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setProperty("tag", tag);
  return b;
}

// Gives an edit everything but its converter. AssignConverters chooses that by the tag at the end
// of BuildUi, so a wrong tag here shows up as a wrong conversion there.
TVEEdit* Edit(QWidget* parent, int tag, const char* name, const char* green, bool decimal) {
  auto* e = new TVEEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->SetTag(tag);
  e->SetGreenChars(QString::fromLatin1(green));
  // For whole numbers the extra set is replaced by BackSpace alone; an edit with `decimal` keeps
  // the set TVEEdit starts with.
  if (!decimal) e->SetGreenCharsExtra(TSpecialChars{TSpecialChar::BackSpace});
  e->SetFiltered(true);
  e->setMaximumWidth(90);
  return e;
}

// Makes the spin box that stands between the words of "Ignore alarm ... times". QSpinBox brings a
// value set from code to the nearer end of its range, so 300 becomes 255.
QSpinBox* Ignore(QWidget* parent, const char* name) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(0, 255);
  return s;
}

QLabel* Label(QWidget* parent, const QString& text = {}) { return new QLabel(text, parent); }

// A unit label beside an edit, as the edit's converter labels it.
QLabel* Unit(TVEEdit* e, const QString& text) {
  // The edit's parent is read here, so the edit must already sit in its group. The label gets no
  // place in a layout yet: that is left to the caller or to alarmRows.
  auto* l = new QLabel(text, e->parentWidget());
  e->SetUnitLabel(l);
  return l;
}

// Adding a widget to a layout makes it a child of the widget that owns the layout, so everything
// passed in moves from `parent` to the new row. findChild still reaches it, because it searches
// the whole subtree. With `stretch` the spare width collects at the right end instead of between
// the widgets.
QWidget* HRow(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true) {
  auto* row = new QWidget(parent);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) l->addWidget(w);
  if (stretch) l->addStretch(1);
  return row;
}

}  // namespace

// Says whether `w` would be enabled if the read-only switch were off. isEnabled() cannot tell,
// since it is false for everything on a disabled page. The walk goes up from `w` and looks for a
// widget that was disabled explicitly: a box in a disabled group gives false, the same box in an
// enabled group on a disabled page gives true. A null `w` gives true.
bool FrameEnabled(const QWidget* w) {
  for (const QWidget* p = w; p; p = p->parentWidget()) {
    // Tested before the disabled flag, so the page's own state, and that of everything above it,
    // does not count.
    if (p->property(kTabPageProperty).toBool()) return true;
    if (p->testAttribute(Qt::WA_ForceDisabled)) return false;
  }
  return true;
}

// The order of the calls matters. BuildTables copies the pointers to the boxes that BuildUi
// creates, and RetranslateUi goes through functions_ and looks up labels by name, so it needs
// both. params_ is created in the initializer list, so the summary can already be built during
// RetranslateUi.
TParamFrameEx::TParamFrameEx(QWidget* parent) : QWidget(parent), params_(std::make_unique<TParametersEx9>()) {
  setObjectName(QStringLiteral("TParamFrameEx"));
  BuildUi();
  BuildTables();
  BindHandlers();
  RetranslateUi();
}

// The connection is cut before the members and the child widgets go, so its handler cannot be
// called while they are being destroyed.
TParamFrameEx::~TParamFrameEx() { disconnect(focusLink_); }

// Creates the controls of all pages, one block for each page, and mostly leaves the texts to
// RetranslateUi. Labels without a field of their own are found there by object name, so a name
// changed here must be changed there as well. Tags are part of the contract too: they carry the
// function numbers of functions_ and select the converters.
void TParamFrameEx::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setUsesScrollButtons(true);
  PageControl->setDocumentMode(true);
  layout->addWidget(PageControl);
  // All pages are added first and in one go, so the index of a tab in PageControl equals its index
  // in tabPages_, and the blocks below may fill the pages in any order.
  for (int i = 0; i < kParamTabCount; ++i) {
    tabPages_[i] = new QWidget;
    // FrameEnabled ends its walk at this mark; a page without it would make its controls count as
    // disabled whenever the page is.
    tabPages_[i]->setProperty(kTabPageProperty, true);
    PageControl->addTab(tabPages_[i], QString());
  }

  // ---- summary
  {
    QWidget* page = tabPages_[tabSummary];
    auto* v = new QVBoxLayout(page);
    btnPrint = new QPushButton(page);
    btnShowValues = new QPushButton(page);
    v->addWidget(HRow(page, {btnPrint, btnShowValues}));
    SumWin = new QScrollArea(page);
    SumWin->setObjectName(QStringLiteral("SumWin"));
    // The panel follows the width of the scroll area, but no further than the 600 pixels set as
    // its maximum below.
    SumWin->setWidgetResizable(true);
    SumWin->verticalScrollBar()->setSingleStep(20);
    pnlSummary = new QWidget;
    pnlSummary->setObjectName(QStringLiteral("pnlSummary"));
    pnlSummary->setMaximumWidth(600);
    QFont f(QStringLiteral("Liberation Sans"));
    // A size in pixels, unlike one in points, does not depend on the logical DPI of the screen, so
    // the text keeps its proportion to the panel's fixed maximum width.
    f.setPixelSize(13);
    pnlSummary->setFont(f);
    SumWin->setWidget(pnlSummary);
    v->addWidget(SumWin, 1);
  }

  // ---- record period
  {
    QWidget* page = tabPages_[tabRecord];
    auto* v = new QVBoxLayout(page);
    pcStart = new QTabWidget(page);
    pcStart->setObjectName(QStringLiteral("pcStart"));
    // For the start pages the tag equals the tab index, and RetranslateUi counts on it when it
    // looks for lblStart0 to lblStart2 in the pages 0 to 2.
    for (int tag : {0, 1, 2}) {
      auto* p = new QWidget;
      p->setProperty("tag", tag);
      auto* pv = new QVBoxLayout(p);
      auto* text = Label(p);
      text->setWordWrap(true);
      text->setObjectName(QStringLiteral("lblStart%1").arg(tag));
      pv->addWidget(text);
      if (tag == 0) {
        dtStart = new TDateTimeFrm(p);
        dtStart->setObjectName(QStringLiteral("dtStart"));
        pv->addWidget(dtStart);
      }
      pv->addStretch(1);
      pcStart->addTab(p, QString());
    }
    pcStop = new QTabWidget(page);
    pcStop->setObjectName(QStringLiteral("pcStop"));
    // Here tag and tab index differ: the second page has index 1 but tag 3, and its label is named
    // lblStop3 after the tag. Code that wants the kind of stop must read the tag, not the index.
    for (int tag : {0, 3}) {
      auto* p = new QWidget;
      p->setProperty("tag", tag);
      auto* pv = new QVBoxLayout(p);
      auto* text = Label(p);
      text->setWordWrap(true);
      text->setObjectName(QStringLiteral("lblStop%1").arg(tag));
      pv->addWidget(text);
      if (tag == 0) {
        dtStop = new TDateTimeFrm(p);
        dtStop->setObjectName(QStringLiteral("dtStop"));
        pv->addWidget(dtStop);
      } else {
        tsfRecDuration = new TLLTimeSpanFrame(p);
        tsfRecDuration->setObjectName(QStringLiteral("tsfRecDuration"));
        pv->addWidget(tsfRecDuration);
      }
      pv->addStretch(1);
      pcStop->addTab(p, QString());
    }
    v->addWidget(pcStart);
    v->addWidget(pcStop);
    v->addStretch(1);
  }

  const char* digitsMinus = "-0123456789";
  // The set without a minus is for quantities that have no negative value on these pages: the
  // alarm times in ms and the pressure levels in mBar.
  const char* digits = "0123456789";

  // ---- acceleration
  {
    QWidget* page = tabPages_[tabAcc];
    auto* v = new QVBoxLayout(page);
    // A box that enables a whole function carries -(function + 2) as its tag, which keeps it apart
    // from the boxes that carry the plain function number, 0 or more. Acceleration is function 0,
    // hence -2.
    cbAccEnabled = Box(page, -2, "cbAccEnabled");
    LblAccRes = Label(page);
    LblAccRes->setObjectName(QStringLiteral("LblAccRes"));
    v->addWidget(HRow(page, {cbAccEnabled, LblAccRes}));
    gbAxis = new QGroupBox(page);
    cbAccX = Box(gbAxis, 0, "cbAccX");
    // The axis is coded above the low byte and the function number, here 0, in it: X is 0, Y is 1
    // * 256 and Z is 2 * 256.
    cbAccY = Box(gbAxis, 256, "cbAccY");
    cbAccZ = Box(gbAxis, 512, "cbAccZ");
    auto* ax = new QHBoxLayout(gbAxis);
    for (QCheckBox* b : {cbAccX, cbAccY, cbAccZ}) ax->addWidget(b);
    ax->addStretch(1);
    gbRegLimits = new QGroupBox(page);
    edtAccLimitX = Edit(gbRegLimits, 0, "edtAccLimitX", digitsMinus, true);
    edtAccLimitY = Edit(gbRegLimits, 0, "edtAccLimitY", digitsMinus, true);
    edtAccLimitZ = Edit(gbRegLimits, 0, "edtAccLimitZ", digitsMinus, true);
    auto* rl = new QHBoxLayout(gbRegLimits);
    for (auto [axis, e] : {std::pair{"X", edtAccLimitX}, {"Y", edtAccLimitY}, {"Z", edtAccLimitZ}}) {
      auto* l = Label(gbRegLimits, QString::fromLatin1(axis));
      // The buddy links the letter to the edit, which lets assistive tools name the edit; the
      // letter has no mnemonic, so no shortcut comes of it.
      l->setBuddy(e);
      rl->addWidget(l);
      rl->addWidget(e);
    }
    rl->addStretch(1);
    gbAlarmLevel = new QGroupBox(page);
    edtAccLevelX = Edit(gbAlarmLevel, 0, "edtAccLevelX", digitsMinus, true);
    edtAccLevelY = Edit(gbAlarmLevel, 0, "edtAccLevelY", digitsMinus, true);
    edtAccLevelZ = Edit(gbAlarmLevel, 0, "edtAccLevelZ", digitsMinus, true);
    edtAccTimeX = Edit(gbAlarmLevel, 0, "edtAccTimeX", digits, false);
    edtAccTimeY = Edit(gbAlarmLevel, 0, "edtAccTimeY", digits, false);
    edtAccTimeZ = Edit(gbAlarmLevel, 0, "edtAccTimeZ", digits, false);
    auto* al = new QGridLayout(gbAlarmLevel);
    int row = 0;
    for (auto [axis, level, time] : {std::tuple{"X", edtAccLevelX, edtAccTimeX},
                                     {"Y", edtAccLevelY, edtAccTimeY},
                                     {"Z", edtAccLevelZ, edtAccTimeZ}}) {
      // The labels of this row are made by hand, not with Unit, because their pointers are needed
      // again below for the lists of widgets that are handled together.
      auto* l = Label(gbAlarmLevel, QString::fromLatin1(axis));
      l->setBuddy(level);
      auto* g = Label(gbAlarmLevel, QStringLiteral("G"));
      auto* ms = Label(gbAlarmLevel, QStringLiteral("ms"));
      level->SetUnitLabel(g);
      time->SetUnitLabel(ms);
      al->addWidget(l, row, 0);
      al->addWidget(level, row, 1);
      al->addWidget(g, row, 2);
      al->addWidget(time, row, 3);
      al->addWidget(ms, row, 4);
      // Row 0 is X. The whole rows of Y and Z go into one list, but of X only the time and its
      // unit are remembered, so code that works through the two lists leaves the letter, the level
      // and the "G" of X alone.
      if (row > 0) {
        for (QWidget* w : {static_cast<QWidget*>(l), static_cast<QWidget*>(level), static_cast<QWidget*>(g),
                           static_cast<QWidget*>(time), static_cast<QWidget*>(ms)})
          accYZRows_.push_back(w);
      } else {
        accTimeX_ = {time, ms};
      }
      ++row;
    }
    // Column 5 is empty and takes the spare width, which keeps the five used columns together at
    // the left.
    al->setColumnStretch(5, 1);
    gbOnAccAlarm = new QGroupBox(page);
    cbAccAngle = Box(gbOnAccAlarm, 0, "cbAccAngle");
    cbAccGPS = Box(gbOnAccAlarm, 0, "cbAccGPS");
    cbAccGSM = Box(gbOnAccAlarm, 0, "cbAccGSM");
    auto* oa = new QVBoxLayout(gbOnAccAlarm);
    for (QCheckBox* b : {cbAccAngle, cbAccGPS, cbAccGSM}) oa->addWidget(b);
    gbAdvOptions = new QGroupBox(page);
    gbAdvOptions->setObjectName(QStringLiteral("gbAdvOptions"));
    chbDVA = Box(gbAdvOptions, 0, "chbDVA");
    editDVATriggLevel = Edit(gbAdvOptions, 0, "editDVATriggLevel", digitsMinus, true);
    editDVATriggLevel->setText(QStringLiteral("0.5"));
    // The trigger level starts disabled because the DVA box above starts unticked. Its label and
    // unit are kept with it in dvaTrigg_, so the three can be switched together.
    editDVATriggLevel->setEnabled(false);
    auto* trigLabel = Label(gbAdvOptions);
    trigLabel->setObjectName(QStringLiteral("lblDVATrigg"));
    trigLabel->setBuddy(editDVATriggLevel);
    auto* trigUnit = Unit(editDVATriggLevel, QStringLiteral("G"));
    dvaTrigg_ = {trigLabel, editDVATriggLevel, trigUnit};
    auto* ao = new QVBoxLayout(gbAdvOptions);
    ao->addWidget(chbDVA);
    ao->addWidget(HRow(gbAdvOptions, {trigLabel, editDVATriggLevel, trigUnit}));
    // Stays hidden until SetAdvOptVisible(true). The group is still put into the grid below, where
    // a hidden widget takes up no space.
    gbAdvOptions->hide();
    auto* grid = new QGridLayout;
    grid->addWidget(gbAxis, 0, 0);
    grid->addWidget(gbRegLimits, 0, 1);
    grid->addWidget(gbAlarmLevel, 1, 0);
    grid->addWidget(gbOnAccAlarm, 1, 1);
    grid->addWidget(gbAdvOptions, 2, 0, 1, 2);
    v->addLayout(grid);
    v->addStretch(1);
  }

  // ---- temperature, humidity, angle: interval, alarm levels, links, delay
  const auto sensorTab = [&](int tab, int feature, const char* prefix, QCheckBox*& enabled, TLLTimeSpanFrame*& span,
                             QCheckBox*& gps, QCheckBox*& gsm, QSpinBox*& delay, QGroupBox*& alarm) {
    // The three sensor pages differ in tab, function number and name prefix, so one lambda builds
    // them and hands the new widgets back through the references. The alarm group comes back
    // without a layout: alarmRows must be called for it afterwards, or its boxes and the spin box
    // have no place.
    QWidget* page = tabPages_[tab];
    auto* v = new QVBoxLayout(page);
    const QByteArray p(prefix);
    // The same tag rule as for acceleration: temperature is function 1 and gets -3, humidity 2
    // gets -4, angle 4 gets -6.
    enabled = Box(page, -(feature + 2), QByteArray("cb" + p + "Enabled").constData());
    v->addWidget(enabled);
    auto* interval = new QGroupBox(page);
    // The prefix "gbInterval" is more than a name: RetranslateUi titles every group box whose name
    // begins with it, and does the same for "gbAlarm".
    interval->setObjectName(QString::fromLatin1("gbInterval" + p));
    interval->setProperty("tag", feature);
    span = new TLLTimeSpanFrame(interval);
    span->setObjectName(QString::fromLatin1("tsf" + p));
    (new QVBoxLayout(interval))->addWidget(span);
    v->addWidget(interval);
    alarm = new QGroupBox(page);
    alarm->setObjectName(QString::fromLatin1("gbAlarm" + p));
    alarm->setProperty("tag", feature);
    // Boxes inside the group carry the plain function number, so a handler can tell the sensor
    // from the tag alone.
    gps = Box(alarm, feature, QByteArray("cb" + p + "GPS").constData());
    gsm = Box(alarm, feature, QByteArray("cb" + p + "GSM").constData());
    // The name built from the prefix is a temporary that lives to the end of this statement; that
    // is long enough, because Ignore copies it into a QString.
    delay = Ignore(alarm, QByteArray("se" + p + "AlarmInterval").constData());
    v->addWidget(alarm);
    v->addStretch(1);
  };
  // Filled by sensorTab through its last parameter and needed only until the rows are laid out, so
  // these stay local and are no fields of the frame.
  QGroupBox *gbTempAlarm, *gbRhAlarm, *gbAngleAlarm;
  sensorTab(tabTemp, 1, "Temp", cbTempEnabled, tsfTemp, cbTempGPS, cbTempGSM, seTempAlarmInterval, gbTempAlarm);
  sensorTab(tabRh, 2, "Rh", cbRhEnabled, tsfRH, cbRhGPS, cbRhGSM, seRhAlarmInterval, gbRhAlarm);
  // Replaces "tsfRh", which sensorTab made from the prefix, so that the object name agrees with
  // the field.
  tsfRH->setObjectName(QStringLiteral("tsfRH"));
  sensorTab(tabAngle, 4, "Angle", cbAngleEnabled, tsfAngle, cbAngleGPS, cbAngleGSM, seAngleAlarmInterval, gbAngleAlarm);
  const auto alarmRows = [&](QGroupBox* g, std::vector<std::pair<QString, QWidget*>> rows, QCheckBox* gps,
                             QCheckBox* gsm, QSpinBox* delay) {
    // Lays out an alarm group: one row for each level, then the two link boxes, then the line with
    // the spin box. This is the group's first layout, so the lambda may run only once for a group.
    auto* f = new QGridLayout(g);
    int r = 0;
    for (auto& [label, w] : rows) {
      auto* l = Label(g, label);
      l->setObjectName(w->objectName() + QStringLiteral("Label"));
      l->setBuddy(w);
      f->addWidget(l, r, 0);
      f->addWidget(w, r, 1);
      // An edit has a unit label only if Unit was called for it before, so the calls of Unit must
      // come ahead of alarmRows; otherwise column 2 stays empty.
      if (auto* e = qobject_cast<TVEEdit*>(w); e && e->UnitLabel()) f->addWidget(e->UnitLabel(), r, 2);
      ++r;
    }
    // `r` is now the number of levels. With Low and High it is 2, so the boxes go to the rows 2
    // and 3, the ignore line to row 4, and the empty row 5 takes the spare height.
    f->addWidget(gps, r, 0, 1, 3);
    f->addWidget(gsm, r + 1, 0, 1, 3);
    auto* before = Label(g);
    // The two labels are named after the spin box, for instance seTempAlarmIntervalBefore.
    // RetranslateUi puts the same names together to find them and set the words around the number.
    before->setObjectName(delay->objectName() + QStringLiteral("Before"));
    auto* after = Label(g);
    after->setObjectName(delay->objectName() + QStringLiteral("After"));
    f->addWidget(HRow(g, {before, delay, after}), r + 2, 0, 1, 3);
    // Collects the ignore lines of all sensors in one flat list, three widgets for each, so they
    // can be treated alike without knowing the pages.
    ignoreRows_.insert(ignoreRows_.end(), {before, delay, after});
    f->setColumnStretch(3, 1);
    f->setRowStretch(r + 3, 1);
  };
  // Tag 1 makes AssignConverters give these edits the temperature converter, so the unit set below
  // is only what the label shows at first.
  edtTempLow = Edit(gbTempAlarm, 1, "edtTempLow", digitsMinus, true);
  edtTempHigh = Edit(gbTempAlarm, 1, "edtTempHigh", digitsMinus, true);
  Unit(edtTempLow, QStringLiteral("\u00B0C"));
  Unit(edtTempHigh, QStringLiteral("\u00B0C"));
  alarmRows(gbTempAlarm, {{tr("Low"), edtTempLow}, {tr("High"), edtTempHigh}}, cbTempGPS, cbTempGSM,
            seTempAlarmInterval);
  edtRhLow = Edit(gbRhAlarm, 2, "edtRhLow", digitsMinus, false);
  edtRhHigh = Edit(gbRhAlarm, 2, "edtRhHigh", digitsMinus, false);
  Unit(edtRhLow, tr("% Rh"));
  Unit(edtRhHigh, tr("% Rh"));
  alarmRows(gbRhAlarm, {{tr("Low"), edtRhLow}, {tr("High"), edtRhHigh}}, cbRhGPS, cbRhGSM, seRhAlarmInterval);
  edtAngleX = Edit(gbAngleAlarm, 4, "edtAngleX", digitsMinus, false);
  edtAngleY = Edit(gbAngleAlarm, 4, "edtAngleY", digitsMinus, false);
  edtAngleZ = Edit(gbAngleAlarm, 4, "edtAngleZ", digitsMinus, false);
  // The page offers only X and Y. The edit for Z exists without a row and a unit, and it has to be
  // hidden, because a child outside the layout would otherwise appear in the group's top left
  // corner.
  edtAngleZ->hide();
  for (TVEEdit* e : {edtAngleX, edtAngleY}) Unit(e, QStringLiteral("\u00B0"));
  alarmRows(gbAngleAlarm, {{QStringLiteral("X"), edtAngleX}, {QStringLiteral("Y"), edtAngleY}}, cbAngleGPS, cbAngleGSM,
            seAngleAlarmInterval);
  {
    auto* horizon = new QGroupBox(tabPages_[tabAngle]);
    horizon->setObjectName(QStringLiteral("gbHorizon"));
    horizon->setProperty("tag", 4);
    edtHorizonX = Edit(horizon, 4, "edtHorizonX", digitsMinus, false);
    edtHorizonY = Edit(horizon, 4, "edtHorizonY", digitsMinus, false);
    auto* h = new QHBoxLayout(horizon);
    for (auto [axis, e] : {std::pair{"X", edtHorizonX}, {"Y", edtHorizonY}}) {
      h->addWidget(Label(horizon, QString::fromLatin1(axis)));
      h->addWidget(e);
      h->addWidget(Unit(e, QStringLiteral("\u00B0")));
    }
    h->addStretch(1);
    // The page's layout already holds the enabling box, the interval and the alarm group at 0 to 2
    // and the stretch at 3. Inserting at 3 puts the horizon before the stretch; adding it at the
    // end would push it to the bottom of the page. If sensorTab gains a widget, this index must
    // move with it.
    static_cast<QVBoxLayout*>(tabPages_[tabAngle]->layout())->insertWidget(3, horizon);
  }

  // ---- user information
  {
    QWidget* page = tabPages_[tabUserInfo];
    auto* v = new QVBoxLayout(page);
    txtUserInformation = new QTextEdit(page);
    txtUserInformation->setObjectName(QStringLiteral("txtUserInformation"));
    // Formatting is dropped from pasted text, so bold, which has a meaning here according to the
    // notice below, cannot come in with a paste.
    txtUserInformation->setAcceptRichText(false);
    txtUserInformation->setProperty("tag", 47);
    lblUserInfoNotice = Label(page);
    lblUserInfoNotice->hide();
    v->addWidget(txtUserInformation, 1);
    v->addWidget(lblUserInfoNotice);
    UserInfoInputTimer = new QTimer(this);
    // Only the interval is set: the timer does not run yet, and as a QTimer it repeats unless it
    // is made single-shot.
    UserInfoInputTimer->setInterval(250);
  }

  // ---- GPS
  {
    QWidget* page = tabPages_[tabGPS];
    auto* v = new QVBoxLayout(page);
    // GPS is function 5, hence -7; the speed box further down carries the plain 5.
    cbGPSEnabled = Box(page, -7, "cbGPSEnabled");
    v->addWidget(cbGPSEnabled);
    auto* interval = new QGroupBox(page);
    interval->setObjectName(QStringLiteral("gbIntervalGPS"));
    tsfGPS = new TLLTimeSpanFrame(interval);
    tsfGPS->setObjectName(QStringLiteral("tsfGPS"));
    (new QVBoxLayout(interval))->addWidget(tsfGPS);
    v->addWidget(interval);
    cbGPSSpeed = Box(page, 5, "cbGPSSpeed");
    v->addWidget(cbGPSSpeed);
    gbGPSSensors = new QGroupBox(page);
    gbGPSSensors->setObjectName(QStringLiteral("gbGPSSensors"));
    // The tag is the sensor's function number from functions_, not its position in the group: the
    // external switch is 7 and pressure 31.
    cbGPSAcc = Box(gbGPSSensors, 0, "cbGPSAcc");
    cbGPSTemp = Box(gbGPSSensors, 1, "cbGPSTemp");
    cbGPSRh = Box(gbGPSSensors, 2, "cbGPSRh");
    cbGPSExtSw = Box(gbGPSSensors, 7, "cbGPSExtSw");
    cbGPSAngle = Box(gbGPSSensors, 4, "cbGPSAngle");
    cbGPSPressure = Box(gbGPSSensors, 31, "cbGPSPressure");
    auto* g = new QGridLayout(gbGPSSensors);
    int i = 0;
    // Three boxes to a row: the fourth, cbGPSExtSw, has i = 3 and lands in row 1, column 0.
    // RetranslateUi names the boxes in this same order, so both lists must change together.
    for (QCheckBox* b : {cbGPSAcc, cbGPSTemp, cbGPSRh, cbGPSExtSw, cbGPSAngle, cbGPSPressure})
      g->addWidget(b, i / 3, i % 3), ++i;
    v->addWidget(gbGPSSensors);
    v->addStretch(1);
  }

  // ---- GSM
  {
    QWidget* page = tabPages_[tabGSM];
    auto* v = new QVBoxLayout(page);
    // GSM is function 6, hence -8.
    cbGSMEnabled = Box(page, -8, "cbGSMEnabled");
    v->addWidget(cbGSMEnabled);
    cbGSMNumber = new QComboBox(page);
    cbGSMNumber->setObjectName(QStringLiteral("cbGSMNumber"));
    cbGSMNumber->setMinimumWidth(220);
    cbAPN = new TVEComboBox(page);
    cbAPN->setObjectName(QStringLiteral("cbAPN"));
    cbAPN->SetDrawMode(TVEComboBoxDrawMode::dmName);
    cbAPN->setEnabled(false);
    cbAPN->setMinimumWidth(220);
    auto* server = Label(page);
    server->setObjectName(QStringLiteral("lblGSMNumber"));
    server->setBuddy(cbGSMNumber);
    auto* apn = Label(page);
    apn->setObjectName(QStringLiteral("lblAPN"));
    apn->setBuddy(cbAPN);
    auto* form = new QGridLayout;
    form->addWidget(server, 0, 0);
    form->addWidget(cbGSMNumber, 0, 1);
    form->addWidget(apn, 1, 0);
    form->addWidget(cbAPN, 1, 1);
    form->setColumnStretch(2, 1);
    v->addLayout(form);
    gbGSMSensors = new QGroupBox(page);
    gbGSMSensors->setObjectName(QStringLiteral("gbGSMSensors"));
    cbGSMAcc = Box(gbGSMSensors, 0, "cbGSMAcc");
    cbGSMTemp = Box(gbGSMSensors, 1, "cbGSMTemp");
    cbGSMRh = Box(gbGSMSensors, 2, "cbGSMRh");
    cbGSMExtSw = Box(gbGSMSensors, 7, "cbGSMExtSw");
    cbGSMAngle = Box(gbGSMSensors, 4, "cbGSMAngle");
    cbGSMPressure = Box(gbGSMSensors, 31, "cbGSMPressure");
    auto* g = new QGridLayout(gbGSMSensors);
    int i = 0;
    // The six boxes fill the rows 0 and 1, which leaves row 2 for the hint. A seventh box would
    // land in the hint's row.
    for (QCheckBox* b : {cbGSMAcc, cbGSMTemp, cbGSMRh, cbGSMExtSw, cbGSMAngle, cbGSMPressure})
      g->addWidget(b, i / 3, i % 3), ++i;
    auto* hint = Label(gbGSMSensors);
    hint->setObjectName(QStringLiteral("lblGSMHint"));
    // Without wrapping, the long hint would need its full width on one line and force the whole
    // page to be that wide.
    hint->setWordWrap(true);
    g->addWidget(hint, 2, 0, 1, 3);
    v->addWidget(gbGSMSensors);
    auto* periods = new QGroupBox(page);
    periods->setObjectName(QStringLiteral("gbGGV"));
    auto* pv = new QVBoxLayout(periods);
    lvGGV = new QTableView(periods);
    lvGGV->setObjectName(QStringLiteral("lvGGV"));
    // The model answers with no rows while its Periods callback is not set, so the view can take
    // it at once.
    periodsModel_ = new TGGVTableModel(this);
    lvGGV->setModel(periodsModel_);
    // Whole rows and one at a time, so there is at most one selected period for Edit and Delete to
    // work on.
    lvGGV->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvGGV->setSelectionMode(QAbstractItemView::SingleSelection);
    lvGGV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvGGV->verticalHeader()->hide();
    lvGGV->horizontalHeader()->setStretchLastSection(true);
    // Four widths for five columns: the last one, "Alarms", is stretched by the header over
    // whatever width remains.
    const int widths[] = {115, 115, 75, 120};
    for (int c = 0; c < 4; ++c) lvGGV->setColumnWidth(c, widths[c]);
    pv->addWidget(lvGGV);
    btnAdd = new QPushButton(periods);
    btnEdit = new QPushButton(periods);
    btnDelete = new QPushButton(periods);
    pv->addWidget(HRow(periods, {btnAdd, btnEdit, btnDelete}));
    v->addWidget(periods, 1);
  }

  // ---- tilt
  {
    QWidget* page = tabPages_[tabTilt];
    auto* v = new QVBoxLayout(page);
    // Tilt is function 3, hence -5; the level box below carries the plain 3.
    cbTiltEnabled = Box(page, -5, "cbTiltEnabled");
    cbTiltLevel = new QComboBox(page);
    cbTiltLevel->setObjectName(QStringLiteral("cbTiltLevel"));
    cbTiltLevel->setProperty("tag", 3);
    // The three empty entries are placeholders for the texts. RetranslateUi sets them in place by
    // index, because setItemText does nothing for an index that does not exist, and clearing and
    // refilling the box would lose the selection at each change of language.
    cbTiltLevel->addItems({QString(), QString(), QString()});
    auto* l = Label(page);
    l->setObjectName(QStringLiteral("lblTiltLevel"));
    l->setBuddy(cbTiltLevel);
    v->addWidget(cbTiltEnabled);
    v->addWidget(HRow(page, {l, cbTiltLevel}));
    v->addStretch(1);
  }

  // ---- pressure
  {
    QWidget* page = tabPages_[tabPressure];
    auto* v = new QVBoxLayout(page);
    QGroupBox* alarm;
    // Pressure is function 31, hence -33.
    cbPressureEnabled = Box(page, -33, "cbPressureEnabled");
    v->addWidget(cbPressureEnabled);
    // This page repeats by hand what sensorTab does for the others, since its alarm group does not
    // stand below the interval alone but shares a row with the compensation tabs.
    auto* interval = new QGroupBox(page);
    interval->setObjectName(QStringLiteral("gbIntervalPressure"));
    tsfPressure = new TLLTimeSpanFrame(interval);
    tsfPressure->setObjectName(QStringLiteral("tsfPressure"));
    (new QVBoxLayout(interval))->addWidget(tsfPressure);
    v->addWidget(interval);
    alarm = new QGroupBox(page);
    alarm->setObjectName(QStringLiteral("gbAlarmPressure"));
    edtPressureHigh = Edit(alarm, 31, "edtPressureHigh", digits, false);
    edtPressureLow = Edit(alarm, 31, "edtPressureLow", digits, false);
    Unit(edtPressureHigh, QStringLiteral("mBar"));
    Unit(edtPressureLow, QStringLiteral("mBar"));
    cbPressureGPS = Box(alarm, 31, "cbPressureGPS");
    cbPressureGSM = Box(alarm, 31, "cbPressureGSM");
    // The name has to follow the pattern of the other spin boxes, because alarmRows and
    // RetranslateUi both derive the names of the labels around it from it.
    sePressureAlarmInterval = Ignore(alarm, "sePressureAlarmInterval");
    alarmRows(alarm, {{tr("High"), edtPressureHigh}, {tr("Low"), edtPressureLow}}, cbPressureGSM, cbPressureGPS,
              sePressureAlarmInterval);
    pcPressure = new QTabWidget(page);
    pcPressure->setObjectName(QStringLiteral("pcPressure"));
    // The first tab stands for pressure without temperature compensation and has nothing to set;
    // all the controls are on the second.
    pcPressure->addTab(new QWidget, QString());
    auto* comp = new QWidget;
    auto* cg = new QGridLayout(comp);
    // The tag holds two things: the function, 31 for pressure, in the low byte and the quantity
    // above it. 287 is 31 + 1 * 256, and the 1 selects the temperature converter although the edit
    // belongs to pressure.
    editPressureTemp = Edit(comp, 287, "editPressureTemp", digitsMinus, true);
    editPressureTemp->setText(QStringLiteral("0"));
    // 65567 is 31 + 256 * 256. The quantity is 256 here, which stands for the slope in
    // AssignConverters.
    editPressureSlope = Edit(comp, 65567, "editPressureSlope", digitsMinus, true);
    editPressureSlope->setText(QStringLiteral("0"));
    auto* tl = Label(comp);
    tl->setObjectName(QStringLiteral("lblPressureTemp"));
    tl->setBuddy(editPressureTemp);
    auto* sl = Label(comp);
    sl->setObjectName(QStringLiteral("lblPressureSlope"));
    sl->setBuddy(editPressureSlope);
    cg->addWidget(tl, 0, 0);
    cg->addWidget(editPressureTemp, 0, 1);
    cg->addWidget(Unit(editPressureTemp, QStringLiteral("\u00B0C")), 0, 2);
    cg->addWidget(sl, 1, 0);
    cg->addWidget(editPressureSlope, 1, 1);
    cg->addWidget(Unit(editPressureSlope, QStringLiteral("mBar / \u00B0C")), 1, 2);
    btnSlopeCalc = new QPushButton(comp);
    cg->addWidget(btnSlopeCalc, 2, 0, 1, 3);
    bandLower_ = new QLineSeries;
    bandUpper_ = new QLineSeries;
    QChart* chart = BandChart(bandLower_, bandUpper_, QMargins(0, 5, 10, 0), &bandArea_);
    // The view takes ownership of the chart, so the chart needs no parent, and it goes when the
    // page deletes the view.
    PressureGraph = new QChartView(chart, comp);
    PressureGraph->setObjectName(QStringLiteral("PressureGraph"));
    PressureGraph->setMinimumSize(260, 180);
    PressureGraph->setRenderHint(QPainter::Antialiasing);
    // A chart view is a graphics view, and its mouse events arrive at the viewport. A filter on
    // the view itself would not see them.
    PressureGraph->viewport()->installEventFilter(this);
    cg->addWidget(PressureGraph, 0, 3, 4, 1);
    cg->setColumnStretch(3, 1);
    pcPressure->addTab(comp, QString());
    auto* row = new QHBoxLayout;
    row->addWidget(alarm);
    row->addWidget(pcPressure, 1);
    v->addLayout(row, 1);
  }

  // ---- external switch
  {
    QWidget* page = tabPages_[tabExtSw];
    auto* v = new QVBoxLayout(page);
    // The external switch is function 7, hence -9.
    cbExtSwitchEnabled = Box(page, -9, "cbExtSwitchEnabled");
    v->addWidget(cbExtSwitchEnabled);
    auto* desc = new QGroupBox(page);
    desc->setObjectName(QStringLiteral("gbSwDesc"));
    edtSwDesc = new QLineEdit(desc);
    edtSwDesc->setObjectName(QStringLiteral("edtSwDesc"));
    // QLineEdit applies this limit to text set from code as well as to typed and pasted text, so a
    // longer description is cut to its first 30 characters when it is loaded into the edit.
    edtSwDesc->setMaxLength(30);
    edtSwDesc->setProperty("tag", 63);
    lblSwDescNotice = Label(desc);
    lblSwDescNotice->hide();
    auto* dv = new QVBoxLayout(desc);
    dv->addWidget(edtSwDesc);
    dv->addWidget(lblSwDescNotice);
    v->addWidget(desc);
    auto* change = new QGroupBox(page);
    change->setObjectName(QStringLiteral("gbOnChange"));
    cbExtSwGPS = Box(change, 7, "cbExtSwGPS");
    cbExtSwGSM = Box(change, 7, "cbExtSwGSM");
    seExtSwAlarmInterval = Ignore(change, "seExtSwAlarmInterval");
    // There are no alarm levels here, so the group is laid out without alarmRows. The names of the
    // labels and the entry in ignoreRows_ must still follow that lambda, or the line would stay
    // without words and be missed when all ignore lines are handled.
    auto* before = Label(change);
    before->setObjectName(QStringLiteral("seExtSwAlarmIntervalBefore"));
    auto* after = Label(change);
    after->setObjectName(QStringLiteral("seExtSwAlarmIntervalAfter"));
    ignoreRows_.insert(ignoreRows_.end(), {before, seExtSwAlarmInterval, after});
    auto* cv = new QVBoxLayout(change);
    cv->addWidget(cbExtSwGPS);
    cv->addWidget(cbExtSwGSM);
    cv->addWidget(HRow(change, {before, seExtSwAlarmInterval, after}));
    v->addWidget(change);
    v->addStretch(1);
  }

  // ---- security
  {
    QWidget* page = tabPages_[tabSecurity];
    auto* v = new QVBoxLayout(page);
    edtPasswd = new QLineEdit(page);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    // As with the switch description, a longer text is cut to this length however it gets into the
    // edit.
    edtPasswd->setMaxLength(7);
    edtPasswd->setMaximumWidth(120);
    lblPasswd = Label(page);
    lblPasswd->setBuddy(edtPasswd);
    v->addWidget(HRow(page, {lblPasswd, edtPasswd}));
    v->addStretch(1);
  }
  // Comes last because it finds the edits through the widget tree: one created after this call, or
  // not yet below the frame, would get no converter.
  AssignConverters();
}

// Gives the edits for temperature, pressure and slope their converters by tag. An edit with
// another tag, such as 0 for acceleration, 2 for humidity or 4 for angle, is left as it is.
void TParamFrameEx::AssignConverters() {
  for (TVEEdit* e : findChildren<TVEEdit*>()) {
    int tag = e->Tag();
    // From 256 up the quantity above the low byte decides, not the function. 287 / 256 is 1, the
    // temperature; 65567 / 256 is 256, the slope. Plain tags such as 31 are compared unchanged.
    if (tag >= 256) tag /= 256;
    if (tag == 1) e->SetConverter(TempConverter());
    if (tag == 31) e->SetConverter(PressureConverter());
    if (tag == 256) e->SetConverter(PressureSlopeConverter());
  }
}

// Fills the two tables that describe how the boxes belong together. They hold the pointers
// themselves, so BuildUi must have run, and a box created anew later would leave a stale entry
// here.
void TParamFrameEx::BuildTables() {
  // The second column is the function number that the tags are made from. The last one counts 1 to
  // 9 and comes back as the second number of the pairs in links_: pressure is 31 and 8 in both
  // tables.
  functions_ = {{cbAccEnabled, 0, "ACC", 1},        {cbTempEnabled, 1, "TEMP", 2},
                {cbRhEnabled, 2, "RH", 3},          {cbAngleEnabled, 4, "ANGLE", 4},
                {cbGPSEnabled, 5, "GPS", 5},        {cbGSMEnabled, 6, "GSM", 6},
                {cbTiltEnabled, 3, "TILT", 7},      {cbPressureEnabled, 31, "PRESSURE", 8},
                {cbExtSwitchEnabled, 7, "EXTSW", 9}};
  using G = std::optional<std::pair<int, int>>;
  // Two boxes on different pages show the same link, for instance cbGSMTemp and cbTempGSM. Each
  // such pair has two rows, one starting from either box, so that a click on one can find the
  // other; a new link needs both rows. The pair of numbers is given for the GSM links only, and
  // the GPS links leave it empty, so it must be checked before use.
  links_ = {
      {cbGSMAcc, cbAccGSM, cbGSMEnabled, cbAccEnabled, G({0, 1}), "GSM", "Acc"},
      {cbGSMTemp, cbTempGSM, cbGSMEnabled, cbGSMEnabled, G({1, 2}), "GSM", "Temp"},
      {cbGSMRh, cbRhGSM, cbGSMEnabled, cbGSMEnabled, G({2, 3}), "GSM", "Humidity"},
      {cbGSMAngle, cbAngleGSM, cbGSMEnabled, cbGSMEnabled, G({4, 4}), "GSM", "Angle"},
      {cbGSMExtSw, cbExtSwGSM, cbGSMEnabled, cbGSMEnabled, G({7, 9}), "GSM", "Ext.Sw."},
      {cbGSMPressure, cbPressureGSM, cbGSMEnabled, cbGSMEnabled, G({31, 8}), "GSM", "Pressure"},
      {cbAccGSM, cbGSMAcc, cbAccEnabled, cbGSMEnabled, G({0, 1}), "Acceleration", "GSM"},
      {cbTempGSM, cbGSMTemp, cbTempEnabled, cbTempEnabled, G({1, 2}), "Temperaure", "GSM"},
      {cbRhGSM, cbGSMRh, cbRhEnabled, cbRhEnabled, G({2, 3}), "Humidity", "GSM"},
      {cbAngleGSM, cbGSMAngle, cbAngleEnabled, cbAngleEnabled, G({4, 4}), "Angle", "GSM"},
      {cbPressureGSM, cbGSMPressure, cbPressureEnabled, cbPressureEnabled, G({31, 8}), "Pressure", "GSM"},
      {cbExtSwGSM, cbGSMExtSw, cbExtSwitchEnabled, cbExtSwitchEnabled, G({7, 9}), "External Switch", "GSM"},
      {cbGPSAcc, cbAccGPS, cbGPSEnabled, cbAccEnabled, G(), "GPS", "Acc"},
      {cbGPSTemp, cbTempGPS, cbGPSEnabled, cbGPSEnabled, G(), "GPS", "Temp"},
      {cbGPSRh, cbRhGPS, cbGPSEnabled, cbGPSEnabled, G(), "GPS", "Humidity"},
      {cbGPSAngle, cbAngleGPS, cbGPSEnabled, cbGPSEnabled, G(), "GPS", "Angle"},
      {cbGPSExtSw, cbExtSwGPS, cbGPSEnabled, cbGPSEnabled, G(), "GPS", "Ext.Sw."},
      {cbGPSPressure, cbPressureGPS, cbGPSEnabled, cbGPSEnabled, G(), "GPS", "Pressure"},
      {cbAccGPS, cbGPSAcc, cbAccEnabled, cbGPSEnabled, G(), "Acceleration", "GPS"},
      {cbTempGPS, cbGPSTemp, cbTempEnabled, cbTempEnabled, G(), "Temperaure", "GPS"},
      {cbRhGPS, cbGPSRh, cbRhEnabled, cbRhEnabled, G(), "Humidity", "GPS"},
      {cbAngleGPS, cbGPSAngle, cbAngleEnabled, cbAngleEnabled, G(), "Angle", "GPS"},
      {cbPressureGPS, cbGPSPressure, cbPressureEnabled, cbPressureEnabled, G(), "Pressure", "GPS"},
      {cbExtSwGPS, cbGPSExtSw, cbExtSwitchEnabled, cbExtSwitchEnabled, G(), "External Switch", "GPS"},
  };
}

// Sets the texts, first from the constructor and then again after each change of language, so
// nothing here may depend on being run only once. The result of findChild is used unchecked: a
// label or group renamed in BuildUi but not here gives a null pointer and a crash in the
// constructor.
void TParamFrameEx::RetranslateUi() {
  // The names stand in the order of the tab numbers. QT_TR_NOOP only marks them for the
  // translation tools; the translation itself takes place in the loop, where tr() is called with
  // the current language.
  const char* tabs[kParamTabCount] = {
      QT_TR_NOOP("Summary"),          QT_TR_NOOP("Record Period"), QT_TR_NOOP("Acceleration"), QT_TR_NOOP("Temperature"),
      QT_TR_NOOP("Humidity"),         QT_TR_NOOP("Angle"),         QT_TR_NOOP("User Information"), QT_TR_NOOP("GPS"),
      QT_TR_NOOP("GSM"),              QT_TR_NOOP("Tilt"),          QT_TR_NOOP("Pressure"),     QT_TR_NOOP("Ext Switch"),
      QT_TR_NOOP("Security")};
  for (int i = 0; i < kParamTabCount; ++i) PageControl->setTabText(i, tr(tabs[i]));
  btnPrint->setText(tr("Print"));
  btnShowValues->setText(tr("Show Values"));
  const char* starts[] = {QT_TR_NOOP("Start by date"), QT_TR_NOOP("Start by button"), QT_TR_NOOP("Start on download")};
  const char* startTexts[] = {
      QT_TR_NOOP("The record period will begin at the specifed date:"),
      QT_TR_NOOP("The record period will begin after the Check limit button on the Tavrilon unit has been pressed."),
      QT_TR_NOOP("The record period will begin after the parameters has been downloaded into the Tavrilon unit.")};
  for (int i = 0; i < 3; ++i) {
    pcStart->setTabText(i, tr(starts[i]));
    // Page index and label number are both `i`, which holds because the start pages are tagged 0
    // to 2 in order.
    pcStart->widget(i)->findChild<QLabel*>(QStringLiteral("lblStart%1").arg(i))->setText(tr(startTexts[i]));
  }
  pcStop->setTabText(0, tr("Stop by date"));
  pcStop->setTabText(1, tr("Stop after duration"));
  pcStop->widget(0)
      ->findChild<QLabel*>(QStringLiteral("lblStop0"))
      ->setText(tr("The record period will end at the specified date:"));
  // Index 1, but lblStop3: the page is reached by its position and the label by the tag it was
  // named after.
  pcStop->widget(1)
      ->findChild<QLabel*>(QStringLiteral("lblStop3"))
      ->setText(tr("The record period will end after specified duration:"));
  for (const auto& f : functions_) {
    const QString caption = f.box->text();
    if (caption.isEmpty()) f.box->setText(tr("Enabled"));
  }
  gbAxis->setTitle(tr("Axis"));
  cbAccX->setText(QStringLiteral("X"));
  cbAccY->setText(QStringLiteral("Y"));
  cbAccZ->setText(QStringLiteral("Z"));
  gbRegLimits->setTitle(tr("Registration limits (G)"));
  gbAlarmLevel->setTitle(tr("Alarm level"));
  gbOnAccAlarm->setTitle(tr("On Acc alarm"));
  cbAccAngle->setText(tr("Store Angle"));
  cbAccGPS->setText(tr("Store GPS position"));
  cbAccGSM->setText(tr("Send GSM alarm"));
  gbAdvOptions->setTitle(tr("Advanced options"));
  chbDVA->setText(tr("Use Detailed Vibration Analysis (DVA)"));
  findChild<QLabel*>(QStringLiteral("lblDVATrigg"))->setText(tr("Trigger level"));
  // Reaches the interval groups of temperature, humidity, angle, GPS and pressure without a field
  // for each. Another group gets the title simply by a name that begins this way.
  for (QGroupBox* g : findChildren<QGroupBox*>(QRegularExpression(QStringLiteral("^gbInterval"))))
    g->setTitle(tr("Sample interval"));
  // Finds the groups of temperature, humidity, angle and pressure. The group for acceleration has
  // no object name, so it is not matched and gets its title through its field above.
  for (QGroupBox* g : findChildren<QGroupBox*>(QRegularExpression(QStringLiteral("^gbAlarm"))))
    g->setTitle(tr("Alarm level"));
  for (QCheckBox* b : {cbTempGPS, cbRhGPS, cbAngleGPS, cbPressureGPS, cbExtSwGPS}) b->setText(tr("Store GPS"));
  for (QCheckBox* b : {cbTempGSM, cbRhGSM, cbAngleGSM, cbPressureGSM, cbExtSwGSM}) b->setText(tr("Send GSM alarm"));
  // The spin box of the external switch is left out, because its line speaks of changes and not of
  // alarms; it gets its words separately below.
  for (QSpinBox* s : {seTempAlarmInterval, seRhAlarmInterval, seAngleAlarmInterval, sePressureAlarmInterval}) {
    findChild<QLabel*>(s->objectName() + QStringLiteral("Before"))->setText(tr("Ignore alarm"));
    findChild<QLabel*>(s->objectName() + QStringLiteral("After"))->setText(tr("times"));
  }
  findChild<QLabel*>(QStringLiteral("seExtSwAlarmIntervalBefore"))->setText(tr("Ignore changes"));
  findChild<QLabel*>(QStringLiteral("seExtSwAlarmIntervalAfter"))->setText(tr("times"));
  tabPages_[tabTemp]->setToolTip(tr("Trigger alarm when temperature level outside specified range."));
  findChild<QGroupBox*>(QStringLiteral("gbHorizon"))->setTitle(tr("Horizon"));
  lblUserInfoNotice->setText(tr("Notice: Only text in bold will be present in the data file."));
  cbGPSSpeed->setText(tr("Include GPS speed with position."));
  gbGPSSensors->setTitle(tr("Store GPS position on alarm from sensor(s)"));
  gbGSMSensors->setTitle(tr("Sensors available for GSM alarm(s)"));
  // One list of names serves the GPS and the GSM boxes, so both loops must go through the sensors
  // in exactly this order, with the switch ahead of the angle. The counter is set back to 0
  // between them.
  const char* sensorNames[] = {QT_TR_NOOP("Acc"),         QT_TR_NOOP("Temp"),  QT_TR_NOOP("Humidity"),
                               QT_TR_NOOP("Ext. switch"), QT_TR_NOOP("Angle"), QT_TR_NOOP("Pressure")};
  int i = 0;
  for (QCheckBox* b : {cbGPSAcc, cbGPSTemp, cbGPSRh, cbGPSExtSw, cbGPSAngle, cbGPSPressure})
    b->setText(tr(sensorNames[i++]));
  i = 0;
  for (QCheckBox* b : {cbGSMAcc, cbGSMTemp, cbGSMRh, cbGSMExtSw, cbGSMAngle, cbGSMPressure})
    b->setText(tr(sensorNames[i++]));
  findChild<QLabel*>(QStringLiteral("lblGSMNumber"))->setText(tr("Alarm server"));
  findChild<QLabel*>(QStringLiteral("lblAPN"))->setText(tr("APN"));
  findChild<QLabel*>(QStringLiteral("lblGSMHint"))
      ->setText(
          tr("Notice: The sensor alarm source must also be enabled for the current Alarm Parameter entry in the Alarm "
             "Parameters list."));
  findChild<QGroupBox*>(QStringLiteral("gbGGV"))
      ->setTitle(tr("Scheduled GSM Alarm Parameters and Periodic transmission"));
  btnAdd->setText(tr("&Add"));
  btnEdit->setText(tr("&Edit"));
  btnDelete->setText(tr("&Delete"));
  periodsModel_->Retranslate();
  findChild<QLabel*>(QStringLiteral("lblTiltLevel"))->setText(tr("Tilt level"));
  // The indexes are those of the placeholders added in BuildUi: 0 is no tilt function, 1 vibration
  // and 2 upside down.
  cbTiltLevel->setItemText(0, tr("None"));
  cbTiltLevel->setItemText(1, tr("Vibration"));
  cbTiltLevel->setItemText(2, tr("Upside Down"));
  pcPressure->setTabText(0, tr("Pressure without temperature compensation"));
  pcPressure->setTabText(1, tr("Pressure with temperature compensation"));
  findChild<QLabel*>(QStringLiteral("lblPressureTemp"))->setText(tr("Temperature"));
  findChild<QLabel*>(QStringLiteral("lblPressureSlope"))->setText(tr("Slope"));
  btnSlopeCalc->setText(tr("Slope Calculator"));
  findChild<QGroupBox*>(QStringLiteral("gbSwDesc"))->setTitle(tr("Switch description"));
  lblSwDescNotice->setText(tr("Notice: Any change here will affect stored User Information."));
  findChild<QGroupBox*>(QStringLiteral("gbOnChange"))->setTitle(tr("On change"));
  lblPasswd->setText(tr("TQ52 Password"));
  // The summary consists of finished texts, so it is built anew in the current language instead of
  // being relabelled.
  if (params_) BuildSummary();
}

void TParamFrameEx::changeEvent(QEvent* event) {
  // Qt sends LanguageChange when a translator is installed or removed, so the frame follows a
  // change of language while it is open. The event still goes on to QWidget, which handles the
  // other kinds of change.
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  QWidget::changeEvent(event);
}

// Shows a message with OK as its only button, so there is no answer to evaluate and the result is
// dropped.
void TParamFrameEx::Info(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

void TParamFrameEx::DoUpdBat() {
  // The callback is optional: while nobody has set it, the request does nothing, and callers of
  // DoUpdBat need no check of their own.
  if (OnUpdBat) OnUpdBat();
}

// Shows or hides only the group; the DVA box and the trigger level inside keep their values while
// hidden.
void TParamFrameEx::SetAdvOptVisible(bool on) { gbAdvOptions->setVisible(on); }

}  // namespace tavrilon
