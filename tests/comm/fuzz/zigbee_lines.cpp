// Fuzz target for what the Zigbee radio modem sends: its report lines (answers,
// errors with their hex codes, node reports for the chooser, name answers) and
// unicast reports with the hex count of the raw bytes that follow them.  The
// modem's dialogue is driven line by line as the modem thread drives it, with
// the bytes placed in the serial port's receive buffer instead of coming from
// a modem.
//
// Input: a byte choosing whether a node is already chosen (the link is up) and
// whether the chooser is open, then the modem's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "comm/zigbee/zigbee_chooser.h"
#include "comm/zigbee/zigbee_link.h"
#include "comm/zigbee/zigbee_node_list.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The node chooser's model without its window.
class ModelChooser : public IZigbeeNodeChooser {
 public:
  void BeginPresent() override {
    model_.FormCreate();
    model_.FormShow();
  }
  bool IsPresentDone() override { return model_.Done(); }
  std::string EndPresent() override {
    model_.RestoreFilter();
    model_.Close(mrCancel);
    return model_.Result();
  }
  bool PresentDevice(const std::string& desc, const std::string& eui, const std::string& rssi) override {
    const bool added = model_.PresentDevice(desc, eui, rssi);
    for (const auto& row : model_.Rows()) Check(!row.eui.empty());
    return added;
  }

 private:
  TZigbeeNodeList model_;
};

class ModemDriver : public TZigbee {
 public:
  // Hands the bytes to the line reader and handles every whole line; returns
  // how many bytes reached the protocol.
  size_t Run(ByteSpan bytes, bool linkUp, bool choosing, size_t& errorLines) {
    SetLinkUp(linkUp);
    TCycle c;
    c.state = 1;
    if (choosing) {
      c.chooser = std::make_shared<ModelChooser>();
      c.chooser->BeginPresent();
      c.chooserShown = true;
    }
    // The raw bytes of a unicast report at the very end still find their count
    // (at most 255) in the buffer: no read waits for bytes that do not come.
    Bytes all(bytes.begin(), bytes.end());
    all.insert(all.end(), 256, 0);
    Check(Port().Pipe().SourceWrite(all));
    while (auto line = ReadLine(c)) {
      if (line->rfind("ERROR:", 0) == 0) ++errorLines;
      HandleLine(c, *line);
    }
    if (choosing) EndChooser(c);
    size_t delivered = 0;
    while (WaitForData(std::chrono::milliseconds(0))) delivered += DoRead().size();
    return delivered;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const ByteSpan bytes = in.Rest();
  const bool linkUp = mode & 1;
  ModemDriver modem;
  size_t errorLines = 0;
  const size_t delivered = modem.Run(bytes, linkUp, mode & 2, errorLines);
  // Only a chosen node's bytes reach the protocol, and no more than came in
  // (an error report becomes the protocol's two-byte error marker).
  if (!linkUp) Check(delivered == 0);
  Check(delivered <= bytes.size() + 256 + 2 * errorLines);
  return 0;
}
