// How the Zigbee modem thread meets the node chooser: it shows the chooser at
// the start of a modem cycle, reports each node it hears, asks whether the
// user is done and takes the chosen node's address.  The program's chooser is
// the dialog TZigbeeConnectForm; a replacement can be installed (tests,
// unattended runs).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tavrilon {

class IZigbeeNodeChooser {
 public:
  virtual ~IZigbeeNodeChooser() = default;
  // Shows the chooser (called on the modem thread; returns at once).
  virtual void BeginPresent() = 0;
  // The chooser has a result (a node or a cancel).
  virtual bool IsPresentDone() = 0;
  // Closes the chooser when it is still open and returns the chosen node's
  // address (16 hex characters), or "" when none was chosen.
  virtual std::string EndPresent() = 0;
  // A node was heard; true when it was new to the chooser.
  virtual bool PresentDevice(const std::string& desc, const std::string& eui, const std::string& rssi) = 0;
};

using TZigbeeChooserFactory = std::function<std::shared_ptr<IZigbeeNodeChooser>()>;

// Installs the chooser factory (an empty one restores the dialog).
void SetZigbeeChooserFactory(TZigbeeChooserFactory factory);
// A new chooser from the installed factory, or the dialog.
std::shared_ptr<IZigbeeNodeChooser> CreateZigbeeChooser();

}  // namespace tavrilon
