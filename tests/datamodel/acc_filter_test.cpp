/*
 * Checks the acceleration filter's text forms, its pass rule and the list of named filters. Limits
 * are kept as whole hundredths of a G and shown or read as G in the default QLocale, which the
 * tests switch for one scope at a time. The pass rule scales raw counts by the sample's ARF before
 * it compares them with these limits.
 */
#include "datamodel/recording/acc_filter.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "test_support.h"

namespace tavrilon {
namespace {

// Switches Qt's default locale for a scope; the old one is saved before the new one is set, and
// the destructor puts it back.
class LocaleDefault {
 public:
  explicit LocaleDefault(const char* name) : old_(QLocale()) { QLocale::setDefault(QLocale(name)); }
  ~LocaleDefault() { QLocale::setDefault(old_); }

 private:
  QLocale old_;
};

TEST(AccFilter, TextFormsFollowTheUsersLocale) {
  TAccFilter f;
  EXPECT_EQ(f.GetAccXMaxStr(), "50");
  EXPECT_EQ(f.GetAccXMinStr(), "0");
  EXPECT_EQ(f.GetAccXmsStr(), "0");
  f.SetAccYMax(250);
  f.SetAccZMin(-75);
  {
    LocaleDefault en("en_US");
    EXPECT_EQ(f.GetAccYMaxStr(), "2.5");
    EXPECT_EQ(f.GetAccZMinStr(), "-0.75");
    // Digits past the hundredths are cut, not rounded: 2.567 gives 256. The cases share one filter
    // and their order matters: the last three texts are refused and leave the 1234 of the case
    // before.
    struct {
      const char* text;
      int16_t expected;
    } cases[] = {{"2.567", 256}, {"-1.239", -123}, {"12.345", 1234}, {"abc", 1234}, {"1e30", 1234}, {"", 1234}};
    for (const auto& c : cases) {
      f.SetAccXMax(std::string(c.text));
      EXPECT_EQ(f.GetAccXMax(), c.expected) << c.text;
    }
    f.SetAccXms(std::string("1.5"));
    EXPECT_EQ(f.GetAccXms(), 0);
    f.SetAccXms(std::string("70000"));  // low 16 bits
    // 70000 - 65536 = 4464.
    EXPECT_EQ(f.GetAccXms(), static_cast<int16_t>(70000 & 0xFFFF));
  }
  {
    LocaleDefault de("de_DE");
    EXPECT_EQ(f.GetAccYMaxStr(), "2,5");
    f.SetAccYMax(std::string("3,25"));
    EXPECT_EQ(f.GetAccYMax(), 325);
  }
}

TEST(AccFilter, PassRuleComparesGOnEveryResolution) {
  TAccFilter f;
  // X passes from 1 G to 50 G with at least 10 ms.
  f.SetValues(5000, 100, 10, 5000, 0, 0, 5000, 0, 0);
  struct {
    int value, ms, arf;
    bool passes;
  } cases[] = {
      {-150, 10, 100, true},   {99, 10, 100, false},  {150, 9, 100, false},
      {-32768, 10, 100, false},                           // 327.68 G is above 50 G
      {10, 10, 10, true},      {9, 10, 10, false},    // ARF 10: 10 counts = 1 G
      {50, 10, 50, true},      {49, 10, 50, false},   // ARF 50: 50 counts = 1 G
      {2500, 10, 50, true},    {2501, 10, 50, false}, // 50 G at ARF 50
  };
  // The sign does not count: -150 at ARF 100 is 1.5 G and passes.
  for (const auto& c : cases)
    EXPECT_EQ(f.Passes(TAccAxis::X, c.value, c.ms, c.arf), c.passes) << c.value << " @" << c.arf;
}

TEST(AccFilterList, NamedFiltersAndDefaults) {
  TAccFilterList list(4);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Name(0), "A");
  EXPECT_EQ(list.Name(3), "D");
  // Names are matched with their case.
  EXPECT_EQ(list.GetFilter("a"), nullptr);
  ASSERT_NE(list.GetFilter("B"), nullptr);
  EXPECT_EQ(&list.GetFilter(4), &list.ActiveFilter());  // both the default filter
  EXPECT_EQ(list.ActiveFilterIndex(), -1);

  TAccFilter v;
  v.SetAccXMin(123);
  list.SetFilter("C", v);
  EXPECT_EQ(list.GetFilter(2).GetAccXMin(), 123);
  list.SetFilter("nope", v);  // ignored

  TAccFilterList other(3);
  // Three filters against four, so the 0 below is still the default minimum.
  other.SetFilters(list);  // other size: nothing happens
  EXPECT_EQ(other.GetFilter(2).GetAccXMin(), 0);
  TAccFilterList same(4);
  list.GetFilters(same);
  EXPECT_EQ(same.GetFilter(2).GetAccXMin(), 123);

  list.SetMarkerIcon("no-such-marker.png");
  EXPECT_EQ(list.MarkerIcon(), "");
  // The name is kept even though no icon was found for it.
  EXPECT_EQ(list.MarkerIconName(), "no-such-marker.png");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace tavrilon
