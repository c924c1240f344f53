// Older and lower forms of a device's details turned into the current objects:
// the fixed-layout device-details records of earlier releases, the feature
// set a logger's parameter blocks or a parsed data set tell, and features
// written back as PAR and INI items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/bytes.h"
#include "foundation/device_records.h"
#include "params/device_details.h"

namespace tavrilon {

class TTRDeviceParams;
class TTRDataDB;
class TDataSet;

// An old record laid out as version 5 (version 2 is re-laid first), zero-filled.
inline constexpr size_t kOldDetailsRecordSize = 438;
using TOldDetailsRecord = std::span<const uint8_t, kOldDetailsRecordSize>;

// Fills `details` from the record; a version outside 1-5 raises Exception
// "Migrating of old device details (version %d) not supported".
void MigrateDeviceDetails(TOldDetailsRecord record, ITRDeviceDetails& details);
// The feature lines of the bits of an old feature set, in bit order.
void FeatureSetToFeatures(TFeatures features, ITRDeviceFeatures& list);

// The UD_SIZE of a parameter block version: 63 up to version 5, 58 for 6,
// 50 for 7, later versions and none (-1).
int UserDataSize(int parVersion);
// G per count of a measuring range.
double AccResolution(double maxG);

void DeviceParamsToFeatures(const TTRDeviceParams& params, ITRDeviceFeatures& list);
void DataToFeatures(const TDataSet& data, ITRDeviceFeatures& list);
// From the recording's parameter set or data set, as the option to use the
// new data parser says; the list is only cleared when there is neither.
void DataDBToFeatures(TTRDataDB& db, ITRDeviceFeatures& list);

// The parameter record's features word (2 GPS, 4 GSM, 16 ZIGBEE, ...) and back.
uint16_t FeaturesWord(const ITRDeviceFeatures& list);
// Appends the PAR and INI items of the features to `data`.
void FeaturesToData(const ITRDeviceFeatures& list, TDataSet& data);

}  // namespace tavrilon
