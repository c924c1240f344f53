/*
 * Exercises the environment, temporary-file and stream helpers, the hand-over to the main thread,
 * and the dialogs as they really appear on screen. A modal dialog holds its caller until it is
 * answered, so each such test first arms ClickWhenShown or WhenShown and only then opens the
 * dialog. The timer armed this way fires inside the dialog's own event loop, acts on the dialog
 * and closes it, after which the blocked call returns and its result is compared. The overload
 * test shows nothing: it replaces the one operation that the dialog calls end in and inspects the
 * arguments arriving there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "foundation/main_thread.h"
#include "foundation/thread.h"
#include "foundation/user_interaction.h"
#include "foundation/util.h"
#include "test_support.h"

namespace tavrilon {
namespace {

TEST(Util, EnvironmentFoldersAndTemporaryNames) {
  {
    // A missing trailing slash is added and, in the next block, an existing one is not doubled, so
    // a file name can be appended directly.
    test::ScopedEnv env("TAVRILON_X", "/some/where");
    EXPECT_EQ(TVEUtil::GetEnv("TAVRILON_X"), "/some/where/");
  }
  {
    test::ScopedEnv env("TAVRILON_X", "/already/");
    EXPECT_EQ(TVEUtil::GetEnv("TAVRILON_X"), "/already/");
  }
  // Without a value the result is still the slash alone and not an empty string.
  test::ScopedEnv unset("TAVRILON_X", nullptr);
  EXPECT_EQ(TVEUtil::GetEnv("TAVRILON_X"), "/");

  // Temporary copies go into a private folder of this process, not a shared one.
  std::string name = TVEUtil::TempFileName("DATA.STA");
  // The names are compared by plain joining, so the folder has to bring its own trailing slash.
  // Both names must land in the same folder.
  std::string folder = TVEUtil::PrivateTempFolder();
  EXPECT_EQ(name, folder + "DATA.STA");
  EXPECT_EQ(TVEUtil::TempFileName("INIT.PAR"), folder + "INIT.PAR");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask removes the file-type bits that stat() also puts into st_mode. What remains must be
  // exactly read, write and search for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Util, StreamWriteStringWritesAsciiOnly) {
  std::ostringstream out;
  StreamWriteString(out, "");
  EXPECT_EQ(out.str(), "");
  // The degree sign is two bytes in UTF-8 but must give one question mark, so the replacement
  // counts characters, not bytes. The literal is split before the C because C is a hex digit and
  // would otherwise be read as part of the escape.
  StreamWriteString(out, "T=21.5\xC2\xB0" "C");
  EXPECT_EQ(out.str(), "T=21.5?C");
  // The overload for Qt devices must pass the line end through unchanged, without turning it into
  // another form.
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  StreamWriteString(buf, "ok\r\n");
  EXPECT_EQ(buf.data().toStdString(), "ok\r\n");
}

TEST(Util, ResynchronizeReturnsAtOnceAndRunsOnTheMainThread) {
  // Stays 0 until the callable has run, then tells the main thread (1) from any other (2), so a
  // late call and a call on the wrong thread fail differently.
  std::atomic<int> where{0};
  Resynchronize([&] { where = IsMainThread() ? 1 : 2; });
  EXPECT_TRUE(test::WaitUntil([&] { return where.load() != 0; }));
  EXPECT_EQ(where, 1);
}

// Clicks the button with `text` of the first visible message box once one shows.
// Past the deadline every visible dialog is rejected, so a test whose dialog
// never offers that button fails instead of waiting for ever.
void ClickWhenShown(const QString& text) {
  // The timer has to outlive this function, which returns before the dialog is even opened. It
  // therefore has no parent and disposes of itself on both ways out of the handler.
  auto* timer = new QTimer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  QObject::connect(timer, &QTimer::timeout, [timer, text, deadline] {
    if (std::chrono::steady_clock::now() > deadline) {
      // deleteLater and not delete, because this code runs inside the timer's own signal.
      timer->stop();
      timer->deleteLater();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      for (QAbstractButton* b : box->buttons()) {
        // The text is compared with its mnemonic mark, so callers pass "&Ignore" and not "Ignore".
        // Without a match the timer simply tries again at its next tick.
        if (b->text() == text) {
          // Stopped before the click, since the click may run further events and a second tick
          // must not press a button again.
          timer->stop();
          timer->deleteLater();
          b->click();
          return;
        }
      }
    }
  });
  timer->start(5);
}

// Runs `act` on the first visible dialog of type D once one shows; past the
// deadline such a dialog is rejected, so that the test fails instead of waiting.
template <typename D>
void WhenShown(std::function<void(D*)> act) {
  auto* timer = new QTimer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  QObject::connect(timer, &QTimer::timeout, [timer, deadline, act] {
    // Taken once per tick, so that the choice between acting and rejecting and the clean-up below
    // follow the same answer.
    const bool late = std::chrono::steady_clock::now() > deadline;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dlg = qobject_cast<D*>(w);
      if (!dlg || !dlg->isVisible()) continue;
      // Stopped before `act` runs: an action may wait and process events itself, as the column
      // test does, and would otherwise be started a second time on the same dialog.
      timer->stop();
      timer->deleteLater();
      if (late)
        static_cast<QDialog*>(dlg)->reject();
      else
        act(dlg);
      return;
    }
    // No such dialog is open and the time is up, so the timer ends here instead of acting on a
    // dialog of some later test.
    if (late) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(5);
}

TEST(QtDialogs, MessageDlgAnswersWithTheClickedButtonsModalResult) {
  ClickWhenShown("&Ignore");
  TVECustomUserInteraction dialogs;
  int r = dialogs.MessageDlg("EEPROM Checksum error in TQ 52!", TMsgDlgType::mtError,
                             {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0, TMsgDlgBtn::mbAbort);
  EXPECT_EQ(r, mrIgnore);

  // From a worker thread through the thread-safe service.
  ClickWhenShown("&No");
  // Holds -1 until the worker has stored an answer, so a call that never returned is not taken for
  // a result.
  std::atomic<int> answer{-1};
  auto t = TVEThread::Spawn("Asker", [&](TVEThread&) {
    TVEThreadSafeUserInteraction safe;
    answer = safe.MessageDlg("Data read successful.\r\nOpen file?", TMsgDlgType::mtConfirmation,
                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0);
  });
  // The main thread polls here instead of joining. The click timer lives on this thread, so its
  // events must go on being handled while the worker is blocked in MessageDlg; a plain join would
  // leave both waiting for each other.
  ASSERT_TRUE(test::WaitUntil([&] { return t->Finished(); }));
  EXPECT_EQ(answer, mrNo);
}

// Escape answers with the button that does nothing, Cancel or else Abort, in
// every box that has one; a box without either answers as Qt's does.
TEST(QtDialogs, EscapeAnswersWithTheButtonThatDoesNothing) {
  using B = TMsgDlgBtn;
  struct Case {
    const char* what;
    TMsgDlgButtons buttons;
    int expected;
  } cases[] = {
      {"save before loading: Abort, not No", {B::mbYes, B::mbNo, B::mbAbort}, mrAbort},
      {"abort or ignore", {B::mbAbort, B::mbIgnore}, mrAbort},
      {"Cancel before Abort", {B::mbYes, B::mbNo, B::mbCancel, B::mbAbort}, mrCancel},
      {"yes, no or cancel", {B::mbYes, B::mbNo, B::mbCancel}, mrCancel},
      {"no button that does nothing: No", {B::mbYes, B::mbNo}, mrNo},
  };
  for (const Case& c : cases) {
    // Remains false both when Escape leaves the box open and when no box is acted on, so either
    // case fails below.
    bool closed = false;
    WhenShown<QMessageBox>([&closed](QMessageBox* box) {
      // sendEvent delivers the key before it returns, so the visibility can be read directly
      // afterwards.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(box, &escape);
      closed = !box->isVisible();
      if (!closed) box->reject();  // Escape did nothing: no answer
    });
    TVECustomUserInteraction dialogs;
    const int answer = dialogs.MessageDlg("Save changes before loading parameters into Tavrilon device?",
                                          TMsgDlgType::mtConfirmation, c.buttons, 0);
    EXPECT_TRUE(closed) << c.what << ": Escape left the box open";
    EXPECT_EQ(answer, c.expected) << c.what;
  }
}

TEST(QtDialogs, FileFiltersNameTheirPatternsOnce) {
  // The filter alternates description and patterns, separated by bars. A bracket that already
  // names the same patterns, ignoring case and blanks, is replaced and not repeated: "Data (*.dat
  // )  |*.DAT" gives "Data (*.DAT)". A bracket with other patterns stays and a second one follows
  // it.
  struct Case {
    const char* what;
    const char* filter;
    std::vector<std::string> shown;
  } cases[] = {
      {"description with its pattern", "TavriLon data file (*.DAT)|*.DAT", {"TavriLon data file (*.DAT)"}},
      {"description without a pattern", "Semicolon separated data|*.csv", {"Semicolon separated data (*.csv)"}},
      {"several pairs", "Firmware files (*.BIN)|*.BIN|Any file|*.*", {"Firmware files (*.BIN)", "Any file (*.*)"}},
      {"patterns in other case and blanks", "Data (*.dat )  |*.DAT", {"Data (*.DAT)"}},
      {"several patterns, written as the dialog reads them", "Text (*.txt;*.csv)|*.txt;*.csv",
       {"Text (*.txt *.csv)"}},
      {"other patterns in the description", "Old (*.OLD)|*.DAT", {"Old (*.OLD) (*.DAT)"}},
      {"a last description without patterns", "A|*.a|B", {"A (*.a)"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileDialogNameFilters(c.filter), c.shown);
  }

  // The file dialog shows them so, and answers with the filter the user took.
  const std::string dir = test::MakeTempDir("dlg");
  std::vector<QString> shown;
  QString selectedFirst;
  WhenShown<QFileDialog>([&](QFileDialog* dlg) {
    for (const QString& f : dlg->nameFilters()) shown.push_back(f);
    // Read before the selection is changed below, so it shows which filter the dialog opened with.
    selectedFirst = dlg->selectedNameFilter();
    // The list counts from 0, so this takes the second filter, the XLSX one.
    dlg->selectNameFilter(dlg->nameFilters().value(1));
    dlg->selectFile(QString::fromStdString(dir + "/trip.DAT"));
    // QFileDialog makes accept() protected. Through the base class it can be called, and being
    // virtual it still runs the file dialog's own version.
    static_cast<QDialog*>(dlg)->accept();
  });
  TVECustomUserInteraction dialogs;
  std::string fileName;
  // Goes in and comes out, counting from 1: 3 preselects the DAT filter, and choosing the entry at
  // list position 1 returns 2.
  int filterIndex = 3;
  ASSERT_TRUE(dialogs.PromptForFileName(fileName,
                                        "Text file (*.CSV)|*.CSV|Excel 2007 (*.XLSX)|*.XLSX|"
                                        "TavriLon data file (*.DAT)|*.DAT",
                                        filterIndex, "DAT", "Save", dir, true));
  EXPECT_EQ(shown, (std::vector<QString>{"Text file (*.CSV)", "Excel 2007 (*.XLSX)", "TavriLon data file (*.DAT)"}));
  EXPECT_EQ(selectedFirst, "TavriLon data file (*.DAT)");
  // The name keeps its .DAT ending although the XLSX filter was the one chosen.
  EXPECT_EQ(fileName, dir + "/trip.DAT");
  EXPECT_EQ(filterIndex, 2);
}

// The size and date columns of the file dialog show their texts whole.
TEST(Dialogs, FileDialogColumnsShowTheirTexts) {
  const std::string dir = test::MakeTempDir("cols");
  {
    // Seeking to 16 MiB less one byte and writing a single byte makes a file of 16777216 bytes
    // without writing them all, which gives the size column a longer text. The block closes the
    // stream before the dialog reads the folder.
    std::ofstream big(dir + "/BIG.DAT", std::ios::binary);
    big.seekp((16 << 20) - 1);
    big.put('\0');
  }
  std::vector<std::pair<QString, int>> cut;  // text, width of its column
  bool seen = false;
  WhenShown<QFileDialog>([&](QFileDialog* dlg) {
    // Finds the view inside Qt's own dialog by its object name. If the view or the model is not
    // there, `seen` stays false and the test fails instead of passing with nothing measured.
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dlg->findChild<QFileSystemModel*>();
    if (view && model) {
      const QModelIndex name = model->index(QString::fromStdString(dir + "/BIG.DAT"));
      // Width of the shown text in pixels plus 4 for the margin. It is worked out anew at each
      // call because the model fills in its texts while the test waits.
      const auto need = [&](int c) {
        return view->fontMetrics().horizontalAdvance(model->data(name.siblingAtColumn(c)).toString()) + 4;
      };
      // QFileSystemModel reads folders in the background, so the size text can still be empty when
      // the dialog appears.
      seen = test::WaitUntil([&] {
        return name.isValid() && !model->data(name.siblingAtColumn(1)).toString().isEmpty() &&
               view->columnWidth(1) > 0;
      });
      // The dialog fits its columns once the folder is read: waited for, as
      // long as only a dialog that never fits them takes.
      test::WaitUntil([&] { return view->columnWidth(1) >= need(1) && view->columnWidth(3) >= need(3); });
      // Columns 1 and 3 are size and date. They are measured again whatever the wait above
      // returned, so a failure names the text and the width of the column.
      for (int c : {1, 3})
        if (view->columnWidth(c) < need(c))
          cut.emplace_back(model->data(name.siblingAtColumn(c)).toString(), view->columnWidth(c));
    }
    static_cast<QDialog*>(dlg)->reject();
  });
  TVECustomUserInteraction dialogs;
  std::string fileName;
  int filterIndex = 1;
  dialogs.PromptForFileName(fileName, "TavriLon data file (*.DAT)|*.DAT", filterIndex, "DAT", "Open", dir, false);
  EXPECT_TRUE(seen);
  for (const auto& [text, width] : cut) ADD_FAILURE() << text.toStdString() << " in a column " << width << " wide";
}

TEST(QtDialogs, InputQueryShowsAndReturnsTheValue) {
  WhenShown<QInputDialog>([](QInputDialog* dlg) {
    EXPECT_EQ(dlg->textValue(), "x");
    dlg->setTextValue("y");
    dlg->accept();
  });
  TVECustomUserInteraction dialogs;
  // Goes in as the preset text and comes back as the entered one.
  std::string v = "x";
  EXPECT_TRUE(dialogs.InputQuery("Password", "Enter password", v));
  EXPECT_EQ(v, "y");
}

// Records what each overload hands to the operation every dialog funnels into.
class ArgsRecorder : public TVECustomUserInteraction {
 public:
  // Retry is not among the buttons the test offers, so getting it back proves that the form ended
  // here and passed the result on unchanged.
  int DoMessageDlg(const TMessageDlgArgs& a) override {
    last = a;
    return mrRetry;
  }
  TMessageDlgArgs last;
};

TEST(DialogOverloads, EveryFormPassesItsArguments) {
  using B = TMsgDlgBtn;
  const TMsgDlgButtons yn{B::mbYes, B::mbNo};
  const auto T = TMsgDlgType::mtWarning;
  ArgsRecorder r;
  // Twelve forms: plain or task, times three kinds of placing, times with or without a default
  // button. Where a form takes no position, title, help file or default button, the expected
  // values are -1, empty text and no button.
  struct Case {
    const char* what;
    std::function<int()> call;
    bool task;
    std::string title;
    int x, y;
    std::string help;
    std::optional<B> def;
  } cases[] = {
      {"MessageDlg", [&] { return r.MessageDlg("m", T, yn, 7); }, false, "", -1, -1, "", {}},
      {"MessageDlg+def", [&] { return r.MessageDlg("m", T, yn, 7, B::mbNo); }, false, "", -1, -1, "", B::mbNo},
      {"MessageDlgPos", [&] { return r.MessageDlgPos("m", T, yn, 7, 10, 20); }, false, "", 10, 20, "", {}},
      {"MessageDlgPos+def", [&] { return r.MessageDlgPos("m", T, yn, 7, 10, 20, B::mbNo); }, false, "", 10, 20,
       "", B::mbNo},
      {"MessageDlgPosHelp", [&] { return r.MessageDlgPosHelp("m", T, yn, 7, 10, 20, "h.chm"); }, false, "", 10,
       20, "h.chm", {}},
      {"MessageDlgPosHelp+def", [&] { return r.MessageDlgPosHelp("m", T, yn, 7, 10, 20, "h.chm", B::mbYes); },
       false, "", 10, 20, "h.chm", B::mbYes},
      {"TaskMessageDlg", [&] { return r.TaskMessageDlg("t", "m", T, yn, 7); }, true, "t", -1, -1, "", {}},
      {"TaskMessageDlg+def", [&] { return r.TaskMessageDlg("t", "m", T, yn, 7, B::mbNo); }, true, "t", -1, -1, "",
       B::mbNo},
      {"TaskMessageDlgPos", [&] { return r.TaskMessageDlgPos("t", "m", T, yn, 7, 10, 20); }, true, "t", 10, 20,
       "", {}},
      {"TaskMessageDlgPos+def", [&] { return r.TaskMessageDlgPos("t", "m", T, yn, 7, 10, 20, B::mbNo); }, true,
       "t", 10, 20, "", B::mbNo},
      {"TaskMessageDlgPosHelp", [&] { return r.TaskMessageDlgPosHelp("t", "m", T, yn, 7, 10, 20, "h.chm"); },
       true, "t", 10, 20, "h.chm", {}},
      {"TaskMessageDlgPosHelp+def",
       [&] { return r.TaskMessageDlgPosHelp("t", "m", T, yn, 7, 10, 20, "h.chm", B::mbYes); }, true, "t", 10, 20,
       "h.chm", B::mbYes},
  };
  for (const auto& c : cases) {
    // Cleared before each call, so that a value left by the previous form cannot hide an argument
    // this form fails to pass.
    r.last = TMessageDlgArgs{};
    EXPECT_EQ(c.call(), mrRetry) << c.what;
    EXPECT_EQ(r.last.msg, "m") << c.what;
    EXPECT_EQ(r.last.type, T) << c.what;
    EXPECT_EQ(r.last.buttons, yn) << c.what;
    EXPECT_EQ(r.last.helpCtx, 7) << c.what;
    EXPECT_EQ(r.last.task, c.task) << c.what;
    EXPECT_EQ(r.last.title, c.title) << c.what;
    EXPECT_EQ(r.last.x, c.x) << c.what;
    EXPECT_EQ(r.last.y, c.y) << c.what;
    EXPECT_EQ(r.last.helpFileName, c.help) << c.what;
    EXPECT_EQ(r.last.defaultButton, c.def) << c.what;
  }
}

}  // namespace
}  // namespace tavrilon
