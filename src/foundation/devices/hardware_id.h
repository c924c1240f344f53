// Hardware-id texts of devices: one id a line, each of the form
// ENUMERATOR\PROP&PROP&...[\INSTANCE], for example USB\VID_10C4&PID_EA60&REV_0100.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrilon {

class TVEHardwareIdItem {
 public:
  TVEHardwareIdItem() = default;
  explicit TVEHardwareIdItem(std::string_view line) { SetFromLine(line); }

  // The part before the first "\" is the enumerator; the part after it, split
  // at every "&" (blanks are no separators), the properties.  Further parts
  // (an instance id after a second "\") are ignored.
  void SetFromLine(std::string_view line);

  const std::string& Enumerator() const { return enumerator_; }
  const std::vector<std::string>& Properties() const { return properties_; }
  // Same enumerator and the same properties in the same order.
  bool Equals(const TVEHardwareIdItem& id) const {
    return enumerator_ == id.enumerator_ && properties_ == id.properties_;
  }

 private:
  std::string enumerator_;
  std::vector<std::string> properties_;
};

class TVEHardwareId {
 public:
  // Replaces the items by the non-empty lines of `hardwareId`, upper-cased
  // (ASCII letters); lines end at CR LF, LF or CR.
  void ParseHardwareId(std::string_view hardwareId);
  // True when an id of `a` equals an id of `b`.
  static bool FindId(std::string_view a, std::string_view b);

  size_t Count() const { return items_.size(); }
  const TVEHardwareIdItem& GetId(size_t index) const { return items_.at(index); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<TVEHardwareIdItem> items_;
};

// The hardware-id text of a USB device, most specific id first, each line
// ending in CR LF: "USB\VID_10C4&PID_EA60&REV_0100" and "USB\VID_10C4&PID_EA60"
// (without a revision only the second).
std::string UsbHardwareIdText(uint16_t vendorId, uint16_t productId, int revision = -1);

}  // namespace tavrilon
