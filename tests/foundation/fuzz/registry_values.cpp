// Fuzz target for the typed reads of the settings store: integers, texts,
// switches, date-times, fonts, streams and window rectangles read from a user
// and a machine store whose files come from the input, then values written and
// read back.
//
// Input: the user's store file, "|MACHINE|", the machine's store file,
// "|WRITE|", then the bytes of the values written (and the screen size).
#include <QBuffer>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "foundation/settings_registry.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <typename Fn>
void Guarded(Fn&& fn) {
  try {
    fn();
  } catch (const ERegistryException&) {
    // a value of another type or size: the error the caller handles
  }
}

// A window rectangle the store gives back: the default, or one of the
// default's size inside the integer range (and starting on the screen).
void CheckPlaced(const TRect& r, const TRect& def, const TPoint& screen) {
  if (r == def) return;
  Check(int64_t{r.Right} - r.Left == int64_t{def.Right} - def.Left);
  Check(int64_t{r.Bottom} - r.Top == int64_t{def.Bottom} - def.Top);
  Check(r.Left >= 0 && r.Top >= 0);
  if (screen.X > 0) Check(r.Left < screen.X);
  if (screen.Y > 0) Check(r.Top < screen.Y);
}

void ReadAll(TTRRegistry& reg, const std::string& subDir, const TRect& def, const TPoint& screen) {
  std::vector<std::string> names;
  reg.ListValues(TRootKey::CurrentUser, names, subDir);
  std::vector<std::string> machine;
  reg.ListValues(TRootKey::LocalMachine, machine, subDir);
  names.insert(names.end(), machine.begin(), machine.end());
  std::vector<std::string> keys;
  reg.ListKeys(keys, subDir);
  for (size_t i = 0; i < names.size() && i < 32; ++i) {
    const std::string& name = names[i];
    Guarded([&] {
      int32_t v = 0;
      reg.GetSettings(name, v, subDir);
    });
    Guarded([&] {
      std::string v;
      reg.GetSettings(name, v, subDir);
    });
    Guarded([&] {
      bool v = false;
      reg.GetSettings(name, v, subDir);
    });
    Guarded([&] {
      TDateTime v = 0;
      reg.GetSettings(name, v, subDir);
    });
    Guarded([&] {
      // A font is found by its ".Name" value.
      TFontValue font;
      const size_t dot = name.rfind('.');
      reg.GetSettings(dot == std::string::npos ? name : name.substr(0, dot), font, subDir);
    });
    Guarded([&] {
      QByteArray content;
      QBuffer buffer(&content);
      buffer.open(QIODevice::ReadWrite);
      if (reg.GetSettings(name, buffer, static_cast<int>(i * 7), subDir))
        Check(content.size() <= static_cast<qsizetype>(i * 7));
    });
    Guarded([&] {
      qint64 seen = -1;
      reg.GetSettings(name, [&](QIODevice& s) { seen = s.size(); }, subDir);
      Check(seen >= 0 && seen <= TTRRegistry::kStreamProcLimit);
    });
    if (subDir == "Wnds") Guarded([&] { CheckPlaced(reg.GetWindowSettings(name, def), def, screen); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  SettingsStorePaths paths;
  paths.user = FuzzFolder() + "/settings.reg";
  paths.machine = FuzzFolder() + "/machine.reg";
  WriteFuzzFile(paths.user, in.Until("|MACHINE|"));
  WriteFuzzFile(paths.machine, in.Until("|WRITE|"));

  TTRRegistry reg(TTRRegistry::kAppName, paths);
  const TPoint screen{static_cast<int32_t>(in.Word() % 4096), static_cast<int32_t>(in.Word() % 4096)};
  reg.SetScreenSizeSource([screen] { return screen; });
  const TRect def{static_cast<int32_t>(in.Long()), static_cast<int32_t>(in.Long()),
                  static_cast<int32_t>(in.Long()), static_cast<int32_t>(in.Long())};
  for (const char* sub : {"", "Wnds", "\\Fonts"}) ReadAll(reg, sub, def, screen);

  // Values written read back as they were.
  const std::string name = in.PieceText();
  const int32_t number = static_cast<int32_t>(in.Long());
  reg.SetSettings(name, number);
  int32_t n = number ^ 1;
  Check(reg.GetSettings(name, n) && n == number);

  const std::string text = in.PieceText();
  reg.SetSettings(name, text, "\\Texts");
  std::string t;
  Check(reg.GetSettings(name, t, "\\Texts") && t == text);

  uint64_t bits = static_cast<uint64_t>(in.Long()) | static_cast<uint64_t>(in.Long()) << 32;
  double when;
  std::memcpy(&when, &bits, sizeof when);
  reg.SetSettings(name, TDateTime(when), "\\Times");
  TDateTime w = 0;
  Check(reg.GetSettings(name, w, "\\Times"));
  Check(std::memcmp(&w, &when, sizeof w) == 0);

  TFontValue font;
  font.Name = in.PieceText();
  font.Height = static_cast<int32_t>(in.Word()) - 0x8000;
  font.Color = static_cast<int32_t>(in.Long());
  font.Style = TFontStyles::FromBits(in.Byte() & 0x0F);
  reg.SetSettings(name, font, "\\Fonts");
  TFontValue f;
  Check(reg.GetSettings(name, f, "\\Fonts") && f == font);

  const ByteSpan blob = in.Piece();
  reg.SetSettings(name, [&](QIODevice& s) { s.write(reinterpret_cast<const char*>(blob.data()), blob.size()); },
                  "\\Streams");
  QByteArray back;
  Check(reg.GetSettings(name, [&](QIODevice& s) { back = s.readAll(); }, "\\Streams"));
  Check(back == QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size())));

  const TRect stored{static_cast<int32_t>(in.Long()), static_cast<int32_t>(in.Long()), 0, 0};
  reg.SetWindowSettings(name, stored);
  CheckPlaced(reg.GetWindowSettings(name, def), def, screen);

  RemoveFuzzFile(paths.user);
  RemoveFuzzFile(paths.machine);
  return 0;
}
