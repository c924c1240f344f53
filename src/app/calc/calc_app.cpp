// Finding the office and the library that talks to it.  The program itself
// does not depend on the office's libraries: the bridge lives in
// libtavrilon_calclink, loaded when an office program is found.
#include "app/calc/calc_app.h"

#include <QStandardPaths>
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/debug_output.h"

namespace tavrilon {

namespace {

using TUnoFactoryFn = TSpreadsheetAppFactory (*)(const TCalcOptions&);

constexpr const char* kBridgeLibrary = "libtavrilon_calclink.so";

// The bridge library beside the program, else where the build put it.
TUnoFactoryFn BridgeFactory() {
  static TUnoFactoryFn fn = [] () -> TUnoFactoryFn {
    std::vector<std::string> candidates;
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      std::string dir(exe, static_cast<size_t>(n));
      candidates.push_back(dir.substr(0, dir.rfind('/') + 1) + kBridgeLibrary);
    }
#ifdef TAVRILON_CALCLINK_BUILD_PATH
    candidates.push_back(TAVRILON_CALCLINK_BUILD_PATH);
#endif
    for (const std::string& path : candidates) {
      if (access(path.c_str(), R_OK) != 0) continue;
      void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!lib) {
        DebugOutputFmt("Calc link library not loaded: %s", dlerror());
        continue;
      }
      if (void* sym = dlsym(lib, "TavrilonUnoCalcAppFactory")) return reinterpret_cast<TUnoFactoryFn>(sym);
    }
    return nullptr;
  }();
  return fn;
}

}  // namespace

std::string DefaultCalcPipeName() { return "tavrilon_calc_" + std::to_string(getuid()); }

std::string FindOfficeProgram() {
  for (const char* name : {"soffice", "libreoffice"}) {
    const QString p = QStandardPaths::findExecutable(name);
    if (!p.isEmpty()) return p.toStdString();
  }
  return {};
}

TSpreadsheetAppFactory CalcAppFactory(TCalcOptions options) {
  TUnoFactoryFn fn = BridgeFactory();
  return fn ? fn(options) : TSpreadsheetAppFactory();
}

TSpreadsheetAppFactory InstalledCalcAppFactory() {
  TCalcOptions o;
  o.program = FindOfficeProgram();
  if (o.program.empty()) return {};
  o.pipeName = DefaultCalcPipeName();
  return CalcAppFactory(std::move(o));
}

}  // namespace tavrilon
