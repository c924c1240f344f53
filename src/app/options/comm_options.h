// The communication settings of the options: the registered link types, each
// with the ports it can use, the registered protocols, and the choice of link,
// protocol and port, read from and written to the current connection profile
// and the settings store.  No widget: the options dialog mirrors this state in
// its three lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/serial/serial_port.h"

namespace tavrilon {

class ILink;
class IConfiguration;
class TCommSettingsModule;
class TTRRegistry;

struct TPortScanOptions {
  std::string sysfsRoot = "/sys";
  // Whether a port can be opened; TVESerialPort::PortStatus when empty.
  std::function<TVESerialPortStatus(const std::string& portName)> probe;
};

// One line of a port list: "<port>: <description>\r\nReady" (or "Busy"), or
// "<port>: <description>\r\n-- This device is currently not plugged in --".
struct TPortEntry {
  std::string text;
  int imageIndex = -1;  // -1: no image
  // The port name: the text before the first ":".
  std::string Name() const;
  bool operator==(const TPortEntry&) const = default;
};

struct TLinkEntry {
  std::string name;
  std::vector<TPortEntry> ports;  // sorted by text, without regard to case
};

class TCommOptions {
 public:
  static constexpr const char* kBluetooth = "Bluetooth";
  static constexpr const char* kSerialPort = "Serial Port";
  static constexpr const char* kZigbee = "Zigbee";
  static constexpr const char* kBluetoothProtocol = "V2";
  static constexpr const char* kIdleTimeoutText = "100";

  // Empties the link, port and protocol lists.
  void Clear();
  // The links and protocols of the program's registries, each link with the
  // ports whose hardware ids it accepts: the present ones with their state,
  // then the known but absent ones; sorted by text.  The machine's ports are
  // read and probed once for all links.
  void Build(const TPortScanOptions& options);

  const std::vector<TLinkEntry>& Links() const { return links_; }
  const std::vector<std::string>& Protocols() const { return protocols_; }
  // The port list of the chosen link.
  const std::vector<TPortEntry>& Ports() const { return ports_; }
  int LinkIndex() const { return link_; }
  int ProtocolIndex() const { return protocol_; }
  int PortIndex() const { return port_; }
  // Port and protocol lists may be used (not with Bluetooth).
  bool ListsEnabled() const { return listsEnabled_; }
  std::string LinkText() const;
  std::string ProtocolText() const;
  // The name part of the chosen port entry; "" for none.
  std::string PortName() const;

  // Chooses a link (-1: none) and runs the link-change handler: the port list
  // becomes that link's, with its first entry chosen; Bluetooth chooses "V2"
  // and disables the port and protocol lists.
  void SelectLink(int index);
  void LinkChanged();
  void SelectProtocol(int index) { protocol_ = InRange(index, protocols_.size()); }
  void SelectPort(int index) { port_ = InRange(index, ports_.size()); }
  // The entry with that text or port name; false (and no change) when none has it.
  bool SelectLinkText(const std::string& name);
  bool SelectProtocolText(const std::string& name);
  bool SelectPortName(const std::string& name);

  // Reads the choice from the profile's configuration and the store ("Link"
  // or "LinkType", "ComPort", "Protocol" or "ProtocolVersion"), after Build.
  // A link choice that had to fall back is written back and `saveProfile` runs.
  void Load(TTRRegistry& store, IConfiguration& config, TCommSettingsModule* module,
            const std::function<void()>& saveProfile);
  // Writes the choice to the store and the profile's configuration and hands
  // link and port to the port list; the caller then configures and saves the profile.
  void Save(TTRRegistry& store, IConfiguration& config, TCommSettingsModule* module) const;

 private:
  static int InRange(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size ? index : -1; }
  void SetIdleTimeout(IConfiguration& config) const;

  std::vector<TLinkEntry> links_;
  std::vector<std::string> protocols_;
  std::vector<TPortEntry> ports_;
  int link_ = -1;
  int protocol_ = -1;
  int port_ = -1;
  bool listsEnabled_ = true;
};

}  // namespace tavrilon
