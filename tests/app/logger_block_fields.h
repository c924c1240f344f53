// A reader of the blocks a logger holds, written from the block layouts and
// independent of the program's readers: each field by name with its value as
// text, so that two loggers' blocks compare field by field and a difference
// names the field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "foundation/bytes.h"

namespace tavrilon::test {

using BlockFields = std::map<std::string, std::string>;

namespace block_fields_detail {

struct Reader {
  ByteSpan b;
  BlockFields& out;
  std::string prefix;
  bool Has(size_t at, size_t n) const { return at + n <= b.size(); }
  void U8(const char* name, size_t at) {
    if (Has(at, 1)) out[prefix + name] = std::to_string(b[at]);
  }
  void U16(const char* name, size_t at) {
    if (Has(at, 2)) out[prefix + name] = std::to_string(GetLE16(b.data() + at));
  }
  void I16(const char* name, size_t at) {
    if (Has(at, 2)) out[prefix + name] = std::to_string(static_cast<int16_t>(GetLE16(b.data() + at)));
  }
  void Hex16(const char* name, size_t at) {
    if (!Has(at, 2)) return;
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", GetLE16(b.data() + at));
    out[prefix + name] = text;
  }
  void I32(const char* name, size_t at) {
    if (Has(at, 4)) out[prefix + name] = std::to_string(static_cast<int32_t>(GetLE32(b.data() + at)));
  }
  void Text(const char* name, size_t at, size_t n) {
    if (!Has(at, n)) return;
    std::string s;
    for (size_t i = at; i < at + n && b[i]; ++i) s.push_back(static_cast<char>(b[i]));
    out[prefix + name] = s;
  }
  void Hex(const char* name, size_t at, size_t n) {
    if (!Has(at, n)) return;
    std::string s;
    char two[4];
    for (size_t i = at; i < at + n; ++i) {
      std::snprintf(two, sizeof two, "%02X", b[i]);
      s += two;
    }
    out[prefix + name] = s;
  }
};

// The calibration record of parameter blocks 6 to 8 from `at` (the byte
// before the password).
inline void Calibration(Reader& r, size_t at, bool pressure) {
  r.Text("password", at + 1, 8);
  const char* axes[] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    const size_t a = at + 9 + 10 * static_cast<size_t>(i);
    r.Hex((std::string("cal.") + axes[i]).c_str(), a, 10);
  }
  r.I16("maxG", at + 41);
  r.Hex16("features", at + 43);
  r.I16("cal.tempWord", at + 45);
  r.I16("cal.humidK", at + 47);
  r.I16("cal.humidM", at + 49);
  r.Hex("cal.other", at + 51, 4);
  r.I16("pin", at + 55);
  r.Hex("cal.other2", at + 57, 6);
  r.U8("memoryLimit64k", at + 63);
  if (pressure) r.Hex("cal.pressure", at + 64, 8);
}

// The calibration record of parameter blocks 1 to 5, from 8 to 66: the
// axis records are 6 bytes long up to version 2, 10 from version 3; what
// follows the maximum G differs with each version.
inline void CalibrationV1To5(Reader& r, int version) {
  r.U8("cal.dbm", 8);
  const size_t axis = version <= 2 ? 6 : 10;
  const char* axes[] = {"x", "y", "z"};
  for (size_t i = 0; i < 3; ++i) r.Hex((std::string("cal.") + axes[i]).c_str(), 9 + axis * i, axis);
  const size_t after = 9 + 3 * axis;  // 27 or 39
  r.Hex("cal.samples", after, 2);      // sample count, 3 G adjustment
  r.I16("maxG", after + 2);
  if (version == 1) {
    r.Hex("cal.humid", 31, 22);
    r.I16("pin", 53);
    r.Hex("cal.volt", 55, 4);
    r.U8("cal.accFilt", 59);
  } else if (version == 2) {
    r.Hex("cal.humidCap", 31, 4);
    r.I16("cal.humidK", 35);
    r.I16("cal.humidM", 37);
    r.Hex("cal.humidTemp", 39, 4);
    r.I16("pin", 43);
    r.Hex("cal.volt", 45, 4);
    r.Hex("cal.sleep", 49, 4);  // filter, sleep time and factor
  } else {
    r.Hex("cal.humidCap", 43, 4);
    r.I16("cal.humidK", 47);
    r.I16("cal.humidM", 49);
    r.Hex("cal.humidTemp", 51, 4);
    r.I16("pin", 55);
    r.Hex("cal.volt", 57, 4);
    r.U8("cal.accFilt", 61);
    if (version >= 4) r.U8("gsmWait", 62);
    if (version == 5) r.U8("memoryLimit64k", 63);
  }
}

}  // namespace block_fields_detail

// A parameter block's payload of version 0 to 8 (version 0 is also the
// whole of a headerless PAR.DAT), each in its own layout.
inline BlockFields ParFields(int version, ByteSpan payload) {
  BlockFields f;
  block_fields_detail::Reader r{payload, f, "PAR."};
  r.I32("programVersion", 0);
  if (version >= 1 && version <= 5) {
    r.I32("serial", 4);
    block_fields_detail::CalibrationV1To5(r, version);
    r.Text("text", 68, 63);
  } else if (version == 0) {
    r.I32("serial", 4);
    r.I16("cal.humidK", 12);
    r.I16("cal.humidM", 14);
    r.Hex("cal.acc", 16, 12);
    r.Hex("cal.bias", 42, 5);
    r.I16("maxG", 53);
    r.I16("pin", 60);
    r.Text("text", 68, 63);
  } else if (version == 8) {
    r.I32("biosVersion", 4);
    r.I32("picVersion", 8);
    r.I32("serial", 12);
    block_fields_detail::Calibration(r, 16, true);
    r.Text("text", 89, 50);
  } else if (version == 6 || version == 7) {
    r.I32("serial", 4);
    block_fields_detail::Calibration(r, 8, version == 7);
    if (version == 7)
      r.Text("text", 81, 50);
    else
      r.Text("text", 73, 58);
  }
  return f;
}

// A start-settings payload of version 7 to 10.
inline BlockFields IniFields(int version, ByteSpan payload) {
  BlockFields f;
  block_fields_detail::Reader r{payload, f, "INI."};
  r.I32("start", 0);
  r.I32("stop", 4);
  r.Hex16("flags", 8);
  r.Hex16("sensors", 10);
  r.Hex16("tempI", 12);
  r.Hex16("rhI", 14);
  r.Hex16("gpsI", 16);
  r.Hex16("angleI", 18);
  for (int i = 0; i < 14; ++i) r.I16(("word" + std::to_string(20 + 2 * i)).c_str(), 20 + 2 * static_cast<size_t>(i));
  r.Text("gsmNumber", 50, 64);
  r.Text("apn", 114, 48);
  r.Text("backupNumber", 162, 64);
  for (int i = 0; i < 6; ++i) r.I16(("accAlarm" + std::to_string(226 + 2 * i)).c_str(), 226 + 2 * static_cast<size_t>(i));
  if (version >= 8) {
    r.Hex16("pressureI", 238);
    for (int i = 0; i < 4; ++i) r.I16(("pressure" + std::to_string(240 + 2 * i)).c_str(), 240 + 2 * static_cast<size_t>(i));
    r.Hex("alarmIntervals", 248, 5);
  }
  if (version >= 10) r.I16("dvaTriggLevel", 253);
  return f;
}

// One schedule record per 12 bytes.
inline BlockFields GgvFields(ByteSpan payload) {
  BlockFields f;
  for (size_t i = 0; i + 12 <= payload.size(); i += 12) {
    block_fields_detail::Reader r{payload.subspan(i, 12), f, "GGV" + std::to_string(i / 12) + "."};
    r.I32("flags", 0);
    r.I32("time", 4);
    r.Hex16("winIntervall", 8);
    r.Hex16("winTime", 10);
  }
  return f;
}

// The fields of every block of a device file with block headers.
inline BlockFields FileFields(ByteSpan file) {
  BlockFields f;
  size_t at = 0;
  while (file.size() - at >= 6) {
    const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at),
                           file.begin() + static_cast<std::ptrdiff_t>(at) + 3);
    const int version = file[at + 3];
    const size_t length = GetLE16(file.data() + at + 4);
    if (length > file.size() - at - 6) break;
    const ByteSpan payload = file.subspan(at + 6, length);
    BlockFields one;
    if (type == "PAR") one = ParFields(version, payload);
    else if (type == "INI") one = IniFields(version, payload);
    else if (type == "GGV") one = GgvFields(payload);
    one[type + ".version"] = std::to_string(version);
    f.insert(one.begin(), one.end());
    at += 6 + length;
  }
  return f;
}

// The fields of a PAR.DAT without block headers: the bare payload of a
// version-0 parameter block.
inline BlockFields HeaderlessParFields(ByteSpan file) {
  BlockFields f = ParFields(0, file);
  f["PAR.size"] = std::to_string(file.size());
  return f;
}

// The fields where `b` differs from `a`, as "name: a -> b".
inline std::vector<std::string> FieldChanges(const BlockFields& a, const BlockFields& b) {
  std::vector<std::string> changes;
  for (const auto& [name, value] : a) {
    auto it = b.find(name);
    const std::string other = it == b.end() ? "<none>" : it->second;
    if (other != value) changes.push_back(name + ": " + value + " -> " + other);
  }
  for (const auto& [name, value] : b)
    if (!a.count(name)) changes.push_back(name + ": <none> -> " + value);
  return changes;
}

}  // namespace tavrilon::test
