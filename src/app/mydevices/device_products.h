// The product and battery tables of the settings ini "tavrilon.ini", which the
// device details dialog offers and the battery estimate reads: [Products] with
// one section per part number (its main and secondary battery lists) and
// [Batteries] with one section per battery (name and capacity).
#pragma once

#include <string>
#include <vector>

namespace tavrilon {

class TVECustomIniFile;

struct TProductDef {
  const char* partNumber;
  const char* mainBatteries;       // ";"-separated battery names
  const char* secondaryBatteries;  // "" for products without a GSM battery
};

struct TBatteryDef {
  const char* name;
  int capacity;
};

// The 22 products.  The part numbers are placeholders of this build, grouped
// by their battery lists; the high-standby model is among the GSM products.
const std::vector<TProductDef>& ProductTable();
const std::vector<TBatteryDef>& BatteryTable();

// "Lithium <name>" for names starting with "LS" (any case), else "Alkaline <name>".
std::string BatteryCaption(const std::string& name);

// Rewrites [Products] and the product sections; writes the battery capacities
// and adds missing [Batteries] lines and "Name" values (batteries the user
// added stay).  The file is not written to disk here.
void WriteProductTables(TVECustomIniFile& ini);

}  // namespace tavrilon
