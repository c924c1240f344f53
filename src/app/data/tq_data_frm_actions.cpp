// The data window's actions, menus and toolbar, and the handlers of the
// channel, sensor, time-scale, zoom, filter and scale commands.
#include <QActionGroup>
#include <QEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "app/data/data_action_icons.h"
#include "app/data/tq_data_frm.h"
#include "app/shell/actions_module.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "views/dialogs/dlg_filter_settings.h"
#include "views/dialogs/set_scale_frm.h"
#include "views/graph/tr_data_graph.h"
#include "views/graph/tr_data_graph_view.h"
#include "views/map/map_frm.h"
#include "views/score/tr_score_frm.h"

namespace tavrilon {

namespace {

// Looks the text up under the context "TTqDataFrm", which has to match the context name in the
// translation files. Without a matching entry Qt returns the source text itself.
QString Tr(const char* text) { return QCoreApplication::translate("TTqDataFrm", text); }
// The same lookup for callers that need a std::string, such as the message boxes in FilterExecute.
std::string TrS(const char* text) { return Tr(text).toStdString(); }

// Decides how CreateActions wires an action: whether it can be ticked, which group it joins and
// which shared handler it gets. Actions of kind kOther are connected one by one, by name, after
// the loop.
enum class TKind { kOther, kChannel, kTimeScale, kZoomOption, kLater };

struct TDef {
  // Key in actions_ and the argument of Action(). Action() returns a null pointer for an unknown
  // name and the callers here use the result unchecked, so a name changed here must change at
  // every use.
  const char* name;
  const char* caption;
  const char* hint;  // "" none, nullptr: the caption
  // "" means no key. It is dereferenced to test for that, so it must not be nullptr, unlike the
  // hint.
  const char* shortcut;
  // The meaning depends on the kind. For a channel, ChannelOfTag turns it into a scale item; for a
  // time scale, tag minus 11 is the TScaleMode value. It is stored as the action's data.
  int tag;
  // Index passed to DataActionIcon; a negative value leaves the action without an icon.
  int image;
  TKind kind;
};

// Captions, hints, shortcuts, tags and images of the window's actions.
constexpr TDef kActions[] = {
    {"ActionFileLoad", "&Open", "Load previous saved registration file", "Ctrl+O", 0, 0, TKind::kOther},
    {"ActionFileSave", "&Save As...", "Save registration as new file or text", "Ctrl+S", 1, 1, TKind::kOther},
    {"ActionReadTavriLon", "ReadTR", "Read from Tavrilon Device", "Ctrl+R", 0, 2, TKind::kOther},
    {"ActionLoadParamTavrilon", "LoadParamTR", "Load into Tavrilon Device", "Ctrl+L", 0, 3, TKind::kOther},
    {"ActionAccX", "Acc &X", "Enable/Disable, acceleration graph X", "Shift+F5", 4, 4, TKind::kChannel},
    {"ActionAccY", "Acc &Y", "Enable/Disable, acceleration graph Y", "Shift+F6", 5, 5, TKind::kChannel},
    {"ActionAccZ", "Acc &Z", "Enable/Disable, acceleration graph Z", "Shift+F7", 6, 6, TKind::kChannel},
    {"ActionRh", "&Rh", "Enable/Disable, graph Rh", "Shift+F8", 7, 7, TKind::kChannel},
    {"ActionTemp", "&Temp", "Enable/Disable, graph Temp", "Shift+F9", 8, 29, TKind::kChannel},
    {"ActionTilt", "T&ilt", "Enable/Disable, graph Tilt", "Shift+F10", 9, 9, TKind::kChannel},
    {"ActionGPS", "&GPS", "Enable/Disable, graph GPS", "Shift+F11", 10, 10, TKind::kChannel},
    {"ActionAngle", "&Angle", "Enable/Disable, graph Angle", "Shift+F12", 40, 11, TKind::kChannel},
    {"ActionExtSw", "&External Switch", "Enable/Disable, graph External Switch", "", 41, 26, TKind::kChannel},
    {"ActionPressure", "&Pressure", "Enable/Disable, graph Pressure", "", 45, 27, TKind::kChannel},
    {"ActionScale60s", "Scale 60 sec", nullptr, "F3", 11, 12, TKind::kTimeScale},
    {"ActionScale10m", "Scale 10 min", nullptr, "F4", 12, 13, TKind::kTimeScale},
    {"ActionScale1h", "Scale 1 hour", nullptr, "F5", 13, 14, TKind::kTimeScale},
    {"ActionScale12h", "Scale 12 hours", nullptr, "F6", 14, 15, TKind::kTimeScale},
    {"ActionScale24h", "Scale 24 hours", nullptr, "F7", 15, 16, TKind::kTimeScale},
    {"ActionScale5d", "Scale 5 days", nullptr, "F8", 16, 17, TKind::kTimeScale},
    {"ActionScale10d", "Scale 10 days", nullptr, "F9", 17, 18, TKind::kTimeScale},
    {"ActionScale20d", "Scale 20 days", nullptr, "F10", 18, 19, TKind::kTimeScale},
    {"ActionScale40d", "Scale 40 days", nullptr, "F11", 19, 20, TKind::kTimeScale},
    {"ActionScaleDb", "Scale Database", nullptr, "F12", 20, 21, TKind::kTimeScale},
    {"ActionScaleTime", "Free time scale", "Set time frame for graph", "", 21, 25, TKind::kTimeScale},
    {"ActionFreeZoom", "&Zoom in", "Click and drag the desired area", "", 0, 22, TKind::kOther},
    {"ActionZoomAll", "Zoom &All", "Set time scale to entire data range", "", 1, 23, TKind::kOther},
    {"ActionZoomOptAll", "&All scales", "", "", 0, -1, TKind::kZoomOption},
    {"ActionZoomOptAcc", "A&cc scale", "", "", 0, -1, TKind::kZoomOption},
    {"ActionZoomOptTemp", "&Temp scale", "", "", 0, -1, TKind::kZoomOption},
    {"ActionZoomOptRh", "&Rh scale", "", "", 0, -1, TKind::kZoomOption},
    {"ActionZoomOptPressure", "&Pressure scale", "", "", 0, -1, TKind::kZoomOption},
    {"ActionZoomOptFreeTime", "&Free time scale", "", "", 0, -1, TKind::kZoomOption},
    {"ActionZoomOptTime", "T&ime scale", "", "", 0, -1, TKind::kZoomOption},
    {"ActionAddComment", "A&dd Comment", "Add comment to graph", "Ctrl+C", 0, 24, TKind::kOther},
    {"ActionSetScale", "&Set Scale", "Change Scale parameters for the graph", "", 0, -1, TKind::kOther},
    {"ActionEditFilter", "EditFilter", "Edit filter settings", "", 0, 33, TKind::kOther},
    {"ActionFilterA", "FilterA", "Enable/Disable, Filter A", "", 0, 35, TKind::kOther},
    {"ActionFilterB", "FilterB", "Enable/Disable, Filter B", "", 0, 36, TKind::kOther},
    {"ActionFilterC", "FilterC", "Enable/Disable, Filter C", "", 0, 37, TKind::kOther},
    {"ActionFilterD", "FilterD", "Enable/Disable, Filter D", "", 0, 38, TKind::kOther},
    {"ActionShowMap", "Map", "Show map", "", 0, 32, TKind::kOther},
    {"ActionExportToBrowser", "Export to &browser", "View data and GPS route in a browser", "Ctrl+K", 0, 34,
     TKind::kOther},
    {"ActionLinkToExcel", "&Link to Excel", "", "", 0, -1, TKind::kOther},
    {"ActionHighestAcc", "&Top 10 acc values", "", "", 0, -1, TKind::kOther},
    {"ActionAccHistogram", "&Acc Histogram", "", "", 0, -1, TKind::kOther},
    {"ActionPrintGraph", "&Print Graph", "", "", 0, -1, TKind::kOther},
    {"ActionProjRpt", "P&roject report", "", "", 0, -1, TKind::kOther},
};

// Open, save as, read and load parameters share their keys with the main
// window's commands of the same purpose, which serve them.
bool MainWindowServesKey(std::string_view name) {
  return name == "ActionFileLoad" || name == "ActionFileSave" || name == "ActionReadTavriLon" ||
         name == "ActionLoadParamTavrilon";
}

// Maps a channel action's tag to its graph item. Pressure (45) has no case of its own and comes
// out of the default, as would an unlisted tag, so a new channel needs a case here or it would
// switch the pressure graph.
TScaleItem ChannelOfTag(int tag) {
  switch (tag) {
    case 4: return TScaleItem::fsAccX;
    case 5: return TScaleItem::fsAccY;
    case 6: return TScaleItem::fsAccZ;
    case 7: return TScaleItem::fsRh;
    case 8: return TScaleItem::fsTemp;
    case 9: return TScaleItem::fsTilt;
    case 10: return TScaleItem::fsGPS;
    case 40: return TScaleItem::fsAngle;
    case 41: return TScaleItem::fsExtSw;
    default: return TScaleItem::fsPressure;
  }
}

// Toolbar items, left to right ("-" a separator, "#sensors" the sensor list,
// "#zoom" the zoom button with its options); the toolbar shows images only.
constexpr const char* kToolbar[] = {
    "ActionFileLoad", "ActionFileSave", "-", "ActionReadTavriLon", "ActionLoadParamTavrilon", "-",
    "ActionAccX", "ActionAccY", "ActionAccZ", "ActionRh", "ActionTemp", "ActionPressure", "ActionTilt",
    "ActionGPS", "ActionAngle", "ActionExtSw", "#sensors", "-",
    "ActionScale60s", "ActionScale10m", "ActionScale1h", "ActionScale12h", "ActionScale24h", "ActionScale5d",
    "ActionScale10d", "ActionScale20d", "ActionScale40d", "ActionScaleDb", "ActionScaleTime", "-",
    "#zoom", "ActionZoomAll", "-", "ActionAddComment", "ActionShowMap", "-",
    "ActionEditFilter", "ActionFilterA", "ActionFilterB", "ActionFilterC", "ActionFilterD",
};

}  // namespace

// Makes one QAction per row of kActions and connects it. It has to run before BuildMenusAndToolbar
// and RetranslateUi, which look the actions up by name. No texts are set here; they come from
// RetranslateUi. The handlers hang on triggered, which setChecked does not emit, so code can
// correct a tick without running the command again.
void TTqDataFrm::CreateActions() {
  timeScaleGroup_ = new QActionGroup(this);
  timeScaleGroup_->setExclusive(true);
  // A QActionGroup is exclusive unless told otherwise, so of the two time options put in it below,
  // ticking one unticks the other.
  auto* zoomTimeGroup = new QActionGroup(this);
  for (const TDef& d : kActions) {
    auto* a = new QAction(this);
    a->setObjectName(d.name);
    // Keys the main window serves are left out: Qt runs neither command when two active shortcuts
    // have the same key sequence.
    if (*d.shortcut && !MainWindowServesKey(d.name)) {
      a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
      // The key works only while the focus is in this window or a child of it. Several open
      // recordings can therefore carry the same keys without clashing.
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    a->setData(d.tag);
    if (d.image >= 0) a->setIcon(DataActionIcon(d.image));
    actions_.insert(d.name, a);
    // A shortcut needs its action attached to a widget; adding it to the window makes the keys
    // work even for actions that appear in no visible menu.
    addAction(a);
    switch (d.kind) {
      case TKind::kChannel:
        a->setCheckable(true);
        // Channels start ticked. From then on a click toggles the tick first and ChannelExecute
        // reads the new state.
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, a] { ChannelExecute(a); });
        break;
      case TKind::kTimeScale:
        a->setCheckable(true);
        // Membership in the exclusive group keeps one time scale ticked at a time, and a click on
        // the ticked one does not untick it. UpdateGraphScale also walks this group to find the
        // action to tick.
        timeScaleGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { TimeScaleExecute(a); });
        break;
      case TKind::kZoomOption:
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { ZoomOptionExecute(a); });
        break;
      case TKind::kLater:
        a->setEnabled(false);
        break;
      case TKind::kOther:
        break;
    }
  }
  zoomTimeGroup->addAction(Action("ActionZoomOptFreeTime"));
  zoomTimeGroup->addAction(Action("ActionZoomOptTime"));
  Action("ActionFreeZoom")->setCheckable(true);
  for (const char* n : {"ActionFilterA", "ActionFilterB", "ActionFilterC", "ActionFilterD"})
    Action(n)->setCheckable(true);
  connect(Action("ActionFileLoad"), &QAction::triggered, this, &TTqDataFrm::OpenExecute);
  // Commands that belong to the main window are only forwarded. A host that left runMainAction
  // empty gets a click without effect.
  connect(Action("ActionReadTavriLon"), &QAction::triggered, this, [this] {
    if (host_.runMainAction) host_.runMainAction("ActionReadTavriLon");
  });
  connect(Action("ActionLoadParamTavrilon"), &QAction::triggered, this, [this] {
    if (host_.runMainAction) host_.runMainAction("ActionLoadParamTavriLon");
  });
  // The reports go through the main window's print dialog (page range).
  connect(Action("ActionPrintGraph"), &QAction::triggered, this, [this] {
    if (host_.runMainAction) host_.runMainAction("ActionPrint");
  });
  connect(Action("ActionProjRpt"), &QAction::triggered, this, [this] {
    if (host_.runMainAction) host_.runMainAction("ActionProjRpt");
  });
  connect(Action("ActionHighestAcc"), &QAction::triggered, this, &TTqDataFrm::HighestAccExecute);
  connect(Action("ActionAccHistogram"), &QAction::triggered, this, &TTqDataFrm::AccHistogramExecute);
  connect(Action("ActionFreeZoom"), &QAction::triggered, this, &TTqDataFrm::ZoomInExecute);
  connect(Action("ActionZoomAll"), &QAction::triggered, this, &TTqDataFrm::ZoomAllExecute);
  connect(Action("ActionAddComment"), &QAction::triggered, this, &TTqDataFrm::AddComment);
  connect(Action("ActionSetScale"), &QAction::triggered, this, &TTqDataFrm::SetScaleExecute);
  connect(Action("ActionFileSave"), &QAction::triggered, this, &TTqDataFrm::SaveAsExecute);
  connect(Action("ActionExportToBrowser"), &QAction::triggered, this, [this] { ExportToBrowser(); });
  connect(Action("ActionEditFilter"), &QAction::triggered, this, &TTqDataFrm::EditFilterExecute);
  connect(Action("ActionShowMap"), &QAction::triggered, this, &TTqDataFrm::ShowMapExecute);
  SetupLinkAction();
  const char* filters[] = {"ActionFilterA", "ActionFilterB", "ActionFilterC", "ActionFilterD"};
  // The index is captured by value, since the loop variable is gone when the click comes. 0 to 3
  // stand for filters A to D and index the name and marker arrays in FilterExecute too.
  for (int i = 0; i < 4; ++i) connect(Action(filters[i]), &QAction::triggered, this, [this, i] { FilterExecute(i); });
  // Needs the zoom option actions to exist; it ticks them from the initial zoomModes_, which are
  // all scales with free time.
  UpdateZoomOptions();
}

// Sets the texts in place, so it can run again at each language change without rebuilding menus or
// losing ticks. The actions must exist already, while the menus and the sensor list may still be
// null and are tested.
void TTqDataFrm::RetranslateUi() {
  // Only a window without a data file shows the loading title; once a file is set, its title is
  // left alone.
  if (dataFile_.empty()) setWindowTitle(Tr("Loading data..."));
  for (const TDef& d : kActions) {
    QAction* a = Action(d.name);
    a->setText(Tr(d.caption));
    const QString hint = d.hint ? Tr(d.hint) : Tr(d.caption);
    // With an empty hint the tooltip falls back to the caption without its mnemonic mark, so
    // "&Link to Excel" shows as "Link to Excel". The status tip stays empty in that case.
    a->setToolTip(hint.isEmpty() ? a->text().remove('&') : hint);
    a->setStatusTip(hint);
  }
  if (graphMenu_) graphMenu_->setTitle(Tr("&Graph"));
  if (zoomMenu_) zoomMenu_->setTitle(Tr("Z&oom"));
  if (reportsMenu_) reportsMenu_->setTitle(Tr("&Reports"));
  if (sensorList_) sensorList_->setToolTip(Tr("Select Sensor"));
  if (sensorListAction_) sensorListAction_->setText(Tr("Select Sensor"));
  // Comes after the loop because the sensor menu headings are built from the captions of the Temp
  // and Rh actions, which must be in the new language by then.
  RetranslateSensors();
  UpdateLinkAction();
}

// Qt sends LanguageChange to the widgets when a translator is installed or removed. The event is
// passed on afterwards so the base class can react as well.
void TTqDataFrm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) RetranslateUi();
  TDataWindow::changeEvent(event);
}

// Builds the menus, the sensor list and the ordered list of toolbar actions. The sensor menus are
// only created empty here, because their entries depend on the recording and are filled by
// BuildSensorMenus.
void TTqDataFrm::BuildMenusAndToolbar() {
  graphMenu_ = new QMenu(Tr("&Graph"), this);
  // Fills a menu from a list of names, "-" giving a separator. The same QAction objects serve
  // menus and toolbar, so tick, text and enabled state stay in step between them.
  const auto add = [](QMenu* m, std::initializer_list<const char*> names, const auto& action) {
    for (const char* n : names) {
      if (std::string_view(n) == "-")
        m->addSeparator();
      else
        m->addAction(action(n));
    }
  };
  const auto act = [this](const char* n) { return Action(n); };
  add(graphMenu_,
      {"ActionAccX", "ActionAccY", "ActionAccZ", "-", "ActionRh", "ActionTemp", "ActionPressure", "-", "ActionTilt",
       "ActionGPS", "ActionAngle", "ActionExtSw", "-", "ActionAddComment", "ActionExportToBrowser", "-",
       "ActionSetScale"},
      act);
  zoomMenu_ = graphMenu_->addMenu(Tr("Z&oom"));
  add(zoomMenu_, {"ActionFreeZoom", "ActionZoomAll"}, act);
  graphMenu_->addAction(Action("ActionLinkToExcel"));
  reportsMenu_ = new QMenu(Tr("&Reports"), this);
  add(reportsMenu_, {"ActionPrintGraph", "ActionProjRpt", "ActionAccHistogram", "ActionHighestAcc"}, act);

  zoomOptionsMenu_ = new QMenu(this);
  add(zoomOptionsMenu_,
      {"ActionZoomOptAll", "-", "ActionZoomOptAcc", "ActionZoomOptTemp", "ActionZoomOptRh", "ActionZoomOptPressure",
       "-", "ActionZoomOptFreeTime", "ActionZoomOptTime"},
      act);

  // Made without a parent; the QWidgetAction takes ownership when it gets the list as its default
  // widget below.
  sensorList_ = new QComboBox;
  sensorList_->setObjectName("SensorList");
  sensorList_->setToolTip(Tr("Select Sensor"));
  sensorList_->setFixedWidth(100);
  sensorList_->setContentsMargins(3, 0, 0, 0);
  // activated is emitted for a choice by the user and not for setCurrentIndex, so UpdateSensorList
  // can set the selection without coming back here. One choice sets the temperature and the
  // humidity sensor to the same id.
  connect(sensorList_, &QComboBox::activated, this, [this](int index) {
    const int id = sensorList_->itemData(index).toInt();
    graph_->SetShowTempSensor(id);
    graph_->SetShowRhSensor(id);
    UpdateSensorTicks();
    FocusScore();
  });
  sensorListAction_ = new QWidgetAction(this);
  sensorListAction_->setObjectName("ActionExtSensorsList");
  sensorListAction_->setText(Tr("Select Sensor"));
  sensorListAction_->setDefaultWidget(sensorList_);
  // Added to actions_ by hand, as it has no row in kActions. That is also why RetranslateUi sets
  // its text separately.
  actions_.insert("ActionExtSensorsList", sensorListAction_);
  tempSensorMenu_ = new QMenu(this);
  rhSensorMenu_ = new QMenu(this);

  toolbar_.clear();
  // Expands the names into actions. The channel slots are plain actions for now; BuildSensorMenus
  // may later replace those of Temp and Rh with drop-down buttons.
  for (const char* name : kToolbar) {
    const std::string_view n(name);
    if (n == "-") {
      auto* sep = new QAction(this);
      sep->setSeparator(true);
      toolbar_ << sep;
    } else if (n == "#sensors") {
      toolbar_ << sensorListAction_;
    } else if (n == "#zoom") {
      auto* wa = new QWidgetAction(this);
      auto* button = new QToolButton;
      // The button takes its icon, tick and click from the zoom action, so its main part toggles
      // zooming while the arrow opens the options.
      button->setDefaultAction(Action("ActionFreeZoom"));
      button->setMenu(zoomOptionsMenu_);
      button->setPopupMode(QToolButton::MenuButtonPopup);
      button->setAutoRaise(true);
      wa->setDefaultWidget(button);
      wa->setObjectName("ZoomButton");
      toolbar_ << wa;
    } else {
      toolbar_ << Action(name);
    }
  }
  // Stays hidden until a loaded recording turns out to have sensors to list.
  sensorListAction_->setVisible(false);
}

// Hands out the actions, not the menu, and needs BuildMenusAndToolbar to have run, as graphMenu_
// is null before.
QList<QAction*> TTqDataFrm::GraphMenu() { return graphMenu_->actions(); }
QList<QAction*> TTqDataFrm::ReportsMenu() { return reportsMenu_->actions(); }

QList<QAction*> TTqDataFrm::SensorEntries(int group) const {
  // Any group other than 8 gives the humidity entries.
  return group == 8 ? tempSensorEntries_ : rhSensorEntries_;
}

// ------------------------------------------------------------------ sensors

void TTqDataFrm::BuildSensorMenus() {
  // One pass of the loop per side, temperature and humidity; group is the channel's tag and tells
  // SensorExecute which side was clicked.
  struct TSide {
    std::vector<int32_t>* ids;
    const char* action;
    QMenu* menu;
    QList<QAction*>* entries;
    int group;
  };
  TSide sides[] = {{&db_->TempSensors(), "ActionTemp", tempSensorMenu_, &tempSensorEntries_, 8},
                   {&db_->RhSensors(), "ActionRh", rhSensorMenu_, &rhSensorEntries_, 7}};
  for (TSide& s : sides) {
    // clear() deletes only the actions the menu itself owns, such as the heading. The entries are
    // children of the window and have to be deleted separately, or they would pile up with each
    // recording.
    s.menu->clear();
    qDeleteAll(*s.entries);
    s.entries->clear();
    QAction* channel = Action(s.action);
    // Found only while the plain channel action is in the toolbar list. Once a button has replaced
    // it the index is -1 and the button is kept; it still opens the same menu, which has just been
    // refilled.
    const int at = static_cast<int>(toolbar_.indexOf(channel));
    // Without external sensors there is no choice to offer, so not even the internal entry is made
    // and the channel keeps its present toolbar item.
    if (s.ids->empty()) continue;
    // Heading without text, added first because RetranslateSensors writes its text into the menu's
    // first action.
    s.menu->addSection(QString());
    // Makes an entry without text; the id in its data is enough for RetranslateSensors to name it
    // and for UpdateSensorTicks to tick it.
    const auto entry = [&](int id) {
      auto* a = new QAction(this);
      a->setCheckable(true);
      a->setData(id);
      a->setProperty("group", s.group);
      connect(a, &QAction::triggered, this, [this, a] { SensorExecute(a); });
      s.menu->addAction(a);
      *s.entries << a;
    };
    entry(0);
    for (int32_t id : *s.ids) entry(id);
    if (at >= 0) {
      auto* wa = new QWidgetAction(this);
      auto* button = new QToolButton;
      button->setDefaultAction(channel);
      button->setMenu(s.menu);
      button->setPopupMode(QToolButton::MenuButtonPopup);
      button->setAutoRaise(true);
      wa->setDefaultWidget(button);
      wa->setObjectName(QString(s.action) + "Button");
      // Replaces the item in its place, so the toolbar order and the positions of the other items
      // do not change.
      toolbar_[at] = wa;
    }
  }
  sensorList_->clear();
  const std::vector<int> ids = SensorListIds(db_->TempSensors(), db_->RhSensors());
  // The items carry only their id; the texts follow in RetranslateSensors, which therefore has to
  // be called after this loop.
  for (int id : ids) sensorList_->addItem(QString(), id);
  RetranslateSensors();
  sensorListAction_->setVisible(!ids.empty());
  if (ids.empty()) toolbar_.removeAll(sensorListAction_);
  // Last, when entries and list are complete, so that ticks and selection show the sensors the
  // graph is using now.
  UpdateSensorTicks();
}

// The texts of the sensor drop-downs and the sensor list, set in place: the
// entries, their ticks and the list's selection stay.
void TTqDataFrm::RetranslateSensors() {
  const std::pair<QMenu*, const char*> menus[] = {{tempSensorMenu_, "ActionTemp"}, {rhSensorMenu_, "ActionRh"}};
  for (const auto& [menu, channel] : menus) {
    // Skips a menu that is not made yet or has no sensors, since first() needs at least one
    // action.
    if (!menu || menu->actions().isEmpty()) continue;
    // Takes the caption already shown, without its mnemonic mark: "&Temp" gives "Select Temp
    // sensor" in English.
    const std::string name = Action(channel)->text().remove('&').toStdString();
    menu->actions().first()->setText(QString::fromStdString(Fmt(Tr("Select %s sensor").toStdString(), name)));
  }
  for (QAction* a : tempSensorEntries_ + rhSensorEntries_) {
    const int id = a->data().toInt();
    a->setText(id == 0 ? Tr("Internal sensor") : QString::fromStdString(Fmt(Tr("Ext. sensor %d").toStdString(), id)));
  }
  if (!sensorList_) return;
  for (int i = 0; i < sensorList_->count(); ++i) {
    const int id = sensorList_->itemData(i).toInt();
    sensorList_->setItemText(i, id == 0 ? Tr("Internal") : QString::fromStdString(SensorListText(id)));
  }
}

// One list stands for two settings, so it can show a sensor only when both agree. With temperature
// on sensor 2 and humidity on 0 the index stays -1 and the list shows no selection; the same
// happens when the common id is not in the list.
void TTqDataFrm::UpdateSensorList() {
  int index = -1;
  if (graph_->ShowTempSensor() == graph_->ShowRhSensor()) index = sensorList_->findData(graph_->ShowTempSensor());
  sensorList_->setCurrentIndex(index);
}

// Makes the entries behave like radio buttons although they share no action group: each tick is
// set from the graph's current sensor.
void TTqDataFrm::UpdateSensorTicks() {
  for (QAction* a : tempSensorEntries_) a->setChecked(a->data().toInt() == graph_->ShowTempSensor());
  for (QAction* a : rhSensorEntries_) a->setChecked(a->data().toInt() == graph_->ShowRhSensor());
  UpdateSensorList();
}

void TTqDataFrm::SensorExecute(QAction* a) {
  if (a->property("group").toInt() == 7)
    graph_->SetShowRhSensor(a->data().toInt());
  else
    graph_->SetShowTempSensor(a->data().toInt());
  // The click has toggled the entry, so choosing the current sensor again would leave it unticked;
  // this puts the tick back.
  UpdateSensorTicks();
  FocusScore();
}

// ------------------------------------------------------------ channels

void TTqDataFrm::ChannelExecute(QAction* a) {
  TScales s = graph_->Scales();
  const TScaleItem item = ChannelOfTag(a->data().toInt());
  if (a->isChecked())
    s.Include(item);
  else
    s.Exclude(item);
  graph_->SetScales(s);
  FocusScore();
}

// Picks the icons that match the units in the settings: for temperature 29 with Celsius and 30
// otherwise, for pressure 28 with PSI, 31 with kPa and 27 for the rest.
void TTqDataFrm::UpdateChannelImages() {
  Action("ActionTemp")->setIcon(
      DataActionIcon(TTRSettings::TemperatureUnit == TTRSettings::TTemperatureUnit::tuCelsius ? 29 : 30));
  int image = 27;
  if (TTRSettings::PressureUnit == TTRSettings::TPressureUnit::puPSI) image = 28;
  if (TTRSettings::PressureUnit == TTRSettings::TPressureUnit::pukPa) image = 31;
  Action("ActionPressure")->setIcon(DataActionIcon(image));
}

// ---------------------------------------------------------- time scales

void TTqDataFrm::TimeScaleExecute(QAction* a) {
  // The tags 11 to 21 follow the order of TScaleMode, so "Scale 1 hour" with tag 13 gives mode 2.
  // Inserting a mode or changing a tag breaks this and the reverse step in UpdateGraphScale.
  graph_->SetScaleMode(static_cast<TScaleMode>(a->data().toInt() - 11));
  FocusScore();
  UpdateGraphScale();
}

// Ticks the action of the mode the graph is in, for when the mode was set by something other than
// a click. The exclusive group unticks the previous one, and setChecked does not run
// TimeScaleExecute again.
void TTqDataFrm::UpdateGraphScale() {
  const int tag = static_cast<int>(graph_->ScaleMode()) + 11;
  for (QAction* a : timeScaleGroup_->actions())
    if (a->data().toInt() == tag) a->setChecked(true);
}

// ------------------------------------------------------------------ zoom

bool TTqDataFrm::IsZooming() const { return Action("ActionFreeZoom")->isChecked(); }

// Begins waiting for an area to be dragged. It is called from the zoom action and from the zoom
// options, so it sets the tick itself. The start point goes back to (-1, -1), its value when no
// area has been started.
void TTqDataFrm::StartZoom(TZoomModes modes) {
  zoomFrom_ = QPoint(-1, -1);
  zoomModes_ = modes;
  view_->setCursor(Qt::CrossCursor);
  Action("ActionFreeZoom")->setChecked(true);
  UpdateZoomOptions();
}

// Leaves zoom mode and clears what a drag may have drawn. The time scale ticks are refreshed
// because the graph's scale mode may have changed meanwhile.
void TTqDataFrm::StopZoom() {
  Action("ActionFreeZoom")->setChecked(false);
  view_->setCursor(Qt::SizeHorCursor);
  view_->RemoveFocusRect();
  UpdateGraphScale();
}

void TTqDataFrm::ZoomInExecute() {
  // The action ticks itself when triggered: its state before the click decides.
  if (!Action("ActionFreeZoom")->isChecked())
    StopZoom();
  else
    StartZoom(zoomModes_);
}

// Builds a new set of modes from the ticks and starts zooming with it at once. With everything
// ticked, unticking Temp gives Acc, Rh and Pressure, and "All scales" goes off; unticking "All
// scales" itself leaves no value scale, only the time mode.
void TTqDataFrm::ZoomOptionExecute(QAction* sender) {
  TZoomModes m;
  if (sender == Action("ActionZoomOptAll")) {
    if (sender->isChecked()) m.Include(TZoomMode::zmAll);
  } else {
    const std::pair<const char*, TZoomMode> scales[] = {{"ActionZoomOptAcc", TZoomMode::zmAcc},
                                                        {"ActionZoomOptTemp", TZoomMode::zmTemp},
                                                        {"ActionZoomOptRh", TZoomMode::zmRh},
                                                        {"ActionZoomOptPressure", TZoomMode::zmPressure}};
    for (const auto& [n, mode] : scales)
      if (Action(n)->isChecked()) m.Include(mode);
  }
  // Exactly one time mode goes into the set: anything but a ticked free time means zmTime.
  m.Include(Action("ActionZoomOptFreeTime")->isChecked() ? TZoomMode::zmFreeTime : TZoomMode::zmTime);
  StartZoom(m);
}

// Brings the ticks in line with zoomModes_. When all four value scales are in the set one by one,
// zmAll is added, so ticking the last missing scale also ticks "All scales". In the other
// direction zmAll shows all four as ticked.
void TTqDataFrm::UpdateZoomOptions() {
  using Z = TZoomMode;
  if (!zoomModes_.Contains(Z::zmAll) && zoomModes_.Contains(Z::zmAcc) && zoomModes_.Contains(Z::zmTemp) &&
      zoomModes_.Contains(Z::zmRh) && zoomModes_.Contains(Z::zmPressure))
    zoomModes_.Include(Z::zmAll);
  const bool all = zoomModes_.Contains(Z::zmAll);
  Action("ActionZoomOptAll")->setChecked(all);
  Action("ActionZoomOptAcc")->setChecked(all || zoomModes_.Contains(Z::zmAcc));
  Action("ActionZoomOptTemp")->setChecked(all || zoomModes_.Contains(Z::zmTemp));
  Action("ActionZoomOptRh")->setChecked(all || zoomModes_.Contains(Z::zmRh));
  Action("ActionZoomOptPressure")->setChecked(all || zoomModes_.Contains(Z::zmPressure));
  Action("ActionZoomOptFreeTime")->setChecked(zoomModes_.Contains(Z::zmFreeTime));
  Action("ActionZoomOptTime")->setChecked(zoomModes_.Contains(Z::zmTime));
}

void TTqDataFrm::ZoomAllExecute() {
  StopZoom();
  // Goes through the action, so TimeScaleExecute sets the mode and the ticks as for a click. This
  // works even if the database scale is ticked already, as triggered is still emitted then.
  Action("ActionScaleDb")->trigger();
  // Without a recording only the time scale changes; the steps below fit the scales to data.
  if (!db_) return;
  graph_->SetOptimalScales();
  graph_->SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  graph_->SetCurrentPage(0);
}

// --------------------------------------------------------------- filters

void TTqDataFrm::FilterExecute(int index) {
  const char* names[] = {"ActionFilterA", "ActionFilterB", "ActionFilterC", "ActionFilterD"};
  const char* markers[] = {"marker-a.png", "marker-b.png", "marker-c.png", "marker-d.png"};
  // A click has toggled the action already; the graph's filter tells the state before.
  const bool wasActive = graph_->ActiveAccFilterIndex() == index;
  if (wasActive) {
    Action(names[index])->setChecked(false);
    graph_->SetActiveAccFilterIndex(-1);
    graph_->AccFilters().SetMarkerIcon("marker-red.png");
    // Near values come back only if the options ask for them, and the user is told since the score
    // window changes with it.
    if (options_.showNear) {
      UserInteraction()->MessageDlg(TrS("Show near value is turned on again."), TMsgDlgType::mtInformation,
                                    {TMsgDlgBtn::mbOK}, 0);
      score_->SetUseNearValues(true);
    }
  } else {
    for (int i = 0; i < 4; ++i) Action(names[i])->setChecked(i == index);
    graph_->SetActiveAccFilterIndex(index);
    graph_->AccFilters().SetMarkerIcon(markers[index]);
    // Going from one filter straight to another gives no second message, because near values are
    // off already.
    if (score_->UseNearValues()) {
      UserInteraction()->MessageDlg(TrS("Show near value is turned off when using filter."),
                                    TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
      score_->SetUseNearValues(false);
    }
  }
  // Both branches change which values pass, so the graph and a visible map are redrawn either way.
  graph_->SetIsInvalid({TInvalidateItem::ivGraph});
  RedrawMap();
}

void TTqDataFrm::EditFilterExecute() {
  // The application's shared dialog comes first. If the host gives none, the window makes its own
  // once and keeps it for later calls.
  TdlgFilterSettings* dlg = host_.filterDialog ? host_.filterDialog() : nullptr;
  if (!dlg) {
    if (!ownFilterDialog_) ownFilterDialog_ = std::make_unique<TdlgFilterSettings>(this);
    dlg = ownFilterDialog_.get();
  }
  // Works on a copy with one place for each of the four filters, so a cancelled dialog leaves the
  // graph's filters as they were.
  TAccFilterList list(4);
  graph_->GetAccFilters(list);
  dlg->SetValues(list);
  if (Exec(*dlg) == QDialog::Accepted) {
    dlg->GetNewValues(list);
    graph_->SetAccFilters(list);
  }
  // The edited settings affect the display only while a filter is active; otherwise there is
  // nothing to redraw.
  if (graph_->ActiveAccFilterIndex() >= 0) {
    graph_->SetIsInvalid({TInvalidateItem::ivGraph});
    RedrawMap();
  }
}

void TTqDataFrm::RedrawMap() {
  // A hidden map is skipped here and catches up in ShowMapExecute, which refreshes it before
  // showing.
  if (mapFrm_ && mapFrm_->isVisible()) mapFrm_->RefreshMap(db_.get(), true);
}

// -------------------------------------------------------------------- map

void TTqDataFrm::ShowMapExecute() {
  if (!db_) return;
  // The map gets a pointer to the graph's filter list, not a copy, so that list has to stay in
  // place as long as the map uses it.
  if (!mapFrm_) mapFrm_ = new TfrmMap(&graph_->AccFilters(), this);
  if (mapFrm_->isVisible()) return;
  // Filters may have changed while the map was hidden, so it is refreshed before it appears.
  mapFrm_->RefreshMap(db_.get(), true);
  mapFrm_->show();
}

// ----------------------------------------------------------------- scales

void TTqDataFrm::SetScaleExecute() {
  TSetScaleFrm dlg(this);
  // The dialog works on these locals. Nothing reaches the graph before the dialog is accepted, and
  // then all values are set together.
  TScale acc = graph_->ScaleAcc(), temp = graph_->ScaleTemp(), rh = graph_->ScaleRh(), time = graph_->ScaleTime(),
         pressure = graph_->ScalePressure();
  TDateTime step = graph_->VerticalLineStep();
  dlg.InputScales(acc, temp, rh, time, pressure, step);
  if (Exec(dlg) != QDialog::Accepted) return;
  graph_->SetScaleAcc(acc);
  graph_->SetScaleTemp(temp);
  graph_->SetScaleRh(rh);
  graph_->SetScaleTime(time);
  graph_->SetVerticalLineStep(step);
  graph_->SetScalePressure(pressure);
}

// ------------------------------------------------------------------ open

void TTqDataFrm::OpenExecute() {
  // The open dialog belongs to the shared actions module; without that module the command does
  // nothing.
  TActionsModule* module = ActionsModule();
  if (!module) return;
  module->OpenDlg.Set("Tavrilon files (*.DAT)|*.DAT", 1, "DAT");
  if (!module->OpenDlg.Execute()) return;
  // The folders are saved only after a file has been chosen, and before it is opened.
  if (host_.saveDirs) host_.saveDirs(true);
  if (host_.openTQFile) host_.openTQFile(module->OpenDlg.fileName);
}

}  // namespace tavrilon
