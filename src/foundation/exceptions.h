// The exception classes of the system.  Every failure is an exception derived from
// `Exception`, which carries its class name and message and can make a new
// exception of its own class (needed where each waiter gets its own copy).
#pragma once

#include <exception>
#include <memory>
#include <string>

namespace tavrilon {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  ~Exception() override = default;

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }

  virtual const char* ClassName() const { return "Exception"; }
  // A new exception of the same class and message.
  virtual std::unique_ptr<Exception> Clone() const { return std::make_unique<Exception>(*this); }
  // Throws a copy of this exception with its own class.
  [[noreturn]] virtual void Raise() const { throw Exception(*this); }

 private:
  std::string message_;
};

// Declares an exception class `Name` derived from `Base` with its own class name.
#define TAVRILON_EXCEPTION(Name, Base)                                                    \
  class Name : public Base {                                                             \
   public:                                                                               \
    using Base::Base;                                                                    \
    const char* ClassName() const override { return #Name; }                             \
    std::unique_ptr<::tavrilon::Exception> Clone() const override {                      \
      return std::make_unique<Name>(*this);                                              \
    }                                                                                    \
    [[noreturn]] void Raise() const override { throw Name(*this); }                      \
  }

TAVRILON_EXCEPTION(EConvertError, Exception);        // bad format or conversion
TAVRILON_EXCEPTION(EInvalidCast, Exception);         // "Invalid class typecast"
TAVRILON_EXCEPTION(EAssertionFailed, Exception);     // internal consistency checks
TAVRILON_EXCEPTION(EAsyncException, Exception);      // failures of a main-thread wait
TAVRILON_EXCEPTION(EVEFutureException, Exception);   // failures of a future wait
TAVRILON_EXCEPTION(EFileError, Exception);           // files that cannot be read or written
TAVRILON_EXCEPTION(EStreamError, Exception);         // byte streams
TAVRILON_EXCEPTION(EFilerError, EStreamError);       // streamed objects
TAVRILON_EXCEPTION(EReadError, EFilerError);         // a stream or stored value ended or was damaged

// Class name and message of any exception held in `e` (empty pointer: "", "");
// `unknown` is the message of one that is not a std::exception.
std::string ExceptionClassName(const std::exception_ptr& e);
std::string ExceptionMessage(const std::exception_ptr& e, const char* unknown = "unknown exception");

// Throws a new exception of the class and message of `e`: a copy for exceptions
// of the system's own tree, `e` itself for anything else.
[[noreturn]] void RaiseCopyOf(const std::exception_ptr& e);

}  // namespace tavrilon
