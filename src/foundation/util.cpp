/*
 * Supplies environment folders, temporary paths, plain ASCII output and a deferred call. Temporary
 * paths all hang on one folder, which the first request creates and later ones reuse through a
 * function-local static. Both stream writers pass their text through the same ASCII reduction,
 * while the deferred call gets a thread of its own.
 */
#include "foundation/util.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

#include "foundation/exceptions.h"
#include "foundation/invoke.h"
#include "foundation/thread.h"

namespace tavrilon {

std::string TVEUtil::GetEnv(const std::string& envVar) {
  const char* v = std::getenv(envVar.c_str());
  std::string s = v ? v : "";
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

const std::string& TVEUtil::PrivateTempFolder() {
  static std::once_flag once;
  static std::string folder;
  // If the lambda throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    std::string base;
    for (const char* var : {"TMP", "TMPDIR"}) {
      const char* v = std::getenv(var);
      if (v && *v) {
        base = v;
        break;
      }
    }
    if (base.empty()) base = "/tmp";
    // A base of "/" becomes empty here, so the template starts with "/tavrilon-".
    if (base.back() == '/') base.pop_back();
    std::string tmpl = base + "/tavrilon-XXXXXX";
    if (!mkdtemp(tmpl.data())) throw EFileError("Cannot create a temporary folder in " + base);
    folder = tmpl + "/";
  });
  return folder;
}

std::string TVEUtil::TempFileName(const std::string& fileName) { return PrivateTempFolder() + fileName; }

// A two-byte "é" gives one "?", so the result never outgrows the reserved size.
std::string AsciiOnly(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += '?';
      // one "?" per character: skip the continuation bytes of a UTF-8 sequence
      while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

void StreamWriteString(std::ostream& stream, std::string_view s) {
  if (s.empty()) return;
  std::string a = AsciiOnly(s);
  stream.write(a.data(), static_cast<std::streamsize>(a.size()));
}

void StreamWriteString(QIODevice& stream, std::string_view s) {
  if (s.empty()) return;
  std::string a = AsciiOnly(s);
  stream.write(a.data(), static_cast<qint64>(a.size()));
}

void Resynchronize(std::function<void()> proc) {
  // The closure owns `proc`, which may therefore outlive the caller's scope.
  TVEThread::Spawn("Resynchronize", [proc = std::move(proc)](TVEThread&) {
    EndInvoke(BeginInvoke(proc));
  });
}

}  // namespace tavrilon
