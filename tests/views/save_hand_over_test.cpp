// A save on the window thread into a FIFO whose reader pauses (a parameter
// file, a device file, remarks): the content goes at the reader's pace under
// a progress window while the window thread goes on, and its Cancel stops
// the save there, which is told.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "foundation/config/user_file.h"
#include "paused_fifo.h"
#include "screenshot.h"
#include "test_support.h"
#include "views/data/export_progress_frm.h"
#include "views/data/hand_over_progress.h"

namespace tavrilon {
namespace {

TEST(SaveHandOver, CancelStopsASaveIntoAFifoWhoseReaderPauses) {
  InstallSaveHandOverProgress();
  struct Uninstall {
    ~Uninstall() { UserFileStreamWaiting() = {}; }
  } uninstall;
  const std::string file = test::MakeTempDir("handover") + "/device.TPF";
  // The reader reads nothing until the test ends it; a save that holds the
  // window thread until then fails below.
  test::PausedFifo fifo(QString::fromStdString(file), std::chrono::seconds(90));
  ASSERT_TRUE(fifo.Ok());
  QString title, text;
  bool pressed = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (pressed || !fifo.Full()) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<TExportProgressFrm*>(top);
      if (!window || window->objectName() != "HandOverProgress" || !window->isVisible()) continue;
      title = window->windowTitle();
      text = window->TextLabel()->text();
      test::SaveScreenshot(*window, "save_hand_over");
      pressed = true;
      window->CancelButton()->click();
    }
  });
  press.start(5);
  const std::string content(200000, 'p');
  std::string error;
  try {
    SaveUserFile(file, ByteSpan(reinterpret_cast<const uint8_t*>(content.data()), content.size()));
  } catch (const std::exception& e) {
    error = e.what();
  }
  press.stop();
  EXPECT_FALSE(fifo.Released()) << "the save held the window thread until its reader's bound";
  EXPECT_TRUE(pressed);
  EXPECT_EQ(title.toStdString(), "Saving...");
  EXPECT_EQ(text.toStdString(), "Writing into \"" + file + "\"...");
  EXPECT_EQ(error, "The save into \"" + file + "\" was stopped before all was written.");
  EXPECT_LT(fifo.Finish().size(), 200000) << "the reader gets only what went before the Cancel";
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace tavrilon
