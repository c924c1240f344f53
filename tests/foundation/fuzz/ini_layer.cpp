// Fuzz target for the ini layer: text ini files, the typed reads and writes of
// every ini file, the settings-store and layered ini files, string lists as
// text and comma text, and the ini-based property persistence with its include
// and exclude patterns.  The first byte picks the part; the rest is its input.
// Beyond "no crash", what is written reads back as it was.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/config/atomic_file.h"
#include "foundation/config/config_ini_file.h"
#include "foundation/config/custom_config.h"
#include "foundation/config/ini_file.h"
#include "foundation/config/registry_ini_file.h"
#include "foundation/config/string_list.h"
#include "foundation/exceptions.h"
#include "fuzz_font.h"
#include "fuzz_support.h"

namespace tavrilon::fuzz {

class IniThing : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(double Ratio MEMBER ratio)
  Q_PROPERTY(bool Enabled MEMBER enabled)
  Q_PROPERTY(TKind Kind MEMBER kind)
  Q_PROPERTY(QStringList Lines MEMBER lines)
  Q_PROPERTY(tavrilon::fuzz::FuzzFont* Font READ Font CONSTANT)

 public:
  enum TKind { tkNone, tkShock, tkClimate };
  Q_ENUM(TKind)

  FuzzFont* Font() { return &font; }

  int count = 7;
  QString caption = "Caption";
  double ratio = 0.5;
  bool enabled = true;
  TKind kind = tkShock;
  QStringList lines = {"one", "two"};
  FuzzFont font;
};

}  // namespace tavrilon::fuzz

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string Folder() { return FuzzFolder(); }

// A name the ini syntax can hold: letters, digits, '_' and '.', never empty.
std::string SafeName(std::string_view raw) {
  std::string out;
  for (char c : raw)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') out += c;
  return out.empty() ? std::string("K") : out;
}

// A value an ini line can hold: one line of printable text or tabs (blanks and
// quotes at its ends included: the writer quotes what the reader would change).
std::string SafeValue(std::string_view raw) {
  std::string out;
  for (char c : raw)
    if ((static_cast<unsigned char>(c) >= ' ' || c == '\t') && c != 0x7F) out += c;
  return out;
}

// Everything a reader of settings asks of an ini file.
void ReadEverything(TVECustomIniFile& ini) {
  TVEStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count() && i < 32; ++i) {
    const std::string section = sections[i];
    TVEStringList values, keys, subs;
    ini.ReadSectionValues(section, values);
    ini.ReadSection(section, keys);
    ini.ReadSubSections(section, subs, i & 1);
    (void)ini.SectionExists(section);
    for (int k = 0; k < keys.Count() && k < 32; ++k) {
      const std::string& key = keys[k];
      (void)ini.ValueExists(section, key);
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, -1);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadFloat(section, key, 0.5);
      (void)ini.ReadDateTime(section, key, 1.5);
      (void)ini.ReadBinaryStream(section, key);
    }
  }
}

// Typed writes read back as they were written.
void WriteAndReadBack(TVECustomIniFile& ini, FuzzInput& in) {
  const std::string section = SafeName(in.PieceText());
  const std::string ident = SafeName(in.PieceText());
  const std::string value = SafeValue(in.PieceText());
  ini.WriteString(section, ident, value);
  Check(ini.ReadString(section, ident, "<none>") == value);

  const int32_t i = static_cast<int32_t>(in.Long());
  ini.WriteInteger(section, ident + "I", i);
  Check(ini.ReadInteger(section, ident + "I", i ^ 1) == i);

  uint64_t bits = static_cast<uint64_t>(in.Long()) | static_cast<uint64_t>(in.Long()) << 32;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  if (std::isfinite(d)) {
    ini.WriteFloat(section, ident + "F", d);
    const double back = ini.ReadFloat(section, ident + "F", std::nan(""));
    Check(back == d);
  }

  // Date-times from the year 1900 to 9999 keep their second.
  const double dt = static_cast<double>(in.Long() % 2958465u) + (in.Word() % 1000) / 1000.0;
  if (dt >= 1) {
    ini.WriteDateTime(section, ident + "T", dt);
    const double back = ini.ReadDateTime(section, ident + "T", -1);
    Check(std::fabs(back - dt) < 1.001 / 86400);
  }

  const ByteSpan blob = in.Piece();
  ini.WriteBinaryStream(section, ident + "B", blob);
  const Bytes back = ini.ReadBinaryStream(section, ident + "B");
  Check(back == Bytes(blob.begin(), blob.end()));
}

void TextIniFile(FuzzInput& in) {
  const std::string path = Folder() + "/text.ini";
  const ByteSpan text = in.Until("|WRITE|");
  WriteFuzzFile(path, text);
  std::string saved;
  {
    TVEIniFile ini(path);
    ReadEverything(ini);
    saved = ini.Text();
    WriteAndReadBack(ini, in);
    saved = ini.Text();
    ini.UpdateFile();
  }
  // What was written is what a new reader of the file sees.
  TVEIniFile again(path);
  Check(again.Text() == saved);
  RemoveFuzzFile(path);
}

void RegistryIniFile(FuzzInput& in) {
  SettingsStorePaths paths;
  paths.user = Folder() + "/user.reg";
  paths.machine = Folder() + "/machine.reg";
  WriteFuzzFile(paths.user, in.Until("|MACHINE|"));
  WriteFuzzFile(paths.machine, in.Until("|WRITE|"));
  const std::string key = "\\Software\\Kestrova AB\\TavriLon\\5.9\\Settings";
  for (TRootKey root : {TRootKey::LocalMachine, TRootKey::CurrentUser}) {
    TVERegistryIniFile ini(root, key, paths);
    ReadEverything(ini);
  }
  TVERegistryIniFile ini(TRootKey::CurrentUser, key, paths);
  WriteAndReadBack(ini, in);
  RemoveFuzzFile(paths.user);
  RemoveFuzzFile(paths.machine);
}

void LayeredIniFile(FuzzInput& in) {
  const std::string parentPath = Folder() + "/parent.ini";
  const std::string childPath = Folder() + "/child.ini";
  WriteFuzzFile(parentPath, in.Until("|CHILD|"));
  WriteFuzzFile(childPath, in.Until("|WRITE|"));
  auto parent = TVEConfigIniFileEx::Create(parentPath, std::make_unique<TVEIniFile>(parentPath));
  auto child = TVEConfigIniFileEx::Create(childPath, std::make_unique<TVEIniFile>(childPath), parent);
  ReadEverything(*child);
  (void)child->ToString();
  WriteAndReadBack(*child, in);
  RemoveFuzzFile(parentPath);
  RemoveFuzzFile(childPath);
}

void StringLists(FuzzInput& in) {
  const std::string text = in.Text(in.Left());
  TVEStringList list;
  list.SetText(text);
  TVEStringList again;
  again.SetText(list.Text());
  Check(again == list);

  TVEStringList comma;
  comma.SetCommaText(text);
  TVEStringList back;
  back.SetCommaText(comma.CommaText());
  Check(back == comma);
  // Any list survives its comma text, not only one read from a comma text.
  TVEStringList fromText;
  fromText.SetCommaText(list.CommaText());
  Check(fromText == list);
  for (int i = 0; i < list.Count() && i < 32; ++i) {
    (void)list.Names(i);
    (void)list.ValueFromIndex(i);
    (void)list.IndexOfName(list.Names(i));
  }
}

TVEStringList Patterns(FuzzInput& in) {
  TVEStringList lines;
  lines.SetText(in.PieceText());
  return lines;
}

void PropertyPersistence(FuzzInput& in) {
  const std::string path = Folder() + "/props.ini";
  const std::string copyPath = Folder() + "/copy.ini";
  const std::string againPath = Folder() + "/again.ini";
  const TVEStringList include = Patterns(in);
  const TVEStringList exclude = Patterns(in);
  const std::string section = SafeName(in.PieceText());
  WriteFuzzFile(path, in.Rest());
  RemoveFuzzFile(copyPath);
  RemoveFuzzFile(againPath);

  auto config = [&](const std::string& file) {
    auto c = std::make_unique<TVECustomConfigIniFile>();
    c->SetFileName(file);
    c->SetIncludePropertyNames(include);
    c->SetExcludePropertyNames(exclude);
    c->SetSkipWriteIfNotModified(false);
    return c;
  };
  try {
    IniThing loaded;
    config(path)->Load(loaded, section);
    // What was loaded saves and loads back to the same stored text.
    config(copyPath)->Save(loaded, section);
    IniThing again;
    config(copyPath)->Load(again, section);
    config(againPath)->Save(again, section);
    const auto a = ReadWholeFile(copyPath);
    const auto b = ReadWholeFile(againPath);
    Check(a.has_value() == b.has_value());
    if (a) Check(*a == *b);
  } catch (const Exception&) {
    // A pattern that is no regular expression, or a file that cannot be written.
  }
  RemoveFuzzFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  switch (in.Byte() % 5) {
    case 0: TextIniFile(in); break;
    case 1: RegistryIniFile(in); break;
    case 2: LayeredIniFile(in); break;
    case 3: StringLists(in); break;
    case 4: PropertyPersistence(in); break;
  }
  return 0;
}

#include "ini_layer.moc"
