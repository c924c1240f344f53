// "Communication progress": the progress view, the question view answered
// by its buttons, and its texts after a language change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/params/trm_con_dlg.h"
#include "foundation/user_interaction.h"
#include "screenshot.h"
#include "test_support.h"

namespace tavrilon::test {
namespace {

// Clicks `button` of `dlg` once the dialog runs modally; gives up after 5 s.
void ClickWhenModal(TTrmConDlg& dlg, QPushButton& button) {
  auto deadline = std::make_shared<QElapsedTimer>();
  deadline->start();
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&dlg, &button, deadline, poll] {
    if (QApplication::activeModalWidget() == &dlg && dlg.isVisible()) {
      SaveScreenshot(dlg.grab(), "trm_con_dlg_question");
      button.click();
      return;
    }
    if (deadline->elapsed() < 5000) QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}

TEST(TrmConDlg, ProgressAndQuestionViews) {
  TTrmConDlg dlg;
  dlg.ShowProgress("Transfering data");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.windowTitle(), "Communication progress");
  EXPECT_EQ(dlg.Info(), "Transfering data");
  EXPECT_EQ(dlg.height(), 100);
  EXPECT_TRUE(dlg.pbar().isVisible());
  EXPECT_FALSE(dlg.btnProceed().isVisible());
  EXPECT_FALSE(dlg.btnAbort().isVisible());
  // The bar advances by 30 a try and stops at its end.
  for (int i = 0; i < 5; ++i) dlg.SetProgress(30);
  EXPECT_EQ(dlg.pbar().value(), dlg.pbar().maximum());
  SaveScreenshot(dlg.grab(), "trm_con_dlg_progress");

  struct Case {
    const char* name;
    QPushButton& button;
    int result;
  } cases[] = {{"Proceed", dlg.btnProceed(), mrOk}, {"Abort", dlg.btnAbort(), mrAbort}};
  for (const auto& c : cases) {
    dlg.hide();
    ClickWhenModal(dlg, c.button);
    EXPECT_EQ(dlg.ShowProcedModal(), c.result) << c.name;
    EXPECT_EQ(dlg.height(), 230) << c.name;
    EXPECT_TRUE(dlg.Info().contains("infrared")) << c.name;
  }
  // Through the link's callbacks: "Proceed" is a yes.
  dlg.hide();
  ClickWhenModal(dlg, dlg.btnProceed());
  EXPECT_TRUE(dlg.Ui().askProceed());
  dlg.Ui().showProgress("Connecting TQ52 device");
  EXPECT_EQ(dlg.Info(), "Connecting TQ52 device");
  EXPECT_EQ(dlg.pbar().value(), 0);
  dlg.Ui().hide();
  EXPECT_FALSE(dlg.isVisible());
}

TEST(TrmConDlg, LanguageChangeRetranslates) {
  TTrmConDlg dlg;
  dlg.ShowProgress("Transfering data");
  dlg.btnProceed().setText("x");
  dlg.setWindowTitle("x");
  dlg.SetInfo("x");
  QEvent change(QEvent::LanguageChange);
  QApplication::sendEvent(&dlg, &change);
  EXPECT_EQ(dlg.btnProceed().text(), "Proceed");
  EXPECT_EQ(dlg.windowTitle(), "Communication progress");
  EXPECT_EQ(dlg.Info(), "Transfering data");
  dlg.hide();
}

}  // namespace
}  // namespace tavrilon::test
