// The component bridge to an office accepting on a pipe: for the Calc link and
// for code that looks into the office on a thread of its own.
#pragma once

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <string>

#include "app/calc/calc_app.h"

namespace tavrilon {

struct TOfficeBridge {
  com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context;
  com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2> desktop;
};

// A new bridge, on the calling thread, to the office of `options`: its
// context and desktop, or none when no office accepts on the pipe.  Raises
// UNO exceptions.
TOfficeBridge ConnectOffice(const TCalcOptions& options);

// The environment variable that marks an office a connection started, and
// its value in the office `office` ("" when not set there).
inline constexpr const char* kOfficeTokenVariable = "TAVRILON_CALC_START";
std::string OfficeToken(const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& office);

// Connections to the office of `options` (what CalcAppFactory hands out).
TSpreadsheetAppFactory UnoCalcAppFactory(const TCalcOptions& options);

// UTF-8 and the office's strings.
rtl::OUString ToOffice(const std::string& s);
std::string FromOffice(const rtl::OUString& s);

}  // namespace tavrilon
