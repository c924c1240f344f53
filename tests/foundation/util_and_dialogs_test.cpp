#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <sstream>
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
    test::ScopedEnv env("TAVRILON_X", "/some/where");
    EXPECT_EQ(TVEUtil::GetEnv("TAVRILON_X"), "/some/where/");
  }
  {
    test::ScopedEnv env("TAVRILON_X", "/already/");
    EXPECT_EQ(TVEUtil::GetEnv("TAVRILON_X"), "/already/");
  }
  test::ScopedEnv unset("TAVRILON_X", nullptr);
  EXPECT_EQ(TVEUtil::GetEnv("TAVRILON_X"), "/");

  // Temporary copies go into a private folder of this process, not a shared one.
  std::string name = TVEUtil::TempFileName("DATA.STA");
  std::string folder = TVEUtil::PrivateTempFolder();
  EXPECT_EQ(name, folder + "DATA.STA");
  EXPECT_EQ(TVEUtil::TempFileName("INIT.PAR"), folder + "INIT.PAR");
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Util, StreamWriteStringWritesAsciiOnly) {
  std::ostringstream out;
  StreamWriteString(out, "");
  EXPECT_EQ(out.str(), "");
  StreamWriteString(out, "T=21.5\xC2\xB0" "C");
  EXPECT_EQ(out.str(), "T=21.5?C");
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  StreamWriteString(buf, "ok\r\n");
  EXPECT_EQ(buf.data().toStdString(), "ok\r\n");
}

TEST(Util, ResynchronizeReturnsAtOnceAndRunsOnTheMainThread) {
  std::atomic<int> where{0};
  Resynchronize([&] { where = IsMainThread() ? 1 : 2; });
  EXPECT_TRUE(test::WaitUntil([&] { return where.load() != 0; }));
  EXPECT_EQ(where, 1);
}

// Clicks the button with `text` of the first visible message box once one shows.
void ClickWhenShown(const QString& text) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, text] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == text) {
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

TEST(QtDialogs, MessageDlgAnswersWithTheClickedButtonsModalResult) {
  ClickWhenShown("&Ignore");
  TVECustomUserInteraction dialogs;
  int r = dialogs.MessageDlg("EEPROM Checksum error in TQ 52!", TMsgDlgType::mtError,
                             {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbIgnore}, 0, TMsgDlgBtn::mbAbort);
  EXPECT_EQ(r, mrIgnore);

  // From a worker thread through the thread-safe service.
  ClickWhenShown("&No");
  std::atomic<int> answer{-1};
  auto t = TVEThread::Spawn("Asker", [&](TVEThread&) {
    TVEThreadSafeUserInteraction safe;
    answer = safe.MessageDlg("Data read successful.\r\nOpen file?", TMsgDlgType::mtConfirmation,
                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0);
  });
  ASSERT_TRUE(test::WaitUntil([&] { return t->Finished(); }));
  EXPECT_EQ(answer, mrNo);
}

TEST(QtDialogs, InputQueryShowsAndReturnsTheValue) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dlg = qobject_cast<QInputDialog*>(w);
      if (!dlg || !dlg->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      EXPECT_EQ(dlg->textValue(), "x");
      dlg->setTextValue("y");
      dlg->accept();
      return;
    }
  });
  timer->start(5);
  TVECustomUserInteraction dialogs;
  std::string v = "x";
  EXPECT_TRUE(dialogs.InputQuery("Password", "Enter password", v));
  EXPECT_EQ(v, "y");
}

}  // namespace
}  // namespace tavrilon
