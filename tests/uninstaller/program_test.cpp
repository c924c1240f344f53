// The built program, copied with stand-in tools into a folder of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

#include "uninstaller_fixture.h"

namespace tavrilon::uninstaller {
namespace {

using test::kVendorSection;

// All three stores hold no installation: no file at all, the bare vendor key, and an unrelated
// key. The switch is varied in prefix and letter case alongside.
TEST(UninstallerProgram, QuietWithoutInstallationsEndsAtOnceWithoutADialog) {
  struct Case {
    const char* sw;
    std::string store;
  } cases[] = {
      {"/QUIET", ""},
      {"-quiet", "[" + kVendorSection + "]\n"},
      {"/Quiet", "[SOFTWARE\\Other]\n\"x\"=sz:\"y\"\n"},
  };
  test::ToolFolder folder;
  folder.Exits("DriverUninstaller2_5.exe", 0);
  folder.Exits("DriverUninstaller.exe", 0);
  const std::string program = folder.Dir() + "/UninstallTavrilonUSBCommunicator";
  std::filesystem::copy_file(UNINSTALLER_PROGRAM, program);

  for (const Case& c : cases) {
    // Must come before systemEnvironment(), which copies the environment as it is then; the child
    // learns the private XDG_CONFIG_DIRS only from that copy.
    test::MachineStore store(c.store);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QString::fromStdString(program), {c.sw});
    // A message box would wait for an answer that never comes.
    ASSERT_TRUE(process.waitForFinished(30000)) << c.sw;
    // Checked before the code, because exitCode() means nothing after a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.sw;
    EXPECT_EQ(process.exitCode(), 0) << c.sw;
  }
  // One folder serves all cases, so a tool started in any of them would have left a line here.
  EXPECT_TRUE(folder.Runs().empty());
}

}  // namespace
}  // namespace tavrilon::uninstaller
