/*
 * Drives the uninstaller wizard as a user would, with a temporary settings store, stub tools in a
 * temporary folder and recorded dialogs in place of real ones. Open() builds the form on a store,
 * Tick() and ClickFinish() act on it, and the tests then compare the stub tools' run records, the
 * dialog texts, the refreshed list and the counted end requests. The last two tests let a stub
 * tool wait on marker files, so that they can look at the window while the tool is still running.
 */
#include "uninstaller/main_form.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <memory>

#include "foundation/format.h"
#include "foundation/settings_hive.h"
#include "scripted_user_interaction.h"
#include "uninstaller_fixture.h"

namespace tavrilon::uninstaller {
namespace {

using tavrilon::test::RecordedDialog;
using tavrilon::test::ScopedDialogs;
using test::InstallationText;
using test::kVendorSection;

// Gives two rows: {A1} is row 0 and ticked from the start, {C3} is row 1 and unticked. {B2}
// belongs to another company and gets no row, so row numbers do not follow the order of the keys
// here.
const std::string kThreeInstallations =
    InstallationText("{A1}", "Kestrova AB", "Tavrilon USB Communicator", "5.40.24") +
    InstallationText("{B2}", "Other Instruments Ltd", "Tavrilon USB Communicator", "5.40.24") +
    InstallationText("{C3}", "Kestrova AB", "Tavrilon USB Communicator (2016)", "6.7.4");

const std::string kNothingFound = "No installed Tavrilon USB Communicator device drivers found.";

// One row of the list in comparable form, so that a single EXPECT_EQ checks texts, key path, tick
// and order together.
struct Item {
  std::string product, version, keyPath;
  bool ticked;
  bool operator==(const Item&) const = default;
};

// The key path is not a visible column; it is read from the first column's item data under
// kKeyPathRole.
std::vector<Item> Items(const TMainForm& form) {
  std::vector<Item> items;
  for (int i = 0; i < form.lvDrivers->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* it = form.lvDrivers->topLevelItem(i);
    items.push_back({it->text(0).toStdString(), it->text(1).toStdString(),
                     it->data(0, TMainForm::kKeyPathRole).toString().toStdString(),
                     it->checkState(0) == Qt::Checked});
  }
  return items;
}

std::string Cwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "";
}

// The form is shown without a modal loop, so the test keeps control and clicks the buttons itself.
// Ending the application is replaced by a counter, and the wizard's results are collected in
// finished_.
class UninstallerForm : public ::testing::Test {
 protected:
  // Shows the wizard on a store holding `storeText` (none when empty).
  TMainForm& Open(const std::string& storeText, bool quiet = false) {
    // The old form goes before the store it was opened on.
    form_.reset();
    store_.reset();  // gives its XDG_CONFIG_DIRS back before the next one sets its own
    store_ = std::make_unique<test::MachineStore>(storeText);
    TMainForm::TOptions options;
    options.quiet = quiet;
    options.hivePath = MachineHivePath();
    options.toolFolder = tools_.Dir();
    // Can be called before Open() returns: with nothing installed, ends_ is already 1 by then.
    options.endApplication = [this] { ++ends_; };
    form_ = std::make_unique<TMainForm>(std::move(options));
    QObject::connect(form_.get(), &QDialog::finished, [this](int result) { finished_.push_back(result); });
    form_->show();
    return *form_;
  }

  // The row counts listed installations, not keys in the store, and it has to exist because the
  // item is used unchecked.
  void Tick(int row, bool on) {
    form_->lvDrivers->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  // Returns when the wizard has dealt with the click, which normally includes waiting for the
  // tools and showing the count, so tests can check the outcome on the next line.
  void ClickFinish() { form_->button(QWizard::FinishButton)->click(); }
  std::string Tool(const char* name) const { return tools_.Dir() + "/" + name; }
  // The record a stub tool is expected to leave for one run. It ends with the working directory,
  // so comparing it also checks that the tools run in the test's own directory and not in the tool
  // folder.
  std::string Run(const char* tool, const std::string& key) const {
    return std::string(tool) + "|1|" + key + "|" + Cwd();
  }

  // Members are destroyed in reverse order, so the form goes first, while its store, tool folder
  // and dialog recorder still exist.
  ScopedDialogs dialogs_;
  test::ToolFolder tools_;
  std::unique_ptr<test::MachineStore> store_;
  std::unique_ptr<TMainForm> form_;
  int ends_ = 0;
  std::vector<int> finished_;
};

TEST_F(UninstallerForm, ShowsThisCompanysInstallationsOnOnePage) {
  TMainForm& form = Open(kThreeInstallations);
  EXPECT_EQ(form.windowTitle(), "Uninstall Tavrilon USB Communicator Drivers");
  EXPECT_EQ(form.lblTitle->text(), "Uninstall Tavrilon USB Communicator drivers");
  EXPECT_TRUE(form.lblTitle->font().bold());
  EXPECT_EQ(form.lblTitle->font().pixelSize(), 16);
  EXPECT_EQ(form.lblSubtitle->text(), "Uninstall selected Tavrilon USB Communicator drivers");
  EXPECT_EQ(form.lblSelect->text(), "Select device drivers to uninstall:");
  EXPECT_FALSE(form.pixmap(QWizard::WatermarkPixmap).isNull());
  EXPECT_EQ(form.pageIds().size(), 1);

  // Only "&Finish" and "Cancel".
  EXPECT_EQ(form.button(QWizard::FinishButton)->text(), "&Finish");
  EXPECT_EQ(form.button(QWizard::CancelButton)->text(), "Cancel");
  EXPECT_TRUE(form.button(QWizard::FinishButton)->isVisible());
  EXPECT_TRUE(form.button(QWizard::CancelButton)->isVisible());
  for (auto b : {QWizard::BackButton, QWizard::NextButton, QWizard::CommitButton, QWizard::HelpButton})
    EXPECT_FALSE(form.button(b)->isVisible()) << b;

  // Two columns; the key path stays with the item.
  QTreeWidget& lv = *form.lvDrivers;
  ASSERT_EQ(lv.columnCount(), 2);
  EXPECT_EQ(lv.headerItem()->text(0), "Product");
  EXPECT_EQ(lv.headerItem()->text(1), "Driver Version");
  EXPECT_EQ(lv.columnWidth(0), 300);
  EXPECT_GE(lv.columnWidth(1), 80);
  EXPECT_EQ(lv.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(lv.editTriggers(), QAbstractItemView::NoEditTriggers);
  // 20 is below both minimum widths, so the columns stop at 100 and 80. Each column has a minimum
  // of its own, which one common minimum section size could not give.
  lv.header()->resizeSection(0, 20);
  lv.header()->resizeSection(1, 20);
  EXPECT_EQ(lv.columnWidth(0), 100);
  EXPECT_EQ(lv.columnWidth(1), 80);

  const std::vector<Item> expected = {
      {"Tavrilon USB Communicator", "5.40.24", "VCP CP210x Cardinal\\{A1}", true},
      {"Tavrilon USB Communicator (2016)", "6.7.4", "VCP CP210x Cardinal\\{C3}", false},
  };
  EXPECT_EQ(Items(form), expected);
  EXPECT_TRUE(dialogs_->Dialogs().empty());
  EXPECT_EQ(ends_, 0);
}

TEST_F(UninstallerForm, NothingInstalledSaysSoUnlessQuietAndEnds) {
  // The key exists and holds a value but has no sub-key, which counts as nothing installed.
  const std::string keyOnly = "[" + kVendorSection + "]\n\"x\"=sz:\"y\"\n";
  struct Case {
    const char* what;
    std::string store;
    bool quiet;
  } cases[] = {
      {"no key", "", false},
      {"no key, quiet", "", true},
      {"key without sub-keys", keyOnly, false},
      {"key without sub-keys, quiet", keyOnly, true},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each case, hiding the fixture's own, so that a message from one case is
    // not counted in the next.
    ScopedDialogs dialogs;
    // Has to be reset before Open(), since the end is requested while the form is being opened.
    ends_ = 0;
    TMainForm& form = Open(c.store, c.quiet);
    EXPECT_EQ(ends_, 1) << c.what;
    EXPECT_TRUE(form.EndRequested()) << c.what;
    EXPECT_EQ(form.lvDrivers->topLevelItemCount(), 0) << c.what;
    const auto shown = dialogs->Dialogs();
    if (c.quiet) {
      EXPECT_TRUE(shown.empty()) << c.what;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_EQ(shown[0].kind, "ShowMessage");
      EXPECT_EQ(shown[0].text, kNothingFound);
    }
  }
}

TEST_F(UninstallerForm, TwoRemovedAreCountedAndTheListIsRefreshed) {
  // The second tool leaves the store as an uninstaller would: changed.
  const std::string after = InstallationText("{B2}", "Other Instruments Ltd", "X", "5.40.24") +
                            InstallationText("{Z9}", "Kestrova AB", "Tavrilon USB Communicator", "5.50");
  TMainForm& form = Open(kThreeInstallations);
  // Prepared beforehand, so that the tool only has to move it over the store in one step.
  test::WriteFile(tools_.Dir() + "/after.reg", "; settings store\n\n" + after);
  tools_.Exits("DriverUninstaller2_5.exe", 0);
  tools_.Write("DriverUninstaller.exe", "mv '" + tools_.Dir() + "/after.reg' '" + store_->Path() + "'\nexit 0");
  Tick(1, true);  // the user ticks the version 6 installation too

  ClickFinish();

  // The version picks the tool: 5.40.24 goes to DriverUninstaller2_5.exe and 6.7.4 to
  // DriverUninstaller.exe. They run in the order of the rows.
  EXPECT_EQ(tools_.Runs(), (std::vector<std::string>{Run("DriverUninstaller2_5.exe", "VCP CP210x Cardinal\\{A1}"),
                                                     Run("DriverUninstaller.exe", "VCP CP210x Cardinal\\{C3}")}));
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"2 device drivers uninstalled"});
  EXPECT_EQ(dialogs_->Dialogs()[0].kind, "ShowMessage");
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(finished_.empty());
  // Comes from reading the store again: both old rows are gone, and {Z9}, which was not there
  // before, is listed and ticked because of its version 5.50.
  EXPECT_EQ(Items(form), (std::vector<Item>{{"Tavrilon USB Communicator", "5.50", "VCP CP210x Cardinal\\{Z9}", true}}));
  EXPECT_EQ(ends_, 0);
}

TEST_F(UninstallerForm, RemovingTheLastInstallationSaysSoAndEnds) {
  TMainForm& form = Open(InstallationText("{A1}", "Kestrova AB", "Tavrilon USB Communicator", "5.40.24"));
  tools_.Write("DriverUninstaller2_5.exe", "rm '" + store_->Path() + "'");
  ClickFinish();
  // The count comes first. The second message comes from the refresh, which finds no store any
  // more and then asks for the end just as an empty start does.
  EXPECT_EQ(dialogs_->Texts(), (std::vector<std::string>{"1 device driver uninstalled", kNothingFound}));
  EXPECT_EQ(form.lvDrivers->topLevelItemCount(), 0);
  EXPECT_EQ(ends_, 1);
}

// A tool that ran to its end counts as a success whatever code it returns: 7 still gives "1 device
// driver uninstalled". The refreshed list is what shows whether the driver is really gone.
TEST_F(UninstallerForm, ExitCodesAreNotInterpreted) {
  TMainForm& form = Open(kThreeInstallations);
  tools_.Exits("DriverUninstaller2_5.exe", 7);
  tools_.Exits("DriverUninstaller.exe", 0);
  ClickFinish();
  EXPECT_EQ(tools_.Runs(), std::vector<std::string>{Run("DriverUninstaller2_5.exe", "VCP CP210x Cardinal\\{A1}")});
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"1 device driver uninstalled"});
  // Listed again from the (unchanged) store.
  EXPECT_EQ(Items(form).size(), 2u);
}

// The error box names the full path and the system's reason. The run then carries on to the count,
// where 0 takes the plural.
TEST_F(UninstallerForm, AToolThatCannotStartIsShownAndCountsAsFailed) {
  Open(kThreeInstallations);
  ClickFinish();  // no tools in the program folder
  const auto shown = dialogs_->Dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, "MessageDlg");
  EXPECT_EQ(shown[0].type, TMsgDlgType::mtError);
  EXPECT_EQ(shown[0].text,
            "Cannot start \"" + Tool("DriverUninstaller2_5.exe") + "\".\n" + std::string(std::strerror(ENOENT)));
  EXPECT_EQ(shown[1].text, "0 device drivers uninstalled");
}

// Being ended by a signal is told apart from a non-zero exit code: it gives an error box and is
// left out of the count, so two runs make "1 device driver uninstalled".
TEST_F(UninstallerForm, ACrashedToolCountsAsFailedAndTheOthersStillRun) {
  Open(kThreeInstallations);
  tools_.Crashes("DriverUninstaller2_5.exe");
  tools_.Exits("DriverUninstaller.exe", 0);
  Tick(1, true);
  ClickFinish();
  EXPECT_EQ(tools_.Runs().size(), 2u);
  const auto shown = dialogs_->Dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].type, TMsgDlgType::mtError);
  EXPECT_EQ(shown[0].text, Fmt("\"%s\" was ended by signal %d (%s).", Tool("DriverUninstaller2_5.exe"), SIGSEGV,
                               std::string(strsignal(SIGSEGV))));
  EXPECT_EQ(shown[1].text, "1 device driver uninstalled");
}

TEST_F(UninstallerForm, AnAwkwardKeyArrivesAsOneUnchangedArgument) {
  // Shell syntax, quotes, blanks, a non-ASCII letter and a byte that is no UTF-8.
  const std::string name = "odd \"quoted\" name $(touch pwned) `touch pwned2`; rm x & 'single' * \xC3\x9C \xFF";
  // Built through SettingsHive instead of InstallationText(), so that ToText() takes care of
  // writing the quotes and the odd byte in the store's format.
  SettingsHive hive;
  RegKey& key = hive.CreateKey(kVendorSection + "\\" + name);
  SettingsHive::SetValue(key, {"CompanyName", RegValueType::String, "Kestrova AB", 0, {}});
  SettingsHive::SetValue(key, {"ProductName", RegValueType::String, "Tavrilon USB Communicator", 0, {}});
  SettingsHive::SetValue(key, {"DriverVersion", RegValueType::String, "5.40.24", 0, {}});
  const std::string record = tools_.Dir() + "/probe.rec";
  // Tells the probe where to write its record. The tool inherits it from this process, so it has
  // to stay set until the click below is over.
  test::ScopedEnv env("PROBE_RECORD", record.c_str());
  // A real program stands in for the tool here, because it can record its arguments byte for byte,
  // separated by zero bytes.
  ASSERT_EQ(std::system(("cp '" ARGV_PROBE "' '" + Tool("DriverUninstaller2_5.exe") + "'").c_str()), 0);

  TMainForm& form = Open(hive.ToText());
  // Only the number of rows is checked: the byte that is no UTF-8 need not survive the conversion
  // to display text. The record below checks the exact bytes.
  ASSERT_EQ(Items(form).size(), 1u);
  ClickFinish();

  using namespace std::string_literals;
  // The s suffix matters: it keeps the embedded zero bytes, where a plain literal would end at the
  // first one. The expected program name is DriverUninstaller.exe although the file started is
  // DriverUninstaller2_5.exe.
  EXPECT_EQ(test::ReadFile(record),
            "2\0DriverUninstaller.exe\0VCP CP210x Cardinal\\"s + name + "\0"s + Cwd() + "\0"s);
  // Relative names, looked up in the directory the tool runs in, where a shell would have created
  // them had it interpreted the key.
  EXPECT_FALSE(test::Exists("pwned"));
  EXPECT_FALSE(test::Exists("pwned2"));
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"1 device driver uninstalled"});
}

TEST_F(UninstallerForm, FinishWithNothingTickedAndCancelCloseTheWizard) {
  for (QWizard::WizardButton which : {QWizard::FinishButton, QWizard::CancelButton}) {
    // The fixture lasts for both rounds, so the first round's result has to go.
    finished_.clear();
    TMainForm& form = Open(kThreeInstallations);
    // Present so that an unwanted start would show up in Runs() instead of failing for lack of a
    // tool.
    tools_.Exits("DriverUninstaller2_5.exe", 0);
    Tick(0, false);
    form.button(which)->click();
    EXPECT_FALSE(form.isVisible());
    // With nothing ticked, Finish closes at once as accepted, without even a "0 device drivers
    // uninstalled" message.
    EXPECT_EQ(finished_, std::vector<int>{which == QWizard::FinishButton ? QDialog::Accepted : QDialog::Rejected});
    EXPECT_TRUE(tools_.Runs().empty());
    EXPECT_TRUE(dialogs_->Dialogs().empty());
  }
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Returning false passes the event on, so the widget still paints normally while it is being
  // counted.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// ClickFinish() does not return until the tool ends, so the checks during the run are made from a
// timer. That timer can only fire if the form keeps handling events while it waits. The stub
// creates "started", waits for "release" and then creates "finished".
TEST_F(UninstallerForm, TheWindowPaintsWhileASlowToolRuns) {
  TMainForm& form = Open(kThreeInstallations);
  tools_.Slow("DriverUninstaller2_5.exe");
  const std::string dir = tools_.Dir();
  PaintCounter counter;
  bool started = false, busy = false, disabled = false, waitCursor = false;
  int paintsWhileRunning = 0;
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // First step, once the tool is running: note the form's state, then start counting and ask for
    // a repaint. Paints from before the tool started are therefore not counted.
    if (!started && test::Exists(dir + "/started")) {
      started = true;
      busy = form.Busy();
      disabled = !form.isEnabled();
      waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      // The rows are painted on the viewport, so the filter has to sit there and not on the tree
      // widget itself.
      form.lvDrivers->viewport()->installEventFilter(&counter);
      form.lvDrivers->viewport()->update();
    } else if (started && counter.paints > 0 && !test::Exists(dir + "/release")) {
      // Taken before the tool is released, so the number covers only paints made while it was
      // running. The check for "release" makes this step happen once.
      paintsWhileRunning = counter.paints;
      test::WriteFile(dir + "/release", "");
    }
  });
  probe.start();
  ClickFinish();
  probe.stop();

  EXPECT_TRUE(started);
  EXPECT_GT(paintsWhileRunning, 0);
  EXPECT_TRUE(busy);
  EXPECT_TRUE(disabled);
  EXPECT_TRUE(waitCursor);
  EXPECT_TRUE(test::Exists(dir + "/finished"));
  EXPECT_FALSE(form.Busy());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(dialogs_->Texts(), std::vector<std::string>{"1 device driver uninstalled"});
}

// Closing the form in the middle of a run ends the waiting but not the tool: ClickFinish()
// returns, the second ticked row is not started and no count is shown. The tool process stays a
// child of the test, which lets it go and collects it at the end.
TEST_F(UninstallerForm, ClosingTheWizardLeavesARunningToolToFinish) {
  TMainForm& form = Open(kThreeInstallations);
  tools_.Slow("DriverUninstaller2_5.exe");
  tools_.Exits("DriverUninstaller.exe", 0);
  Tick(1, true);
  const std::string dir = tools_.Dir();
  QTimer probe;
  probe.setInterval(5);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    // The visibility check keeps later ticks from closing the form again, so finished_ gets a
    // single result.
    if (test::Exists(dir + "/started") && form.isVisible()) form.close();
  });
  probe.start();
  ClickFinish();
  probe.stop();

  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(finished_, std::vector<int>{QDialog::Rejected});
  // Nothing more was started or shown.
  EXPECT_EQ(tools_.Runs().size(), 1u);
  EXPECT_TRUE(dialogs_->Dialogs().empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // The tool still runs and ends by itself.
  const pid_t pid = std::stoi(test::ReadFile(dir + "/pid"));
  EXPECT_FALSE(test::Exists(dir + "/finished"));
  // Signal 0 is not delivered; the call only reports whether the process exists. An ended child
  // that has not been collected still exists, which is why the missing "finished" file is checked
  // as well.
  EXPECT_EQ(::kill(pid, 0), 0);
  test::WriteFile(dir + "/release", "");
  int status = 0;
  // With WNOHANG, waitpid() returns 0 while the tool is running and its pid once it has ended, so
  // this polls without blocking and also collects the child.
  ASSERT_TRUE(tavrilon::test::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
      << "the released tool did not end";
  // A normal exit with code 0 shows that closing the wizard did not end the tool by a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(test::Exists(dir + "/finished"));
}

}  // namespace
}  // namespace tavrilon::uninstaller
