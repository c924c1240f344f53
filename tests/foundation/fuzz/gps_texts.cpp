// Fuzz target for the time texts of the device's GPS lines: the fix time in
// local time, the difference between a record's time and the GPS clock, and
// the UTC text the two are read from.  The first byte picks the time zone and
// the entry time's fraction; the rest is the line.  A line made of a valid
// date and time in the UTC zone must read back as exactly that time.
#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/gps_text.h"
#include "foundation/local_time.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// "hh:nn:ss", "-hh:nn:ss" or nothing.
bool DiffTextShape(const std::string& s) {
  if (s.empty()) return true;
  const size_t at = s[0] == '-' ? 1 : 0;
  if (s.size() != at + 8) return false;
  for (size_t i = at; i < s.size(); ++i) {
    const bool colon = i == at + 2 || i == at + 5;
    if (colon ? s[i] != ':' : !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  UseFuzzZone(mode & 3);
  const double entry = static_cast<double>(in.Long() % 3000000u) + (mode >> 2) / 64.0;
  const std::string line = in.Text(in.Left());

  (void)GpsLocalTimeText(line);
  try {
    Check(DiffTextShape(GpsClockDiffText(line, entry)));
  } catch (const EConvertError&) {
    // a clock field that is not a number
  }
  try {
    (void)UtcTextToLocalDateTime(line);
  } catch (const EConvertError&) {
  }
  (void)FormatCompactDateTime(line);

  // A valid UTC text in the UTC zone is the time it names.
  if (line.size() >= 6) {
    const int year = 1900 + static_cast<uint8_t>(line[0]) % 200;
    const int month = 1 + static_cast<uint8_t>(line[1]) % 12;
    const int day = 1 + static_cast<uint8_t>(line[2]) % 28;
    const int hour = static_cast<uint8_t>(line[3]) % 24;
    const int minute = static_cast<uint8_t>(line[4]) % 60;
    const int second = static_cast<uint8_t>(line[5]) % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    const TDateTime t = UtcTextToLocalDateTime(text);
    if ((mode & 3) == 0) Check(t == EncodeDateTime(year, month, day, hour, minute, second, 0));
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d%02d", year, month, day, hour, minute, second);
    Check(UtcTextToLocalDateTime(text) == t);
    // The GPS line holds the date at 2-11, the clock at 13-20 and the fix at 23-28.
    char gps[40];
    std::snprintf(gps, sizeof gps, "P%04d-%02d-%02d %02d:%02d:%02d  %02d%02d%02d", year, month, day, hour, minute,
                  second, hour, minute, second);
    Check(!GpsLocalTimeText(gps).empty());
    const std::string diff = GpsClockDiffText(gps, t);
    Check(diff == "00:00:00");
  }
  return 0;
}
