// A whole recording (parameters, start settings, schedule, measurements, status,
// remarks) parses to exactly the expected items.
#include <gtest/gtest.h>

#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;

Bytes FixtureFile() {
  Parameters par;
  par.programVersion = 210;
  par.serialNumber = 123456;
  par.maxGCode = 16;
  par.pin = 1234;
  par.features = 0x0045;
  par.memoryLimit = 2;
  par.password = "secret";
  par.customText = "ACME";
  par.extSwDesc = "Door";

  StartSettings ini;
  ini.start = DosTime(2024, 3, 1, 8, 0, 0);
  ini.stop = DosTime(2024, 9, 1, 8, 0, 0);
  ini.flags = 0x2106;
  ini.sensors = 0x014B;
  ini.tempInterval = 60;
  ini.humidInterval = 120;
  ini.gpsInterval = 300;
  ini.angleInterval = 30;
  ini.accLevelX = 100;
  ini.accLevelY = 150;
  ini.accLevelZ = 200;
  ini.angleDifX = 5;
  ini.angleDifY = 6;
  ini.angleDifZ = 7;
  ini.accAlarmLevel = 250;
  ini.accAlarmTime = 10;
  ini.tempHigh = 300;
  ini.tempLow = -55;
  ini.humidHigh = 80;
  ini.humidLow = 20;
  ini.horizonX = 3;
  ini.horizonY = -4;
  ini.gsmNumber = "+46701234567";
  ini.apn = "internet.example";
  ini.backupNumber = "+46709876543";
  ini.accAlarmLevelX = 100;
  ini.accAlarmLevelY = 200;
  ini.accAlarmLevelZ = 300;
  ini.accAlarmTimeX = 11;
  ini.accAlarmTimeY = 12;
  ini.accAlarmTimeZ = 13;
  ini.pressureInterval = 600;
  ini.pressureHigh = 1100;
  ini.pressureLow = 900;
  ini.pressureTemp = 215;
  ini.pressureFact = 15;
  for (uint8_t i = 0; i < 5; ++i) ini.alarmIntervals[i] = static_cast<uint8_t>(i + 1);
  ini.dvaTriggLevel = 75;

  std::vector<Condition> ggv = {{0x10101, 3600, 0, 0},
                                {0x20000 | 0x40000 | 0x200 | 0x2 | 0x1, -1, static_cast<int16_t>(0x8005), 0x78}};

  DatRecordBuilder dat(2);
  dat.Record(DosTime(2024, 3, 1, 8, 0, 0), {dat::SensorDef(1001, 0x03), dat::SensorDef(1002, 0x40)});
  dat.Record(DosTime(2024, 3, 1, 8, 1, 0),
             {dat::SensorId(1), dat::Temp(-15), dat::Humid(455), dat::Status(0x9), dat::Pressure(1013),
              dat::Angle2(10, -20), dat::Acc(250, -100, 50, 12, 8, 5), dat::Extra("T5740.1234N 01158.5678E")});

  Status sta;
  sta.checkRun = 1;
  sta.checkEeprom = 1;
  sta.readFlag = 1;
  sta.mainBatteryMv = 3600;
  sta.memSize = 131072;
  sta.backupBatteryMv = 3000;
  sta.usedSize = 5000;

  return Cat({Block("PAR", 8, ParametersPayload(par, 8)), Block("INI", 10, StartSettingsPayload(ini, 10)),
              Block("GGV", 1, SchedulePayload(ggv)), dat.Blocks(), Block("STA", 2, StatusPayload(sta, 2)),
              Block("REM", 2, RemarksPayload({{45352.5, 21.5, 0.25, 0.5, "Door opened"}}, 2))});
}

TEST(RecordingFixture, ParsesToTheExpectedItemSequence) {
  const std::vector<std::string> expected = {
      "DIT_BlockHeader PARv8 (140 bytes)",
      "PAR_BlockVersion 8",
      "PAR_ProgramVersion 210",
      "PAR_BiosVersion 3",
      "PAR_PICVersion 4",
      "PAR_SerialNumber 123456",
      "PAR_MaxG 16",
      "PAR_PINCode 1234",
      "PAR_MemoryLimit 131072",
      "PAR_Password secret",
      "PAR_GPS_Enabled True",
      "PAR_GPS_4800 True",
      "PAR_RH_Enabled True",
      "PAR_ANGLE_Enabled True",
      "PAR_TEMP_Enabled True",
      "PAR_ACC_Enabled True",
      "PAR_GSM_Enabled True",
      "PAR_ZIGBEE_Enabled False",
      "PAR_ZIGBEE_AUTO_Enabled False",
      "PAR_PRESSURE_Enabled True",
      "PAR_EXT_INTERVAL_Enabled False",
      "PAR_BLUETOOTH_Enabled False",
      "PAR_TEMP_DS620_Enabled False",
      "PAR_SCANNER_Enabled False",
      "PAR_FLIGHTMODE_SUPPORT_Enabled False",
      "PAR_DVA_SUPPORT_Enabled False",
      "PAR_AccParX k1:100 s:1 k2:2 bias:3 ettG:4 sleep:5/6",
      "PAR_AccParY k1:0 s:0 k2:0 bias:0 ettG:0 sleep:0/0",
      "PAR_AccParZ k1:0 s:0 k2:0 bias:0 ettG:0 sleep:0/0",
      "PAR_CustomText ACME",
      "PAR_ExtSwDesc Door",
      "DIT_BlockHeader INIv10 (255 bytes)",
      "INI_BlockVersion 10",
      "PAR_AngleRes 1",
      "INI_StartMode smTimestamp",
      "INI_Start 2024-03-01 08:00:00",
      "INI_StopMode smTimestamp",
      "INI_Stop 2024-09-01 08:00:00",
      "INI_AccEnabled True",
      "INI_AccX True",
      "INI_AccY True",
      "INI_AccZ False",
      "INI_TempEnabled True",
      "INI_RhEnabled False",
      "INI_AngleEnabled False",
      "INI_GPSEnabled True",
      "INI_ExtSwEnabled False",
      "INI_GPSAcc True",
      "INI_GPSTemp True",
      "INI_GPSRh False",
      "INI_AngleAcc False",
      "INI_GPSAngle False",
      "INI_GPSExtSw False",
      "INI_GPSSpeed False",
      "INI_GSMAcc True",
      "INI_GSMTemp False",
      "INI_GSMRh False",
      "INI_GSMAngle False",
      "INI_GSMExtSw False",
      "INI_TempI 60",
      "INI_RhI 120",
      "INI_GPSI 300",
      "INI_AngleI 30",
      "INI_AngleX 5",
      "INI_AngleY 6",
      "INI_AngleZ 7",
      "INI_AccRegLimitX 2",
      "INI_AccRegLimitY 3",
      "INI_AccRegLimitZ 4",
      "INI_AccAlarmLevel 5",
      "INI_AccAlarmTime 10",
      "INI_TempHigh 30",
      "INI_TempLow -5.5",
      "INI_RhHigh 80",
      "INI_RhLow 20",
      "INI_AngleHorizonX 3",
      "INI_AngleHorizonY -4",
      "INI_GSMNumber +46701234567",
      "INI_GPRS_APN internet.example",
      "INI_GSMBackupNumber +46709876543",
      "INI_AccAlarmLevelX 2",
      "INI_AccAlarmLevelY 4",
      "INI_AccAlarmLevelZ 6",
      "INI_AccAlarmTimeX 11",
      "INI_AccAlarmTimeY 12",
      "INI_AccAlarmTimeZ 13",
      "INI_PressureEnabled True",
      "INI_DVAEnabled False",
      "INI_GSMPressure True",
      "INI_GPSPressure False",
      "INI_PressureI 600",
      "INI_PressureHigh 1100",
      "INI_PressureLow 900",
      "INI_PressureTemp 21.5",
      "INI_PressureFact 1.5",
      "INI_ExtSwAlarmInterval 1",
      "INI_TempAlarmInterval 2",
      "INI_RhAlarmInterval 3",
      "INI_AngleAlarmInterval 4",
      "INI_PressureAlarmInterval 5",
      "INI_DVATriggLevel 1.5",
      "DIT_BlockHeader GGVv1 (24 bytes)",
      "GGV_BlockVersion 1",
      "GGV_Data 1h: On [Acc] ",
      "GGV_Data Infinity: 2m/5m [Temp] + GPS GPS-Always-ON",
      "DIT_BlockHeader DATv2 (82 bytes)",
      "DAT_BlockVersion 2",
      "DAT_SensorDef Sensor: [Temp, Humid][1001]",
      "DAT_SensorDef Sensor: [Pressure][1002]",
      "DAT_SensorID 1",
      "DAT_TempData 2024-03-01 08:01:00: -1.5",
      "DAT_HumidData 2024-03-01 08:01:00: 45.5",
      "DAT_StatusBitsData 2024-03-01 08:01:00: [Reset, Ext Sw Closed]",
      "DAT_PressureData 2024-03-01 08:01:00: 1013",
      "DAT_AngleData 2024-03-01 08:01:00: X:10 Y:-20 Z:0",
      "DAT_AccData 2024-03-01 08:01:00: 5.00 G 12 ms (X:5.00 G 12 ms Y:-2.00 G 8 ms Z:1.00 G 5 ms)",
      "DAT_ExtraData 2024-03-01 08:01:00: T5740.1234N 01158.5678E",
      "DAT_PositionData 2024-03-01 08:01:00: T5740.1234N 01158.5678E",
      "DIT_BlockHeader STAv2 (18 bytes)",
      "STA_BlockVersion 2",
      "STA_CheckRun crDataAvailable",
      "STA_CheckEEPROM ceValid",
      "STA_ReadFlag rfDataRead",
      "STA_MemorySize 131072",
      "STA_MainBattery 3.6",
      "STA_BackupBattery 3",
      "STA_UsedSize 5000",
      "DIT_BlockHeader REMv2 (75 bytes)",
      "REM_BlockVersion 2",
      "REM_CommentEntry 2024-03-01 12:00:00: [21.50] \"Door opened\"",
  };
  for (const char* loc : test::kTestLocales) {
    test::ScopedLocale locale(loc);
    EXPECT_EQ(test::ParseLines(FixtureFile()), expected) << "under " << loc;
  }
}

TEST(RecordingFixture, LookupsUseTheFirstItemOfEachType) {
  auto data = test::ParseBytes(FixtureFile());
  EXPECT_EQ(data->FindDataItemValue(PAR_SerialNumber).AsOrdinal(), 123456);
  EXPECT_EQ(data->FindDataItemValue(PAR_MaxG).AsFloat(), 16.0);
  EXPECT_EQ(data->FindDataItem(DAT_TempData).Timestamp(), EncodeDateTime(2024, 3, 1, 8, 1, 0, 0));
  EXPECT_EQ(data->FindDataItem(DAT_TempData).Data().AsFloat(), -1.5);
  std::shared_ptr<TDAT_AccDataValue> acc;
  ASSERT_TRUE(data->FindDataItemValue(DAT_AccData, acc));
  EXPECT_EQ(acc->GetMaxValue(), 5.0f);
  EXPECT_EQ(acc->GetLength(), 12);
  EXPECT_EQ(acc->GetY(), (TDAT_AccValue{-2.0f, 8}));
  TAccRecord raw{};
  ASSERT_TRUE(data->FindDataItem(DAT_AccData).AccData(raw));
  EXPECT_EQ(raw.x, 5.0f);
  EXPECT_EQ(raw.lz, 5);
  int16_t x = 0, y = 0, z = 0;
  ASSERT_TRUE(data->FindDataItem(DAT_AngleData).AngleData(x, y, z));
  EXPECT_EQ(y, -20);
  TDAT_StatusBits bits = 0;
  ASSERT_TRUE(data->FindDataItem(DAT_StatusBitsData).StatusBits(bits));
  EXPECT_EQ(bits, SetBit(TDAT_StatusBit::sbReset) | SetBit(TDAT_StatusBit::sbExtSwClosed));
  EXPECT_FALSE(data->FindDataItem(DAT_TempData).AccData(raw));
  EXPECT_FALSE(data->FindDataItem(DIT_Error));
  EXPECT_FALSE(data->FindDataItem(DIT_Warning));
}

}  // namespace
}  // namespace tavrilon
