// Dates and times typed key by key into TDateTimeFrm as a keyboard sends
// them: what a key does after a section moved on by itself, a month or year
// typed over a day the new month lacks, two-digit years, and refusals the
// user reads at the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "../common/screenshot.h"
#include "../common/test_support.h"
#include "app/params/date_time_frm.h"
#include "foundation/dos_date_range.h"
#include "editor_window.h"
#include "typing.h"

namespace tavrilon {
namespace {

// ---------------------------------------------------------------- typed into the editors

TDateTime At(int y, int m, int d, int h = 8, int mi = 0, int s = 0) { return EncodeDateTime(y, m, d, h, mi, s, 0); }

// What the editor shows, holds and says once a value is complete.
struct Outcome {
  std::string value;
  std::string dateShown;
  std::string dateHeld;
  std::string timeShown;
  std::string timeHeld;
  std::string why;  // the refusal under the pickers; empty when hidden
};

// Shows `shown` (with `minimum` as the earliest allowed when not 0), clicks
// into the section of the date picker (or the time picker with `time`)
// showing `section`, types `keys` as a keyboard sends them and presses Enter
// or leaves the editor.
Outcome TypeInto(TDateTime shown, TDateTime minimum, bool time, const char* section, const char* keys, bool leave,
                 const char* shot = nullptr) {
  EditorWindow ew;
  QWidget& window = ew.window;
  TDateTimeFrm* f = ew.editor;
  QLineEdit* other = ew.other;
  if (minimum) f->SetMinDateTime(minimum);
  f->SetDateTime(shown);
  if (!ew.Show(460, 110)) return {"no active window"};
  QDateTimeEdit* picker = time ? static_cast<QDateTimeEdit*>(f->TimeEdit()) : f->DateEdit();
  ClickSection(picker, QString::fromUtf8(section));
  TypeAsAKeyboard(picker, QString::fromUtf8(keys));
  if (leave) {
    other->setFocus();
    if (!test::WaitUntil([&] { return other->hasFocus(); })) return {"not left"};
  } else {
    QTest::keyClick(picker, Qt::Key_Return);
  }
  if (shot) test::SaveScreenshot(window, QString::fromLatin1(shot));
  const QDateEdit* date = f->DateEdit();
  const QTimeEdit* clock = f->TimeEdit();
  const auto* why = f->findChild<QLabel*>(QStringLiteral("lblRefusal"));
  return {Text(f->DateTime()),
          date->text().toStdString(),
          date->locale().toString(date->date(), date->displayFormat()).toStdString(),
          clock->text().toStdString(),
          clock->locale().toString(clock->time(), clock->displayFormat()).toStdString(),
          why && why->isVisible() ? why->text().toStdString() : std::string()};
}

// Keys typed into the editors in the display formats of several locales
// (d MMM yyyy, dd.MM.yyyy, M/d/yyyy, yyyy. MM. dd.), each once completed by
// Enter and once by leaving the editor: the value held, the text shown
// (the value held, nothing else) and the reason shown when the editor
// refuses what was typed.
TEST(DateTimeFrm, KeysTypedGiveTheDateMeantOrAReasonAtTheEditor) {
  const TDateTime latest = kLastLoggerDateTime;
  const struct {
    const char* name;
    const char* locale;
    TDateTime shown;
    const char* section;  // clicked into; "@" before it: in the time picker
    const char* keys;
    TDateTime expected;
    const char* why;  // in the refusal shown; "" for none
    TDateTime minimum = 0;
  } rows[] = {
      // A Tab right after a section that moved on by itself moves nowhere.
      {"Tab after the month moved on", "C", At(2027, 1, 10), "10", "3\tMar\t2027", At(2027, 3, 3), ""},
      {"Tab after the day and the month moved on", "C", At(2027, 2, 15), "15", "3\tMar\t2027", At(2027, 3, 3), ""},
      {"Tab after the hour and the minute moved on", "C", At(2027, 1, 10), "@08", "12\t30\t45",
       At(2027, 1, 10, 12, 30, 45), ""},
      {"Tab, German", "de_DE.UTF-8", At(2027, 2, 15), "15", "3\t03\t2027", At(2027, 3, 3), ""},
      {"Tab, month first", "en_US.UTF-8", At(2027, 2, 15), "2", "3\t15\t2027", At(2027, 3, 15), ""},
      {"Tab, year first", "hu_HU.UTF-8", At(2027, 2, 15), "2027", "2028\t03\t15", At(2028, 3, 15), ""},
      {"a separator of two after the year moved on", "hu_HU.UTF-8", At(2027, 2, 15), "2027", "2028. 03. 15.",
       At(2028, 3, 15), ""},
      // A Backspace right after a section that moved on by itself erases in it.
      {"Backspace after the day moved on", "C", At(2027, 2, 15), "15", "3\b28 Mar 2027", At(2027, 3, 28), ""},
      {"Backspace in the day", "C", At(2027, 2, 15), "15", "1\b28 Mar 2027", At(2027, 3, 28), ""},
      {"Backspace after the hour moved on", "C", At(2027, 1, 10), "@08", "12\b3:30:45", At(2027, 1, 10, 13, 30, 45),
       ""},
      {"Backspace, German", "de_DE.UTF-8", At(2027, 2, 15), "15", "3\b28.03.2027", At(2027, 3, 28), ""},
      {"Backspace, month first", "en_US.UTF-8", At(2027, 2, 15), "15", "3\b28/2027", At(2027, 2, 28), ""},
      // A day not typed goes to the new month's last; one typed is refused.
      {"April typed over 31 March", "C", At(2027, 3, 31), "Mar", "Apr", At(2027, 4, 30), ""},
      {"June typed over 31 March", "C", At(2027, 3, 31), "Mar", "Jun", At(2027, 6, 30), ""},
      {"04 typed over 31.03.", "de_DE.UTF-8", At(2027, 3, 31), "03", "04", At(2027, 4, 30), ""},
      {"04 typed over 2027. 03. 31.", "hu_HU.UTF-8", At(2027, 3, 31), "03", "04", At(2027, 4, 30), ""},
      {"2027 typed over 29 Feb 2028", "C", At(2028, 2, 29), "2028", "2027", At(2027, 2, 28), ""},
      {"31 typed into April's day", "en_US.UTF-8", At(2027, 4, 15), "15", "31", At(2027, 4, 15),
       "4/31/2027 is no date: April 2027 has 30 days."},
      {"31 Apr typed whole", "C", At(2027, 2, 15), "15", "31 Apr 2027", At(2027, 2, 15),
       "31 Apr 2027 is no date: April 2027 has 30 days."},
      {"31.04. typed whole", "de_DE.UTF-8", At(2027, 2, 15), "15", "31.04.2027", At(2027, 2, 15),
       "31.04.2027 is no date: April 2027 has 30 days."},
      // Two-digit years: 80-99 and 00-43.
      {"15 Mar 27", "C", At(2027, 2, 15), "15", "15 Mar 27", At(2027, 3, 15), ""},
      {"31 Mar 27", "C", At(2027, 2, 15), "15", "31 Mar 27", At(2027, 3, 31), ""},
      {"31 Apr 27", "C", At(2027, 2, 15), "15", "31 Apr 27", At(2027, 2, 15),
       "31 Apr 27 is no date: April 2027 has 30 days."},
      {"29 Feb 00", "C", At(2027, 2, 15), "15", "29 Feb 00", At(2000, 2, 29), ""},
      {"1 Jan 80", "C", At(2027, 2, 15), "15", "1 Jan 80", At(1980, 1, 1), ""},
      {"15.03.27", "de_DE.UTF-8", At(2027, 2, 15), "15", "15.03.27", At(2027, 3, 15), ""},
      {"3/15/27", "en_US.UTF-8", At(2027, 2, 15), "2", "3/15/27", At(2027, 3, 15), ""},
      {"27. 03. 15.", "hu_HU.UTF-8", At(2027, 2, 15), "2027", "27. 03. 15.", At(2027, 3, 15), ""},
      {"a year no logger holds", "C", At(2027, 2, 15), "15", "15 Mar 50", At(2027, 2, 15),
       "The year \"50\" in 15 Mar 50 cannot be read. Type it with four digits, or with two for the years 1980 to 2043."},
      {"three digits", "C", At(2027, 2, 15), "15", "15 Mar 202", At(2027, 2, 15),
       "The year \"202\" in 15 Mar 202 cannot be read"},
      // Dates before or after those allowed are refused, naming the limit.
      {"a stop before the start", "C", latest, "31", "15 Mar 2027", latest,
       "15 Mar 2027 23:59:58 lies before the earliest date allowed here, 31 Dec 2043 23:59:58.", latest},
      {"a year before 1980", "C", At(2026, 12, 13), "2026", "0830", At(2026, 12, 13),
       "13 Dec 0830 08:00:00 lies before the earliest date allowed here, 1 Jan 1980 00:00:00."},
      {"a year after 2043", "C", At(2026, 12, 13), "2026", "2108", At(2026, 12, 13),
       "13 Dec 2108 08:00:00 lies after the latest date allowed here, 31 Dec 2043 23:59:58."},
  };
  for (const auto& r : rows) {
    test::ScopedLocale scoped(r.locale);
    const bool time = r.section[0] == '@';
    for (const bool leave : {false, true}) {
      SCOPED_TRACE(::testing::Message() << r.name << " (" << r.locale << "): " << ::testing::PrintToString(r.keys)
                                        << " over " << Text(r.shown) << (leave ? ", left" : ", Enter"));
      const Outcome o = TypeInto(r.shown, r.minimum, time, r.section + (time ? 1 : 0), r.keys, leave);
      EXPECT_EQ(o.value, Text(r.expected));
      EXPECT_EQ(o.dateShown, o.dateHeld);
      EXPECT_EQ(o.timeShown, o.timeHeld);
      if (*r.why)
        EXPECT_NE(o.why.find(r.why), std::string::npos) << "shown: " << o.why;
      else
        EXPECT_EQ(o.why, "");
    }
  }
}

// A picker's size is that of the texts it can show, however much of a text
// is typed when it is measured: measured on a half-typed time, it once
// shrank and cut the whole time once typed.
TEST(DateTimeFrm, APickerKeepsItsSizeWhileATextIsTyped) {
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    test::ScopedLocale scoped(locale);
    SCOPED_TRACE(locale);
    EditorWindow ew;
    ew.editor->SetDateTime(At(2027, 1, 10, 0, 35, 48));
    ASSERT_TRUE(ew.Show(460, 110));
    QDateEdit* date = ew.editor->DateEdit();
    QTimeEdit* time = ew.editor->TimeEdit();
    const QSize dateSize = date->sizeHint(), timeSize = time->sizeHint();
    const int timeWidth = time->width();
    ClickSection(time, "00");
    TypeAsAKeyboard(time, "0");
    EXPECT_EQ(time->sizeHint(), timeSize) << "with " << time->text().toStdString() << " typed";
    TypeAsAKeyboard(time, "80000\t");
    ClickSection(date, "10");
    TypeAsAKeyboard(date, "1");
    EXPECT_EQ(date->sizeHint(), dateSize) << "with " << date->text().toStdString() << " typed";
    QTest::keyClick(date, Qt::Key_Return);
    ew.other->setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return ew.other->hasFocus(); }));
    EXPECT_EQ(time->sizeHint(), timeSize);
    EXPECT_EQ(time->width(), timeWidth);
    EXPECT_EQ(Text(ew.editor->DateTime()), Text(At(2027, 1, 1, 8, 0, 0)));
  }
}

// The editor forgets a section that moved on by itself once it is left: a
// separator typed after the focus comes back moves on as it always does.
TEST(DateTimeFrm, AMoveOnIsForgottenWhenTheEditorIsLeft) {
  test::ScopedLocale scoped("C");
  EditorWindow ew;
  TDateTimeFrm* f = ew.editor;
  QLineEdit* other = ew.other;
  f->SetDateTime(At(2026, 1, 10, 10));
  ASSERT_TRUE(ew.Show(460, 110));
  QDateEdit* date = f->DateEdit();
  ClickSection(date, "10");
  TypeAsAKeyboard(date, "30");
  ASSERT_EQ(date->currentSection(), QDateTimeEdit::MonthSection) << "30 moved on to the month by itself";
  other->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return other->hasFocus(); }));
  ClickSection(date, "Jan");
  TypeAsAKeyboard(date, " 2041");
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_EQ(Text(f->DateTime()), Text(At(2041, 1, 30, 10))) << date->text().toStdString();
}

// A refusal stays under the editor once it is left, and goes once a date
// is taken.
TEST(DateTimeFrm, ARefusalStaysUntilADateIsTaken) {
  test::ScopedLocale scoped("C");
  EditorWindow ew;
  QWidget& window = ew.window;
  TDateTimeFrm* f = ew.editor;
  QLineEdit* other = ew.other;
  f->SetDateTime(At(2027, 2, 15));
  ASSERT_TRUE(ew.Show(460, 110));
  QDateEdit* date = f->DateEdit();
  ClickSection(date, "15");
  TypeAsAKeyboard(date, "31 Apr 2027");
  other->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return other->hasFocus(); }));
  QLabel* why = f->findChild<QLabel*>(QStringLiteral("lblRefusal"));
  ASSERT_TRUE(why);
  EXPECT_TRUE(why->isVisible());
  EXPECT_EQ(why->text().toStdString(), "31 Apr 2027 is no date: April 2027 has 30 days.");
  EXPECT_EQ(date->text().toStdString(), "15 Feb 2027");
  // Shown beneath the pickers, inside the editor.
  EXPECT_GE(why->geometry().top(), date->geometry().bottom());
  EXPECT_LE(why->geometry().bottom(), f->height());
  test::SaveScreenshot(window, "date_time_frm_refusal");
  ClickSection(date, "15");
  TypeAsAKeyboard(date, "30 Apr 2027");
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_EQ(Text(f->DateTime()), Text(At(2027, 4, 30)));
  EXPECT_FALSE(why->isVisible());
}

}  // namespace
}  // namespace tavrilon
