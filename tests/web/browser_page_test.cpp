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
#include "recording_builder/recording_builder.h"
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

  QString windowSize = "1280,1000";
  // The page's console of the last run: one line per message, error or not.
  std::vector<std::string> console;

  // Runs the browser on `url` with `mode` ("--dump-dom" or "--screenshot=<file>");
  // gives its standard output.  `timeZone`: the browser's TZ, when given.
  std::string Run(const std::string& url, const QString& mode, const QString& timeZone = {},
                  int virtualMs = 15000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!timeZone.isEmpty()) env.insert("TZ", timeZone);
    env.insert("HOME", QString::fromStdString(home));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(home + "/cache"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/config"));
    p.setProcessEnvironment(env);
    p.start(program, {"--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                      "--user-data-dir=" + QString::fromStdString(home + "/profile"), "--window-size=" + windowSize,
                      // Virtual time: the page has loaded its route and chart
                      // and settled its layout when the picture is taken (in
                      // real time the shot comes at the load event, before
                      // the route).  The tile images are not painted in it.
                      QString("--virtual-time-budget=%1").arg(virtualMs),
                      // The page's console messages go to standard error.
                      "--enable-logging=stderr", mode, QString::fromStdString(url)});
    if (!p.waitForFinished(90000)) {
      p.kill();
      p.waitForFinished(5000);
      return {};
    }
    console.clear();
    for (const QByteArray& line : p.readAllStandardError().split('\n'))
      if (line.contains(":CONSOLE")) console.push_back(line.toStdString());
    return p.readAllStandardOutput().toStdString();
  }
};

// What every driver script of the real page starts with: every error of the
// page is kept, checks are noted, and finish() adds the verdict to the DOM.
const char* kDriverPrelude = R"js(
var out = [], errors = [];
window.addEventListener("error", function(e) { errors.push(e.message); });
(function() {
  var error = console.error, warn = console.warn;
  console.error = function(m) { errors.push("console.error: " + m); error.apply(console, arguments); };
  console.warn = function(m) { errors.push("console.warn: " + m); warn.apply(console, arguments); };
})();
function check(what, ok) { out.push((ok ? "ok " : "FAIL ") + what); }
function finish() {
  var v = document.createElement("div");
  v.id = "verdict";
  v.textContent = out.join("; ") + "; errors: [" + errors.join(" / ") + "]";
  document.body.appendChild(v);
}
)js";

// A journey of the recording builder (about two days) as a file: its name.
std::string WriteJourney() {
  const auto rec = recording::MakeRecording(150000, 4, recording::Shape::kJourney);
  const std::string file = test::MakeTempDir("drv") + "/JOURNEY.DAT";
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(rec.dat.data()), static_cast<std::streamsize>(rec.dat.size()));
  return file;
}

class BrowserPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (chromium_.program.isEmpty()) GTEST_SKIP() << "chromium is not installed";
    server_.SetTileSource("/testtiles/{z}/{x}/{y}.png", "Local test tiles");
    ASSERT_TRUE(server_.Start());
    server_.RegisterResources({{"tiles", "*", "image/png"}}, LocalTileReader(), 50);
  }

  // The recording's real page as the server gives it, with the driver
  // prelude and `script` first in its head: its address.
  std::string DrivenPage(const std::string& prefix, const std::string& script) {
    std::string driven = test::Get(server_.Port(), "/").body;
    const size_t head = driven.find("<head>");
    if (head == std::string::npos) return {};
    driven.insert(head + 6, "<script src=\"drive.js\" type=\"text/javascript\"></script>");
    if (driver_) server_.UnregisterResources(driver_);
    driver_ = server_.RegisterResources(
        {{"drv", "/drive.html", "text/html"}, {"drvjs", "/drive.js", "application/javascript"}},
        MakeResourceReader([driven, script](const TResourceInfo& r, const TResourceCallbackInfo& info) {
          info.Rsp.contentType = r.ContentType;
          info.Rsp.body = r.Name == "drv" ? driven : kDriverPrelude + script;
          return true;
        }),
        10);
    const std::string page = ExportPageUrl(prefix, server_);
    return server_.BaseUrl() + "/drive.html" + page.substr(page.find('?'));
  }

  // The verdict a driver script added to the page's DOM.
  static std::string Verdict(const std::string& dom) {
    const size_t at = dom.find("<div id=\"verdict\">");
    return at == std::string::npos ? std::string() : dom.substr(at, dom.find("</div>", at) - at);
  }

  std::string Console() const {
    std::string console;
    for (const std::string& line : chromium_.console) console += line + "\n";
    return console;
  }

  // A journey's documents, registered as its data window registers them:
  // their prefix.
  std::string RegisterJourney() {
    const std::string file = WriteJourney();
    journey_ = std::make_unique<TTRDataDB>(file, false, "", false);
    const std::string prefix = FreeExportPrefix(file, server_);
    journeyReader_ = RegisterExportResources(prefix, journey_->Data(), server_);
    return prefix;
  }

  TTRWebServerModule server_{0};
  Chromium chromium_;
  TResourceReadProc driver_;
  std::unique_ptr<TTRDataDB> journey_;
  TResourceReadProc journeyReader_;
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

// Drives the recording's real page by the pointer as a user drives it:
// events go to the element under each point, the page's globals are read
// back, the verdict is added to the page's DOM.  Loaded first in the page's
// head, it sees every error of the page.
const char* kDriverScript = R"js(
// Headless runs on virtual time draw no frames, so no animation frame would
// ever come: the frames come from timers instead.
window.requestAnimationFrame = function(cb) { return setTimeout(function() { cb(performance.now()); }, 16); };
window.cancelAnimationFrame = function(id) { clearTimeout(id); };
var w = window, doc = document;
// The pointer at client point (x, y) of the page.
function mouse(type, x, y) {
  var target = doc.elementFromPoint(x, y);
  target.dispatchEvent(new w.MouseEvent(type, {bubbles: true, cancelable: true, view: w, clientX: x, clientY: y,
                                              button: 0, buttons: type === "mouseup" ? 0 : 1,
                                              detail: type === "dblclick" ? 2 : 1}));
  return target;
}
function click(x, y) { mouse("mousemove", x, y); mouse("mousedown", x, y); mouse("mouseup", x, y); mouse("click", x, y); }
function canvasRect() { return w.g.graphDiv.getBoundingClientRect(); }
// The client point of a fraction of the plot area's width, at mid-height.
function plotPoint(f) {
  var a = w.g.getArea(), r = canvasRect();
  return [r.left + a.x + a.w * f, r.top + a.y + a.h / 2];
}
// The client point of the chart's point of series "Temp" in `row`.
function tempPoint(row) {
  var c = w.g.toDomCoords(w.g.getValue(row, 0), w.g.getValue(row, 1), 1), r = canvasRect();
  return [r.left + c[0], r.top + c[1]];
}
// A row of the visible range near fraction f with a temperature and a time
// of its own (no neighbour at the same time).
function tempRow(f) {
  var range = w.g.xAxisRange(), x = range[0] + (range[1] - range[0]) * f;
  for (var row = 1; row + 1 < w.g.numRows(); row++) {
    var t = w.g.getValue(row, 0);
    if (t < x || w.g.getValue(row, 1) === null) continue;
    if (w.g.getValue(row - 1, 0) !== t && w.g.getValue(row + 1, 0) !== t) return row;
  }
  return -1;
}
function near(a, b) { return Math.abs(a - b) < 1e-6; }
function closestPos() { return w.gpsPosition(w.findClosestGPS(w.gpsarr, w.g.lastx_)); }
function annotationDivs() { return doc.querySelectorAll("#dygraphchart .dygraph-annotation"); }
function ready() {
  try {
    return w.g.numRows() > 0 && w.vector.features.length > 0 && w.gpsarr.length > 0;
  } catch (e) {
    return false;
  }
}

var steps = [
  function markerFollow() {
    doc.getElementById("markerfollow").click();
    var p = plotPoint(0.3);
    mouse("mousemove", p[0], p[1]);
    var m = w.followMarker, pos = closestPos();
    check("marker follow: on its layer", w.followMarkers.markers.length === 1 &&
          m.icon.imageDiv.parentNode === w.followMarkers.div);
    check("marker follow: shown", m.icon.imageDiv.style.display !== "none");
    check("marker follow: at the closest fix", near(m.lonlat.lon, pos.lon) && near(m.lonlat.lat, pos.lat));
    var px = w.map.getLayerPxFromLonLat(pos);
    check("marker follow: drawn there", Math.abs(parseFloat(m.icon.imageDiv.style.left) - (px.x - 12.5)) < 1 &&
          Math.abs(parseFloat(m.icon.imageDiv.style.top) - (px.y - 41)) < 1);
    var first = pos;
    p = plotPoint(0.7);
    mouse("mousemove", p[0], p[1]);
    pos = closestPos();
    check("marker follow: moves on", !(near(first.lon, pos.lon) && near(first.lat, pos.lat)) &&
          near(m.lonlat.lon, pos.lon) && near(m.lonlat.lat, pos.lat) && w.followMarkers.markers.length === 1);
  },
  function centerFollow() {
    doc.getElementById("quickfollow").click();
    var p = plotPoint(0.5);
    mouse("mousemove", p[0], p[1]);
    var c = w.map.getCenter(), pos = closestPos();
    check("center-view follow", Math.abs(c.lon - pos.lon) < 1 && Math.abs(c.lat - pos.lat) < 1);
    check("both follow: marker there too", near(w.followMarker.lonlat.lon, pos.lon));
    doc.getElementById("quickfollow").click();
    doc.getElementById("markerfollow").click();
    check("marker follow off: hidden", w.followMarker.icon.imageDiv.style.display === "none");
  },
  function zoomChart() {
    window.fullRange = w.g.xAxisRange();
    var a = plotPoint(0.45), b = plotPoint(0.48);
    mouse("mousemove", a[0], a[1]);
    mouse("mousedown", a[0], a[1]);
    for (var i = 1; i <= 5; i++) mouse("mousemove", a[0] + (b[0] - a[0]) * i / 5, a[1]);
    mouse("mouseup", b[0], b[1]);
  },
  function zoomSettled() {
    // The zoom is animated from frame to frame.
    var range = w.g.xAxisRange();
    if (range[1] - range[0] > (window.fullRange[1] - window.fullRange[0]) / 10) return "again";
  },
  function clickPoints() {
    var range = w.g.xAxisRange();
    check("chart zoomed", range[1] - range[0] < (window.fullRange[1] - window.fullRange[0]) / 10);
    var rows = [tempRow(0.3), tempRow(0.3), tempRow(0.7)];
    check("points to click", rows[0] > 0 && rows[2] > rows[0]);
    for (var i = 0; i < rows.length; i++) {
      var p = tempPoint(rows[i]);
      click(p[0], p[1]);
    }
    var anns = w.g.annotations();
    check("one annotation per point", anns.length === 2);
    check("short texts 0 and 1", anns.length === 2 && anns[0].shortText === "0" && anns[1].shortText === "1");
    check("annotation texts", anns.length === 2 && anns[1].text.indexOf("#1\rTemp: ") === 0);
    var divs = annotationDivs();
    check("annotations drawn", divs.length === 2);
    for (var k = 0; k < divs.length && k < 2; k++) {
      var at = tempPoint(rows[k === 0 ? 0 : 2]), r = divs[k].getBoundingClientRect();
      check("annotation " + k + " at its point", Math.abs(r.left + r.width / 2 - at[0]) < 2 &&
            divs[k].textContent === "" + k);
    }
    var cat = w.allMarkerCats[0];
    check("markers in Data", w.allMarkerCats.length === 1 && cat.name === "Data" && cat.list.length === 2 &&
          w.map.getLayersByName("Markers")[0].markers.length === 2);
    check("marker names", cat.list[0].name === "Marker #0" && cat.list[1].name === "Marker #1");
    check("flags", cat.list[0].description.indexOf("(Flag #0)") > 0 && cat.list[1].description.indexOf("(Flag #1)") > 0);
    check("marker list shown", doc.getElementById("name_0_1").textContent === "Marker #1");
    check("status line", doc.getElementById("status").textContent.indexOf(" Name: Temp X: ") > 0);
    var d = divs[0].getBoundingClientRect();
    mouse("dblclick", d.left + d.width / 2, d.top + d.height / 2);
  },
  function afterDoubleClick() {
    var anns = w.g.annotations();
    check("double-click removes its annotation", anns.length === 1 && anns[0].shortText === "1");
    check("one annotation drawn", annotationDivs().length === 1 && annotationDivs()[0].textContent === "1");
    doc.getElementById("markerfollow").click();
    window.zoom = w.map.getZoom();
    var b = doc.querySelector(".olControlZoomIn").getBoundingClientRect();
    click(b.left + b.width / 2, b.top + b.height / 2);
  },
  function afterMapZoom() {
    check("map zoomed in", w.map.getZoom() === window.zoom + 1);
    var p = plotPoint(0.6);
    mouse("mousemove", p[0], p[1]);
    var pos = closestPos(), px = w.map.getLayerPxFromLonLat(pos), m = w.followMarker;
    check("marker follow after the map's zoom", near(m.lonlat.lon, pos.lon) &&
          Math.abs(parseFloat(m.icon.imageDiv.style.left) - (px.x - 12.5)) < 1 &&
          m.icon.imageDiv.parentNode === w.followMarkers.div);
    // The chart's double-click resets its zoom; the first one after a drag
    // belongs to the drag.
    mouse("dblclick", p[0], p[1]);
    var range = w.g.xAxisRange();
    if (range[1] - range[0] < (window.fullRange[1] - window.fullRange[0]) / 2) mouse("dblclick", p[0], p[1]);
  },
  function afterReset() {
    var range = w.g.xAxisRange();
    check("chart zoom reset", Math.abs((range[1] - range[0]) - (window.fullRange[1] - window.fullRange[0])) < 1000);
    var p = plotPoint(0.2);
    mouse("mousemove", p[0], p[1]);
    check("annotation kept", annotationDivs().length === 1);
  }
];

// A step answering "again" is run again a little later, a few times at most.
function run(i, again) {
  if (i === steps.length) return finish();
  var result;
  try {
    result = steps[i]();
  } catch (e) {
    out.push("FAIL step " + steps[i].name + ": " + e);
    return finish();
  }
  if (result === "again") {
    if (again < 40) return setTimeout(function() { run(i, again + 1); }, 250);
    out.push("FAIL step " + steps[i].name + " did not end");
  }
  // Redraws settle before the next step.
  setTimeout(function() { run(i + 1, 0); }, 500);
}
var tries = 0;
function waitForPage() {
  if (ready()) return run(0, 0);
  if (++tries > 400) {
    out.push("FAIL the page did not load its chart, route and fixes");
    return finish();
  }
  setTimeout(waitForPage, 50);
}
window.addEventListener("load", waitForPage);
)js";

// The real page of a journey: the follow marker and the map's centre follow
// the pointer over the chart, clicked points get their annotation and marker
// numbered one after another, a double-click removes an annotation; the chart
// and the map zoom; nothing on the page's console.  The browser runs in a time
// zone with summer time, which the chart's local times see.
TEST_F(BrowserPageTest, PointerOverTheChartOfARealPage) {
  const std::string prefix = RegisterJourney();
  const auto reader = journeyReader_;
  const std::string url = DrivenPage(prefix, kDriverScript);
  ASSERT_FALSE(url.empty());

  chromium_.windowSize = "1280,1300";  // the chart within the window
  const std::string dom = chromium_.Run(url, "--dump-dom", "Europe/Stockholm", 60000);
  const std::string verdict = Verdict(dom);
  ASSERT_FALSE(verdict.empty()) << dom.substr(0, 2000);
  EXPECT_EQ(verdict.find("FAIL"), std::string::npos) << verdict;
  EXPECT_NE(verdict.find("ok annotation kept; errors: []"), std::string::npos) << "every step ran, without error: " << verdict;
  EXPECT_EQ(Console(), "") << "the page's console";
  UnregisterExportResources(reader, server_);
}

// Holds the recording's sensor table and route until the page has loaded,
// changes the chart's width then, lets them come in the order RELEASE_ORDER
// says, and changes the width again.  The verdict goes into the page's DOM.
const char* kResizeScript = R"js(
var held = {};
var open = XMLHttpRequest.prototype.open, send = XMLHttpRequest.prototype.send;
XMLHttpRequest.prototype.open = function(method, url) {
  this.documentName = String(url).replace(/^.*\//, "");
  return open.apply(this, arguments);
};
XMLHttpRequest.prototype.send = function() {
  if (this.documentName === "sensordata.csv" || this.documentName === "gpsdata.kml") {
    held[this.documentName] = {xhr: this, args: arguments};
    return;
  }
  return send.apply(this, arguments);
};
function release(names, then) {
  if (names.length === 0) return then();
  var h = held[names[0]];
  if (!h) {
    out.push("FAIL " + names[0] + " was not asked for");
    return finish();
  }
  h.xhr.addEventListener("loadend", function() { setTimeout(function() { release(names.slice(1), then); }, 100); });
  send.apply(h.xhr, h.args);
}
function resize(width) {
  document.getElementById("dygraphchart").style.width = width + "px";
  window.dispatchEvent(new Event("resize"));
}
// After the page's own load handler, which asks for the documents.
window.addEventListener("load", function() { setTimeout(function() {
  check("the table is asked for", held["sensordata.csv"] !== undefined);
  resize(600);
  setTimeout(function() {
    release(RELEASE_ORDER, function() {
      var table = held["sensordata.csv"].xhr.status === 200;
      var rows = g ? g.numRows() : 0;
      check(table ? "the chart has its table" : "no chart without its table", table ? rows > 0 : rows === 0);
      resize(900);
      setTimeout(function() {
        if (table) check("the chart takes the new width", g.size().width === 900);
        finish();
      }, 200);
    });
  }, 200);
}, 0); });
)js";

// The window changes its size before the page's data came (as a user may
// do within 50 ms of a reload) and after: the chart is drawn at the width it
// has when its table comes, and nothing goes to the page's console, whatever
// the order of the table and the route, and when neither comes (the
// recording's window is closed).
TEST_F(BrowserPageTest, ResizedBeforeItsDataCame) {
  const std::string prefix = RegisterJourney();
  const auto reader = journeyReader_;
  struct Case {
    const char* what;
    const char* order;
    bool open;  // the recording's documents are there
  };
  const Case cases[] = {
      {"the table first", R"(["sensordata.csv", "gpsdata.kml"])", true},
      {"the route first", R"(["gpsdata.kml", "sensordata.csv"])", true},
      {"the recording's window closed", R"(["sensordata.csv", "gpsdata.kml"])", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.open) UnregisterExportResources(reader, server_);
    std::string script = kResizeScript;
    script.replace(script.find("RELEASE_ORDER"), 13, c.order);
    const std::string dom = chromium_.Run(DrivenPage(prefix, script), "--dump-dom");
    const std::string verdict = Verdict(dom);
    ASSERT_FALSE(verdict.empty()) << dom.substr(0, 2000);
    EXPECT_EQ(verdict.find("FAIL"), std::string::npos) << verdict;
    EXPECT_NE(verdict.find("errors: []"), std::string::npos) << verdict;
    EXPECT_EQ(Console(), "") << "the page's console";
  }
}

}  // namespace
}  // namespace tavrilon
