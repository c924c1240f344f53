// The meta-object code of the test objects is generated for this file's header.
#include "config_test_objects.h"

namespace tavrilon::test {

void TDefinedThing::WriteDefinedProperties(TVEWriter& w) const {
  if (!extra) return;
  w.WriteStr("Extra");
  WritePersistent(w, *extra);
}

bool TDefinedThing::IsDefinedProperty(const std::string& name) const { return name == "Extra"; }

std::function<void(QObject&)> TDefinedThing::ReadDefinedProperty(const std::string&,
                                                                 TVEReader& r) const {
  auto thing = std::make_shared<TSmallThing>();
  ReadPersistent(r, *thing);
  return [thing](QObject& o) { static_cast<TDefinedThing&>(o).extra = thing; };
}

}  // namespace tavrilon::test
