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
#include <QWheelEvent>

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
    else if (t == "Down") PressKey(Qt::Key_Down);
    else if (t == "wheel+" || t == "wheel-") {
      ASSERT_TRUE(WheelNotch(t == "wheel+")) << "no picker has the focus for the wheel";
    }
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

// 6: the line named a date no one typed, or stayed after its limit (the
// earliest or the latest) or its refusal was gone.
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

  // A date refused beyond a limit: the line goes once that limit moves,
  // the earliest (a stop under a start that moves) or the latest.
  test::ScopedLocale scoped("C");
  const struct {
    bool earliest;
    TDateTime limit, moved;
    std::vector<std::string> keys;
    const char* line;
  } limits[] = {
      {true, At(2027, 1, 10), At(2026, 12, 1), {"click:15", "1 Jan 2027", "Enter"},
       "1 Jan 2027 08:00:00 lies before the earliest date allowed here, 10 Jan 2027 08:00:00."},
      {false, At(2028, 1, 1), At(2029, 1, 1), {"click:2027", "2030", "Enter"},
       "15 Mar 2030 08:00:00 lies after the latest date allowed here, 1 Jan 2028 08:00:00."},
  };
  for (const auto& l : limits) {
    SCOPED_TRACE(l.line);
    EditorWindow ew;
    TDateTimeFrm* f = ew.editor;
    f->SetDateTime(At(2027, 3, 15));
    const auto setLimit = [&](TDateTime t) { l.earliest ? f->SetMinDateTime(t) : f->SetMaxDateTime(t); };
    setLimit(l.limit);
    ASSERT_TRUE(ew.Show(520, 110));
    Do(f, l.keys);
    EXPECT_EQ(Text(f->DateTime()), Text(At(2027, 3, 15)));
    ASSERT_FALSE(f->RefusalLabel()->isHidden());
    EXPECT_EQ(f->RefusalLabel()->text().toStdString(), l.line);
    if (l.earliest) test::SaveScreenshot(ew.window, "date_time_frm_limit_refusal");
    setLimit(l.moved);
    EXPECT_TRUE(f->RefusalLabel()->isHidden()) << "the limit it named is gone";
  }
}

// 7: a digit that no value of its section can have was dropped (or went to
// the next section) and the date or time without it was taken.
TEST(DateRuleFaults, ADigitNoSectionCanTakeRefusesTheEdit) {
  const TDateTime held = At(2027, 1, 10);
  const Row rows[] = {
      {"35 Mar 2027", "C", held, {"click:10", "35 Mar 2027"}, held, "35 Mar 2027 is no date: there is no day 35."},
      {"35.03.2027", "de_DE.UTF-8", held, {"click:10", "35.03.2027"}, held,
       "35.03.2027 is no date: there is no day 35."},
      {"3/35/2027", "en_US.UTF-8", held, {"click:1", "3/35/2027"}, held, "3/35/2027 is no date: there is no day 35."},
      {"03.13.2027", "de_DE.UTF-8", held, {"click:10", "03.13.2027"}, held,
       "03.13.2027 is no date: there is no month 13."},
      {"13/3/2027", "en_US.UTF-8", held, {"click:1", "13/3/2027"}, held,
       "13/3/2027 is no date: there is no month 13."},
      {"2027. 13. 03.", "hu_HU.UTF-8", held, {"click:2027", "2027. 13. 03"}, held, "there is no month 13."},
      {"25:30:00", "C", held, {"click:@08", "25:30:00"}, held, "25:30:00 is no time: there is no hour 25."},
      {"25 alone", "C", held, {"click:@08", "25"}, held, "25:00:00 is no time: there is no hour 25."},
      {"minute 75", "C", At(2027, 1, 10, 8, 10, 20), {"click:@10", "75"}, At(2027, 1, 10, 8, 10, 20),
       "08:75:20 is no time: there is no minute 75."},
      {"second 60", "C", At(2027, 1, 10, 8, 10, 20), {"click:@20", "60"}, At(2027, 1, 10, 8, 10, 20),
       "08:10:60 is no time: there is no second 60."},
      {"hour 83", "C", held, {"click:@08", "830"}, held, "no hour 83"},
      {"a year of five digits", "C", held, {"click:2027", "20271"}, held, "The year \"20271\""},
      // Typed anew, the section is what was typed last.
      {"35, erased, 15", "C", held, {"click:10", "35\b\b15 Mar 2027"}, At(2027, 3, 15), ""},
      {"75 in the minutes, then back and 15", "C", At(2027, 1, 10, 8, 10, 20),
       {"click:@10", "75", "Shift+Tab", "15"}, At(2027, 1, 10, 8, 15, 20), ""},
      {"0830", "C", held, {"click:@08", "0830"}, At(2027, 1, 10, 8, 30, 0), ""},
  };
  for (const Row& r : rows) Check(r);
}

// 8: a step or the wheel that ended a refused edit stepped the value held:
// a third date and no line.  A further step steps.
TEST(DateRuleFaults, AStepThatEndsARefusedEditKeepsTheValueAndTheLine) {
  const TDateTime march = At(2027, 3, 15), january = At(2027, 1, 10);
  const Row rows[] = {
      {"31 Apr Up", "C", march, {"click:15", "31 Apr 2027", "Up"}, march, "31 Apr 2027 is no date"},
      {"29 Feb Down", "C", january, {"click:10", "29 Feb 2027", "Down"}, january, "29 Feb 2027 is no date"},
      {"31 Apr wheel", "C", march, {"click:15", "31 Apr 2027", "wheel+"}, march, "31 Apr 2027 is no date"},
      {"31.04. Up", "de_DE.UTF-8", march, {"click:15", "31.04.2027", "Up"}, march, "31.04.2027 is no date"},
      {"4/31 wheel", "en_US.UTF-8", march, {"click:3", "4/31/2027", "wheel-"}, march, "4/31/2027 is no date"},
      {"2027. 04. 31. Up", "hu_HU.UTF-8", march, {"click:2027", "2027. 04. 31", "Up"}, march,
       "2027. 04. 31. is no date"},
      {"35 Mar Up", "C", march, {"click:15", "35 Mar 2027", "Up"}, march, "there is no day 35"},
      {"25:30 Up", "C", march, {"click:@08", "25:30", "Up"}, march, "there is no hour 25"},
      {"beyond the latest, Up", "C", march, {"click:2027", "2030", "Up"}, march, "lies after the latest date",
       0, At(2028, 1, 1)},
  };
  for (const Row& r : rows) Check(r);

  // The step after the line steps.
  test::ScopedLocale scoped("C");
  EditorWindow ew;
  TDateTimeFrm* f = ew.editor;
  f->SetDateTime(march);
  ASSERT_TRUE(ew.Show(520, 110));
  Do(f, {"click:15", "31 Apr 2027", "Up"});
  ASSERT_EQ(Text(f->DateTime()), Text(march));
  ASSERT_FALSE(f->RefusalLabel()->isHidden());
  Do(f, {"Up"});
  EXPECT_NE(Text(f->DateTime()), Text(march)) << "a further step steps";
  EXPECT_TRUE(f->RefusalLabel()->isHidden());
}

// 9: Ctrl+A selected the first section only; a section pasted over a
// selected one was read as a whole date; "2027. . 03. 03" put the 03 of the
// month into the day.
TEST(DateRuleFaults, WholeSelectionsPastedSectionsAndEmptySections) {
  const TDateTime held = At(2027, 1, 10);
  const Row rows[] = {
      {"Ctrl+A then a date", "C", held, {"click:2027", "Ctrl+A", "3 Mar 2029"}, At(2029, 3, 3), ""},
      {"a year pasted over the year", "C", held, {"click:2027", "paste:2028"}, At(2028, 1, 10), ""},
      {"two digits pasted over the year", "C", held, {"click:2027", "paste:28"}, At(2028, 1, 10), ""},
      {"a year pasted beyond the latest", "C", held, {"click:2027", "paste:2044"}, held,
       "10 Jan 2044 08:00:00 lies after the latest date allowed here"},
      {"a day pasted that the month lacks", "C", At(2027, 2, 10), {"click:10", "paste:31"}, At(2027, 2, 10),
       "31 Feb 2027 is no date: February 2027 has 28 days."},
      {"a month pasted: the day brought to its last", "C", At(2027, 1, 31), {"click:Jan", "paste:Apr"},
       At(2027, 4, 30), ""},
      {"a year pasted, German", "de_DE.UTF-8", held, {"click:2027", "paste:2031"}, At(2031, 1, 10), ""},
      {"minutes pasted", "C", held, {"click:@08", "Tab", "paste:45"}, At(2027, 1, 10, 8, 45, 0), ""},
      {"an empty month", "hu_HU.UTF-8", held, {"click:2027", "2027. . 03. 03"}, held, "is no date"},
      {"an empty month, German", "de_DE.UTF-8", held, {"click:10", "03..2027"}, held, "is no date"},
  };
  for (const Row& r : rows) Check(r);

  // Ctrl+A selects the whole text, which Ctrl+C copies.
  test::ScopedLocale scoped("C");
  EditorWindow ew;
  TDateTimeFrm* f = ew.editor;
  f->SetDateTime(held);
  ASSERT_TRUE(ew.Show(520, 110));
  Do(f, {"click:Jan", "Ctrl+A"});
  auto* line = f->DateEdit()->findChild<QLineEdit*>();
  EXPECT_EQ(line->selectedText().toStdString(), "10 Jan 2027");
  QGuiApplication::clipboard()->clear();
  PressKey(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "10 Jan 2027");
}

}  // namespace
}  // namespace tavrilon
