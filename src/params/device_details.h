// What is known of one logger: serial number, when it was last read, named
// detail strings and its feature set.  Held through TRDeviceDetailsPtr and
// made with NewDeviceDetails.
#pragma once

#include <string>
#include <string_view>

#include "foundation/config/interfaced_persistent.h"
#include "foundation/config/string_list.h"
#include "foundation/date_time.h"
#include "params/device_features.h"

namespace tavrilon {

// Detail keys.
inline constexpr char kDetName[] = "Name";
inline constexpr char kDetPasswd[] = "Passwd";
inline constexpr char kDetEMail[] = "E-Mail";
inline constexpr char kDetSIMPIN[] = "SIMPIN";
inline constexpr char kDetAPN[] = "APN";
inline constexpr char kDetSN[] = "SN";
inline constexpr char kDetPN[] = "PN";
inline constexpr char kDetMB[] = "MB";
inline constexpr char kDetMBC[] = "MBC";
inline constexpr char kDetMBU[] = "MBU";
inline constexpr char kDetSB[] = "SB";
inline constexpr char kDetSBC[] = "SBC";
inline constexpr char kDetSBU[] = "SBU";

class ITRDeviceDetails : public TVEInterfacedPersistent {
  Q_OBJECT

 public:
  using TVEInterfacedPersistent::TVEInterfacedPersistent;

  // "SerialNumber: %d, Last seen: %s, Details: %s, Features: %s".
  virtual std::string ToString() = 0;
  virtual const TVEStringList& GetItems() const = 0;
  // The feature set, made empty on first use.
  virtual TRDeviceFeaturesPtr GetFeatures() = 0;
  // The feature set when one is held (no new one is made).
  virtual TRDeviceFeaturesPtr HeldFeatures() const = 0;
  virtual TDateTime GetLastSeen() const = 0;
  virtual int32_t GetSerialNumber() const = 0;
  virtual std::string GetDetail(std::string_view name) const = 0;
  // The value; an empty one is replaced by `def`, which is stored.
  virtual std::string GetDetailOrAdd(std::string_view name, std::string_view def) = 0;
  virtual double GetDetailAsFloat(std::string_view name) const = 0;
  virtual int32_t GetDetailAsInteger(std::string_view name) const = 0;
  virtual void SetItems(const TVEStringList& items) = 0;
  virtual void SetFeatures(TRDeviceFeaturesPtr features) = 0;
  virtual void SetLastSeen(TDateTime value) = 0;
  virtual void SetSerialNumber(int32_t value) = 0;
  virtual void SetDetail(std::string_view name, std::string_view value) = 0;
  virtual void SetDetailAsFloat(std::string_view name, double value) = 0;
  virtual void SetDetailAsInteger(std::string_view name, int32_t value) = 0;
};

using TRDeviceDetailsPtr = TVEInterfacedPtr<ITRDeviceDetails>;

using TDeviceDetailsCreator = TRDeviceDetailsPtr (*)();
// A new empty details object from the installed creator; empty without one.
TRDeviceDetailsPtr NewDeviceDetails();
void SetDeviceDetailsCreator(TDeviceDetailsCreator creator);

// A new details object holding copies of the lines and the features of `src`.
TRDeviceDetailsPtr CopyDeviceDetails(ITRDeviceDetails& src);

}  // namespace tavrilon
