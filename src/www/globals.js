// Page globals of the recording view.
var allMarkerCats = [];
var g;
var vector;
var map;
var num = 0;
var followMarker;
var fromProjection = new OpenLayers.Projection("EPSG:4326");
var toProjection = new OpenLayers.Projection("EPSG:900913");
// Until the route has loaded the map shows Europe.
var mapStartCenter = new OpenLayers.LonLat(10.0, 54.0);
var followMarkerPos = new OpenLayers.LonLat(10.0, 54.0).transform(fromProjection, toProjection);
var size = new OpenLayers.Size(25, 41);
var offset = new OpenLayers.Pixel(-(size.w / 2), -size.h);
var icon = new OpenLayers.Icon("marker-icon-red.png", size, offset);
var followMarkers = new OpenLayers.Layer.Markers("Follow Markers");
var gpsarr = [];
