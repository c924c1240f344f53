/*
 * Turns a logger's status into display texts, either from data items looked up one by one or from
 * the parameter and status blocks. Each text is set only when its source has a usable value, so an
 * empty optional tells the window to leave that label alone. Both ways share the small formatters
 * for volts, sizes and translated state texts.
 */
#include "app/status/status_texts.h"

#include <QCoreApplication>

#include "datamodel/data_item_type.h"
#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "foundation/feature_texts.h"
#include "foundation/format.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {

// The state texts of the foundation in the current language.
std::string Tr(const std::string& text) {
  return QCoreApplication::translate("TStatusFrm", text.c_str()).toStdString();
}

std::string Volts(double v) { return LocalizeDecimalPoint(Fmt("%.2f V", v)); }

// Whole division drops the remainder: 1500 gives "1500 (1 Kb)".
std::string Size(int64_t bytes) { return Fmt("%d (%d Kb)", bytes, bytes / 1024); }

}  // namespace

std::string VersionText(int64_t v, TVersionKind kind) {
  std::string text = Fmt("%0d.%0d", (v >> 8) & 255, v & 255);
  if (v > 255) {
    const char* suffix = kind == TVersionKind::vkApplication ? ".%0d.%0d"
                         : kind == TVersionKind::vkBios      ? "/%0d.%0d"
                                                             : " (%.2x%.2x)";
    text += Fmt(suffix, (v >> 24) & 255, (v >> 16) & 255);
  }
  return text;
}

TStatusTexts StatusTextsOfData(const TDataSet& d) {
  TStatusTexts t;
  // Both variables are reused for one item after another, so each is read only behind its own
  // successful lookup.
  int64_t i = 0;
  double f = 0;
  if (d.FindDataItemValueAs(TDataItemType::PAR_ProgramVersion, i)) t.program = VersionText(i, TVersionKind::vkApplication);
  if (d.FindDataItemValueAs(TDataItemType::PAR_BiosVersion, i)) t.bios = VersionText(i, TVersionKind::vkBios);
  if (d.FindDataItemValueAs(TDataItemType::PAR_PICVersion, i)) t.mcu = VersionText(i, TVersionKind::vkMcu);
  if (d.FindDataItemValueAs(TDataItemType::PAR_SerialNumber, i)) t.serial = std::to_string(i);
  if (d.FindDataItemValueAs(TDataItemType::PAR_MaxG, f)) t.maxG = LocalizeDecimalPoint(FloatToStr(f));
  if (d.FindDataItemValueAs(TDataItemType::STA_MainBattery, f)) t.battery = Volts(f);
  // Set in either case, unlike the texts: a recording without this item hides the row instead of
  // leaving it "Unknown".
  t.backupVisible = d.FindDataItemValueAs(TDataItemType::STA_BackupBattery, f);
  if (*t.backupVisible) t.backup = Volts(f);
  if (d.FindDataItemValueAs(TDataItemType::STA_MemorySize, i)) t.memorySize = Size(i);
  // Has its own variable because it is tested again for the used size, after `i` has been
  // overwritten.
  int64_t checkRun = -1;
  if (d.FindDataItemValueAs(TDataItemType::STA_CheckRun, checkRun)) t.memoryState = Tr(CheckRunText(static_cast<int>(checkRun)));
  if (d.FindDataItemValueAs(TDataItemType::STA_CheckEEPROM, i)) t.eeprom = Tr(CheckEEPROMText(static_cast<int>(i)));
  std::string data;
  // The used size is shown only for a check run of 1, ahead of the read flag's text in the same
  // label: 2048 bytes put "2048 (2 Kb) " in front.
  if (checkRun == 1 && d.FindDataItemValueAs(TDataItemType::STA_UsedSize, i)) data = Size(i) + " ";
  if (d.FindDataItemValueAs(TDataItemType::STA_ReadFlag, i)) data += Tr(ReadFlagText(static_cast<int>(i)));
  if (!data.empty()) t.data = data;
  return t;
}

TStatusTexts StatusTextsOfParams(const TTRDeviceParams& p) {
  TStatusTexts t;
  // A negative block version leaves these three texts empty.
  if (p.pb_version() >= 0) {
    t.program = std::to_string(p.pb.program_version);
    t.serial = std::to_string(p.pb.serie_nummer);
    t.maxG = TTRDeviceParams::MaxGString(p.pb.max_g);
  }
  // Stricter than the test below: version 0 still fills the backup text, but its row is hidden.
  t.backupVisible = p.sb_version() > 0;
  if (p.sb_version() >= 0) {
    const TStatus_block& s = p.sb;
    // The block counts in thousandths of a volt: 3600 becomes "3.60 V", with the user's decimal
    // sign.
    t.battery = Volts(s.batteri_status / 1000.0);
    t.backup = Volts(s.backup_status / 1000.0);
    t.memorySize = Size(s.mem_size);
    // Values beyond the known states set no text, so the label stays as it was.
    if (s.check_run < 3) t.memoryState = Tr(CheckRunText(s.check_run));
    if (s.read_flag < 2) t.data = Tr(ReadFlagText(s.read_flag));
    if (s.check_eeprom < 2) t.eeprom = Tr(CheckEEPROMText(s.check_eeprom));
  }
  return t;
}

}  // namespace tavrilon
