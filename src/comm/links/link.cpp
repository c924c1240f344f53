/*
 * Wraps a link's own DoRead and DoWrite with the data events, which run on the calling thread:
 * received bytes reach the handler before the caller, and sent bytes reach it before the transfer,
 * even one that then fails.
 */
#include "comm/links/link.h"

#include "foundation/format.h"

namespace tavrilon {

Bytes TLink::Read() {
  Bytes bytes = DoRead();
  if (!bytes.empty() && onReceiveData_) onReceiveData_(*this, bytes);
  return bytes;
}

void TLink::Write(ByteSpan bytes) {
  if (!bytes.empty() && onSendData_) onSendData_(*this, bytes);
  DoWrite(bytes);
}

bool TLink::SupportsHardware(const TVEHardwareId&) const { return false; }

bool TLink::SupportsHardware(const std::string& hardwareIds) const {
  TVEHardwareId ids;
  ids.ParseHardwareId(hardwareIds);
  // A virtual call, so a link that overrides the list form answers for text too.
  return SupportsHardware(ids);
}

bool TLink::SupportsUSBHardware(uint16_t, uint16_t) const { return false; }

std::string TLink::ToString() const { return Fmt("%s(%s)", LinkTypeName(), EndpointName()); }

}  // namespace tavrilon
