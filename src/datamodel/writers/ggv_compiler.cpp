// Schedule block writer of version 1: one 12-byte record per condition.
#include "datamodel/ggv_value.h"
#include "datamodel/writers/data_block_compiler.h"

namespace tavrilon {

namespace {

// The records are appended as the conditions come; the block holds exactly
// them (none when the data has no condition).
void GgvSetup(TDataBlockCompiler& c) { c.SetBlockSize(0, true); }

void GgvItem(TDataBlockCompiler& c, const TDataItem& item) {
  if (item.GetItemType() != GGV_Data) return;
  const auto g = item.ValueAsInterface<TGGV_DataValue>();
  if (!g) return;
  uint32_t flags = 0;
  int32_t time = 0;
  int16_t winIntervall = 0, winTime = 0;
  if (g->RequireGPSPosition()) flags |= 1u << 1;
  flags |= static_cast<uint32_t>(g->AlarmSensors() & 0x7F) << 8;
  if (g->GPSOn()) flags |= 1u << 18;
  if (g->GSMNewData()) flags |= 1u << 19;
  if (g->FlightMode()) flags |= 1u << 20;
  if (g->GSMMode() == TGGV_GSMMode::gmOn) {
    flags |= 1u << 16;
  } else if (g->GSMMode() == TGGV_GSMMode::gmIntervall) {
    flags |= 1u << 17;
    // Interval codes whose top bits give the unit: held signed or unsigned,
    // the same 16 bits; a value beyond 16 bits is refused, not cut.
    winIntervall = static_cast<int16_t>(compile::IntegerOf(TValue::From(g->Intervall()), INT16_MIN, UINT16_MAX));
    winTime = static_cast<int16_t>(compile::IntegerOf(TValue::From(g->OnTime()), INT16_MIN, UINT16_MAX));
  }
  if (g->GSMOff() == TGGV_GSMOff::goAtTimestamp) {
    // A period without a stop date keeps 0; a date the logger does not hold
    // is refused, naming the period (records of 12 bytes each).
    time = g->Stop() == 0 ? 0
                          : static_cast<int32_t>(TDataBlockCompiler::LoggerDosDateTime(g->Stop(), TLoggerDate::PeriodStop,
                                                                                       c.FOffset / 12 + 1));
  } else {
    flags |= 1u;
    time = g->Duration();
  }
  const size_t at = static_cast<size_t>(c.FOffset);
  c.SetBlockSize(c.FOffset + 12, false);
  PutLE32(&c.FBytes[at], flags);
  PutLE32(&c.FBytes[at + 4], static_cast<uint32_t>(time));
  PutLE16(&c.FBytes[at + 8], static_cast<uint16_t>(winIntervall));
  PutLE16(&c.FBytes[at + 10], static_cast<uint16_t>(winTime));
  c.FOffset += 12;
}

void GgvDone(TDataBlockCompiler& c) { c.SetBlockSize(c.FOffset, false); }

}  // namespace

const TDataBlockCompilerImpl TGGVv1_Compiler{"TGGVv1_Compiler", GgvSetup, GgvItem, GgvDone};

}  // namespace tavrilon
