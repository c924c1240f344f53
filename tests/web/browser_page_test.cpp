// The browser page in a headless Chromium, against the program's own server
// and local tiles: the page of a recording (a screenshot to look at, the DOM
// with the chart and the route), the page of a closed window, and a test page
// that runs the page's functions.js.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <regex>

#include "export_fixture.h"
#include "views/web/export_graph_data.h"
#include "web_test_support.h"

namespace tavrilon {
namespace {

// Tiles of one colour per tile, served below /testtiles/.
TResourceReadProc LocalTileReader() {
  return MakeResourceReader([](const TResourceInfo&, const TResourceCallbackInfo& info) {
    static const std::regex tile(R"(/testtiles/(\d+)/(\d+)/(\d+)\.png)");
    std::smatch m;
    const std::string path = info.Req.path;
    if (!std::regex_match(path, m, tile)) return false;
    const int x = std::stoi(m[2]), y = std::stoi(m[3]);
    QImage img(256, 256, QImage::Format_RGB32);
    img.fill(QColor(170 + 15 * (x % 3), 200 + 10 * (y % 3), 170));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    info.Rsp.contentType = "image/png";
    info.Rsp.body = bytes.toStdString();
    return true;
  });
}

struct Chromium {
  QString program = QStandardPaths::findExecutable("chromium");
  std::string home = test::MakeTempDir("chr");

  // Runs the browser on `url` with `mode` ("--dump-dom" or "--screenshot=<file>");
  // gives its standard output.
  std::string Run(const std::string& url, const QString& mode) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(home + "/cache"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/config"));
    p.setProcessEnvironment(env);
    p.start(program, {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                      "--user-data-dir=" + QString::fromStdString(home + "/profile"), "--window-size=1280,1000",
                      // Virtual time: the page has loaded its route and chart
                      // and settled its layout when the picture is taken (in
                      // real time the shot comes at the load event, before
                      // the route).  The tile images are not painted in it.
                      QString("--virtual-time-budget=15000"),
                      mode, QString::fromStdString(url)});
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished(5000);
      return {};
    }
    return p.readAllStandardOutput().toStdString();
  }
};

class BrowserPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (chromium_.program.isEmpty()) GTEST_SKIP() << "chromium is not installed";
    server_.SetTileSource("/testtiles/{z}/{x}/{y}.png", "Local test tiles");
    ASSERT_TRUE(server_.Start());
    server_.RegisterResources({{"tiles", "*", "image/png"}}, LocalTileReader(), 50);
  }

  TTRWebServerModule server_{0};
  Chromium chromium_;
};

TEST_F(BrowserPageTest, RecordingPageShowsRouteAndChart) {
  auto db = test::LoadExportFixture(true, "Route #1.DAT");
  const std::string prefix = FreeExportPrefix(db->file_name(), server_);
  const auto reader = RegisterExportResources(prefix, db->Data(), server_);
  const std::string url = ExportPageUrl(prefix, server_);

  const std::string dom = chromium_.Run(url, "--dump-dom");
  EXPECT_NE(dom.find("Humidity and Temperature"), std::string::npos) << "the chart's title";
  EXPECT_NE(dom.find("OpenLayers_Geometry_LineString"), std::string::npos) << "the route's SVG path";
  EXPECT_NE(dom.find("olTileImage"), std::string::npos) << "the map's tiles";
  // A tile is shown once its image has loaded (headless screenshots leave
  // loaded images unpainted, so the DOM tells).
  static const std::regex loadedTile(
      R"re(<img class="olTileImage" src="/testtiles/\d+/\d+/\d+\.png" style="visibility: inherit; opacity: 1;)re");
  EXPECT_TRUE(std::regex_search(dom, loadedTile)) << "a loaded tile";
  EXPECT_NE(dom.find("Local test tiles"), std::string::npos) << "the tile attribution";

  const QString shots = qEnvironmentVariable("TAVRILON_SHOT_DIR");
  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    chromium_.Run(url, "--screenshot=" + shots + "/browser_export.png");
    EXPECT_TRUE(QFile::exists(shots + "/browser_export.png"));
  }
  UnregisterExportResources(reader, server_);

  // The window is closed: its documents are gone, the map shows tiles only.
  const std::string closed = chromium_.Run(url, "--dump-dom");
  EXPECT_EQ(closed.find("OpenLayers_Geometry_LineString"), std::string::npos);
  EXPECT_NE(closed.find("olTileImage"), std::string::npos);
  if (!shots.isEmpty()) chromium_.Run(url, "--screenshot=" + shots + "/browser_export_closed.png");
}

// The page's own functions against a stand-in chart, verdict in the DOM.
const char* kFunctionsTestPage = R"page(<!DOCTYPE html>
<html><head>
<script src="openlayers/OpenLayers.js"></script>
<script src="tiles.js"></script>
<script src="globals.js"></script>
<script src="functions.js"></script>
</head><body>
<input type="checkbox" id="quickfollow" /><input type="checkbox" id="markerfollow" />
<div id="map" style="width:400px;height:300px"></div><div id="status"></div>
<ul id="allmarkerslist"></ul>
<script>
var out = [];
function check(what, ok) { out.push((ok ? "ok " : "FAIL ") + what); }
gpsarr = [[100, 11.0, 57.0], [200, 12.0, 58.0], [200, 13.0, 59.0], [400, 14.0, 60.0]];
check("closest before the first", findClosestGPS(gpsarr, 0) === 0);
check("closest exact", findClosestGPS(gpsarr, 200000) === 1);
check("first of equally close", findClosestGPS(gpsarr, 300000) === 1);
check("closest after the last", findClosestGPS(gpsarr, 900000) === 3);
check("closest of none", findClosestGPS([], 5) === -1);
check("ISO date", ISODateString(new Date(Date.UTC(2024, 2, 1, 8, 5, 9))) === "2024-03-01 08:05:09");
var anns = [];
g = {annotations: function() { return anns.slice(); }, setAnnotations: function(a) { anns = a.slice(); }};
init_map();
var ev = {type: "click"};
chartPointClick(ev, {name: "Temp", xval: 200000, yval: 21.5});
chartPointClick(ev, {name: "Temp", xval: 200000, yval: 21.5});
chartPointClick(ev, {name: "Temp", xval: 400000, yval: 22.5});
check("one annotation per point", anns.length === 2);
check("short texts", anns[0].shortText === "0" && anns[1].shortText === "1");
var cat = allMarkerCats[0];
check("one category Data", allMarkerCats.length === 1 && cat.name === "Data");
check("marker names", cat.list.length === 2 && cat.list[0].name === "Marker #0" && cat.list[1].name === "Marker #1");
check("markers on the layer", map.getLayersByName("Markers")[0].markers.length === 2);
check("description", cat.list[0].description.indexOf("(Flag #0)") > 0 && cat.list[0].description.indexOf("GPS:12, 58") > 0);
check("list rendered", document.getElementById("name_0_1").innerHTML === "Marker #1");
annotationDblClick(anns[0]);
check("double-click removes", anns.length === 1 && anns[0].shortText === "1");
deleteMarker(0, 0);
check("delete marker", cat.list.length === 1 && map.getLayersByName("Markers")[0].markers.length === 1);
hideShowMarker(0, 0);
check("hide", document.getElementById("hideshow_0_0").innerHTML === "show");
gpsarr = [];
chartPointClick(ev, {name: "Humidity", xval: 5000, yval: 40});
check("no positions: annotation only", anns.length === 2 && cat.list.length === 1);
// A route from 57.5 N to 57.5 S fits the page's map at zoom 2, also after the
// map has grown wider than the world at that zoom (1024 pixels).
var div = document.getElementById("map");
div.style.width = "1000px";
div.style.height = "593px";
map.updateSize();
var route = [new OpenLayers.Geometry.Point(11.25, 57.5), new OpenLayers.Geometry.Point(-11.25, -57.5)];
for (var i = 0; i < route.length; i++) route[i].transform(fromProjection, toProjection);
vector.addFeatures([new OpenLayers.Feature.Vector(new OpenLayers.Geometry.LineString(route))]);
zoomToExtent();
check("route fits at zoom 2", map.getZoom() === 2 && map.getExtent().containsBounds(vector.getDataExtent()));
div.style.width = "1040px";
map.updateSize();
check("route still fits after the map grew", map.getZoom() === 2 &&
      map.getExtent().containsBounds(vector.getDataExtent()));
var v = document.createElement("div");
v.id = "verdict";
v.textContent = out.join("; ");
document.body.appendChild(v);
</script></body></html>)page";

TEST_F(BrowserPageTest, PageFunctions) {
  server_.RegisterResources({{"t", "/functest.html", "text/html"}}, test::TextReader(kFunctionsTestPage, "text/html"),
                            10);
  const std::string dom = chromium_.Run(server_.BaseUrl() + "/functest.html", "--dump-dom");
  const size_t at = dom.find("<div id=\"verdict\">");
  ASSERT_NE(at, std::string::npos) << dom.substr(0, 2000);
  const std::string verdict = dom.substr(at, dom.find("</div>", at) - at);
  EXPECT_EQ(verdict.find("FAIL"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("ok no positions"), std::string::npos) << verdict;
}

}  // namespace
}  // namespace tavrilon
