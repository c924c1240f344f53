#include "app/language/language_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/settings_registry.h"
#include "params/device_features.h"

namespace tavrilon {

namespace {

// A translation file held in memory: QTranslator reads it from there, so
// exactly the named file is used (its own loader would try other names).
struct TLoaded {
  std::string file;
  QByteArray data;
  std::unique_ptr<QTranslator> translator;
};

std::unique_ptr<TLoaded>& MainModule() {
  static std::unique_ptr<TLoaded> m;
  return m;
}

std::vector<std::unique_ptr<TLoaded>>& Companions() {
  static std::vector<std::unique_ptr<TLoaded>> list;
  return list;
}

uint32_t Read32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t Read16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }

// The layout of a translation file as Qt's lrelease writes it.
constexpr unsigned char kQmMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                        0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
enum : unsigned char { kContexts = 0x2f, kHashes = 0x42, kMessages = 0x69, kNumerusRules = 0x88, kLanguage = 0xa7 };
enum : unsigned char { kEnd = 1, kTranslation = 3, kObsolete1 = 5, kSourceText = 6, kContext = 7, kComment = 8 };

struct TSpan {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// The hash a message is indexed by: Qt's ELF hash of its source text and comment.
uint32_t ElfHash(const unsigned char* text, size_t size, uint32_t h = 0) {
  for (size_t i = 0; i < size; ++i) {
    h = (h << 4) + text[i];
    const uint32_t g = h & 0xF0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

struct TMessage {
  size_t end = 0;  // just after its end mark
  bool hasSource = false;
  uint32_t hash = 0;
};

// One message from `offset`: its fields inside the messages, up to its end mark.
std::optional<TMessage> ReadMessage(const TSpan& messages, size_t offset) {
  size_t at = offset;
  TSpan source, comment;
  bool hasSource = false;
  for (;;) {
    if (at >= messages.size) return std::nullopt;
    const unsigned char tag = messages.data[at++];
    switch (tag) {
      case kEnd: {
        TMessage m;
        m.end = at;
        m.hasSource = hasSource;
        m.hash = ElfHash(comment.data, comment.size, ElfHash(source.data, source.size));
        if (m.hash == 0) m.hash = 1;
        return m;
      }
      case kObsolete1:
        if (messages.size - at < 4) return std::nullopt;
        at += 4;
        break;
      case kTranslation:
      case kSourceText:
      case kContext:
      case kComment: {
        if (messages.size - at < 4) return std::nullopt;
        const uint32_t length = Read32(messages.data + at);
        at += 4;
        if (length > messages.size - at) return std::nullopt;
        if (tag == kTranslation && (length & 1)) return std::nullopt;  // UTF-16 text
        if (tag == kSourceText) {
          source = {messages.data + at, length};
          hasSource = true;
        }
        if (tag == kComment) comment = {messages.data + at, length};
        at += length;
        break;
      }
      default:
        return std::nullopt;
    }
  }
}

// The context table: a bucket count, the buckets' links, and lists of
// length-prefixed names each ended by a 0.
bool ContextsAreWhole(const TSpan& contexts) {
  if (contexts.size < 2) return false;
  const size_t buckets = Read16(contexts.data);
  if (buckets == 0 || 2 + 2 * buckets > contexts.size) return false;
  for (size_t b = 0; b < buckets; ++b) {
    const size_t link = Read16(contexts.data + 2 + 2 * b);
    if (link == 0) continue;
    size_t at = 2 + 2 * buckets + 2 * link;
    for (;;) {
      if (at >= contexts.size) return false;
      const size_t length = contexts.data[at++];
      if (length == 0) break;
      if (length > contexts.size - at) return false;
      at += length;
    }
  }
  return true;
}

std::unique_ptr<TLoaded> LoadFile(const std::string& fileName, const TLanguageEnv& env) {
  QFile f(QString::fromStdString(fileName));
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  auto m = std::make_unique<TLoaded>();
  m->file = fileName;
  m->data = f.readAll();
  m->translator = std::make_unique<QTranslator>();
  const auto* bytes = reinterpret_cast<const uchar*>(m->data.constData());
  if (f.error() != QFileDevice::NoError || !TranslationFileIsWhole(bytes, static_cast<size_t>(m->data.size())) ||
      !m->translator->load(bytes, static_cast<int>(m->data.size()))) {
    if (env.refused) env.refused(fileName);
    return nullptr;
  }
  QCoreApplication::installTranslator(m->translator.get());
  return m;
}

void Unload(std::unique_ptr<TLoaded>& m) {
  if (!m) return;
  QCoreApplication::removeTranslator(m->translator.get());
  m.reset();
}

std::string Folder(const std::string& programFile) {
  return std::filesystem::path(programFile).parent_path().string();
}

}  // namespace

bool TranslationFileIsWhole(const unsigned char* data, size_t size) {
  if (!data || size < sizeof kQmMagic || !std::equal(std::begin(kQmMagic), std::end(kQmMagic), data)) return false;
  TSpan hashes, messages, contexts;
  bool haveHashes = false, haveMessages = false, haveContexts = false, haveLanguage = false, haveNumerus = false;
  size_t at = sizeof kQmMagic;
  // Sections (a tag and a 32-bit length) follow each other up to the file's end.
  while (at < size) {
    if (size - at < 5) return false;
    const unsigned char tag = data[at];
    const uint32_t length = Read32(data + at + 1);
    at += 5;
    if (tag == 0 || length > size - at) return false;
    const TSpan span{data + at, length};
    if (tag == kHashes) hashes = span, haveHashes = true;
    if (tag == kMessages) messages = span, haveMessages = true;
    if (tag == kContexts) contexts = span, haveContexts = true;
    if (tag == kLanguage) haveLanguage = true;
    if (tag == kNumerusRules) haveNumerus = true;
    at += length;
  }
  // The header alone is an empty module.  Otherwise a module has texts, and
  // a file that names its language carries its plural rules.
  if (at == sizeof kQmMagic) return true;
  if (!haveHashes || !haveMessages || (haveLanguage && !haveNumerus)) return false;
  // The message index: (hash, offset) pairs, each offset a whole message
  // whose source text and comment give its hash.
  if (hashes.size % 8 != 0) return false;
  std::vector<size_t> starts;
  starts.reserve(hashes.size / 8);
  for (size_t i = 0; i < hashes.size; i += 8) {
    const uint32_t offset = Read32(hashes.data + i + 4);
    const auto m = ReadMessage(messages, offset);
    if (!m || (m->hasSource && m->hash != Read32(hashes.data + i))) return false;
    starts.push_back(offset);
  }
  // The messages, one after another to the section's end, each indexed.
  std::sort(starts.begin(), starts.end());
  for (size_t next = 0; next < messages.size;) {
    if (!std::binary_search(starts.begin(), starts.end(), next)) return false;
    next = ReadMessage(messages, next)->end;
  }
  return !haveContexts || ContextsAreWhole(contexts);
}

std::string LanguageAbbreviation(int locale) {
  for (const auto& l : kLanguages)
    if (l.id == locale) return l.abbreviation;
  return {};
}

const TLanguageDef& LanguageOf(int locale) {
  for (const auto& l : kLanguages)
    if (l.id == locale) return l;
  return kLanguages[0];
}

std::string LanguageModuleName(const std::string& programFile, const std::string& abbreviation) {
  const size_t slash = programFile.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = programFile.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return programFile + "." + abbreviation;
  return programFile.substr(0, dot + 1) + abbreviation;
}

TLanguageEnv ProgramLanguageEnv() {
  TLanguageEnv env;
  env.programFile = QCoreApplication::applicationFilePath().toStdString();
  env.readOverride = [] {
    auto reg = SettingsRegistry();
    return reg ? reg->DefaultLocale() : std::string();
  };
  env.writeOverride = [](const std::string& v) {
    if (auto reg = SettingsRegistry()) reg->SetDefaultLocale(v);
  };
  const QString lang = QLocale::system().uiLanguages().value(0).left(2).toLower();
  for (const auto& [code, abbreviation] : {std::pair{"en", "ENU"}, {"de", "DEU"}, {"sv", "SVE"}, {"es", "ESP"},
                                           {"it", "ITA"}})
    if (lang == QLatin1String(code)) env.uiLanguage = abbreviation;
  return env;
}

std::string LoadLanguageModule(int locale, const TLanguageEnv& env) {
  if (locale == 0) {
    UnloadLanguageModules();
    if (env.writeOverride) env.writeOverride("EN");
    return {};
  }
  std::string abbreviation = LanguageAbbreviation(locale);
  if (abbreviation.empty()) return {};
  auto module = LoadFile(LanguageModuleName(env.programFile, abbreviation), env);
  if (!module) {
    abbreviation = abbreviation.substr(0, 2);
    module = LoadFile(LanguageModuleName(env.programFile, abbreviation), env);
  }
  if (!module) return {};
  Unload(MainModule());
  MainModule() = std::move(module);
  if (env.writeOverride) env.writeOverride(abbreviation);
  LoadCompanionResourceModules(env);
  // Installing the module has re-translated every existing window; the
  // feature names, built from texts once, are built again.
  InitDeviceFeatureNames();
  return MainModule()->file;
}

void LoadCompanionResourceModules(const TLanguageEnv& env) {
  UnloadCompanionResourceModules();
  std::string language = env.readOverride ? env.readOverride() : std::string();
  if (language.empty()) language = env.uiLanguage;
  if (language.empty()) return;
  const std::string folder = Folder(env.programFile);
  for (const char* name : {"VELMOR_Common", "TavrilonComponents"}) {
    const std::string base = (folder.empty() ? std::string() : folder + "/") + name + ".";
    auto m = LoadFile(base + language, env);
    if (!m && language.size() > 2) m = LoadFile(base + language.substr(0, 2), env);
    if (m) Companions().push_back(std::move(m));
  }
}

void UnloadCompanionResourceModules() {
  for (auto& m : Companions()) Unload(m);
  Companions().clear();
}

void UnloadLanguageModules() {
  UnloadCompanionResourceModules();
  Unload(MainModule());
  // The feature names are built again in the program's own words.
  InitDeviceFeatureNames();
}

std::vector<std::string> LoadedLanguageFiles() {
  std::vector<std::string> list;
  if (MainModule()) list.push_back(MainModule()->file);
  for (const auto& m : Companions()) list.push_back(m->file);
  return list;
}

}  // namespace tavrilon
