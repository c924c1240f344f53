// Fuzz target: the column-A texts of the live link's row search, read back
// from a sheet the user may have edited.  The first byte picks the user's
// locale ("C" or German); the rest is the cell's text.  Beyond "no crash, no
// exception": a text either gives a date and time or leaves the time
// untouched; a time it gives is written by DateTimeToStr as a text that reads
// back to the same second; and a time of the link's own range (made from the
// first bytes as seconds) written and read back is the same time.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "datamodel/export/sheet_fields.h"
#include "foundation/date_time.h"
#include "foundation/user_locale.h"
#include "fuzz_support.h"

using namespace tavrilon;

namespace {

// Equal to the second: the texts carry seconds at most.
bool SameSecond(TDateTime a, TDateTime b) { return std::abs(a - b) < 0.5 / 86400.0; }

void SetLocale(uint8_t pick) {
  static int current = -1;
  const int want = pick & 1;
  if (want == current) return;
  std::setlocale(LC_ALL, want ? "de_DE.UTF-8" : "C");
  current = want;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SetLocale(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const TDateTime untouched = -12345.5;
  TDateTime t = untouched;
  if (SheetTimeOfField(text, t)) {
    TDateTime again = untouched;
    FUZZ_CHECK(SheetTimeOfField(DateTimeToStr(t), again));
    FUZZ_CHECK(std::abs(again - t) < 1.0 / 86400.0);
  } else {
    FUZZ_CHECK(t == untouched);
  }

  // A time of the recordings' range, to the second: 1990 .. 2060.
  uint32_t seconds = 0;
  std::memcpy(&seconds, data + 1, std::min<size_t>(size - 1, sizeof seconds));
  const TDateTime from = EncodeDateTime(1990, 1, 1, 0, 0, 0, 0);
  const TDateTime own = from + static_cast<double>(seconds % (70u * 366u * 86400u)) / 86400.0;
  TDateTime back = untouched;
  FUZZ_CHECK(SheetTimeOfField("  " + DateTimeToStr(own) + " ", back));
  FUZZ_CHECK(SameSecond(back, own));
  return 0;
}
