// Fuzz target for the date-time texts of the user's locale: DateTimeToStr and
// StrToDateTime under "C" and "de_DE.UTF-8" (a two-digit-year short date).  The
// first byte picks the locale and the part.  Beyond "no crash": a time written
// reads back as that time to the second (every year in the 50-year window of a
// two-digit year, every year otherwise); a text that reads is a time whose text
// reads back as the same time.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/date_time.h"
#include "foundation/exceptions.h"
#include "foundation/user_locale.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

constexpr int kNowYear = 2026;

void UseLocale(bool german) {
  static int current = -1;
  if (current == static_cast<int>(german)) return;
  current = german;
  if (!std::setlocale(LC_ALL, german ? "de_DE.UTF-8" : "C")) std::setlocale(LC_ALL, "C");
}

bool TwoDigitYears() { return std::string(std::setlocale(LC_TIME, nullptr)) != "C"; }

// A written time reads back as itself, whole seconds.
void WriteAndRead(FuzzInput& in) {
  const int span = TwoDigitYears() ? 100 : 9999;
  const int first = TwoDigitYears() ? kNowYear - 49 : 1;
  const int year = first + static_cast<int>(in.Word() % span);
  const int month = 1 + in.Byte() % 12;
  const int day = 1 + in.Byte() % DaysInMonth(year, month);
  const uint32_t secs = in.Long() % 86400u;
  const int msec = in.Word() % 1000;
  const TDateTime t = EncodeDateTime(year, month, day, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                                     static_cast<int>(secs % 60), msec);
  const std::string text = DateTimeToStr(t);
  const TDateTime back = StrToDateTime(text);
  const DateTimeParts p = DecodeDateTime(t);
  FUZZ_CHECK(back == EncodeDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second, 0));
  FUZZ_CHECK(DateTimeToStr(back) == text);
}

// Any text: refused, or a time that survives its own text.
void ReadAny(FuzzInput& in) {
  const std::string text = in.Text(in.Left());
  TDateTime t = 0;
  try {
    t = StrToDateTime(text);
  } catch (const EConvertError&) {
    return;
  }
  FUZZ_CHECK(std::isfinite(t));
  const std::string again = DateTimeToStr(t);
  if (again.empty()) return;  // before the first year
  const DateTimeParts p = DecodeDateTime(t);
  if (TwoDigitYears() && (p.year <= kNowYear - 50 || p.year > kNowYear + 50)) return;
  FUZZ_CHECK(StrToDateTime(again) == t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    SetNowSource([] { return EncodeDateTime(kNowYear, 12, 12, 12, 0, 0, 0); });
    return true;
  }();
  (void)ready;
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  UseLocale(mode & 1);
  if (mode & 2)
    ReadAny(in);
  else
    WriteAndRead(in);
  return 0;
}
