// The browser export's documents of a fixture recording, the GPS text parser,
// and the registration of a recording's documents with the web server.
#include <gtest/gtest.h>

#include <QLocale>

#include "export_fixture.h"
#include "foundation/user_locale.h"
#include "views/web/export_graph_data.h"
#include "views/web/web_request.h"
#include "web_test_support.h"

namespace tavrilon {
namespace {

// Values are tenths written with two decimals, so 215 becomes 21.50; a record without a reading
// keeps its comma. Midnight is the date alone. Lines need not run in time order: 09:59:00 stands
// between the two temperatures of 10:00:06.
const char* kSensorTable =
    "Date,Temp,Humidity\r\n"
    "2024-03-01 10:00:00,21.50,45.50\r\n"
    "2024-03-01 10:00:02,,46.00\r\n"
    "2024-03-01 10:00:04,21.60,\r\n"
    "2024-03-01 10:00:06,21.70,\r\n"
    "2024-03-01 09:59:00,,50.00\r\n"
    "2024-03-01 10:00:06,21.80,\r\n"
    "2024-03-02,-5.00,\r\n";

const char* kPointArray =
    "var gpsarr = [\r\n"
    "[1709287200,11.25000000,57.50000000],\r\n"
    "[1709287202,-11.25000000,-57.50000000],\r\n"
    "[10,7.50000000,45.00000000],\r\n"
    "];\r\n";

// The route's document: its fixed head, the start and stop placemarks and the
// route with its coordinates.
std::string Route(const std::string& placemarks, const std::string& coordinates) {
  // The placemarks are pasted in as they are, so they must bring their own indentation and end
  // with a line break; the coordinates must have no blanks around them.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2">
  <Document>
    <name>Paths</name>
    <description>Routedata</description>
    <Style id="redFatLine">
      <LineStyle>
        <color>ff0000ff</color>
        <width>4</width>
      </LineStyle>
      <PolyStyle>
        <color>ff0000ff</color>
      </PolyStyle>
    </Style>
)" + placemarks + R"(    <Placemark>
      <name>Route</name>
      <description>Route</description>
      <styleUrl>#redFatLine</styleUrl>
      <LineString>
        <extrude>1</extrude>
        <tessellate>1</tessellate>
        <altitudemode>clampToGround</altitudemode>
        <coordinates>)" + coordinates + R"(</coordinates>
      </LineString>
    </Placemark>
  </Document>
</kml>
)";
}

// {START} and {STOP}: the item times in the user's date format.
const std::string kRoute = Route(R"(    <Placemark>
      <name>Start</name>
      <description>{START}</description>
      <Timestamp>
        <when>2024-03-01T10:00:00Z</when>
      </Timestamp>
      <Point>
        <coordinates>11.25000000,57.50000000</coordinates>
      </Point>
    </Placemark>
    <Placemark>
      <name>Stop</name>
      <description>{STOP}</description>
      <Timestamp>
        <when>1970-01-01T00:00:10Z</when>
      </Timestamp>
      <Point>
        <coordinates>7.50000000,45.00000000</coordinates>
      </Point>
    </Placemark>
)", "11.25000000,57.50000000\n-11.25000000,-57.50000000\n7.50000000,45.00000000");

// Without positions the start and stop shrink to empty elements, while the route's own placemark
// stays with empty coordinates.
const std::string kEmptyRoute = Route("    <Placemark/>\n    <Placemark/>\n", "");

// Works on a copy and replaces the first occurrence; without the key the text comes back
// unchanged.
std::string Replace(std::string s, const std::string& key, const std::string& by) {
  const size_t at = s.find(key);
  if (at != std::string::npos) s.replace(at, key.size(), by);
  return s;
}

// The documents must come out the same under each test locale, decimal points included; just the
// two placemark descriptions follow the user's format.
TEST(BrowserExport, DocumentsOfTheFixture) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    const QLocale before;
    auto db = test::LoadExportFixture(true);
    TDataSet& data = *db->Data();
    EXPECT_EQ(SensorTableText(data), kSensorTable);
    EXPECT_EQ(PointArrayText(data), kPointArray);
    // The descriptions show the record times, the <when> elements the GPS times. That is why the
    // stop reads 2 March 2024 in one and 1970 in the other. They are formatted here because the
    // locale changes with each round.
    const std::string start = DateTimeToStr(DosDateTimeToDateTime(test::At(1, 10, 0, 0)));
    const std::string stop = DateTimeToStr(DosDateTimeToDateTime(test::At(2, 0, 0, 0)));
    EXPECT_EQ(RouteKmlText(data), Replace(Replace(kRoute, "{START}", start), "{STOP}", stop));
    EXPECT_EQ(QLocale(), before) << "the program-wide formats stay as they were";

    auto none = test::LoadExportFixture(false);
    EXPECT_EQ(PointArrayText(*none->Data()), "var gpsarr = [\r\n];\r\n");
    EXPECT_EQ(RouteKmlText(*none->Data()), kEmptyRoute);
    EXPECT_EQ(SensorTableText(*none->Data()), kSensorTable);
  }
}

TEST(BrowserExport, GpsTexts) {
  struct Case {
    const char* text;
    bool ok;
    double lat, lon;
  };
  // A damaged date or speed refuses the whole text even if its position reads well. 0 north, 0
  // east is a position like others, and the third text shows that neither time nor speed is
  // required. 9130.0000 would be 91.5 degrees.
  const Case cases[] = {
      {"T2024-03-01 10:00:00$P100000 5730.0000N,01115.0000E,$S3.0;", true, 57.5, 11.25},
      {"T2024-03-01 10:00:00$P100000 5730.0000S,01115.0000W,$S3.0;", true, -57.5, -11.25},
      {"$P100000 0000.0000N,00000.0000E,", true, 0, 0},
      {"T2024-03-01 10:00:00$S3.0;", false, 0, 0},                                     // no position
      {"T2024-03-01 10:00:00$P100000 5730.0000X,01115.0000E,$S3.0;", false, 0, 0},    // hemisphere
      {"T2024-03-01 10:00:00$P100000 57a0.0000N,01115.0000E,$S3.0;", false, 0, 0},    // minutes
      {"T2024-03-01 10:00:00$P100000 5730.0000N 01115.0000E $S3.0;", false, 0, 0},    // no commas
      {"T2024-03-01 10:00:00$P100000 9130.0000N,01115.0000E,$S3.0;", false, 0, 0},    // past the pole
      {"T2024-13-01 10:00:00$P100000 5730.0000N,01115.0000E,$S3.0;", false, 0, 0},    // month 13
      {"T2024-03-01 10:00:00$P100000 5730.0000N,01115.0000E,$Sfast;", false, 0, 0},   // speed
      {"T2024-03-01 10:00:00$P", false, 0, 0},
      {"", false, 0, 0},
      {"$", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TGPSRecord r;
    EXPECT_EQ(ParseGPSText(r, c.text), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(r.Latitude, c.lat);
      EXPECT_DOUBLE_EQ(r.Longitude, c.lon);
    }
  }
  TGPSRecord fix;
  ASSERT_TRUE(ParseGPSText(fix, "T1970-01-01 00:00:10$P000010 4500.0000N,00730.0000E,$S1.5;"));
  // Time counts in days: 1970-01-01 is day 25569, and ten seconds add 10/86400.
  EXPECT_DOUBLE_EQ(fix.Time, 25569.0 + 10.0 / 86400);
  EXPECT_DOUBLE_EQ(fix.Speed, 1.5);
}

TEST(BrowserExport, RegisteredDocumentsAndPrefixes) {
  TTRWebServerModule server(0);
  ASSERT_TRUE(server.Start());
  // 56 letters and ".DAT" make the 60 characters. The folder given to FreeExportPrefix does not
  // show in the prefix.
  auto db = test::LoadExportFixture(true, std::string(56, 'x') + ".DAT");
  const std::string longPrefix = FreeExportPrefix("/some/folder/" + std::string(56, 'x') + ".DAT", server);
  EXPECT_EQ(longPrefix, "/" + std::string(56, 'x') + ".DAT");
  const auto reader = RegisterExportResources(longPrefix, db->Data(), server);
  const std::string query = ExportPageUrl(longPrefix, server).substr(server.BaseUrl().size() + 2);
  const auto csv = test::Get(server.Port(), "/" + query + "/sensordata.csv");
  EXPECT_EQ(csv.status, 200) << "a 60-character name works";
  EXPECT_EQ(csv.body, kSensorTable);
  EXPECT_EQ(test::Get(server.Port(), "/" + query + "/GPSDATA.JS").body, kPointArray);
  EXPECT_EQ(test::Get(server.Port(), "/" + query + "/gpsdata.kml").Header("Content-Type"), "application/xml");

  // A second recording of the same name gets its own documents.
  auto other = test::LoadExportFixture(false, "ROUTE #1%.DAT");
  // The two recordings differ in having positions, so the body of gpsdata.js tells which of them
  // answered.
  auto same = test::LoadExportFixture(true, "ROUTE #1%.DAT");
  const std::string p1 = FreeExportPrefix("/a/ROUTE #1%.DAT", server);
  const auto r1 = RegisterExportResources(p1, other->Data(), server);
  // Asked for only after the first prefix is registered, since until then that name would still be
  // free.
  const std::string p2 = FreeExportPrefix("/b/route #1%.dat", server);
  EXPECT_NE(p1, p2);
  const auto r2 = RegisterExportResources(p2, same->Data(), server);
  const auto fetch = [&](const std::string& prefix) {
    const std::string url = ExportPageUrl(prefix, server);
    // The first blank, # or % behind the question mark must be a %, the start of an escape. A raw
    // blank in "ROUTE #1%.DAT" would be found before it.
    EXPECT_EQ(url.find_first_of(" #%", url.find('?')), url.find('%', url.find('?')))
        << "no raw blank or # in " << url;
    return test::Get(server.Port(), "/" + url.substr(url.find('?') + 1) + "/gpsdata.js");
  };
  EXPECT_EQ(fetch(p1).body, "var gpsarr = [\r\n];\r\n");
  EXPECT_EQ(fetch(p2).body, kPointArray);
  // Takes away the first recording's documents alone; the second, of the same name, must go on
  // answering.
  UnregisterExportResources(r1, server);
  EXPECT_EQ(fetch(p1).status, 404) << "a closed window's documents are gone";
  EXPECT_EQ(fetch(p2).status, 200);
  UnregisterExportResources(r2, server);
  UnregisterExportResources(reader, server);
}

}  // namespace
}  // namespace tavrilon
