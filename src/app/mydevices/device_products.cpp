/*
 * Holds the built-in product and battery data and copies it into a settings ini. The two tables
 * are function-local statics, built on first use and handed out by reference. WriteProductTables
 * walks the products first and then the batteries. Battery names link the two: a name in a
 * product's list is also the name of that battery's own section.
 */
#include "app/mydevices/device_products.h"

#include <QString>

#include "foundation/config/custom_ini_file.h"
#include "params/device_power_profile.h"

namespace tavrilon {

namespace {

// One string can offer several batteries: this one splits at ";" into "LS26500" and "C-cell
// (LR14)", which must match names in BatteryTable exactly.
constexpr const char* kLs26500C = "LS26500;C-cell (LR14)";
constexpr const char* kLs33600D = "LS33600;D-cell (LR20)";

}  // namespace

const std::vector<TProductDef>& ProductTable() {
  static const std::vector<TProductDef> table{
      {"TQ52-2A-10", kLs26500C, ""},
      {"TQ52-2A-11", kLs26500C, ""},
      {"TQ52-2A-12", kLs26500C, ""},
      {"TQ52-2A-13", kLs26500C, ""},
      {"TQ52-2A-14", kLs26500C, ""},
      {"TQ52-2A-15", kLs26500C, ""},
      {"TQ52-2B-20", kLs33600D, ""},
      {"TQ52-2B-21", kLs33600D, ""},
      {"TQ52-2B-22", kLs33600D, ""},
      {"TQ52-2B-23", kLs33600D, "D-cell (LR20)"},
      {"TQ52-2B-24", kLs33600D, "D-cell (LR20)"},
      {"TQ52-2C-30", "LS33600", ""},
      {"TQ52-2C-31", "LS33600", ""},
      {"TQ52-2GSM-30", "LS33600", "LSH20"},
      {"TQ52-2GSM-31", "LS33600", "LSH20"},
      {kHighIdlePartNumber, "LS33600", "LSH20"},
      {"TQ52-2D-40", "LSH20", ""},
      {"TQ52-2D-41", "LSH20", ""},
      {"TQ52-2D-42", "LSH20", ""},
      {"TQ52-2GSM-40", "LSH20", "LSH20"},
      {"TQ52-2E-50", "LS26500", "LS33600"},
      {"TQ52-2F-60", "LSH14", ""},
  };
  return table;
}

const std::vector<TBatteryDef>& BatteryTable() {
  static const std::vector<TBatteryDef> table{
      {"LS26500", 7700},       {"LS33600", 17000},      {"LSH20", 13000},       {"LSH14", 5800},
      {"2*LR20", 17000},       {"D-cell (LR20)", 8500}, {"C-cell (LR14)", 3900},
  };
  return table;
}

// "LSH14" gives "Lithium LSH14", while "D-cell (LR20)" gives "Alkaline D-cell (LR20)".
std::string BatteryCaption(const std::string& name) {
  const bool lithium = QString::fromStdString(name).startsWith("LS", Qt::CaseInsensitive);
  return (lithium ? "Lithium " : "Alkaline ") + name;
}

void WriteProductTables(TVECustomIniFile& ini) {
  ini.EraseSection("Products");
  for (const auto& p : ProductTable()) {
    ini.WriteString("Products", std::string("TQ52 V2 (") + p.partNumber + ")", p.partNumber);
    ini.WriteString(p.partNumber, "MainBattery", p.mainBatteries);
    // An empty list writes no key at all.
    if (*p.secondaryBatteries) ini.WriteString(p.partNumber, "SecondaryBattery", p.secondaryBatteries);
  }
  for (const auto& b : BatteryTable()) {
    const std::string caption = BatteryCaption(b.name);
    // The caption and the name are written only where absent, so a changed text survives; the
    // capacity below is overwritten on each run.
    if (!ini.ValueExists("Batteries", caption)) ini.WriteString("Batteries", caption, b.name);
    if (!ini.ValueExists(b.name, "Name")) ini.WriteString(b.name, "Name", caption);
    ini.WriteInteger(b.name, "Capacity", b.capacity);
  }
}

}  // namespace tavrilon
