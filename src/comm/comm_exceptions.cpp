/*
 * Puts together the message of a failed command before the base class is constructed with it.
 */
#include "comm/comm_exceptions.h"

#include "comm/pdu.h"

namespace tavrilon {
namespace {

std::string WithReply(std::string message, const TPDU* reply) {
  if (reply) message += "\r\n" + reply->StatusString();
  return message;
}

}  // namespace

ECommandException::ECommandException(const std::string& message, const TPDU* reply)
    : ETQ52Exception(WithReply(message, reply)) {}

// The status sentence is appended after formatting, so nothing in it is read as a format.
ECommandException::ECommandException(std::string_view fmt, std::initializer_list<FormatArg> args,
                                     const TPDU* reply)
    : ETQ52Exception(WithReply(Format(fmt, args), reply)) {}

}  // namespace tavrilon
