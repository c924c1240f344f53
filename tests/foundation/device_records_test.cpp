/*
 * Pins the byte layout of the stored device records, the Windows-1252 conversion their texts use,
 * the feature and status texts, and the defaults of TTRSettings. Records are encoded into byte
 * buffers, checked at fixed offsets and decoded again; damaged or short buffers then show which
 * input is clamped and which raises. The TEST_P suites run for the parameters of the locale and
 * zone fixture, since neither bytes nor texts may vary with them.
 */
#include "foundation/device_records.h"

#include <gtest/gtest.h>

#include "foundation/cp1252.h"
#include "foundation/feature_texts.h"
#include "foundation/record_fields.h"
#include "foundation/tr_settings.h"
#include "locale_zone.h"

namespace tavrilon {
namespace {

// The fixtures add nothing to their base; separate types give each group its own suite name.
class DeviceRecords : public test::LocaleZoneTest {};
class Cp1252 : public test::LocaleZoneTest {};
class FeatureTexts : public test::LocaleZoneTest {};

// The name has 16 characters but 19 UTF-8 bytes, so a length taken before conversion would show up
// as a wrong length byte.
TCommonDeviceDetails SampleCommon() {
  TCommonDeviceDetails c;
  c.name = "Lager Göteborg €";
  c.serial = -123456;
  c.lastSeen = 45322.5;
  c.features = {TFeature::dfAcc, TFeature::dfTemp, TFeature::dfPressure};
  c.passwd = "secret";
  return c;
}

TEST_P(DeviceRecords, CommonLayoutIsPackedLittleEndian) {
  // The 0xEE fill makes untouched bytes visible: the zero at b[17] can only come from EncodeTo.
  Bytes b(TCommonDeviceDetails::kSize, 0xEE);
  SampleCommon().EncodeTo(b);
  EXPECT_EQ(b[0], 16);  // length byte, then 1252 bytes
  EXPECT_EQ(b[1 + 7], 0xF6);   // ö
  EXPECT_EQ(b[1 + 15], 0x80);  // €
  EXPECT_EQ(b[17], 0);         // unused bytes of the field are zeroed
  EXPECT_EQ(GetLEInt32(&b[65]), -123456);
  EXPECT_EQ(GetLEDouble(&b[69]), 45322.5);
  // Three features set bits 0, 1 and 31, so the top bit of the 32-bit set is covered too.
  EXPECT_EQ(GetLE32(&b[77]), 0x80000003u);
  EXPECT_EQ(b[81], 6);
  EXPECT_EQ(ToString(ByteSpan(b).subspan(82, 6)), "secret");
  EXPECT_EQ(TCommonDeviceDetails::Decode(b), SampleCommon());
}

TEST_P(DeviceRecords, SizesAndOffsets) {
  EXPECT_EQ(TCommonDeviceDetails::kSize, 90u);
  EXPECT_EQ(TGSMDetails::kSize, 86u);
  EXPECT_EQ(TGSMDeviceDetails::kSize, 176u);
  // The parts add up without padding: 90 + 86 = 176, then 256 for the e-mail field and 2 flag
  // bytes make 434. The 4-byte version in front gives 438.
  EXPECT_EQ(TDataServerDetails::kSize, 434u);
  EXPECT_EQ(TDeviceDetails::kSize, 438u);
  // Versions 1, 3 and 4 end on a part boundary (4 + 90, 4 + 176), while version 2 ends inside the
  // e-mail field. Unknown versions, negative ones included, fall back to 81.
  const std::pair<int, size_t> sizes[] = {{0, 81}, {1, 94}, {2, 389}, {3, 180},
                                          {4, 180}, {5, 438}, {6, 81}, {-1, 81}};
  for (auto [version, size] : sizes) EXPECT_EQ(DeviceDetailsSize(version), size) << version;
}

TEST_P(DeviceRecords, DataServerRecordRoundTripsAtItsOffsets) {
  TDeviceDetails d;
  d.ddver = 5;
  d.common() = SampleCommon();
  d.gsm().sn = "+46701234567";
  d.gsm().pin = 1234;
  d.gsm().apn = "online.telia.se";
  d.ds.email = "alarm@example.com";
  // The two flags differ so that swapping their bytes would be noticed.
  d.ds.clear_data = true;
  d.ds.new_data = false;
  const Bytes b = d.Encode();
  ASSERT_EQ(b.size(), 438u);
  EXPECT_EQ(GetLE32(&b[0]), 5u);
  EXPECT_EQ(b[4 + 90], 12);                      // gsm.sn length
  EXPECT_EQ(GetLEInt32(&b[4 + 90 + 33]), 1234);  // gsm.pin
  EXPECT_EQ(b[4 + 90 + 37], 15);                 // gsm.apn length
  EXPECT_EQ(b[4 + 176], 17);                     // email length
  EXPECT_EQ(b[4 + 432], 1);
  EXPECT_EQ(b[4 + 433], 0);
  EXPECT_EQ(TDeviceDetails::Decode(b), d);
}

TEST_P(DeviceRecords, StoredSizeFollowsVersion) {
  TDeviceDetails d;
  d.ddver = 3;
  d.common() = SampleCommon();
  d.gsm().apn = "apn";
  d.ds.email = "not stored in version 3";
  const Bytes b = d.Encode();
  ASSERT_EQ(b.size(), 180u);
  const TDeviceDetails back = TDeviceDetails::Decode(b);
  EXPECT_EQ(back.common(), d.common());
  EXPECT_EQ(back.gsm(), d.gsm());
  // Version 3 ends before the e-mail, so the text is lost on writing and decodes as empty.
  EXPECT_EQ(back.ds.email, "");

  // Version 1 stores the common part alone, and the GSM part comes back with its defaults.
  d.ddver = 1;
  ASSERT_EQ(d.Encode().size(), 94u);
  EXPECT_EQ(TDeviceDetails::Decode(d.Encode()).gsm(), TGSMDetails{});
}

TEST_P(DeviceRecords, ShortStoredRecordsRaise) {
  TDeviceDetails d;
  d.ddver = 5;
  Bytes b = d.Encode();
  // The version inside the record sets the required size, so 437 of 438 bytes are refused. The
  // next buffer is too short even for the 4-byte version.
  b.pop_back();
  EXPECT_THROW(TDeviceDetails::Decode(b), EDeviceRecordError);
  EXPECT_THROW(TDeviceDetails::Decode(Bytes{1, 0}), EDeviceRecordError);
  EXPECT_THROW(TCommonDeviceDetails::Decode(Bytes(89, 0)), EDeviceRecordError);
  // Writing checks its target as well: 10 bytes cannot take the 90-byte record.
  Bytes small(10);
  EXPECT_THROW(SampleCommon().EncodeTo(small), EDeviceRecordError);
}

TEST_P(DeviceRecords, OversizedLengthBytesAreClamped) {
  Bytes b(TCommonDeviceDetails::kSize, 'A');
  b[0] = 200;  // name claims more than its 64 characters
  b[81] = 255;  // password claims more than its 8 and more than the record holds
  const TCommonDeviceDetails c = TCommonDeviceDetails::Decode(b);
  EXPECT_EQ(c.name, std::string(64, 'A'));
  EXPECT_EQ(c.passwd, std::string(8, 'A'));

  // Version 2 stores only part of the e-mail field: its text ends with the record.
  Bytes v2(389, 'B');
  // Decode picks the size by this version. Of 389 bytes, 4 are the version and 177 lead up to and
  // include the e-mail's length byte, so 208 characters remain although the length claims 255.
  PutLE32(v2.data(), 2);
  v2[4 + 176] = 255;
  EXPECT_EQ(TDeviceDetails::Decode(v2).ds.email, std::string(389 - 4 - 177, 'B'));
}

// Overlong texts are cut without an error, and the length byte states what was kept: 64 of 100 and
// 8 of 9 characters.
TEST_P(DeviceRecords, LongTextsAreCutWhenWritten) {
  TCommonDeviceDetails c;
  c.name = std::string(100, 'x');
  c.passwd = "123456789";
  Bytes b(TCommonDeviceDetails::kSize, 0);
  c.EncodeTo(b);
  EXPECT_EQ(b[0], 64);
  EXPECT_EQ(b[81], 8);
  EXPECT_EQ(TCommonDeviceDetails::Decode(b).passwd, "12345678");
}

TEST_P(Cp1252, TableBothWays) {
  // All byte values but 0, including the five to which Windows-1252 assigns no character; these
  // must survive the round trip too.
  const Bytes all = [] {
    Bytes b;
    for (int i = 1; i < 256; ++i) b.push_back(static_cast<uint8_t>(i));
    return b;
  }();
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
  EXPECT_EQ(Cp1252ToUtf8(Bytes{0x80, 0x8A, 0x99, 0xE5}), "€Š™å");
  // Each byte of a broken sequence becomes its own '?', whereas a whole character without a 1252
  // code, such as the two-byte Ω, becomes one.
  EXPECT_EQ(Utf8ToCp1252("a\xE2\x82"), (Bytes{'a', '?', '?'}));  // cut sequence
  EXPECT_EQ(Utf8ToCp1252("Ω\xFF"), (Bytes{'?', '?'}));       // no 1252 code, bad byte
}

TEST_P(FeatureTexts, Table) {
  // Two features share this short name, so it cannot be turned back into a feature.
  EXPECT_EQ(FeatureShortName(TFeature::bvPAR2), "PARv3");
  EXPECT_EQ(FeatureShortName(TFeature::bvPAR3), "PARv3");
  EXPECT_EQ(FeatureShortName(TFeature::df16G), "PARv0");
  EXPECT_EQ(FeatureName(TFeature::dfAcc), "Acceleration (X, Y, Z)");
  EXPECT_EQ(FeatureName(TFeature::dfPressure), "Pressure");
  EXPECT_EQ(FeatureName(static_cast<TFeature>(32)), "?");
  EXPECT_EQ(FeaturesText({}, ", ", true), "");
  // The output follows the table's order, not the order given, and the last argument selects short
  // names.
  EXPECT_EQ(FeaturesText({TFeature::dfTemp, TFeature::dfAcc}, ", ", true), "Acc, Temp");
  EXPECT_EQ(FeaturesText({TFeature::dfRh, TFeature::dfZigbee}, "/", false), "Humidity/Zigbee");
}

TEST_P(FeatureTexts, StatusTexts) {
  EXPECT_EQ(ReadFlagText(0), "Data not read");
  // Any value tested other than 0 counts as read, whereas the EEPROM check accepts 1 alone and an
  // unknown run state gives an empty text.
  EXPECT_EQ(ReadFlagText(7), "Data read");
  EXPECT_EQ(CheckEEPROMText(1), "Valid");
  EXPECT_EQ(CheckEEPROMText(0), "Checksum failure");
  EXPECT_EQ(CheckEEPROMText(2), "Checksum failure");
  EXPECT_EQ(CheckRunText(0), "Memory not initialized");
  EXPECT_EQ(CheckRunText(1), "Memory initialized, not empty");
  EXPECT_EQ(CheckRunText(2), "Memory initialized and empty");
  EXPECT_EQ(CheckRunText(3), "");
}

TEST(TRSettings, StartsWithSoundDefaultsAndSeparatorIsNeverEmpty) {
  // The settings are static and shared by the whole process, so the test resets them before and
  // after.
  TTRSettings::Reset();
  EXPECT_EQ(TTRSettings::DataSeparator.str(), ";");
  EXPECT_TRUE(TTRSettings::UseNewDataParser);
  EXPECT_EQ(TTRSettings::ExcludeFirstAccTime, 2500);
  EXPECT_EQ(TTRSettings::SlopeRange, (TRect{-80, 2000, 80, 0}));
  TTRSettings::DataSeparator = "\t";
  EXPECT_EQ(TTRSettings::DataSeparator.First(), '\t');
  // The separator is a tab at this point, so ";" shows that an empty text brings back the default
  // and does not merely keep the old value.
  TTRSettings::DataSeparator = "";
  EXPECT_EQ(TTRSettings::DataSeparator.str(), ";");
  TTRSettings::Reset();
}

// TEST_P bodies run only for instantiated suites, so a new fixture of this kind needs its own
// line.
TAVRILON_LOCALES_AND_ZONES(DeviceRecords);
TAVRILON_LOCALES_AND_ZONES(Cp1252);
TAVRILON_LOCALES_AND_ZONES(FeatureTexts);

}  // namespace
}  // namespace tavrilon
