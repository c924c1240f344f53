// A whole recording (parameters, start settings, schedule, measurements, status,
// remarks) parses to exactly the expected items.
#include <gtest/gtest.h>

#include "datamodel_test_support.h"

namespace tavrilon {
namespace {

using namespace recording;
using test::Cat;

// Puts PAR first because the acceleration range it gives scales the raw levels in the INI and DAT
// blocks behind it. With maxGCode 16 a raw level is divided by 50, so 100 reads as 2 G and 250 as
// 5 G. Fields not set here, such as the BIOS version 3 and the X axis parameters, take the
// builder's defaults and still appear in the expected lines, so changing those defaults breaks the
// fixture test.
Bytes FixtureFile() {
  Parameters par;
  par.programVersion = 210;
  par.serialNumber = 123456;
  par.maxGCode = 16;
  par.pin = 1234;
  par.features = 0x0045;
  // Counted in units of 65536: 2 comes back as PAR_MemoryLimit 131072.
  par.memoryLimit = 2;
  par.password = "secret";
  par.customText = "ACME";
  par.extSwDesc = "Door";

  StartSettings ini;
  ini.start = DosTime(2024, 3, 1, 8, 0, 0);
  ini.stop = DosTime(2024, 9, 1, 8, 0, 0);
  // Four bits are set, and four of the GPS and GSM items come back True: GPSAcc, GPSTemp, GSMAcc
  // and GSMPressure.
  ini.flags = 0x2106;
  // The five set bits answer for acceleration X and Y, temperature, GPS and pressure.
  // INI_AccEnabled is True as well without a bit of its own, since it follows from the axes.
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
  // Temperature limits are tenths of a degree, so 300 reads as 30 and -55 as -5.5. The humidity
  // limits below are whole numbers, unlike measured humidity in the DAT block, where 455 reads as
  // 45.5.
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
  // Gives the five intervals the values 1 to 5, so a mix-up of their order (external switch,
  // temperature, humidity, angle, pressure) shows in the expected lines.
  for (uint8_t i = 0; i < 5; ++i) ini.alarmIntervals[i] = static_cast<uint8_t>(i + 1);
  // Scaled like the acceleration levels: 75 / 50 gives 1.5.
  ini.dvaTriggLevel = 75;

  // The second field is the duration in seconds: 3600 prints as 1h and -1 as Infinity. In the
  // second condition 0x8005 is 5 with the top bit set, which marks minutes and prints as 5m, while
  // 0x78 is 120 plain seconds and prints as 2m.
  std::vector<Condition> ggv = {{0x10101, 3600, 0, 0},
                                {0x20000 | 0x40000 | 0x200 | 0x2 | 0x1, -1, static_cast<int16_t>(0x8005), 0x78}};

  DatRecordBuilder dat(2);
  // Sensor definitions yield items without a time in their text, unlike the measurements of the
  // next record. The mask 0x03 names two quantities, Temp and Humid, and 0x40 names Pressure.
  dat.Record(DosTime(2024, 3, 1, 8, 0, 0), {dat::SensorDef(1001, 0x03), dat::SensorDef(1002, 0x40)});
  // Measurements in one record share its time. The two-axis angle gets Z 0, and the acceleration
  // item takes its peak and length from X, the largest axis: 250 / 50 = 5 G for 12 ms. The extra
  // text yields two items, the raw DAT_ExtraData and, because it begins with T, a DAT_PositionData
  // with the same text.
  dat.Record(DosTime(2024, 3, 1, 8, 1, 0),
             {dat::SensorId(1), dat::Temp(-15), dat::Humid(455), dat::Status(0x9), dat::Pressure(1013),
              dat::Angle2(10, -20), dat::Acc(250, -100, 50, 12, 8, 5), dat::Extra("T5740.1234N 01158.5678E")});

  Status sta;
  sta.checkRun = 1;
  sta.checkEeprom = 1;
  sta.readFlag = 1;
  // Battery values are millivolts and come back as volts, here 3.6.
  sta.mainBatteryMv = 3600;
  sta.memSize = 131072;
  sta.backupBatteryMv = 3000;
  sta.usedSize = 5000;

  return Cat({Block("PAR", 8, ParametersPayload(par, 8)), Block("INI", 10, StartSettingsPayload(ini, 10)),
              Block("GGV", 1, SchedulePayload(ggv)), dat.Blocks(), Block("STA", 2, StatusPayload(sta, 2)),
              Block("REM", 2, RemarksPayload({{45352.5, 21.5, 0.25, 0.5, "Door opened"}}, 2))});
}

// Compares the whole list, so a missing, additional or reordered item fails the test just as a
// wrong value does. Block sizes in the header lines count the payload without the header: two
// 12-byte conditions make GGV 24 bytes.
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
  // Number and date texts must not follow the locale: -1.5 has to keep its decimal point where the
  // locale would write a comma. The file is built and parsed anew under each locale.
  for (const char* loc : test::kTestLocales) {
    test::ScopedLocale locale(loc);
    EXPECT_EQ(test::ParseLines(FixtureFile()), expected) << "under " << loc;
  }
}

// An older recording: PAR v5, INI v1.3, DAT v1, STA v1, REM v1.
Bytes Version1File() {
  Parameters par;
  par.programVersion = 150;
  par.serialNumber = 2222;
  par.maxGCode = 0;  // 25 G
  par.pin = 42;
  par.memoryLimit = 3;
  par.customText = "OLD";
  par.extSwDesc = "Lid";

  StartSettings ini;
  ini.minor = 3;
  ini.start = DosTime(2020, 1, 2, 3, 4, 6);
  // A stop time of 0 suppresses the INI_Stop item, while INI_StopMode is still reported.
  ini.stop = 0;
  ini.sensors = 0x99;
  ini.flags = 0x000A;
  ini.tempInterval = 60;
  ini.humidInterval = 120;
  // At 25 G a raw level is divided by 10, so 50 reads as 5 G and the alarm level 250 as 25 G. The
  // Z level is left unset and reads as 0.
  ini.accLevelX = 50;
  ini.accLevelY = 100;
  ini.accAlarmLevel = 250;
  ini.tiltLevel = 2;
  ini.tempHigh = 250;
  ini.humidHigh = 90;
  ini.tempLow = -100;
  ini.humidLow = 10;
  ini.gsmNumber = "+4670";
  ini.gpsInterval = 600;

  DatRecordBuilder dat(1);
  // In a version 1 block the sensor id and the pressure yield no items, yet the entries after them
  // must still be read correctly. The angle word packs three signed 5-bit fields in steps of 15
  // degrees: 31 means -1 and gives X -15, 2 gives Y 30 and 1 gives Z 15. Status bits are numbered
  // differently from version 2: 0x3 here means external switch closed and changed.
  dat.Record(DosTime(2020, 1, 2, 3, 10, 0),
             {dat::Temp(215), dat::SensorId(4), dat::Humid(455), dat::Status(0x3), dat::Pressure(1000),
              dat::AngleWord(0x7C00 | (2 << 5) | 1), dat::Acc(-250, 30, 0, 7, 3, 1)});
  dat.Record(DosTime(2020, 1, 2, 3, 12, 0), {dat::Extra("Msg")});

  Status sta;
  sta.checkRun = 2;
  sta.checkEeprom = 0;
  sta.readFlag = 0;
  sta.mainBatteryMv = 3300;
  sta.memSize = 65536;
  sta.backupBatteryMv = 2900;

  return Cat({Block("PAR", 5, ParametersPayload(par, 5)), Block("INI", 1, StartSettingsPayload(ini, 1)),
              dat.Blocks(), Block("STA", 1, StatusPayload(sta, 1)),
              Block("REM", 1, RemarksPayload({{43832.5, -3, 0.5, 0.25, "Bump"}}, 1))});
}

// The oldest recording: PAR v0 with biases, INI v0, DAT v0, STA v0, REM v0.
Bytes Version0File() {
  Parameters par;
  par.programVersion = 40;
  par.serialNumber = 1111;
  par.maxGCode = 1;  // 2.5 G: version 0 measurements divide by 100
  par.pin = 7;
  // Makes PAR_BiasValid True. The biases below are then subtracted from the raw axis values of the
  // version 0 measurements.
  par.hasBias = 0xA893;
  par.xBias = 5;
  par.yBias = 6;
  par.zBias = 7;
  par.customText = "V0";
  par.x = {3, 0, 0};

  StartSettings ini;
  ini.start = DosTime(2019, 6, 7, 8, 0, 0);
  ini.stop = DosTime(2019, 7, 7, 8, 0, 0);
  ini.sensors = 0x1F;
  ini.tempInterval = 30;
  ini.humidInterval = 90;
  // The version 0 INI block reports a PAR_MaxG of 25 itself and divides its levels by 10, so 25
  // reads as 2.5 G, whatever range the PAR block gave.
  ini.accLevelX = 25;
  ini.accLevelY = 30;
  ini.accLevelZ = 35;
  ini.accAlarmLevel = 40;
  ini.tiltLevel = 1;
  ini.tempHigh = 300;
  ini.humidHigh = 85;
  ini.tempLow = -50;
  ini.humidLow = 15;

  DatRecordBuilder dat(0);
  // The humidity entry also carries a status, which comes out before the humidity. The two raw
  // entries ahead of the acceleration yield a single status item between them, and the 0xEE filler
  // appears nowhere. The peak is stored separately and takes no bias: 250 / 100 = 2.50 G. The axes
  // do: (105 - 5) / 100 = 1.00, (-94 - 6) / 100 = -1.00 and (7 - 7) / 100 = 0.00, all sharing the
  // length 20 ms.
  dat.Record(DosTime(2019, 6, 7, 8, 0, 30),
             {dat::V0Temp(215), dat::V0Humid(455, 3), dat::V0Temp(-15), {0x00, 0x64},
              Cat({Bytes{0x02, 0xA0}, Bytes(6, 0xEE)}), dat::V0Acc(250, 105, -94, 7, 20)});
  dat.Record(DosTime(2019, 6, 7, 8, 1, 0), {dat::V0Extra("E7")});

  Status sta;
  sta.checkRun = 1;
  sta.mainBatteryMv = 3100;
  sta.memSize = 32768;
  sta.readFlag = 1;

  return Cat({Block("PAR", 0, ParametersPayload(par, 0)), Block("INI", 0, StartSettingsPayload(ini, 0)),
              dat.Blocks(), Block("STA", 0, StatusPayload(sta, 0)),
              Block("REM", 0, RemarksPayload({{43623.25, 12.5, 0, 0, "Old note"}}, 0))});
}

// The item order and the set of items depend on the block version. For example, STA_BackupBattery
// is missing in version 0 and STA_UsedSize in both, so each version needs its own full list.
TEST(RecordingFixture, OlderVersionsParseToTheExpectedItemSequence) {
  const std::vector<std::string> version1 = {
      "DIT_BlockHeader PARv5 (132 bytes)",
      "PAR_BlockVersion 5",
      "PAR_ProgramVersion 150",
      "PAR_SerialNumber 2222",
      "PAR_RH_Enabled True",
      "PAR_ANGLE_Enabled True",
      "PAR_TEMP_Enabled True",
      "PAR_ACC_Enabled True",
      "PAR_MaxG 25",
      "PAR_PINCode 42",
      "PAR_MemoryLimit 196608",
      "PAR_CustomText OLD",
      "PAR_ExtSwDesc Lid",
      "PAR_AccParX k1:100 s:1 k2:2 bias:3 ettG:4 sleep:5/6",
      "PAR_AccParY k1:0 s:0 k2:0 bias:0 ettG:0 sleep:0/0",
      "PAR_AccParZ k1:0 s:0 k2:0 bias:0 ettG:0 sleep:0/0",
      "DIT_BlockHeader INIv1 (102 bytes)",
      "INI_BlockVersion 1",
      "INI_MinorVersion 3",
      "INI_StartMode smTimestamp",
      "INI_Start 2020-01-02 03:04:06",
      "INI_StopMode smTimestamp",
      "INI_AccEnabled True",
      "INI_AccX True",
      "INI_AccY False",
      "INI_AccZ False",
      "INI_TempEnabled True",
      "INI_RhEnabled True",
      "INI_TiltEnabled False",
      "INI_NewAcc True",
      "INI_GPSAcc True",
      "INI_GPSTemp False",
      "INI_GPSRh True",
      "INI_TempI 60",
      "INI_RhI 120",
      "INI_AccRegLimitX 5",
      "INI_AccRegLimitY 10",
      "INI_AccRegLimitZ 0",
      "INI_AccAlarmLevel 25",
      "INI_TiltLevel tlVibration",
      "INI_TempHigh 25",
      "INI_TempLow -10",
      "INI_RhHigh 90",
      "INI_RhLow 10",
      "INI_GSMNumber +4670",
      "INI_GPSI 600",
      "DIT_BlockHeader DATv1 (44 bytes)",
      "DAT_BlockVersion 1",
      "DAT_TempData 2020-01-02 03:10:00: 21.5",
      "DAT_HumidData 2020-01-02 03:10:00: 45.5",
      "DAT_StatusBitsData 2020-01-02 03:10:00: [Ext Sw Closed, Ext Sw Changed]",
      "DAT_AngleData 2020-01-02 03:10:00: X:-15 Y:30 Z:15",
      "DAT_AccData 2020-01-02 03:10:00: -25.00 G 7 ms (X:-25.00 G 7 ms Y:3.00 G 3 ms Z:0.00 G 1 ms)",
      "DAT_ExtraData 2020-01-02 03:12:00: Msg",
      "DAT_MessageData 2020-01-02 03:12:00: Msg",
      "DIT_BlockHeader STAv1 (14 bytes)",
      "STA_BlockVersion 1",
      "STA_CheckRun crMemoryInitializedAndEmpty",
      "STA_CheckEEPROM ceChecksumFailure",
      "STA_ReadFlag rfDataNotRead",
      "STA_MemorySize 65536",
      "STA_MainBattery 3.3",
      "STA_BackupBattery 2.9",
      "DIT_BlockHeader REMv1 (67 bytes)",
      "REM_BlockVersion 1",
      R"(REM_CommentEntry 2020-01-02 12:00:00: [-3.00] "Bump")",
  };
  const std::vector<std::string> version0 = {
      "DIT_BlockHeader PARv0 (132 bytes)",
      "PAR_BlockVersion 0",
      "PAR_ProgramVersion 40",
      "PAR_SerialNumber 1111",
      "PAR_RH_Enabled True",
      "PAR_TEMP_Enabled True",
      "PAR_ACC_Enabled True",
      "PAR_MaxG 2.5",
      "PAR_PINCode 7",
      "PAR_BiasValid True",
      "PAR_XBias 5",
      "PAR_YBias 6",
      "PAR_ZBias 7",
      "PAR_CustomText V0",
      "PAR_AccParX k1:3 s:0 k2:0 bias:0 ettG:0 sleep:0/0",
      "PAR_AccParY k1:0 s:0 k2:0 bias:0 ettG:0 sleep:0/0",
      "PAR_AccParZ k1:0 s:0 k2:0 bias:0 ettG:0 sleep:0/0",
      "DIT_BlockHeader INIv0 (25 bytes)",
      "INI_BlockVersion 0",
      "INI_StartMode smTimestamp",
      "INI_Start 2019-06-07 08:00:00",
      "INI_StopMode smTimestamp",
      "INI_Stop 2019-07-07 08:00:00",
      "INI_AccEnabled True",
      "INI_AccX True",
      "INI_AccY True",
      "INI_AccZ True",
      "INI_TempEnabled True",
      "INI_RhEnabled True",
      "INI_TiltEnabled False",
      "INI_NewAcc False",
      "INI_TempI 30",
      "INI_RhI 90",
      "PAR_MaxG 25",
      "INI_AccRegLimitX 2.5",
      "INI_AccRegLimitY 3",
      "INI_AccRegLimitZ 3.5",
      "INI_AccAlarmLevel 4",
      "INI_TiltLevel tlNormal",
      "INI_TempHigh 30",
      "INI_TempLow -5",
      "INI_RhHigh 85",
      "INI_RhLow 15",
      "DIT_BlockHeader DATv0 (41 bytes)",
      "DAT_BlockVersion 0",
      "DAT_TempData 2019-06-07 08:00:30: 21.5",
      "DAT_StatusBitsData 2019-06-07 08:00:30: [Vibration]",
      "DAT_HumidData 2019-06-07 08:00:30: 45.5",
      "DAT_TempData 2019-06-07 08:00:30: -1.5",
      "DAT_StatusBitsData 2019-06-07 08:00:30: [Reset, Upside Down]",
      "DAT_AccData 2019-06-07 08:00:30: 2.50 G 20 ms (X:1.00 G 20 ms Y:-1.00 G 20 ms Z:0.00 G 20 ms)",
      "DAT_ExtraData 2019-06-07 08:01:00: E7",
      "DAT_ErrorData 2019-06-07 08:01:00: E7",
      "DIT_BlockHeader STAv0 (12 bytes)",
      "STA_BlockVersion 0",
      "STA_CheckRun crDataAvailable",
      "STA_CheckEEPROM ceValid",
      "STA_ReadFlag rfDataRead",
      "STA_MemorySize 32768",
      "STA_MainBattery 3.1",
      "DIT_BlockHeader REMv0 (75 bytes)",
      "REM_BlockVersion 0",
      R"(REM_CommentEntry 2019-06-07 06:00:00: [12.50] "Old note")",
  };
  EXPECT_EQ(test::ParseLines(Version1File()), version1);
  EXPECT_EQ(test::ParseLines(Version0File()), version0);
}

TEST(RecordingFixture, LookupsUseTheFirstItemOfEachType) {
  auto data = test::ParseBytes(FixtureFile());
  EXPECT_EQ(data->FindDataItemValue(PAR_SerialNumber).AsOrdinal(), 123456);
  EXPECT_EQ(data->FindDataItemValue(PAR_MaxG).AsFloat(), 16.0);
  EXPECT_EQ(data->FindDataItem(DAT_TempData).Timestamp(), EncodeDateTime(2024, 3, 1, 8, 1, 0, 0));
  EXPECT_EQ(data->FindDataItem(DAT_TempData).Data().AsFloat(), -1.5);
  std::shared_ptr<TDAT_AccDataValue> acc;
  // This overload fills a typed pointer and returns whether it succeeded; the assertion stops the
  // test before a null pointer is used below.
  ASSERT_TRUE(data->FindDataItemValue(DAT_AccData, acc));
  EXPECT_EQ(acc->GetMaxValue(), 5.0f);
  EXPECT_EQ(acc->GetLength(), 12);
  EXPECT_EQ(acc->GetY(), (TDAT_AccValue{-2.0f, 8}));
  TAccRecord raw{};
  // The record form carries the same scaled values as the interface: x is 250 / 50 = 5 G, and lz
  // is the Z length of 5 ms.
  ASSERT_TRUE(data->FindDataItem(DAT_AccData).AccData(raw));
  EXPECT_EQ(raw.x, 5.0f);
  EXPECT_EQ(raw.lz, 5);
  int16_t x = 0, y = 0, z = 0;
  ASSERT_TRUE(data->FindDataItem(DAT_AngleData).AngleData(x, y, z));
  EXPECT_EQ(y, -20);
  TDAT_StatusBits bits = 0;
  ASSERT_TRUE(data->FindDataItem(DAT_StatusBitsData).StatusBits(bits));
  // The raw status 0x9 is translated to the program's own set of bits, so the comparison uses the
  // enum names and not the stored number.
  EXPECT_EQ(bits, SetBit(TDAT_StatusBit::sbReset) | SetBit(TDAT_StatusBit::sbExtSwClosed));
  // Asking an item for data of another kind returns false instead of converting it.
  EXPECT_FALSE(data->FindDataItem(DAT_TempData).AccData(raw));
  // An item that is not found tests as false. This also shows that the fixture parses without an
  // error or warning item.
  EXPECT_FALSE(data->FindDataItem(DIT_Error));
  EXPECT_FALSE(data->FindDataItem(DIT_Warning));
}

}  // namespace
}  // namespace tavrilon
