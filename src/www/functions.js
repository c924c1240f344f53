// The recording view: the route on a tile map, temperature and humidity on a
// chart, linked through the GPS points of gpsdata.js.

function res(file) {
  return "/" + window.location.search.substring(1) + "/" + file;
}

function zoomToExtent() {
  // The page's layout may have changed since the map measured its division.
  map.updateSize();
  var extent = vector.getDataExtent();
  // Without positions the route is empty: the map stays where it is.
  if (!extent) return;
  // The deepest zoom at which the whole route fits the map as it measures
  // now, reached in one move: a zoom that steps out again afterwards leaves
  // the picture of the deeper one on screen until the next redraw.
  var size = map.getSize();
  var zoom = map.getZoomForExtent(extent, false);
  while (zoom > 0) {
    var res = map.getResolutionForZoom(zoom);
    if (extent.getWidth() / res <= size.w && extent.getHeight() / res <= size.h) break;
    zoom--;
  }
  // Centre without the animated pan: a pan still running when the zoom
  // changes leaves the tiles where the pan puts them.
  map.setCenter(extent.getCenterLonLat(), zoom);
}

// The page's layout settles after the chart has loaded: the map measures its
// division again.
function watchMapSize() {
  var div = document.getElementById("map");
  var width = div.clientWidth, height = div.clientHeight;
  var check = function() {
    if (div.clientWidth === width && div.clientHeight === height) return;
    width = div.clientWidth;
    height = div.clientHeight;
    map.updateSize();
  };
  if (typeof ResizeObserver === "undefined") window.onresize = check;
  else new ResizeObserver(check).observe(div);
}

function centerMap() {
  zoomToExtent();
}

function followMarkerC() {
  if (!followMarker) return;
  followMarker.display(document.getElementById("markerfollow").checked);
}

function findClosestGPS(arr, xval) {
  var t = xval / 1000;
  var best = -1;
  var bestDiff = 0;
  for (var i = 0; i < arr.length; i++) {
    var d = Math.abs(arr[i][0] - t);
    if (best < 0 || d < bestDiff) {
      best = i;
      bestDiff = d;
    }
  }
  return best;
}

function pad(n) {
  return n < 10 ? "0" + n : "" + n;
}

function ISODateString(d) {
  return d.getUTCFullYear() + "-" + pad(d.getUTCMonth() + 1) + "-" + pad(d.getUTCDate()) + " " +
         pad(d.getUTCHours()) + ":" + pad(d.getUTCMinutes()) + ":" + pad(d.getUTCSeconds());
}

// A time of the chart as its date axis reads it: the sensor table's
// "yyyy-mm-dd hh:nn:ss" in the browser's local time.
function chartDateString(ms) {
  var d = new Date(ms);
  return d.getFullYear() + "-" + pad(d.getMonth() + 1) + "-" + pad(d.getDate()) + " " + pad(d.getHours()) + ":" +
         pad(d.getMinutes()) + ":" + pad(d.getSeconds());
}

function gpsPosition(index) {
  return new OpenLayers.LonLat(gpsarr[index][1], gpsarr[index][2]).transform(fromProjection, toProjection);
}

function init_map() {
  followMarker = new OpenLayers.Marker(followMarkerPos, icon);
  map = new OpenLayers.Map("map", {
    allOverlays: true,
    // Zoom and pan at once: an animation still running leaves scaled tiles.
    zoomMethod: null,
    panMethod: null,
    controls: [
      new OpenLayers.Control.Navigation({dragPanOptions: {enableKinetic: true}}),
      new OpenLayers.Control.Attribution(),
      new OpenLayers.Control.Zoom()
    ]
  });
  // Without date-line wrapping: the wrapping layer forbids a zoom at which
  // the world is narrower than the map and steps one level deeper whenever
  // the map grows past that width (the page's layout settles after the chart
  // has loaded), which cuts off a route that spans much of the world's height.
  var tiles = new OpenLayers.Layer.OSM("OpenStreetMap", [tileUrl],
                                       {attribution: tileAttribution, wrapDateLine: false,
                                        tileOptions: {crossOriginKeyword: null}});
  map.addLayer(tiles);
  map.setCenter(mapStartCenter.clone().transform(fromProjection, toProjection), 2);
  vector = new OpenLayers.Layer.Vector("KML", {
    strategies: [new OpenLayers.Strategy.Fixed()],
    protocol: new OpenLayers.Protocol.HTTP({
      url: res("gpsdata.kml"),
      format: new OpenLayers.Format.KML({extractStyles: true, extractAttributes: true, maxDepth: 2})
    })
  });
  vector.events.register("loadend", vector, zoomToExtent);
  map.addControl(new OpenLayers.Control.ScaleLine());
  var markers = new OpenLayers.Layer.Markers("Markers");
  map.addLayers([vector, markers, followMarkers]);
  // A marker takes its map from the layer it is added to: only a layer that
  // is on the map already gives it one, and moving the marker needs it.
  followMarkers.addMarker(followMarker);
  followMarker.display(false);
}

function chartHighlight(event, x, points, row, seriesName) {
  var quick = document.getElementById("quickfollow").checked;
  var follow = document.getElementById("markerfollow").checked;
  if ((!quick && !follow) || gpsarr.length === 0) return;
  var pos = gpsPosition(findClosestGPS(gpsarr, x));
  if (quick) map.setCenter(pos, map.getZoom());
  if (follow) {
    followMarkers.clearMarkers();
    followMarker.moveTo(map.getLayerPxFromLonLat(pos));
    followMarker.lonlat = pos;
    followMarkers.addMarker(followMarker);
  }
}

function chartPointClick(e, p) {
  // The chart takes an annotation's time as text and parses it as it parsed
  // the sensor table.
  var x = chartDateString(p.xval);
  var anns = g.annotations();
  for (var i = 0; i < anns.length; i++) {
    if (anns[i].series === p.name && anns[i].x === x) return;
  }
  var date = ISODateString(new Date(p.xval));
  var index = findClosestGPS(gpsarr, p.xval);
  var status = document.getElementById("status");
  var text = "#" + num + "\r" + p.name + ": " + p.yval;
  if (index >= 0) {
    var lon = gpsarr[index][1], lat = gpsarr[index][2];
    var pos = gpsPosition(index);
    map.setCenter(pos, map.getZoom());
    var marker = new OpenLayers.Marker(pos, new OpenLayers.Icon("marker-icon.png", size, offset));
    var popupText = "Date: " + date + "<br/>" + p.name + ": " + p.yval;
    var popup = null;
    marker.events.register("mouseover", marker, function() {
      popup = new OpenLayers.Popup("data", pos, new OpenLayers.Size(240, 40), popupText, false);
      map.addPopup(popup);
    });
    marker.events.register("mouseout", marker, function() {
      if (popup) map.removePopup(popup);
      popup = null;
    });
    addMarker(map.getLayersByName("Markers")[0], marker, "blue", "Data",
              "Date: " + date + "<br/>\n" + p.name + ": " + p.yval + " (Flag #" + num + ")<br/>\nGPS:" + lon + ", " +
                  lat);
    status.innerHTML = e.type + " Name: " + p.name + " X: " + p.xval + ", Y: " + p.yval + " nindex: " + index +
                       " Diff: " + (p.xval / 1000 - gpsarr[index][0]) + " Lon: " + lon + " Lat: " + lat;
  } else {
    status.innerHTML = e.type + " Name: " + p.name + " X: " + p.xval + ", Y: " + p.yval;
  }
  anns.push({series: p.name, x: x, shortText: "" + num, text: text});
  g.setAnnotations(anns);
  num++;
}

function annotationDblClick(ann) {
  var anns = g.annotations();
  var kept = [];
  for (var i = 0; i < anns.length; i++) {
    if (anns[i].text !== ann.text) kept.push(anns[i]);
  }
  g.setAnnotations(kept);
}

// The chart is made when its table has come: the chart library's handlers
// (its window resize handler among them) expect a chart with data, and a
// window resized before the table came would raise an error in them.  A
// table that does not come (the recording's window is closed) leaves the
// chart's place empty.
function init_graph() {
  var req = new XMLHttpRequest();
  req.onreadystatechange = function() {
    if (req.readyState !== 4 || req.status !== 200) return;
    g = new Dygraph(document.getElementById("dygraphchart"), req.responseText, {
      animatedZooms: true,
      connectSeparatedPoints: true,
      rollPeriod: 0,
      title: "Humidity and Temperature",
      series: {Temp: {axis: "y2"}, Humidity: {axis: "y"}},
      axes: {y2: {labelsKMB: true, independentTicks: true}},
      ylabel: "Humidity %RH",
      y2label: "Temperature &deg;C",
      xlabel: "Date",
      legend: "always",
      highlightCallback: chartHighlight,
      pointClickCallback: chartPointClick,
      annotationDblClickHandler: annotationDblClick
    });
  };
  req.open("GET", res("sensordata.csv"), true);
  req.send(null);
}

function addMarker(markerlist, marker, color, category, text) {
  var cat = -1;
  for (var i = 0; i < allMarkerCats.length; i++) {
    if (allMarkerCats[i].name === category) cat = i;
  }
  if (cat < 0) {
    allMarkerCats.push({name: category, list: []});
    cat = allMarkerCats.length - 1;
  }
  markerlist.addMarker(marker);
  var list = allMarkerCats[cat].list;
  list.push({marker: marker, markerlist: markerlist, color: color, category: cat,
             name: "Marker #" + list.length, description: text});
  renderMarkerList();
}

function renderMarkerList() {
  var html = "";
  for (var i = 0; i < allMarkerCats.length; i++) {
    var cat = allMarkerCats[i];
    html += '<li class="catName"><h3 class="catName">' + cat.name +
            '<button type="button">delete all</button><button type="button">hide all</button></h3><ul>';
    for (var a = 0; a < cat.list.length; a++) {
      var m = cat.list[a];
      var id = i + "_" + a;
      html += '<li><div class="markerbox"><img src="marker-icon-' + m.color + '.png" alt="" />' +
              '<div class="markercontent"><h4 id="name_' + id + '">' + m.name + '</h4><em id="desc_' + id + '">' +
              m.description + '</em></div><div class="markercontrols" id="edit_' + id + '">' +
              '<button type="button" onclick="editMarker(' + i + ',' + a + ')">edit</button>' +
              '<button type="button" onclick="deleteMarker(' + i + ',' + a + ')">delete</button>' +
              '<button type="button" id="hideshow_' + id + '" onclick="hideShowMarker(' + i + ',' + a + ')">hide</button>' +
              '</div></div></li>';
    }
    html += "</ul></li>";
  }
  document.getElementById("allmarkerslist").innerHTML = html;
}

function editMarker(i, a) {
  var m = allMarkerCats[i].list[a];
  var id = i + "_" + a;
  document.getElementById("name_" + id).innerHTML = '<input type="text" id="newName_' + id + '" />';
  document.getElementById("newName_" + id).value = m.name;
  document.getElementById("desc_" + id).innerHTML = '<textarea id="newDesc_' + id + '"></textarea>';
  document.getElementById("newDesc_" + id).value = m.description;
  document.getElementById("edit_" + id).innerHTML =
      '<button type="button" onclick="saveMarker(' + i + ',' + a + ')">save</button>';
}

function saveMarker(i, a) {
  var m = allMarkerCats[i].list[a];
  var id = i + "_" + a;
  m.name = document.getElementById("newName_" + id).value;
  m.description = document.getElementById("newDesc_" + id).value;
  renderMarkerList();
}

function deleteMarker(i, a) {
  var m = allMarkerCats[i].list[a];
  m.markerlist.removeMarker(m.marker);
  allMarkerCats[i].list.splice(a, 1);
  renderMarkerList();
}

function hideShowMarker(i, a) {
  var m = allMarkerCats[i].list[a];
  var button = document.getElementById("hideshow_" + i + "_" + a);
  if (button.innerHTML === "hide") {
    m.marker.display(false);
    button.innerHTML = "show";
  } else {
    m.marker.display(true);
    button.innerHTML = "hide";
  }
}
