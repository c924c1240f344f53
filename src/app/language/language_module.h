// Language modules: a language is a Qt translation file beside the program,
// named as the program file with the language's 3-letter abbreviation (or its
// first 2 letters) as extension ("tavrilon.DEU", "tavrilon.DE"), plus two
// companion files "VELMOR_Common.<lang>" and "TavrilonComponents.<lang>".
// Installing a module makes every open window re-translate itself.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tavrilon {

// The languages of the choice: id, abbreviation, name.
struct TLanguageDef {
  int id;
  const char* abbreviation;
  const char* name;  // the caption of the language action
};
inline constexpr TLanguageDef kLanguages[] = {
    {1033, "ENU", "English"}, {1031, "DEU", "German"}, {1053, "SVE", "Swedish"},
    {1034, "ESP", "Spanish"}, {1040, "ITA", "Italian"}};

// The abbreviation of a language id ("DEU" for 1031); "" for any other id.
std::string LanguageAbbreviation(int locale);
// The row of the table for an id; English for an id not listed.
const TLanguageDef& LanguageOf(int locale);
// The program file with everything after the last "." of its file name
// replaced by the abbreviation; appended after a "." when the name has none.
std::string LanguageModuleName(const std::string& programFile, const std::string& abbreviation);

struct TLanguageEnv {
  // The program's full file name; its folder holds the modules.
  std::string programFile;
  // The per-program language override (the settings store's DefaultLocale).
  std::function<std::string()> readOverride;
  std::function<void(const std::string&)> writeOverride;
  // The user's interface language ("DEU"), used for the companions without an override.
  std::string uiLanguage;
  // Told of each module file that exists but does not read as a whole
  // translation file: it is not loaded, as if it were missing.
  std::function<void(const std::string&)> refused;
};
// The environment of the running program (its file, the settings store, the
// system's interface language).
TLanguageEnv ProgramLanguageEnv();

// True when `data` reads as a whole Qt translation file: its header, every
// section within the file and the sections ending with it, the texts and
// their index present (the header alone is an empty module), every message whole, indexed, and matching the hash
// it is indexed by, and the context table's links inside it.  A file cut or
// damaged anywhere is refused here instead of being read out of bounds at a
// later look-up.
bool TranslationFileIsWhole(const unsigned char* data, size_t size);

// Locale 0: unloads the modules and writes the override "EN".  Otherwise
// loads the language's module (3 letters, else 2), makes it the program's,
// writes the override with the abbreviation used and loads the companions.
// Returns the loaded module's file, "" when none was loaded (nothing changes
// then).  A missing companion is skipped; so is a damaged module or
// companion, which is told to env.refused.
std::string LoadLanguageModule(int locale, const TLanguageEnv& env);
void LoadCompanionResourceModules(const TLanguageEnv& env);
void UnloadCompanionResourceModules();
// Unloads everything (the program's end, tests).
void UnloadLanguageModules();
// The files of the loaded module and companions.
std::vector<std::string> LoadedLanguageFiles();

}  // namespace tavrilon
