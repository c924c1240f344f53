// The new loading path: the file is parsed into data items, and the
// measurement items become rows, the remark items remarks.
#include <algorithm>
#include <cmath>
#include <limits>

#include "datamodel/data_block_header.h"
#include "datamodel/data_parser.h"
#include "datamodel/dat_values.h"
#include "datamodel/dbg_rem_values.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "datamodel/component_texts.h"

namespace tavrilon {
namespace {

// Rounds and saturates: 40000 gives 32767. The first test is negated so that NaN, which fails
// every comparison, ends at the minimum instead of reaching the cast.
int16_t RoundToInt16(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= std::numeric_limits<int16_t>::min())) return std::numeric_limits<int16_t>::min();
  if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  return static_cast<int16_t>(r);
}

// RoundToInt16(n * 10) of the item's number n (0 without one); a value kept
// in tenths gives the same without going through a floating number.
int16_t TenthsOf(const TDataSet::TReader& rd) {
  int32_t tenths = 0;
  // Clamped before the cast, because a 32-bit count of tenths such as 40000 would otherwise wrap
  // to a negative value.
  if (rd.Tenths(tenths))
    return static_cast<int16_t>(
        std::clamp<int32_t>(tenths, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
  double value = 0;
  rd.Number(value);
  return RoundToInt16(value * 10);
}

// Translates bit by bit, so the two enumerations need not share an order.
TDEStatusBits MapStatusBits(TDAT_StatusBits b) {
  auto has = [b](TDAT_StatusBit s) { return (b & (1u << static_cast<unsigned>(s))) != 0; };
  TDEStatusBits r = 0;
  if (has(TDAT_StatusBit::sbReset)) r |= DEBit(TDEStatusBit::DE_sbReset);
  if (has(TDAT_StatusBit::sbNormal)) r |= DEBit(TDEStatusBit::DE_sbNormal);
  if (has(TDAT_StatusBit::sbVibration)) r |= DEBit(TDEStatusBit::DE_sbVibration);
  if (has(TDAT_StatusBit::sbUpsideDown)) r |= DEBit(TDEStatusBit::DE_sbUpsideDown);
  if (has(TDAT_StatusBit::sbExtSwClosed)) r |= DEBit(TDEStatusBit::DE_ibSet);
  if (has(TDAT_StatusBit::sbExtSwChanged)) r |= DEBit(TDEStatusBit::DE_ibChanged);
  if (has(TDAT_StatusBit::sbExtSwValid)) r |= DEBit(TDEStatusBit::DE_ibValid);
  return r;
}

// Keeps the serials in the order they first appear; a repeated definition of a sensor changes
// nothing.
void AddOnce(std::vector<int32_t>& list, int32_t serial) {
  for (int32_t s : list)
    if (s == serial) return;
  list.push_back(serial);
}

}  // namespace

// Works in two passes: the parser appends items to data_, then one loop turns the new items into
// rows and remarks. The loop carries state from item to item (current sensor, held angle, last
// value time, last humidity), so items must be taken in file order.
void TTRDataDB::LoadStreamEx(TDataStream& s, bool forceFilterOff, bool onlyParams) {
  // Items already in the set stay untouched; the second pass starts at this index.
  const int before = data_ ? data_->Count() : 0;
  // The file's bytes count half for the parse and half for making the rows.
  TLoadProgress* const progress = progress_;
  const int64_t size = s.Size();
  TDataParser::BlockHook onBlock;
  if (progress) onBlock = [progress, size](int64_t pos) { progress->ReportStage(0, 2, pos, size); };
  TDataParser::LoadDataFromStream(s, data_, onBlock);
  TDataSet& data = *data_;
  const int items = data.Count() - before;

  // Used for the scale when the file has no PAR_MaxG.
  double maxG = 10.0;
  double v = 0;
  if (GetFloat(PAR_MaxG, v)) maxG = v;
  const int32_t arf = MaxGToArf(maxG);
  int32_t pic = 0, bios = 0;
  if (GetInteger(PAR_PICVersion, pic)) pic &= 0xFFFF;
  if (GetInteger(PAR_BiosVersion, bios)) bios &= 0xFFFF;
  // Zero fails the pic > 3331 test below, which switches the filter for long events off.
  if (forceFilterOff) pic = 0;

  std::vector<int32_t> sensors;  // sensor index -> serial number
  // Set by a DAT_SensorID item and used up by the next stored temperature or humidity value; -1
  // means that no sensor is named.
  int sensorIdx = -1;
  TDateTime lastValueTime = 0;
  bool anglePending = false;
  int16_t angle[3] = {0, 0, 0};
  int invalidSensors = 0;
  // Starts at 50.0 %RH, so an overflow in the very first humidity value is taken as 100 %.
  int lastHumid = 500;

  auto findRow = [this](TDateTime t) {
    // Most values belong to the newest row (the values of one record): what
    // FindEntry would find there, without its search.
    const int cur = idx_;
    // The shortcut holds only if the current row is the last accepted one, nothing is pending and
    // the row before has another time; with two rows of equal time the choice is left to
    // FindEntry.
    if (!rows_.HasPending() && cur >= 0 && cur + 1 == rows_.RowCount() && rows_.Time(cur) == t &&
        (cur == 0 || rows_.Time(cur - 1) != t))
      return TDataEntry(&rows_, cur);
    return FindEntry(t, true, idx_ - 1);
  };
  // An angle is held back until the next item, because a filtered acceleration event right after
  // it discards the angle too. The flag is cleared before the row is looked up, so an angle whose
  // time is refused is not tried again.
  auto addPendingAngle = [&]() {
    if (!anglePending) return;
    anglePending = false;
    TAngleEntry a = findRow(lastValueTime).AddAngleEntry();
    a.set_angles(angle[0], angle[1], angle[2]);
  };
  auto sensorSerial = [&](int idx) {
    // An index without a definition gives 0, the value for no sensor.
    return idx >= 0 && idx < static_cast<int>(sensors.size()) ? sensors[static_cast<size_t>(idx)] : 0;
  };

  for (TDataSet::TReader rd(data, before); !rd.AtEnd(); rd.Next()) {
    const int i = rd.Index();
    // Reports once per 4096 items, counted from the first new one.
    if (progress && ((i - before) & 4095) == 0) progress->ReportStage(1, 2, i - before, items);
    const TDataItemType type = rd.Type();
    try {
      // Every other item settles the held angle at once; an acceleration event first has to pass
      // the filter in its own case.
      if (type != DAT_AccData) addPendingAngle();
      switch (type) {
        case DIT_FileName: {
          const std::string name = rd.Item().GetValue().ToString();
          TVEDebug::OutputDebugStringFmt("Parsed stream: %s%s", name.empty() ? "<no name>" : name,
                                         onlyParams ? " [only params]" : "");
          break;
        }
        case DIT_Error:
        case DIT_Warning:
          // Errors and warnings of the parser reach the caller.
          ++warnings_;
          if (type == DIT_Error) lastError_ = rd.Item().GetValue().ToString();
          break;
        case DIT_BlockHeader:
          TVEDebug::OutputDebugStringFmt("Parsed block: %s", rd.Item().ToString());
          break;
        case REM_CommentEntry: {
          auto rem = rd.Item().ValueAsInterface<TREM_CommentDataValue>();
          if (!rem) break;
          TCommentEntry* c = AddCommentEntry();
          c->SetX(rem->GetTarget_X());
          c->SetY(rem->GetTarget_Y());
          c->SetrX(rem->GetOffset_X());
          c->SetrY(rem->GetOffset_Y());
          c->SetText(rem->GetText());
          break;
        }
        case tavrilon::DAT_BlockVersion:
          if (onlyParams) {
            TVEDebug::OutputDebugStringFmt("Finisihed. Reached DAT blocks, only cares for param blocks");
            // Move this item and all later ones out of the data set (from the
            // end, which costs nothing per item).
            TDataSet dropped;
            while (data.Count() > i) dropped.SetItem(dropped.Count(), TDataItem(&data, data.Count() - 1));
            // The held angle was already written when this item came up, so returning here loses
            // none.
            return;
          }
          break;
        case DAT_SensorID: {
          int64_t id = -1;
          rd.Integer(id);
          sensorIdx = static_cast<int>(id);
          break;
        }
        case DAT_SensorDef: {
          if (sensorIdx < 0) break;
          auto def = rd.Item().ValueAsInterface<TDAT_SensorDefDataValue>();
          if (!def) break;
          const int32_t serial = def->GetSerialNumber();
          // The type is a bit set: 1 temperature, 2 humidity, so a sensor of type 3 enters both
          // lists.
          if (def->GetSensorType() & 1) AddOnce(tempSensors_, serial);
          if (def->GetSensorType() & 2) AddOnce(rhSensors_, serial);
          // Gaps are filled with 0: index 2 in an empty list makes three entries, the first two
          // without a serial.
          if (static_cast<int>(sensors.size()) <= sensorIdx) sensors.resize(static_cast<size_t>(sensorIdx) + 1, 0);
          sensors[static_cast<size_t>(sensorIdx)] = serial;
          break;
        }
        case DAT_AccData: {
          // The record itself, without making a value object per event.
          TAccRecord acc{};
          if (!rd.Acc(acc)) break;
          const TDateTime ts = rd.Timestamp();
          // Without a duration or maximum of its own an event has the longest
          // axis duration and the axis value of largest magnitude.
          const uint16_t length = acc.length != 0 ? acc.length : std::max({acc.lx, acc.ly, acc.lz});
          float maxG = acc.max;
          // The sign is kept: axes 1, -3 and 2 give -3. On equal magnitudes the earlier axis wins.
          // This maxG hides the outer one, which served only to compute arf.
          if (maxG == 0) {
            maxG = acc.x;
            if (std::fabs(acc.y) > std::fabs(maxG)) maxG = acc.y;
            if (std::fabs(acc.z) > std::fabs(maxG)) maxG = acc.z;
          }
          // Drops a long event that comes soon after a value, together with the angle held since
          // then. An event dated before that value has a negative difference and qualifies as
          // well. Setting lastValueTime to 0 makes the next difference the whole time stamp, so
          // later events pass until another value sets the time again.
          if (pic > 3331 && ts - lastValueTime <= 2.0 && length >= 1900) {
            lastValueTime = 0;
            anglePending = false;
            break;
          }
          // Must run before findRow(ts): the angle belongs to the row of lastValueTime, which can
          // differ from the event's row.
          addPendingAngle();
          TAccEntry a = findRow(ts).AddAccEntry();
          a.set_length(length);
          // Converts G to stored counts: with arf 100, 1.5 G becomes 150.
          a.set_max(RoundToInt16(maxG * arf));
          a.set_x(RoundToInt16(arf * static_cast<double>(acc.x)));
          a.set_y(RoundToInt16(arf * static_cast<double>(acc.y)));
          a.set_z(RoundToInt16(arf * static_cast<double>(acc.z)));
          a.set_x_tid(acc.lx);
          a.set_y_tid(acc.ly);
          a.set_z_tid(acc.lz);
          break;
        }
        case DAT_TempData: {
          const TDateTime ts = rd.Timestamp();
          lastValueTime = ts;
          TDataEntry row = findRow(ts);
          // An index of -1 passes too, and such a value is stored without a sensor.
          if (sensorIdx < static_cast<int>(sensors.size())) {
            TTemperatureEntry t = row.AddTemperatureEntry();
            t.set_temp(TenthsOf(rd));
            if (sensorIdx >= 0) {
              t.SetSensorID(sensorSerial(sensorIdx));
              sensorIdx = -1;
            }
          } else {
            ++invalidSensors;
            ++warnings_;
            // Each bad value counts as a warning, but only the first two open a dialog, so a
            // damaged file does not flood the user.
            if (invalidSensors == 1)
              UserInteraction()->MessageDlg(ComponentText("TTRDataDB", "Invalid Sensor Id found, ignoring value"), TMsgDlgType::mtError,
                                            {TMsgDlgBtn::mbOK}, 0);
            else if (invalidSensors == 2)
              UserInteraction()->MessageDlg(ComponentText("TTRDataDB", "Another invalid Sensor Id found, future error messages will be ignored"),
                                            TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
          }
          break;
        }
        case DAT_HumidData: {
          const TDateTime ts = rd.Timestamp();
          lastValueTime = ts;
          TDataEntry row = findRow(ts);
          TMoistEntry m = row.AddMoistEntry();
          m.SetMoist(TenthsOf(rd));
          int h = m.Moist();
          if (!forceFilterOff) {
            // Above 1542 a reading over 99.9 % simply becomes 100 %. Otherwise it is taken as an
            // overflow at either end, and the previous value decides: 1010 after 800 becomes 1000,
            // after 200 it becomes 0.
            if (bios > 1542) {
              if (h > 999) h = 1000;
            } else if (h > 999) {
              h = lastHumid >= 500 ? 1000 : 0;
            }
            if (h < 0) h = 0;
            // Replaces the value in its chain record; the index still fits because nothing was
            // inserted since AddMoistEntry.
            m.Store()->Moist()[m.Index()].value = static_cast<int16_t>(h);
          }
          if (sensorIdx >= 0) {
            m.SetSensorID(sensorSerial(sensorIdx));
            sensorIdx = -1;
          }
          // Remembers the corrected value, so a run of overflows stays at the same end.
          lastHumid = m.Moist();
          break;
        }
        case DAT_AngleData: {
          if (!rd.Angle(angle[0], angle[1], angle[2])) break;
          // This time later selects the angle's row in addPendingAngle.
          lastValueTime = rd.Timestamp();
          anglePending = true;
          break;
        }
        case DAT_StatusBitsData: {
          TDAT_StatusBits bits{};
          if (!rd.Bits(bits)) break;
          findRow(rd.Timestamp()).AddBitsEntry().SetBits(MapStatusBits(bits));
          break;
        }
        case DAT_ExtraData: {
          const TDateTime ts = rd.Timestamp();
          TDataEntry row = findRow(ts);
          row.AddExtraEntry(rd.Item().Data().ToString());
          break;
        }
        case DAT_PressureData: {
          const TDateTime ts = rd.Timestamp();
          lastValueTime = ts;
          TDataEntry row = findRow(ts);
          int64_t value = 0;
          double f = 0;
          // Whole numbers are taken as they are, others are rounded: 1013.6 gives 1014.
          if (!rd.Integer(value) && rd.Number(f)) value = static_cast<int64_t>(std::nearbyint(f));
          row.AddPressureEntry().SetPressure(static_cast<int16_t>(value));
          break;
        }
        default:
          break;
      }
    } catch (const EAssertionFailed& e) {
      // A value with a damaged time stamp: dropped, the rest loads.
      ++warnings_;
      lastError_ = e.Message();
      TVEDebug::OutputDebugStringFmt("** WARNING: item %d dropped: %s", i, e.Message());
    }
  }
  // The last angle of the file.
  try {
    // Needs its own handler, since the one in the loop no longer covers a refused time stamp here.
    addPendingAngle();
  } catch (const EAssertionFailed& e) {
    ++warnings_;
    lastError_ = e.Message();
  }
}

}  // namespace tavrilon
