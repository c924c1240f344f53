#include "app/language/language_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>
#include <filesystem>
#include <memory>

#include "foundation/settings_registry.h"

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

std::unique_ptr<TLoaded> LoadFile(const std::string& fileName) {
  QFile f(QString::fromStdString(fileName));
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  auto m = std::make_unique<TLoaded>();
  m->file = fileName;
  m->data = f.readAll();
  m->translator = std::make_unique<QTranslator>();
  if (!m->translator->load(reinterpret_cast<const uchar*>(m->data.constData()), static_cast<int>(m->data.size())))
    return nullptr;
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
    UnloadCompanionResourceModules();
    Unload(MainModule());
    if (env.writeOverride) env.writeOverride("EN");
    return {};
  }
  std::string abbreviation = LanguageAbbreviation(locale);
  if (abbreviation.empty()) return {};
  auto module = LoadFile(LanguageModuleName(env.programFile, abbreviation));
  if (!module) {
    abbreviation = abbreviation.substr(0, 2);
    module = LoadFile(LanguageModuleName(env.programFile, abbreviation));
  }
  if (!module) return {};
  Unload(MainModule());
  MainModule() = std::move(module);
  if (env.writeOverride) env.writeOverride(abbreviation);
  LoadCompanionResourceModules(env);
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
    auto m = LoadFile(base + language);
    if (!m && language.size() > 2) m = LoadFile(base + language.substr(0, 2));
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
}

std::vector<std::string> LoadedLanguageFiles() {
  std::vector<std::string> list;
  if (MainModule()) list.push_back(MainModule()->file);
  for (const auto& m : Companions()) list.push_back(m->file);
  return list;
}

}  // namespace tavrilon
