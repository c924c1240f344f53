// TGraphPrinter: the paper reports of one recording, drawn straight onto a
// printer: the graph report (recording parameters, Min / Max values, legend,
// graph pages) and the project report (event summary, top 10, histogram,
// legend, summary and sensor graph pages).  It owns the page frame every page
// shares (row height, logo, page number, automatic page breaks, margins), the
// selection of sections by bits and their order.  The graph is borrowed for a
// run and put back as it was, whatever happens.
#pragma once

#include <QPainter>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/config/string_list.h"
#include "foundation/date_time.h"

class QPrinter;

namespace tavrilon {

class TTRDataGraph;

// Page-selection masks: a section prints when all bits of its mask are set.
namespace rpt {
inline constexpr uint32_t kLegend = 0x10001, kGraphs = 0x10002, kParams = 0x10004, kMinMax = 0x10008;
inline constexpr uint32_t kProjLegend = 0x20001, kSumGraphs = 0x20002, kEventSummary = 0x20004,
                          kTop10 = 0x20008, kHistogram = 0x20010, kSensorGraphs = 0x201E0;
}  // namespace rpt

// The printed margins and the sections ticked by default, as the options
// dialog holds them.
struct TGraphPrintOptions {
  bool useMargins = true;
  int marginTop = 2, marginLeft = 2, marginRight = 2, marginBottom = 2;  // mm
  bool graphLegend = false, graphParams = false, graphMinMax = false;
  bool projEventSummary = true, projTop10 = false, projHistogram = false, projLegend = false,
       projSumGraph = false, projSensorGraphs = false;
};

class TGraphPrinter {
 public:
  using ProgressFn = std::function<void(int page, int pageTotal, bool& abort)>;

  TTRDataGraph* Graph = nullptr;
  int FromPage = -1, ToPage = -1;  // 1-based graph pages; -1 the current page
  std::string Title;               // the data file's name
  TGraphPrintOptions Options;
  ProgressFn OnProgress;
  bool Aborted = false;

  int Page() const { return page_; }
  int PageTotal() const { return ToPage - FromPage; }
  // The last run was stopped inside a graph-page loop: nothing of it may print.
  bool JobAborted() const { return jobAborted_; }
  // Printer pages begun in the last run.
  int PrinterPages() const { return printerPages_; }
  TDateTime PrintFromTime() const { return from_; }
  TDateTime PrintToTime() const { return to_; }
  // Called with the rectangle each graph page is drawn into (tests).
  std::function<void(const QRect&)> OnGraphRect;

  // One run on the printer.  An exception of a section reaches the caller
  // after the graph was put back.
  void PrintGraph(QPrinter& printer, uint32_t selection);
  // Draw the run into a private PDF first and onto the printer only when it
  // was complete (always so for a system printer, whose job cannot be taken
  // back once begun).  A system printer gets that PDF as its job; one the
  // printing system does not take raises ESystemPrintJob (system_print_job.h).
  bool RenderFirst = false;

  // ---- parameter list look-ups
  static std::string LookupParam(const TVEStringList& list, const std::string& key);
  static std::string LookupParamPrefixed(const TVEStringList& list, const std::string& key,
                                         const std::string& prefix);
  static bool HasParam(const TVEStringList& list, const std::string& key);
  static std::string SingleLine(const std::string& text);
  // "S/N: <serial> | <user information on one line>", cut to 60 characters.
  static std::string HeaderLine(const TVEStringList& list);

 private:
  struct Guard;
  void PrintRun(QPrinter& printer, uint32_t selection, bool findRange);
  void SendToSystemPrinter(QPrinter& printer, const std::string& pdf, const std::string& title);
  void FindRange();
  void RunSections(QPrinter& printer, uint32_t selection);
  void DrawSections(QPrinter& printer, uint32_t selection);
  // ---- frame
  void SetFont(double points, bool bold = false, QColor color = Qt::black);
  void TextOut(int x, int y, const QString& s);
  void TextOut(int x, int y, const std::string& s) { TextOut(x, y, QString::fromStdString(s)); }
  int TextWidth(const QString& s) const;
  void DrawLogo(int y0);
  void DrawPageNumber(int y);
  void PageHeader(const QString& heading, double headingPoints, int advanceRows);
  void NewPrinterPage();
  // Begins the document before the first section, else a new page.
  void BeginSection();
  void NextRow(bool addspace);
  // Begins the page a row ran onto, when one is waiting.
  void TakePageBreak();
  void WriteLabel(const std::string& text, bool bold);
  void WriteTexts(const std::string& t1, int x1, int x2, const std::string& t2);
  void WriteTextsRight(const std::string& t1, int x1, int x2, const std::string& t2);
  void WriteSection(const std::string& text, bool rowBefore);
  void WriteParamRow(const TVEStringList& list, const std::string& label, const std::string& key, bool addspace);
  void WriteMultiRow(const TVEStringList& list, const std::string& label, const std::string& key, bool addspace);
  // A project table page's frame and its columns c2 .. c5 in 22ths of the width.
  void ProjectTablePage(int u2, int u3, int u4, int u5);
  // A project page's heading and the serial / user information line.
  void ProjectPageTitle(const TVEStringList& list, const char* heading, int rowsAfter);
  void ExcludedAxesLine();
  void FilterLine();
  bool BuildParamList(TVEStringList& list, bool projrpt);
  // ---- sections
  void RecordingParametersPage();
  void MinMaxPage();
  void EventSummaryPage();
  void Top10Page();
  void HistogramPage();
  void LegendPage(bool project);
  // The graph-page loop; false when the run was cancelled inside it.
  bool GraphPages(int top, const QString& heading, int headingY, bool summaryStyle);
  bool SensorGraphPages();

  QPrinter* printer_ = nullptr;
  QPainter painter_;
  int page_ = 0;
  bool jobAborted_ = false;
  // The run's progress while a run without one hands its document over.
  ProgressFn handOverProgress_;
  bool failed_ = false;
  bool begun_ = false;  // the run ended by an exception
  bool breakPending_ = false;
  int printerPages_ = 0;
  TDateTime from_ = 0, to_ = 0;
  int pw = 0, ph = 0, h = 0, w = 0, rowh = 0, LogoW = 0, LogoH = 0;
  int c1 = 0, c2 = 0, c3 = 0, c4 = 0, c5 = 0, c6 = 0, c7 = 0, c8 = 0, c9 = 0, c10 = 0;
  int coff = 0, coff_right = 0;
  int W = 0, H = 0, marginTop_ = 0, marginLeft_ = 0;
  double fmaxg = 10;
};

}  // namespace tavrilon
