// The data window's export into a FIFO whose reader pauses: the export hands
// its file over at the reader's pace under the progress window, which stays
// free, and its Cancel ends the export there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "app/shell/actions_module.h"
#include "app/shell/main_frm.h"
#include "comm/utils/profile.h"
#include "data_test_support.h"
#include "paused_fifo.h"
#include "scripted_user_interaction.h"
#include "shell_test_support.h"
#include "views/data/export_progress_frm.h"

namespace tavrilon {
namespace {

TEST(DataExportIntoAFifo, CancelEndsTheHandOverAtOnce) {
  TActionsModule actions;
  auto comm = std::make_unique<TCommSettingsModule>(test::NoPorts());
  auto frm = std::make_unique<TMainFrm>(actions, comm.get(), TMainFrmOptions{test::MakeTempDir("cfg")});
  test::FakeDataHost host;
  RegisterDataWindows([&host] { return host.Host(); });
  frm->show();
  const std::string dir = test::MakeTempDir("fifoexport");
  ASSERT_TRUE(frm->OpenTQFile(test::WriteDayRecording(dir, "DAY.DAT", {}, true, {}, 400)));
  auto* w = dynamic_cast<TTqDataFrm*>(frm->MdiArea().subWindowList().value(0)->widget());
  ASSERT_TRUE(w);
  ASSERT_TRUE(test::WaitUntil([&] { return !w->DataFile().empty(); }));
  for (const char* name : {"pipe.csv", "pipe.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string file = dir + "/" + name;
    // The reader reads nothing until the test ends it: the export fills the
    // pipe and waits.  Its bound outlasts the test's own.
    test::PausedFifo fifo(QString::fromStdString(file), std::chrono::seconds(90));
    ASSERT_TRUE(fifo.Ok());
    TExportProgressFrm* window = nullptr;
    w->ShowExportProgress = [&](TExportProgressFrm& f) { window = &f; };
    // The window thread goes on while the export waits: once the pipe is
    // full, this timer presses Cancel.
    bool pressed = false;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (pressed || !window || !fifo.Full()) return;
      pressed = true;
      window->CancelButton()->click();
    });
    press.start(5);
    bool saved = true;
    std::vector<std::string> told;
    {
      test::ScopedDialogs dialogs;
      test::ModalDeadline bound(std::string("the export into a FIFO to end on Cancel (") + name + ")",
                                std::chrono::seconds(60));
      saved = w->SaveAs(file);
      told = dialogs->Texts();
    }
    press.stop();
    w->ShowExportProgress = nullptr;
    EXPECT_TRUE(pressed) << "the pipe never filled";
    EXPECT_FALSE(saved);
    EXPECT_EQ(told, std::vector<std::string>{}) << "a cancel is told nothing";
    EXPECT_FALSE(fifo.Released()) << "the export ended on Cancel, not on its reader";
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays a FIFO";
  }
  frm.reset();
  SetDataWindowFactory(nullptr);
  comm.reset();
  CurrentProfile.reset();
}

}  // namespace
}  // namespace tavrilon
