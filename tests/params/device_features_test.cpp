/*
 * Checks the feature set of a device, a list of name=value lines, in four respects: comparing two
 * sets, changing single features, showing them as text and streaming them. Names are matched
 * without regard to case in the set itself, but the caption table that turns them into text does
 * tell case apart. Values are compared as text, and numbers are read from them only on request.
 */
#include <gtest/gtest.h>

#include "foundation/config/persistent.h"
#include "params/device_features.h"
#include "params/tr_device_features.h"

namespace tavrilon {
namespace {

TRDeviceFeaturesPtr Features(std::initializer_list<std::string> lines) {
  TRDeviceFeaturesPtr f = NewDeviceFeatures();
  f->SetItems(TVEStringList(lines));
  return f;
}

// Each named line of the required set must be found in the offered one with the same value text.
// The test is one-way: extra features on offer do no harm, so {ACC=} fits {ACC=} but {ACC=, GPS=}
// does not fit {ACC=}.
TEST(DeviceFeaturesTest, CompatibilityComparesNamesAndValuesAsText) {
  struct Case {
    const char* what;
    std::initializer_list<std::string> required, offered;
    bool compatible;
  };
  const Case cases[] = {
      {"same value", {"MaxG=10"}, {"ACC=", "MaxG=10"}, true},
      {"number written otherwise", {"MaxG=10"}, {"MaxG=10.0"}, false},
      {"value against empty", {"ACC="}, {"ACC=1"}, false},
      {"empty against empty", {"ACC="}, {"ACC="}, true},
      {"missing feature", {"ACC=", "GPS="}, {"ACC="}, false},
      {"names without regard to case", {"acc="}, {"ACC="}, true},
      {"value case counts", {"PN=ab"}, {"PN=AB"}, false},
      {"line without a name is skipped", {"free text"}, {}, true},
      {"empty set fits anything", {}, {"ACC="}, true},
  };
  for (const auto& c : cases) {
    TRDeviceFeaturesPtr req = Features(c.required), off = Features(c.offered);
    EXPECT_EQ(req->IsCompatibleWith(*off), c.compatible) << c.what;
    if (c.compatible) {
      EXPECT_NO_THROW(req->CheckCompatibleWith(off)) << c.what;
    } else {
      try {
        req->CheckCompatibleWith(off);
        ADD_FAILURE() << c.what;
      } catch (const ETRDeviceFeaturesIsIncompatible& e) {
        // The exception carries the very sets that were compared, not copies, so a handler can go
        // on working with them.
        EXPECT_EQ(e.Features().get(), req.get());
        EXPECT_EQ(e.IncompatibleWith().get(), off.get());
        EXPECT_EQ(e.Message(), "Incompatible set of device features.\n\rFeatures: " + req->ToString() +
                                   "\n\rIncompatible with: " + off->ToString());
      }
    }
  }
}

TEST(DeviceFeaturesTest, SettersKeepOneLinePerName) {
  TRDeviceFeaturesPtr f = NewDeviceFeatures();
  f->SetHasFeature("GPS", true);
  f->SetHasFeature("GPS", true);
  // GPS is there already, so only ACC is added, and GPS keeps its place at the front.
  f->AddFeatures({"ACC", "GPS"});
  f->SetFeatureAsFloat("MaxG", 2.5);
  f->SetFeatureAsInteger("UD_SIZE", 50);
  f->SetFeatureAsFloat("AccRes", 0.1);
  EXPECT_EQ(f->GetItems(), TVEStringList({"GPS=", "ACC=", "MaxG=2.5", "UD_SIZE=50", "AccRes=0.1"}));
  EXPECT_EQ(f->GetFeatureAsInteger("UD_SIZE"), 50);
  EXPECT_EQ(f->GetFeatureAsFloat("maxg"), 2.5);
  // An empty value removes the line here, whereas SetHasFeature with true leaves a line with an
  // empty value, such as "GPS=".
  f->SetFeature("MaxG", "");
  EXPECT_FALSE(f->GetHasFeature("MaxG"));
  f->SetHasFeature("GPS", false);
  EXPECT_EQ(f->GetItems(), TVEStringList({"ACC=", "UD_SIZE=50", "AccRes=0.1"}));

  // "." is the only decimal separator; text that is no number reads as 0.
  f->SetFeature("AccRes", "0,5");
  f->SetFeature("PARv", "x");
  EXPECT_EQ(f->GetFeatureAsFloat("AccRes"), 0);
  EXPECT_EQ(f->GetFeatureAsInteger("PARv"), 0);
  EXPECT_EQ(f->GetFeatureAsInteger("missing"), 0);
  EXPECT_EQ(f->GetFeature("missing"), "");
}

TEST(DeviceFeaturesTest, TextUsesShortCaptions) {
  EXPECT_EQ(FeaturesToText(TVEStringList{"ACC=", "TEMP=", "MaxG=10"}), "Acc, Temp, Max G=10");
  EXPECT_EQ(FeaturesToText(TVEStringList{}), "");
  // A line without a name is shown as it stands. An unknown name gives an empty caption but keeps
  // its separator, hence the two commas in a row.
  EXPECT_EQ(FeaturesToText(TVEStringList{"note", "EXTSW=", "UNKNOWN=", "INIv=1.2"}),
            "note, Ext. Sw., , INI v=1.2");
}

// The table holds two steps in one list: a feature name leads to its short caption, and the short
// caption leads to the long one. "ACC" gives "Acc", which in turn gives "Acceleration (X, Y, Z)".
// Ignoring case would make the two steps run into each other.
TEST(DeviceFeaturesTest, CaptionTableIsCaseSensitive) {
  const TDeviceFeatureNames& n = DeviceFeatureNames();
  ASSERT_EQ(n.Count(), 44);
  EXPECT_EQ(n.Line(0).first, "ACC");
  EXPECT_EQ(n.Line(21).first, "DVA");
  EXPECT_EQ(n.Line(22).first, "Acc");
  EXPECT_EQ(n.Values("ACC"), "Acc");
  EXPECT_EQ(n.Values("Acc"), "Acceleration (X, Y, Z)");
  EXPECT_EQ(n.Values("acc"), "");
  // "GPS" is both a feature name and its own short caption, so the first match decides. Reordering
  // the table would change the answer.
  EXPECT_EQ(n.Values("GPS"), "GPS");  // the key line comes first
  EXPECT_EQ(n.Values("Ext. Sw."), "External Switch");
  EXPECT_EQ(n.Values("PAR v"), "Parameter block version ");
}

TEST(DeviceFeaturesTest, StreamsAsItsItems) {
  TRDeviceFeaturesPtr f = Features({"ACC=", "MaxG=2.5"});
  Bytes b = SavePersistentToStream(*f);
  std::unique_ptr<QObject> back = LoadPersistentFromStream(b);
  auto* g = qobject_cast<ITRDeviceFeatures*>(back.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetItems(), f->GetItems());
  // The stream must bring back the concrete class, whose Qt class name includes the namespace.
  EXPECT_STREQ(back->metaObject()->className(), "tavrilon::TTRDeviceFeatures");
}

}  // namespace
}  // namespace tavrilon
