// GSM/GPS schedule blocks: a sequence of 12-byte condition records.
#include <QDateTime>
#include <QLocale>

#include "datamodel/block_parsers.h"
#include "datamodel/ggv_value.h"
#include "foundation/date_time.h"
#include "foundation/format.h"
#include "foundation/readable.h"

namespace tavrilon {
namespace {

// Turns a block of 12-byte records into TGGV_DataValue objects and renders those values as text.
// The parser walks the payload, unpacks the flag word and adds one value per record to the data
// set. On time and interval are stored still encoded and are decoded only when text is asked for.
// ToString joins the end condition, the GSM mode and the alarms, each built by its own method.
std::unique_ptr<TDataBlockParser> Create(const TDataBlockHeader& h) {
  return std::make_unique<TGGV_BlockParser>(h);
}
bool Supports(std::string_view t) { return t == "GGV"; }

std::string LocaleDateTime(double dt) {
  auto p = DecodeDateTime(dt);
  QDateTime q(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
  return QLocale::system().toString(q, QLocale::ShortFormat).toStdString();
}

}  // namespace

const TDataBlockParserClass TGGV_BlockParser::kClass{"TGGV_BlockParser", &Create, &Supports, nullptr};

// Parts that are zero are skipped, so 3600 gives "1h"; that is why 0 needs its own return. Days
// are not wrapped: 90061 gives "1d 1h 1m 1s".
std::string TGGV_DataValue::TimespanToString(int64_t seconds) {
  if (seconds == 0) return "0";
  if (seconds < 0) return {};
  std::string out;
  auto part = [&](int64_t v, const char* fmt) {
    if (v <= 0) return;
    if (!out.empty()) out += ' ';
    out += Fmt(fmt, v);
  };
  part(seconds / 86400, "%dd");
  part(seconds / 3600 % 24, "%dh");
  part(seconds / 60 % 60, "%dm");
  part(seconds % 60, "%ds");
  return out;
}

int64_t TGGV_DataValue::TimespanExtendedToSeconds(int32_t encoded) {
  // The parser stores these as sign-extended 16-bit values, so the cast restores the unit bits:
  // 0x803C arrives negative, has top bits 10 and a count of 60, and yields 3600 seconds.
  auto w = static_cast<uint16_t>(encoded);
  switch (w >> 14) {
    case 2:
      return int64_t{w & 0x3FFF} * 60;
    case 3:
      return int64_t{w & 0x3FFF} * 3600;
    default:
      return w & 0x7FFF;
  }
}

std::string TGGV_DataValue::TimespanExtendedToString(int32_t encoded) {
  if (encoded == 0) return "0";
  return TimespanToString(TimespanExtendedToSeconds(encoded));
}

std::string TGGV_DataValue::GSMModeToString() const {
  switch (gsmMode_) {
    case TGGV_GSMMode::gmOff:
      return "Off";
    case TGGV_GSMMode::gmOn:
      return "On";
    case TGGV_GSMMode::gmIntervall:
      return Fmt("%s/%s", TimespanExtendedToString(onTime_), TimespanExtendedToString(intervall_));
  }
  return {};
}

std::string TGGV_DataValue::GSMOffToString() const {
  switch (gsmOff_) {
    case TGGV_GSMOff::goAtTimestamp:
      return LocaleDateTime(stop_);
    case TGGV_GSMOff::goAfterDuration:
      // Only -1 reads as endless; other negative durations give empty text.
      return duration_ == -1 ? std::string("Infinity") : TimespanToString(duration_);
  }
  throw EProgrammerNotFound("Internal error in: TGGVData.GSMOffToString");
}

std::string TGGV_DataValue::AlarmToString() const {
  std::string s = TVEType<TGGV_AlarmSensor>::ToString(alarmSensors_);
  if (acquireGPSPosition_) s += " + GPS";
  return s;
}

std::string TGGV_DataValue::ToString() const {
  return Fmt("%s: %s %s %s", GSMOffToString(), GSMModeToString(), AlarmToString(),
             gpsOn_ ? "GPS-Always-ON" : "");
}

void TGGVv0_Parser::ParseBlock(TDataBlockParser&) {
  throw data_block_parser::EDataBlockException("Not implemented: TGGVv0_Parser.ParseBlock().");
}

void TGGVv1_Parser::ParseBlock(TDataBlockParser& p) {
  for (int32_t off = 0; off < p.BlockHeader().BlockLength(); off += 12) {
    // Checked per record before any read: a length of 30 makes the third pass ask for 36 bytes.
    p.CheckBlockSize(off + 12, true);
    auto v = std::make_shared<TGGV_DataValue>();
    uint32_t flags = p.U32(off);
    int32_t time = p.I32(off + 4);
    v->SetGSMMode(TGGV_GSMMode::gmOff);
    v->SetAlarmSensors(static_cast<TGGV_AlarmSensors>((flags >> 8) & 0x7F));
    v->SetRequireGPSPosition(flags & (1u << 1));
    v->SetGPSOn(flags & (1u << 18));
    v->SetGSMNewData(flags & (1u << 19));
    v->SetFlightMode(flags & (1u << 20));
    // Bit 17 wins when bit 16 is set as well.
    if (flags & (1u << 17))
      v->SetGSMMode(TGGV_GSMMode::gmIntervall);
    else if (flags & (1u << 16))
      v->SetGSMMode(TGGV_GSMMode::gmOn);
    // All-zero flags with time -1 count as a duration, so the record reads "Infinity" instead of
    // -1 being taken for a DOS date.
    bool afterDuration = (flags == 0 && time == -1) || (flags & 1u);
    v->SetGSMOff(afterDuration ? TGGV_GSMOff::goAfterDuration : TGGV_GSMOff::goAtTimestamp);
    // If the conversion fails, the value keeps its default stop of 0 and is still added.
    double stop = 0;
    if (afterDuration)
      v->SetDuration(time);
    else if (TDataBlockParser::DosDateTimeToDateTime(static_cast<uint32_t>(time), stop))
      v->SetStop(stop);
    v->SetOnTime(p.I16(off + 10));
    v->SetIntervall(p.I16(off + 8));
    p.Data().AddObject(v);
  }
}

}  // namespace tavrilon
