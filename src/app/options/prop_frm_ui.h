// The parts of the options dialog's pages that carry texts but no option:
// shared by the dialog's logic and the code that builds its pages.
#pragma once

#include "app/options/prop_frm.h"

// Holds one pointer for each widget, menu and action it lists, as a plain struct nested in
// TPropFrm. The pointers start null, so they can be used only after the code that builds the pages
// has stored its objects in them. The struct has no destructor and frees nothing, so the objects
// need an owner elsewhere.
class QAction;

namespace tavrilon {

// Labels, groups and buttons that carry texts but no option.
struct TPropFrm::Ui {
  QWidget* graphPage = nullptr;
  QWidget* miscPage = nullptr;
  QWidget* printerPage = nullptr;
  QWidget* errorPage = nullptr;
  QWidget* extrasPage = nullptr;
  QWidget* filterPage = nullptr;
  QGroupBox* timeScaleGroup = nullptr;
  QLabel* accWidthLabel = nullptr;
  QLabel* pixelsLabel = nullptr;
  QGroupBox* scoreGroup = nullptr;
  QGroupBox* scaleGroup = nullptr;
  QGroupBox* autoGroup = nullptr;
  // The empty braces set each array element to null. Valid indexes are 0 to 2 for the rows and 0
  // to 3 for the columns, and nothing here checks them.
  QLabel* scaleRowLabels[3] = {};
  QLabel* scaleColLabels[4] = {};
  QLabel* tempUnitLabel = nullptr;
  QLabel* pressureUnitLabel = nullptr;
  QMenu* graphMenu = nullptr;
  QAction* fontAction = nullptr;
  QAction* defaultsAction = nullptr;
  QGroupBox* commGroup = nullptr;
  QLabel* linkLabel = nullptr;
  QLabel* protocolLabel = nullptr;
  QLabel* portLabel = nullptr;
  QGroupBox* paramsGroup = nullptr;
  QPushButton* editTemplate = nullptr;
  QGroupBox* gpsGroup = nullptr;
  QGroupBox* apnGroup = nullptr;
  QTableWidget* apnGrid = nullptr;
  QLabel* apnNameLabel = nullptr;
  QLabel* apnLabel = nullptr;
  QLineEdit* apnName = nullptr;
  QLineEdit* apnValue = nullptr;
  QPushButton* apnAdd = nullptr;
  QPushButton* apnRemove = nullptr;
  QGroupBox* dataFormatGroup = nullptr;
  QLabel* dataSepLabel = nullptr;
  QGroupBox* utcGroup = nullptr;
  QGroupBox* marginGroup = nullptr;
  QLabel* marginLabels[4] = {};
  QGroupBox* graphOptGroup = nullptr;
  QGroupBox* graphRptGroup = nullptr;
  QGroupBox* projRptGroup = nullptr;
  QGroupBox* ftpGroup = nullptr;
  QLabel* ftpLabels[4] = {};
  QPushButton* sampleReport = nullptr;
  QGroupBox* earlyAccGroup = nullptr;
  QLabel* msLabel = nullptr;
  QGroupBox* battGroup = nullptr;
  QLabel* battLabel = nullptr;
  QLabel* backupLabel = nullptr;
  QLabel* limitLabel = nullptr;
  QLabel* limit2Label = nullptr;
  QLabel* filterNote = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

}  // namespace tavrilon
