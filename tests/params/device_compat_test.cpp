/*
 * Checks how a device's features and details come out of fixed-size records, raw parameter blocks
 * and data sets of parameter items. The tests fill their input by hand, at fixed offsets or item
 * by item, run a conversion and compare the resulting name=value lines, whose order counts too.
 * Where there is a way back, the features are turned into a feature word or data items again and
 * compared with the input. The helpers only build input or run the migration; the checks are in
 * the tests.
 */
#include <gtest/gtest.h>

#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "params/device_details_migration.h"
#include "params_test_support.h"

namespace tavrilon {
namespace {

using Record = std::array<uint8_t, kOldDetailsRecordSize>;

// Writes a text field as a length byte at the offset followed by the characters, with no closing
// zero. A len of 0 or more replaces the true length, which makes a field whose length byte is
// wrong. Only the bytes of the text are overwritten, so the tail of a longer earlier text stays.
// The caller must keep offset + 1 + text size inside the record.
void PutText(Record& r, size_t at, const std::string& s, int len = -1) {
  r[at] = static_cast<uint8_t>(len < 0 ? static_cast<int>(s.size()) : len);
  std::copy(s.begin(), s.end(), r.begin() + static_cast<long>(at) + 1);
}
// Stores the lowest byte first: 4711 is 0x1267, so offset 69 gets 0x67, offset 70 gets 0x12, and
// 71 and 72 get 0.
void Put32(Record& r, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) r[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

TRDeviceDetailsPtr Migrated(const Record& r) {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  MigrateDeviceDetails(r, *d);
  return d;
}

TEST(DeviceDetailsMigrationTest, RecordsOfEachVersion) {
  // Version 1 (the unversioned record is read as one): name, serial, features.
  Record v1{};
  v1[0] = 1;
  // The length byte and up to 64 characters take bytes 4 to 68, so the field ends just before the
  // serial number at 69.
  PutText(v1, 4, "Truck 1");
  Put32(v1, 69, 4711);
  Put32(v1, 81, 0x207);  // bits 0, 1, 2 and 9
  TRDeviceDetailsPtr d = Migrated(v1);
  EXPECT_EQ(d->GetSerialNumber(), 4711);
  EXPECT_EQ(d->GetItems(), TVEStringList({"Name=Truck 1"}));  // empty password: no line
  EXPECT_EQ(d->GetFeatures()->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH=", "MaxG=10"}));

  // A length byte that does not match the text gives the default.
  Record bad = v1;
  // The six letters go over "Truck 1", whose last character stays, so the field holds seven
  // characters while its length byte says 10. The default name is built from the serial number.
  PutText(bad, 4, "Truck1", 10);
  EXPECT_EQ(Migrated(bad)->GetDetail("Name"), "Unit#4711");
  Record noZero = v1;
  PutText(noZero, 4, std::string(64, 'n'), 64);  // fills the field: valid
  EXPECT_EQ(Migrated(noZero)->GetDetail("Name"), std::string(64, 'n'));

  // Version 3: the GSM part, no server part.
  Record v3 = v1;
  v3[0] = 3;
  PutText(v3, 94, "+4670111");
  Put32(v3, 127, 1234);
  PutText(v3, 131, "internet");
  d = Migrated(v3);
  EXPECT_EQ(d->GetDetail("SN"), "+4670111");
  EXPECT_EQ(d->GetDetail("SIMPIN"), "1234");
  EXPECT_EQ(d->GetDetail("APN"), "internet");
  EXPECT_EQ(d->GetDetail("E-Mail"), "");
  EXPECT_EQ(d->GetDetail("ClearData"), "");

  // Version 5: the server part too.
  Record v5 = v3;
  v5[0] = 5;
  PutText(v5, 180, "a@b.c,d@e.f");
  v5[436] = 1;
  d = Migrated(v5);
  EXPECT_EQ(d->GetDetail("E-Mail"), "a@b.c,d@e.f");
  // A flag byte of 1 becomes the text -1. The next byte was left at zero, and NewData comes out as
  // 0.
  EXPECT_EQ(d->GetDetail("ClearData"), "-1");
  EXPECT_EQ(d->GetDetail("NewData"), "0");

  // Version 2: the e-mail field moves over the place of the APN, whose bytes
  // then hold e-mail text; that is no APN.
  Record v2 = v1;
  v2[0] = 2;
  // The 60 letters fill bytes 95 to 154 and so cover byte 131, where versions 3 and 5 keep the
  // length of the APN. Taken as a length, the letter there would mean 109.
  PutText(v2, 94, std::string(60, 'm'));
  PutText(v2, 350, "+4670222");
  Put32(v2, 383, 77);
  v2[388] = 1;
  d = Migrated(v2);
  EXPECT_EQ(d->GetDetail("E-Mail"), std::string(60, 'm'));
  EXPECT_EQ(d->GetDetail("SN"), "+4670222");
  EXPECT_EQ(d->GetDetail("SIMPIN"), "77");
  EXPECT_EQ(d->GetDetail("NewData"), "-1");
  EXPECT_EQ(d->GetDetail("APN"), "");

  // Only the version byte differs from a record that migrates, so the exception can come from
  // nothing else.
  Record v9 = v1;
  v9[0] = 9;
  try {
    Migrated(v9);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Migrating of old device details (version 9) not supported");
  }
}

TEST(DeviceDetailsMigrationTest, LegacyFeatureBits) {
  TRDeviceFeaturesPtr f = NewDeviceFeatures();
  // Seven bits are set (7, 12, 19, 22, 29, 30 and 31) and seven lines come out. Two of them are
  // INIv lines: the later one does not replace the earlier.
  FeatureSetToFeatures(TFeatures::FromBits(0xC0000000u | (1u << 12) | (1u << 19) | (1u << 22) | (1u << 29) | 0x80), *f);
  EXPECT_EQ(f->GetItems(), TVEStringList({"EXTSW=", "MaxG=100", "PARv=6", "INIv=1.2", "INIv=7", "ZIGBEE=",
                                          "PRESSURE="}));
  // Versions -1 and 0 differ here, so it matters which one a caller passes for an absent block.
  // DataToFeatures gives 63 for a data set without a PAR version, the size of version 0.
  EXPECT_EQ(UserDataSize(-1), 50);
  EXPECT_EQ(UserDataSize(0), 63);
  EXPECT_EQ(UserDataSize(5), 63);
  EXPECT_EQ(UserDataSize(6), 58);
  EXPECT_EQ(UserDataSize(7), 50);
  EXPECT_EQ(AccResolution(2.5), 0.01);
  EXPECT_EQ(AccResolution(25), 0.1);
}

// Builds a parameter set from block versions; a negative ini or par leaves that block out. The
// minor version is stored in byte 4 for INI version 1 alone, though it also goes into the block
// size. The word and the max G are set as decoded fields once the zero bytes are in place.
TTRDeviceParams ParamsOf(int ini, int minor, int par, uint16_t word, int16_t maxG) {
  TTRDeviceParams p;
  if (ini >= 0) {
    Bytes ib(RawIbSize(ini, minor), 0);
    if (ini == 1) ib[4] = static_cast<uint8_t>(minor);
    p.SetIbBytes(ini, ib);
  }
  if (par >= 0) p.SetPbBytes(par, Bytes(64, 0));
  p.pb.features = word;
  p.pb.max_g = maxG;
  return p;
}

TEST(DeviceCompatTest, FeaturesFromParameterBlocks) {
  struct Case {
    const char* what;
    int ini, minor, par;
    uint16_t word;
    int16_t maxG;
    TVEStringList lines;
  };
  // A raw max G of 0 reads as 25 and 1 as 2.5, while 10, 16 and 25 stand for themselves. With PAR
  // 6 the word decides on GSM and GPS. With PAR 5 both are there even for a word of 0, and in the
  // INI 1.x cases the minor version makes the difference.
  const Case cases[] = {
      {"INI 1.2: GSM, no GPS", 1, 2, 0, 0, 1,
       {"ACC=", "TEMP=", "RH=", "INIv=1.2", "PARv=0", "TILT=", "GSM=", "MaxG=2.5", "AccRes=0.01", "UD_SIZE=63"}},
      {"INI 1.3: GSM and GPS", 1, 3, 1, 0, 0,
       {"ACC=", "TEMP=", "RH=", "INIv=1.3", "PARv=1", "TILT=", "GSM=", "GPS=", "MaxG=25", "AccRes=0.1", "UD_SIZE=63"}},
      {"PAR 6 word 6: GSM and GPS", 7, 0, 6, 6, 10,
       {"ACC=", "TEMP=", "RH=", "INIv=7", "PARv=6", "ANGLE=", "EXTSW=", "GSM=", "GPS=", "MaxG=10", "AccRes=0.01", "UD_SIZE=58"}},
      {"PAR 6 word 1: GPS alone", 7, 0, 6, 1, 16,
       {"ACC=", "TEMP=", "RH=", "INIv=7", "PARv=6", "ANGLE=", "EXTSW=", "GPS=", "MaxG=16", "AccRes=0.02", "UD_SIZE=58"}},
      {"PAR 6 word bits", 6, 0, 6, 0x3F76, 25,
       {"ACC=", "TEMP=", "RH=", "INIv=6", "PARv=6", "ANGLE=", "EXTSW=", "GSM=", "GPS=", "ZIGBEE=", "ZIGBEE_AUTO=",
        "PRESSURE=", "TEMP_DS620=", "EXT_INTERVAL=", "BLUETOOTH=", "SCANNER=", "FLIGHTMODE=", "DVA=", "MaxG=25",
        "AccRes=0.1", "UD_SIZE=58"}},
      {"PAR 5: GSM and GPS whatever the word", 5, 0, 5, 0, 1,
       {"ACC=", "TEMP=", "RH=", "INIv=5", "PARv=5", "ANGLE=", "EXTSW=", "GSM=", "GPS=", "MaxG=2.5", "AccRes=0.01",
        "UD_SIZE=63"}},
  };
  for (const auto& c : cases) {
    TRDeviceFeaturesPtr f = NewDeviceFeatures();
    DeviceParamsToFeatures(ParamsOf(c.ini, c.minor, c.par, c.word, c.maxG), *f);
    EXPECT_EQ(f->GetItems(), c.lines) << c.what << ": " << f->GetItems().CommaText();
    // Masking with the input word ignores bits that features add from the versions, as GSM and GPS
    // do for PAR 5. Bit 0 is not expected back: word 1 gives GPS, yet the new word has bit 0
    // clear.
    EXPECT_EQ(FeaturesWord(*f) & c.word, c.word & ~1) << c.what;
  }
}

TEST(DeviceCompatTest, FeaturesFromAndToDataItems) {
  // No PAR items: tilt, and the user data size of an absent block.
  TDataSet empty;
  TRDeviceFeaturesPtr f = NewDeviceFeatures();
  DataToFeatures(empty, *f);
  // Without a max G item there is no MaxG line, but the resolution is still given, as 0.1.
  EXPECT_EQ(f->GetItems(), TVEStringList({"ACC=", "TEMP=", "RH=", "TILT=", "AccRes=0.1", "UD_SIZE=63"}));

  TDataSet d;
  d.Add(PAR_BlockVersion, TValue::Ordinal(6, TOrdinalType::Integer));
  d.Add(PAR_MaxG, TValue::Float(10));
  d.Add(PAR_ACC_Enabled, TValue::Ordinal(1, TOrdinalType::Boolean));
  d.Add(PAR_RH_Enabled, TValue::Ordinal(0, TOrdinalType::Boolean));
  d.Add(PAR_PRESSURE_Enabled, TValue::Ordinal(1, TOrdinalType::Boolean));
  d.Add(PAR_GSM_Enabled, TValue::Ordinal(1, TOrdinalType::Boolean));
  d.Add(INI_BlockVersion, TValue::Ordinal(7, TOrdinalType::Integer));
  // The set still holds the lines of the empty data set; TEMP, RH and TILT must go, so the
  // conversion has to start afresh and not add to what is there.
  DataToFeatures(d, *f);
  EXPECT_EQ(f->GetItems(), TVEStringList({"ACC=", "INIv=7", "PARv=6", "EXTSW=", "GSM=", "PRESSURE=", "MaxG=10",
                                          "AccRes=0.01", "UD_SIZE=58"}));

  struct Case {
    const char* iniv;
    int32_t block;
    int64_t minor;  // -1: no minor item
  };
  // "1.2" splits into block 1 and minor 2. "1" still gets a minor item, 0, and must read back as
  // "1", not "1.0". "8" gets no minor item at all.
  for (const Case& c : {Case{"1.2", 1, 2}, Case{"8", 8, -1}, Case{"1", 1, 0}}) {
    TRDeviceFeaturesPtr g = NewDeviceFeatures();
    g->SetItems(TVEStringList{"PARv=6", "GPS=", "MaxG=2.5", "AccRes=0.01", std::string("INIv=") + c.iniv});
    TDataSet out;
    FeaturesToData(*g, out);
    EXPECT_EQ(out.FindDataItemValue(INI_BlockVersion).AsOrdinal(), c.block) << c.iniv;
    TValue minor;
    EXPECT_EQ(out.FindDataItemValue(INI_MinorVersion, minor), c.minor >= 0) << c.iniv;
    if (c.minor >= 0) {
      EXPECT_EQ(minor.AsInt64(), c.minor) << c.iniv;
    }
    EXPECT_EQ(out.FindDataItemValue(PAR_BlockVersion).AsOrdinal(), 6);
    EXPECT_TRUE(out.FindDataItemValue(PAR_GPS_Enabled).AsBoolean());
    EXPECT_FALSE(out.FindDataItemValue(PAR_GSM_Enabled).AsBoolean());
    EXPECT_EQ(out.FindDataItemValue(PAR_MaxG).AsFloat(), 2.5);
    // And back: the same version features.
    TRDeviceFeaturesPtr h = NewDeviceFeatures();
    DataToFeatures(out, *h);
    EXPECT_EQ(h->GetFeature("INIv"), c.iniv);
    EXPECT_EQ(h->GetFeature("MaxG"), "2.5");
  }
}

}  // namespace
}  // namespace tavrilon
