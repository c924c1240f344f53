/*
 * Draws the report of a recording onto a QPrinter, section by section, as the bits of a selection
 * ask. PrintGraph settles the period and, for a system printer, draws into a temporary PDF first;
 * PrintRun, RunSections and DrawSections then carry out one pass. The sections share the write
 * position h, the column positions c1 to c10, the row height and the page counters, so each sets
 * its columns before it writes. Text goes through TextOut, which also begins a page that NextRow
 * has left pending. A guard puts the graph's state back after each pass.
 */
#include "views/reports/graph_printer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "datamodel/recording/tr_data_db.h"
#include "foundation/format.h"
#include "foundation/mm_to_pix.h"
#include "foundation/user_locale.h"
#include "params/parameters_ex.h"
#include "views/graph/angle_view_drawer.h"
#include "views/graph/graph_drawing.h"
#include "views/graph/tr_data_graph.h"
#include "views/print/print_file_target.h"
#include "views/print/report_logo.h"
#include "views/print/report_panel.h"
#include "views/print/system_print_job.h"
#include "views/reports/ex_value.h"
#include "views/reports/hi_acc.h"
#include "views/reports/report_walks.h"

namespace tavrilon {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("TGraphPrinter", text); }
std::string TrS(const char* text) { return Tr(text).toStdString(); }
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }
std::string Local(const std::string& s) { return LocalizeDecimalPoint(s); }

const QColor kHeading(0xAC, 0xAB, 0xAB);
const QColor kBand(0x80, 0x7D, 0x79);
const QColor kHighlight(0xA6, 0xCA, 0xF0);
// Indexed by axis: 0 is X, 1 is Y, 2 is Z. LegendPage repeats these three values at the end of its
// own pen table, so a change here has to be made there too, or the legend no longer matches the
// histogram.
const QColor kAxisColor[3] = {QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0xFF, 0x00)};

// Each bit of the mask must be set: a selection of binary 0101 does not select the mask 0110,
// although they share a bit.
bool Selected(uint32_t selection, uint32_t mask) { return (selection & mask) == mask; }

}  // namespace

// Puts the graph back as the run found it, whatever happens, and ends the run.
struct TGraphPrinter::Guard {
  TGraphPrinter& p;
  TTRDataGraph& g;
  int scroll;
  TColorMode color;
  bool printing;
  TScales scales;
  int clientW, clientH;
  Guard(TGraphPrinter& printer, TTRDataGraph& graph)
      : p(printer), g(graph), scroll(graph.ScrollBar().Position()), color(graph.ColorMode()),
        printing(graph.IsPrinting()), scales(graph.Scales()), clientW(graph.ClientWidth()),
        clientH(graph.ClientHeight()) {}
  ~Guard() {
    // The destructor also runs while an exception unwinds the stack, and one thrown from here
    // would end the program; so anything the graph or the progress handler throws is swallowed.
    try {
      // Ending the painter completes the document. RunSections relies on this: by the time it
      // commits the file, DrawSections has returned and the guard has closed the painter.
      if (p.painter_.isActive()) p.painter_.end();
      g.SetColorMode(TColorMode::cmColor);
      g.SetIsPrinting(false);
      g.ClearPrintPageStart();
      // Only SensorGraphPages changes the scales, and it leaves them changed, so this is where the
      // user's own set comes back.
      if (g.Scales() != scales) g.SetScales(scales);
      g.ScrollBar().SetPosition(scroll);
      g.SetClientSize(clientW, clientH);
      g.LayoutPageTimes();
      g.SetIsInvalid({TInvalidateItem::ivHorizScales, TInvalidateItem::ivVertScales, TInvalidateItem::ivGraph});
      // Set after each pass, a successful one too, so Aborted says only that no pass is running.
      // Whether the user cancelled is kept in jobAborted_.
      p.Aborted = true;
      bool abort = true;
      // The last progress call of a pass, with abort already true; what the handler writes into it
      // is not looked at.
      if (p.OnProgress) p.OnProgress(p.page_, p.PageTotal(), abort);
    } catch (...) {
    }
  }
};

// ------------------------------------------------------------------ look-ups

std::string TGraphPrinter::LookupParam(const TVEStringList& list, const std::string& key) {
  // The list is flat: name, value, name, value. Stepping by two compares names only, so a value
  // that happens to equal a key is never taken for it, and a last name without a value is passed
  // over.
  for (int i = 0; i + 1 < list.Count(); i += 2)
    if (list[i] == key) return list[i + 1];
  return "???";
}

bool TGraphPrinter::HasParam(const TVEStringList& list, const std::string& key) {
  for (int i = 0; i < list.Count(); i += 2)
    if (list[i] == key) return true;
  return false;
}

std::string TGraphPrinter::LookupParamPrefixed(const TVEStringList& list, const std::string& key,
                                               const std::string& prefix) {
  return HasParam(list, key) ? prefix + LookupParam(list, key) : "N/A";
}

std::string TGraphPrinter::SingleLine(const std::string& text) {
  std::string s = text;
  // Each carriage return and line feed becomes one space, so a CR LF pair leaves two spaces and
  // the text keeps its length.
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

std::string TGraphPrinter::HeaderLine(const TVEStringList& list) {
  const std::string info = SingleLine(LookupParam(list, "DIV_USERINFO"));
  std::string line = "S/N: " + LookupParam(list, "DEV_SERIAL");
  if (!info.empty()) line += " | " + info;
  // The cut is made on the QString, not on the UTF-8 bytes, where it could split a character of
  // several bytes. The limit of 60 covers the serial number and the separator as well.
  const QString q = QString::fromStdString(line);
  return q.left(60).toStdString();
}

// --------------------------------------------------------------------- frame

void TGraphPrinter::SetFont(double points, bool bold, QColor color) {
  QFont f("Liberation Sans");
  f.setPointSizeF(points);
  f.setBold(bold);
  painter_.setFont(f);
  painter_.setPen(color);
}

void TGraphPrinter::TextOut(int x, int y, const QString& s) {
  // Comes before the drawing, so that a pending page is opened first. The y passed in is already
  // right for it, because NextRow moved h to the new page's top when it set the break.
  TakePageBreak();
  // Callers give the top of the text, while drawText expects the baseline; the ascent is the
  // distance between them.
  painter_.drawText(x, y + painter_.fontMetrics().ascent(), s);
}

int TGraphPrinter::TextWidth(const QString& s) const { return painter_.fontMetrics().horizontalAdvance(s); }

void TGraphPrinter::DrawLogo(int y0) { PaintReportLogo(painter_, QRectF(rowh, y0, LogoW, LogoH)); }

void TGraphPrinter::DrawPageNumber(int y) {
  // Font and pen are put back at the end, since GraphPages and PageHeader call this between other
  // texts.
  const QFont keep = painter_.font();
  const QPen pen = painter_.pen();
  SetFont(11);
  const QString text = Tr("Page ") + QString::number(printerPages_);
  // Right-aligned one row height from the edge: with pw 2400, rowh 40 and a text 150 wide it
  // starts at x 2210.
  TextOut(pw - rowh - TextWidth(text), y, text);
  painter_.setFont(keep);
  painter_.setPen(pen);
}

void TGraphPrinter::PageHeader(const QString& heading, double headingPoints, int advanceRows) {
  h = rowh;
  DrawLogo(h);
  if (!heading.isEmpty()) {
    SetFont(headingPoints);
    TextOut((pw - TextWidth(heading)) / 2, h, heading);
  }
  DrawPageNumber(h);
  // Leaves h below the logo. With rowh 40, LogoH 120 and two rows to advance, the next text starts
  // at 40 + 80 + 120 = 240.
  h += advanceRows * rowh + LogoH;
}

void TGraphPrinter::NewPrinterPage() {
  // Cleared for explicit page changes too; otherwise the next TextOut would turn the page a second
  // time.
  breakPending_ = false;
  printer_->newPage();
  // Counts the sheets of the document for the printed page number; page_ counts graph pages for
  // the progress display and moves separately.
  ++printerPages_;
}

// A row that reaches the page's foot moves the write position to the top of
// a new page at once; the page itself (with its logo and number) begins when
// something is drawn there, so that the last row of a section never leaves an
// empty page behind.
void TGraphPrinter::NextRow(bool addspace) {
  // With rowh 40 and ph 3000 a row that brings h to 2920 or more sets the break, and h becomes 2 *
  // 40 + LogoH. The two rows left at the foot give room for a last line with wider spacing.
  h += addspace ? Trunc(1.5 * rowh) : rowh;
  if (h < ph - 2 * rowh) return;
  breakPending_ = true;
  h = 2 * rowh + LogoH;
  QFont f = painter_.font();
  // Only size and pen are reset for the new page; family and weight stay as the section set them.
  // A section that wants another size must set it again after a possible break.
  f.setPointSizeF(11);
  painter_.setFont(f);
  painter_.setPen(Qt::black);
}

void TGraphPrinter::TakePageBreak() {
  // Code that draws shapes directly on the painter must call this itself before it reads h, as the
  // table pages do. Only TextOut does it on its own.
  if (!breakPending_) return;
  // This clears breakPending_ first. DrawPageNumber below goes through TextOut and so comes back
  // here, where the cleared flag ends the recursion.
  NewPrinterPage();
  // The caller has already chosen font and pen for the text that triggered the break, so the logo
  // and the number must leave them as they were.
  const QFont keep = painter_.font();
  const QPen pen = painter_.pen();
  DrawLogo(rowh);
  DrawPageNumber(rowh);
  painter_.setFont(keep);
  painter_.setPen(pen);
}

void TGraphPrinter::WriteLabel(const std::string& text, bool bold) {
  QFont f = painter_.font();
  f.setBold(bold);
  painter_.setFont(f);
  TextOut(c1, h, text);
  // The font is left not bold, whatever it was before, so values written after a bold label come
  // out in normal weight. h does not move: a value can follow on the same row.
  f.setBold(false);
  painter_.setFont(f);
}

void TGraphPrinter::WriteTexts(const std::string& t1, int x1, int x2, const std::string& t2) {
  TextOut(x1, h, t1);
  if (!t2.empty()) TextOut(x2, h, t2);
}

void TGraphPrinter::WriteTextsRight(const std::string& t1, int x1, int x2, const std::string& t2) {
  const QString a = QString::fromStdString(t1);
  // x1 and x2 are the right edges of their columns. With x1 500, coff_right 12 and a text 80 wide,
  // drawing starts at 408; a text wider than its column runs out to the left.
  TextOut(x1 - coff_right - TextWidth(a), h, a);
  if (!t2.empty()) {
    const QString b = QString::fromStdString(t2);
    TextOut(x2 - coff_right - TextWidth(b), h, b);
  }
}

void TGraphPrinter::WriteSection(const std::string& text, bool rowBefore) {
  if (rowBefore) NextRow(false);
  WriteLabel(text, true);
  NextRow(false);
}

void TGraphPrinter::WriteParamRow(const TVEStringList& list, const std::string& label, const std::string& key,
                                  bool addspace) {
  // An empty label puts the value in c2; a label of one space counts as a label, so the value goes
  // to c3, beneath the value of the row above.
  if (!label.empty()) WriteTexts(label, c2, c3, LookupParam(list, key));
  else TextOut(c2, h, LookupParam(list, key));
  NextRow(addspace);
}

void TGraphPrinter::WriteMultiRow(const TVEStringList& list, const std::string& label, const std::string& key,
                                  bool addspace) {
  std::string v = LookupParam(list, key);
  std::string clean;
  // Drops tabs, carriage returns and each "[U]" mark, but keeps line feeds, which split the rows
  // below. "A", CR, LF, "[U]B" becomes "A", LF, "B". For the mark, i moves on by two and the loop
  // adds the third.
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\t' || v[i] == '\r') continue;
    if (v.compare(i, 3, "[U]") == 0) {
      i += 2;
      continue;
    }
    clean += v[i];
  }
  int col = c2;
  if (!label.empty()) {
    TextOut(c2, h, label);
    col = c3;
  }
  size_t start = 0;
  // Each line feed ends a row, and the rest after the last one is written below. Going through
  // NextRow lets a long text run on to another page, still in the same column.
  for (size_t nl = clean.find('\n'); nl != std::string::npos; nl = clean.find('\n', start)) {
    TextOut(col, h, clean.substr(start, nl - start));
    NextRow(false);
    start = nl + 1;
  }
  if (start < clean.size()) TextOut(col, h, clean.substr(start));
  // Runs for an empty value too, so the row is used up and the next section keeps its distance.
  NextRow(addspace);
}

bool TGraphPrinter::BuildParamList(TVEStringList& list, bool projrpt) {
  TParametersEx9 model;
  model.LoadFromDb(Graph->Db());
  // The project report takes its list without these flags; for the recording parameters they come
  // from the features stored with the data, and without stored features the model stays as loaded.
  if (!projrpt) {
    const auto f = model.Features();
    if (f) {
      model.SetBlueTooth(f->GetHasFeature("BLUETOOTH"));
      model.SetExtendedTemp(f->GetHasFeature("TEMP_DS620"));
      model.SetScanner(f->GetHasFeature("SCANNER"));
      model.SetExtendedTime(f->GetHasFeature("EXT_INTERVAL"));
      model.SetFlightModeSupport(f->GetHasFeature("FLIGHTMODE"));
      model.SetDVASupport(f->GetHasFeature("DVA"));
    }
  }
  return model.GetParamList(list, projrpt);
}

void TGraphPrinter::ProjectTablePage(int u2, int u3, int u4, int u5) {
  coff = coff_right = 0;
  // Splits the width, less 10 pixels at each side, into 22 units; the arguments are column
  // positions in those units. With pw 2420, w is 109, so u2 = 7 puts c2 at 7 * 109 + 10 = 773.
  w = (pw - 20) / 22;
  PageHeader(QString(), 11, 1);
  c1 = 10;
  c2 = u2 * w + 10;
  c3 = u3 * w + 10;
  c4 = u4 * w + 10;
  c5 = u5 * w + 10;
  // The 12 pixels are the inner padding of table cells, left for left-aligned texts and right for
  // WriteTextsRight.
  coff = coff_right = 12;
}

void TGraphPrinter::ProjectPageTitle(const TVEStringList& list, const char* heading, int rowsAfter) {
  SetFont(18, true, kHeading);
  WriteSection(TrS(heading), true);
  SetFont(11);
  NextRow(false);
  WriteLabel(HeaderLine(list), false);
  for (int i = 0; i < rowsAfter; ++i) NextRow(false);
}

void TGraphPrinter::ExcludedAxesLine() {
  // Bits 1, 2 and 4 stand for X, Y and Z, so a value of 5 prints "X Z ". With no axis excluded
  // neither text nor row is used.
  const uint8_t ex = ExcludedAxesOf(*Graph);
  if (!ex) return;
  std::string line = TrS("Excluded Axis: ");
  if (ex & 1) line += "X ";
  if (ex & 2) line += "Y ";
  if (ex & 4) line += "Z ";
  TextOut(c1, h, line);
  NextRow(false);
}

void TGraphPrinter::FilterLine() {
  // A negative index means that no filter is active, and then no row is used.
  if (Graph->ActiveAccFilterIndex() < 0) return;
  const TAccFilter& f = Graph->ActiveAccFilter();
  std::string line = TrS("Active Acceleration filters: ");
  const char* names[3] = {"X: ", "Y: ", "Z: "};
  const TAccAxis axes[3] = {TAccAxis::X, TAccAxis::Y, TAccAxis::Z};
  for (int a = 0; a < 3; ++a) {
    // The filter's limits are held in hundredths of g: 250 prints as 2.50.
    line += names[a] + Local(Fmt("%3.2f", f.Min(axes[a]) / 100.0)) + " - " + Local(Fmt("%3.2f", f.Max(axes[a]) / 100.0)) +
            " g " + f.MsStr(axes[a]) + " ms";
    if (a < 2) line += ", ";
  }
  TextOut(c1, h, line);
  NextRow(false);
}

// ------------------------------------------------------------------- the run

void TGraphPrinter::PrintGraph(QPrinter& printer, uint32_t selection) {
  if (!Graph || !Graph->HasDb()) throw std::runtime_error("Can't access DB - not set!");
  const bool spool = RenderFirst || printer.outputFormat() == QPrinter::NativeFormat;
  if (!spool) {
    PrintRun(printer, selection, true);
    return;
  }
  // A spooled job cannot be taken back once its document began: the run goes
  // to a private PDF first, and only a complete one is drawn again onto the
  // printer, without progress (nothing can cancel it any more).
  QTemporaryDir dir;
  if (!dir.isValid()) throw std::runtime_error("No folder for the print job's temporary file");
  const std::unique_ptr<QPrinter> pdf = NewPdfPrinter();
  QPrinter& first = *pdf;
  // The PDF takes the printer's resolution and page layout, so that pixel sizes, row breaks and
  // page count are those of the final sheet.
  first.setResolution(printer.resolution());
  first.setOutputFileName(dir.filePath("job.pdf"));
  first.setPageLayout(JobPageLayout(printer));
  PrintRun(first, selection, true);
  // A run that was cancelled or failed, or that drew no page, hands nothing over. PrintRun resets
  // these fields, so they have to be read before another pass.
  if (jobAborted_ || failed_ || printerPages_ == 0) return;
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    SendToSystemPrinter(printer, first.outputFileName().toStdString(), first.docName().toStdString());
    return;
  }
  const ProgressFn progress = std::move(OnProgress);
  // A moved-from std::function has an unspecified content, so it is emptied explicitly. The
  // handler stays reachable as handOverProgress_, which RunSections uses only while the finished
  // document is written out.
  OnProgress = nullptr;
  handOverProgress_ = progress;
  // A destructor does the restoring, so that OnProgress comes back even when the second pass
  // throws.
  struct Restore {
    TGraphPrinter& p;
    ProgressFn fn;
    ~Restore() {
      p.handOverProgress_ = nullptr;
      p.OnProgress = std::move(fn);
    }
  } restore{*this, progress};
  // No new range is looked for: FromPage, ToPage, from_ and to_ of the first pass still hold, so
  // both passes draw the same period.
  PrintRun(printer, selection, false);
}

void TGraphPrinter::SendToSystemPrinter(QPrinter& printer, const std::string& pdf, const std::string& title) {
  // The printing system's answer is read (Qt's own hand-over drops it): a job
  // it does not take raises with the printer's name and the reason.
  const int job = SendPdfToSystemPrinter(printer, pdf, title);
  // Cancel pressed while the file went out takes the job back.  (The run
  // that drew the file has ended and left Aborted set, as every run does.)
  bool abort = false;
  if (OnProgress) OnProgress(page_, PageTotal(), abort);
  if (abort) {
    CancelSystemPrintJob(printer.printerName().toStdString(), job);
    jobAborted_ = true;
  }
}

void TGraphPrinter::PrintRun(QPrinter& printer, uint32_t selection, bool findRange) {
  Aborted = false;
  jobAborted_ = false;
  page_ = 0;
  printerPages_ = 0;
  printer_ = &printer;
  if (findRange) FindRange();
  RunSections(printer, selection);
}

void TGraphPrinter::FindRange() {
  TTRDataGraph& g = *Graph;
  const TScale& t = g.ScaleTime();
  g.LayoutPageTimes();
  const double step = g.GetTimeScaleStep();
  // -1 asks for the page on display. CurrentPage counts from 0 and the report's pages from 1,
  // hence the + 1; the field keeps the number found.
  if (FromPage == -1) {
    FromPage = g.CurrentPage() + 1;
    from_ = t.PageTimeMin;
  } else {
    // The start of page FromPage: with a step of 2 and t.Min 10, page 3 starts at 2 * 2 + 10 = 14.
    from_ = step * (FromPage - 1) + t.Min;
  }
  if (ToPage == -1) {
    ToPage = g.CurrentPage() + 1;
    to_ = t.PageTimeMax;
  } else {
    // The end of page ToPage, so there is no - 1 here: with a step of 2 and t.Min 10, page 3 ends
    // at 16. From 3 to 3 therefore covers one whole page, 14 to 16.
    to_ = step * ToPage + t.Min;
  }
}

void TGraphPrinter::RunSections(QPrinter& printer, uint32_t selection) {
  // Neither Qt's PDF engine nor a spooled job can be taken back once begun: a
  // file is written under a unique name of its own and becomes the file only
  // when the run was not cancelled inside its graph pages.
  TPrintFileTarget file(printer);
  // Holds until DrawSections gets to its end, so an exception on the way leaves the run marked as
  // failed.
  failed_ = true;
  DrawSections(printer, selection);
  // begun_ is still false when the selection matched no section: the painter was never opened and
  // there is no document to commit.
  if (failed_ || jobAborted_ || !begun_) return;
  // A FIFO or a device takes the document at its reader's pace: the window
  // goes on meanwhile, and its Cancel stops the document there.
  const ProgressFn& progress = OnProgress ? OnProgress : handOverProgress_;
  const bool whole = file.Commit([&] {
    bool abort = false;
    if (progress) progress(page_, PageTotal(), abort);
    return !abort;
  });
  // Commit gives false when the callback stopped it; that counts as a cancel, just like one during
  // the graph pages.
  if (!whole) jobAborted_ = true;
}

void TGraphPrinter::DrawSections(QPrinter& printer, uint32_t selection) {
  TTRDataGraph& g = *Graph;
  failed_ = true;
  // Must stand ahead of the first change to the graph, as it records the state to go back to.
  // Being a local, it works on a normal return and on an exception alike.
  Guard guard(*this, g);
  const QString file = QFileInfo(QString::fromStdString(g.Db().file_name())).fileName();
  // PrintGraph reads this name back from the temporary PDF's printer and uses it as the title of
  // the system print job.
  printer.setDocName("Tavrilon - " + file);
  // A page is drawn from the corner of the printer's printable area (the
  // margins of its page layout), never from the sheet's edge, which no
  // printer reaches.
  printer.setFullPage(false);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  pw = page.width();
  ph = page.height();
  // W and H are the area for graphs and shrink by the user's margins below; pw and ph stay the
  // full printable area, which the text sections use.
  W = pw;
  H = ph;
  marginTop_ = marginLeft_ = 0;
  if (Options.useMargins) {
    // Millimetres in 300 dpi pixels, scaled to the printer's resolution.
    const double mm = MM_TO_PIX * printer.resolution() / 300.0;
    // Rounded to the nearest pixel. At 600 dpi a margin gets twice the pixels it has at 300 dpi,
    // so it measures the same on paper.
    const auto px = [mm](int v) { return static_cast<int>(std::nearbyint(v * mm)); };
    marginTop_ = px(Options.marginTop);
    marginLeft_ = px(Options.marginLeft);
    W -= marginLeft_ + px(Options.marginRight);
    H -= marginTop_ + px(Options.marginBottom);
  }
  fmaxg = ReportMaxG(g.Db());

  // Reset in each pass, so the second pass of a job drawn twice opens the painter and measures its
  // rows again.
  begun_ = false;
  const auto section = [&](uint32_t mask, const std::function<bool()>& draw) -> bool {
    // A section not asked for counts as done, so the chain below goes on. Only a draw function
    // that gives false, or a cancel noticed after it, stops the chain.
    if (!Selected(selection, mask)) return true;
    BeginSection();
    if (!draw()) return false;
    return !Aborted;
  };
  // Both kinds of legend share one place in the chain: when both are selected, one legend is
  // printed, in the project form.
  const bool legendProject = Selected(selection, rpt::kProjLegend);
  // The order of the operands is the order of the printed sections, and && leaves out all that
  // follows the first one that gives false.
  const bool ok = section(rpt::kParams, [&] { RecordingParametersPage(); return true; }) &&
                  section(rpt::kMinMax, [&] { MinMaxPage(); return true; }) &&
                  section(rpt::kEventSummary, [&] { EventSummaryPage(); return true; }) &&
                  section(rpt::kTop10, [&] { Top10Page(); return true; }) &&
                  section(rpt::kHistogram, [&] { HistogramPage(); return true; }) &&
                  section(legendProject ? rpt::kProjLegend : rpt::kLegend, [&] { LegendPage(legendProject); return true; }) &&
                  section(rpt::kGraphs, [&] {
                    // GraphPages measures its heading in the font current on entry, so the font it
                    // will be drawn in is set beforehand.
                    SetFont(11);
                    return GraphPages(rowh + marginTop_ + LogoH, QString::fromStdString("Tavrilon - ") + file, rowh,
                                      false);
                  }) &&
                  section(rpt::kSumGraphs, [&] { return GraphPages(rowh + LogoH, Tr("Summary"), rowh, true); }) &&
                  (Selected(selection, rpt::kSensorGraphs) ? SensorGraphPages() : true);
  (void)ok;
  // Reached after a cancel as well; only an exception leaves failed_ true.
  failed_ = false;
}

void TGraphPrinter::BeginSection() {
  // A section starts on a page of its own anyway. A break left by the last row of the section
  // before would turn the page once more at the first text.
  breakPending_ = false;
  if (begun_) {
    NewPrinterPage();
    return;
  }
  // Before the first section: the progress event, then the document.
  bool abort = Aborted;
  if (OnProgress) OnProgress(page_, PageTotal(), abort);
  Aborted = abort;
  // Opening the painter also opens the first page, so printerPages_ starts at 1 and newPage is not
  // called for the first section.
  if (!painter_.begin(printer_)) throw std::runtime_error("The printer could not be opened");
  begun_ = true;
  printerPages_ = 1;
  SetFont(11);
  // Font metrics depend on the device, so this can be measured only once the painter is open on
  // the printer. Logo size, row steps and page foot are all multiples of rowh.
  rowh = painter_.fontMetrics().height();
  LogoW = 9 * rowh;
  LogoH = Trunc(3 * rowh);
  SetFont(10);
  c1 = TextWidth("WWW");
  c2 = TextWidth("WWWWWWW");
  c3 = Trunc(pw / 4.0);
  // Takes the logo's band off the graph area. It stands in the part that runs once per pass, since
  // doing it for each section would shrink the graphs from one to the next.
  H -= LogoH;
  Graph->SetIsPrinting(true);
  Graph->SetColorMode(TColorMode::cmColor);
}

bool TGraphPrinter::GraphPages(int top, const QString& heading, int headingY, bool summaryStyle) {
  TTRDataGraph& g = *Graph;
  // The plain style centres its heading by this width, while the summary style measures again
  // after changing to 18 points.
  const int titleWidth = TextWidth(heading);
  // The bound is inclusive: when PageTotal() is 2, i takes 0, 1 and 2 and three pages are drawn.
  for (int i = 0; i <= PageTotal(); ++i) {
    ++page_;
    bool abort = Aborted;
    if (OnProgress) OnProgress(page_, PageTotal(), abort);
    Aborted = abort;
    if (Aborted) {
      // The guard sets Aborted after each pass, so a cancel needs this second flag to reach
      // PrintGraph and RunSections.
      jobAborted_ = true;
      return false;
    }
    // The page number comes from the graph's page; its period follows on from
    // the period the report names, one page length after the other.  (The
    // graph's own page starts step by tenths of its scroll bar, which need
    // not be tenths of a page.)
    g.SetCurrentPage(FromPage + i - 1);
    // With from_ 14 and a step of 2 the pages start at 14, 16 and 18, so no stretch is left out or
    // drawn twice.
    g.SetPrintPageStart(from_ + i * g.GetTimeScaleStep());
    g.LayoutPageTimes();
    g.SetClientSize(W, H);
    const QRect r(marginLeft_, top, W, H - LogoH);
    if (OnGraphRect) OnGraphRect(r);
    PrintTo(g, painter_, r.width(), r.height(), r.top(), r.left());
    if (summaryStyle) {
      SetFont(18, true, QColor(0xAC, 0xAB, 0xAB));
      TextOut(W / 2 - TextWidth(heading) / 2, headingY, heading);
      SetFont(11);
    } else {
      SetFont(11);
      TextOut(W / 2 - titleWidth / 2, headingY, heading);
    }
    DrawLogo(summaryStyle ? rowh : rowh + marginTop_);
    DrawPageNumber(summaryStyle ? rowh : rowh + marginTop_);
    // No page after the last one: the next section opens its own in BeginSection, and an extra one
    // would come out blank.
    if (i < PageTotal()) NewPrinterPage();
  }
  return true;
}

bool TGraphPrinter::SensorGraphPages() {
  TTRDataGraph& g = *Graph;
  TVEStringList list;
  BuildParamList(list, true);
  // The scales the user has on display. Each sensor's set is cut down from this copy, because
  // g.Scales() itself changes in the loop.
  const TScales saved = g.Scales();
  struct Sensor {
    const char* key;
    std::vector<TScaleItem> items;
    const char* heading;
  } sensors[] = {
      {"ACC_X_REG", {TScaleItem::fsAccX, TScaleItem::fsAccY, TScaleItem::fsAccZ}, "Acceleration"},
      {"TEMP_AL_LO", {TScaleItem::fsTemp}, "Temperature"},
      {"RH_AL_LO", {TScaleItem::fsRh}, "Humidity"},
      {"PRESS_AL_LO", {TScaleItem::fsPressure}, "Pressure"},
  };
  for (const Sensor& s : sensors) {
    // Holds the sensor's channels that are also on display: with only X and Z shown, the
    // acceleration pages draw those two.
    TScales only;
    for (TScaleItem it : s.items)
      if (saved.Contains(it)) only.Include(it);
    if (!HasParam(list, s.key) || only.Empty()) continue;
    // Added after the test for an empty set, as the time scale alone would make every sensor look
    // displayed.
    only.Include(TScaleItem::fsTime);
    g.SetScales(only);
    // Called here for each sensor, since DrawSections does not wrap this part in its section
    // helper; sensors passed over above thus use no page.
    BeginSection();
    if (!GraphPages(rowh + LogoH, Tr(s.heading), rowh + marginTop_, true)) return false;
    if (Aborted) return false;
  }
  return true;
}

// ----------------------------------------------------- recording parameters

void TGraphPrinter::RecordingParametersPage() {
  TVEStringList list;
  if (!BuildParamList(list, false)) return;
  std::string yes, no;
  // Fetches the texts the model uses for yes and no. The DVA rows below are decided by comparing a
  // list value with that text, so a fixed "Yes" would fail in another language.
  TParametersEx::GetYesNo(yes, no);
  PageHeader(Tr("Recording parameters"), 12, 2);
  SetFont(10);
  const auto row = [&](const char* label, const char* key, bool add) {
    WriteParamRow(list, label[0] ? TrS(label) : std::string(), key, add);
  };
  // The single space makes WriteParamRow use column c3, so the Y and Z levels line up beneath the
  // X level.
  const auto blank = [&](const char* key, bool add) { WriteParamRow(list, " ", key, add); };
  WriteSection(TrS("S/N:"), false);
  row("", "DEV_SERIAL", true);
  WriteSection(TrS("Record period:"), false);
  row("", "DIV_RECPERIOD", true);
  WriteSection(TrS("User information: "), false);
  WriteMultiRow(list, "", "DIV_USERINFO", true);
  if (HasParam(list, "ACC_RES")) {
    WriteSection(TrS("Acceleration:"), true);
    row("Acc Resolution:", "ACC_RES", true);
    row("Sensors:", "ACC_SENORS", true);
    row("Registration level:", "ACC_X_REG", false);
    blank("ACC_Y_REG", false);
    blank("ACC_Z_REG", true);
    row("Alarm level:", "ACC_X_AL", false);
    blank("ACC_Y_AL", false);
    blank("ACC_Z_AL", true);
    row("Store Angle:", "ACC_STOREANG", true);
    if (HasParam(list, "ACC_DVASUPP") && LookupParam(list, "ACC_DVAINUSE") == yes) {
      if (HasParam(list, "ACC_DVATRIGGLEVEL")) {
        row("DVA in use:", "ACC_DVAINUSE", false);
        row("DVA Trig level:", "ACC_DVATRIGGLEVEL", true);
      } else {
        row("DVA in use:", "ACC_DVAINUSE", true);
      }
    }
  }
  const auto band = [&](const char* cond, const char* title, const char* interval, const char* lo, const char* hi,
                        const char* alInt) {
    // A sensor whose key is missing gets neither heading nor rows, so the page holds only what the
    // list contains.
    if (!HasParam(list, cond)) return;
    WriteSection(TrS(title), true);
    row("Interval:", interval, false);
    row("Alarm level:", lo, false);
    // The wider gap belongs after the last row of the block, so it goes to the alarm interval when
    // there is one and to the upper limit otherwise.
    if (HasParam(list, alInt)) {
      blank(hi, false);
      blank(alInt, true);
    } else {
      blank(hi, true);
    }
  };
  band("TEMP_INT", "Temperature:", "TEMP_INT", "TEMP_AL_LO", "TEMP_AL_HI", "TEMP_AL_INT");
  band("RH_INT", "Humidity:", "RH_INT", "RH_AL_LO", "RH_AL_HI", "RH_AL_INT");
  if (HasParam(list, "ANG_INT")) {
    WriteSection(TrS("Angle:"), true);
    row("Interval:", "ANG_INT", false);
    row("Alarm level:", "ANG_AL_X", false);
    blank("ANG_AL_Y", false);
    if (HasParam(list, "ANG_AL_INT")) blank("ANG_AL_INT", false);
    row("Horizon:", "ANG_HOR_X", false);
    blank("ANG_HOR_Y", true);
  }
  if (HasParam(list, "GPS_INT")) {
    WriteSection(TrS("GPS:"), true);
    row("Interval:", "GPS_INT", false);
    row("Record speed:", "GPS_SPEED", false);
    row("Sensors:", "GPS_SENS", true);
  }
  if (HasParam(list, "GSM_ALNUM")) {
    WriteSection(TrS("GSM:"), true);
    row("Alarm number:", "GSM_ALNUM", false);
    row("GPRS APN:", "GSM_APN", false);
    row("Own GSM number:", "GSM_OWNNUM", false);
    if (HasParam(list, "GSM_PARAMS")) {
      row("Alarm sensors:", "GSM_SENS", false);
      WriteMultiRow(list, TrS("Alarms parameters:"), "GSM_PARAMS", true);
    } else {
      row("Alarm sensors:", "GSM_SENS", true);
    }
  }
  if (HasParam(list, "TILT_MODE")) {
    WriteSection(TrS("Tilt:"), true);
    row("Mode:", "TILT_MODE", true);
  }
  if (HasParam(list, "PRESS_INT")) {
    band("PRESS_INT", "Pressure:", "PRESS_INT", "PRESS_AL_LO", "PRESS_AL_HI", "PRESS_AL_INT");
    if (HasParam(list, "PRESS_SLOPE")) {
      row("Temperature:", "PRESS_TEMP", false);
      row("Slope:", "PRESS_SLOPE", true);
    }
  }
  TParametersEx9 model;
  model.LoadFromDb(Graph->Db());
  // The feature decides whether the section appears; the list only supplies the description. A
  // switch without one still gets its heading and a blank value.
  if (model.Features() && model.Features()->GetHasFeature("EXTSW")) {
    WriteSection(TrS("External Switch:"), true);
    if (HasParam(list, "EXTSW_DESC")) {
      WriteMultiRow(list, TrS("Description:"), "EXTSW_DESC", true);
    } else {
      WriteTexts(TrS("Description:"), c2, c3, " ");
      NextRow(true);
    }
  }
}

// ----------------------------------------------------------- Min / Max page

void TGraphPrinter::MinMaxPage() {
  TTRDataGraph& g = *Graph;
  TTRDataDB& db = g.Db();
  TExValueList rows;
  // Ten units across: with pw 2420, w is 240 and the columns start at 10, 250, 730, 1210, 1690 and
  // 2170.
  w = (pw - 20) / 10;
  c1 = 10;
  c2 = w + 10;
  c3 = 3 * w + 10;
  c4 = 5 * w + 10;
  c5 = 7 * w + 10;
  c6 = c7 = c8 = c9 = 9 * w + 10;
  SetFont(10);
  // On this page coff is a full x position for the values under the bold labels, not a cell's
  // padding as on the table pages.
  coff = TextWidth("WWWWWWW") + c1;
  PageHeader(Tr("Min / Max values"), 12, 1);
  SetFont(10);
  painter_.fillRect(QRect(QPoint(c1, h), QPoint(c2 - 10, h + rowh + 10)), QColor(0xC0, 0xC0, 0xC0));
  painter_.fillRect(QRect(QPoint(c2, h), QPoint(c5 - 10, h + rowh + 10)), QColor(0xC0, 0xC0, 0xC0));
  painter_.fillRect(QRect(QPoint(c5, h), QPoint(pw - 10, h + rowh + 10)), QColor(0xC0, 0xC0, 0xC0));
  TextOut(c1, h, Tr("Channel"));
  TextOut(c2, h, Tr("Time Max"));
  TextOut(c3, h, Tr("Max"));
  TextOut(c4, h, Tr("Duration"));
  TextOut(c5, h, Tr("Time Min"));
  TextOut(c6, h, Tr("Min"));
  h += 2 * rowh;

  const TReportRange range{from_, to_};
  const TScales shown = g.Scales();
  if (db.Rows().Acc().Count() > 0) {
    const auto ex = FindAccExtremes(db, AccWalkOf(db, range));
    const TScaleItem items[3] = {TScaleItem::fsAccX, TScaleItem::fsAccY, TScaleItem::fsAccZ};
    const char* names[3] = {"Acc X", "Acc Y", "Acc Z"};
    for (int a = 0; a < 3; ++a) {
      // A hidden axis gets no row at all, while a shown axis without an event in the period gets a
      // row of dashes. The other channels below follow the same rule.
      if (!shown.Contains(items[a])) continue;
      // Accelerations are held in hundredths of g: 1250 prints as 12.50.
      if (ex[a].found) rows.AddAcc(TrS(names[a]), ex[a].time, ex[a].value / 100.0, ex[a].ms);
      else rows.AddNoVal(TrS(names[a]), false);
    }
  }
  const TSensorExtremes s = FindSensorExtremes(db, range);
  // present decides whether there is a row, found whether it has values. Stored values are tenths
  // here and for humidity: 235 becomes 23.5; angles and pressures are passed on whole.
  if (s.temp.present && shown.Contains(TScaleItem::fsTemp)) {
    if (s.temp.found) rows.AddTemp(s.temp.maxTime, s.temp.max / 10.0, s.temp.minTime, s.temp.min / 10.0);
    else rows.AddNoVal(TrS("Temp"), true);
  }
  if (s.rh.present && shown.Contains(TScaleItem::fsRh)) {
    if (s.rh.found) rows.AddRh(s.rh.maxTime, s.rh.max / 10.0, s.rh.minTime, s.rh.min / 10.0);
    else rows.AddNoVal(TrS("Rh"), true);
  }
  if (shown.Contains(TScaleItem::fsAngle)) {
    if (s.angleX.present) {
      if (s.angleX.found) rows.AddAngle("X", s.angleX.maxTime, s.angleX.max, s.angleX.minTime, s.angleX.min);
      else rows.AddNoVal(TrS("Angle") + " X", true);
    }
    if (s.angleY.present) {
      if (s.angleY.found) rows.AddAngle("Y", s.angleY.maxTime, s.angleY.max, s.angleY.minTime, s.angleY.min);
      else rows.AddNoVal(TrS("Angle") + " Y", true);
    }
  }
  if (s.pressure.present && shown.Contains(TScaleItem::fsPressure)) {
    if (s.pressure.found)
      rows.AddPressure(s.pressure.maxTime, s.pressure.max, s.pressure.minTime, s.pressure.min);
    else rows.AddNoVal(TrS("Pressure"), true);
  }
  for (int i = 0; i < rows.Count(); ++i) {
    const TExValue* r = rows.GetItem(i);
    TextOut(c1, h, r->Channel);
    TextOut(c2, h, r->MaxTimeStamp);
    TextOut(c3, h, Fmt("%10s", r->MaxV1));
    TextOut(c4, h, Fmt("%8s", r->MaxV2));
    TextOut(c5, h, r->MinTimeStamp);
    TextOut(c6, h, Fmt("%10s", r->MinV1));
    NextRow(false);
  }
  NextRow(false);
  WriteLabel(TrS("S/N:"), true);
  NextRow(false);
  TextOut(coff, h, std::to_string(g.Serial()));
  NextRow(true);
  WriteLabel(TrS("Timeperiod:"), true);
  NextRow(false);
  TextOut(coff, h, DateTimeToStr(from_) + " - " + DateTimeToStr(to_));
  NextRow(true);
  // Gathers the excluded acceleration axes first and then each other channel not on display,
  // whether the recording holds data for it or not.
  std::vector<std::string> excluded;
  for (const QString& name : ExcludedAccNames(ExcludedAxesOf(g))) excluded.push_back(name.toStdString());
  const std::pair<TScaleItem, const char*> channels[] = {
      {TScaleItem::fsTemp, "Temperature"}, {TScaleItem::fsRh, "Humidity"}, {TScaleItem::fsAngle, "Angle"},
      {TScaleItem::fsPressure, "Pressure"}};
  for (const auto& [item, name] : channels)
    if (!shown.Contains(item)) excluded.push_back(TrS(name));
  if (!excluded.empty()) {
    WriteLabel(TrS("Data excluded from report:"), true);
    NextRow(false);
    for (const std::string& e : excluded) {
      TextOut(coff, h, e);
      NextRow(false);
    }
  }
  NextRow(false);
  if (g.ActiveAccFilterIndex() >= 0) {
    const TAccFilter& f = g.ActiveAccFilter();
    WriteLabel(TrS("Acc filter applied:"), true);
    NextRow(false);
    const TAccAxis axes[3] = {TAccAxis::X, TAccAxis::Y, TAccAxis::Z};
    const char* fmts[3] = {"X: %3.2f - %3.2f G >= %4s ms", "Y: %3.2f - %3.2f G >= %4s ms",
                           "Z: %3.2f - %3.2f G >= %4s ms"};
    for (int a = 0; a < 3; ++a) {
      TextOut(coff, h, Local(Fmt(fmts[a], f.Min(axes[a]) / 100.0, f.Max(axes[a]) / 100.0, f.MsStr(axes[a]))));
      NextRow(false);
    }
  }
}

// ------------------------------------------------------------ event summary

void TGraphPrinter::EventSummaryPage() {
  TTRDataGraph& g = *Graph;
  TTRDataDB& db = g.Db();
  TVEStringList list;
  const bool haveList = BuildParamList(list, true);
  coff = coff_right = 0;
  // The same 22 units as ProjectTablePage, but with columns of its own: first a set for the text
  // block, then another for the table.
  w = (pw - 20) / 22;
  PageHeader(QString(), 11, 1);
  if (!haveList) return;
  c1 = 10;
  c2 = 4 * w + 10;
  c3 = 6 * w + 10;
  c4 = 10 * w + 10;
  c5 = 12 * w + 10;
  SetFont(24, true, kHeading);
  WriteSection(TrS("Project Report"), true);
  NextRow(false);
  NextRow(false);
  SetFont(11);
  WriteLabel(TrS("User information:"), false);
  TextOut(c2, h, SingleLine(LookupParam(list, "DIV_USERINFO")));
  NextRow(false);
  WriteLabel(TrS("Serial Number:"), false);
  TextOut(c2, h, LookupParam(list, "DEV_SERIAL"));
  NextRow(true);
  WriteLabel(TrS("Device Name:"), false);
  TextOut(c2, h, LookupParam(list, "DEV_NAME"));
  NextRow(false);
  NextRow(false);
  TextOut(c2, h, Tr("Start"));
  TextOut(c4, h, Tr("End"));
  NextRow(false);
  WriteLabel(TrS("Record Period:"), false);
  TextOut(c2, h, LookupParam(list, "DIV_RECSTART"));
  TextOut(c4, h, LookupParam(list, "DIV_RECEND"));
  NextRow(false);
  WriteLabel(TrS("Report Period:"), false);
  TextOut(c2, h, DateTimeToStr(from_));
  TextOut(c4, h, DateTimeToStr(to_));
  NextRow(false);

  // The table's grid. With w 109 the edges are 10, 337, 609, 881, 1153, 1425, 1643, 1861, 2079 and
  // 2406; half units are cut to whole pixels.
  c1 = 10;
  c2 = 3 * w + 10;
  c3 = c2 + Trunc(2.5 * w);
  c4 = c3 + Trunc(2.5 * w);
  c5 = c4 + Trunc(2.5 * w);
  c6 = c5 + Trunc(2.5 * w);
  c7 = c6 + 2 * w;
  c8 = c7 + 2 * w;
  c9 = c8 + 2 * w;
  c10 = c9 + 3 * w;
  coff = 12;
  SetFont(18, true, kHeading);
  WriteSection(TrS("Event Summary"), true);
  SetFont(18, false, kHeading);
  NextRow(false);
  // The band is filled directly on the painter, which does not open a pending page. Without this
  // call it would land on the old page and the texts on the new one.
  TakePageBreak();
  // Everything in the table is placed in row heights from T, and h moves by plain additions
  // instead of NextRow, so no page break can split the grid.
  const int T = h;
  painter_.fillRect(QRect(QPoint(c1, T), QPoint(c10, T + 4 * rowh)), kBand);
  painter_.setPen(QPen(Qt::black, 1));
  for (int r : {0, 2, 4, 7, 10, 13, 16, 19}) painter_.drawLine(c1, T + r * rowh, c10, T + r * rowh);
  for (int x : {c1, c2, c5, c6, c7, c9, c10}) painter_.drawLine(x, T, x, T + 19 * rowh);
  // These edges start two rows down, because the top header cells for acceleration and angle span
  // several columns.
  for (int x : {c3, c4, c8}) painter_.drawLine(x, T + 2 * rowh, x, T + 19 * rowh);
  SetFont(12, false, Qt::white);
  h = T + Trunc(rowh / 2.0);
  TextOut(c2 + coff, h, Tr("Acceleration"));
  TextOut(c5 + coff, h, Tr("Temperature"));
  TextOut(c6 + coff, h, Tr("Humidity"));
  TextOut(c7 + coff, h, Tr("Angle"));
  TextOut(c9 + coff, h, Tr("Pressure"));
  coff_right = 12;
  h += 2 * rowh;
  WriteTextsRight(TrS("X-axis"), c3, c4, TrS("Y-axis"));
  WriteTextsRight(TrS("Z-axis"), c5, c8, TrS("X-axis"));
  WriteTextsRight(TrS("Y-axis"), c9, c9, "");
  // h stands 2.5 rows below T here, so B is T + 3.5 rows and the first configuration row starts at
  // T + 4.5. The row labels at the end are placed from B.
  const int B = h + rowh;
  h = B + rowh;
  SetFont(10);
  // One key answers for all three axes and for both registration and alarm levels; without it each
  // of those cells shows "N/A".
  const bool accCfg = HasParam(list, "ACC_X_REG");
  const auto acc3 = [&](const char* kx, const char* ky, const char* kz) {
    WriteTextsRight(accCfg ? LookupParam(list, kx) : "N/A", c3, c4, accCfg ? LookupParam(list, ky) : "N/A");
    WriteTextsRight(accCfg ? LookupParam(list, kz) : "N/A", c5, c5, "");
  };
  acc3("ACC_X_REG", "ACC_Y_REG", "ACC_Z_REG");
  WriteTextsRight(LookupParamPrefixed(list, "TEMP_AL_LO", "Min "), c6, c7, LookupParamPrefixed(list, "RH_AL_LO", "Min "));
  WriteTextsRight(LookupParamPrefixed(list, "PRESS_AL_LO", "Min "), c10, c10, "");
  h += rowh;
  acc3("ACC_X_AL", "ACC_Y_AL", "ACC_Z_AL");
  WriteTextsRight(LookupParamPrefixed(list, "TEMP_AL_HI", "Max "), c6, c7, LookupParamPrefixed(list, "RH_AL_HI", "Max "));
  WriteTextsRight(LookupParamPrefixed(list, "ANG_AL_X", "Max "), c8, c9, LookupParamPrefixed(list, "ANG_AL_Y", "Max "));
  WriteTextsRight(LookupParamPrefixed(list, "PRESS_AL_HI", "Max "), c10, c10, "");
  // Brings h from T + 5.5 rows to T + 8, the middle of the block from 7 to 10. The same step later
  // leads from each time row to the next value row.
  h += Trunc(rowh / 2.0) + 2 * rowh;

  // The eight extreme-value records.
  const TReportRange range{from_, to_};
  TExValue acc[3], temp, rh, angX, angY, press;
  const auto ax = db.Rows().Acc().Count() > 0 ? FindAccExtremes(db, AccWalkOf(db, range))
                                               : std::array<TAccAxisExtreme, 3>{};
  for (int a = 0; a < 3; ++a) {
    if (ax[a].found) {
      // The table prints date and time on separate lines, so they are kept in separate fields
      // here, unlike the rows of MinMaxPage.
      acc[a].MaxTimeStamp = ReportTimeText(ax[a].time);
      acc[a].MaxDate = ReportDateText(ax[a].time);
      acc[a].MaxV1 = Local(Fmt("%3.2fg %4dms", ax[a].value / 100.0, ax[a].ms));
    } else {
      acc[a].MaxDate = acc[a].MaxV1 = "N/A";
    }
  }
  const TSensorExtremes s = FindSensorExtremes(db, range);
  // text turns the stored integer into the printed value with its unit. When nothing was found the
  // time fields stay empty, so "N/A" shows once for value and once for date.
  const auto fill = [](TExValue& v, const TScalarExtreme& e, const std::function<std::string(int)>& text) {
    if (e.found) {
      v.MaxTimeStamp = ReportTimeText(e.maxTime);
      v.MaxDate = ReportDateText(e.maxTime);
      v.MinTimeStamp = ReportTimeText(e.minTime);
      v.MinDate = ReportDateText(e.minTime);
      v.MaxV1 = text(e.max);
      v.MinV1 = text(e.min);
    } else {
      v.MaxDate = v.MinDate = v.MaxV1 = v.MinV1 = "N/A";
    }
  };
  fill(temp, s.temp, [](int v) { return TemperatureText(v / 10.0); });
  fill(rh, s.rh, [](int v) { return HumidityText(v / 10.0); });
  fill(angX, s.angleX, [](int v) { return AngleText(v); });
  fill(angY, s.angleY, [](int v) { return AngleText(v); });
  fill(press, s.pressure, [](int v) { return PressureText(v); });
  TExValue* five[5] = {&temp, &rh, &angX, &angY, &press};
  // Right edges, in the order of the array five; line5 pairs the two by index, so both must be
  // changed together.
  const int cols5[5] = {c6, c7, c8, c9, c10};
  const auto line5 = [&](const std::function<std::string(const TExValue&)>& get) {
    for (int k = 0; k < 5; ++k) WriteTextsRight(get(*five[k]), cols5[k], cols5[k], "");
  };
  // Min value, its date and time.
  WriteTextsRight("-", c3, c4, "-");
  WriteTextsRight("-", c5, c5, "");
  line5([](const TExValue& v) { return v.MinV1; });
  h += Trunc(rowh / 2.0) + 2 * rowh;
  // Acceleration has peaks only, so its cells for the minimum and its date hold a dash.
  WriteTextsRight("-", c3, c4, "-");
  WriteTextsRight("-", c5, c5, "");
  line5([](const TExValue& v) { return v.MinDate; });
  h += rowh;
  line5([](const TExValue& v) { return v.MinTimeStamp; });
  h += Trunc(rowh / 2.0) + 2 * rowh;
  // Max value, its date and time.
  WriteTextsRight(acc[0].MaxV1, c3, c4, acc[1].MaxV1);
  WriteTextsRight(acc[2].MaxV1, c5, c5, "");
  line5([](const TExValue& v) { return v.MaxV1; });
  h += Trunc(rowh / 2.0) + 2 * rowh;
  WriteTextsRight(acc[0].MaxDate, c3, c4, acc[1].MaxDate);
  WriteTextsRight(acc[2].MaxDate, c5, c5, "");
  line5([](const TExValue& v) { return v.MaxDate; });
  h += rowh;
  WriteTextsRight(acc[0].MaxTimeStamp, c3, c4, acc[1].MaxTimeStamp);
  WriteTextsRight(acc[2].MaxTimeStamp, c5, c5, "");
  line5([](const TExValue& v) { return v.MaxTimeStamp; });

  if (g.ActiveAccFilterIndex() >= 0) {
    const TAccFilter& f = g.ActiveAccFilter();
    painter_.setPen(QPen(Qt::black, 1));
    // The filter adds one more block of three rows beneath the table, from T + 19 to T + 22, under
    // the label and acceleration columns only.
    painter_.drawLine(c1, T + 22 * rowh, c5, T + 22 * rowh);
    for (int x : {c1, c2, c3, c4, c5}) painter_.drawLine(x, T + 19 * rowh, x, T + 22 * rowh);
    h = T + 19 * rowh + Trunc(rowh / 2.0);
    const TAccAxis axes[3] = {TAccAxis::X, TAccAxis::Y, TAccAxis::Z};
    const int cols[3] = {c3, c4, c5};
    for (int a = 0; a < 3; ++a)
      WriteTextsRight(Local(Fmt("%3.2f - %3.2f g", f.Min(axes[a]) / 100.0, f.Max(axes[a]) / 100.0)), cols[a],
                      cols[a], "");
    h += rowh;
    for (int a = 0; a < 3; ++a) WriteTextsRight(Fmt(">= %4s ms", f.MsStr(axes[a])), cols[a], cols[a], "");
    TextOut(c1 + coff, B + Trunc(16.5 * rowh), Tr("Active filters"));
  }
  const char* labels[5] = {"Configuration", "Min value", "Date and time", "Max value", "Date and time"};
  // B + 1.5 rows is T + 5, so the labels stand at 5, 8, 11, 14 and 17 rows, each within its
  // three-row block.
  for (int k = 0; k < 5; ++k) TextOut(c1 + coff, B + rowh + Trunc(rowh / 2.0) + 3 * k * rowh, Tr(labels[k]));
  h = T + 23 * rowh;
}

// ---------------------------------------------------------------- top 10

void TGraphPrinter::Top10Page() {
  TTRDataGraph& g = *Graph;
  TTRDataDB& db = g.Db();
  TVEStringList list;
  const bool haveList = BuildParamList(list, true);
  ProjectTablePage(7, 12, 17, 22);
  if (haveList) ProjectPageTitle(list, "Top 10 Accelerations", 2);
  // Needed before T is taken, since the header band below is filled without going through TextOut.
  TakePageBreak();
  const int T = h;
  painter_.fillRect(QRect(QPoint(c1, T), QPoint(c5, T + 4 * rowh)), kBand);
  painter_.setPen(QPen(Qt::black, 1));
  for (int r : {0, 2, 4}) painter_.drawLine(c1, T + r * rowh, c5, T + r * rowh);
  for (int x : {c1, c2}) painter_.drawLine(x, T, x, T + 4 * rowh);
  for (int x : {c3, c4, c5}) painter_.drawLine(x, T + 2 * rowh, x, T + 4 * rowh);
  SetFont(12, false, Qt::white);
  h = T + Trunc(rowh / 2.0);
  TextOut(c1 + coff, h, Tr("Date and Time"));
  TextOut(c2 + coff, h, Tr("Acceleration"));
  h += 2 * rowh;
  WriteTextsRight(TrS("X-axis"), c3, c4, TrS("Y-axis"));
  WriteTextsRight(TrS("Z-axis"), c5, c5, "");
  SetFont(10);

  THiAccList events;
  const bool hasAcc = db.Rows().Acc().Count() > 0;
  // The limits come from from_ and to_, so the table covers exactly the period of the report.
  if (hasAcc) CollectTopEvents(db, AccWalkOf(g, {from_, to_}), events);
  h += rowh + Trunc(rowh / 2.0);
  const int B = h;
  h += Trunc(rowh / 2.0);
  painter_.setPen(QPen(Qt::black, 1));
  // An empty table keeps its shape with one row of "N/A" cells, closed by its own lines, because
  // the loops below draw nothing for a count of 0.
  if (events.Count() == 0) {
    h = B;
    painter_.drawLine(c1, B + 2 * rowh, c5, B + 2 * rowh);
    for (int x : {c1, c2, c3, c4, c5}) painter_.drawLine(x, B, x, B + 2 * rowh);
    h += Trunc(rowh / 2.0);
    WriteTextsRight("N/A", c2, c3, "N/A");
    WriteTextsRight("N/A", c4, c5, "N/A");
  }
  for (int i = 0; i < events.Count(); ++i) {
    const THiAcc& e = *events.GetItem(i);
    // Each event takes two rows, so the fourth one (i = 3) starts six rows below B.
    const int top = B + 2 * i * rowh;
    const int cols[4] = {c2, c3, c4, c5};
    // HiFlg holds the bit of one axis, and that axis's cell is highlighted: 2 equals 1 << 1 and
    // marks Y. The cells are filled one pixel inside their edges to stay clear of the grid.
    for (int a = 0; a < 3; ++a)
      painter_.fillRect(QRect(QPoint(cols[a] + 1, top + 1), QPoint(cols[a + 1] - 1, top + 2 * rowh - 1)),
                        e.HiFlg == (1 << a) ? kHighlight : QColor(Qt::white));
    h = top + Trunc(rowh / 2.0);
    painter_.setPen(Qt::black);
    WriteTextsRight(DateTimeToStr(e.TimeStamp), c2, c2, "");
    const double v[3] = {e.X, e.Y, e.Z};
    const int ms[3] = {e.Xms, e.Yms, e.Zms};
    for (int a = 0; a < 3; ++a) {
      // An axis the event does not show prints "N/A" instead of its number.
      const std::string text =
          e.Shows(static_cast<uint8_t>(1 << a)) ? Local(Fmt("%3.2f g %d ms", v[a], ms[a])) : std::string("N/A");
      WriteTextsRight(text, cols[a + 1], cols[a + 1], "");
    }
  }
  // The grid is drawn after all cells are filled, so no fill can cover a line.
  painter_.setPen(QPen(Qt::black, 1));
  for (int k = 1; k <= events.Count(); ++k) painter_.drawLine(c1, B + 2 * k * rowh, c5, B + 2 * k * rowh);
  if (events.Count() > 0)
    for (int x : {c1, c2, c3, c4, c5}) painter_.drawLine(x, B, x, B + 2 * events.Count() * rowh);
  // The count is taken as at least 1 to allow for the "N/A" row. Ten events put the lines beneath
  // at B + 23 rows, none at B + 5.
  h = B + 2 * std::max(events.Count(), 1) * rowh + 3 * rowh;
  if (hasAcc) ExcludedAxesLine();
  FilterLine();
}

// -------------------------------------------------------------- histogram

void TGraphPrinter::HistogramPage() {
  TTRDataGraph& g = *Graph;
  TTRDataDB& db = g.Db();
  TVEStringList list;
  const bool haveList = BuildParamList(list, true);
  // Ten equal bins up to fmaxg: with 50 g each is 5 g wide and the scale reads 0.00, 5.00 and so
  // on to 50.00.
  const double bin = fmaxg / 10;
  ProjectTablePage(2, 4, 6, 20);
  if (haveList) ProjectPageTitle(list, "Acceleration Histogram", 1);
  TakePageBreak();
  // Key.
  const int keys[3] = {c2, c3, c4};
  const char* names[3] = {"X-axis", "Y-axis", "Z-axis"};
  for (int a = 0; a < 3; ++a) {
    painter_.fillRect(QRect(keys[a], h, rowh, rowh), kAxisColor[a]);
    TextOut(keys[a] + coff + rowh, h, Tr(names[a]));
  }
  const int F = h + 2 * rowh;
  // Cut to whole pixels, so ten steps may end up to nine pixels short of the frame's right edge.
  const int L = Trunc((c5 - c2) / 10.0);
  // The chart is 30 rows high where the page has room for it, else as high
  // as leaves its scale, its title and the two lines beneath on the page.
  const int chart = std::max(4 * rowh, std::min(30 * rowh, ph - F - 6 * rowh));
  // The chart's base line. With rowh 40, F 700 and ph 1500 the chart is the smaller of 1200 and
  // 560 high, so Y0 is 1260.
  const int Y0 = F + chart;
  painter_.setPen(QPen(Qt::black, 2));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRect(QPoint(c2, F), QPoint(c5, Y0)));
  painter_.setPen(QPen(Qt::black, 1));
  SetFont(10);
  for (int i = 0; i <= 10; ++i) {
    painter_.drawLine(c2 + i * L, Y0, c2 + i * L, Y0 + rowh);
    const QString label = QString::fromStdString(Local(Fmt("%2.2f", i * bin)));
    TextOut(c2 + i * L - TextWidth(label) / 2, Y0 + rowh, label);
  }
  const QString axisTitle = Tr("Intervall (g)");
  TextOut(c2 + 5 * L - TextWidth(axisTitle) / 2, Y0 + 2 * rowh, axisTitle);

  // The braces set all counts to zero, so a recording without accelerations draws an empty chart
  // with its scales.
  TAxisBins10 bins{};
  if (db.Rows().Acc().Count() > 0) bins = CountHistogramBins(db, AccWalkOf(g, {from_, to_}), fmaxg);
  // The largest count over all three axes, because their bars share one vertical scale and are to
  // be compared with each other.
  int largest = 0;
  for (const auto& axis : bins)
    for (int c : axis) largest = std::max(largest, c);
  // One row is kept free at the top, so the highest bar does not touch the frame.
  const int P = chart - rowh;
  const THistogramScale scale = HistogramScale(largest, P);
  // A quarter of a bin: three bars side by side, with the remaining quarter left as the gap.
  const int BW = Trunc((c5 - c2) / 40.0);
  for (int i = 0; i <= scale.steps; ++i) {
    // The zero mark sits 5 pixels above the frame's base, and the bars below stand on that same
    // line; the two offsets must stay equal.
    const int y = Y0 - i * scale.pixelsPerStep - 5;
    painter_.drawLine(c2, y, c2 - rowh, y);
    // Three small marks divide each step into four, and none are drawn above the topmost step.
    if (scale.steps > 1 && i < scale.steps)
      for (int m = 1; m <= 3; ++m)
        painter_.drawLine(c2, y - m * Trunc(scale.pixelsPerStep / 4.0), c2 - rowh,
                          y - m * Trunc(scale.pixelsPerStep / 4.0));
    // Widened before the multiplication, so that a large step count times label step cannot
    // overflow an int.
    const QString label = QString::number(static_cast<qint64>(i) * scale.labelStep);
    TextOut(c2 - rowh - coff - TextWidth(label), y - rowh / 2, label);
  }
  const QString vertical = Tr("Impacts and shocks (#)");
  painter_.save();
  // After the turn by -90 degrees the text runs upward from the origin. Starting half its width
  // below the chart's middle therefore centres it.
  painter_.translate(c1 + Trunc(w / 2.0), F + chart / 2 + TextWidth(vertical) / 2);
  painter_.rotate(-90);
  TextOut(0, 0, vertical);
  painter_.restore();
  const int G = Trunc(BW / 2.0);
  for (int i = 0; i < 10; ++i)
    for (int a = 0; a < 3; ++a) {
      const int count = bins[static_cast<size_t>(a)][static_cast<size_t>(i)];
      if (count <= 0) continue;
      // Half a bar of gap lies at each side of a bin. With BW 20 and G 10 the Y bar (a = 1) of bin
      // 2 starts at c2 + 10 + 160 + 20 = c2 + 190.
      const int x = c2 + G + 4 * i * BW + a * BW;
      const int height = Trunc(count * scale.pixelsPerCount);
      painter_.fillRect(QRect(QPoint(x, Y0 - 5 - height), QPoint(x + BW, Y0 - 5)), kAxisColor[a]);
    }
  h = Y0 + 3 * rowh;
  ExcludedAxesLine();
  FilterLine();
}

// ------------------------------------------------------------------ legend

void TGraphPrinter::LegendPage(bool project) {
  SetFont(11);
  // Replaces the row height measured in BeginSection. As that is done once per pass, the graph
  // sections after the legend use this value too, while LogoW and LogoH keep theirs.
  rowh = painter_.fontMetrics().boundingRect("TCA").height();
  const int p = (pw - 20) / 10;
  h = rowh;
  DrawLogo(h);
  DrawPageNumber(h);
  h += rowh + LogoH;
  c1 = 10;
  if (project) {
    TVEStringList list;
    if (BuildParamList(list, true)) ProjectPageTitle(list, "Legend", 2);
  } else {
    SetFont(12);
    TextOut((pw - TextWidth(Tr("Legend"))) / 2, h, Tr("Legend"));
    NextRow(false);
    NextRow(false);
  }
  SetFont(10);
  // Left edge of one of ten equal columns: with pw 2420, p is 240 and column 4 starts at 970.
  const auto col = [p](int k) { return k * p + 10; };
  TextOut(col(0), h, Tr("Tilt"));
  TextOut(col(4), h, Tr("Channel"));
  TextOut(col(7), h, Tr("Acceleration"));
  h += rowh;
  const char* heads[10] = {"Normal", "Reset", "Vibration", "Upside down", "Humidity", "Temperature", "Pressure",
                           "X", "Y", "Z"};
  for (int k = 0; k < 10; ++k) TextOut(col(k), h, Tr(heads[k]));
  h += Trunc(rowh / 2.0) + rowh;
  const QColor tilt[4] = {QColor(0xC0, 0xC0, 0xC0), QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0xFF, 0x00),
                          QColor(0xFF, 0x00, 0x00)};
  for (int k = 0; k < 4; ++k)
    painter_.fillRect(QRect(QPoint(col(k), h), QPoint((k + 1) * (p - 2), h + 2 * rowh)), tilt[k]);
  const QColor pens[6] = {QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0x00, 0x00), QColor(0x80, 0x00, 0x80),
                          QColor(0x00, 0xFF, 0xFF), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0xFF, 0x00)};
  // Columns 4 to 9 show a short zigzag in the channel's graph colour; the pen table starts at
  // column 4, hence k - 4.
  for (int k = 4; k < 10; ++k) {
    // The line grows with the row height and so with the resolution, but is never thinner than one
    // pixel.
    painter_.setPen(QPen(pens[k - 4], std::max(1, rowh / 8)));
    const QPoint pts[4] = {QPoint(col(k), h),
                           QPoint(static_cast<int>(std::nearbyint((p - 2) * (k + 0.5))) + 10, h + rowh),
                           QPoint(static_cast<int>(std::nearbyint((p - 2) * (k + 0.75))) + 9, h),
                           QPoint((k + 1) * p - 2 * (k + 1), h + 2 * rowh)};
    painter_.drawPolyline(pts, 4);
  }
  painter_.setPen(QPen(Qt::black, 1));
  painter_.setBrush(Qt::NoBrush);
  // Frames come after the fills and curves so that they stay visible; the brush was switched off
  // above, or each frame would fill over its sample.
  for (int k = 0; k < 10; ++k) painter_.drawRect(QRect(QPoint(col(k), h), QPoint((k + 1) * (p - 2), h + 2 * rowh)));
  h += 4 * rowh;
  const std::pair<int, const char*> heads2[] = {{0, "Ext.Switch"}, {4, "Angle X"},  {5, "Angle Y"}, {6, "Ext. Dev."},
                                                {7, "GSM Error"},  {8, "GPS Pos"}, {9, "GPS Error"}};
  for (const auto& [k, text] : heads2) TextOut(col(k), h, Tr(text));
  h += 2 * rowh;
  painter_.fillRect(QRect(QPoint(10, h), QPoint(p - 2, h + rowh)), Qt::black);
  // Drawn over the black bar, so that black is left in the first half and grey fills the second.
  painter_.fillRect(QRect(QPoint(Trunc(p / 2.0) + 10, h), QPoint(p - 2, h + rowh)), QColor(0xC0, 0xC0, 0xC0));
  TTRAngleViewDrawer drawer;
  // Each drawer has one axis switched off and a horizon set for the other, so the two samples show
  // one angle each.
  drawer.SetDraw_y(false);
  drawer.SetHorisont(-45, 0);
  drawer.PaintAngles(painter_, h, 4 * p + 10, rowh, 0, 0, 0);
  TTRAngleViewDrawer drawerY;
  drawerY.SetDraw_x(false);
  drawerY.SetHorisont(0, 60);
  drawerY.PaintAngles(painter_, h, 5 * p + 10, rowh, 0, 0, 0);
  const std::pair<int, QColor> markers[] = {{6, QColor(0xC0, 0xC0, 0xC0)},
                                            {7, QColor(0xFF, 0x00, 0x00)},
                                            {8, QColor(0x00, 0x80, 0x00)},
                                            {9, QColor(0xFF, 0x00, 0x00)}};
  for (const auto& [k, color] : markers) {
    const int x0 = k * p;
    // A triangle two rows wide and one row high, with its tip at the top, starting at the column's
    // left edge without the 10 pixels of col.
    const QPoint tri[3] = {QPoint(x0, h + rowh), QPoint(x0 + rowh, h), QPoint(x0 + 2 * rowh, h + rowh)};
    painter_.setPen(color);
    painter_.setBrush(color);
    painter_.drawPolygon(tri, 3);
  }
  // The last marker's colour would otherwise stay in brush and pen for whatever is drawn next.
  painter_.setBrush(Qt::white);
  painter_.setPen(Qt::black);
}

}  // namespace tavrilon
