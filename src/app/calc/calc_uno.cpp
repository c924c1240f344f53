// The connection over the office's component bridge (the library
// libtavrilon_calclink, which the program loads only when an office is
// installed).  Every UNO call of a
// connection runs on the thread that made it, through a bridge of its own;
// an office that went away (a disposed bridge, a failed call) is reported as
// an exception like any other failure.
#include "app/calc/calc_app.h"
#include "app/calc/calc_bridge.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/theMacroExpander.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/calc/calc_office.h"
#include "app/calc/calc_window.h"

namespace tavrilon {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

rtl::OUString U(const std::string& s) { return ToOffice(s); }
std::string S(const rtl::OUString& s) { return FromOffice(s); }

// The office's folder of libraries and type libraries, from the program's
// real location (/usr/bin/soffice links into it).
std::string OfficeProgramDir(const std::string& program) {
  char buf[PATH_MAX];
  if (!program.empty() && realpath(program.c_str(), buf)) {
    std::string p(buf);
    return p.substr(0, p.rfind('/'));
  }
  return TAVRILON_OFFICE_PROGRAM_DIR;
}

// The process's own component context, made once: the bridge's services and
// the office's types (the generated headers hold only the names).
Reference<css::uno::XComponentContext> LocalContext(const std::string& programDir) {
  static std::mutex mutex;
  static Reference<css::uno::XComponentContext> context;
  std::lock_guard<std::mutex> lock(mutex);
  if (!context.is()) {
    const rtl::OUString dir = U("file://" + programDir);
    rtl::Bootstrap::set("URE_MORE_TYPES", dir + "/types/offapi.rdb");
    rtl::Bootstrap::set("URE_MORE_SERVICES", "");
    context = cppu::defaultBootstrap_InitialComponentContext(dir + "/unorc");
  }
  return context;
}

[[noreturn]] void Lost(const css::uno::Exception& e) {
  const std::string what = S(e.Message);
  throw std::runtime_error(what.empty() ? "LibreOffice is no longer running" : "LibreOffice: " + what);
}

class TCalcApp : public ISpreadsheetApp {
 public:
  explicit TCalcApp(TCalcOptions o) : o_(std::move(o)) {}
  ~TCalcApp() override {
    try {
      Release();
    } catch (...) {
    }
  }

  TAttach Attach(bool mayStart) override {
    return Call([&] {
      Release();
      // An office that accepted and went away while the bridge was made
      // may come back: the first start of a new profile ends the office and
      // starts it again.  It is waited for, not started a second time, as
      // long as its starter lives; a killed office has none left.
      auto deadline = std::chrono::steady_clock::now() + o_.startTimeout;
      bool wentAway = false;
      for (;;) {
        const TConnect c = TryConnect();
        if (c == TConnect::cUp) return TAttach::aRunning;
        if (c == TConnect::cNone && (!wentAway || !OfficeWithPipeRuns(o_.pipeName))) break;
        wentAway = true;
        if (std::chrono::steady_clock::now() >= deadline)
          throw std::runtime_error("LibreOffice did not answer again within " +
                                   std::to_string(o_.startTimeout.count() / 1000) + " s");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (!mayStart) return TAttach::aNone;
      // A starter that finds an office of this user running (one that does
      // not accept on the pipe yet) hands the arguments over to it and ends:
      // the office that answers then is the user's, not ours.  Ours carries
      // the token of this start in its environment.
      static std::atomic<unsigned> starts{0};
      const std::string token = std::to_string(getpid()) + "." + std::to_string(++starts) + "." +
                                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
      auto office = TOfficeProcess::Start(o_.program, OfficeAcceptArgs(o_.pipeName, o_.extraArgs),
                                          {std::string(kOfficeTokenVariable) + "=" + token});
      deadline = std::chrono::steady_clock::now() + o_.startTimeout;
      while (std::chrono::steady_clock::now() < deadline) {
        std::string answered;
        if (TryConnect(&answered) == TConnect::cUp) return answered == token ? TAttach::aStarted : TAttach::aRunning;
        if (office->Exited() && office->ExitCode() != 0)
          throw std::runtime_error("LibreOffice could not be started (exit code " +
                                   std::to_string(office->ExitCode()) + ")");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      throw std::runtime_error("LibreOffice did not answer within " +
                               std::to_string(o_.startTimeout.count() / 1000) + " s");
    });
  }

  void AddDocument() override {
    Call([&] {
      Reference<css::frame::XComponentLoader> loader(Desktop(), UNO_QUERY_THROW);
      // Shown from the start: a hidden document never becomes the office's
      // current one, which the link watches.
      const css::uno::Sequence<css::beans::PropertyValue> args;
      doc_.set(loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, args), UNO_QUERY_THROW);
      Reference<css::sheet::XSpreadsheetView> view(doc_->getCurrentController(), UNO_QUERY_THROW);
      sheet_ = view->getActiveSheet();
      if (!sheet_.is()) throw std::runtime_error("The new document has no sheet");
      return 0;
    });
  }

  std::string ActiveDocumentName() override {
    return Call([&] {
      Reference<css::frame::XTitle> title(Desktop()->getCurrentComponent(), UNO_QUERY);
      return title.is() ? S(title->getTitle()) : std::string();
    });
  }

  std::string ActiveSheetName() override {
    return Call([&] {
      Reference<css::frame::XModel> model(Desktop()->getCurrentComponent(), UNO_QUERY);
      if (!model.is()) return std::string();
      Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
      if (!view.is()) return std::string();
      Reference<css::container::XNamed> named(view->getActiveSheet(), UNO_QUERY);
      return named.is() ? S(named->getName()) : std::string();
    });
  }

  int ActiveCellRow() override {
    return Call([&] {
      // The user may have turned to another sheet or document since the
      // link looked: that selection is not a row of the link's sheet.
      if (!LinkSheetShown()) return 1;
      Reference<css::view::XSelectionSupplier> sel(doc_->getCurrentController(), UNO_QUERY_THROW);
      const css::uno::Any any = sel->getSelection();
      Reference<css::sheet::XCellRangeAddressable> range(any, UNO_QUERY);
      if (range.is()) return static_cast<int>(range->getRangeAddress().StartRow) + 1;
      Reference<css::sheet::XSheetCellRanges> ranges(any, UNO_QUERY);
      if (ranges.is()) {
        const auto all = ranges->getRangeAddresses();
        if (all.hasElements()) return static_cast<int>(all[0].StartRow) + 1;
      }
      return 1;  // a drawing or nothing selected: as the header
    });
  }

  void SetNumber(int row, int column, double value) override {
    Call([&] {
      Cell(row, column)->setValue(value);
      return 0;
    });
  }
  void SetInteger(int row, int column, int64_t value) override { SetNumber(row, column, static_cast<double>(value)); }
  void SetText(int row, int column, const std::string& value) override {
    Call([&] {
      Reference<css::text::XText> text(Cell(row, column), UNO_QUERY_THROW);
      text->setString(U(value));
      return 0;
    });
  }
  std::string CellText(int row, int column) override {
    return Call([&] {
      Reference<css::text::XText> text(Cell(row, column), UNO_QUERY_THROW);
      return S(text->getString());
    });
  }

  std::vector<std::string> ColumnTexts(int column, int firstRow, int lastRow) override {
    return Call([&] {
      std::vector<std::string> texts;
      if (lastRow < firstRow) return texts;
      Reference<css::sheet::XCellRangeData> range(
          Sheet()->getCellRangeByPosition(column - 1, firstRow - 1, column - 1, lastRow - 1), UNO_QUERY_THROW);
      const css::uno::Sequence<css::uno::Sequence<css::uno::Any>> rows = range->getDataArray();
      texts.reserve(static_cast<size_t>(rows.getLength()));
      for (sal_Int32 i = 0; i < rows.getLength(); ++i) {
        rtl::OUString text;
        if (rows[i].getLength() > 0 && (rows[i][0] >>= text)) {
          texts.push_back(S(text));
        } else {
          // A number (a date the user typed): the text the cell shows.
          Reference<css::text::XText> cell(Cell(firstRow + i, column), UNO_QUERY_THROW);
          texts.push_back(S(cell->getString()));
        }
      }
      return texts;
    });
  }

  void SelectRow(int row) override {
    Call([&] {
      // Selecting a row of a sheet not shown would show it: the user who
      // turned to another sheet or document is left there.
      Reference<css::view::XSelectionSupplier> sel(Doc()->getCurrentController(), UNO_QUERY_THROW);
      if (!LinkSheetShown()) return 0;
      Reference<css::table::XColumnRowRange> rows(Sheet(), UNO_QUERY_THROW);
      sel->select(rows->getRows()->getByIndex(row - 1));
      return 0;
    });
  }

  void SetVisible(bool visible) override {
    Call([&] {
      Reference<css::awt::XWindow> w = Doc()->getCurrentController()->getFrame()->getContainerWindow();
      if (w.is()) w->setVisible(visible);
      return 0;
    });
  }

  void CloseDocument() override {
    Call([&] {
      if (!doc_.is()) return 0;
      Reference<css::util::XModifiable> mod(doc_, UNO_QUERY);
      if (mod.is()) mod->setModified(false);
      Reference<css::util::XCloseable> closeable(doc_, UNO_QUERY_THROW);
      closeable->close(true);
      doc_.clear();
      sheet_.clear();
      return 0;
    });
  }

  void Quit() override {
    Call([&] {
      // The office asks about its unsaved documents before it ends (the
      // link's own among them), and the link's end waits for the answer: its
      // window comes to the front, so that the question stands there too and
      // not behind the program's window.
      uint32_t window = 0;
      try {
        window = BringToFront();
      } catch (const css::uno::RuntimeException&) {
        // Not shown, or going: the question, if any, still comes.
      }
      // The question itself is brought forward once it stands there: a
      // window the program opens meanwhile ("Closing link to excel...") may
      // have taken the front again.  It is looked for while the link waits
      // for the answer: a busy office may take long to ask.
      std::atomic<bool> answered{false};
      std::thread watch;
      if (window != 0)
        watch = std::thread([window, &answered] {
          ActivateQuestionOf(window, [&answered] { return answered.load(); }, std::chrono::minutes(10));
        });
      struct TJoin {
        std::atomic<bool>& answered;
        std::thread& watch;
        ~TJoin() {
          answered = true;
          if (watch.joinable()) watch.join();
        }
      } join{answered, watch};
      try {
        Desktop()->terminate();
      } catch (const css::lang::DisposedException&) {
        // The bridge goes down with the office.
      }
      Release();
      return 0;
    });
  }

 private:
  template <class F>
  auto Call(F f) -> decltype(f()) {
    try {
      return f();
    } catch (const css::uno::Exception& e) {
      Lost(e);
    }
  }

  enum class TConnect { cNone, cUp, cGone };
  // Connects to an office accepting on the pipe (cUp), with the token of the
  // start it came from in `token`; cNone when none accepts, cGone when the
  // office went away while the bridge was made.
  TConnect TryConnect(std::string* token = nullptr) {
    try {
      TOfficeBridge b = ConnectOffice(o_);
      context_ = b.context;
      desktop_ = b.desktop;
      if (!desktop_.is()) return TConnect::cNone;
      if (token) *token = OfficeToken(context_);
      return TConnect::cUp;
    } catch (const css::uno::RuntimeException&) {
      Release();
      return TConnect::cGone;
    }
  }

  void Release() {
    sheet_.clear();
    doc_.clear();
    desktop_.clear();
    context_.clear();
  }

  // The window of the link's document, else of the office's current one.
  // The office's own request to come forward is not enough where the window
  // manager keeps programs the user is not working in behind: the window
  // manager is asked as the user's task bar would ask it.
  // Returns the window's X window (0 when it has none).
  uint32_t BringToFront() {
    Reference<css::frame::XModel> doc = doc_;
    if (!doc.is()) doc.set(Desktop()->getCurrentComponent(), UNO_QUERY);
    if (!doc.is() || !doc->getCurrentController().is()) return 0;
    Reference<css::awt::XWindow> window = doc->getCurrentController()->getFrame()->getContainerWindow();
    Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
    if (top.is()) top->toFront();
    Reference<css::awt::XSystemDependentWindowPeer> peer(window, UNO_QUERY);
    if (!peer.is()) return 0;
    // The office does not check the process id it is given.
    const css::uno::Any handle =
        peer->getWindowHandle(css::uno::Sequence<sal_Int8>(), css::lang::SystemDependent::SYSTEM_XWINDOW);
    css::awt::SystemDependentXWindow x;
    if (!(handle >>= x) || x.WindowHandle == 0) return 0;
    ActivateXWindow(static_cast<uint32_t>(x.WindowHandle));
    return static_cast<uint32_t>(x.WindowHandle);
  }

  // The link's sheet is the one shown in the office's current document.
  bool LinkSheetShown() {
    Reference<css::frame::XModel> current(Desktop()->getCurrentComponent(), UNO_QUERY);
    if (!current.is() || !doc_.is() || current != doc_) return false;
    Reference<css::sheet::XSpreadsheetView> view(current->getCurrentController(), UNO_QUERY);
    if (!view.is()) return false;
    // Calc makes a new object for a sheet at every request: the names tell.
    Reference<css::container::XNamed> shown(view->getActiveSheet(), UNO_QUERY);
    Reference<css::container::XNamed> link(sheet_, UNO_QUERY);
    return shown.is() && link.is() && shown->getName() == link->getName();
  }

  Reference<css::frame::XDesktop2> Desktop() {
    if (!desktop_.is()) throw std::runtime_error("LibreOffice is not connected");
    return desktop_;
  }
  Reference<css::frame::XModel> Doc() {
    if (!doc_.is()) throw std::runtime_error("The linked document is closed");
    return doc_;
  }
  Reference<css::sheet::XSpreadsheet> Sheet() {
    if (!sheet_.is()) throw std::runtime_error("The linked document is closed");
    return sheet_;
  }
  Reference<css::table::XCell> Cell(int row, int column) {
    return Sheet()->getCellByPosition(column - 1, row - 1);
  }

  TCalcOptions o_;
  Reference<css::uno::XComponentContext> context_;
  Reference<css::frame::XDesktop2> desktop_;
  Reference<css::frame::XModel> doc_;
  Reference<css::sheet::XSpreadsheet> sheet_;
};

}  // namespace

rtl::OUString ToOffice(const std::string& s) {
  return rtl::OStringToOUString(rtl::OString(s.c_str(), s.size()), RTL_TEXTENCODING_UTF8);
}
std::string FromOffice(const rtl::OUString& s) { return rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8).getStr(); }

TOfficeBridge ConnectOffice(const TCalcOptions& options) {
  Reference<css::bridge::XUnoUrlResolver> resolver =
      css::bridge::UnoUrlResolver::create(LocalContext(OfficeProgramDir(options.program)));
  TOfficeBridge b;
  try {
    b.context.set(
        resolver->resolve(ToOffice("uno:pipe,name=" + options.pipeName + ";urp;StarOffice.ComponentContext")),
        UNO_QUERY_THROW);
  } catch (const css::connection::NoConnectException&) {
    return {};
  }
  b.desktop = css::frame::Desktop::create(b.context);
  return b;
}

std::string OfficeToken(const Reference<css::uno::XComponentContext>& office) {
  // Bootstrap variables fall back to the process's environment.
  const rtl::OUString v = css::util::theMacroExpander::get(office)->expandMacros(
      ToOffice(std::string("${") + kOfficeTokenVariable + "}"));
  return FromOffice(v);
}

TSpreadsheetAppFactory UnoCalcAppFactory(const TCalcOptions& options) {
  return [options]() -> std::unique_ptr<ISpreadsheetApp> { return std::make_unique<TCalcApp>(options); };
}

}  // namespace tavrilon

// The entry the program looks up after loading this library.
extern "C" __attribute__((visibility("default"))) tavrilon::TSpreadsheetAppFactory TavrilonUnoCalcAppFactory(
    const tavrilon::TCalcOptions& options) {
  return tavrilon::UnoCalcAppFactory(options);
}
