// Edits of TDateTimeFrm that once broke its rule (the date shown after an
// edit is the date typed, or the date held before with the reason under the
// pickers), each as the user made it: clicks, keys, a drag, a paste.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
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

TDateTime At(int y, int m, int d, int h = 8, int mi = 0, int s = 0) { return EncodeDateTime(y, m, d, h, mi, s, 0); }

// Keys as the rows write them, one token each: a key's name (Tab, Up...),
// "leave" (the focus taken from the editor), "paste:<text>",
// "drag:<from>:<to>" (the sections of the date picker whose texts begin
// with them; "^" the text's start, "$" its end), "click:<part>" (into the
// date picker; "@<part>" the time picker), or text typed key by key.
void Do(TDateTimeFrm* f, const std::vector<std::string>& tokens) {
  const auto picker = [f](const std::string& part, std::string* rest) -> QDateTimeEdit* {
    const bool time = !part.empty() && part[0] == '@';
    *rest = time ? part.substr(1) : part;
    return time ? static_cast<QDateTimeEdit*>(f->TimeEdit()) : f->DateEdit();
  };
  for (const std::string& t : tokens) {
    const auto starts = [&](const char* p) { return t.rfind(p, 0) == 0; };
    if (t == "Tab") PressKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    else if (t == "Shift+Tab") PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    else if (t == "End") PressKey(Qt::Key_End);
    else if (t == "Home") PressKey(Qt::Key_Home);
    else if (t == "Right") PressKey(Qt::Key_Right);
    else if (t == "Left") PressKey(Qt::Key_Left);
    else if (t == "Enter") PressKey(Qt::Key_Return);
    else if (t == "Up") PressKey(Qt::Key_Up);
    else if (t == "leave" && QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
    else if (t == "Ctrl+A") PressKey(Qt::Key_A, Qt::ControlModifier);
    else if (starts("paste:")) {
      QGuiApplication::clipboard()->setText(QString::fromStdString(t.substr(6)));
      PressKey(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    } else if (starts("click:")) {
      std::string part;
      QDateTimeEdit* p = picker(t.substr(6), &part);
      ClickSection(p, QString::fromStdString(part));
    } else if (starts("drag:")) {
      auto* line = f->DateEdit()->findChild<QLineEdit*>();
      const size_t colon = t.find(':', 5);
      const auto at = [line](const std::string& part) {
        if (part == "^") return 0;
        if (part == "$") return static_cast<int>(line->text().size());
        return static_cast<int>(line->text().indexOf(QString::fromStdString(part)));
      };
      const std::string from = t.substr(5, colon - 5), to = t.substr(colon + 1);
      DragAcross(line, at(from) + (from == "^" ? 0 : 1), at(to) + (to == "$" ? 0 : static_cast<int>(to.size())));
    } else {
      TypeAsAKeyboard(f, QString::fromStdString(t));
    }
  }
}

struct Row {
  const char* name;
  const char* locale;
  TDateTime shown;
  std::vector<std::string> keys;
  TDateTime expected;
  const char* why;  // in the line under the pickers; "" for none
  TDateTime minimum = 0;
  TDateTime maximum = 0;
};

// Shows `r.shown` in an editor of a window with another control, does the
// row's keys, leaves the editor, and checks the value, the text and the line.
void Check(const Row& r, const char* shot = nullptr) {
  test::ScopedLocale scoped(r.locale);
  SCOPED_TRACE(::testing::Message() << r.name << " (" << r.locale << "): " << ::testing::PrintToString(r.keys)
                                    << " over " << Text(r.shown));
  EditorWindow ew;
  QWidget& window = ew.window;
  TDateTimeFrm* f = ew.editor;
  QLineEdit* other = ew.other;
  f->SetDateTime(r.shown);
  if (r.minimum) f->SetMinDateTime(r.minimum);
  if (r.maximum) f->SetMaxDateTime(r.maximum);
  ASSERT_TRUE(ew.Show(520, 110));
  Do(f, r.keys);
  other->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return other->hasFocus(); }));
  if (shot) test::SaveScreenshot(window, shot);
  const QDateEdit* date = f->DateEdit();
  const QTimeEdit* time = f->TimeEdit();
  EXPECT_EQ(Text(f->DateTime()), Text(r.expected));
  EXPECT_EQ(date->text(), date->locale().toString(date->date(), date->displayFormat()));
  EXPECT_EQ(time->text(), time->locale().toString(time->time(), time->displayFormat()));
  const QLabel* line = f->RefusalLabel();
  if (*r.why)
    EXPECT_NE((line->isHidden() ? std::string() : line->text().toStdString()).find(r.why), std::string::npos)
        << "the line: " << (line->isHidden() ? "hidden" : line->text().toStdString());
  else
    EXPECT_TRUE(line->isHidden()) << line->text().toStdString();
}

// 1: a year refused left a date of the typed day and the month held.
// 2: in yyyy. MM. dd., a year refused was replaced by the year held.
TEST(DateRuleFaults, ARefusedYearKeepsTheWholeDateHeld) {
  const TDateTime held = At(2027, 1, 10);
  const char* why = "cannot be read";
  const Row rows[] = {
      {"3 Mar 50", "C", held, {"click:10", "3 Mar 50"}, held, "The year \"50\" in 3 Mar 50 cannot be read"},
      {"3 Mar 44", "C", held, {"click:10", "3 Mar 44"}, held, why},
      {"3 Mar 202", "C", held, {"click:10", "3 Mar 202"}, held, why},
      {"3 Mar 0", "C", held, {"click:10", "3 Mar 0"}, held, why},
      {"1 Feb 50", "C", held, {"click:10", "1 Feb 50"}, held, why},
      {"3/3/79", "en_US.UTF-8", held, {"click:1", "3/3/79"}, held, why},
      {"1/3/50", "en_US.UTF-8", held, {"click:1", "1/3/50"}, held, why},
      {"3.3.50", "de_DE.UTF-8", held, {"click:10", "3.3.50"}, held, why},
      {"50.03.03", "hu_HU.UTF-8", held, {"click:2027", "50.03.03"}, held, "The year \"50\""},
      {"79.03.03", "hu_HU.UTF-8", held, {"click:2027", "79.03.03"}, held, why},
      {"50 Tab 03 Tab 03", "hu_HU.UTF-8", held, {"click:2027", "50", "Tab", "03", "Tab", "03"}, held, why},
      {"202.03.03", "hu_HU.UTF-8", held, {"click:2027", "202.03.03"}, held, "The year \"202\""},
  };
  for (const Row& r : rows) Check(r);
}

// 3: a paste gives what a typed text gives.
TEST(DateRuleFaults, APasteIsTakenOrRefusedAsTyped) {
  const TDateTime held = At(2027, 1, 10);
  const Row rows[] = {
      {"31 Apr 2027", "C", held, {"click:10", "Ctrl+A", "paste:31 Apr 2027"}, held,
       "31 Apr 2027 is no date: April 2027 has 30 days."},
      {"3 Mar 2044", "C", held, {"click:10", "Ctrl+A", "paste:3 Mar 2044"}, held,
       "3 Mar 2044 08:00:00 lies after the latest date allowed here, 31 Dec 2043 23:59:58."},
      {"3 Mar 50", "C", held, {"click:10", "Ctrl+A", "paste:3 Mar 50"}, held, "The year \"50\" in 3 Mar 50"},
      {"a date and a time", "C", held, {"click:10", "Ctrl+A", "paste:3 Mar 2027 09:30:00"}, held,
       "\"3 Mar 2027 09:30:00\" is no date: type it as 10 Jan 2027."},
      {"3 Mar 2027", "C", held, {"click:Jan", "paste:3 Mar 2027"}, At(2027, 3, 3), ""},
      {"a time", "C", held, {"click:@00", "paste:09:30:15"}, At(2027, 1, 10, 9, 30, 15), ""},
  };
  for (const Row& r : rows) Check(r);
}

// 4: End, Home, arrows and drags then typing did nothing.
TEST(DateRuleFaults, KeysAfterEndHomeArrowsAndDragsType) {
  const TDateTime held = At(2027, 1, 10);
  const Row rows[] = {
      {"End 2028", "C", held, {"click:10", "End", "2028"}, At(2028, 1, 10), ""},
      {"End Home 20", "C", held, {"click:10", "End", "Home", "20"}, At(2027, 1, 20), ""},
      {"Right May", "C", held, {"click:10", "Right", "May"}, At(2027, 5, 10), ""},
      {"End 2028, German", "de_DE.UTF-8", held, {"click:10", "End", "2028"}, At(2028, 1, 10), ""},
      {"End 2028, month first", "en_US.UTF-8", held, {"click:1", "End", "2028"}, At(2028, 1, 10), ""},
      {"End 20, year first", "hu_HU.UTF-8", held, {"click:2027", "End", "20"}, At(2027, 1, 20), ""},
      {"End 59 in the time", "C", held, {"click:@08", "End", "59"}, At(2027, 1, 10, 8, 0, 59), ""},
      {"a drag over the date", "C", held, {"drag:^:$", "3 Mar 2029"}, At(2029, 3, 3), ""},
      {"a drag over Jan", "C", held, {"drag:Jan:Jan", "Mar"}, At(2027, 3, 10), ""},
      {"Right 3 1", "en_US.UTF-8", At(2027, 4, 15), {"click:4", "Right", "31"}, At(2027, 4, 15),
       "4/31/2027 is no date: April 2027 has 30 days."},
      // Found by the generated edits: the picker kept the 31st from before a
      // step to September and put it into the month typed next.
      {"a month typed after a step", "en_US.UTF-8", At(2030, 8, 31), {"click:8", "Up", "leave", "click:9", "3"},
       At(2030, 3, 30), ""},
  };
  for (const Row& r : rows) Check(r);
}

// 5: a two-digit year left by Shift+Tab was dropped.
TEST(DateRuleFaults, ATwoDigitYearLeftByShiftTabStays) {
  const Row rows[] = {
      {"28 Shift+Tab Mar", "C", At(2027, 2, 15), {"click:2027", "28", "Shift+Tab", "Mar", "Enter"}, At(2028, 3, 15), ""},
      {"28 Left Mar", "C", At(2027, 2, 15), {"click:2027", "28", "Left", "Mar", "Enter"}, At(2028, 3, 15), ""},
  };
  for (const Row& r : rows) Check(r);
}

// 6: the line named a date no one typed, or stayed after its limit or its
// refusal was gone.
TEST(DateRuleFaults, TheLineNamesWhatWasTypedAndGoesWithItsLimit) {
  const Row rows[] = {
      {"0830 under a minimum", "C", At(2027, 3, 15), {"click:2027", "0830"}, At(2027, 3, 15),
       "15 Mar 0830 08:00:00 lies before the earliest date allowed here, 1 Mar 2027 08:00:00.", At(2027, 3, 1)},
      {"a stop under the last date", "C", kLastLoggerDateTime, {"click:31", "15 Mar 2027"}, kLastLoggerDateTime,
       "15 Mar 2027 23:59:58 lies before the earliest date allowed here, 31 Dec 2043 23:59:58.",
       kLastLoggerDateTime},
      {"the kept date typed again", "C", At(2027, 2, 15),
       {"click:15", "31 Apr 2027", "Enter", "click:15", "15 Feb 2027"}, At(2027, 2, 15), ""},
  };
  for (const Row& r : rows) Check(r);

  // A stop refused under a start: the line goes once the start moves.
  test::ScopedLocale scoped("C");
  EditorWindow ew;
  QWidget& window = ew.window;
  TDateTimeFrm* f = ew.editor;
  f->SetDateTime(At(2027, 3, 15));
  f->SetMinDateTime(At(2027, 1, 10));
  ASSERT_TRUE(ew.Show(520, 110));
  Do(f, {"click:15", "1 Jan 2027", "Enter"});
  EXPECT_EQ(Text(f->DateTime()), Text(At(2027, 3, 15)));
  ASSERT_FALSE(f->RefusalLabel()->isHidden());
  EXPECT_EQ(f->RefusalLabel()->text().toStdString(),
            "1 Jan 2027 08:00:00 lies before the earliest date allowed here, 10 Jan 2027 08:00:00.");
  test::SaveScreenshot(window, "date_time_frm_limit_refusal");
  f->SetMinDateTime(At(2026, 12, 1));
  EXPECT_TRUE(f->RefusalLabel()->isHidden()) << "the limit it named is gone";
}

}  // namespace
}  // namespace tavrilon
