// The user of a real LibreOffice Calc for the link's tests: an office with a
// profile of its own in a temporary folder and a pipe name unique to the
// object, looked into through a bridge of the test's own (on the test's main
// thread), and ended by its process ids.
#pragma once

#include <com/sun/star/awt/PosSize.hpp>
#include <com/sun/star/awt/XToolkitExperimental.hpp>
#include <com/sun/star/awt/XTopWindow2.hpp>
#include <com/sun/star/awt/XWindow2.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/calc/calc_app.h"
#include "app/calc/calc_bridge.h"
#include "app/calc/calc_office.h"
#include "spreadsheet_user.h"
#include "test_support.h"

namespace tavrilon::test {

namespace css = com::sun::star;

// A bridge of the test to an office.  The bridge's own threads (they write to
// the office) are made with the broken-pipe signal blocked, as the link's are:
// a test that kills the office must not end the test program.
inline TOfficeBridge ConnectOfficeQuietly(const TCalcOptions& options) {
  sigset_t brokenPipe, before;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &before);
  struct TRestore {
    sigset_t& brokenPipe;
    sigset_t& before;
    ~TRestore() {
      // A signal the connection raised on this thread is taken, not delivered.
      const timespec none{0, 0};
      while (sigtimedwait(&brokenPipe, nullptr, &none) == SIGPIPE) {
      }
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
  } restore{brokenPipe, before};
  return ConnectOffice(options);
}

// The office pipes (named sockets in /tmp) the processes `pids` hold.
inline std::vector<std::string> OfficePipesOf(const std::vector<pid_t>& pids) {
  std::set<std::string> inodes;
  for (pid_t pid : pids) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir) continue;
    while (dirent* e = readdir(dir)) {
      char target[64] = {};
      if (readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1) <= 0) continue;
      const std::string t(target);
      if (t.rfind("socket:[", 0) == 0) inodes.insert(t.substr(8, t.size() - 9));
    }
    closedir(dir);
  }
  // Each line of the table: "Num RefCount Protocol Flags Type St Inode Path".
  std::vector<std::string> pipes;
  std::ifstream table("/proc/net/unix");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, path;
    if (!(fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path)) continue;
    if (inodes.count(inode) && path.rfind("/tmp/OSL_PIPE_", 0) == 0) pipes.push_back(path);
  }
  return pipes;
}

// A profile the office has started with once, for the users to copy.  The
// office's first start on a new profile ends it and starts it again; a test
// whose link began with the first instance would find its document gone
// with it.  Made once in a run; empty when the office could not make it
// (each user then starts on a new profile).
inline const std::string& StartedOfficeProfile() {
  static const std::string dir = [] {
    const std::string d = MakeTempDir("calc-profile");
    try {
      auto office = TOfficeProcess::Start(FindOfficeProgram(), {"--headless", "--norestore", "--nologo", "--nodefault",
                                                                "--terminate_after_init",
                                                                "-env:UserInstallation=file://" + d});
      // Its starter ends once the second start has set up and ended too.
      if (WaitUntil([&] { return office->Exited(); }, std::chrono::seconds(120)) && office->ExitCode() == 0)
        return d;
      ::kill(-office->Pid(), SIGKILL);
    } catch (const std::exception&) {
    }
    return std::string();
  }();
  return dir;
}

// How long a test lets an office take to start or to answer: a wait that
// ends as soon as the office is there, long enough for a busy machine.
inline constexpr std::chrono::seconds kOfficeStartWait{300};

class TCalcUser : public ISpreadsheetUser {
 public:
  // Whether an office program is installed (the tests of this backend run).
  static bool Available() { return !FindOfficeProgram().empty(); }

  // `headless`: without windows; otherwise on the X server of DISPLAY.
  explicit TCalcUser(bool headless = true) {
    static std::atomic<int> serial{0};
    const std::string dir = MakeTempDir("calc");
    if (!StartedOfficeProfile().empty()) {
      std::error_code ec;
      std::filesystem::copy(StartedOfficeProfile(), dir, std::filesystem::copy_options::recursive, ec);
    }
    profile_ = "file://" + dir;
    o_.program = FindOfficeProgram();
    o_.pipeName = "tavrilon_test_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    o_.extraArgs = {"-env:UserInstallation=" + profile_};
    if (headless) o_.extraArgs.push_back("--headless");
    o_.startTimeout = kOfficeStartWait;
  }
  ~TCalcUser() override { CloseApplication(); }

  // Waits until the office has done what it queued for later (a new
  // document's view finishing its set-up, the switch to another window), as
  // a person's next step comes after the screen has settled.
  void Settle() {
    Guard([&] { return ProcessEventsToIdle(); });
  }

  TSpreadsheetAppFactory Factory() override { return CalcAppFactory(o_); }

  void Launch() override {
    TOfficeProcess::Start(o_.program, OfficeAcceptArgs(o_.pipeName, o_.extraArgs));
    if (!WaitUntil([&] { return Desktop().is(); }, kOfficeStartWait))
      throw std::runtime_error("the office did not start");
  }
  bool Running() override { return !Pids().empty(); }
  // Kills the office's processes (as a crash or the user's kill would).
  void CloseApplication() override {
    desktop_.clear();
    context_.clear();
    linkDoc_.clear();
    const std::vector<pid_t> pids = Pids();
    std::vector<std::string> pipes = OfficePipesOf(pids);
    pipes.push_back("/tmp/OSL_PIPE_" + std::to_string(getuid()) + "_" + o_.pipeName);
    for (pid_t p : pids) kill(p, SIGKILL);
    WaitUntil([&] { return Pids().empty(); }, std::chrono::seconds(20));
    // A killed office leaves its pipes behind (the link's and the one its
    // profile's instance is found by): the test takes them away.
    for (const std::string& p : pipes) ::unlink(p.c_str());
  }
  bool Visible() override {
    return Guard([&] { return IsVisible(); });
  }
  int OpenDocuments() override {
    return Guard([&] { return CountDocuments(); });
  }
  TSheetCell Cell(int row, int column) override {
    return Guard([&] { return CellOf(row, column); });
  }
  int ActiveRow() override {
    return Guard([&] { return LinkRow(); });
  }
  void ClickRow(int row) override {
    Guard([&] { return Click(row); });
  }
  void ShowOtherSheet() override {
    Guard([&] { return OtherSheet(); });
  }
  void ShowOtherDocument() override {
    Guard([&] { return OtherDocument(); });
  }
  void ShowLinkSheet() override {
    Guard([&] { return BackToLinkSheet(); });
  }

  // The user types `text` into a cell of the link's sheet: Calc reads it as
  // its input line does (a date becomes the date's number).
  void TypeIntoCell(int row, int column, const std::string& text) {
    Guard([&] {
      NeededLinkSheet(0)->getCellByPosition(column - 1, row - 1)->setFormula(ToOffice(text));
      return 0;
    });
  }
  // The text a cell of the link's sheet shows.
  std::string ShownText(int row, int column) {
    return Guard([&] {
      return FromOffice(
          Reference<css::text::XText>(NeededLinkSheet(0)->getCellByPosition(column - 1, row - 1), css::uno::UNO_QUERY_THROW)
              ->getString());
    });
  }

  // Moves the window of the link's document.
  void PlaceWindow(int x, int y, int width, int height) {
    Guard([&] {
      auto window = NeededLinkDoc()->getCurrentController()->getFrame()->getContainerWindow();
      Reference<css::awt::XTopWindow2> top(window, css::uno::UNO_QUERY);
      if (top.is()) top->setIsMaximized(false);
      window->setPosSize(x, y, width, height, css::awt::PosSize::POSSIZE);
      return 0;
    });
  }

  const TCalcOptions& Options() const { return o_; }
  // The process ids of the office (the starter and the office itself).
  std::vector<pid_t> Pids() const;

 private:
  template <class T>
  using Reference = css::uno::Reference<T>;

  // Failures of the office reach the test as std::runtime_error.  The first
  // start of a new profile ends the office and starts it again: a bridge to
  // the first one is made again to the second, once.
  template <class F>
  auto Guard(F f) -> decltype(f()) {
    try {
      try {
        return f();
      } catch (const css::lang::DisposedException&) {
        desktop_.clear();
        context_.clear();
        linkDoc_.clear();
        if (!WaitUntil([&] { return !Running() || Desktop().is(); }, kOfficeStartWait)) throw;
        return f();
      }
    } catch (const css::uno::Exception& e) {
      throw std::runtime_error("LibreOffice: " + FromOffice(e.Message));
    }
  }

  bool IsVisible() {
    auto doc = LinkDoc();
    if (!doc.is()) return false;
    Reference<css::awt::XWindow2> w(doc->getCurrentController()->getFrame()->getContainerWindow(),
                                    css::uno::UNO_QUERY);
    return w.is() && w->isVisible();
  }
  int CountDocuments() {
    auto d = Desktop();
    if (!d.is()) return 0;
    int n = 0;
    auto e = d->getComponents()->createEnumeration();
    while (e->hasMoreElements()) {
      e->nextElement();
      ++n;
    }
    return n;
  }
  TSheetCell CellOf(int row, int column) {
    auto sheet = LinkSheet(0);
    if (!sheet.is()) return {};
    auto cell = sheet->getCellByPosition(column - 1, row - 1);
    TSheetCell c;
    switch (cell->getType()) {
      case css::table::CellContentType_VALUE:
        c.kind = TSheetCell::TKind::kNumber;
        c.number = cell->getValue();
        break;
      case css::table::CellContentType_TEXT:
        c.kind = TSheetCell::TKind::kText;
        c.text = FromOffice(Reference<css::text::XText>(cell, css::uno::UNO_QUERY_THROW)->getString());
        break;
      default: break;
    }
    return c;
  }
  // The link sheet's active row; while another sheet of the link's document
  // is shown, the row the user left there (the link cannot select a row of
  // its sheet without showing the sheet).
  int LinkRow() {
    auto doc = LinkDoc();
    if (!doc.is()) return 0;
    Reference<css::sheet::XSpreadsheetView> view(doc->getCurrentController(), css::uno::UNO_QUERY_THROW);
    Reference<css::container::XNamed> shown(view->getActiveSheet(), css::uno::UNO_QUERY_THROW);
    Reference<css::container::XNamed> link(LinkSheet(0), css::uno::UNO_QUERY_THROW);
    if (shown->getName() != link->getName()) return awayRow_;
    Reference<css::view::XSelectionSupplier> sel(doc->getCurrentController(), css::uno::UNO_QUERY_THROW);
    Reference<css::sheet::XCellRangeAddressable> range(sel->getSelection(), css::uno::UNO_QUERY);
    return range.is() ? static_cast<int>(range->getRangeAddress().StartRow) + 1 : 0;
  }
  int Click(int row) {
    auto doc = NeededLinkDoc();
    Reference<css::view::XSelectionSupplier> sel(doc->getCurrentController(), css::uno::UNO_QUERY_THROW);
    sel->select(css::uno::Any(NeededLinkSheet(0)->getCellByPosition(0, row - 1)));
    return ProcessEventsToIdle();
  }
  int OtherSheet() {
    awayRow_ = LinkRow();
    auto doc = NeededLinkDoc();
    Reference<css::sheet::XSpreadsheetDocument> sd(doc, css::uno::UNO_QUERY_THROW);
    if (sd->getSheets()->getElementNames().getLength() < 2) sd->getSheets()->insertNewByName("Other", 1);
    Reference<css::sheet::XSpreadsheetView> view(doc->getCurrentController(), css::uno::UNO_QUERY_THROW);
    view->setActiveSheet(NeededLinkSheet(1));
    return ProcessEventsToIdle();
  }
  int OtherDocument() {
    if (!linkDoc_.is()) linkDoc_ = NeededLinkDoc();
    Reference<css::frame::XComponentLoader> loader(Desktop(), css::uno::UNO_QUERY_THROW);
    auto other = loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, {});
    Activate(Reference<css::frame::XModel>(other, css::uno::UNO_QUERY_THROW));
    return ProcessEventsToIdle();
  }
  int BackToLinkSheet() {
    auto doc = NeededLinkDoc();
    Reference<css::sheet::XSpreadsheetView> view(doc->getCurrentController(), css::uno::UNO_QUERY_THROW);
    view->setActiveSheet(NeededLinkSheet(0));
    Activate(doc);
    return ProcessEventsToIdle();
  }
  int ProcessEventsToIdle() {
    if (!Desktop().is()) return 0;
    auto factory = context_->getServiceManager();
    Reference<css::awt::XToolkitExperimental> toolkit(
        factory->createInstanceWithContext("com.sun.star.awt.Toolkit", context_), css::uno::UNO_QUERY_THROW);
    toolkit->processEventsToIdle();
    return 0;
  }

 private:
  // The bridge of the test to the office; none once the office has gone.
  Reference<css::frame::XDesktop2> Desktop() {
    if (!Running()) {
      desktop_.clear();
      context_.clear();
      linkDoc_.clear();
    } else if (!desktop_.is()) {
      try {
        TOfficeBridge bridge = ConnectOfficeQuietly(o_);
        desktop_ = bridge.desktop;
        context_ = bridge.context;
      } catch (const css::uno::Exception& e) {
        connectError_ = FromOffice(e.Message);
      }
    }
    return desktop_;
  }
  // The document the link added: the one spreadsheet not opened by the test.
  Reference<css::frame::XModel> LinkDoc() {
    if (linkDoc_.is()) return linkDoc_;
    auto d = Desktop();
    if (!d.is()) return {};
    auto e = d->getComponents()->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::frame::XModel> m(e->nextElement(), css::uno::UNO_QUERY);
      if (m.is()) return m;
    }
    return {};
  }
  // The link's document and sheet for a step that acts on them.  On a busy
  // machine the test's bridge may not reach the office at its first try while
  // the link's own bridge already works with it: the step waits for the
  // document as long as the office runs, and then fails, saying what the
  // test's bridge sees.
  Reference<css::frame::XModel> NeededLinkDoc() {
    Reference<css::frame::XModel> doc;
    WaitUntil([&] { return (doc = LinkDoc()).is() || !Running(); }, kOfficeStartWait);
    if (!doc.is()) throw std::runtime_error(NoLinkDocument());
    return doc;
  }
  Reference<css::sheet::XSpreadsheet> NeededLinkSheet(int index) {
    NeededLinkDoc();
    auto sheet = LinkSheet(index);
    if (!sheet.is()) throw std::runtime_error(NoLinkDocument());
    return sheet;
  }
  std::string NoLinkDocument() {
    std::string seen;
    if (auto d = Desktop(); d.is()) {
      auto e = d->getComponents()->createEnumeration();
      while (e->hasMoreElements()) {
        Reference<css::lang::XServiceInfo> info(e->nextElement(), css::uno::UNO_QUERY);
        seen += (seen.empty() ? "" : ", ") + (info.is() ? FromOffice(info->getImplementationName()) : "?");
      }
      if (seen.empty()) seen = "no documents";
    } else {
      seen = "no bridge";
    }
    return "the office shows no document of the link (" + seen + "; " + std::to_string(Pids().size()) +
           " office processes; last failed connection: " + (connectError_.empty() ? "none" : connectError_) + ")";
  }
  Reference<css::sheet::XSpreadsheet> LinkSheet(int index) {
    Reference<css::sheet::XSpreadsheetDocument> sd(LinkDoc(), css::uno::UNO_QUERY);
    if (!sd.is()) return {};
    Reference<css::container::XIndexAccess> sheets(sd->getSheets(), css::uno::UNO_QUERY_THROW);
    return Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(index), css::uno::UNO_QUERY_THROW);
  }
  void Activate(const Reference<css::frame::XModel>& doc) {
    auto frame = doc->getCurrentController()->getFrame();
    frame->activate();
    Reference<css::frame::XFramesSupplier>(Desktop(), css::uno::UNO_QUERY_THROW)->setActiveFrame(frame);
  }

  std::string profile_;
  TCalcOptions o_;
  Reference<css::frame::XDesktop2> desktop_;
  Reference<css::uno::XComponentContext> context_;
  Reference<css::frame::XModel> linkDoc_;
  int awayRow_ = 0;
  std::string connectError_;
};

inline std::vector<pid_t> TCalcUser::Pids() const { return ProcessesWithArgument(profile_); }

}  // namespace tavrilon::test
