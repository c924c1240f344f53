// The node chooser dialog "Zigbee Connect": the nodes the modem hears, with
// name, serial number and signal strength, and the rules that pick a node by
// itself.  The modem thread shows it with BeginPresent and ends it with
// EndPresent; the dialog itself lives on the main thread, over a
// TZigbeeNodeList that holds its content and rules.
#pragma once

#include <memory>
#include <string>

#include "comm/zigbee/zigbee_chooser.h"
#include "foundation/invoke.h"

class QDialog;

namespace tavrilon {

class TZigbeeNodeList;
struct TZigbeeConnectWidgets;

class TZigbeeConnectForm : public IZigbeeNodeChooser {
 public:
  TZigbeeConnectForm();
  ~TZigbeeConnectForm() override;

  // Creates the dialog on the main thread and starts showing it modally
  // there; returns at once.
  void BeginPresent() override;
  bool IsPresentDone() override;
  std::string EndPresent() override;
  bool PresentDevice(const std::string& desc, const std::string& eui, const std::string& rssi) override;

 private:
  void CreateDialog();
  void FreeDialog();
  std::string ShowModal();
  void Sync();

  std::unique_ptr<TZigbeeNodeList> model_;       // main thread only
  std::unique_ptr<TZigbeeConnectWidgets> view_;  // main thread only
  IVEAsyncResult modal_;
};

}  // namespace tavrilon
