// TStatusFrm: a logger's status and parameter blocks as a small tool window:
// serial number, firmware versions, measuring range, battery voltages, memory
// size and state, EEPROM state.  Each showing makes a new window, shows it
// modally and frees it.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "datamodel/data_set.h"

class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace tavrilon {

class TTRDataDB;
class TTRDeviceParams;
struct TStatusTexts;

class TStatusFrm : public QDialog {
  Q_OBJECT

 public:
  // The items, in the window's order.
  enum TItem { siSerial, siProgram, siBios, siMcu, siMaxG, siBattery, siBackup, siMemorySize, siMemoryState, siData,
               siEeprom, siCount };

  // Every label "Unknown"; "BIOS" and "MCU" shown in debug mode only.
  TStatusFrm(bool debugMode, QWidget* owner = nullptr);

  // Creates the window owned by the active window, captioned "Status: " and
  // the file name, fills it, shows it modally and frees it.
  static void ShowStatus(TTRDataDB& db, const std::string& fileName);
  static void ShowStatus(const IDataInterface& data, const std::string& fileName);
  static void ShowStatus(const TTRDeviceParams& params, const std::string& fileName);

  // From the recording's data items with the new data parser on, else from
  // its device parameters.
  void SetDb(TTRDataDB& db);
  void SetData(const TDataSet& data);
  void SetParam(const TTRDeviceParams& params);
  void SetFileName(const std::string& fileName);

  QLabel* Label(TItem item) const { return values_[item]; }
  // Whether the item's row is shown (its window may be hidden).
  bool ItemShown(TItem item) const;
  void RetranslateUi();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Apply(const TStatusTexts& texts);
  static void Run(TStatusFrm& frm, const std::string& fileName);

  std::array<QLabel*, siCount> values_{};
  std::array<QLabel*, siCount> captions_{};
  std::array<QGroupBox*, 5> groups_{};
  std::array<bool, siCount> hidden_{};
  QPushButton* ok_ = nullptr;
  std::string fileName_;
};

}  // namespace tavrilon
