/*
 * Tests the edit field that filters its characters and converts numbers by locale and unit. Keys
 * go in as real key events, so they take the same path as typing, and the tests then compare the
 * text or the number read back. Locale and unit settings are shared by the whole process: each
 * test that depends on the locale sets it for its own scope, and the fixture resets the units
 * around every test.
 */
#include "foundation/ve_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include "foundation/exceptions.h"
#include "foundation/unit_converters.h"
#include "test_support.h"

namespace tavrilon {
namespace {

void Type(QWidget& w, const QString& text) {
  for (QChar c : text) {
    // For letters Qt's key codes equal the capital's character code, while the text of the event
    // keeps the case as typed. Character 8 stands for backspace, which has a key code of its own.
    const int key = c == QChar(8) ? static_cast<int>(Qt::Key_Backspace) : c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&w, &release);
  }
}

class EditTest : public ::testing::Test {
 protected:
  // Reset on both sides, so that a unit set by one test reaches neither the next test nor one
  // outside this fixture.
  void SetUp() override { TTRSettings::Reset(); }
  void TearDown() override { TTRSettings::Reset(); }
};

TEST_F(EditTest, TypedAndPastedCharactersAreFiltered) {
  test::ScopedLocale c("C");
  TVEEdit edit;
  EXPECT_EQ(edit.GreenChars(), "-0123456789");
  Type(edit, "1a");
  EXPECT_EQ(edit.text(), "1a");  // not filtered yet
  edit.SetFiltered(true);
  EXPECT_EQ(edit.text(), "1");   // switching the filter on cleans the text
  edit.SetGreenChars("0123456789");
  // The minus sign is no longer among the allowed characters and x never was, but the decimal
  // point comes in through the extra set: "1" becomes "12.3".
  Type(edit, "-2x.3");
  EXPECT_EQ(edit.text(), "12.3");
  edit.insert("4a5");  // as a paste does
  EXPECT_EQ(edit.text(), "12.345");
  Type(edit, QString(QChar(8)));  // backspace is allowed by default
  EXPECT_EQ(edit.text(), "12.34");
  // Emptying the extra set also cleans the text already there, and it takes backspace away, so the
  // key below changes nothing.
  edit.SetGreenCharsExtra({});  // the separator is no longer allowed
  EXPECT_EQ(edit.text(), "1234");
  Type(edit, QString(QChar(8)));
  EXPECT_EQ(edit.text(), "1234");
  edit.setText("9-9");
  EXPECT_EQ(edit.text(), "99");

  // Enter still reaches the edit (and through it the dialog's default button).
  int returns = 0;
  QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++returns; });
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(&edit, &enter);
  EXPECT_EQ(returns, 1);
}

TEST_F(EditTest, SeparatorsFollowTheUserLocale) {
  test::ScopedLocale german("de_DE.UTF-8");
  TVEEdit edit;
  edit.SetFiltered(true);
  Type(edit, "1,5.2");
  EXPECT_EQ(edit.text(), "1,52");
  edit.setText("");
  edit.SetGreenCharsExtra({TSpecialChar::ThousandSep, TSpecialChar::DateSep, TSpecialChar::TimeSep});
  // The point and the colon pass as group, date and time separators. The comma is dropped because
  // the decimal separator is not in the new set.
  Type(edit, "1.2:3,4/5");
  EXPECT_EQ(edit.text(), "1.2:345");
  EXPECT_DOUBLE_EQ(TVEEdit().ToFloat(), 0);
  edit.SetFiltered(false);
  edit.setText("-2,75");
  EXPECT_DOUBLE_EQ(edit.AsFloat(), -2.75);
  EXPECT_EQ(edit.AsInteger(), -2);
  edit.SetAsFloat(1234567.25);  // no group separators
  EXPECT_EQ(edit.text(), "1234567,25");
  EXPECT_DOUBLE_EQ(edit.AsFloat(), 1234567.25);
}

TEST_F(EditTest, NumbersWithoutConverter) {
  test::ScopedLocale c("C");
  TVEEdit edit;
  edit.setText("-2.7");
  // The fraction is cut off towards zero, not rounded to -3.
  EXPECT_EQ(edit.AsInteger(), -2);
  edit.setText("abc");
  EXPECT_EQ(edit.AsFloat(), 0);
  edit.SetAsFloat(0.1);
  EXPECT_EQ(edit.text(), "0.1");
  edit.SetAsInteger(-42);
  EXPECT_EQ(edit.text(), "-42");

  edit.setText("ff");
  EXPECT_EQ(edit.ToInteger(16), 255);
  edit.setText("0xFF");
  EXPECT_EQ(edit.ToInteger(16), 255);
  // The hex text is no decimal number and reads as 0 without an exception.
  EXPECT_EQ(edit.ToInteger(10), 0);
  edit.setText("123");
  EXPECT_EQ(edit.ToInteger(10), 123);
  try {
    // A base that is not supported throws; the failure line is reached only if it does not.
    edit.ToInteger(8);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not supported");
  }

  edit.setText("3.5");
  // While disabled, AsFloat and AsInteger give 0 and leave the text alone; ToFloat still reads the
  // 3.5.
  edit.setEnabled(false);
  EXPECT_EQ(edit.AsFloat(), 0);
  EXPECT_EQ(edit.AsInteger(), 0);
  EXPECT_EQ(edit.ToInteger(10), 0);
  EXPECT_EQ(edit.ToFloat(), 3.5);
}

TEST_F(EditTest, NumberRoundTripsThroughConverterAndLabelFollowsUnit) {
  for (const char* loc : test::kTestLocales) {
    test::ScopedLocale locale(loc);
    const QString dec = std::string(loc) == "C" ? "." : ",";
    TTRSettings::PressureUnit = TTRSettings::TPressureUnit::puPSI;
    QLabel label;
    TVEEdit edit;
    edit.SetFiltered(true);
    edit.SetUnitLabel(&label);
    edit.SetConverter(PressureConverter());
    EXPECT_EQ(label.text(), "psi");
    EXPECT_TRUE(edit.GreenCharsExtra().Contains(TSpecialChar::DecimalSep));

    edit.SetAsFloat(1013.25);
    // 1013.25 / 68.9476 is 14.696, shown with two decimals as 14.70. Reading converts the shown
    // text, so it gives about 1013.53 and not the value that was set.
    EXPECT_EQ(edit.text(), "14" + dec + "70");
    EXPECT_NEAR(edit.AsFloat(), 14.70 * 68.9475728034313, 1e-9);
    Type(edit, "x5");
    EXPECT_EQ(edit.text(), "14" + dec + "705");

    // A change of the unit shows at the next read: label and allowed characters.
    TTRSettings::PressureUnit = TTRSettings::TPressureUnit::pumBar;
    // In mbar the value is shown without decimals, 1013, so the separator also leaves the allowed
    // characters and typing it has no effect.
    edit.SetAsFloat(1013.25);
    EXPECT_EQ(label.text(), "mbar");
    EXPECT_EQ(edit.text(), "1013");
    EXPECT_FALSE(edit.GreenCharsExtra().Contains(TSpecialChar::DecimalSep));
    Type(edit, dec);
    EXPECT_EQ(edit.text(), "1013");
    EXPECT_EQ(edit.AsInteger(), 1013);

    TTRSettings::TemperatureUnit = TTRSettings::TTemperatureUnit::tuFarenheit;
    edit.SetConverter(TempConverter());
    EXPECT_EQ(label.text(), "°F");
    edit.SetFiltered(false);
    edit.SetAsFloat(20);
    // 20 * 9 / 5 + 32 = 68, shown with one decimal.
    EXPECT_EQ(edit.text(), "68" + dec + "0");
    EXPECT_NEAR(edit.AsFloat(), 20, 1e-9);
    EXPECT_THROW(edit.SetAsInteger(20), Exception);

    TTRSettings::PressureUnit = TTRSettings::TPressureUnit::puPSI;
    edit.SetConverter(PressureSlopeConverter());
    EXPECT_EQ(label.text(), "psi / °F");
    TTRSettings::Reset();
  }
}

TEST_F(EditTest, CheckValues) {
  // The digits 1 to 9 are the usual check input for CRCs. The two results are those of the 16-bit
  // CRC with polynomial 0x1021, started at 0 and at 0xFFFF.
  EXPECT_EQ(TVEEdit::CalculateHash("123456789", 0), 0x31C3);
  EXPECT_EQ(TVEEdit::CalculateHash("123456789", 0xFFFF), 0x29B1);
  TVEEdit edit;
  edit.setText("4711");
  const int a = edit.Crypto();
  // 0x10001 and 1 share the low 16 bits, so they must give the same value, which in turn must
  // differ from the one taken before any tag was set.
  edit.SetTag(0x10001);
  const int b = edit.Crypto();
  edit.SetTag(1);
  EXPECT_EQ(edit.Crypto(), b);  // only the low 16 bits of the tag count
  EXPECT_NE(a, b);
  EXPECT_EQ(edit.CryptoString(), QString::asprintf("%04X", b));
}

}  // namespace
}  // namespace tavrilon
