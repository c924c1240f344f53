// The holder of the device password that the connect command uses when it is
// given none.  The first instance made is the program's global one.
#pragma once

#include <mutex>
#include <string>

namespace tavrilon {

class TCommSettings {
 public:
  TCommSettings();
  ~TCommSettings();
  TCommSettings(const TCommSettings&) = delete;
  TCommSettings& operator=(const TCommSettings&) = delete;

  std::string Password() const;
  void SetPassword(const std::string& value);

  // The global holder's password; empty when there is no global holder.
  static std::string GlobalPassword();
  static TCommSettings* Global();

 private:
  mutable std::mutex mutex_;
  std::string password_;
};

}  // namespace tavrilon
