// The histogram report: its limits on the slider, the named limit sets in
// "RptSettings.ini", the settings dialog, and the printed report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "foundation/config/string_list.h"
#include "foundation/user_locale.h"
#include "graph_fixtures.h"
#include "report_test_support.h"
#include "screenshot.h"
#include "scripted_user_interaction.h"
#include "test_support.h"
#include "views/graph/tr_data_graph.h"
#include "views/reports/hist_limits.h"
#include "views/reports/hist_rpt_frm.h"
#include "views/reports/hist_setup_frm.h"
#include "views/reports/rpt_settings_file.h"
#include "views/reports/rpt_settings_frm.h"

namespace tavrilon {
namespace {

using test::AddAcc;
using test::AddRow;
using test::kMinute;
using test::kT0;

std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

TEST(HistLimits, TenGRangeStepsOrderAndTypedLimits) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    const std::string sep = locale == std::string("C") ? "." : ",";
    THistLimits l(10);
    EXPECT_EQ(l.MaxRange(), 1000);
    l.Reset();
    EXPECT_EQ(l.Values(), (std::array<int, 6>{0, 200, 400, 600, 800, 1000}));
    EXPECT_EQ(l.Text(1), "0" + sep + "00");
    EXPECT_EQ(l.Text(6), "10" + sep + "00");
    EXPECT_EQ(l.StoredText(3), "4.00");
    // One slider step is 0.02 g; typed values snap to it.
    l.SetPosition(2, 101);
    EXPECT_EQ(l.Text(2), "2" + sep + "02");
    EXPECT_TRUE(l.ApplyTyped(2, "3" + sep + "03"));
    EXPECT_EQ(l.Value(2), 304) << "half a step rounds to the even step";
    EXPECT_EQ(l.Text(2), "3" + sep + "04");
    // H3 typed above H4 stops 5 steps before H4.
    EXPECT_TRUE(l.ApplyTyped(3, "9" + sep + "5"));
    EXPECT_EQ(l.Position(3), l.Position(4) - 5);
    // Text that is no number changes nothing.
    EXPECT_FALSE(l.ApplyTyped(5, "abc"));
    EXPECT_EQ(l.Value(5), 800);
  }
  // A range of 25 g: steps of 0.05 g and the value setter keeps the order.
  THistLimits w(25);
  w.Reset();
  EXPECT_EQ(w.Values(), (std::array<int, 6>{0, 500, 1000, 1500, 2000, 2500}));
  w.SetValue(2, 2400);
  EXPECT_LT(w.Value(2), w.Value(3));
}

struct SettingsDir {
  std::string dir = test::MakeTempDir("rptsettings");
  std::string file = dir + "/RptSettings.ini";
};

// The histogram setup of an empty recording, its named sets in `file`.
struct SetupOf {
  explicit SetupOf(const std::string& file) {
    graph.SetDb(&db);
    setup.SettingsFile = file;
    setup.Init(graph);
  }
  TTRDataDB db;
  TTRDataGraph graph;
  TfrmHistSetup setup;
};

// The settings dialog as a user answers it: a name typed, then "Save" or
// "Load" (a question it asks is answered by the scripted dialogs); what it
// gives when the user then leaves it.
std::function<int(TfrmRptSettings&)> Typed(std::string name) {
  return [name](TfrmRptSettings& dlg) {
    dlg.show();
    dlg.NameEdit()->setText(QString::fromStdString(name));
    dlg.Confirm();
    return dlg.result();
  };
}

// The settings dialog in save mode, answered with a typed name.
std::function<int(TfrmRptSettings&)> SaveAs(std::string name) { return Typed(std::move(name)); }

TEST(RptSettings, SavedSetIsTheExampleSectionAndLoadsBack) {
  test::ScopedDialogs dialogs;
  SettingsDir d;
  SetupOf of(d.file);
  TfrmHistSetup& setup = of.setup;
  EXPECT_EQ(setup.MaxRange(), 1000) << "no maximum G stated: 10 g";
  setup.show();
  setup.ExecSettings = SaveAs("Pallet");
  setup.SaveSettings();
  EXPECT_EQ(ReadAll(d.file),
            "[ACCHISTOGRAM]\nCount=1\nName_0=Pallet\nMaxG_0=1000\nH1_0=0.00\nH2_0=2.00\nH3_0=4.00\nH4_0=6.00\n"
            "H5_0=8.00\nH6_0=10.00\n");
  EXPECT_EQ(setup.LoadedEdit()->text(), "Pallet");

  // A set saved for 25 g, loaded under a German locale: range and limits come back.
  test::ScopedLocale de("de_DE.UTF-8");
  WriteAll(d.file, ReadAll(d.file) + "");
  {
    TRptSettingsFile f(d.file);
    const int i = f.BeginSave("ACCHISTOGRAM", "Wide", 2500);
    f.WriteInt("ACCHISTOGRAM", i, "MaxG", 2500);
    const char* h[] = {"0.00", "1.50", "3.00", "12.50", "20.00", "25.00"};
    for (int k = 0; k < 6; ++k) f.WriteStr("ACCHISTOGRAM", i, "H" + std::to_string(k + 1), h[k]);
    f.Flush();
  }
  setup.ExecSettings = [&](TfrmRptSettings& dlg) {
    dlg.FillList();
    // Only the set of this device's range is offered.
    EXPECT_EQ(dlg.List()->count(), 1);
    dlg.NameEdit()->setText("Wide");
    return static_cast<int>(QDialog::Accepted);
  };
  setup.Limits().SetMaxRange(2500);
  setup.LoadSettings();
  EXPECT_EQ(setup.MaxRange(), 2500);
  EXPECT_EQ(setup.Limits().Values(), (std::array<int, 6>{0, 150, 300, 1250, 2000, 2500}));
  EXPECT_EQ(setup.Edit(4)->text(), "12,50");
  EXPECT_EQ(setup.LoadedEdit()->text(), "Wide");
  test::SaveScreenshot(setup.grab().toImage(), "hist-setup");
}

// Two programs, each with its Save Report Settings dialog open, each save a
// new name: both entries are in the file, neither written over.
TEST(RptSettings, TwoProgramsSavingANewNameEachKeepBoth) {
  test::ScopedDialogs dialogs;
  SettingsDir d;
  WriteAll(d.file, "[ACCHISTOGRAM]\nCount=1\nName_0=Truck\nMaxG_0=1000\n");
  SetupOf first(d.file), second(d.file);
  second.setup.ExecSettings = SaveAs("Two");
  first.setup.ExecSettings = [&](TfrmRptSettings& dlg) {
    // The other program saves while this one's dialog is open.
    second.setup.SaveSettings();
    return SaveAs("One")(dlg);
  };
  first.setup.SaveSettings();
  std::vector<std::string> names;
  TRptSettingsFile(d.file).ListNames("ACCHISTOGRAM", 1000, names);
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Truck", "Two"})) << ReadAll(d.file);
}

TEST(RptSettings, ListsByDeviceWarnsAcrossDevicesAndKeepsTheCount) {
  SettingsDir d;
  WriteAll(d.file,
           "[ACCHISTOGRAM]\nCount=3\nName_0=Truck\nMaxG_0=2500\nName_1=Pallet\nMaxG_1=1000\n"
           "Name_2=Air\nMaxG_2=1000\n");
  {
    TRptSettingsFile f(d.file);
    std::vector<std::string> names;
    f.ListNames("ACCHISTOGRAM", 1000, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Air", "Pallet"}));
    f.ListNames("ACCHISTOGRAM", -1, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Air", "Pallet", "Truck"}));
    f.ListNames("OTHER", -1, names);
    EXPECT_TRUE(names.empty());
    // Saving over the first entry keeps the later ones.
    EXPECT_EQ(f.BeginSave("ACCHISTOGRAM", "Truck", 2500), 0);
    EXPECT_EQ(f.Count("ACCHISTOGRAM"), 3);
    EXPECT_EQ(f.BeginSave("ACCHISTOGRAM", "Rail", 1000), 3);
    EXPECT_EQ(f.Count("ACCHISTOGRAM"), 4);
    EXPECT_EQ(f.ReadStr("ACCHISTOGRAM", 7, "Name"), "?");
    EXPECT_EQ(f.ReadInt("ACCHISTOGRAM", 7, "MaxG"), -1);
  }

  struct Case {
    const char* name;
    int device;
    int answer;
    bool asked;
    const char* question;
    bool accepted;
  } cases[] = {
      {"Truck", 1000, mrNo, true,
       "The setting \"Truck\" belongs to a 25 g logger. Overwrite it with the settings of this device?", false},
      {"Truck", 1000, mrYes, true,
       "The setting \"Truck\" belongs to a 25 g logger. Overwrite it with the settings of this device?", true},
      {"Pallet", 1000, mrNo, true, "A setting with this name already exists. Overwrite?", false},
      {"Pallet", -1, mrYes, true, "A setting with this name already exists. Overwrite?", true},
      {"New", 1000, mrYes, false, "", true},
  };
  for (const Case& c : cases) {
    test::ScopedDialogs dialogs;
    if (c.asked) dialogs->AnswerModal(c.answer);
    TfrmRptSettings dlg(nullptr, d.file);
    dlg.Init("ACCHISTOGRAM", c.device, TfrmRptSettings::kSave);
    dlg.NameEdit()->setText(c.name);
    dlg.Confirm();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.name << c.device;
    const auto texts = dialogs->Texts();
    EXPECT_EQ(texts.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked && !texts.empty()) {
      EXPECT_EQ(texts[0], c.question) << c.name;
    }
  }
}

// The names the file lists for a device, damaged lines or not.
std::vector<std::string> ListedIn(const std::string& file, int device) {
  std::vector<std::string> names;
  try {
    TRptSettingsFile(file).ListNames("ACCHISTOGRAM", device, names);
  } catch (const ERptSettingsDamaged&) {
  }
  return names;
}

// Damaged or odd "RptSettings.ini" sections: the entries the file holds are
// listed, a damaged line is named with its file and line, and a save never
// writes over an entry the list did not show nor hides one it showed.
TEST(RptSettings, DamagedFilesListWhatIsThereAndSavesKeepEveryEntry) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;  // listed for device 1000
    int damagedLine;                 // 0: no message
    const char* damagedText;
    int newIndex;         // where a new name is saved
    const char* resaved;  // a listed name saved again first, "" none
  } cases[] = {
      {"a count far beyond the entries lists the entries at once",
       "[ACCHISTOGRAM]\nCount=2000000000\nName_0=Truck\nMaxG_0=1000\nName_1=Pallet\nMaxG_1=1000\n",
       {"Pallet", "Truck"}, 0, "", 2000000000, "Truck"},
      {"a count that is no number and a line without a value",
       "[ACCHISTOGRAM]\nCount=two\nName_0=Truck\nMaxG_0=1000\nName_1=Pallet\nMaxG_1=1000\nName_2Air\n"
       "MaxG_2=1000\n",
       {"Pallet", "Truck"}, 2, "Count=two", 3, "Truck"},
      {"a line without a value under a good count",
       "[OTHER]\nbroken\n[ACCHISTOGRAM]\nCount=2\nName_0=Truck\nMaxG_0=1000\nH1_0 0.00\nName_1=Pallet\n"
       "MaxG_1=1000\n",
       {"Pallet", "Truck"}, 7, "H1_0 0.00", 2, "Truck"},
      {"a negative count", "[ACCHISTOGRAM]\nCount=-4\nName_0=Truck\nMaxG_0=1000\n", {"Truck"}, 2, "Count=-4", 1, "Truck"},
      {"a count hiding later entries", "[ACCHISTOGRAM]\nCount=1\nName_0=Truck\nMaxG_0=1000\nName_1=Pallet\n"
       "MaxG_1=1000\nName_2=Air\nMaxG_2=1000\n",
       {"Truck"}, 0, "", 3, "Truck"},
      {"no count: none listed", "[ACCHISTOGRAM]\nName_0=Truck\nMaxG_0=1000\n", {}, 0, "", 1, ""},
      {"gaps between the entries", "[ACCHISTOGRAM]\nCount=9\nName_0=Truck\nMaxG_0=1000\nName_7=Air\n"
       "MaxG_7=1000\nName_4=Rail\nMaxG_4=2500\n",
       {"Air", "Truck"}, 0, "", 9, "Air"},
      {"a count of 0: none listed, and no damage", "[ACCHISTOGRAM]\nCount=0\nName_0=Truck\nMaxG_0=1000\n", {}, 0,
       "", 1, ""},
      {"a second section of the report is not read",
       "[ACCHISTOGRAM]\nCount=2\nName_0=Truck\nMaxG_0=1000\n[OTHER]\nx=1\n[ACCHISTOGRAM]\nName_1=Ghost\n"
       "MaxG_1=1000\nName_5=Far\nMaxG_5=1000\n",
       {"Truck"}, 0, "", 2, "Truck"},
      {"a count that is no number over two entries",
       "[ACCHISTOGRAM]\nCount=x\nName_0=Mine\nMaxG_0=1000\nName_1=B\nMaxG_1=1000\n", {"B", "Mine"}, 2, "Count=x", 2,
       "Mine"},
      {"a negative count over entries of two devices",
       "[ACCHISTOGRAM]\nCount=-1\nName_0=Truck\nMaxG_0=1000\nName_1=Pallet\nMaxG_1=1000\nName_2=Air\n"
       "MaxG_2=2500\n",
       {"Pallet", "Truck"}, 2, "Count=-1", 3, "Pallet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsDir d;
    WriteAll(d.file, c.text);
    const std::vector<std::string> everyDevice = ListedIn(d.file, -1);
    {
      test::ScopedDialogs dialogs;
      TfrmRptSettings dlg(nullptr, d.file);
      dlg.Init("ACCHISTOGRAM", 1000, TfrmRptSettings::kSave);
      dlg.FillList();
      std::vector<std::string> listed;
      for (int i = 0; i < dlg.List()->count(); ++i) listed.push_back(dlg.List()->item(i)->text().toStdString());
      EXPECT_EQ(listed, c.names);
      const auto texts = dialogs->Texts();
      if (c.damagedLine == 0) {
        EXPECT_TRUE(texts.empty()) << (texts.empty() ? "" : texts[0]);
      } else {
        EXPECT_EQ(texts.size(), 1u) << "no word of the damaged line";
        if (!texts.empty()) {
          EXPECT_EQ(texts[0], "Error reading settingsfile\r\n" + d.file + "\r\nline " +
                                  std::to_string(c.damagedLine) + ": " + c.damagedText);
        }
      }
      if (*c.resaved) {
        // Saved again where it is, and every name listed before still is.
        const int at = dlg.File().IndexOf("ACCHISTOGRAM", c.resaved, 1000);
        EXPECT_GE(at, 0);
        EXPECT_EQ(dlg.File().BeginSave("ACCHISTOGRAM", c.resaved, 1000), at);
        dlg.File().Flush();
        EXPECT_EQ(ListedIn(d.file, 1000), c.names) << ReadAll(d.file);
        EXPECT_EQ(ListedIn(d.file, -1), everyDevice) << ReadAll(d.file);
      }
      EXPECT_EQ(dlg.File().BeginSave("ACCHISTOGRAM", "New", 1000), c.newIndex);
      dlg.File().Flush();
    }
    // Every line the file held is still there, and "Count" covers the new entry.
    const std::string after = ReadAll(d.file);
    TVEStringList before;
    before.SetText(c.text);
    for (const std::string& line : before.Lines())
      if (line.rfind("Count=", 0) != 0) {
        EXPECT_NE(after.find(line + "\n"), std::string::npos) << line;
      }
    EXPECT_NE(after.find("Name_" + std::to_string(c.newIndex) + "=New\n"), std::string::npos) << after;
    EXPECT_NE(after.find("Count=" + std::to_string(c.newIndex + 1) + "\n"), std::string::npos) << after;
    // The saved name is found again, by the list and by its index.
    TRptSettingsFile f(d.file);
    EXPECT_EQ(f.IndexOf("ACCHISTOGRAM", "New", 1000), c.newIndex);
  }
  // A damaged "Count" lists an entry at the last index, which no "Count" can
  // cover: a save would hide it, so it changes nothing.
  SettingsDir d;
  WriteAll(d.file,
           "[ACCHISTOGRAM]\nCount=x\nName_0=Truck\nMaxG_0=1000\nName_2147483647=Last\nMaxG_2147483647=1000\n");
  ASSERT_EQ(ListedIn(d.file, 1000), (std::vector<std::string>{"Last", "Truck"}));
  TRptSettingsFile f(d.file);
  const std::string before = f.Text();
  EXPECT_THROW(f.BeginSave("ACCHISTOGRAM", "Truck", 1000), ERptSettingsFull);
  EXPECT_EQ(f.Text(), before);
}

// Saves through the histogram setup: a name that an entry the list does not
// show already has (an older one beyond "Count", one of another device) is
// saved over only when the user said so, and gives, loaded, what was saved
// last; a file whose entries leave no index for a new one is left as it is
// and the user told so in the program's words.
TEST(RptSettings, ASavedNameLoadsBackAndNoIndexRunsOver) {
  const std::string sameDevice =
      "A setting with this name already exists (might not be visible for this device). Overwrite?";
  const std::string otherDevice =
      "The setting \"Pallet\" belongs to a 25 g logger. Overwrite it with the settings of this device?";
  struct Case {
    const char* what;
    std::string text;
    const char* name;
    bool full;             // else the question is asked
    std::string question;
  } cases[] = {
      {"an older entry of the name, not listed",
       "[ACCHISTOGRAM]\nCount=1\nName_0=Truck\nMaxG_0=1000\nName_1=Pallet\nMaxG_1=1000\nH1_1=0.00\nH2_1=1.00\n"
       "H3_1=2.00\nH4_1=3.00\nH5_1=4.00\nH6_1=10.00\n",
       "Pallet", false, sameDevice},
      {"an entry of another device beyond the count",
       "[ACCHISTOGRAM]\nCount=1\nName_0=Truck\nMaxG_0=1000\nName_1=Pallet\nMaxG_1=2500\nH1_1=0.00\nH2_1=5.00\n"
       "H3_1=10.00\nH4_1=15.00\nH5_1=20.00\nH6_1=25.00\n",
       "Pallet", false, otherDevice},
      {"no count: an entry of another device", "[ACCHISTOGRAM]\nName_0=Pallet\nMaxG_0=2500\nH1_0=0.00\n", "Pallet",
       false, otherDevice},
      {"an entry at the last index",
       "[ACCHISTOGRAM]\nCount=1\nName_0=Truck\nMaxG_0=1000\nName_1=Pallet\nMaxG_1=1000\n"
       "Name_2147483647=Last\nMaxG_2147483647=1000\n",
       "New", true, ""},
      {"a count at the last index", "[ACCHISTOGRAM]\nCount=2147483647\nName_0=Truck\nMaxG_0=1000\n", "New", true,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsDir d;
    WriteAll(d.file, c.text);
    SetupOf of(d.file);
    TfrmHistSetup& setup = of.setup;
    setup.show();
    setup.ExecSettings = SaveAs(c.name);
    const std::array<int, 6> saved = setup.Limits().Values();
    if (c.full) {
      test::ScopedDialogs dialogs;
      setup.SaveSettings();
      EXPECT_EQ(ReadAll(d.file), c.text) << "nothing written";
      EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{"Error writing settingsfile\r\nThe settings file \"" +
                                                            d.file + "\" is full: nothing was saved."}));
      EXPECT_EQ(setup.LoadedEdit()->text(), "");
      continue;
    }
    {
      // No: the entry stays as it was.
      test::ScopedDialogs dialogs;
      dialogs->AnswerModal(mrNo);
      setup.SaveSettings();
      EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.question});
      EXPECT_EQ(ReadAll(d.file), c.text) << "written over without the question";
      EXPECT_EQ(setup.LoadedEdit()->text(), "");
    }
    {
      test::ScopedDialogs dialogs;
      dialogs->AnswerModal(mrYes);
      setup.SaveSettings();
      EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.question});
      EXPECT_EQ(setup.LoadedEdit()->text(), c.name);
    }
    setup.Limits().SetValue(5, 900);
    setup.ExecSettings = [&](TfrmRptSettings& dlg) {
      dlg.FillList();
      dlg.NameEdit()->setText(c.name);
      return static_cast<int>(QDialog::Accepted);
    };
    setup.LoadSettings();
    EXPECT_EQ(setup.Limits().Values(), saved) << "the values saved last";
  }
}

// One name saved by two devices: a save from the 16 g logger writes over its
// own entry wherever it lies and leaves the 25 g logger's entry as it was, and
// loading the name gives the 16 g set.  A name only another device holds is
// written over only after a question that names that entry.
TEST(RptSettings, ASaveKeepsAnotherDevicesEntryUnderTheSameName) {
  const std::string other = "Name_0=Truck\nMaxG_0=2500\nH1_0=0.00\nH2_0=5.00\nH3_0=10.00\nH4_0=15.00\nH5_0=20.00\n"
                            "H6_0=25.00\n";
  const std::string own = "Name_1=Truck\nMaxG_1=1600\nH1_1=0.00\nH2_1=1.60\nH3_1=3.20\nH4_1=4.80\nH5_1=6.40\n"
                          "H6_1=16.00\n";
  const std::string pallet = "Name_1=Pallet\nMaxG_1=1600\nH1_1=0.00\nH2_1=1.00\nH3_1=2.00\nH4_1=3.00\nH5_1=4.00\n"
                             "H6_1=16.00\n";
  // The limits the setup starts with on a 16 g logger.
  const auto saved = [](int i) {
    const std::string n = std::to_string(i);
    return "Name_" + n + "=Truck\nMaxG_" + n + "=1600\nH1_" + n + "=0.00\nH2_" + n + "=3.20\nH3_" + n + "=6.40\nH4_" +
           n + "=9.60\nH5_" + n + "=12.80\nH6_" + n + "=16.00\n";
  };
  const std::array<int, 6> savedValues{0, 320, 640, 960, 1280, 1600};
  const std::array<int, 6> ownValues{0, 160, 320, 480, 640, 1600};
  const std::string listed = "A setting with this name already exists. Overwrite?";
  const std::string otherDevice =
      "The setting \"Truck\" belongs to a 25 g logger. Overwrite it with the settings of this device?";
  const std::string both = "[ACCHISTOGRAM]\nCount=2\n" + other + own;
  const std::string onlyOther = "[ACCHISTOGRAM]\nCount=2\n" + other + pallet;
  struct Case {
    const char* what;
    std::string text;
    int answer;
    std::string question;
    std::string after;
    std::optional<std::array<int, 6>> loaded;  // loading "Truck" afterwards; none: not listed
  } cases[] = {
      {"in this device's list and another's, Yes", both, mrYes, listed,
       "[ACCHISTOGRAM]\nCount=2\n" + other + saved(1), savedValues},
      {"in this device's list and another's, No", both, mrNo, listed, both, ownValues},
      {"only another device's, No", onlyOther, mrNo, otherDevice, onlyOther, std::nullopt},
      {"only another device's, Yes", onlyOther, mrYes, otherDevice, "[ACCHISTOGRAM]\nCount=2\n" + saved(0) + pallet,
       savedValues},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsDir d;
    WriteAll(d.file, c.text);
    SetupOf of(d.file);
    TfrmHistSetup& setup = of.setup;
    setup.Limits().SetMaxRange(1600);
    setup.show();
    ASSERT_EQ(setup.Limits().Values(), savedValues);
    {
      test::ScopedDialogs dialogs;
      dialogs->AnswerModal(c.answer);
      setup.ExecSettings = SaveAs("Truck");
      setup.SaveSettings();
      EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.question});
    }
    EXPECT_EQ(ReadAll(d.file), c.after);
    EXPECT_EQ(setup.LoadedEdit()->text(), c.answer == mrYes ? "Truck" : "");
    if (!c.loaded) continue;
    setup.Limits().SetValue(5, 1500);
    setup.ExecSettings = [&](TfrmRptSettings& dlg) {
      dlg.FillList();
      EXPECT_EQ(dlg.List()->findItems("Truck", Qt::MatchExactly).size(), 1);
      dlg.NameEdit()->setText("Truck");
      return static_cast<int>(QDialog::Accepted);
    };
    setup.LoadSettings();
    EXPECT_EQ(setup.MaxRange(), 1600);
    EXPECT_EQ(setup.Limits().Values(), *c.loaded);
  }
  // The question as the program's own message box shows it, answered No.
  SettingsDir d;
  WriteAll(d.file, onlyOther);
  SetupOf of(d.file);
  of.setup.Limits().SetMaxRange(1600);
  of.setup.show();
  of.setup.ExecSettings = SaveAs("Truck");
  QString told;
  QStringList buttons;
  QTimer::singleShot(0, &of.setup, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    told = box->text();
    test::SaveScreenshot(*box, "rpt-settings-other-device");
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QMessageBox::NoRole) b->click();
  });
  of.setup.SaveSettings();
  EXPECT_EQ(told.toStdString(), otherDevice);
  EXPECT_EQ(buttons.size(), 2) << buttons.join(",").toStdString();
  EXPECT_EQ(ReadAll(d.file), onlyOther);
}

// A name typed into the settings dialog of a 16 g logger's histogram: a name
// only another device's entry holds is loaded, with that entry's range, or
// saved over only after a question that names the device by its range; a
// name this device holds loads its own entry at once.  The save question says
// the entry may not be visible only for one the list does not show.
TEST(RptSettings, ANameOnlyAnotherDeviceHoldsIsUsedAfterAQuestionNamingTheDevice) {
  test::ScopedLocale scoped("C");
  const auto entry = [](int i, const char* name, const char* maxG, const char* limits) {
    const std::string n = std::to_string(i);
    std::string text = "Name_" + n + "=" + name + "\nMaxG_" + n + "=" + maxG + "\n";
    std::istringstream values(limits);
    std::string v;
    for (int h = 1; values >> v; ++h) text += "H" + std::to_string(h) + "_" + n + "=" + v + "\n";
    return text;
  };
  const std::string file =
      "[ACCHISTOGRAM]\nCount=6\n" + entry(0, "Truck", "2500", "0.00 5.00 10.00 15.00 20.00 25.00") +
      entry(1, "Air", "2500", "0.00 2.50 5.00 7.50 10.00 25.00") +
      entry(2, "Air", "1600", "0.00 0.32 0.64 0.96 1.28 16.00") +
      entry(3, "Pallet", "1600", "0.00 3.20 4.80 6.40 9.60 16.00") +
      entry(4, "Rail", "250", "0.00 0.50 1.00 1.50 2.00 2.50") +
      entry(5, "Odd", "x", "0.00 1.60 3.20 4.80 6.40 16.00") +
      // Beyond "Count": this device's, but not in its list.
      entry(6, "Late", "1600", "0.00 6.40 8.00 9.60 11.20 16.00");
  const std::array<int, 6> start{0, 320, 640, 960, 1280, 1600};
  const char* exists = "A setting with this name already exists. Overwrite?";
  struct Case {
    const char* what;
    int mode;
    const char* name;
    int answer;
    std::string question;  // "" none
    int range;             // the setup's range afterwards
    std::array<int, 6> values;
    const char* loaded;  // the "Loaded settings:" edit afterwards
  } cases[] = {
      {"load another device's name, No", TfrmRptSettings::kLoad, "Truck", mrNo,
       "The setting \"Truck\" belongs to a 25 g logger. Load it with its range of 25 g?", 1600, start, ""},
      {"load another device's name, Yes", TfrmRptSettings::kLoad, "Truck", mrYes,
       "The setting \"Truck\" belongs to a 25 g logger. Load it with its range of 25 g?", 2500,
       {0, 500, 1000, 1500, 2000, 2500}, "Truck"},
      {"load a 2.5 g logger's name, Yes", TfrmRptSettings::kLoad, "Rail", mrYes,
       "The setting \"Rail\" belongs to a 2.5 g logger. Load it with its range of 2.5 g?", 250,
       {0, 50, 100, 150, 200, 250}, "Rail"},
      {"load the name of an entry without a range, Yes", TfrmRptSettings::kLoad, "Odd", mrYes,
       "The setting \"Odd\" belongs to another device. Load it anyway?", 1600, {0, 160, 320, 480, 640, 1600},
       "Odd"},
      {"load a name both devices hold", TfrmRptSettings::kLoad, "Air", mrYes, "", 1600,
       {0, 32, 64, 96, 128, 1600}, "Air"},
      {"load this device's name", TfrmRptSettings::kLoad, "Pallet", mrYes, "", 1600,
       {0, 320, 480, 640, 960, 1600}, "Pallet"},
      {"load a name the list does not show", TfrmRptSettings::kLoad, "Late", mrYes, "", 1600, start, ""},
      {"save over this device's listed name", TfrmRptSettings::kSave, "Pallet", mrNo, exists, 1600, start, ""},
      {"save over a name both devices hold", TfrmRptSettings::kSave, "Air", mrNo, exists, 1600, start, ""},
      {"save over this device's name the list does not show", TfrmRptSettings::kSave, "Late", mrNo,
       "A setting with this name already exists (might not be visible for this device). Overwrite?", 1600, start,
       ""},
      {"save over another device's name", TfrmRptSettings::kSave, "Truck", mrNo,
       "The setting \"Truck\" belongs to a 25 g logger. Overwrite it with the settings of this device?", 1600,
       start, ""},
      {"save over the name of an entry without a range", TfrmRptSettings::kSave, "Odd", mrNo,
       "The setting \"Odd\" belongs to another device. Overwrite it with the settings of this device?", 1600, start,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsDir d;
    WriteAll(d.file, file);
    SetupOf of(d.file);
    TfrmHistSetup& setup = of.setup;
    setup.Limits().SetMaxRange(1600);
    setup.show();
    ASSERT_EQ(setup.Limits().Values(), start);
    test::ScopedDialogs dialogs;
    if (!c.question.empty()) dialogs->AnswerModal(c.answer);
    setup.ExecSettings = Typed(c.name);
    if (c.mode == TfrmRptSettings::kLoad) setup.LoadSettings();
    else setup.SaveSettings();
    EXPECT_EQ(dialogs->Texts(), c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question});
    EXPECT_EQ(setup.MaxRange(), c.range);
    EXPECT_EQ(setup.Limits().Values(), c.values);
    EXPECT_EQ(setup.LoadedEdit()->text().toStdString(), c.loaded);
    EXPECT_EQ(ReadAll(d.file), file) << "written over after No";
  }
  // The question under a German locale gives the range as the user writes numbers.
  test::ScopedLocale de("de_DE.UTF-8");
  SettingsDir d;
  WriteAll(d.file, file);
  test::ScopedDialogs dialogs;
  dialogs->AnswerModal(mrNo);
  TfrmRptSettings dlg(nullptr, d.file);
  dlg.Init("ACCHISTOGRAM", 1600, TfrmRptSettings::kLoad);
  Typed("Rail")(dlg);
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"The setting \"Rail\" belongs to a 2,5 g logger. Load it with "
                                                       "its range of 2,5 g?"});
  EXPECT_EQ(dlg.SettingsIndex(), -1) << "another device's entry the user did not agree to";
}

// Enter in a limit box applies the limit and nothing else: it does not reach
// the dialog's default button ("Load settings").
TEST(HistSetup, EnterInALimitAppliesItAndOpensNothing) {
  test::ScopedLocale scoped("C");
  test::ScopedDialogs dialogs;
  SettingsDir d;
  SetupOf of(d.file);
  TfrmHistSetup& setup = of.setup;
  int opened = 0;
  setup.ExecSettings = [&](TfrmRptSettings&) {
    ++opened;
    return static_cast<int>(QDialog::Rejected);
  };
  setup.show();
  QApplication::setActiveWindow(&setup);
  for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
    QLineEdit* h3 = setup.Edit(3);
    h3->setFocus();
    h3->setText(key == Qt::Key_Return ? "5.00" : "5.50");
    QTest::keyClick(h3, static_cast<Qt::Key>(key));
    EXPECT_EQ(opened, 0) << "Enter opened the settings dialog";
    EXPECT_EQ(setup.Limits().Value(3), key == Qt::Key_Return ? 500 : 550);
    EXPECT_TRUE(setup.isVisible());
  }
}

// The settings file as a link to a file another user shares with a group: a
// save writes the file the link points to, which keeps its owner, group and
// mode, and the link stays as it was.
TEST(RptSettings, ASaveThroughALinkKeepsTheFilesOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a run as root can give the file another owner and group";
  test::ScopedDialogs dialogs;
  SettingsDir d;
  const std::string shared = test::MakeTempDir("rptshared") + "/RptSettings.ini";
  WriteAll(shared, "");
  ASSERT_EQ(::chown(shared.c_str(), 4321, 100), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(shared.c_str(), d.file.c_str()), 0);
  SetupOf of(d.file);
  of.setup.show();
  of.setup.ExecSettings = SaveAs("Pallet");
  of.setup.SaveSettings();
  EXPECT_EQ(ReadAll(shared),
            "[ACCHISTOGRAM]\nCount=1\nName_0=Pallet\nMaxG_0=1000\nH1_0=0.00\nH2_0=2.00\nH3_0=4.00\nH4_0=6.00\n"
            "H5_0=8.00\nH6_0=10.00\n");
  struct stat st {};
  ASSERT_EQ(::stat(shared.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 100u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::error_code error;
  EXPECT_EQ(std::filesystem::read_symlink(d.file, error).string(), shared) << "the link is as it was";
}

TEST(RptSettings, TypedNamesKeepOnlyAllowedCharactersAndModesDiffer) {
  SettingsDir d;
  TfrmRptSettings dlg(nullptr, d.file);
  dlg.Init("ACCHISTOGRAM", 1000, TfrmRptSettings::kSave);
  dlg.show();
  EXPECT_FALSE(dlg.OkButton()->isEnabled());
  QTest::keyClicks(dlg.NameEdit(), "Pallet 1/2");
  EXPECT_EQ(dlg.NameEdit()->text(), "Pallet_1_2");
  EXPECT_EQ(dlg.NameEdit()->cursorPosition(), 10);
  EXPECT_TRUE(dlg.OkButton()->isEnabled());
  EXPECT_EQ(dlg.OkButton()->text(), "Save");
  EXPECT_EQ(dlg.windowTitle(), "Save report settings");
  test::SaveScreenshot(dlg.grab().toImage(), "rpt-settings-save");
  dlg.SetDlgMode(TfrmRptSettings::kLoad);
  EXPECT_TRUE(dlg.NameEdit()->isReadOnly());
  EXPECT_EQ(dlg.OkButton()->text(), "Load");
  EXPECT_EQ(CleanSettingsName("Ä b-c_9"), "__b-c_9");
}

TEST(HistReport, PrintedReportHoldsChartLabelsAndNotes) {
  for (const char* locale : test::kTestLocales) {
    test::ScopedLocale scoped(locale);
    TTRDataDB db;
    for (int i = 0; i < 12; ++i)
      AddAcc(AddRow(db, kT0 + (i + 1) * kMinute), static_cast<int16_t>(80 * i), static_cast<int16_t>(-40 * i),
             static_cast<int16_t>(200), 10);
    TTRDataGraph graph;
    graph.SetSerial(424242);
    graph.SetDb(&db);
    test::SetGeometry(graph, 1);
    TScales shown = graph.Scales();
    shown.Exclude(TScaleItem::fsAccZ);
    graph.SetScales(shown);
    TfrmHistSetup setup;
    setup.Init(graph);
    setup.show();
    const std::string dir = test::MakeTempDir("hist");
    const QString pdf = QString::fromStdString(dir + "/hist.pdf");
    bool printed = false;
    setup.ExecReport = [&](TfrmHistRpt& report) {
      printed = true;
      EXPECT_TRUE(report.ExcludedPanel()->isVisibleTo(&report));
      EXPECT_FALSE(report.FilterPanel()->isVisibleTo(&report));
      ASSERT_EQ(PrintReportPanelToPdf(*report.ReportPanel(), report.PageSetup(), pdf), 1);
      test::SaveScreenshot(report.ReportPanel()->grab().toImage(), QString("hist-report-") + locale[0]);
    };
    setup.Print();
    ASSERT_TRUE(printed);
    const QString text = test::PdfPageText(pdf, 1);
    const QString sep = locale == std::string("C") ? "." : ",";
    for (const QString& s : {QString("Histogram"), QString("Intervall (G)"), QString("Page 1 / 1"),
                             QString("424242"), QString("Acceleration Z"), QString("Frequency"),
                             "0" + sep + "00 - 2" + sep + "00", "8" + sep + "00 - 10" + sep + "00"})
      EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
    test::KeepPdfPages(pdf, QString("hist-pdf-") + locale[0]);
  }
}

}  // namespace
}  // namespace tavrilon
