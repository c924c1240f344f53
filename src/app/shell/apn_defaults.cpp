/*
 * Fills gaps in an ini's access point section and reads its language id; the reading "*" stands
 * for a missing key.
 */
#include "app/shell/apn_defaults.h"

#include "foundation/config/custom_ini_file.h"

namespace tavrilon {

void CompleteApnSection(TVECustomIniFile& ini) {
  if (!ini.SectionExists(kApnSection)) ini.WriteString(kApnSection, kDefaultApnName, kDefaultApn);
  if (ini.ReadString(kApnSection, kDefaultApnName, "*") == "*")
    ini.WriteString(kApnSection, kDefaultApnName, kDefaultApn);
  // Only a key that is present is deleted.
  for (const char* retired : {"Kestrova", "Telenor"})
    if (ini.ReadString(kApnSection, retired, "*") != "*") ini.DeleteKey(kApnSection, retired);
}

int ReadLanguageId(TVECustomIniFile& ini) { return ini.ReadInteger("LANGUAGE", "ID", kDefaultLanguageId); }

}  // namespace tavrilon
