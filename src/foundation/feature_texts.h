// Display texts of device features and of the status block fields.
#pragma once

#include <string>
#include <string_view>

#include "foundation/device_records.h"

namespace tavrilon {

// Short and long text of a feature; "?" for an ordinal outside 0-31.
std::string FeatureShortName(TFeature feature);
std::string FeatureName(TFeature feature);
std::string FeatureText(TFeature feature, bool shortText);
// The texts of all features of the set in ordinal order, joined by `separator`.
std::string FeaturesText(TFeatures features, std::string_view separator, bool shortText);

// "Data read" for a non-zero read flag, else "Data not read".
std::string ReadFlagText(int flag);
// "Valid" for 1, "Checksum failure" for every other value.
std::string CheckEEPROMText(int value);
// The memory state: 0, 1 and 2 have texts, any other value gives "".
std::string CheckRunText(int value);

}  // namespace tavrilon
