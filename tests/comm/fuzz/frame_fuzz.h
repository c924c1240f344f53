// Shared body of the frame decoder fuzz targets: the input is fed to a
// protocol object in chunks, every unit it yields is read out, and every
// intact unit must survive being framed again and read back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "comm/comm_exceptions.h"
#include "comm/pdu.h"

namespace tavrilon::fuzz {

template <typename Protocol>
void CheckReframe(const TPDU& unit, size_t maxPayload) {
  if (unit.Status() != TPDUStatus::psOk || unit.Data().size() > maxPayload) return;
  TPDU copy(unit.Typ(), unit.Data(), unit.Seq());
  Protocol writer;
  Bytes frame = writer.Encode(copy);
  Protocol reader;
  std::optional<TPDU> back = reader.Decode(frame, true);
  if (!back || back->Typ() != unit.Typ() || back->Seq() != unit.Seq() ||
      back->Data() != unit.Data() || back->Status() != TPDUStatus::psOk)
    std::abort();
  if (reader.Decode({}, true)) std::abort();
}

template <typename Protocol>
int FuzzFrames(const uint8_t* data, size_t size, size_t maxPayload) {
  if (size == 0) return 0;
  Protocol p;
  const size_t chunk = size_t(data[0] % 64) + 1;
  ++data;
  --size;
  for (size_t at = 0; at < size; at += chunk) {
    size_t n = size - at < chunk ? size - at : chunk;
    std::optional<TPDU> unit = p.Decode(ByteSpan(data + at, n), true);
    // Every unit removes its bytes, so this ends.
    for (size_t guard = 0; unit && guard <= size; ++guard) {
      CheckReframe<Protocol>(*unit, maxPayload);
      (void)unit->ToString();
      (void)unit->StatusString();
      unit = p.Decode({}, true);
    }
    if (unit) std::abort();
  }
  return 0;
}

}  // namespace tavrilon::fuzz
