// A journey of the recording builder read back as a logger's recording: its
// GPS texts give the same positions to the browser's reader and to the
// fixed-column reader of the values window, the browser's point array holds
// the route from Gothenburg towards Arlanda, the truck's speed is a truck's,
// and every shock is within the logger's range; the browser's sensor table
// holds one sensor: the logger's own where it has values.  The builder runs under each test locale, as it does inside
// test programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "datamodel/recording/tr_data_db.h"
#include "foundation/date_time.h"
#include "foundation/gps_text.h"
#include "recording_builder/recording_builder.h"
#include "test_support.h"
#include "views/score/score_logic.h"
#include "views/web/export_graph_data.h"

namespace tavrilon {
namespace {

std::unique_ptr<TTRDataDB> LoadJourney(size_t size, uint32_t seed,
                                       recording::Shape shape = recording::Shape::kJourney) {
  const auto rec = recording::MakeRecording(size, seed, shape);
  const std::string base = test::MakeTempDir("journey") + "/TRIP";
  for (const auto& [ext, bytes] : {std::pair{".DAT", &rec.dat}, {".STA", &rec.sta}, {".REM", &rec.rem}}) {
    std::ofstream out(base + ext, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  return std::make_unique<TTRDataDB>(base + ".DAT", false, "", false);
}

TEST(BuilderJourney, ReadsAsALoggersRouteWithShocksInRange) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    // About two days: the warehouse in Gothenburg, the truck to Arlanda and
    // the flight to Frankfurt.
    auto db = LoadJourney(150000, 4);
    TDataSet& data = *db->Data();
    int fixes = 0, arrays = 0;
    double south = 90, north = -90, west = 180, east = -180, strongest = 0, fastest = 0;
    for (TDataSet::TReader r(data, 0); !r.AtEnd(); r.Next()) {
      if (r.Type() == DAT_AccData) {
        TAccRecord a{};
        ASSERT_TRUE(r.Acc(a));
        for (float g : {a.x, a.y, a.z}) {
          EXPECT_LE(std::fabs(g), 16.0f) << "beyond the 16 G logger's range";
          strongest = std::max(strongest, static_cast<double>(std::fabs(g)));
        }
        continue;
      }
      if (r.Type() != DAT_PositionData) continue;
      const std::string text = r.Item().Data().ToString();
      SCOPED_TRACE(text);
      TGPSRecord fix;
      ASSERT_TRUE(ParseGPSText(fix, text)) << "the browser's reader";
      double lat = 0, lon = 0;
      ASSERT_TRUE(GpsDecimalPosition(text, lat, lon)) << "the fixed-column reader";
      EXPECT_NEAR(fix.Latitude, lat, 1e-9);
      EXPECT_NEAR(fix.Longitude, lon, 1e-9);
      EXPECT_NE(GpsPositionText(text, true), "Invalid position data!");
      EXPECT_EQ(GpsSpeedText(text).find(','), std::string::npos) << "a decimal point";
      // The fix is taken at the record's time (UTC and the record's clock
      // agree in the builder).
      EXPECT_NEAR(fix.Time, r.Timestamp(), 1.0 / 86400);
      fastest = std::max(fastest, fix.Speed);
      south = std::min(south, fix.Latitude), north = std::max(north, fix.Latitude);
      west = std::min(west, fix.Longitude), east = std::max(east, fix.Longitude);
      ++fixes;
    }
    EXPECT_GT(fixes, 20);
    // The truck on the road between Gothenburg and Arlanda, in km/h.
    EXPECT_GT(fastest, 60.0);
    EXPECT_LT(fastest, 140.0);
    EXPECT_GT(strongest, 4.0) << "handling shocks are there";
    // Gothenburg (57.71 N, 11.97 E) to Arlanda (59.65 N, 17.92 E).
    EXPECT_LT(south, 57.8);
    EXPECT_GT(north, 59.5);
    EXPECT_LT(west, 12.1);
    EXPECT_GT(east, 17.8);
    const std::string points = PointArrayText(data);
    for (size_t at = 0; (at = points.find("],\r\n", at)) != std::string::npos; ++at) ++arrays;
    EXPECT_EQ(arrays, fixes) << "every fix is a point of the browser's route";
    EXPECT_NE(RouteKmlText(data).find("<coordinates>11.97"), std::string::npos) << "the route starts in Gothenburg";
  }
}


// A fix as the logger writes it: the speed in km/h with one decimal.
TEST(BuilderJourney, GpsTextInTheLoggersColumns) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    EXPECT_EQ(recording::GpsText(2024, 3, 1, 10 * 3600, 57.7089, 11.9746, 72.5),
              "T2024-03-01 10:00:00$P100000 5742.5340N,01158.4760E,$S72.5;");
  }
}

// The browser's sensor table holds one sensor, one line per time, with the
// values the data window holds for it: of a journey with the logger's own
// sensor and two external ones (1001 with temperature and humidity, 1002 with
// temperature), the own sensor's; of a recording whose values are all the
// external sensors' (1001 with temperature and humidity, 1002 with
// temperature), sensor 1001's.
TEST(BuilderJourney, TheBrowsersSensorTableHoldsOneSensor) {
  const struct {
    const char* name;
    recording::Shape shape;
    int32_t sensor;  // 0: the logger's own
    // The noise's humidity reaches 100 %, which the data window filters as a
    // logger's reading: there the temperatures are compared.
    bool humidity;
  } cases[] = {
      {"a journey with the logger's own sensor", recording::Shape::kJourney, 0, true},
      {"external sensors only", recording::Shape::kNoise, 1001, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = LoadJourney(150000, 4, c.shape);
    EXPECT_EQ(db->TempSensors(), (std::vector<int32_t>{1001, 1002}));
    // What the data window holds for that sensor, row by row.
    std::string expected = "Date,Temp,Humidity\r\n";
    int others = 0;
    for (int i = 0; i < db->Count(); ++i) {
      const TDataEntry row = db->GetEntry(i);
      const auto chosen = [&](TValidTypes kind) -> std::string {
        std::string text;
        for (int sub = 0;; ++sub) {
          const TEntry e = row.Exact(kind, sub);
          if (!e) break;
          if (e.SensorID() != c.sensor) {
            ++others;
            continue;
          }
          const int tenths = kind == TValidTypes::dsTEMP ? TTemperatureEntry::From(e).temp() : TMoistEntry::From(e).Moist();
          char buf[32];
          std::snprintf(buf, sizeof buf, "%s%d.%d0", tenths < 0 ? "-" : "", std::abs(tenths) / 10, std::abs(tenths) % 10);
          text = buf;
        }
        return text;
      };
      const std::string temp = chosen(TValidTypes::dsTEMP), humid = chosen(TValidTypes::dsMOIST);
      if (temp.empty() && humid.empty()) continue;
      const DateTimeParts p = DecodeDateTime(row.Time());
      char time[32];
      std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                    p.second);
      if (p.hour == 0 && p.minute == 0 && p.second == 0) time[10] = '\0';  // midnight: the date alone
      expected += std::string(time) + "," + temp + "," + humid + "\r\n";
    }
    EXPECT_GT(others, 100) << "the other sensors read too";
    EXPECT_GT(expected.size(), 1000u) << "the chosen sensor has values";
    std::string table = SensorTableText(*db->Data());
    if (!c.humidity) {
      // Each line without its last column.
      for (std::string* text : {&table, &expected})
        *text = std::regex_replace(*text, std::regex(",[^,\r]*\r\n"), "\r\n");
    }
    EXPECT_EQ(table.substr(0, 300), expected.substr(0, 300));
    EXPECT_TRUE(table == expected) << "the table differs from the chosen sensor's values";
  }
}

}  // namespace
}  // namespace tavrilon
