// Feature sets from what a logger's blocks tell, and back into PAR and INI items.
#include <cmath>

#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "params/device_details_migration.h"
#include "params/recording_params.h"

namespace tavrilon {

namespace {

// Feature bits of the parameter record's features word.
struct TWordBit {
  const char* key;
  uint16_t bit;
};
// GPS and GSM are handled apart from this table, since GPS is not symmetric: on reading, either of
// the values 1 and 2 means GPS, while FeaturesWord writes 2. A set with GSM and ZIGBEE gives 4 +
// 16 = 20.
constexpr TWordBit kWordBits[] = {
    {kFeatZIGBEE, 16},      {kFeatZIGBEE_AUTO, 32}, {kFeatPRESSURE, 64},
    {kFeatTEMP_DS620, 256}, {kFeatEXT_INTERVAL, 512}, {kFeatBLUETOOTH, 1024},
    {kFeatSCANNER, 2048},   {kFeatFLIGHTMODE, 4096}, {kFeatDVA, 8192},
};

// The features a PAR item enables, in the order FeaturesToData writes them.
struct TParItem {
  const char* key;
  TDataItemType item;
};
// DataToFeatures reads these items for PAR versions above 5 and FeaturesToData writes them
// whatever the version, so a new entry changes both directions.
constexpr TParItem kParItems[] = {
    {kFeatGPS, PAR_GPS_Enabled},
    {kFeatGSM, PAR_GSM_Enabled},
    {kFeatZIGBEE, PAR_ZIGBEE_Enabled},
    {kFeatZIGBEE_AUTO, PAR_ZIGBEE_AUTO_Enabled},
    {kFeatPRESSURE, PAR_PRESSURE_Enabled},
    {kFeatEXT_INTERVAL, PAR_EXT_INTERVAL_Enabled},
    {kFeatBLUETOOTH, PAR_BLUETOOTH_Enabled},
    {kFeatSCANNER, PAR_SCANNER_Enabled},
    {kFeatTEMP_DS620, PAR_TEMP_DS620_Enabled},
    {kFeatFLIGHTMODE, PAR_FLIGHTMODE_SUPPORT_Enabled},
    {kFeatDVA, PAR_DVA_SUPPORT_Enabled},
};

// The parameter block holds a code: 0 means 25 G and 1 means 2.5 G. Another value is the range
// itself, so 50 is stored as 50.
void SetMaxG(ITRDeviceFeatures& list, int16_t code) {
  if (code == 0)
    list.SetFeatureAsInteger(kFeatMaxG, 25);
  else if (code == 1)
    list.SetFeatureAsFloat(kFeatMaxG, 2.5);
  else
    list.SetFeatureAsInteger(kFeatMaxG, code);
}

bool TrueItem(const TDataSet& data, TDataItemType t) {
  // A missing item counts the same as a stored false.
  bool v = false;
  return data.FindDataItemValueAs(t, v) && v;
}

}  // namespace

uint16_t FeaturesWord(const ITRDeviceFeatures& list) {
  uint16_t w = 0;
  if (list.GetHasFeature(kFeatGPS)) w |= 2;
  if (list.GetHasFeature(kFeatGSM)) w |= 4;
  for (const auto& b : kWordBits)
    if (list.GetHasFeature(b.key)) w |= b.bit;
  return w;
}

void DeviceParamsToFeatures(const TTRDeviceParams& params, ITRDeviceFeatures& list) {
  int32_t I = params.ib_version(), P = params.pb_version();
  list.SetItems({});
  list.AddFeatures({kFeatACC, kFeatTEMP, kFeatRH});
  // The minor version is read just for INI version 1, where it forms the fraction: minor 2 gives 1
  // + 2 / 10.0 = 1.2. It also decides the radio features below: 2 gives GSM alone, 3 gives GSM and
  // GPS.
  int minor = I == 1 ? params.ib1().version() : 0;
  if (I == 1)
    list.SetFeatureAsFloat(kFeatINIv, 1 + minor / 10.0);
  else
    list.SetFeatureAsInteger(kFeatINIv, I);
  list.SetFeatureAsInteger(kFeatPARv, P);
  list.SetHasFeature(kFeatTILT, P == 0 || I == 1);
  if (I == 1) {
    list.SetHasFeature(kFeatGSM, minor > 1);
    list.SetHasFeature(kFeatGPS, minor > 2);
  }
  if (I > 1) {
    list.AddFeatures({kFeatANGLE, kFeatEXTSW});
    // The features word is consulted from PAR version 6 on; below that, an INI version above 1
    // implies both GSM and GPS.
    if (P > 5) {
      uint16_t w = params.pb.features;
      list.SetHasFeature(kFeatGSM, (w & 4) != 0);
      list.SetHasFeature(kFeatGPS, (w & 3) != 0);
      for (const auto& b : kWordBits) list.SetHasFeature(b.key, (w & b.bit) != 0);
    } else {
      list.AddFeatures({kFeatGSM, kFeatGPS});
    }
  }
  SetMaxG(list, params.pb.max_g);
  // Reads MaxG back from the list, so SetMaxG must have run before: code 1 has to arrive here as
  // 2.5.
  list.SetFeatureAsFloat(kFeatAccRes, AccResolution(list.GetFeatureAsFloat(kFeatMaxG)));
  list.SetFeatureAsInteger(kFeatUD_SIZE, UserDataSize(P));
}

void DataToFeatures(const TDataSet& data, ITRDeviceFeatures& list) {
  list.SetItems({});
  list.AddFeatures({kFeatACC, kFeatTEMP, kFeatRH});
  // A version that is not found stays 0. Without PAR_BlockVersion the list gets no PARv line, yet
  // the steps below work as for version 0: TILT is on and UD_SIZE is 63.
  int32_t I = 0, P = 0;
  int64_t minor = 0;
  bool hasMinor = data.FindDataItemValueAs(INI_MinorVersion, minor);
  if (data.FindDataItemValueAs(INI_BlockVersion, I)) {
    if (I == 1 && hasMinor)
      list.SetFeatureAsFloat(kFeatINIv, 1 + static_cast<double>(minor) / 10.0);
    else
      list.SetFeatureAsInteger(kFeatINIv, I);
  }
  if (data.FindDataItemValueAs(PAR_BlockVersion, P)) list.SetFeatureAsInteger(kFeatPARv, P);
  list.SetHasFeature(kFeatTILT, P == 0 || I == 1);
  if (I == 1) {
    list.SetHasFeature(kFeatGSM, minor > 1);
    list.SetHasFeature(kFeatGPS, minor > 2);
  }
  if (I > 1) {
    // From here the enable items decide, so ACC, TEMP and RH, added up front for the older INI
    // versions, are set anew; a missing item turns them off.
    list.SetHasFeature(kFeatANGLE, TrueItem(data, PAR_ANGLE_Enabled));
    list.SetHasFeature(kFeatTEMP, TrueItem(data, PAR_TEMP_Enabled));
    list.SetHasFeature(kFeatRH, TrueItem(data, PAR_RH_Enabled));
    list.SetHasFeature(kFeatACC, TrueItem(data, PAR_ACC_Enabled));
    list.SetHasFeature(kFeatEXTSW, true);
    if (P > 5) {
      for (const auto& p : kParItems) list.SetHasFeature(p.key, TrueItem(data, p.item));
    } else {
      list.AddFeatures({kFeatGSM, kFeatGPS});
    }
  }
  double maxG = 0;
  // This item already holds the range in G, so the codes of SetMaxG do not apply.
  if (data.FindDataItemValueAs(PAR_MaxG, maxG)) list.SetFeatureAsFloat(kFeatMaxG, maxG);
  list.SetFeatureAsFloat(kFeatAccRes, AccResolution(maxG));
  list.SetFeatureAsInteger(kFeatUD_SIZE, UserDataSize(P));
}

void DataDBToFeatures(TTRDataDB& db, ITRDeviceFeatures& list) {
  if (const TTRDeviceParams* p = RecordingDeviceParams(db))
    DeviceParamsToFeatures(*p, list);
  else if (std::shared_ptr<TDataSet> data = RecordingDataSet(db))
    DataToFeatures(*data, list);
  else
    list.SetItems({});
}

void FeaturesToData(const ITRDeviceFeatures& list, TDataSet& data) {
  if (list.GetHasFeature(kFeatPARv))
    CollectionAddCheckedDataItem<int32_t>(data, PAR_BlockVersion, list.GetFeatureAsInteger(kFeatPARv));
  // Absent features are written too, as false, so the data set states each one of the table
  // explicitly.
  for (const auto& p : kParItems)
    CollectionAddCheckedDataItem<bool>(data, p.item, list.GetHasFeature(p.key) ? 1 : 0);
  if (list.GetHasFeature(kFeatMaxG))
    CollectionAddCheckedDataItem(data, PAR_MaxG, list.GetFeatureAsFloat(kFeatMaxG));
  if (list.GetHasFeature(kFeatAccRes))
    CollectionAddCheckedDataItem(data, PAR_AccRes, list.GetFeatureAsFloat(kFeatAccRes));
  double x = list.GetFeatureAsFloat(kFeatINIv);
  // Any INIv from 1 up to, but not including, 2 is split into block version 1 and a minor version.
  if (std::trunc(x) != 1) {
    CollectionAddCheckedDataItem<int32_t>(data, INI_BlockVersion, list.GetFeatureAsInteger(kFeatINIv));
  } else {
    CollectionAddCheckedDataItem<uint8_t>(data, INI_BlockVersion, 1);
    // Rounded because (1.2 - 1) * 10 comes out slightly below 2 in binary, and a plain cast would
    // cut it to 1.
    data.Add(INI_MinorVersion, TValue::Int64(static_cast<int64_t>(std::nearbyint((x - 1) * 10))));
  }
}

}  // namespace tavrilon
