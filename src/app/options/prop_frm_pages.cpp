// The options dialog's pages: controls, layout and texts.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/options/prop_frm_ui.h"
#include "app/options/radio_group.h"
#include "foundation/unit_converters.h"
#include "foundation/ve_edit.h"
#include "views/filter/acc_filter_frame.h"

namespace tavrilon {
namespace {

// Port entries as two lines with the port picture in front.
class TPortItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the height is replaced; the width still comes from the base class, so long entries keep
  // the room their text needs. A 24 px port picture in a 32 px row leaves 4 px above and below it.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(32);
    return s;
  }
};

}  // namespace

// ---------------------------------------------------------------- building

void TPropFrm::BuildUi() {
  // Makes the widgets, their layout and a few local connections, but sets no visible text: titles
  // and captions stay empty until RetranslateUi() runs. ui_ must already be allocated here, and
  // RetranslateUi() must not run before this method, because it dereferences the pointers filled
  // in here without testing them.
  Ui& u = *ui_;
  setFixedSize(744, 604);
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(8, 8, 8, 8);
  PageControl = new QTabWidget(this);
  // The stretch of 1 gives the pages all the height that the button row below does not need.
  top->addWidget(PageControl, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  u.ok = new QPushButton(this);
  u.ok->setDefault(true);
  u.cancel = new QPushButton(this);
  buttons->addWidget(u.ok);
  buttons->addWidget(u.cancel);
  top->addLayout(buttons);
  // QDialog's accept() and reject() both end in the virtual done(), which this class overrides, so
  // work that belongs to closing the dialog has one place for both buttons. Escape takes the
  // reject() path as well.
  connect(u.ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(u.cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Builds an edit limited to the given characters plus the given special keys. It starts as a
  // child of the dialog; once its layout is installed on a page or group, Qt reparents it to that
  // widget, so the edit is shown, hidden and deleted with its page.
  auto filtered = [this](const QString& chars, TSpecialChars extra) {
    auto* e = new TVEEdit(this);
    e->SetGreenChars(chars);
    e->SetGreenCharsExtra(extra);
    e->SetFiltered(true);
    return e;
  };
  // The minus sign is not part of this set despite its name: it comes from the character string,
  // while the decimal separator comes from here. The two are combined as needed, so AccStep with
  // digits and signedExtra takes a fraction but no minus, and AccMax with sign and signedExtra
  // takes both.
  const TSpecialChars signedExtra{TSpecialChar::BackSpace, TSpecialChar::DecimalSep};
  const TSpecialChars digitsOnly{TSpecialChar::BackSpace};
  const QString sign = QStringLiteral("-0123456789");
  const QString digits = QStringLiteral("0123456789");

  // ---- Graph
  u.graphPage = new QWidget;
  {
    auto* page = new QHBoxLayout(u.graphPage);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // With stretch 0 the left column keeps its natural width, and the scale table on the right
    // gets the rest of the fixed dialog width.
    page->addLayout(left, 0);
    page->addLayout(right, 1);

    u.timeScaleGroup = new QGroupBox(u.graphPage);
    // Stays empty here. RetranslateUi() fills it from kTimeScaleNames, so an index can be selected
    // only after that.
    InitScale = new QComboBox(u.timeScaleGroup);
    (new QVBoxLayout(u.timeScaleGroup))->addWidget(InitScale);
    left->addWidget(u.timeScaleGroup);

    auto* width = new QHBoxLayout;
    u.accWidthLabel = new QLabel(u.graphPage);
    AccWidthEdt = filtered(digits, digitsOnly);
    AccWidthEdt->setFixedWidth(48);
    u.pixelsLabel = new QLabel(u.graphPage);
    width->addWidget(u.accWidthLabel);
    width->addWidget(AccWidthEdt);
    width->addWidget(u.pixelsLabel);
    width->addStretch(1);
    left->addLayout(width);

    u.scoreGroup = new QGroupBox(u.graphPage);
    auto* score = new QVBoxLayout(u.scoreGroup);
    ShowNearBox = new QCheckBox(u.scoreGroup);
    ShowGPSErrorsBox = new QCheckBox(u.scoreGroup);
    chbAutoMap = new QCheckBox(u.scoreGroup);
    score->addWidget(ShowNearBox);
    score->addWidget(ShowGPSErrorsBox);
    score->addWidget(chbAutoMap);
    left->addWidget(u.scoreGroup);

    // Title and items are both missing until RetranslateUi() sets them, so there is no unit to
    // choose before then.
    rgrpTempUnit = new TRadioGroup(QString(), u.graphPage);
    rgrpPressureUnit = new TRadioGroup(QString(), u.graphPage);
    auto* units = new QHBoxLayout;
    units->addWidget(rgrpTempUnit);
    units->addWidget(rgrpPressureUnit);
    left->addLayout(units);
    cbClampRh = new QCheckBox(u.graphPage);
    left->addWidget(cbClampRh);
    cbIgnoreTimeError = new QCheckBox(u.graphPage);
    cbSkipTimeError = new QCheckBox(u.graphPage);
    cbSkipWithin = new QCheckBox(u.graphPage);
    left->addWidget(cbIgnoreTimeError);
    left->addWidget(cbSkipTimeError);
    left->addWidget(cbSkipWithin);
    left->addStretch(1);

    u.scaleGroup = new QGroupBox(u.graphPage);
    auto* grid = new QGridLayout(u.scaleGroup);
    grid->setHorizontalSpacing(8);
    // Row 0 and column 0 of the grid hold the headings, which is why the loops over the four
    // quantities and the three limits add 1 to their indexes.
    for (int c = 0; c < 4; ++c) {
      u.scaleColLabels[c] = new QLabel(u.scaleGroup);
      grid->addWidget(u.scaleColLabels[c], 0, c + 1, Qt::AlignHCenter);
    }
    for (int r = 0; r < 3; ++r) {
      u.scaleRowLabels[r] = new QLabel(u.scaleGroup);
      grid->addWidget(u.scaleRowLabels[r], r + 1, 0);
    }
    AccMax = filtered(sign, signedExtra);
    AccMin = filtered(sign, signedExtra);
    AccStep = filtered(digits, signedExtra);
    TempMax = filtered(sign, signedExtra);
    TempMin = filtered(sign, signedExtra);
    TempStep = filtered(digits, signedExtra);
    RhMax = filtered(sign, signedExtra);
    RhMin = filtered(digits, signedExtra);
    RhStep = filtered(digits, signedExtra);
    PressureMax = new TVEEdit(this);
    PressureMin = new TVEEdit(this);
    PressureStep = new TVEEdit(this);
    // Column and row order here must match the cols and rows arrays in RetranslateUi(), since
    // headings and edits are paired by index alone. TempMin is columns[1][1] and so lands in grid
    // cell (2, 2), under "Temp" and beside "Min".
    TVEEdit* columns[4][3] = {{AccMax, AccMin, AccStep},
                              {TempMax, TempMin, TempStep},
                              {RhMax, RhMin, RhStep},
                              {PressureMax, PressureMin, PressureStep}};
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 3; ++r) {
        // The tag is the row, not a running number: 0 for a maximum, 1 for a minimum and 2 for a
        // step, alike for all four quantities. It tells the role of an edit but not its column.
        columns[c][r]->SetTag(r);
        columns[c][r]->setFixedWidth(64);
        grid->addWidget(columns[c][r], r + 1, c + 1);
      }
    }
    u.tempUnitLabel = new QLabel(u.scaleGroup);
    u.pressureUnitLabel = new QLabel(u.scaleGroup);
    // Grid row 4 is the first one below the three rows of edits; columns 2 and 4 are those of
    // temperature and pressure, so each unit stands under the numbers it belongs to. Acceleration
    // and Rh have no unit label.
    grid->addWidget(u.tempUnitLabel, 4, 2, Qt::AlignHCenter);
    grid->addWidget(u.pressureUnitLabel, 4, 4, Qt::AlignHCenter);
    // The three edits of a quantity share one converter and one unit label, so maximum, minimum
    // and step are tied to the same unit. An edit added to this column has to join this list too,
    // or it would stay outside the unit handling.
    for (TVEEdit* e : {TempMax, TempMin, TempStep}) {
      e->SetUnitLabel(u.tempUnitLabel);
      e->SetConverter(TempConverter());
    }
    for (TVEEdit* e : {PressureMax, PressureMin, PressureStep}) {
      e->SetUnitLabel(u.pressureUnitLabel);
      e->SetConverter(PressureConverter());
    }
    u.autoGroup = new QGroupBox(u.scaleGroup);
    auto* autoBox = new QGridLayout(u.autoGroup);
    AccBox = new QCheckBox(u.autoGroup);
    TempBox = new QCheckBox(u.autoGroup);
    RhBox = new QCheckBox(u.autoGroup);
    PressureBox = new QCheckBox(u.autoGroup);
    ZeroBox = new QCheckBox(u.autoGroup);
    autoBox->addWidget(AccBox, 0, 0);
    autoBox->addWidget(TempBox, 0, 1);
    autoBox->addWidget(RhBox, 0, 2);
    autoBox->addWidget(PressureBox, 0, 3);
    autoBox->addWidget(ZeroBox, 1, 0, 1, 4);
    grid->addWidget(u.autoGroup, 5, 0, 1, 5);
    // Column 5 holds no widget. Giving it the stretch makes it take the spare width, so the edits
    // stay together at the left instead of drifting apart.
    grid->setColumnStretch(5, 1);
    right->addWidget(u.scaleGroup);
    right->addStretch(1);

    u.graphMenu = new QMenu(this);
    u.fontAction = u.graphMenu->addAction(QString());
    u.defaultsAction = u.graphMenu->addAction(QString());
    // A QMenu does not show the tooltips of its actions by default; without this the explanation
    // that RetranslateUi() puts on the defaults action would not appear.
    u.graphMenu->setToolTipsVisible(true);
    // The element type is spelled out because the list mixes pointers to different widget classes,
    // from which no common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{u.graphPage, u.timeScaleGroup, u.scoreGroup, u.scaleGroup,
                                                      u.autoGroup, rgrpTempUnit, rgrpPressureUnit}) {
      w->setContextMenuPolicy(Qt::CustomContextMenu);
      // The position arrives in the coordinates of the widget that was clicked, so that widget is
      // captured and does the mapping. Mapping through the page or the dialog would open the menu
      // shifted by the widget's offset.
      connect(w, &QWidget::customContextMenuRequested, this,
              [this, w](const QPoint& pos) { ShowGraphMenu(w->mapToGlobal(pos)); });
    }
  }

  // ---- Misc
  u.miscPage = new QWidget;
  {
    auto* page = new QHBoxLayout(u.miscPage);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    page->addLayout(left, 1);
    page->addLayout(right, 1);

    u.commGroup = new QGroupBox(u.miscPage);
    auto* comm = new QGridLayout(u.commGroup);
    u.linkLabel = new QLabel(u.commGroup);
    u.protocolLabel = new QLabel(u.commGroup);
    u.portLabel = new QLabel(u.commGroup);
    cbLink = new QComboBox(u.commGroup);
    cbProtocol = new QComboBox(u.commGroup);
    SerialBox = new QComboBox(u.commGroup);
    // The delegate is a child of the box it serves, so the two go together. It shapes the rows of
    // the drop-down list; the closed box gets its own minimum height below, 2 px more than a row.
    SerialBox->setItemDelegate(new TPortItemDelegate(SerialBox));
    SerialBox->setIconSize(QSize(24, 24));
    SerialBox->setMinimumHeight(34);
    comm->addWidget(u.linkLabel, 0, 0);
    comm->addWidget(cbLink, 0, 1);
    comm->addWidget(u.protocolLabel, 1, 0);
    comm->addWidget(cbProtocol, 1, 1);
    comm->addWidget(u.portLabel, 2, 0);
    comm->addWidget(SerialBox, 2, 1);
    comm->setColumnStretch(1, 1);
    left->addWidget(u.commGroup);

    u.paramsGroup = new QGroupBox(u.miscPage);
    u.editTemplate = new QPushButton(u.paramsGroup);
    (new QVBoxLayout(u.paramsGroup))->addWidget(u.editTemplate);
    left->addWidget(u.paramsGroup);

    // Radio buttons with the same parent exclude one another in Qt, so the common parent is what
    // makes this a choice of one. Moving either button to another parent would let both be marked.
    // Neither is marked yet at this point.
    u.gpsGroup = new QGroupBox(u.miscPage);
    auto* gps = new QGridLayout(u.gpsGroup);
    rbGPSOpenSM = new QRadioButton(u.gpsGroup);
    rbGPSExternalMap = new QRadioButton(u.gpsGroup);
    GPSEdt = new QLineEdit(u.gpsGroup);
    gps->addWidget(rbGPSOpenSM, 0, 0, 1, 2);
    gps->addWidget(rbGPSExternalMap, 1, 0);
    gps->addWidget(GPSEdt, 1, 1);
    gps->setColumnStretch(1, 1);
    left->addWidget(u.gpsGroup);

    u.dataFormatGroup = new QGroupBox(u.miscPage);
    auto* sep = new QHBoxLayout(u.dataFormatGroup);
    u.dataSepLabel = new QLabel(u.dataFormatGroup);
    DataSepEdt = new QLineEdit(u.dataFormatGroup);
    // The separator is at most one character, so a two-character notation such as \t cannot be
    // entered. The box can also be empty, which the length limit does not prevent.
    DataSepEdt->setMaxLength(1);
    DataSepEdt->setFixedWidth(32);
    sep->addWidget(u.dataSepLabel);
    sep->addWidget(DataSepEdt);
    sep->addStretch(1);
    left->addWidget(u.dataFormatGroup);

    u.utcGroup = new QGroupBox(u.miscPage);
    auto* utc = new QVBoxLayout(u.utcGroup);
    chbUTCGSM = new QCheckBox(u.utcGroup);
    chbUTCConvertLocal = new QCheckBox(u.utcGroup);
    utc->addWidget(chbUTCGSM);
    utc->addWidget(chbUTCConvertLocal);
    // The group is hidden, but its two boxes are still built: they are public fields that hold
    // option state, and RetranslateUi() writes to them without a null test. An explicitly hidden
    // widget also stays hidden when its page is shown.
    u.utcGroup->setVisible(false);
    left->addWidget(u.utcGroup);
    left->addStretch(1);

    u.apnGroup = new QGroupBox(u.miscPage);
    auto* apn = new QGridLayout(u.apnGroup);
    u.apnGrid = new QTableWidget(1, 2, u.apnGroup);
    // Whole rows are selected, one at a time, and cells cannot be edited in place, so text for an
    // entry is typed in the two edits under the table.
    u.apnGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    u.apnGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    u.apnGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    u.apnGrid->verticalHeader()->setVisible(false);
    u.apnGrid->horizontalHeader()->setStretchLastSection(true);
    u.apnNameLabel = new QLabel(u.apnGroup);
    u.apnLabel = new QLabel(u.apnGroup);
    u.apnName = new QLineEdit(u.apnGroup);
    u.apnValue = new QLineEdit(u.apnGroup);
    u.apnAdd = new QPushButton(u.apnGroup);
    u.apnRemove = new QPushButton(u.apnGroup);
    apn->addWidget(u.apnGrid, 0, 0, 1, 3);
    apn->addWidget(u.apnNameLabel, 1, 0);
    apn->addWidget(u.apnName, 1, 1);
    apn->addWidget(u.apnAdd, 1, 2);
    apn->addWidget(u.apnLabel, 2, 0);
    apn->addWidget(u.apnValue, 2, 1);
    apn->addWidget(u.apnRemove, 2, 2);
    right->addWidget(u.apnGroup, 1);
  }

  // ---- Printer
  u.printerPage = new QWidget;
  {
    auto* page = new QHBoxLayout(u.printerPage);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    page->addLayout(left, 1);
    page->addLayout(right, 1);
    u.marginGroup = new QGroupBox(u.printerPage);
    auto* margins = new QGridLayout(u.marginGroup);
    MarginUseBox = new QCheckBox(u.marginGroup);
    margins->addWidget(MarginUseBox, 0, 0, 1, 3);
    MarginTop = filtered(digits, digitsOnly);
    MarginLeft = filtered(digits, digitsOnly);
    MarginRight = filtered(digits, digitsOnly);
    MarginBottom = filtered(digits, digitsOnly);
    // This order (top, left, right, bottom) differs from that of the fields in the class and must
    // match the margins array in RetranslateUi(), because marginLabels[i] is placed beside
    // edits[i]. Changing one array alone would put a caption next to the wrong margin.
    TVEEdit* edits[4] = {MarginTop, MarginLeft, MarginRight, MarginBottom};
    for (int i = 0; i < 4; ++i) {
      u.marginLabels[i] = new QLabel(u.marginGroup);
      edits[i]->setFixedWidth(48);
      auto* up = new QToolButton(u.marginGroup);
      auto* down = new QToolButton(u.marginGroup);
      up->setArrowType(Qt::UpArrow);
      down->setArrowType(Qt::DownArrow);
      up->setFixedSize(24, 12);
      down->setFixedSize(24, 12);
      // Two 12 px buttons without spacing form a 24 px high spinner next to the edit.
      auto* spin = new QVBoxLayout;
      spin->setSpacing(0);
      spin->addWidget(up);
      spin->addWidget(down);
      margins->addWidget(u.marginLabels[i], i + 1, 0);
      margins->addWidget(edits[i], i + 1, 1);
      margins->addLayout(spin, i + 1, 2);
      // The handlers capture this pointer by value, since the edits array is a local that is gone
      // when a button is clicked. Up and down differ just in the sign of the step passed to
      // MarginStep().
      TVEEdit* e = edits[i];
      connect(up, &QToolButton::clicked, this, [this, e] { MarginStep(e, 1); });
      connect(down, &QToolButton::clicked, this, [this, e] { MarginStep(e, -1); });
    }
    margins->setColumnStretch(3, 1);
    left->addWidget(u.marginGroup);

    u.graphOptGroup = new QGroupBox(u.printerPage);
    ShowBreaksBox = new QCheckBox(u.graphOptGroup);
    (new QVBoxLayout(u.graphOptGroup))->addWidget(ShowBreaksBox);
    left->addWidget(u.graphOptGroup);
    left->addStretch(1);

    u.graphRptGroup = new QGroupBox(u.printerPage);
    auto* rpt = new QVBoxLayout(u.graphRptGroup);
    chbGraphOptLegend = new QCheckBox(u.graphRptGroup);
    chbGraphOptParams = new QCheckBox(u.graphRptGroup);
    chbGraphOptMinMax = new QCheckBox(u.graphRptGroup);
    rpt->addWidget(chbGraphOptLegend);
    rpt->addWidget(chbGraphOptParams);
    rpt->addWidget(chbGraphOptMinMax);
    right->addWidget(u.graphRptGroup);

    u.projRptGroup = new QGroupBox(u.printerPage);
    auto* proj = new QVBoxLayout(u.projRptGroup);
    chbProjRptEventSummary = new QCheckBox(u.projRptGroup);
    chbProjRptTop10Acc = new QCheckBox(u.projRptGroup);
    chbProjRptAccHistogram = new QCheckBox(u.projRptGroup);
    chbProjRptLegend = new QCheckBox(u.projRptGroup);
    chbProjRptSumGraph = new QCheckBox(u.projRptGroup);
    chbProjRptSensorGraphs = new QCheckBox(u.projRptGroup);
    for (QCheckBox* b : {chbProjRptEventSummary, chbProjRptTop10Acc, chbProjRptAccHistogram, chbProjRptLegend,
                         chbProjRptSumGraph, chbProjRptSensorGraphs}) {
      proj->addWidget(b);
    }
    right->addWidget(u.projRptGroup);
    right->addStretch(1);
  }

  // ---- Error Reporting
  u.errorPage = new QWidget;
  {
    auto* page = new QVBoxLayout(u.errorPage);
    cbErrorReportingEnabled = new QCheckBox(u.errorPage);
    page->addWidget(cbErrorReportingEnabled);
    u.ftpGroup = new QGroupBox(u.errorPage);
    auto* ftp = new QGridLayout(u.ftpGroup);
    edtErrorReportHostname = new QLineEdit(u.ftpGroup);
    edtErrorReportPort = new QLineEdit(u.ftpGroup);
    edtErrorReportPort->setValidator(nullptr);
    edtErrorReportPort->setInputMask(QString());
    edtErrorReportUsername = new QLineEdit(u.ftpGroup);
    edtErrorReportPassword = new QLineEdit(u.ftpGroup);
    // This changes what is displayed, not what is stored: text() still returns the characters as
    // typed, so reading and filling the box work as for the other three.
    edtErrorReportPassword->setEchoMode(QLineEdit::Password);
    // The index is both the grid row and the link to the caption, so this order must match the ftp
    // array in RetranslateUi(): host name, port, user name, password.
    QLineEdit* edits[4] = {edtErrorReportHostname, edtErrorReportPort, edtErrorReportUsername,
                           edtErrorReportPassword};
    for (int i = 0; i < 4; ++i) {
      u.ftpLabels[i] = new QLabel(u.ftpGroup);
      ftp->addWidget(u.ftpLabels[i], i, 0);
      ftp->addWidget(edits[i], i, 1);
    }
    edtErrorReportPort->setFixedWidth(64);
    page->addWidget(u.ftpGroup);
    u.sampleReport = new QPushButton(u.errorPage);
    auto* row = new QHBoxLayout;
    row->addWidget(u.sampleReport);
    row->addStretch(1);
    page->addLayout(row);
    page->addStretch(1);
  }

  // ---- Extras
  u.extrasPage = new QWidget;
  {
    auto* page = new QVBoxLayout(u.extrasPage);
    u.earlyAccGroup = new QGroupBox(u.extrasPage);
    auto* early = new QHBoxLayout(u.earlyAccGroup);
    ExclFirstAccBox = new QCheckBox(u.earlyAccGroup);
    ExclFirstAccEdt = filtered(digits, digitsOnly);
    ExclFirstAccEdt->setFixedWidth(64);
    u.msLabel = new QLabel(u.earlyAccGroup);
    early->addWidget(ExclFirstAccBox);
    early->addWidget(ExclFirstAccEdt);
    early->addWidget(u.msLabel);
    early->addStretch(1);
    page->addWidget(u.earlyAccGroup);
    cbDontTouchAccLength = new QCheckBox(u.extrasPage);
    cbRawRh = new QCheckBox(u.extrasPage);
    cbUseNewDataParser = new QCheckBox(u.extrasPage);
    page->addWidget(cbDontTouchAccLength);
    page->addWidget(cbRawRh);
    page->addWidget(cbUseNewDataParser);
    u.battGroup = new QGroupBox(u.extrasPage);
    auto* batt = new QGridLayout(u.battGroup);
    u.battLabel = new QLabel(u.battGroup);
    u.backupLabel = new QLabel(u.battGroup);
    seBattLevel = new QSpinBox(u.battGroup);
    seBackupLevel = new QSpinBox(u.battGroup);
    for (QSpinBox* s : {seBattLevel, seBackupLevel}) {
      // The boxes count in millivolts, as their captions say, while the threshold getters are in
      // volts: 3600 here is 3.6 V. QSpinBox clamps a value set from code to the range, so 4500
      // would become 4000.
      s->setRange(0, 4000);
      s->setSingleStep(100);
      s->setFixedWidth(80);
    }
    batt->addWidget(u.battLabel, 0, 0);
    batt->addWidget(seBattLevel, 0, 1);
    batt->addWidget(u.backupLabel, 1, 0);
    batt->addWidget(seBackupLevel, 1, 1);
    batt->setColumnStretch(2, 1);
    page->addWidget(u.battGroup);
    auto* limits = new QGridLayout;
    u.limitLabel = new QLabel(u.extrasPage);
    u.limit2Label = new QLabel(u.extrasPage);
    // Both edits take whole numbers but on different scales, as their captions state: 5 means 0.5
    // G in the first and 0.05 G in the second. Code that reads one in place of the other would be
    // off by a factor of ten.
    edtMinAccRegLimit = filtered(digits, digitsOnly);
    edtMinAccRegLimit2 = filtered(digits, digitsOnly);
    edtMinAccRegLimit->setFixedWidth(48);
    edtMinAccRegLimit2->setFixedWidth(48);
    limits->addWidget(u.limitLabel, 0, 0);
    limits->addWidget(edtMinAccRegLimit, 0, 1);
    limits->addWidget(u.limit2Label, 1, 0);
    limits->addWidget(edtMinAccRegLimit2, 1, 1);
    limits->setColumnStretch(2, 1);
    page->addLayout(limits);
    page->addStretch(1);
  }

  // ---- Filter defaults
  u.filterPage = new QWidget;
  {
    auto* page = new QGridLayout(u.filterPage);
    u.filterNote = new QLabel(u.filterPage);
    // Starting from a copy of the label's own font keeps its family and size and changes the
    // weight alone.
    QFont bold = u.filterNote->font();
    bold.setBold(true);
    u.filterNote->setFont(bold);
    // The note is one long sentence; without wrapping it would ask for more width than the
    // fixed-size dialog has.
    u.filterNote->setWordWrap(true);
    page->addWidget(u.filterNote, 0, 0, 1, 2);
    FilterA = new TTRAccFilterFrame(QString(), u.filterPage);
    FilterB = new TTRAccFilterFrame(QString(), u.filterPage);
    FilterC = new TTRAccFilterFrame(QString(), u.filterPage);
    FilterD = new TTRAccFilterFrame(QString(), u.filterPage);
    // Frame A is the one frame that has its button switched off here; B, C and D keep the frame's
    // own setting.
    FilterA->SetShowButton(false);
    page->addWidget(FilterA, 1, 0);
    page->addWidget(FilterB, 1, 1);
    page->addWidget(FilterC, 2, 0);
    page->addWidget(FilterD, 2, 1);
    page->setRowStretch(3, 1);
  }

  // The pages were created without a parent; adding them as tabs gives them to PageControl, which
  // then owns them. The order of this list is the order of the tabs, and their captions follow in
  // RetranslateUi().
  for (QWidget* p : {u.graphPage, u.miscPage, u.printerPage, u.errorPage, u.extrasPage, u.filterPage}) {
    PageControl->addTab(p, QString());
  }
  // A tab widget starts on the first page added, which would be the graph page, so the start page
  // is chosen explicitly.
  PageControl->setCurrentWidget(u.miscPage);
}

void TPropFrm::RetranslateUi() {
  // Sets the texts of the dialog and can run again after a language change, since it replaces
  // texts and list items and creates no widgets. A new control with a caption needs its line here
  // as well as its construction in BuildUi().
  Ui& u = *ui_;
  setWindowTitle(tr("Properties"));
  u.ok->setText(tr("&OK"));
  u.cancel->setText(tr("&Cancel"));
  // Tabs are looked up by page rather than by number, so reordering them cannot mix up the
  // captions. For a page that is not in the tab widget, indexOf() gives -1 and setTabText() does
  // nothing.
  PageControl->setTabText(PageControl->indexOf(u.graphPage), tr("Graph"));
  PageControl->setTabText(PageControl->indexOf(u.miscPage), tr("Misc"));
  PageControl->setTabText(PageControl->indexOf(u.printerPage), tr("Printer"));
  PageControl->setTabText(PageControl->indexOf(u.errorPage), tr("Error Reporting"));
  PageControl->setTabText(PageControl->indexOf(u.extrasPage), tr("Extras"));
  PageControl->setTabText(PageControl->indexOf(u.filterPage), tr("Filter defaults"));

  u.timeScaleGroup->setTitle(tr("Initial time scale range"));
  {
    // Clearing the list loses the selection, so it is saved and put back. With index 3 chosen,
    // clear() makes it -1, the first item added makes it 0, and the last line restores 3. The
    // blocker hides these steps from listeners, which would otherwise take them for a user's
    // choice. On the first run the saved index is -1, so nothing is selected afterwards.
    const int keep = InitScale->currentIndex();
    const QSignalBlocker block(InitScale);
    InitScale->clear();
    for (const char* name : kTimeScaleNames) InitScale->addItem(tr(name));
    InitScale->setCurrentIndex(keep);
  }
  u.accWidthLabel->setText(tr("Acc width in 60 sec scale"));
  u.pixelsLabel->setText(tr("pixels"));
  u.scoreGroup->setTitle(tr("Score options"));
  ShowNearBox->setText(tr("Show near value"));
  ShowGPSErrorsBox->setText(tr("Show GSM/GPS Errors"));
  chbAutoMap->setText(tr("Show map automaticly"));
  u.scaleGroup->setTitle(tr("Initial scale values"));
  // These arrays follow the row and column order of the edits in BuildUi(); the text at index r or
  // c names whatever edits were placed there.
  const char* rows[3] = {"Max", "Min", "Step"};
  const char* cols[4] = {"Acc", "Temp", "Rh", "Pressure"};
  for (int r = 0; r < 3; ++r) u.scaleRowLabels[r]->setText(tr(rows[r]));
  for (int c = 0; c < 4; ++c) u.scaleColLabels[c]->setText(tr(cols[c]));
  u.autoGroup->setTitle(tr("Auto scale"));
  AccBox->setText(tr("Acc"));
  TempBox->setText(tr("Temp"));
  RhBox->setText(tr("Rh"));
  PressureBox->setText(tr("Pressure"));
  ZeroBox->setText(tr("Make zero line centered"));
  rgrpTempUnit->setTitle(tr("Temperature unit"));
  // The item order carries meaning: 0 is Celsius and 1 is Fahrenheit, and for pressure 0, 1 and 2
  // are mBar, Psi and kPa. A translation may change the wording but not the order, or a marked
  // position would stand for another unit.
  rgrpTempUnit->SetItems({QStringLiteral("°C"), QStringLiteral("°F")});
  rgrpPressureUnit->setTitle(tr("Pressure unit"));
  rgrpPressureUnit->SetItems({tr("mBar"), tr("Psi"), tr("kPa")});
  cbClampRh->setText(tr("Clamp Rh when close to zero"));
  cbIgnoreTimeError->setText(tr("Ignore damaged time data in data file"));
  cbSkipTimeError->setText(tr("Skip damaged time data"));
  // A single ampersand in a caption marks a shortcut letter and is not displayed; the doubled one
  // shows as one "&".
  cbSkipWithin->setText(tr("Skip times not within start && stop setting"));
  u.fontAction->setText(tr("Select &Font"));
  u.defaultsAction->setText(tr("Load &defaults"));
  u.defaultsAction->setToolTip(tr("Revert all properties to default values"));

  u.commGroup->setTitle(tr("Communication settings"));
  u.linkLabel->setText(tr("Link:"));
  u.protocolLabel->setText(tr("Protocol:"));
  u.portLabel->setText(tr("Port:"));
  cbLink->setToolTip(tr("Link type"));
  // The placeholder shows while no item is selected, so an unset link still says what the box is
  // for; the tooltip carries the same text once an item hides it.
  cbLink->setPlaceholderText(tr("Link type"));
  cbProtocol->setToolTip(tr("Select protocol"));
  cbProtocol->setPlaceholderText(tr("Select protocol"));
  u.paramsGroup->setTitle(tr("Parameters"));
  u.editTemplate->setText(tr("&Edit template for new parameter files"));
  u.gpsGroup->setTitle(tr("GPS Map position command"));
  rbGPSOpenSM->setText(tr("Use OpenStreetMaps"));
  rbGPSExternalMap->setText(tr("Custom"));
  u.apnGroup->setTitle(tr("GSM/GPRS APN"));
  // Replaces the two column headings and leaves the rows of the table as they are.
  u.apnGrid->setHorizontalHeaderLabels({tr("Name"), tr("APN")});
  u.apnNameLabel->setText(tr("Name"));
  u.apnLabel->setText(tr("APN"));
  u.apnAdd->setText(tr("Add"));
  u.apnRemove->setText(tr("Remove"));
  u.dataFormatGroup->setTitle(tr("Save data format"));
  u.dataSepLabel->setText(tr("Data separator"));
  u.utcGroup->setTitle(tr("UTC settings"));
  chbUTCGSM->setText(tr("Set time to UTC for Tavrilon GSM devices"));
  chbUTCConvertLocal->setText(tr("Show time stored in UTC in PC local time"));

  u.marginGroup->setTitle(tr("Graph report Margins (mm)"));
  MarginUseBox->setText(tr("Use margins"));
  const char* margins[4] = {"Top:", "Left:", "Right:", "Bottom:"};
  for (int i = 0; i < 4; ++i) u.marginLabels[i]->setText(tr(margins[i]));
  u.graphOptGroup->setTitle(tr("Graph options"));
  ShowBreaksBox->setText(tr("Show page breaks in graph"));
  u.graphRptGroup->setTitle(tr("Graph report default options"));
  // The trailing space makes this a different source text from the "Legend" of the project report
  // below. Translations are looked up by the exact text, so removing it would also change which
  // catalogue entry is used.
  chbGraphOptLegend->setText(tr("Legend "));
  chbGraphOptParams->setText(tr("Recording parameters"));
  chbGraphOptMinMax->setText(tr("Min / Max values"));
  u.projRptGroup->setTitle(tr("Project report default options"));
  chbProjRptEventSummary->setText(tr("Event Summary"));
  chbProjRptTop10Acc->setText(tr("Top 10 Accelerations values"));
  chbProjRptAccHistogram->setText(tr("Acceleration Histogram"));
  chbProjRptLegend->setText(tr("Legend"));
  chbProjRptSumGraph->setText(tr("Summary Graph"));
  chbProjRptSensorGraphs->setText(tr("Sensor Graphs"));

  cbErrorReportingEnabled->setText(tr("Enable Error Reporting"));
  u.ftpGroup->setTitle(tr("Error Report Server (FTP)"));
  const char* ftp[4] = {"Hostname", "Port", "Username", "Password"};
  for (int i = 0; i < 4; ++i) u.ftpLabels[i]->setText(tr(ftp[i]));
  u.sampleReport->setText(tr("Create Sample Report"));

  u.earlyAccGroup->setTitle(tr("Remove early ACC data"));
  ExclFirstAccBox->setText(tr("First X milli seconds"));
  u.msLabel->setText(tr("ms"));
  cbDontTouchAccLength->setText(tr("Don't update Acc common length value"));
  cbRawRh->setText(tr("Show raw Rh values"));
  cbRawRh->setToolTip(tr("No conversions or limits will be performed on the Rh values present in the data files."));
  cbUseNewDataParser->setText(tr("Use new data parser"));
  u.battGroup->setTitle(tr("Sensible battery level threshold"));
  u.battLabel->setText(tr("Main Battery (mV)"));
  u.backupLabel->setText(tr("Backup Battery (mV)"));
  u.limitLabel->setText(tr("Minimum acc reg limit (1/10 G)"));
  u.limit2Label->setText(tr("Minimum acc reg limit for high sensitive devices (Max 2G) (1/100 G)"));

  u.filterNote->setText(tr("Only values between min and max and with duration longer than entered time will be shown"));
  FilterA->setTitle(tr("Filter A defaults"));
  FilterB->setTitle(tr("Filter B defaults"));
  FilterC->setTitle(tr("Filter C defaults"));
  FilterD->setTitle(tr("Filter D defaults"));
}

}  // namespace tavrilon
