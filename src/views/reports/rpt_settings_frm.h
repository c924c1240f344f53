// TfrmRptSettings: picks a named set of a report's settings to load, or names
// one to save, over "RptSettings.ini".
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "views/reports/rpt_settings_file.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrilon {

class TfrmRptSettings : public QDialog {
  Q_OBJECT

 public:
  enum { kLoad = 1, kSave = 2 };

  // Opens the file (RptSettingsPath() unless given).
  explicit TfrmRptSettings(QWidget* parent = nullptr, const std::string& fileName = {});
  ~TfrmRptSettings() override;

  // Device value -1: entries of every device are listed.
  void Init(const std::string& report, int deviceValue, int mode);
  int DlgMode() const { return mode_; }
  void SetDlgMode(int mode);
  std::string SettingsName() const;
  // The entry a load reads: the first listed entry of that name saved for
  // the device, else the first listed one whatever its device value when the
  // user agreed to load it on "Load" (see Confirm); -1 when none.
  int SettingsIndex();
  // Save mode, after OK: the index the save writes to (the entry the user was
  // asked about, or a new one; see TRptSettingsFile::BeginSave).
  int BeginSave();
  int SettingsCount();
  void SetSettingsCount(int count);
  int ReadSettingsInt(int index, const std::string& setting);
  std::string ReadSettingsStr(int index, const std::string& setting);
  void WriteSettingsInt(int index, const std::string& setting, int value);
  void WriteSettingsStr(int index, const std::string& setting, const std::string& value);
  TRptSettingsFile& File() { return *file_; }

  QListWidget* List() const { return list_; }
  QLineEdit* NameEdit() const { return name_; }
  QPushButton* OkButton() const { return ok_; }
  // Fills the list (also done when the dialog is shown).
  void FillList();
  // "Save"/"Load" pressed: a name that stands for another device's entry is
  // saved over or loaded only when the user answers Yes.
  void Confirm();

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void RetranslateUi();
  // Whether to save over or load another device's entry, naming the device.
  QString OtherDeviceQuestion(const TRptSettingsFile::TNamedEntry& entry) const;

  std::unique_ptr<TRptSettingsFile> file_;
  std::string report_;
  int deviceValue_ = -1;
  int mode_ = kLoad;
  // Another device's entry the user agreed to load, and its name.
  int agreedIndex_ = -1;
  std::string agreedName_;
  QLabel* listLabel_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tavrilon
