// The exceptions of the communication layer.  Everything that goes wrong while
// talking to a logger is an ETQ52Exception or one of its descendants.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/exceptions.h"
#include "foundation/format.h"

namespace tavrilon {

class TPDU;

TAVRILON_EXCEPTION(ETQ52Exception, Exception);

// A failed command.  The PDU constructors append the status sentence of the
// reply that made the command fail (when one is given) on a line of its own.
class ECommandException : public ETQ52Exception {
 public:
  using ETQ52Exception::ETQ52Exception;
  ECommandException(const std::string& message, const TPDU* reply);
  ECommandException(std::string_view fmt, std::initializer_list<FormatArg> args, const TPDU* reply);

  const char* ClassName() const override { return "ECommandException"; }
  std::unique_ptr<Exception> Clone() const override {
    return std::make_unique<ECommandException>(*this);
  }
  [[noreturn]] void Raise() const override { throw ECommandException(*this); }
};

TAVRILON_EXCEPTION(ECommandTimeoutException, ECommandException);  // no acceptable reply
TAVRILON_EXCEPTION(ECommandAbortException, ECommandException);    // the command was aborted
TAVRILON_EXCEPTION(ECommandLoginRequired, ECommandException);     // the device wants a password
TAVRILON_EXCEPTION(ESessionException, ETQ52Exception);            // misuse of a session
TAVRILON_EXCEPTION(ESessionStateException, ESessionException);    // not allowed in this state
TAVRILON_EXCEPTION(ESessionConfigException, ESessionException);   // bad configuration
TAVRILON_EXCEPTION(ELinkException, ETQ52Exception);               // link failure

}  // namespace tavrilon
