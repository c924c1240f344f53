/*
 * Keeps the state behind a recording's time graph and turns changes into redraw requests. Binding
 * a recording sets the time range; the scale mode gives the page length, the scroll position gives
 * the page start, and LayoutPageTimes joins them into the page times that the pixel mapping reads.
 * The mapping also needs PixStep and Zero, which come from outside through the scale setters or
 * the Mutable accessors, so pixel answers hold for the axes as last laid out. Channel, filter and
 * unit changes also update the event flags, the fitted axes or the values window that depend on
 * them.
 */
#include "views/graph/tr_data_graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "foundation/format.h"
#include "foundation/unit_converters.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "views/graph/recording_local_time.h"
#include "views/graph/graph_scale_extremes.h"
#include "views/graph/max_page_extremes.h"


namespace tavrilon {
namespace {

// In days. SetDb and SetScaleMode use it as the shortest range, so a recording whose first and
// last rows share one time still has a range above 0 to page through.
constexpr double kOneMinute = 1.0 / 1440;

TScale MakeScale(double max, double min, double step, double pixStep = 0) {
  TScale s;
  s.Max = max;
  s.Min = min;
  s.Step = step;
  s.PixStep = pixStep;
  return s;
}

// A whole-number scroll value of a double, kept inside the int range.
int ScrollValue(double v) {
  // Clamping would pass NaN through, and casting that to int is undefined, so NaN and both
  // infinities become 0. The limit of 2.0e9 lies below the largest 32-bit int, 2147483647.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -2.0e9, 2.0e9));
}

// A date-time text as DateTimeToStr writes it; false with the reason when not.
bool TryParseDateTime(const std::string& text, TDateTime& t, std::string& error) {
  // On success error is left untouched, which lets SetFreeTimeFrame chain two calls and take a
  // non-empty error as the sign of failure.
  try {
    t = StrToDateTime(text);
    return true;
  } catch (const Exception& e) {
    error = e.Message();
    return false;
  }
}

bool Contains(const std::vector<int32_t>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

TTRDataGraph::TTRDataGraph() {
  scaleAcc_ = MakeScale(20, -20, 4);
  scaleRh_ = MakeScale(100, 0, 10);
  scaleTemp_ = MakeScale(80, -40, 10);
  scalePressure_ = MakeScale(2000, 0, 100, 1);
  scaleTime_ = MakeScale(Now() + 1, Now(), 10, 1);
  // The two Now() calls above can return different times; deriving Min from Max makes the starting
  // range one day.
  scaleTime_.Min = scaleTime_.Max - 1;
  // Counts on the enumerators running from 0 to fsPressure without a gap; an item added after
  // fsPressure would start switched off.
  for (int i = 0; i <= static_cast<int>(TScaleItem::fsPressure); ++i) scales_.Include(static_cast<TScaleItem>(i));
  autoScale_ = {TAutoScaleItem::scAcc, TAutoScaleItem::scTemp, TAutoScaleItem::scRh, TAutoScaleItem::scPressure};
  lastPressureUnit_ = TTRSettings::PressureUnit;
  lastTempUnit_ = TTRSettings::TemperatureUnit;
  // The page times are laid out before anyone is told, so listeners read the new page. While
  // printing no redraw is requested, but OnScrollChange is still called. The lambdas set here hold
  // this, so the graph must stay at its address; the deleted copy operations ensure that.
  scroll_.OnChange = [this] {
    LayoutPageTimes();
    if (!isPrinting_) SetIsInvalid({TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
    if (OnScrollChange) OnScrollChange();
  };
  rulers_.SetPosToScale([this](int y) { return YToAccScale(y); });
  rulers_.SetScaleToPos([this](double g) { return AccScaleToY(g); });
  rulers_.OnChange = [this] {
    if (OnOverlayChange) OnOverlayChange();
  };
}

TTRDataGraph::~TTRDataGraph() {
  // Set before the members go: while it is true, SetVerticalLine and SetVerticalLineVisible do not
  // scroll.
  destroying_ = true;
  accFilters_.Clear();
}

// ------------------------------------------------------------------ recording

TTRDataDB& TTRDataGraph::Db() const {
  if (!db_) throw Exception("Can't access DB - not set!");
  return *db_;
}

void TTRDataGraph::SetDb(TTRDataDB* db, bool timesLocal) {
  if (db == db_) return;
  db_ = db;
  if (db_) {
    // Must come before the row times are read below, or the range would be in UTC while the rows
    // are local. The conversion changes the recording itself, so timesLocal has to be true when it
    // has already run.
    if (showUTC_ && !timesLocal) ConvertRecordingToLocalTime(*db_);
    if (db_->Count() > 0) {
      scaleTime_.Min = db_->Rows().Time(0);
      scaleTime_.Max = std::max(scaleTime_.Min + kOneMinute, db_->Rows().Time(db_->Count() - 1));
    }
    db_->SetGScaleFact(gScaleFact_);
    // The new recording's events get their flags from the channels and filter already chosen here.
    UpdateAccVisibility();
    LayoutPageTimes();
    SetIsInvalid({TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
  }
  // Also reached with a null recording, so the window drops its pointer together with the graph.
  // The axes keep their last ranges in that case.
  if (valuesWindow_) valuesWindow_->SetDb(db_);
}

void TTRDataGraph::SetGScaleFact(int v) {
  if (v == gScaleFact_) return;
  gScaleFact_ = v;
  if (db_) db_->SetGScaleFact(v);
  if (valuesWindow_) valuesWindow_->SetGScaleFact(v);
}

// ----------------------------------------------------------------------- axes

void TTRDataGraph::SetScaleAcc(const TScale& s) {
  scaleAcc_ = s;
  SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivGraph});
}
void TTRDataGraph::SetScaleRh(const TScale& s) {
  scaleRh_ = s;
  SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivGraph});
}
void TTRDataGraph::SetScaleTemp(const TScale& s) {
  scaleTemp_ = s;
  SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivGraph});
}
void TTRDataGraph::SetScalePressure(const TScale& s) {
  scalePressure_ = s;
  SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivGraph});
}
void TTRDataGraph::SetScaleTime(const TScale& s) {
  scaleTime_ = s;
  SetIsInvalid({TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
}

std::string TTRDataGraph::FirstDate() const { return DateTimeToStr(scaleTime_.Min); }
std::string TTRDataGraph::LastDate() const { return DateTimeToStr(scaleTime_.Max); }

// -------------------------------------------------------------------- look

void TTRDataGraph::SetScales(TScales s) {
  scales_ = s;
  if (valuesWindow_) valuesWindow_->SetScales(s);
  // The event flags are renewed before the redraw request, so a listener that draws at once finds
  // them matching the new channels.
  UpdateAccVisibility();
  InvalidateAll();
}

bool TTRDataGraph::AccShown() const {
  return scales_.Contains(TScaleItem::fsAccX) || scales_.Contains(TScaleItem::fsAccY) ||
         scales_.Contains(TScaleItem::fsAccZ);
}

void TTRDataGraph::SetScaleWidth(int v) {
  scaleWidth_ = v;
  InvalidateAll();
}
void TTRDataGraph::SetScaleHeight(int v) {
  scaleHeight_ = v;
  SetIsInvalid({TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
}
void TTRDataGraph::SetBackground(uint32_t c) {
  background_ = c;
  InvalidateAll();
}
void TTRDataGraph::SetSerial(int v) {
  serial_ = v;
  SetIsInvalid({TInvalidateItem::ivHorizScales});
}
void TTRDataGraph::SetAccWidth(int v) {
  accWidth_ = v;
  SetIsInvalid({TInvalidateItem::ivGraph});
}
void TTRDataGraph::SetShowPageBreaks(bool v) {
  if (v == showPageBreaks_) return;
  showPageBreaks_ = v;
  SetIsInvalid({TInvalidateItem::ivGraph});
}
void TTRDataGraph::SetShowGPSErrors(bool v) {
  if (v == showGPSErrors_) return;
  showGPSErrors_ = v;
  if (valuesWindow_) valuesWindow_->SetShowGPSErrors(v);
  SetIsInvalid({TInvalidateItem::ivGraph});
}

// The two sensor choices move together where they can: 0 resets both, and an id that also measures
// humidity is taken for both. An id found only among the temperature sensors leaves the humidity
// choice alone. The field is written directly, so one redraw request covers both.
void TTRDataGraph::SetShowTempSensor(int id) {
  if (id == tempSensor_) return;
  tempSensor_ = id;
  if (id == 0 || (db_ && Contains(db_->RhSensors(), id))) rhSensor_ = id;
  SetIsInvalid({TInvalidateItem::ivGraph});
}

// Mirror of SetShowTempSensor: the temperature choice follows for 0 or for an id that is also a
// temperature sensor.
void TTRDataGraph::SetShowRhSensor(int id) {
  if (id == rhSensor_) return;
  rhSensor_ = id;
  if (id == 0 || (db_ && Contains(db_->TempSensors(), id))) tempSensor_ = id;
  SetIsInvalid({TInvalidateItem::ivGraph});
}

void TTRDataGraph::SetShowUTCTimeZone(bool v) {
  // Takes effect on the recording's times at the next SetDb; a recording already bound keeps the
  // times it has.
  showUTC_ = v;
  if (valuesWindow_) valuesWindow_->SetShowUTCTimezone(v);
}

void TTRDataGraph::SetFont(const std::string& name, double pointSize) {
  fontName_ = name;
  fontSize_ = pointSize;
  InvalidateAll();
}

// ------------------------------------------------------------------ filters

void TTRDataGraph::SetActiveAccFilterIndex(int i) {
  // Only the flags are renewed here and in SetAccFilters; neither requests a redraw, so the caller
  // does that when the picture should follow.
  accFilters_.SetActiveFilterIndex(i);
  UpdateAccVisibility();
}

void TTRDataGraph::SetAccFilters(const TAccFilterList& filters) {
  accFilters_.SetFilters(filters);
  UpdateAccVisibility();
}

// Packs the result for each event into bits: 1 for X, 2 for Y, 4 for Z. An axis counts when its
// channel is shown, its value is not 0 and the active filter, if there is one, passes it. With all
// channels on and no filter, x = 12, y = 0, z = -5 gives 1 + 4 = 5.
void TTRDataGraph::UpdateAccVisibility() {
  if (!db_) return;
  auto& acc = db_->Rows().Acc();
  const int n = acc.Count();
  if (n == 0) return;
  const bool showX = scales_.Contains(TScaleItem::fsAccX);
  const bool showY = scales_.Contains(TScaleItem::fsAccY);
  const bool showZ = scales_.Contains(TScaleItem::fsAccZ);
  const bool filtered = accFilters_.ActiveFilterIndex() >= 0;
  const TAccFilter& f = accFilters_.ActiveFilter();
  // The 100 only fills the variable while no filter is active; Passes is called, and arf read,
  // only when filtered is true.
  const int arf = filtered ? db_->GetARF() : 100;
  for (int i = 0; i < n; ++i) {
    TAccRec& r = acc[i];
    bool x = showX && r.x != 0, y = showY && r.y != 0, z = showZ && r.z != 0;
    if (filtered) {
      x = x && f.Passes(TAccAxis::X, r.x, r.x_tid, arf);
      y = y && f.Passes(TAccAxis::Y, r.y, r.y_tid, arf);
      z = z && f.Passes(TAccAxis::Z, r.z, r.z_tid, arf);
    }
    r.visible = static_cast<uint8_t>((x ? 1 : 0) | (y ? 2 : 0) | (z ? 4 : 0));
  }
}

// ----------------------------------------------------------------- paging

double TTRDataGraph::GetTimeScaleStep() const {
  switch (scaleMode_) {
    case TScaleMode::sm1min: return 1.0 / 1440;
    case TScaleMode::sm10min: return 1.0 / 144;
    case TScaleMode::sm1hour: return 1.0 / 24;
    case TScaleMode::sm12hours: return 0.5;
    case TScaleMode::sm24hours: return 1;
    case TScaleMode::sm5days: return 5;
    case TScaleMode::sm10days: return 10;
    case TScaleMode::sm20days: return 20;
    case TScaleMode::sm40days: return 40;
    case TScaleMode::smAll:
    case TScaleMode::smFree: break;
  }
  // In smAll and smFree the whole range is one page.
  return scaleTime_.Max - scaleTime_.Min;
}

std::string TTRDataGraph::GetTimeFormat() const {
  switch (scaleMode_) {
    case TScaleMode::sm1min:
    case TScaleMode::sm10min:
    case TScaleMode::sm1hour: return "tt";
    case TScaleMode::sm12hours:
    case TScaleMode::sm24hours: return "t";
    case TScaleMode::sm5days:
    case TScaleMode::sm10days: return "dd t";
    case TScaleMode::sm20days: return "mm/dd t";
    case TScaleMode::sm40days: return "mm/dd";
    case TScaleMode::smAll:
    case TScaleMode::smFree: break;
  }
  // Without a fixed page length the pattern follows the range in days: 12 days gives "dd t", 200
  // days "mm/dd". A negative range is caught first, as it would otherwise pass the one-hour test.
  const double s = scaleTime_.Max - scaleTime_.Min;
  if (s < 0) return "yyyy/mm/dd";
  if (s <= 1.0 / 24) return "tt";
  if (s <= 1) return "t";
  if (s <= 30) return "dd t";
  if (s <= 365) return "mm/dd";
  return "yyyy/mm/dd";
}

void TTRDataGraph::LayoutPageTimes() {
  const double length = GetTimeScaleStep();
  // The scroll maximum can lie past the start of the last page, so the position is capped here.
  // With a maximum of 9 there is one page, this is 0, and positions 1 to 9 still show that page
  // from its start. With 1-day pages and a maximum of 20, position 15 starts the page 1.5 days
  // after Min.
  const int lastPageStart = 10 * (PageCount() - 1);
  scaleTime_.PageTimeMin =
      hasPrintPageStart_ ? printPageStart_
                         : scaleTime_.Min + std::min(scroll_.Position(), lastPageStart) * (length / 10);
  scaleTime_.PageTimeMax = scaleTime_.PageTimeMin + length;
}

double TTRDataGraph::ScrollStepsTo(TDateTime t) const {
  // Inverse of the page start formula in LayoutPageTimes. The result is neither rounded nor
  // limited: times before Min give negative steps, and callers round while the scroll model
  // clamps. A length of 0 yields 0 instead of a division by zero.
  const double length = GetTimeScaleStep();
  return length > 0 ? (t - scaleTime_.Min) * 10 / length : 0.0;
}

void TTRDataGraph::SetCurrentPage(int page) {
  // A page outside the range is ignored, not moved to the nearest one.
  if (page < 0 || page >= PageCount()) return;
  scroll_.SetPosition(page * 10);
}

void TTRDataGraph::ScrollToVerticalLine() {
  const double range = scaleTime_.Max - scaleTime_.Min;
  // Written as a negation so that a NaN range is turned away too.
  if (!(range > 0)) return;
  const double p = GetTimeScaleStep() / 2;
  // Half a page is taken off to put the cursor mid-page. With 1-day pages and a cursor 2.25 days
  // after Min, (2.25 - 0.5) * 10 = 17.5 becomes step 17. Near either end the scroll limits win and
  // the cursor sits off centre.
  scroll_.SetPosition(ScrollValue(std::trunc(ScrollStepsTo(verticalLine_ - p))));
}

void TTRDataGraph::ApplyFixedMode(TScaleMode m) {
  // Has to be stored first, since GetTimeScaleStep and ScrollStepsTo below take the page length
  // from it.
  scaleMode_ = m;
  const double length = GetTimeScaleStep();
  const double range = scaleTime_.Max - scaleTime_.Min;
  // The pages that reach the last data: a page's end half a millisecond
  // short of it still holds it.
  constexpr double kSlack = 0.5 / 86400000;
  // A range of 2.5 days in 1-day pages gives 3 pages and a scroll maximum of 20. Without the
  // slack, rounding noise in a range of exactly 2 days could add a third page holding nothing new.
  const double pages = length > 0 && range > 0 ? std::max(1.0, std::ceil((range - kSlack) / length)) : 1.0;
  // A single page would give 0; 9 still counts as one page in PageCount, because 9 / 10 + 1 is 1.
  const int max = std::max(ScrollValue(10 * (pages - 1)), 9);
  const int pos = range > 0 ? ScrollValue(std::trunc(ScrollStepsTo(verticalLine_ - length / 2))) : 0;
  scroll_.SetParams(pos, max);
  // SetParams calls OnChange only if the position or maximum changed, but the page length may be
  // new even when both stayed, so the layout is repeated here.
  LayoutPageTimes();
  SetIsInvalid({TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
}

void TTRDataGraph::SetScaleMode(TScaleMode m) {
  if (m == scaleMode_) return;
  if (m == TScaleMode::smFree) {
    SetFreeTimeFrame();
    return;
  }
  // Returns to the recording's full range, which a free time frame may have replaced. The other
  // fixed modes divide whatever range is set into pages.
  if (m == TScaleMode::smAll && db_ && db_->Count() > 0) {
    scaleTime_.Min = db_->Rows().Time(0);
    scaleTime_.Max = std::max(scaleTime_.Min + kOneMinute, db_->Rows().Time(db_->Count() - 1));
  }
  ApplyFixedMode(m);
}

// Both bounds are applied only when both parse and To lies after From.
void TTRDataGraph::SetFreeTimeFrame() {
  std::string value = DateTimeToStr(scaleTime_.PageTimeMin) + "," +
                      DateTimeToStr(verticalLineVisible_ ? verticalLine_ : scaleTime_.Max);
  if (!UserInteraction()->InputQuery("Set time frame", "Enter From and To", value)) return;
  // The first comma separates the two dates, so the date texts themselves must not contain one.
  // Without a comma the whole input is From and To is empty.
  const size_t comma = value.find(',');
  const std::string fromText = value.substr(0, comma);
  const std::string toText = comma == std::string::npos ? std::string() : value.substr(comma + 1);
  TDateTime from = 0, to = 0;
  std::string error;
  if (TryParseDateTime(fromText, from, error) && TryParseDateTime(toText, to, error) && !(to > from))
    error = Fmt("\"%s\" is not after \"%s\"", toText, fromText);
  if (!error.empty()) {
    UserInteraction()->ShowMessageFmt("Set time frame failed: %s", error);
    return;
  }
  scaleMode_ = TScaleMode::smFree;
  // The range is set before the scroll position, because OnChange lays out the page from it.
  scaleTime_.Min = from;
  scaleTime_.Max = to;
  scroll_.SetParams(0, 9);
  LayoutPageTimes();
  SetIsInvalid({TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
}

void TTRDataGraph::SetOptimalScaleMode(double t) {
  // Picks the shortest fixed page longer than t. The tests are strict, so exactly one hour (1/24)
  // gets the 12-hour page; 40 days or more falls through to smAll.
  TScaleMode m = TScaleMode::smAll;
  if (t < 1.0 / 1440) m = TScaleMode::sm1min;
  else if (t < 1.0 / 144) m = TScaleMode::sm10min;
  else if (t < 1.0 / 24) m = TScaleMode::sm1hour;
  else if (t < 0.5) m = TScaleMode::sm12hours;
  else if (t < 1) m = TScaleMode::sm24hours;
  else if (t < 5) m = TScaleMode::sm5days;
  else if (t < 10) m = TScaleMode::sm10days;
  else if (t < 20) m = TScaleMode::sm20days;
  else if (t < 40) m = TScaleMode::sm40days;
  SetScaleMode(m);
}

// ------------------------------------------------------------------ mapping

double TTRDataGraph::TimeToXf(TDateTime t) const {
  return (t - scaleTime_.PageTimeMin) * scaleTime_.PixStep + scaleTime_.Zero;
}

int64_t TTRDataGraph::TimeToX64(TDateTime t) const {
  const double x = TimeToXf(t);
  // Clamping does not remove NaN, so it is tested first. The limit of 4.0e18 stays below the
  // int64_t maximum of about 9.2e18, which keeps the cast defined even for infinite pixels.
  if (std::isnan(x)) return 0;
  constexpr double kLimit = 4.0e18;
  return static_cast<int64_t>(std::nearbyint(std::clamp(x, -kLimit, kLimit)));
}

int TTRDataGraph::TimeScaleToX(TDateTime t) const { return ToCoord(TimeToXf(t)); }

TDateTime TTRDataGraph::XToTimeScale(int x) const {
  // Before a layout has set the pixels per day, every x maps to the page start. Otherwise, with
  // 1000 pixels per day and Zero at 50, x = 300 is 0.25 days, or 6 hours, into the page.
  if (scaleTime_.PixStep == 0) return scaleTime_.PageTimeMin;
  return (x - scaleTime_.Zero) / scaleTime_.PixStep + scaleTime_.PageTimeMin;
}

TDateTime TTRDataGraph::ClosestTimeAtX(int x) const {
  const TDateTime t = XToTimeScale(x);
  const TDataEntry e = Db().FindClosest(0, t, 0);
  // With no entry found the pixel's own time is returned. Db() raises when no recording is bound,
  // so callers need one.
  return e ? e.Time() : t;
}

int TTRDataGraph::GetXClosestToTimeAtX(int x) const { return TimeScaleToX(ClosestTimeAtX(x)); }

int TTRDataGraph::AccScaleToY(int16_t acc) const {
  if (gScaleFact_ <= 0) return 0;
  // Stored counts become axis units by dividing by the factor: 25 counts at factor 10 are 2.5, and
  // with PixStep -8 and Zero 200 that is y = 180. The double overload takes axis units directly,
  // so the argument's type decides the meaning.
  return ToCoord(static_cast<double>(acc) / gScaleFact_ * scaleAcc_.PixStep + scaleAcc_.Zero);
}
int TTRDataGraph::AccScaleToY(double accG) const { return ToCoord(accG * scaleAcc_.PixStep + scaleAcc_.Zero); }
int TTRDataGraph::RhScaleToY(int16_t tenths) const {
  return ToCoord(tenths / 10.0 * scaleRh_.PixStep + scaleRh_.Zero);
}
int TTRDataGraph::TempScaleToY(int16_t tenths) const {
  // The axis is in display units, so the stored tenths are converted before they are scaled;
  // YToTempScale therefore returns display units as well.
  return ToCoord(TempConverter()->ConvertNumber(tenths / 10.0) * scaleTemp_.PixStep + scaleTemp_.Zero);
}
int TTRDataGraph::PressureScaleToY(int16_t mbar) const {
  return ToCoord(PressureConverter()->ConvertNumber(mbar) * scalePressure_.PixStep + scalePressure_.Zero);
}

namespace {
// Needs a PixStep other than 0. On vertical axes it is negative, so a smaller y gives a larger
// value.
double FromY(const TScale& s, int y) { return (y - s.Zero) / s.PixStep; }
}  // namespace

double TTRDataGraph::YToAccScale(int y) const { return FromY(scaleAcc_, y); }
double TTRDataGraph::YToRhScale(int y) const { return FromY(scaleRh_, y); }
double TTRDataGraph::YToTempScale(int y) const { return FromY(scaleTemp_, y); }
double TTRDataGraph::YToPressureScale(int y) const { return FromY(scalePressure_, y); }

// ------------------------------------------------------------------ fitting

void TTRDataGraph::SetOptimalScales() { FitScales(nullptr); }

void TTRDataGraph::SetOptimalScales(const TGraphScaleExtremes& found) {
  // Extremes from another recording, or from none, turn into nullptr, which makes FitScales search
  // the bound recording itself.
  FitScales(found.db != nullptr && found.db == db_ ? &found : nullptr);
}

void TTRDataGraph::FitScales(const TGraphScaleExtremes* found) {
  // Noted even without a recording, so UpdateGraphUnits does not take the same unit change as new
  // on its next call.
  lastTempUnit_ = TTRSettings::TemperatureUnit;
  lastPressureUnit_ = TTRSettings::PressureUnit;
  if (!db_) return;
  if (autoScale_.Contains(TAutoScaleItem::scAcc) && gScaleFact_ > 0) {
    std::array<TEntry, 3> maxE, minE;
    const bool accFound = found ? found->accFound : FindAccExtremes(*db_, maxE, minE);
    if (found) maxE = found->accMax, minE = found->accMin;
    // An exception while the entries are read ends only the acceleration fit; the other axes are
    // still fitted.
    if (accFound) try {
      TAccEntry hi[3], lo[3];
      for (int a = 0; a < 3; ++a) {
        hi[a] = TAccEntry::From(maxE[static_cast<size_t>(a)]);
        lo[a] = TAccEntry::From(minE[static_cast<size_t>(a)]);
      }
      auto peak = [](const TAccEntry& e, int a) { return a == 0 ? e.x() : a == 1 ? e.y() : e.z(); };
      // A bound moves only if all three axes have an entry for it; otherwise the old bound stays.
      // Peaks of 35, 12 and 20 at factor 10 give 3.5 + 1 = 4.5.
      if (hi[0] && hi[1] && hi[2])
        scaleAcc_.Max = std::max({peak(hi[0], 0), peak(hi[1], 1), peak(hi[2], 2)}) /
                            static_cast<double>(gScaleFact_) + 1;
      if (lo[0] && lo[1] && lo[2])
        scaleAcc_.Min = std::min({peak(lo[0], 0), peak(lo[1], 1), peak(lo[2], 2)}) /
                            static_cast<double>(gScaleFact_) - 1;
      // Widens the shorter side so that 0 sits in the middle: Max 4.5 and Min -7 become 7 and -7,
      // with a step of 1.4.
      if (accZeroCentered_) {
        if (-scaleAcc_.Min > scaleAcc_.Max) scaleAcc_.Max = -scaleAcc_.Min;
        else if (scaleAcc_.Min > -scaleAcc_.Max) scaleAcc_.Min = -scaleAcc_.Max;
      }
      scaleAcc_.Step = (scaleAcc_.Max - scaleAcc_.Min) / 10;
    } catch (const std::exception&) {
    }
  }
  const TMaxPageExtremes ext = found ? MaxPageExtremesOf(found->page) : ComputeMaxPageExtremes(*db_);
  // Fits one axis; false when a text does not read as a number (the fit ends).
  auto fit = [](TScale& s, const TExtremeValue& hi, const TExtremeValue& lo, double up, double down) {
    if (hi.found) {
      if (!hi.parsed) return false;
      s.Max = hi.value + up;
    }
    if (lo.found) {
      if (!lo.parsed) return false;
      s.Min = lo.value - down;
    }
    s.Step = (s.Max - s.Min) / 10;
    return true;
  };
  // A text that is not a number ends the whole fit: axes already fitted keep their new range and
  // the later ones are not touched.
  if (autoScale_.Contains(TAutoScaleItem::scRh) && !fit(scaleRh_, ext.rhMax, ext.rhMin, 1.5, 1)) return;
  if (autoScale_.Contains(TAutoScaleItem::scTemp) && !fit(scaleTemp_, ext.tempMax, ext.tempMin, 1, 1)) return;
  if (autoScale_.Contains(TAutoScaleItem::scPressure)) {
    // The margin of 10 mbar is converted because the extremes it widens are in display units.
    const double margin = PressureConverter()->ConvertNumber(10);
    if (!fit(scalePressure_, ext.pressureMax, ext.pressureMin, margin, margin)) return;
  }
}

void TTRDataGraph::ZoomIn(const TRect& area, TZoomModes modes) {
  const bool all = modes.Contains(TZoomMode::zmAll);
  // An axis whose new range would be empty (or not a number) keeps its range.
  auto zoom = [&](TScale& s, bool on, double cap) {
    if (!on || s.PixStep == 0) return;
    // The top edge gives the maximum because y grows downwards. Humidity is capped at 100: an area
    // wholly above that makes both bounds 100, and the test below then leaves the axis unchanged.
    const double max = std::min(FromY(s, area.Top), cap);
    const double min = std::min(FromY(s, area.Bottom), cap);
    if (!std::isfinite(max) || !std::isfinite(min) || !(max > min)) return;
    s.Max = max;
    s.Min = min;
    s.Step = (max - min) / 10;
  };
  const double none = std::numeric_limits<double>::infinity();
  zoom(scaleAcc_, all || modes.Contains(TZoomMode::zmAcc), none);
  zoom(scaleTemp_, all || modes.Contains(TZoomMode::zmTemp), none);
  zoom(scalePressure_, all || modes.Contains(TZoomMode::zmPressure), none);
  zoom(scaleRh_, all || modes.Contains(TZoomMode::zmRh), 100);
  // Both times are read before the mode changes, since a new mode lays out the page again and the
  // same pixels would then mean other times.
  const TDateTime left = XToTimeScale(area.Left), right = XToTimeScale(area.Right);
  if (modes.Contains(TZoomMode::zmFreeTime)) {
    if (right > left) {
      scaleMode_ = TScaleMode::smFree;
      scaleTime_.Min = left;
      scaleTime_.Max = right;
      scroll_.SetParams(0, 9);
    }
  } else if (modes.Contains(TZoomMode::zmTime) && right > left) {
    // The mode comes first because it sets the page length used by ScrollStepsTo, and it also
    // scrolls towards the cursor. The position set afterwards starts the page near the selection's
    // left edge. A 3-hour selection (0.125 days) gets the 12-hour page.
    SetOptimalScaleMode(right - left);
    const double range = scaleTime_.Max - scaleTime_.Min;
    if (range > 0) scroll_.SetPosition(ScrollValue(std::nearbyint(ScrollStepsTo(left))));
  }
  LayoutPageTimes();
  InvalidateAll();
}

void TTRDataGraph::UpdateGraphUnits() {
  // FitScales records the units, so a repeated call with the same settings stops here. Axes left
  // out of the automatic scaling keep their numbers.
  if (lastTempUnit_ == TTRSettings::TemperatureUnit && lastPressureUnit_ == TTRSettings::PressureUnit) return;
  if (valuesWindow_) valuesWindow_->RefreshMaxAndValues();
  SetOptimalScales();
  InvalidateAll();
}

// ------------------------------------------------------------------- cursor

bool TTRDataGraph::InView(int x) const { return x >= graphStart_ && x <= clientWidth_; }

void TTRDataGraph::SetVerticalLine(TDateTime t) {
  if (t == verticalLine_ && verticalLineVisible_) return;
  // Stored before the scroll, which reads the cursor time from this field. Scrolling comes before
  // the notices, so listeners see the cursor on its final page.
  verticalLine_ = t;
  verticalLineVisible_ = true;
  if (!destroying_ && !isPrinting_ && !InView(TimeScaleToX(t))) ScrollToVerticalLine();
  if (valuesWindow_) valuesWindow_->SetCurrentTime(t);
  if (OnOverlayChange) OnOverlayChange();
  if (OnVerticalLineChange) OnVerticalLineChange();
}

void TTRDataGraph::SetVerticalLineVisible(bool v) {
  if (v == verticalLineVisible_) return;
  verticalLineVisible_ = v;
  if (v && !destroying_ && !isPrinting_ && !InView(TimeScaleToX(verticalLine_))) ScrollToVerticalLine();
  if (OnOverlayChange) OnOverlayChange();
}

void TTRDataGraph::LocateTime(const std::string& text, int tag) {
  TDateTime t = 0;
  std::string error;
  if (!TryParseDateTime(text, t, error)) {
    UserInteraction()->ShowMessageFmt("Failed to locate time: %s\r\nError: %s", text, error);
    return;
  }
  SetVerticalLine(t);
  if (valuesWindow_) valuesWindow_->SetCurrLogSubPos(tag);
  // SetVerticalLine scrolls only when the time is out of view; this call centres it in the other
  // case too, as far as the scroll range allows.
  ScrollToVerticalLine();
}

// ---------------------------------------------------------------- hit tests

TCommentEntry* TTRDataGraph::FindRemark(int x, int y) const {
  // Box edges count as hits, and where remarks overlap the first in list order is returned.
  for (TCommentEntry* c = Db().Comments(); c; c = c->GetNext()) {
    if (!c->InView()) continue;
    const TPoint p = c->DPos();
    if (p.X <= x && x <= p.X + c->Width() && p.Y <= y && y <= p.Y + c->Height()) return c;
  }
  return nullptr;
}

TCommentEntry* TTRDataGraph::FindRemarkTarget(int x, int y) const {
  for (TCommentEntry* c = Db().Comments(); c; c = c->GetNext()) {
    if (!c->InView()) continue;
    const TPoint p = c->Pos();
    // Hits within 5 pixels either way, a square of 11 by 11 pixels round Pos, where FindRemark
    // tests the box at DPos.
    if (std::abs(x - p.X) <= 5 && std::abs(y - p.Y) <= 5) return c;
  }
  return nullptr;
}

int TTRDataGraph::FindClosestRuler(int y) const {
  int best = -1;
  // A ruler must be nearer than 20 pixels: 19 counts, 20 does not and leaves -1. At equal distance
  // the lower index stays.
  int bestDistance = 20;
  for (int i = 0; i < rulers_.RulerCount(); ++i) {
    const int d = std::abs(rulers_.GetPosition(i) - y);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

void TTRDataGraph::SetRulerArea(int left, int top, int right, int bottom) {
  rulers_.SetLeft(left);
  rulers_.SetTop(top);
  rulers_.SetWidth(right);
  rulers_.SetHeight(bottom);
}

// ----------------------------------------------------------- values window

void TTRDataGraph::SetValuesWindow(std::unique_ptr<IGraphValuesWindow> w) {
  valuesWindow_ = std::move(w);
  if (!valuesWindow_) return;
  // A new window has missed the earlier setter calls, so it is given the current settings here,
  // and the recording last, when the settings are in place. A null window just removes the old
  // one.
  valuesWindow_->SetScales(scales_);
  valuesWindow_->SetShowGPSErrors(showGPSErrors_);
  valuesWindow_->SetShowUTCTimezone(showUTC_);
  valuesWindow_->SetGScaleFact(gScaleFact_);
  valuesWindow_->SetDb(db_);
}

// ------------------------------------------------------------- invalidation

void TTRDataGraph::SetIsInvalid(TInvalidate parts) {
  // Parts add up until ClearInvalid, and OnInvalidate is called on every request, even for parts
  // already pending.
  invalid_ = invalid_ | parts;
  if (OnInvalidate) OnInvalidate();
}

void TTRDataGraph::InvalidateAll() {
  SetIsInvalid({TInvalidateItem::ivVertScales, TInvalidateItem::ivHorizScales, TInvalidateItem::ivGraph});
}

void TTRDataGraph::SetClientSize(int w, int h) {
  // An unchanged size requests nothing, so the size can be passed again freely without causing a
  // repaint.
  if (w == clientWidth_ && h == clientHeight_) return;
  clientWidth_ = w;
  clientHeight_ = h;
  InvalidateAll();
}

}  // namespace tavrilon
