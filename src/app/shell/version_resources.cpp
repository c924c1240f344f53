#include "app/shell/version_resources.h"

#include "app/version_table.h"
#include "foundation/config/bind_vars.h"

namespace tavrilon {

std::string VersionField(TVersionResources field) {
  const auto i = static_cast<size_t>(field);
  return i < std::size(generated::kVersionFields) ? generated::kVersionFields[i] : std::string();
}

std::string ApplicationTitle() {
  return VersionField(TVersionResources::vrProductName) + " " + VersionField(TVersionResources::vrFileVersion);
}

std::string ExpandVersionTemplate(const std::string& text) {
  TVEBindVars vars([](std::string& out, const std::string& name) {
    const int v = TVEEnum<TVersionResources>::FromStr(name);
    if (v >= 0) out += VersionField(static_cast<TVersionResources>(v));
  });
  return vars.Process(text);
}

}  // namespace tavrilon
