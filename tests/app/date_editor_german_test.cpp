// The date editor's refusals in German, as the editor shows them with the
// shipped German module loaded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include "../editor/typing.h"
#include "app/params/date_time_frm.h"
#include "foundation/dos_date_range.h"
#include "test_support.h"

namespace tavrilon {
namespace {

// Each case shows a date, types over its day section and presses Return. The editor must keep the
// shown value and put the German reason in the label.
TEST(DateEditorGerman, RefusalsAreSaidInGerman) {
  QTranslator german;
  ASSERT_TRUE(german.load(QDir(QCoreApplication::applicationDirPath()).filePath("translations/tavrilon.DEU")));
  QCoreApplication::installTranslator(&german);
  test::ScopedLocale scoped("de_DE.UTF-8");
  const struct {
    const char* name;
    TDateTime shown;
    TDateTime minimum;
    const char* keys;  // typed over the day
    const char* said;
  } cases[] = {
      {"a day the month lacks", EncodeDateTime(2027, 2, 15, 8, 0, 0, 0), 0, "31.04.2027",
       "31.04.2027 ist kein gültiges Datum: April 2027 hat 30 Tage."},
      {"a year no logger holds", EncodeDateTime(2027, 2, 15, 8, 0, 0, 0), 0, "15.03.50",
       "Das Jahr \"50\" in 15.03.50 ist nicht lesbar. Geben Sie es mit vier Ziffern ein oder mit zwei für die Jahre "
       "1980 bis 2043."},
      {"a day erased", EncodeDateTime(2027, 2, 15, 8, 0, 0, 0), 0, "\b",
       "\".02.2027\" ist kein Datum: Geben Sie es ein wie 15.02.2027."},
      {"a stop before the start", kLastLoggerDateTime, kLastLoggerDateTime, "15.03.2027",
       "15.03.2027 23:59:58 liegt vor dem frühesten hier erlaubten Zeitpunkt, 31.12.2043 23:59:58."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* f = new TDateTimeFrm(&window);
    (new QVBoxLayout(&window))->addWidget(f);
    // Zero stands for no minimum here. In the last case shown value and minimum are equal, so the
    // typed 15.03.2027 keeps the time 23:59:58 and falls before the limit.
    if (c.minimum) f->SetMinDateTime(c.minimum);
    f->SetDateTime(c.shown);
    window.show();
    window.activateWindow();
    // Keystrokes go to the focused widget of the active window, so typing has to wait for
    // activation.
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
    QDateEdit* date = f->DateEdit();
    // The German format puts the day first, so the left two characters, such as 15 in 15.02.2027,
    // name the section to click.
    ClickSection(date, date->text().left(2));
    TypeAsAKeyboard(date, QString::fromUtf8(c.keys));
    QTest::keyClick(date, Qt::Key_Return);
    // The tolerance is in days: 1e-8 is just under a millisecond.
    EXPECT_NEAR(f->DateTime(), c.shown, 1e-8);
    const auto* why = f->findChild<QLabel*>(QStringLiteral("lblRefusal"));
    ASSERT_TRUE(why);
    EXPECT_TRUE(why->isVisible());
    // Both sides are UTF-8, so umlauts are compared byte for byte.
    EXPECT_EQ(why->text().toStdString(), c.said);
  }
  QCoreApplication::removeTranslator(&german);
}

}  // namespace
}  // namespace tavrilon
