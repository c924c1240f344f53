/*
 * Looks up the language id in an ini object the caller supplies.
 */
#include "app/shell/settings_ini.h"

#include "foundation/config/custom_ini_file.h"

namespace tavrilon {

int ReadLanguageId(TVECustomIniFile& ini) { return ini.ReadInteger("LANGUAGE", "ID", kDefaultLanguageId); }

}  // namespace tavrilon
