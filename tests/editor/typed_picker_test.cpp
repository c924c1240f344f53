// The rules of the typed date and time pickers, without a window: what a key
// does after a section moved on by itself, two-digit years, and what a typed
// date text comes to once the typing ends.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <vector>

#include "app/params/date_text.h"
#include "app/params/move_on_keys.h"

namespace tavrilon {
namespace {

KeyStroke Key(int key, const char* text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {key, QString::fromLatin1(text), modifiers};
}

// What a key does right after a section moved on by itself, and when a move
// counts: the keys are given to the rule as the picker gives them, in a
// format whose sections stand apart by ". " ("yyyy. MM. dd.").
TEST(MoveOnKeys, WhatAKeyDoesAfterASectionMovedOnByItself) {
  using A = KeyAfterMoveOn;
  const KeyStroke three = Key(Qt::Key_3, "3");
  const KeyStroke tab = Key(Qt::Key_Tab, "\t");
  const KeyStroke space = Key(Qt::Key_Space, " ");
  const KeyStroke dot = Key(Qt::Key_Period, ".");
  const KeyStroke slash = Key(Qt::Key_Slash, "/");
  const KeyStroke backspace = Key(Qt::Key_Backspace, "\b");
  const struct Step {
    KeyStroke key;
    int before;     // the section the key is typed in
    A expected;     // what the rule says
    int after = 0;  // the section the picker is in after the key (when passed on)
    bool whole = false;     // typed over the whole section
    int typedLeft = 0;      // Backspace: the keys typed into the section left
  } steps[] = {
      // "3" over the whole day of February moves on to the month by itself.
      {three, 0, A::Pass, 1, true},
      {Key(Qt::Key_Shift, "", Qt::ShiftModifier), 1, A::Keep},
      {tab, 1, A::Swallow},
      // Swallowed once: the next Tab moves on.
      {tab, 1, A::Pass, 2},
      // "Mar" typed: the last letter moves on to the year; the separator
      // after it is swallowed, and so is the rest of the format's separator;
      // one more moves on.
      {Key(Qt::Key_M, "M", Qt::ShiftModifier), 1, A::Pass, 1},
      {Key(Qt::Key_A, "a"), 1, A::Pass, 1},
      {Key(Qt::Key_R, "r"), 1, A::Pass, 2},
      {dot, 2, A::Swallow},
      {space, 2, A::Swallow},
      {space, 2, A::Pass, 3},
      // Any separator right after a move ("30/Dec"), then only the format's.
      {three, 0, A::Pass, 1, true},
      {slash, 1, A::Swallow},
      {space, 1, A::Pass, 2},
      // A separator that moves on: the rest of the separator stays, another
      // separator, a Tab and a Backspace do what they always do.
      {dot, 0, A::Pass, 1},
      {space, 1, A::Swallow},
      {dot, 1, A::Pass, 2},
      {dot, 0, A::Pass, 1},
      {tab, 1, A::Pass, 2},
      {dot, 0, A::Pass, 1},
      {backspace, 1, A::Pass, 1},
      // A day digit over the whole day, then Backspace: back into the day,
      // where one key was typed.
      {three, 0, A::Pass, 1, true},
      {backspace, 1, A::BackIntoSection, 0, false, 1},
      // "12" in the hour moves on; Backspace goes back where two were typed.
      {Key(Qt::Key_1, "1"), 0, A::Pass, 0},
      {Key(Qt::Key_2, "2"), 0, A::Pass, 1},
      {backspace, 1, A::BackIntoSection, 0, false, 2},
      // The second digit of a day that moved on after one.
      {three, 0, A::Pass, 1, true},
      {Key(Qt::Key_1, "1"), 1, A::SecondDigit},
      {dot, 1, A::Swallow},
      // And of an hour typed over whole ("8", "3": hour 83, which is none).
      {Key(Qt::Key_8, "8"), 0, A::Pass, 1, true},
      {Key(Qt::Key_3, "3"), 1, A::SecondDigit},
      // A digit typed after others in its section moves on with them: the
      // next one goes to the next section.
      {Key(Qt::Key_8, "8"), 0, A::Pass, 1},
      {Key(Qt::Key_3, "3"), 1, A::Pass, 1},
      // A key in another section than the one moved on to.
      {Key(Qt::Key_8, "8"), 0, A::Pass, 1},
      {space, 2, A::Pass, 2},
      // Shift+Tab and a step are not what the move did.
      {Key(Qt::Key_8, "8"), 0, A::Pass, 1},
      {Key(Qt::Key_Backtab, "", Qt::ShiftModifier), 1, A::Pass, 0},
      {Key(Qt::Key_8, "8"), 0, A::Pass, 1},
      {Key(Qt::Key_Up, ""), 1, A::Pass, 1},
      {dot, 1, A::Pass, 2},
  };
  MoveOnKeys keys;
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << n++ << ": " << s.key.text.toStdString() << " key " << s.key.key);
    const A got = keys.Before(s.key, s.before, QStringLiteral(". "));
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(s.expected));
    switch (got) {
      case A::Keep:
        break;
      case A::Swallow:
        keys.Swallowed(s.key);
        break;
      case A::BackIntoSection:
        EXPECT_EQ(keys.TypedInSectionLeft(), s.typedLeft);
        keys.After(s.key, s.before, s.after, false);
        break;
      case A::SecondDigit:
        EXPECT_EQ(keys.FirstDigit(), s.key.key == Qt::Key_1 ? 3 : 8);
        keys.SecondDigitTaken();
        break;
      case A::Pass:
        keys.After(s.key, s.before, s.after, s.whole);
        break;
    }
  }
}

// The texts between the sections of the pickers' display formats.
TEST(MoveOnKeys, TheSeparatorsOfADisplayFormat) {
  const struct {
    const char* format;
    std::vector<QString> separators;
  } cases[] = {
      {"d MMM yyyy", {" ", " "}},
      {"dd.MM.yyyy", {".", "."}},
      {"M/d/yyyy", {"/", "/"}},
      {"yyyy. MM. dd.", {". ", ". "}},
      {"HH:mm:ss", {":", ":"}},
      {"d 'de' MMMM 'de' yyyy", {" de ", " de "}},
      {"dd''MM", {"'"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SectionSeparators(QString::fromLatin1(c.format)), c.separators) << c.format;
}

// A two-digit year stands for the year between the first and the last that
// ends in it; with the years a logger holds, 80-99 and 00-43.
TEST(TypedDates, TwoDigitYearsWithinTheLoggersYears) {
  const struct {
    int typed;
    int year;  // 0: none
  } cases[] = {{80, 1980}, {99, 1999}, {0, 2000}, {27, 2027}, {43, 2043}, {44, 0}, {79, 0}, {100, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(YearOfTwoDigits(c.typed, 1980, 2043).value_or(0), c.year);
  }
  EXPECT_FALSE(YearOfTwoDigits(27, 1900, 2043)) << "a span over a century gives no one year";
}

// A typed date text once the typing ends, in the display formats the
// pickers use: what is taken, brought to a date or refused.
TEST(TypedDates, ADateTextOnceTheTypingEnds) {
  using V = CompletedDate::Verdict;
  const int first = 1980, last = 2043;
  const struct {
    const char* format;
    const char* text;
    bool dayTyped;
    V verdict;
    QDate date;  // taken, or the limit
  } cases[] = {
      {"d MMM yyyy", "15 Mar 2027", true, V::Taken, {2027, 3, 15}},
      {"d MMM yyyy", "15 Mar 27", true, V::Taken, {2027, 3, 15}},
      {"d MMM yyyy", "29 Feb 00", true, V::Taken, {2000, 2, 29}},
      {"d MMM yyyy", "1 Jan 80", true, V::Taken, {1980, 1, 1}},
      {"d MMM yyyy", "15 Mar 50", true, V::YearUnreadable, {}},
      {"d MMM yyyy", "15 Mar 202", true, V::YearUnreadable, {}},
      {"d MMM yyyy", "15 Mar 2", true, V::YearUnreadable, {}},
      {"d MMM yyyy", "31 Apr 2027", true, V::DayBeyondMonth, {}},
      {"d MMM yyyy", "29 Feb 27", true, V::DayBeyondMonth, {}},
      {"d MMM yyyy", "29 Feb 28", true, V::Taken, {2028, 2, 29}},
      {"d MMM yyyy", "31 Apr 2027", false, V::Taken, {2027, 4, 30}},
      {"d MMM yyyy", "29 Feb 2027", false, V::Taken, {2027, 2, 28}},
      {"d MMM yyyy", "29 Feb 2027", true, V::DayBeyondMonth, {}},
      // Limits are the editor's to weigh: a four-digit year is the year.
      {"d MMM yyyy", "13 Dec 0830", false, V::Taken, {830, 12, 13}},
      {"d MMM yyyy", "13 Dec 2108", false, V::Taken, {2108, 12, 13}},
      {"d MMM yyyy", "13 Dec 0000", false, V::YearUnreadable, {}},
      {"d MMM yyyy", " Feb 2027", true, V::Unread, {}},
      {"dd.MM.yyyy", "31.04.2027", false, V::Taken, {2027, 4, 30}},
      {"dd.MM.yyyy", "15.03.27", true, V::Taken, {2027, 3, 15}},
      {"M/d/yyyy", "4/31/2027", true, V::DayBeyondMonth, {}},
      {"M/d/yyyy", "3/15/27", true, V::Taken, {2027, 3, 15}},
      {"yyyy. MM. dd.", "27. 03. 15.", true, V::Taken, {2027, 3, 15}},
      {"yyyy. MM. dd.", "2027. 04. 31.", false, V::Taken, {2027, 4, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << ": " << c.text << (c.dayTyped ? ", day typed" : ""));
    const CompletedDate done = CompleteDateText(QString::fromLatin1(c.text), QString::fromLatin1(c.format),
                                                QLocale::c(), c.dayTyped, first, last);
    EXPECT_EQ(done.verdict, c.verdict);
    EXPECT_EQ(done.date, c.date);
  }
  // The picker shows "00" typed into the year as "0000": the keys typed say
  // which it was.
  const QString zeros = QStringLiteral("29 Feb 0000"), format = QStringLiteral("d MMM yyyy");
  EXPECT_EQ(CompleteDateText(zeros, format, QLocale::c(), true, first, last, 2).date, QDate(2000, 2, 29));
  EXPECT_EQ(CompleteDateText(zeros, format, QLocale::c(), true, first, last, 4).verdict, V::YearUnreadable);
  EXPECT_EQ(CompleteDateText(QStringLiteral("29 Feb 0020"), format, QLocale::c(), true, first, last, 2).date,
            QDate(2020, 2, 29));
}

}  // namespace
}  // namespace tavrilon
