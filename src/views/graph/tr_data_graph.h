// TTRDataGraph: the model of the multi-channel time graph of one recording.
// It holds the five axes, the channels shown, the page position, the cursor,
// the filters and the layout the last drawing left behind, and answers the
// coordinate questions (time at a pixel, value at a pixel, remark or ruler near
// a point).  It knows no widget: DrawGraph (graph_drawing.h) draws it onto any
// QPainter, and TTRDataGraphView shows it in a window.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/display_enums.h"
#include "foundation/geometry.h"
#include "foundation/tr_settings.h"
#include "views/graph/graph_values_window.h"
#include "views/graph/horiz_rulers.h"
#include "views/graph/scale.h"
#include "views/graph/scroll_model.h"

namespace tavrilon {

struct TGraphScaleExtremes;

class TTRDataGraph {
 public:
  TTRDataGraph();
  ~TTRDataGraph();
  TTRDataGraph(const TTRDataGraph&) = delete;
  TTRDataGraph& operator=(const TTRDataGraph&) = delete;

  // ---- the recording
  // Raises "Can't access DB - not set!" when none is bound.
  TTRDataDB& Db() const;
  bool HasDb() const { return db_ != nullptr; }
  // Binds a recording (not owned); with ShowUTCTimeZone its times become local
  // times first.  The time range becomes its first .. last row time (at least
  // one minute).  `timesLocal`: the recording's times are local already
  // (ConvertRecordingToLocalTime ran on it, e.g. on the loader's worker).
  void SetDb(TTRDataDB* db, bool timesLocal = false);

  int GScaleFact() const { return gScaleFact_; }
  void SetGScaleFact(int v);

  // ---- axes
  const TScale& ScaleAcc() const { return scaleAcc_; }
  const TScale& ScaleRh() const { return scaleRh_; }
  const TScale& ScaleTemp() const { return scaleTemp_; }
  const TScale& ScalePressure() const { return scalePressure_; }
  const TScale& ScaleTime() const { return scaleTime_; }
  void SetScaleAcc(const TScale& s);
  void SetScaleRh(const TScale& s);
  void SetScaleTemp(const TScale& s);
  void SetScalePressure(const TScale& s);
  void SetScaleTime(const TScale& s);
  // Direct access for the drawing and the dialogs: no redraw.
  TScale& MutableScaleAcc() { return scaleAcc_; }
  TScale& MutableScaleRh() { return scaleRh_; }
  TScale& MutableScaleTemp() { return scaleTemp_; }
  TScale& MutableScalePressure() { return scalePressure_; }
  TScale& MutableScaleTime() { return scaleTime_; }
  // Date texts of the whole range.
  std::string FirstDate() const;
  std::string LastDate() const;

  // ---- channels and look
  TScales Scales() const { return scales_; }
  void SetScales(TScales s);
  bool AccShown() const;
  int ScaleWidth() const { return scaleWidth_; }
  int ScaleHeight() const { return scaleHeight_; }
  void SetScaleWidth(int v);
  void SetScaleHeight(int v);
  uint32_t Background() const { return background_; }  // 0x00BBGGRR
  void SetBackground(uint32_t c);
  int Serial() const { return serial_; }
  void SetSerial(int v);
  int AccWidth() const { return accWidth_; }
  void SetAccWidth(int v);
  bool AccZeroCentered() const { return accZeroCentered_; }
  void SetAccZeroCentered(bool v) { accZeroCentered_ = v; }
  TAutoScale AutoScale() const { return autoScale_; }
  void SetAutoScale(TAutoScale v) { autoScale_ = v; }
  TColorMode ColorMode() const { return colorMode_; }
  void SetColorMode(TColorMode m) { colorMode_ = m; }
  bool IsPrinting() const { return isPrinting_; }
  void SetIsPrinting(bool v) { isPrinting_ = v; }
  bool ShowPageBreaks() const { return showPageBreaks_; }
  void SetShowPageBreaks(bool v);
  bool ShowGPSErrors() const { return showGPSErrors_; }
  void SetShowGPSErrors(bool v);
  int ShowTempSensor() const { return tempSensor_; }
  void SetShowTempSensor(int id);
  int ShowRhSensor() const { return rhSensor_; }
  void SetShowRhSensor(int id);
  bool ShowUTCTimeZone() const { return showUTC_; }
  void SetShowUTCTimeZone(bool v);
  // The graph font (points): "Liberation Sans Narrow" 6 unless changed.
  const std::string& FontName() const { return fontName_; }
  double FontSize() const { return fontSize_; }
  void SetFont(const std::string& name, double pointSize);

  // ---- filters
  TAccFilterList& AccFilters() { return accFilters_; }
  int ActiveAccFilterIndex() const { return accFilters_.ActiveFilterIndex(); }
  // Stores the index; the visibility of the events follows it.
  void SetActiveAccFilterIndex(int i);
  TAccFilter& ActiveAccFilter() { return accFilters_.ActiveFilter(); }
  // The filter the graph applies: the active one, or none (every value
  // passes) while no filter is active.  What the graph shows, its copies and
  // reports pass through this, never through the list's default filter.
  const TAccFilter* AppliedAccFilter() {
    return accFilters_.ActiveFilterIndex() >= 0 ? &accFilters_.ActiveFilter() : nullptr;
  }
  void SetAccFilters(const TAccFilterList& filters);
  void GetAccFilters(TAccFilterList& filters) const { accFilters_.GetFilters(filters); }
  // Recomputes the visibility flags of every acceleration event from the
  // channels shown and the active filter (call after editing a filter in place).
  void UpdateAccVisibility();

  // ---- pages and time scale
  TScaleMode ScaleMode() const { return scaleMode_; }
  // smFree asks for the time frame through the dialog service.
  void SetScaleMode(TScaleMode m);
  TScrollModel& ScrollBar() { return scroll_; }
  const TScrollModel& ScrollBar() const { return scroll_; }
  // Paging: ten scroll positions per page, each a tenth of a page; page k
  // (position 10 k) starts k page lengths after the time scale's start, as a
  // printed page of that number does.  A fixed scale mode has as many pages
  // as reach the last data, and the scroll bar's end is the last of them:
  // the page that holds the last data, never one that starts there.
  int PageCount() const { return scroll_.Max() / 10 + 1; }
  int CurrentPage() const { return scroll_.Position() / 10; }
  void SetCurrentPage(int page);
  // Page length in days.
  double GetTimeScaleStep() const;
  // Page start and end from the scroll position (also done by the drawing),
  // or from the start a printed page was given.  Positions past the last
  // page's show the last page.
  void LayoutPageTimes();
  // A printed page starts at `t` whatever the scroll position; cleared, the
  // scroll position rules.
  void SetPrintPageStart(TDateTime t) {
    printPageStart_ = t;
    hasPrintPageStart_ = true;
  }
  void ClearPrintPageStart() { hasPrintPageStart_ = false; }
  void ScrollToVerticalLine();
  void SetOptimalScaleMode(double timePerPage);
  // The time-label pattern of the scale mode ("t", "tt", "dd t", ...).
  std::string GetTimeFormat() const;

  // ---- mapping (control pixels)
  double TimeToXf(TDateTime t) const;
  int64_t TimeToX64(TDateTime t) const;
  int TimeScaleToX(TDateTime t) const;
  TDateTime XToTimeScale(int x) const;
  TDateTime ClosestTimeAtX(int x) const;
  int GetXClosestToTimeAtX(int x) const;
  int AccScaleToY(int16_t acc) const;  // stored counts
  int AccScaleToY(double accG) const;
  double YToAccScale(int y) const;
  int RhScaleToY(int16_t tenths) const;
  double YToRhScale(int y) const;
  int TempScaleToY(int16_t tenths) const;
  double YToTempScale(int y) const;
  int PressureScaleToY(int16_t mbar) const;
  double YToPressureScale(int y) const;
  // A pixel of an axis clamped to +-kCoordLimit (ClampedCoord).
  static int ToCoord(double pixel) { return ClampedCoord(pixel); }

  // ---- fitting
  void SetOptimalScales();
  // The same fit from extremes found beforehand in the bound recording
  // (FindGraphScaleExtremes); extremes of another recording are not used.
  void SetOptimalScales(const TGraphScaleExtremes& found);
  void ZoomIn(const TRect& area, TZoomModes modes);
  void UpdateGraphUnits();

  // ---- cursor
  TDateTime VerticalLine() const { return verticalLine_; }
  void SetVerticalLine(TDateTime t);
  int VerticalLineI() const { return TimeScaleToX(verticalLine_); }
  void SetVerticalLineI(int x) { SetVerticalLine(XToTimeScale(x)); }
  bool VerticalLineVisible() const { return verticalLineVisible_; }
  void SetVerticalLineVisible(bool v);
  TDateTime VerticalLineStep() const { return verticalLineStep_; }
  void SetVerticalLineStep(TDateTime v) { verticalLineStep_ = v; }
  // A time label's text becomes the cursor time (values window).
  void LocateTime(const std::string& text, int tag);
  std::function<void()> OnVerticalLineChange;

  // ---- hit tests
  TCommentEntry* FindRemark(int x, int y) const;
  TCommentEntry* FindRemarkTarget(int x, int y) const;
  int FindClosestRuler(int y) const;
  THorizRulers& Rulers() { return rulers_; }
  const THorizRulers& Rulers() const { return rulers_; }
  // Points the rulers at the plot of the last drawing (screen or printer).
  void SetRulerArea(int left, int top, int right, int bottom);

  // ---- values window
  IGraphValuesWindow* ValuesWindow() const { return valuesWindow_.get(); }
  void SetValuesWindow(std::unique_ptr<IGraphValuesWindow> w);

  // ---- redraw requests and layout
  TInvalidate IsInvalid() const { return invalid_; }
  void SetIsInvalid(TInvalidate parts);
  void ClearInvalid() { invalid_ = {}; }
  // Layout changes made while drawing: no redraw request.
  void SetInvalidQuiet(TInvalidate parts) { invalid_ = invalid_ | parts; }
  void SetScaleWidthQuiet(int v) { scaleWidth_ = v; }
  void SetScaleHeightQuiet(int v) { scaleHeight_ = v; }
  // Called when parts become pending (the window schedules a paint).
  std::function<void()> OnInvalidate;
  // Called when the page position or the page count changed.
  std::function<void()> OnScrollChange;
  // Called when only the overlay (cursor, rulers, rubber band) changed.
  std::function<void()> OnOverlayChange;
  int GraphStart() const { return graphStart_; }
  void SetGraphStart(int v) { graphStart_ = v; }
  int ScaleTop() const { return scaleTop_; }
  void SetScaleTop(int v) { scaleTop_ = v; }
  // Size of the control or picture the page is drawn into.
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  void SetClientSize(int w, int h);

 private:
  void InvalidateAll();
  void FitScales(const TGraphScaleExtremes* found);
  void SetFreeTimeFrame();
  void ApplyFixedMode(TScaleMode m);
  // Scroll steps (tenths of a page) from the time scale's start to `t`.
  double ScrollStepsTo(TDateTime t) const;
  bool InView(int x) const;

  TTRDataDB* db_ = nullptr;
  TScale scaleAcc_, scaleRh_, scaleTemp_, scalePressure_, scaleTime_;
  TScales scales_;
  int scaleWidth_ = 50, scaleHeight_ = 50;
  uint32_t background_ = 0xFFFFFF;
  int serial_ = 0;
  TScaleMode scaleMode_ = TScaleMode::smAll;
  TInvalidate invalid_;
  TScrollModel scroll_;
  int scaleTop_ = 0;
  TDateTime verticalLine_ = 0;
  int graphStart_ = 0;
  TDateTime verticalLineStep_ = 0;
  bool verticalLineVisible_ = false;
  std::unique_ptr<IGraphValuesWindow> valuesWindow_;
  THorizRulers rulers_;
  TColorMode colorMode_ = TColorMode::cmColor;
  bool showPageBreaks_ = false;
  int accWidth_ = 5;
  bool accZeroCentered_ = true;
  TAutoScale autoScale_;
  int gScaleFact_ = 10;
  bool showGPSErrors_ = false;
  TTRSettings::TPressureUnit lastPressureUnit_ = TTRSettings::TPressureUnit::pumBar;
  TTRSettings::TTemperatureUnit lastTempUnit_ = TTRSettings::TTemperatureUnit::tuCelsius;
  int rhSensor_ = 0, tempSensor_ = 0;
  TAccFilterList accFilters_{4};
  bool showUTC_ = false;
  bool isPrinting_ = false;
  TDateTime printPageStart_ = 0;
  bool hasPrintPageStart_ = false;
  std::string fontName_ = "Liberation Sans Narrow";
  double fontSize_ = 6;
  int clientWidth_ = 300, clientHeight_ = 200;
  bool destroying_ = false;
};

}  // namespace tavrilon
