#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>

#include "../common/screenshot.h"
#include "../common/test_support.h"
#include "typing.h"
#include "app/params/date_time_frm.h"
#include "app/params/time_span_frame.h"
#include "foundation/format.h"

namespace tavrilon {
namespace {

// Types a number into a field as a user does: the old text selected, then
// keys; Enter ends the edit (the field takes no number on its way).
void Type(QSpinBox* spin, const QString& text) {
  spin->selectAll();
  QTest::keyClicks(spin, text);
  QTest::keyClick(spin, Qt::Key_Return);
}

// The span rewrites its fields when one is left.
void Leave(QSpinBox* spin) { emit spin->editingFinished(); }

double Days(int64_t seconds) { return static_cast<double>(seconds) / 86400.0; }

TEST(IntervalEditors, CodesFieldsAndLimits) {
  using K = TIntervalEditorKind;
  struct Case {
    const char* name;
    K kind;
    bool ext;
    std::function<void(TSpanEditorBase&)> act;
    int value;
    TSpanFields fields;
  } cases[] = {
      {"9 h 5 min fits seconds",
       K::Frame,
       true,
       [](auto& e) { Type(e.HoursEdit(), "9"), Type(e.MinutesEdit(), "5"); },
       32700,
       {0, 9, 5}},
      {"9 h 7 min needs minutes",
       K::Frame,
       true,
       [](auto& e) { Type(e.HoursEdit(), "9"), Type(e.MinutesEdit(), "7"); },
       547 | 0x8000,
       {0, 9, 7}},
      {"20 days need hours", K::Frame, true, [](auto& e) { Type(e.DaysEdit(), "20"); }, 480 | 0xC000, {20, 0, 0}},
      // A code is read back in the unit its count needs.
      {"minute code", K::Frame, true, [](auto& e) { e.SetValue(0x8000 | 90); }, 5400, {0, 1, 30}},
      {"hour code", K::Frame, true, [](auto& e) { e.SetValue(0xC000 | 30); }, 0x8000 | 1800, {1, 6, 0}},
      {"hour code beyond minutes",
       K::Frame,
       true,
       [](auto& e) { e.SetValue(0xC000 | 300); },
       0xC000 | 300,
       {12, 12, 0}},
      {"plain frame clamps", K::Frame, false, [](auto& e) { e.SetValue(70000); }, 65535, {0, 18, 12}},
      {"plain span keeps 15 bits", K::Span, false, [](auto& e) { e.SetValue(0x8000 | 5); }, 5, {0, 0, 0}},
      {"below the seconds limit", K::Frame, true, [](auto& e) { e.SetDateTimeValue(Days(32766)); }, 32766, {0, 9, 6}},
      {"at the seconds limit",
       K::Frame,
       true,
       [](auto& e) { e.SetDateTimeValue(Days(32767)); },
       546 | 0x8000,
       {0, 9, 6}},
      {"below the minutes limit",
       K::Frame,
       true,
       [](auto& e) { e.SetDateTimeValue(Days(982979)); },
       16382 | 0x8000,
       {11, 9, 2}},
      {"at the minutes limit",
       K::Frame,
       true,
       [](auto& e) { e.SetDateTimeValue(Days(982980)); },
       273 | 0xC000,
       {11, 9, 3}},
      {"61 s as days", K::Frame, true, [](auto& e) { e.SetDateTimeValue(Days(61)); }, 61, {0, 0, 1}},
      {"683 days typed", K::Frame, true, [](auto& e) { Type(e.DaysEdit(), "683"); }, 16368 | 0xC000, {682, 0, 0}},
      {"plain maximum of one day is clamped, not masked",
       K::Span,
       false,
       [](auto& e) { e.SetMaxDuration(1), e.SetDateTimeValue(1); },
       32767,
       {0, 9, 6}},
      {"frame: one day plain",
       K::Frame,
       false,
       [](auto& e) { e.SetMaxDuration(1), e.SetDateTimeValue(1); },
       65535,
       {0, 18, 12}},
      {"span takes at most 16383 hours",
       K::Span,
       true,
       [](auto& e) { static_cast<TTimeSpan&>(e).Init(), Type(e.DaysEdit(), "5000"), Leave(e.DaysEdit()); },
       0xFFFF,
       {682, 15, 0}},
      {"frame takes at most 16383 hours",
       K::Frame,
       true,
       [](auto& e) { Type(e.DaysEdit(), "682"), Type(e.HoursEdit(), "99"); },
       0xFFFF,
       {682, 15, 0}},
      {"a huge field does not overflow",
       K::Span,
       true,
       [](auto& e) { static_cast<TTimeSpan&>(e).Init(), Type(e.MinutesEdit(), "9999999"), Leave(e.MinutesEdit()); },
       0xFFFF,
       {682, 15, 0}},
      {"switching to extended finds the unit of the count",
       K::Frame,
       false,
       [](auto& e) { e.SetValue(40000), e.SetExtInterval(true); },
       666 | 0x8000,
       {0, 11, 6}},
      {"negative field counts 0",
       K::Frame,
       true,
       [](auto& e) { Type(e.HoursEdit(), "2"), Type(e.MinutesEdit(), "-5"); },
       7200,
       {0, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TSpanEditorBase> e;
    if (c.kind == K::Frame) {
      e = std::make_unique<TLLTimeSpanFrame>();
    } else {
      e = std::make_unique<TTimeSpan>();
    }
    e->SetExtInterval(c.ext);
    c.act(*e);
    EXPECT_EQ(e->Value(), c.value);
    EXPECT_EQ((TSpanFields{e->DaysEdit()->value(), e->HoursEdit()->value(), e->MinutesEdit()->value()}), c.fields);
  }
}

TEST(IntervalEditors, FieldsShownAndEventsRaised) {
  TLLTimeSpanFrame frame;
  QObject* changed = nullptr;
  QObject* left = nullptr;
  frame.OnEditChange = [&](QObject* s) { changed = s; };
  frame.OnEditExit = [&](QObject* s) { left = s; };
  frame.show();
  EXPECT_FALSE(frame.DaysEdit()->isVisible());  // plain: no days
  frame.SetExtInterval(true);
  EXPECT_TRUE(frame.DaysEdit()->isVisible());
  frame.SetValue(0xC000 | 30);
  EXPECT_EQ(changed, nullptr);  // code sets raise nothing
  Type(frame.HoursEdit(), "7");
  EXPECT_EQ(changed, frame.HoursEdit());
  EXPECT_EQ(frame.Value(), 0x8000 | 1860);  // 31 hours fit the minute code
  frame.HoursEdit()->findChild<QLineEdit*>()->clear();
  emit frame.HoursEdit()->editingFinished();
  EXPECT_EQ(left, frame.HoursEdit());
  EXPECT_EQ(frame.HoursEdit()->text(), "0");
  test::SaveScreenshot(frame, "time_span_frame");

  // The span shows days when extended or beyond seconds, and hides minutes
  // at hour codes.
  TTimeSpan span;
  int spanChanges = 0;
  span.OnChange = [&](QObject* s) { spanChanges += s == &span; };
  span.show();
  span.Init();
  EXPECT_FALSE(span.DaysEdit()->isVisible());
  span.SetExtInterval(true);
  span.Init();
  EXPECT_TRUE(span.DaysEdit()->isVisible());
  EXPECT_TRUE(span.MinutesEdit()->isVisible());
  span.SetValue(0xC000 | 300);
  EXPECT_TRUE(span.DaysEdit()->isVisible());
  EXPECT_FALSE(span.MinutesEdit()->isVisible());
  Type(span.HoursEdit(), "8");
  EXPECT_GT(spanChanges, 0);
  test::SaveScreenshot(span, "time_span");
}

TEST(DateTimeFrm, LimitsAndImpossibleValues) {
  const TDateTime now = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
  SetNowSource([now] { return now; });
  TDateTimeFrm f;
  std::vector<QObject*> changes;
  f.OnChange = [&](QObject* s) { changes.push_back(s); };
  const TDateTime a = EncodeDateTime(2025, 6, 7, 8, 9, 10, 0);
  f.SetDateTime(a);
  EXPECT_NEAR(f.DateTime(), a, 1e-8);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], nullptr);

  struct Case {
    const char* name;
    std::function<void()> act;
    TDateTime expected;
    size_t changes;  // OnChange calls raised by the step
  } cases[] = {
      {"minimum above the value moves it", [&] { f.SetMinDateTime(a + 1.25); }, a + 1.25, 1},
      {"minimum below the value keeps it", [&] { f.SetMinDateTime(a); }, a + 1.25, 0},
      {"maximum below the value moves it", [&] { f.SetMaxDateTime(a + 1.1); }, a + 1.1, 1},
      {"a value the pickers cannot show gives now", [&] { f.SetMaxDateTime(a + 900), f.SetDateTime(1e12); }, now, 1},
      {"not a number gives now", [&] { f.SetDateTime(std::nan("")); }, now, 1},
      {"below the minimum gives now", [&] { f.SetDateTime(a - 30); }, now, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    changes.clear();
    c.act();
    EXPECT_NEAR(f.DateTime(), c.expected, 1e-8);
    EXPECT_EQ(changes.size(), c.changes);
  }
  // A picker the user changes reports itself.
  changes.clear();
  f.DateEdit()->setDate(f.DateEdit()->date().addDays(1));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], f.DateEdit());
  f.show();
  test::SaveScreenshot(f, "date_time_frm");
  SetNowSource({});
}


// The date shows the whole year in every locale: a two-digit year would be
// typed into the 1900s.
TEST(DateTimeFrm, TheYearShowsWhole) {
  const struct {
    const char* locale;
    const char* shown;
  } cases[] = {{"C", "13 Dec 2026"}, {"de_DE.UTF-8", "13.12.2026"}};
  for (const auto& c : cases) {
    test::ScopedLocale scoped(c.locale);
    TDateTimeFrm f;
    f.SetDateTime(EncodeDateTime(2026, 12, 13, 10, 0, 0, 0));
    EXPECT_EQ(f.DateEdit()->text().toStdString(), c.shown) << c.locale;
  }
}

// A date is typed as people type it: a section clicked into is replaced by
// what is typed, values below the minimum on the way are taken, and the
// limits apply once the value is complete (Enter, or the picker left).
TEST(DateTimeFrm, DatesAreTypedAsPeopleTypeThem) {
  test::ScopedLocale scoped("C");
  const TDateTime minimum = EncodeDateTime(2026, 12, 13, 0, 0, 0, 0);
  SetNowSource([minimum] { return minimum + 0.25; });
  QWidget window;
  auto* f = new TDateTimeFrm(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 60);
  std::vector<TDateTime> changes;
  f->SetMinDateTime(minimum);
  f->SetDateTime(minimum + 10.0 / 24);
  f->OnChange = [&](QObject*) { changes.push_back(f->DateTime()); };
  window.resize(400, 120);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
  QDateEdit* date = f->DateEdit();
  ASSERT_EQ(date->text(), "13 Dec 2026");
  struct Step {
    const char* name;
    const char* section;  // clicked into
    const char* keys;
    bool enter;           // Enter after the keys
    TDateTime expected;   // the value once complete
  } steps[] = {
      {"a day: 1 Dec lies below the minimum on the way", "13", "15", true, EncodeDateTime(2026, 12, 15, 10, 0, 0, 0)},
      {"a month, then the year: 15 Feb 2026 on the way", "Dec", "Feb\t2027", true,
       EncodeDateTime(2027, 2, 15, 10, 0, 0, 0)},
      // Refused: the value held stays, and the line under the pickers says why.
      {"a complete value below the minimum", "2027", "2026", true, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    changes.clear();
    ClickSection(date, QString::fromLatin1(s.section));
    QTest::keyClicks(date, QString::fromLatin1(s.keys));
    EXPECT_TRUE(changes.empty()) << "nothing is reported while typing";
    if (!s.enter) continue;
    const TDateTime before = f->DateTime();
    QTest::keyClick(date, Qt::Key_Return);
    if (!s.expected) {
      EXPECT_NEAR(f->DateTime(), before, 1e-8) << date->text().toStdString();
      EXPECT_TRUE(changes.empty());
      EXPECT_EQ(f->RefusalLabel()->text().toStdString(),
                "15 Feb 2026 10:00:00 lies before the earliest date allowed here, 13 Dec 2026 00:00:00.");
      continue;
    }
    EXPECT_NEAR(f->DateTime(), s.expected, 1e-8) << date->text().toStdString();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NEAR(changes[0], s.expected, 1e-8);
  }
  // Leaving the picker completes a value as Enter does.
  changes.clear();
  ClickSection(date, "15");
  QTest::keyClicks(date, "20");
  other->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return other->hasFocus(); }));
  EXPECT_NEAR(f->DateTime(), EncodeDateTime(2027, 2, 20, 10, 0, 0, 0), 1e-8);
  EXPECT_EQ(changes.size(), 1u);
  test::SaveScreenshot(window, "date_time_frm_typed");
  SetNowSource({});
}


// A date and a time typed whole, separators and all, over the section
// clicked into: a section that can take no more digits ("30" in the day, "8"
// in the hour) moves on by itself, and the separator typed after it stays
// in the section it moved on to instead of skipping it.
TEST(DateTimeFrm, ASeparatorAfterASectionThatMovedOnByItselfSkipsNothing) {
  const struct {
    const char* locale;
    const char* section;  // clicked into: the day or the hour
    const char* keys;
    TDateTime expected;
  } cases[] = {
      {"C", "10", "30 Dec 2040", EncodeDateTime(2040, 12, 30, 10, 20, 30, 0)},
      {"C", "10", "5 Mar 2041", EncodeDateTime(2041, 3, 5, 10, 20, 30, 0)},
      {"C", "10", "3 Dec 2040", EncodeDateTime(2040, 12, 3, 10, 20, 30, 0)},
      {"C", "10", "30Dec2040", EncodeDateTime(2040, 12, 30, 10, 20, 30, 0)},
      {"de_DE.UTF-8", "10", "30.12.2040", EncodeDateTime(2040, 12, 30, 10, 20, 30, 0)},
      {"de_DE.UTF-8", "10", "3.4.2041", EncodeDateTime(2041, 4, 3, 10, 20, 30, 0)},
      {"C", "10:", "8:30:15", EncodeDateTime(2026, 1, 10, 8, 30, 15, 0)},
      {"C", "10:", "08:05:00", EncodeDateTime(2026, 1, 10, 8, 5, 0, 0)},
      {"C", "10:", "1:2:3", EncodeDateTime(2026, 1, 10, 1, 2, 3, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locale << ": " << c.keys);
    test::ScopedLocale scoped(c.locale);
    QWidget window;
    auto* f = new TDateTimeFrm(&window);
    f->SetDateTime(EncodeDateTime(2026, 1, 10, 10, 20, 30, 0));
    window.resize(400, 80);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
    const bool time = std::string(c.section).ends_with(':');
    QDateTimeEdit* picker = time ? static_cast<QDateTimeEdit*>(f->TimeEdit()) : f->DateEdit();
    ClickSection(picker, QString::fromLatin1(c.section).chopped(time ? 1 : 0));
    QTest::keyClicks(picker, QString::fromLatin1(c.keys));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(Text(f->DateTime()), Text(c.expected)) << picker->text().toStdString();
  }
}


// Shows `shown` in a date editor, clicks into the section of the date or
// the time picker showing `section`, types `keys` as a keyboard sends them
// and presses Enter (or leaves the picker): the value, the picker's text
// and the text of the picker's value afterwards.
struct Typed {
  TDateTime value;
  std::string text;
  std::string valueText;
};
Typed TypeOver(TDateTime shown, bool time, const char* section, const char* keys, bool leave = false) {
  QWidget window;
  auto* f = new TDateTimeFrm(&window);
  auto* other = new QLineEdit(&window);
  other->move(0, 40);
  f->SetDateTime(shown);
  window.resize(400, 80);
  window.show();
  window.activateWindow();
  if (!test::WaitUntil([&] { return QApplication::activeWindow() == &window; })) return {0, "no active window", ""};
  QDateTimeEdit* picker = time ? static_cast<QDateTimeEdit*>(f->TimeEdit()) : f->DateEdit();
  ClickSection(picker, QString::fromLatin1(section));
  TypeAsAKeyboard(picker, QString::fromLatin1(keys));
  if (leave) {
    other->setFocus();
    if (!test::WaitUntil([&] { return other->hasFocus(); })) return {0, "not left", ""};
  } else {
    QTest::keyClick(picker, Qt::Key_Return);
  }
  const QString valueText = picker->locale().toString(picker->dateTime(), picker->displayFormat());
  return {f->DateTime(), picker->text().toStdString(), valueText.toStdString()};
}

// A colon typed with Shift, as every keyboard types it, after an hour or a
// minute that moved on by itself stays in the section it moved on to; the
// same for a date's separator typed with Shift or with a modifier tapped
// before it.
TEST(DateTimeFrm, ModifierKeysBeforeASeparatorSkipNothing) {
  const TDateTime day = EncodeDateTime(2026, 1, 10, 0, 0, 0, 0);
  const struct {
    const char* locale;
    TDateTime shown;
    const char* section;  // clicked into; ends with ':' for the time picker
    const char* keys;
    TDateTime expected;
  } cases[] = {
      {"C", day + 10.5 / 24, "10:", "12:30:45", day + EncodeTime(12, 30, 45, 0)},
      {"C", day + 8.0 / 24, "08:", "09:45:30", day + EncodeTime(9, 45, 30, 0)},
      {"C", day + 8.0 / 24, "08:", "23:59:58", day + EncodeTime(23, 59, 58, 0)},
      {"C", day + 8.0 / 24, "08:", "8:7:9", day + EncodeTime(8, 7, 9, 0)},
      {"C", day + 8.0 / 24, "08:", "8+:7|:9", day + EncodeTime(8, 7, 9, 0)},
      {"de_DE.UTF-8", day + 10.5 / 24, "10:", "12:30:45", day + EncodeTime(12, 30, 45, 0)},
      {"de_DE.UTF-8", day + 8.0 / 24, "08:", "8:7:9", day + EncodeTime(8, 7, 9, 0)},
      {"C", day + 10.5 / 24, "10", "30^ Dec 2040", EncodeDateTime(2040, 12, 30, 10, 30, 0, 0)},
      {"C", day + 10.5 / 24, "10", "30+ Dec 2040", EncodeDateTime(2040, 12, 30, 10, 30, 0, 0)},
      {"C", day + 10.5 / 24, "10", "30| Dec 2040", EncodeDateTime(2040, 12, 30, 10, 30, 0, 0)},
      {"de_DE.UTF-8", day + 10.5 / 24, "10", "30+.12+.2040", EncodeDateTime(2040, 12, 30, 10, 30, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locale << ": " << c.keys << " over " << Text(c.shown));
    test::ScopedLocale scoped(c.locale);
    const bool time = std::string(c.section).ends_with(':');
    const std::string section = time ? std::string(c.section).substr(0, 2) : c.section;
    const Typed typed = TypeOver(c.shown, time, section.c_str(), c.keys);
    EXPECT_EQ(Text(typed.value), Text(c.expected)) << typed.text;
  }
}

// A whole date typed over any date gives that date, once Enter is pressed
// or the picker left: the day is not checked against the month shown before
// ("31" over February), nor the 29th of February against the year shown
// before.  A date its month lacks (31 April) is refused: the date shown
// before stays.
TEST(DateTimeFrm, AWholeDateTypedOverAnyDateGivesThatDate) {
  const auto at = [](int y, int m, int d) { return EncodeDateTime(y, m, d, 10, 20, 30, 0); };
  const struct {
    const char* locale;
    TDateTime shown;
    const char* keys;
    TDateTime expected;
  } cases[] = {
      {"C", at(2027, 2, 15), "31 Mar 2027", at(2027, 3, 31)},
      {"C", at(2027, 2, 15), "30 Apr 2027", at(2027, 4, 30)},
      {"C", at(2027, 1, 10), "29 Feb 2028", at(2028, 2, 29)},
      {"C", at(2027, 4, 10), "31 May 2027", at(2027, 5, 31)},
      {"C", at(2027, 1, 10), "29Feb2028", at(2028, 2, 29)},
      {"C", at(2027, 2, 15), "31Mar2027", at(2027, 3, 31)},
      {"C", at(2027, 2, 15), "3 Mar 2027", at(2027, 3, 3)},
      {"C", at(2027, 2, 15), "4 Mar 2027", at(2027, 3, 4)},
      {"C", at(2027, 2, 15), "31 Apr 2027", at(2027, 2, 15)},
      {"C", at(2027, 1, 10), "29 Feb 2027", at(2027, 1, 10)},
      {"C", at(2027, 3, 31), "30 Apr 2027", at(2027, 4, 30)},
      {"de_DE.UTF-8", at(2027, 2, 15), "31.03.2027", at(2027, 3, 31)},
      {"de_DE.UTF-8", at(2027, 2, 15), "30.4.2027", at(2027, 4, 30)},
      {"de_DE.UTF-8", at(2027, 1, 10), "29.2.2028", at(2028, 2, 29)},
      {"de_DE.UTF-8", at(2027, 4, 10), "31.05.2027", at(2027, 5, 31)},
      {"de_DE.UTF-8", at(2027, 2, 15), "3.3.2027", at(2027, 3, 3)},
      {"de_DE.UTF-8", at(2027, 2, 15), "31.04.2027", at(2027, 2, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.locale << ": " << c.keys << " over " << Text(c.shown));
    test::ScopedLocale scoped(c.locale);
    const QString dayShown = QString::number(DecodeDateTime(c.shown).day);
    for (const bool leave : {false, true}) {
      const Typed typed = TypeOver(c.shown, false, dayShown.toLatin1().constData(), c.keys, leave);
      EXPECT_EQ(Text(typed.value), Text(c.expected)) << typed.text << (leave ? ", left" : ", Enter");
      EXPECT_EQ(typed.text, typed.valueText) << "the picker shows the date it holds";
    }
  }
}

// The pickers offer only the dates a logger can hold (it keeps its times as
// signed DOS date-times, 1980-01-01 00:00:00 to 2043-12-31 23:59:58): a time
// typed into the year section after a Tab gives the earliest of them, and no
// value outside them is shown or passed on.
TEST(DateTimeFrm, OnlyDatesALoggerCanHold) {
  test::ScopedLocale scoped("C");
  const TDateTime now = EncodeDateTime(2026, 12, 13, 9, 0, 0, 0);
  SetNowSource([now] { return now; });
  QWidget window;
  auto* f = new TDateTimeFrm(&window);
  std::vector<TDateTime> changes;
  f->SetDateTime(now);
  f->OnChange = [&](QObject*) { changes.push_back(f->DateTime()); };
  window.show();
  window.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
  QDateEdit* date = f->DateEdit();
  EXPECT_EQ(date->minimumDate(), QDate(1980, 1, 1));
  EXPECT_EQ(date->maximumDate(), QDate(2043, 12, 31));

  // Into the day, then Tab twice to the year; a time typed there.
  ClickSection(date, "13");
  QTest::keyClick(date, Qt::Key_Tab);
  QTest::keyClick(date, Qt::Key_Tab);
  ASSERT_EQ(date->currentSection(), QDateTimeEdit::YearSection);
  QTest::keyClicks(date, "0830");
  QTest::keyClick(date, Qt::Key_Return);
  // The year 830 lies before every date a logger holds: the date held stays,
  // shown, and the line names the earliest.
  EXPECT_EQ(date->text().toStdString(), "13 Dec 2026");
  EXPECT_NEAR(f->DateTime(), now, 1e-8);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(f->RefusalLabel()->text().toStdString(),
            "13 Dec 0830 09:00:00 lies before the earliest date allowed here, 1 Jan 1980 00:00:00.");
  f->SetDateTime(now);

  // A year typed past 2043 (2044 would reach the logger as a negative word)
  // is refused with the last date a logger holds.
  for (const char* year : {"2044", "2108"}) {
    SCOPED_TRACE(year);
    changes.clear();
    ClickSection(date, "2026");
    QTest::keyClicks(date, year);
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(date->text().toStdString(), "13 Dec 2026");
    EXPECT_NEAR(f->DateTime(), now, 1e-8);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(f->RefusalLabel()->text().toStdString(),
              "13 Dec " + std::string(year) + " 09:00:00 lies after the latest date allowed here, 31 Dec 2043 23:59:58.");
    f->SetDateTime(now);
  }

  // Values outside those years are neither shown nor taken as limits.
  struct Case {
    const char* name;
    std::function<void()> act;
    TDateTime expected;
  } cases[] = {
      {"14 Sep 1752 gives now", [&] { f->SetDateTime(EncodeDateTime(1752, 9, 14, 8, 30, 0, 0)); }, now},
      {"1979-12-31 gives now", [&] { f->SetDateTime(EncodeDateTime(1979, 12, 31, 23, 0, 0, 0)); }, now},
      {"2108-01-01 gives now", [&] { f->SetDateTime(EncodeDateTime(2108, 1, 1, 0, 0, 0, 0)); }, now},
      {"2044-01-01 00:00:00 gives now", [&] { f->SetDateTime(EncodeDateTime(2044, 1, 1, 0, 0, 0, 0)); }, now},
      {"the last date a logger holds", [&] { f->SetDateTime(EncodeDateTime(2043, 12, 31, 23, 59, 58, 0)); },
       EncodeDateTime(2043, 12, 31, 23, 59, 58, 0)},
      {"the second after it is that date", [&] { f->SetDateTime(EncodeDateTime(2043, 12, 31, 23, 59, 59, 0)); },
       EncodeDateTime(2043, 12, 31, 23, 59, 58, 0)},
      {"a maximum in 2050 is the last date a logger holds", [&] {
         f->SetMaxDateTime(EncodeDateTime(2050, 1, 1, 0, 0, 0, 0));
         f->SetDateTime(EncodeDateTime(2043, 12, 31, 23, 59, 59, 0));
       },
       EncodeDateTime(2043, 12, 31, 23, 59, 58, 0)},
      {"a minimum in 1900 is 1980", [&] {
         f->SetMinDateTime(EncodeDateTime(1900, 1, 1, 0, 0, 0, 0));
         f->SetDateTime(EncodeDateTime(1950, 1, 1, 0, 0, 0, 0));
       },
       now},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.act();
    EXPECT_NEAR(f->DateTime(), c.expected, 1e-8);
    EXPECT_GE(f->MinDateTime(), EncodeDateTime(1980, 1, 1, 0, 0, 0, 0));
    EXPECT_LE(f->MaxDateTime(), EncodeDateTime(2043, 12, 31, 23, 59, 58, 0));
  }
  SetNowSource({});
}

// Between a minimum and a maximum: a date typed past the latest allowed
// comes back as the latest, one before the earliest as the earliest, and a
// value on the last allowed date keeps its time.
TEST(DateTimeFrm, ATypedDateOutsideTheLimitsIsRefusedNamingTheLimit) {
  test::ScopedLocale scoped("C");
  const TDateTime minimum = EncodeDateTime(2026, 12, 13, 0, 0, 0, 0);
  const TDateTime maximum = EncodeDateTime(2027, 1, 31, 23, 59, 59, 0);
  SetNowSource([minimum] { return minimum + 0.25; });
  QWidget window;
  auto* f = new TDateTimeFrm(&window);
  f->SetMinDateTime(minimum);
  f->SetMaxDateTime(maximum);
  f->SetDateTime(EncodeDateTime(2026, 12, 20, 10, 0, 0, 0));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
  QDateEdit* date = f->DateEdit();
  const TDateTime held = EncodeDateTime(2026, 12, 20, 10, 0, 0, 0);
  struct Step {
    const char* name;
    const char* keys;
    const char* why;
  } steps[] = {
      {"a year past the latest", "2028",
       "20 Dec 2028 10:00:00 lies after the latest date allowed here, 31 Jan 2027 23:59:59."},
      {"a year before the earliest", "2025",
       "20 Dec 2025 10:00:00 lies before the earliest date allowed here, 13 Dec 2026 00:00:00."},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    ClickSection(date, "2026");
    QTest::keyClicks(date, QString::fromLatin1(s.keys));
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_NEAR(f->DateTime(), held, 1e-8) << date->text().toStdString();
    EXPECT_EQ(f->RefusalLabel()->text().toStdString(), s.why);
  }
  const TDateTime lastDay = EncodeDateTime(2027, 1, 31, 8, 15, 0, 0);
  f->SetDateTime(lastDay);
  EXPECT_NEAR(f->DateTime(), lastDay, 1e-8) << "a value on the last allowed date";
  SetNowSource({});
}

}  // namespace
}  // namespace tavrilon
