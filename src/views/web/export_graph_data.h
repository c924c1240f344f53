// The documents the browser page loads for one recording, made from the
// recording's data items at their first request and kept with the
// registration: the sensor table
// "sensordata.csv", the route "gpsdata.kml" and the point array "gpsdata.js";
// and their registration with the local web server under a prefix made of the
// recording's file name.
//
// Numbers are written with "." and dates in fixed patterns whatever the
// user's locale; only the KML's descriptions use the user's date format.
// GPS texts that do not read, or carry no position, are left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "datamodel/data_set.h"
#include "foundation/date_time.h"
#include "views/web/tr_web_server_module.h"

namespace tavrilon {

// What a GPS text tells.
struct TGPSRecord {
  double Latitude = 0;   // decimal degrees, south negative
  double Longitude = 0;  // decimal degrees, west negative
  TDateTime Time = 0;    // of the fix (UTC)
  double Speed = 0;
};

// Reads a logger's GPS text: "T" and 19 characters of date and time
// ("yyyy-mm-dd hh:nn:ss"); "$P" and 7 skipped characters, then latitude
// (2 degree digits, minutes, N or S) and longitude (3 degree digits, minutes,
// E or W), each ended by ","; "$S" and the speed up to the last character.
// True when the text held a readable position; a date or speed that does not
// read gives false too (the text is damaged).
bool ParseGPSText(TGPSRecord& record, std::string_view text);
// One coordinate from `p` (0-based) up to the next ","; `p` moves past the
// comma.  nullopt (p unchanged when there is no comma) when it does not read.
std::optional<double> ParseGPSCoordinate(std::string_view text, size_t& p);

// The three documents.  The sensor table holds one sensor: the logger's own,
// or where the recording has none of its values, the first external one.
std::string SensorTableText(TDataSet& data);
std::string RouteKmlText(TDataSet& data);
std::string PointArrayText(TDataSet& data);

// A reader answering "CSV", "KML" and "JS"; it keeps the data set and the
// documents made from it alive.
TResourceReadProc MakeReader(IDataInterface data);
// Registers the three documents under `prefix` ("/" and a file name) at
// priority 10; the returned reader is the handle for withdrawing them.
TResourceReadProc RegisterExportResources(const std::string& prefix, IDataInterface data,
                                          TTRWebServerModule& server);
void UnregisterExportResources(const TResourceReadProc& reader, TTRWebServerModule& server);

// "/" and the file name without its folder, or, while another recording of
// that name is registered, the first free "/<name> (2)", "/<name> (3)", ...
std::string FreeExportPrefix(const std::string& fileName, const TTRWebServerModule& server);
// The page's address for a prefix: "<base>/?<percent-encoded name>".
std::string ExportPageUrl(const std::string& prefix, const TTRWebServerModule& server);

}  // namespace tavrilon
