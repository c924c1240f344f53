/*
 * Gives display texts for device features and for a few status values. A single feature is looked
 * up by its ordinal in a table of short and long texts, and FeaturesText joins the texts of a
 * whole set by way of the same lookup. The status functions map plain integers to fixed English
 * phrases.
 */
#include "foundation/feature_texts.h"

namespace tavrilon {
namespace {

struct FeatureTexts {
  const char* shortText;
  const char* longText;
};

// The index is the ordinal of the TFeature, so the order of entries must follow that enumeration.
// The size of 32 matches the bounds used in the lookups and in the loop of FeaturesText.
constexpr FeatureTexts kFeatureTexts[32] = {
    {"Acc", "Acceleration (X, Y, Z)"},
    {"Temp", "Temperature"},
    {"Rh", "Humidity"},
    {"Tilt", "Tilt"},
    {"Angle", "Angle"},
    {"GPS", "GPS"},
    {"GSM", "GSM"},
    {"Ext. Sw.", "External Switch"},
    {"Acc Res 0,01 G (2,5 G Max)", "Acc Resolution 0,01 G (2,5 G Max)"},
    {"Acc Res 0,01 G (10 G Max)", "Acc Resolution 0,01 G (10 G Max)"},
    {"Acc Res 0,1 G (25 G Max)", "Acc Resolution 0,1 G (25 G Max)"},
    {"Acc Res 0,04 G (20 G Max)", "Acc Resolution 0,04 G (20 G Max)"},
    {"Acc Res 0,04 G (40 G Max)", "Acc Resolution 0,04 G (40 G Max)"},
    {"PARv0", "Parameter block version 0"},
    {"PARv1", "Parameter block version 1"},
    {"PARv3", "Parameter block version 3"},
    {"PARv3", "Parameter block version 3"},
    {"PARv4", "Parameter block version 4"},
    {"PARv5", "Parameter block version 5"},
    {"PARv6", "Parameter block version 6"},
    {"INIv0", "Init block version 0"},
    {"INIv1.1", "Init block version 1.1"},
    {"INIv1.2", "Init block version 1.2"},
    {"INIv1.3", "Init block version 1.3"},
    {"INIv2", "Init block version 2"},
    {"INIv3", "Init block version 3"},
    {"INIv4", "Init block version 4"},
    {"INIv5", "Init block version 5"},
    {"INIv6", "Init block version 6"},
    {"INIv7", "Init block version 7"},
    {"Zigbee", "Zigbee"},
    {"Pressure", "Pressure"},
};

}  // namespace

std::string FeatureShortName(TFeature feature) {
  const auto i = static_cast<unsigned>(feature);
  // The cast to unsigned turns a negative ordinal into a large one, so this single test covers
  // both ends of the table.
  return i < 32 ? kFeatureTexts[i].shortText : "?";
}

std::string FeatureName(TFeature feature) {
  const auto i = static_cast<unsigned>(feature);
  return i < 32 ? kFeatureTexts[i].longText : "?";
}

std::string FeatureText(TFeature feature, bool shortText) {
  return shortText ? FeatureShortName(feature) : FeatureName(feature);
}

// Texts come in ordinal order: a set with ordinals 0 and 2, separator ", " and short texts gives
// "Acc, Rh". An empty set gives an empty string.
std::string FeaturesText(TFeatures features, std::string_view separator, bool shortText) {
  std::string out;
  bool first = true;
  for (unsigned i = 0; i < 32; ++i) {
    const auto f = static_cast<TFeature>(i);
    if (!features.Contains(f)) continue;
    // The separator goes before each text but the first, so none trails at the end.
    if (!first) out += separator;
    out += FeatureText(f, shortText);
    first = false;
  }
  return out;
}

std::string ReadFlagText(int flag) { return flag != 0 ? "Data read" : "Data not read"; }

// Only exactly 1 counts as valid; other non-zero values read as a failure, unlike in ReadFlagText,
// where they count as read.
std::string CheckEEPROMText(int value) { return value == 1 ? "Valid" : "Checksum failure"; }

std::string CheckRunText(int value) {
  switch (value) {
    case 0: return "Memory not initialized";
    case 1: return "Memory initialized, not empty";
    case 2: return "Memory initialized and empty";
    // A value outside 0 to 2 gives an empty text rather than an error.
    default: return {};
  }
}

}  // namespace tavrilon
