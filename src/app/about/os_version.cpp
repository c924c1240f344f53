/*
 * Produces the operating system text, preferring an optional library loaded at run time.
 * GetOSVersionString loads it, calls its entry point and unloads it again; whenever that yields no
 * text, SystemVersionString builds one from uname and Qt.
 */
#include "app/about/os_version.h"

#include <sys/utsname.h>

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QSysInfo>
#include <array>

#include "foundation/format.h"
#include "foundation/user_interaction.h"

namespace tavrilon {

namespace {

// Shares the translation context of the About box, so these texts are looked up under "TAboutBox".
QString Tr(const char* text) { return QCoreApplication::translate("TAboutBox", text); }

// The library's entry: fills a UTF-16 buffer of `length` units, 0 on success.
using TGetOSVersionStringW = int (*)(char16_t* buffer, int length);
constexpr int kBufferUnits = 256;

}  // namespace

std::string SystemVersionString() {
  utsname u{};
  if (uname(&u) != 0) return Tr("Failed to get OS Version.").toStdString();
  // The bit count is the pointer size of this build, so 8-byte pointers give 64; it does not
  // describe the kernel.
  return Fmt(Tr("Running in %d bit mode under\r\n%s (%s %s)").toStdString(), static_cast<int>(sizeof(void*) * 8),
             QSysInfo::prettyProductName(), std::string(u.sysname), std::string(u.release));
}

std::string GetOSVersionString(const std::string& libraryPath) {
  std::string result;
  const QString path = libraryPath.empty()
                           ? QDir(QCoreApplication::applicationDirPath()).filePath(kOsVersionLibrary)
                           : QString::fromStdString(libraryPath);
  QLibrary lib(path);
  // A library that cannot be loaded is no error: there is no message and the fallback below
  // applies.
  if (lib.load()) {
    auto fn = reinterpret_cast<TGetOSVersionStringW>(lib.resolve("GetOSVersionStringW"));
    if (!fn) {
      UserInteraction()->MessageDlg(Tr("OS Version string DLL error: ").toStdString() + lib.errorString().toStdString(),
                                    TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    } else {
      std::array<char16_t, kBufferUnits> buffer{};
      if (fn(buffer.data(), kBufferUnits) == 0) {
        // At most the buffer: the library need not write a terminator.
        size_t n = 0;
        while (n < buffer.size() && buffer[n] != 0) ++n;
        result = QString::fromUtf16(buffer.data(), static_cast<qsizetype>(n)).toStdString();
      }
    }
    // The text has been copied into result by now; fn must not be called after this.
    lib.unload();
  }
  // Covers a failed load, a missing entry point, a nonzero return code and an empty buffer alike.
  if (result.empty()) result = SystemVersionString();
  return result;
}

}  // namespace tavrilon
