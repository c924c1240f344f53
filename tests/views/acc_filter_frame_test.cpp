// The acceleration filter frame: values in and out through the filter's
// texts, the decimal separator made the user's while typing, the next
// interval, and the read-only state.
#include "views/filter/acc_filter_frame.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>

#include "test_support.h"

namespace tavrilon {
namespace {

// Types `text` into `edit` key by key, as a user does.
void Type(QLineEdit* edit, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &release);
  }
}

TEST(AccFilterFrame, DecimalSeparatorRules) {
  struct Case {
    const char* text;
    char separator;
    const char* fixed;
  } cases[] = {
      {"2,5", '.', "2.5"},   {"2.5", ',', "2,5"},   {"1,2,3", '.', "1.2,3"},  // the first one only
      {"2.5", '.', "2.5"},   {"25", ',', "25"},     {"", ',', ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FixDecimalSeparator(c.text, c.separator), c.fixed) << c.text;
}

TEST(AccFilterFrame, ShowsAndReadsTheFilterAsTexts) {
  test::ScopedLocale c("C");
  TTRAccFilterFrame frame("Filter A");
  TAccFilter f;
  f.SetValues(250, -150, 12, 5000, 0, 0, 1000, 100, 40);
  frame.SetFilterValues(f);
  EXPECT_EQ(frame.MaxEdit(TAccAxis::X)->text(), "2.5");
  EXPECT_EQ(frame.MinEdit(TAccAxis::X)->text(), "-1.5");
  EXPECT_EQ(frame.MsEdit(TAccAxis::X)->text(), "12");
  EXPECT_EQ(frame.MsEdit(TAccAxis::Z)->text(), "40");
  EXPECT_EQ(frame.GetFilterValues(), f);
  // A text that does not parse leaves the value as it was.
  frame.MaxEdit(TAccAxis::Y)->setText("lots");
  frame.MsEdit(TAccAxis::Y)->setText("30");
  TAccFilter g = f;
  frame.GetFilterValues(g);
  EXPECT_EQ(g.Max(TAccAxis::Y), 5000);
  EXPECT_EQ(g.Ms(TAccAxis::Y), 30);
}

TEST(AccFilterFrame, TypingTakesTheUsersDecimalSeparator) {
  for (const char* locale : test::kTestLocales) {
    SCOPED_TRACE(locale);
    test::ScopedLocale scoped(locale);
    const bool comma = std::string(locale) != "C";
    // The filter's texts follow Qt's default locale, which the program takes
    // from the same environment.
    const QLocale before;
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    TTRAccFilterFrame frame("Filter A");  // reads the separator when made
    QLineEdit* edit = frame.MinEdit(TAccAxis::Y);
    edit->clear();
    Type(edit, comma ? "2.5" : "2,5");
    EXPECT_EQ(edit->text(), comma ? "2,5" : "2.5");
    EXPECT_EQ(edit->cursorPosition(), 3);
    EXPECT_EQ(frame.GetFilterValues().Min(TAccAxis::Y), 250);
    QLocale::setDefault(before);
  }
}

TEST(AccFilterFrame, TheNextIntervalStartsWhereThePreviousEnds) {
  test::ScopedLocale c("C");
  TTRAccFilterFrame b("Filter B"), next("Filter C");
  b.MinEdit(TAccAxis::X)->setText("1.00");
  b.MaxEdit(TAccAxis::X)->setText("5.00");
  b.MsEdit(TAccAxis::X)->setText("20");
  next.MaxEdit(TAccAxis::Y)->setText("9");
  int pressed = 0;
  QObject::connect(&next, &TTRAccFilterFrame::NextIntervalClicked, [&] { ++pressed; });
  next.NextButton()->click();
  EXPECT_EQ(pressed, 1);
  next.CopyNextInterval(b);
  EXPECT_EQ(next.MinEdit(TAccAxis::X)->text(), "5.00");
  EXPECT_EQ(next.MaxEdit(TAccAxis::X)->text(), "5.00");
  EXPECT_EQ(next.MsEdit(TAccAxis::X)->text(), "20");
  EXPECT_EQ(next.MaxEdit(TAccAxis::Y)->text(), "0");  // B's, not its own
  EXPECT_EQ(next.MinEdit(TAccAxis::Y)->text(), "0");
}

TEST(AccFilterFrame, ReadOnlyDisablesAndClearsTheMark) {
  TTRAccFilterFrame frame("Filter D");
  int clicked = 0;
  QObject::connect(&frame, &TTRAccFilterFrame::InitActiveClicked, [&] { ++clicked; });
  frame.SetInitActive(true);
  EXPECT_EQ(clicked, 0);  // set from code: no click
  frame.ActiveBox()->click();
  EXPECT_EQ(clicked, 1);
  frame.SetInitActive(true);
  frame.SetReadOnlyState(true);
  EXPECT_FALSE(frame.isEnabled());
  EXPECT_FALSE(frame.InitActive());
  frame.SetReadOnlyState(false);
  EXPECT_TRUE(frame.isEnabled());
  frame.SetShowButton(false);
  frame.SetShowCheckbox(false);
  frame.show();
  EXPECT_FALSE(frame.NextButton()->isVisible());
  EXPECT_FALSE(frame.ActiveBox()->isVisible());
}

}  // namespace
}  // namespace tavrilon
