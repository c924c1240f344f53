// The program's registries of links and protocols, filled at start-up by the
// built-in components and read by session contexts to make what a connection
// configuration names.
#pragma once

#include <string>
#include <vector>

#include "comm/interfaces.h"
#include "comm/links/class_registry.h"

namespace tavrilon {

class TLinkRegistry : public TTRCustomRegistry<ILink> {
 public:
  void RegisterLink(const std::string& name, Factory factory) { Register(name, std::move(factory)); }
  void UnregisterLink(const std::string& name) { Unregister(name); }
  // A new link of that name (ERegistryError "Item not found" for no such name).
  ILinkPtr CreateLink(const std::string& name) const { return CreateInstance(name); }
  std::vector<std::string> Links() const { return Names(); }
};

class TProtocolRegistry : public TTRCustomRegistry<IProtocol> {
 public:
  void RegisterProtocol(const std::string& name, Factory factory) { Register(name, std::move(factory)); }
  void UnregisterProtocol(const std::string& name) { Unregister(name); }
  IProtocolPtr CreateProtocol(const std::string& name) const { return CreateInstance(name); }
  std::vector<std::string> Protocols() const { return Names(); }
};

// The program-wide registries; null once the program's end has released them,
// so that late callers can skip their work.
TLinkRegistry* GlobalLinkRegistry();
TProtocolRegistry* GlobalProtocolRegistry();

}  // namespace tavrilon
