// Finding the office and the library that talks to it.  The program itself
// does not depend on the office's libraries: the bridge lives in
// libtavrilon_calclink, loaded when an office program is found.
#include "app/calc/calc_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
#include <QStringList>
#include <unistd.h>

#include <string>

#include "foundation/debug_output.h"

namespace tavrilon {

namespace {

using TUnoFactoryFn = TSpreadsheetAppFactory (*)(const TCalcOptions&);

constexpr const char* kBridgeLibrary = "libtavrilon_calclink.so";

// The bridge library beside the program, else where the build put it.
TUnoFactoryFn BridgeFactory() {
  static TUnoFactoryFn fn = []() -> TUnoFactoryFn {
    QStringList candidates{QDir(QCoreApplication::applicationDirPath()).filePath(kBridgeLibrary)};
#ifdef TAVRILON_CALCLINK_BUILD_PATH
    candidates << QString::fromUtf8(TAVRILON_CALCLINK_BUILD_PATH);
#endif
    for (const QString& path : candidates) {
      if (!QFileInfo::exists(path)) continue;
      // Loaded for the program's lifetime: the library is not unloaded.
      QLibrary lib(path);
      lib.setLoadHints(QLibrary::ResolveAllSymbolsHint);  // a missing symbol fails here, not in a call
      if (!lib.load()) {
        DebugOutputFmt("Calc link library not loaded: %s", lib.errorString().toStdString());
        continue;
      }
      if (auto sym = lib.resolve("TavrilonUnoCalcAppFactory")) return reinterpret_cast<TUnoFactoryFn>(sym);
    }
    return nullptr;
  }();
  return fn;
}

}  // namespace

std::string DefaultCalcPipeName() { return "tavrilon_calc_" + std::to_string(getuid()); }

bool OfficeHasCalc(const std::string& program) {
  // The office's own folder (the program on PATH is usually a link into it).
  const QString real = QFileInfo(QString::fromStdString(program)).canonicalFilePath();
  if (real.isEmpty()) return false;
  const QDir dir = QFileInfo(real).dir();
  // The Calc component, and a window system for the office to show it with
  // (an office built without one ends as soon as a document's window opens).
  return dir.exists(QStringLiteral("libsclo.so")) &&
         !dir.entryList({QStringLiteral("libvclplug_*.so")}, QDir::Files).isEmpty();
}

std::string FindOfficeProgram() {
  for (const char* name : {"soffice", "libreoffice"}) {
    const QString p = QStandardPaths::findExecutable(name);
    if (!p.isEmpty() && OfficeHasCalc(p.toStdString())) return p.toStdString();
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
