// Shared main of the test executables: a private HOME and XDG folders for the run,
// the program's application object, offscreen (TAVRILON_TEST_QPA names another platform), then
// GoogleTest.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/app_routines.h"
#include "foundation/application.h"
#include "test_support.h"

namespace tavrilon::test {
std::string& TempHomeStorage();
}

int main(int argc, char** argv) {
  // As the program does: a lost peer is an error to report, never a signal.
  tavrilon::IgnoreBrokenPipeSignal();
  std::string base = std::filesystem::temp_directory_path().string() + "/tavrilon-test-XXXXXX";
  if (!mkdtemp(base.data())) return 2;
  tavrilon::test::TempHomeStorage() = base;
  for (const char* sub : {"config", "data", "cache", "etc", "runtime", "Documents", "tmp"})
    std::filesystem::create_directories(base + "/" + sub);
  std::filesystem::permissions(base + "/runtime", std::filesystem::perms::owner_all);
  setenv("HOME", base.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (base + "/etc").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (base + "/Documents").c_str(), 1);
  setenv("TMP", (base + "/tmp").c_str(), 1);
  setenv("TMPDIR", (base + "/tmp").c_str(), 1);
  // Offscreen, unless a test program that needs a real X server asks for one.
  const char* platform = std::getenv("TAVRILON_TEST_QPA");
  setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);

  int rc;
  {
    // The program's application object: errors leaving event handlers are
    // shown and the run goes on, as in the program.
    tavrilon::TVEApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return rc;
}
