/*
 * Reads the class name and message of a held exception by rethrowing it and catching it by type,
 * and throws copies of it. Handlers go from Exception to more general types, since the first match
 * wins.
 */
#include "foundation/exceptions.h"

#include <typeinfo>

namespace tavrilon {

std::string ExceptionClassName(const std::exception_ptr& e) {
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const Exception& ex) {
    return ex.ClassName();
  } catch (const std::exception& ex) {
    return typeid(ex).name();
  } catch (...) {
    return "unknown exception";
  }
}

std::string ExceptionMessage(const std::exception_ptr& e, const char* unknown) {
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return unknown;
  }
}

void RaiseCopyOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const Exception& ex) {
    // Raise is virtual, so the copy thrown keeps the derived class instead of being sliced to
    // Exception.
    ex.Raise();
  } catch (...) {
    throw;
  }
  __builtin_unreachable();
}

}  // namespace tavrilon
