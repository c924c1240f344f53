// The enumerations and sets of the parameter model as Qt knows them, so that
// the model's properties stream by their identifiers ("smButton", "dfTemp").
// Ordinals equal those of the device records' enumerations.
#pragma once

#include <QFlags>
#include <QObject>

#include <cstdint>

#include "foundation/device_records.h"

namespace tavrilon::params {
Q_NAMESPACE

enum TINI_RecordPeriodMode { smTimestamp, smButton, smStartOnDownload, smStopAfterDuration };
Q_ENUM_NS(TINI_RecordPeriodMode)

enum TINI_TiltLevel { tlNone, tlNormal, tlVibration, tlUpsideDown };
Q_ENUM_NS(TINI_TiltLevel)

enum TGGV_GSMMode { gmOff, gmOn, gmIntervall };
Q_ENUM_NS(TGGV_GSMMode)

// The members of TFeatures as bits (bit n = ordinal n of TFeature).
enum TFeatureBit : int {
  dfAcc = 1 << 0, dfTemp = 1 << 1, dfRh = 1 << 2, dfTilt = 1 << 3, dfAngle = 1 << 4,
  dfGPS = 1 << 5, dfGSM = 1 << 6, dfExtSw = 1 << 7, df2p5G = 1 << 8, df10G = 1 << 9,
  df25G = 1 << 10, df20G = 1 << 11, df40G = 1 << 12, df16G = 1 << 13, bvPAR1 = 1 << 14,
  bvPAR2 = 1 << 15, bvPAR3 = 1 << 16, bvPAR4 = 1 << 17, bvPAR5 = 1 << 18, bvPAR6 = 1 << 19,
  bvINI0 = 1 << 20, bvINI1_1 = 1 << 21, bvINI1_2 = 1 << 22, bvINI1_3 = 1 << 23,
  bvINI2 = 1 << 24, bvINI3 = 1 << 25, bvINI4 = 1 << 26, bvINI5 = 1 << 27, bvINI6 = 1 << 28,
  bvINI7 = 1 << 29, dfZigbee = 1 << 30, dfPressure = -2147483647 - 1
};
Q_DECLARE_FLAGS(TFeatureSet, TFeatureBit)
Q_FLAG_NS(TFeatureSet)

enum TAxis { Xaxis = 1, Yaxis = 2, Zaxis = 4 };
Q_DECLARE_FLAGS(TAxes, TAxis)
Q_FLAG_NS(TAxes)

inline TFeatureSet ToFeatureSet(TFeatures f) { return TFeatureSet::fromInt(static_cast<int>(f.Bits())); }
inline TFeatures FromFeatureSet(TFeatureSet f) {
  return TFeatures::FromBits(static_cast<uint32_t>(f.toInt()));
}

}  // namespace tavrilon::params

Q_DECLARE_OPERATORS_FOR_FLAGS(tavrilon::params::TFeatureSet)
Q_DECLARE_OPERATORS_FOR_FLAGS(tavrilon::params::TAxes)
