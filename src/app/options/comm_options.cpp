/*
 * Keeps the choice of link type, protocol and port as indexes into lists built from the program's
 * registries and the machine's devices. Build asks each link it can create which ports it accepts;
 * choosing a link then replaces the port list and the chosen port. Load takes link and protocol
 * from the profile first and the settings store second, and Save writes the choice to both. Build
 * has to run before Load, and the link has to be chosen before the port, because a link change
 * resets the port.
 */
#include "app/options/comm_options.h"

#include <QString>

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>

#include "app/options/option_values.h"
#include "comm/interfaces.h"
#include "comm/links/registries.h"
#include "comm/ports/comm_settings_module.h"
#include "foundation/devices/device_class_info.h"
#include "foundation/devices/hardware_id.h"
#include "foundation/format.h"
#include "foundation/settings_registry.h"

namespace tavrilon {
namespace {

bool TextLess(const TPortEntry& a, const TPortEntry& b) {
  return QString::compare(QString::fromStdString(a.text), QString::fromStdString(b.text), Qt::CaseInsensitive) < 0;
}

bool Accepts(const ILink& link, IVEDeviceInfo& device) {
  TVEHardwareId ids;
  ids.ParseHardwareId(device.GetHardwareId());
  return link.SupportsHardware(ids);
}

bool HasName(const std::vector<TPortEntry>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const TPortEntry& e) { return e.Name() == name; });
}

std::string ConfigText(const IConfiguration& config, const char* key) {
  return ConfigValueToString(config.GetValue(key));
}

// The machine's ports, read once for all link types: those present now and
// those it knows but that are not there; each present port is probed once.
struct TPortScan {
  using TDevices = std::vector<std::shared_ptr<IVEDeviceInfo>>;
  TDevices present;
  TDevices known;
  std::function<TVESerialPortStatus(const std::string&)> probe;
  // Answers by port name. Several links may accept the same port, and the later ones take the
  // answer from here instead of probing again.
  std::map<std::string, bool> ready;

  explicit TPortScan(const TPortScanOptions& options)
      : present(TVEDeviceClassInfo::Enumerate("Ports", DeviceFilter(TDeviceFilterFlag::dfPresent), options.sysfsRoot)),
        known(TVEDeviceClassInfo::Enumerate("Ports", DeviceFilter(TDeviceFilterFlag::dfProfile), options.sysfsRoot)),
        probe(options.probe ? options.probe
                            : [](const std::string& port) { return TVESerialPort::PortStatus(port); }) {}

  // Probes on first use, so a port that no link accepts is not probed at all. A status other than
  // psAvailable counts as not ready.
  bool Ready(const std::string& port) {
    auto it = ready.find(port);
    if (it == ready.end()) it = ready.emplace(port, probe(port) == TVESerialPortStatus::psAvailable).first;
    return it->second;
  }
};

// The ports whose hardware ids `link` accepts: the present ones with their
// state, then the known but absent ones; sorted by text.
std::vector<TPortEntry> FillPortList(const ILink& link, TPortScan& scan) {
  std::vector<TPortEntry> list;
  for (const auto& device : scan.present) {
    if (!Accepts(link, *device)) continue;
    const std::string port = device->GetPortName();
    if (HasName(list, port)) continue;
    list.push_back({Fmt("%s: %s\r\n", port, device->GetDescription()) + (scan.Ready(port) ? "Ready" : "Busy"),
                    device->GetImageIndex(0)});
  }
  for (const auto& device : scan.known) {
    if (!Accepts(link, *device)) continue;
    const std::string port = device->GetPortName();
    // A port already listed as present is left out here, or it would show a second time as not
    // plugged in.
    if (HasName(list, port)) continue;
    list.push_back(
        {Fmt("%s: %s\r\n-- This device is currently not plugged in --", port, device->GetDescription()), -1});
  }
  // Texts that differ only in case compare as equal, and the stable sort keeps those in the order
  // they were added, present before absent.
  std::stable_sort(list.begin(), list.end(), TextLess);
  return list;
}

}  // namespace

// For "ttyS0: UART\r\nReady" this gives "ttyS0". Without a ":" find returns npos and the whole
// text is the name.
std::string TPortEntry::Name() const { return text.substr(0, text.find(':')); }

void TCommOptions::Clear() {
  links_.clear();
  protocols_.clear();
  ports_.clear();
  link_ = protocol_ = port_ = -1;
  listsEnabled_ = true;
}

void TCommOptions::Build(const TPortScanOptions& options) {
  Clear();
  if (TLinkRegistry* registry = GlobalLinkRegistry()) {
    TPortScan scan(options);
    for (const std::string& name : registry->Links()) {
      ILinkPtr link;
      try {
        // A link type that throws or comes back null is left out, and the others are still listed.
        // The link object is needed for this pass only; its name and ports are what is kept.
        link = registry->CreateLink(name);
      } catch (const std::exception&) {
        continue;
      }
      if (link) links_.push_back({name, FillPortList(*link, scan)});
    }
  }
  if (TProtocolRegistry* registry = GlobalProtocolRegistry()) protocols_ = registry->Protocols();
}

std::string TCommOptions::LinkText() const { return link_ >= 0 ? links_[static_cast<size_t>(link_)].name : ""; }

std::string TCommOptions::ProtocolText() const {
  return protocol_ >= 0 ? protocols_[static_cast<size_t>(protocol_)] : "";
}

std::string TCommOptions::PortName() const { return port_ >= 0 ? ports_[static_cast<size_t>(port_)].Name() : ""; }

void TCommOptions::SelectLink(int index) {
  link_ = InRange(index, links_.size());
  LinkChanged();
}

// Choosing the same link again also goes back to its first port. The protocol is touched only for
// Bluetooth, and "V2" stays chosen when another link is selected afterwards.
void TCommOptions::LinkChanged() {
  ports_.clear();
  port_ = -1;
  if (link_ >= 0) {
    ports_ = links_[static_cast<size_t>(link_)].ports;
    if (!ports_.empty()) port_ = 0;
  }
  listsEnabled_ = LinkText() != kBluetooth;
  if (!listsEnabled_) SelectProtocolText(kBluetoothProtocol);
}

bool TCommOptions::SelectLinkText(const std::string& name) {
  for (size_t i = 0; i < links_.size(); ++i) {
    if (links_[i].name == name) {
      SelectLink(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

bool TCommOptions::SelectProtocolText(const std::string& name) {
  auto it = std::find(protocols_.begin(), protocols_.end(), name);
  if (it == protocols_.end()) return false;
  protocol_ = static_cast<int>(it - protocols_.begin());
  return true;
}

bool TCommOptions::SelectPortName(const std::string& name) {
  for (size_t i = 0; i < ports_.size(); ++i) {
    if (ports_[i].Name() == name) {
      port_ = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void TCommOptions::SetIdleTimeout(IConfiguration& config) const {
  // Other combinations leave the configuration's idle timeout as it is. Both tests look at the
  // current choice, so link and protocol have to be settled before the call.
  if (ProtocolText() == "V1" || LinkText() == kZigbee) {
    config.SetValue(ConfigKey::IdleTimeout, std::string(kIdleTimeoutText));
  }
}

void TCommOptions::Load(TTRRegistry& store, IConfiguration& config, TCommSettingsModule* module,
                        const std::function<void()>& saveProfile) {
  // Link: the profile's, else the options'; else "Serial Port", else the last one.
  std::string link;
  if (config.ValueExists(ConfigKey::Link)) {
    link = ConfigText(config, ConfigKey::Link);
  } else {
    store.GetSettings("LinkType", link, kMiscKey);
  }
  bool changed = false;
  if (!SelectLinkText(link)) {
    changed = true;
    // A failed lookup changes nothing, so the fallbacks can be tried in turn. With no links at all
    // the index is 0 - 1 = -1, which means no choice.
    if (!SelectLinkText(kSerialPort)) SelectLink(static_cast<int>(links_.size()) - 1);
  }
  if (module) module->SetLinkType(LinkText());
  if (changed) {
    if (link_ >= 0) store.SetSettings("LinkType", LinkText(), kMiscKey);
    if (saveProfile) saveProfile();
  }

  std::string port;
  // Choosing the link has already picked its first port. That pick is dropped unless the stored
  // port is in this link's list, so a load does not settle on a port that was not stored.
  if (link_ < 0 || !store.GetSettings("ComPort", port, kMiscKey)) {
    port_ = -1;
  } else if (SelectPortName(port)) {
    if (module) module->SelectPortIfAvailable(port);
  } else {
    port_ = -1;
  }

  std::string protocol;
  if (config.ValueExists(ConfigKey::Protocol)) {
    protocol = ConfigText(config, ConfigKey::Protocol);
  } else {
    store.GetSettings("ProtocolVersion", protocol, kMiscKey);
  }
  // An unknown protocol becomes the last registered one: index 2 with three protocols, -1 with
  // none.
  if (!SelectProtocolText(protocol)) protocol_ = static_cast<int>(protocols_.size()) - 1;

  // Fills in only what the profile lacks; a value it already holds is not overwritten here, unlike
  // in Save.
  if (!config.ValueExists(ConfigKey::Link) && link_ >= 0) config.SetValue(ConfigKey::Link, LinkText());
  if (!config.ValueExists(ConfigKey::Protocol) && protocol_ >= 0) config.SetValue(ConfigKey::Protocol, ProtocolText());
  SetIdleTimeout(config);
}

void TCommOptions::Save(TTRRegistry& store, IConfiguration& config, TCommSettingsModule* module) const {
  if (link_ >= 0) store.SetSettings("LinkType", LinkText(), kMiscKey);
  if (protocol_ >= 0) store.SetSettings("ProtocolVersion", ProtocolText(), kMiscKey);
  // Written even when no port is chosen: the empty text replaces the earlier port, which would
  // otherwise come back at the next load.
  store.SetSettings("ComPort", PortName(), kMiscKey);
  if (module) module->SetLinkType(LinkText());
  config.SetValue(ConfigKey::Link, LinkText());
  if (protocol_ >= 0) config.SetValue(ConfigKey::Protocol, ProtocolText());
  config.SetValue(ConfigKey::SerialPort, PortName());
  if (port_ >= 0 && module) module->SelectPortIfAvailable(ConfigText(config, ConfigKey::SerialPort));
  SetIdleTimeout(config);
}

}  // namespace tavrilon
