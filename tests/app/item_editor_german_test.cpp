// Edit GSM Alarm with the shipped German module loaded: no text of the dialog
// stays English, and the line under "To" names the start as the editors show
// a date.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <vector>

#include "../editor/typing.h"
#include "app/params/edit_ggv_frm.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "test_support.h"

namespace tavrilon {
namespace {

struct ScopedItemHook {
  explicit ScopedItemHook(std::function<int(TEditGGVFrm&)> answer) { TEditGGVFrm::ExecHook = std::move(answer); }
  ~ScopedItemHook() { TEditGGVFrm::ExecHook = {}; }
};

class ScopedGerman {
 public:
  ScopedGerman() {
    loaded_ = german_.load(QDir(QCoreApplication::applicationDirPath()).filePath("translations/tavrilon.DEU"));
    if (loaded_) QCoreApplication::installTranslator(&german_);
  }
  ~ScopedGerman() { QCoreApplication::removeTranslator(&german_); }
  bool Loaded() const { return loaded_; }
  const QTranslator& Module() const { return german_; }

 private:
  QTranslator german_;
  bool loaded_ = false;
};

const TDateTime kFrom = EncodeDateTime(2027, 1, 10, 8, 0, 0, 0);

// A period by date from 10 Jan 2027 08:00 to 12:00, calls received periodically.
void Fill(TEditGGVFrm& d) {
  d.GGVItem().SetStart(kFrom);
  d.GGVItem().SetStop(EncodeDateTime(2027, 1, 10, 12, 0, 0, 0));
  d.GGVItem().SetGSMMode(params::gmIntervall);
  d.SetAvailableFeatures(TFeatures::FromBits(0xFFFFFFFFu));
  d.SetIsLastItem(true);
}

// Every text the dialog holds, in the order its widgets were made: the title,
// labels, buttons, group titles and the pie's slices.
std::vector<QString> Texts(TEditGGVFrm& d) {
  std::vector<QString> out{d.windowTitle()};
  for (QWidget* w : d.findChildren<QWidget*>()) {
    if (auto* l = qobject_cast<QLabel*>(w)) out.push_back(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out.push_back(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) out.push_back(g->title());
  }
  for (QAbstractSeries* series : d.PieView()->chart()->series())
    if (auto* pie = qobject_cast<QPieSeries*>(series))
      for (QPieSlice* slice : pie->slices()) out.push_back(slice->label());
  return out;
}

bool HasLetters(const QString& s) {
  for (QChar c : s)
    if (c.isLetter()) return true;
  return false;
}

TEST(ItemEditorGerman, NoTextOfTheDialogStaysEnglish) {
  std::vector<QString> english, german;
  {
    TEditGGVFrm d;
    Fill(d);
    ScopedItemHook hook([&](TEditGGVFrm& dlg) {
      english = Texts(dlg);
      return int(QDialog::Rejected);
    });
    d.Exec();
  }
  ScopedGerman module;
  ASSERT_TRUE(module.Loaded());
  test::ScopedLocale locale("de_DE.UTF-8");
  test::ScopedDialogs dialogs;
  {
    TEditGGVFrm d;
    Fill(d);
    ScopedItemHook hook([&](TEditGGVFrm& dlg) {
      german = Texts(dlg);
      dlg.show();
      test::SaveScreenshot(dlg, "item_editor_german");
      // On-time 0 with calls received periodically: OK refuses and says why.
      dlg.OnTime()->SetValue(0);
      dlg.OkButton()->click();
      return dlg.result();
    });
    d.Exec();
  }
  ASSERT_EQ(german.size(), english.size());
  int compared = 0;
  for (size_t i = 0; i < english.size(); ++i) {
    if (!HasLetters(english[i]) || english[i] == QStringLiteral("&OK")) continue;  // "&OK" is German too
    ++compared;
    EXPECT_NE(german[i], english[i]) << "still English: " << english[i].toStdString();
  }
  EXPECT_GE(compared, 23);
  EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{
                                  "Das GSM-Modem soll Anrufe periodisch annehmen, wird aber nie eingeschaltet."}));
  // The captions the parameter frame gives the flight-mode box.
  for (const char* caption : {"Flight mode", "Flight mode not available for selected device"})
    EXPECT_FALSE(module.Module().translate("tavrilon::TParamFrameEx", caption).isEmpty()) << caption;
}

TEST(ItemEditorGerman, TheNoteUnderToNamesTheStartAsTheEditorsShowIt) {
  ScopedGerman module;
  ASSERT_TRUE(module.Loaded());
  test::ScopedLocale locale("de_DE.UTF-8");
  TEditGGVFrm d;
  Fill(d);
  ScopedItemHook hook([&](TEditGGVFrm& dlg) {
    dlg.show();
    dlg.activateWindow();
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &dlg; }));
    // 06 o'clock typed over the hour of 12:00 on the start's day.
    QTimeEdit* picker = dlg.StopEditor()->TimeEdit();
    ClickSection(picker, QStringLiteral("12"));
    QTest::keyClicks(picker, QStringLiteral("06"));
    dlg.ReceiveCalls()->setFocus();
    EXPECT_TRUE(test::WaitUntil([&] { return !picker->hasFocus(); }));
    EXPECT_TRUE(dlg.StopNote()->isVisible());
    // The refused To and its limit, the start, as the editors show a date.
    EXPECT_EQ(dlg.StopNote()->text().toStdString(),
              "10.01.2027 06:00:00 liegt vor dem frühesten hier erlaubten Zeitpunkt, 10.01.2027 08:00:00.");
    test::SaveScreenshot(dlg, "item_editor_german_note");
    return int(QDialog::Rejected);
  });
  d.Exec();
}

}  // namespace
}  // namespace tavrilon
