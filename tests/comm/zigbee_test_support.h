// Zigbee test helpers: a node chooser without widgets (the node list model
// driven by a script in place of a user) and the "Zigbee" link in the
// program's link registry.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/links/registries.h"
#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"
#include "comm/zigbee/zigbee_chooser.h"
#include "comm/zigbee/zigbee_link.h"
#include "comm/zigbee/zigbee_node_list.h"

namespace tavrilon::test {

class TScriptedZigbeeChooser : public IZigbeeNodeChooser {
 public:
  using Script = std::function<void(TZigbeeNodeList&)>;
  explicit TScriptedZigbeeChooser(Script onShow) : onShow_(std::move(onShow)) {}

  void BeginPresent() override {
    std::lock_guard l(mutex_);
    model_.FormCreate();
    model_.FormShow();
    if (onShow_) onShow_(model_);
    ++shown_;
  }
  bool IsPresentDone() override {
    std::lock_guard l(mutex_);
    return model_.Done();
  }
  std::string EndPresent() override {
    std::lock_guard l(mutex_);
    model_.RestoreFilter();
    model_.Close(mrCancel);
    ++ended_;
    return model_.Result();
  }
  bool PresentDevice(const std::string& desc, const std::string& eui, const std::string& rssi) override {
    std::lock_guard l(mutex_);
    return model_.PresentDevice(desc, eui, rssi);
  }

  // The user's hand on the dialog.
  void Do(const Script& action) {
    std::lock_guard l(mutex_);
    action(model_);
  }
  std::vector<TZigbeeNodeRow> Rows() {
    std::lock_guard l(mutex_);
    return model_.Rows();
  }
  int Shown() const { return shown_.load(); }
  int Ended() const { return ended_.load(); }

 private:
  std::mutex mutex_;
  TZigbeeNodeList model_;
  Script onShow_;
  std::atomic<int> shown_{0};
  std::atomic<int> ended_{0};
};

// Installs scripted choosers for the life of the object; every chooser made is kept.
class ScopedZigbeeChooser {
 public:
  explicit ScopedZigbeeChooser(TScriptedZigbeeChooser::Script onShow = {}) {
    SetZigbeeChooserFactory([this, onShow]() -> std::shared_ptr<IZigbeeNodeChooser> {
      auto c = std::make_shared<TScriptedZigbeeChooser>(onShow);
      std::lock_guard l(mutex_);
      made_.push_back(c);
      return c;
    });
  }
  ~ScopedZigbeeChooser() {
    SetZigbeeChooserFactory({});
    TZigbeeNodeList::SetGlobalAutoSelect(false);
  }
  std::vector<std::shared_ptr<TScriptedZigbeeChooser>> Made() {
    std::lock_guard l(mutex_);
    return made_;
  }
  std::shared_ptr<TScriptedZigbeeChooser> Last() {
    std::lock_guard l(mutex_);
    return made_.empty() ? nullptr : made_.back();
  }

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<TScriptedZigbeeChooser>> made_;
};

// Picks, as soon as its description arrives, the node whose serial number is `serial`.
inline TScriptedZigbeeChooser::Script AutoSelectSerial(const std::string& serial) {
  return [serial](TZigbeeNodeList& m) {
    m.ClickRule(TZigbeeSelectRule::srManual);
    m.SetManualText(serial);
  };
}

// Registers the protocols V1 to V3 that are missing while it exists.
class ScopedProtocols {
 public:
  ScopedProtocols() {
    auto* p = GlobalProtocolRegistry();
    if (!p) return;
    Add(*p, "V1", [] { return std::make_shared<TStrategyV1>(); });
    Add(*p, "V2", [] { return std::make_shared<TStrategyV2>(); });
    Add(*p, "V3", [] { return std::make_shared<TStrategyV3>(); });
  }
  ~ScopedProtocols() {
    for (const auto& name : added_) GlobalProtocolRegistry()->UnregisterProtocol(name);
  }

 private:
  template <typename F>
  void Add(TProtocolRegistry& p, const std::string& name, F factory) {
    if (p.Find(name)) return;
    p.RegisterProtocol(name, factory);
    added_.push_back(name);
  }
  std::vector<std::string> added_;
};

// Registers a link under a name (when the name is free) while it exists, and the missing protocols.
class ScopedLink {
 public:
  ScopedLink(const std::string& name, std::function<ILinkPtr()> factory) : name_(name) {
    if (auto* links = GlobalLinkRegistry(); links && !links->Find(name)) {
      links->RegisterLink(name, std::move(factory));
      registered_ = true;
    }
  }
  ~ScopedLink() {
    if (registered_) GlobalLinkRegistry()->UnregisterLink(name_);
  }

 private:
  std::string name_;
  bool registered_ = false;
  ScopedProtocols protocols_;
};

// "Zigbee" in the program's link registry.
class ScopedZigbeeLink : public ScopedLink {
 public:
  ScopedZigbeeLink() : ScopedLink(TZigbee::LinkName(), [] { return std::make_shared<TZigbee>(); }) {}
};

}  // namespace tavrilon::test
