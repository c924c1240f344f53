// The texts this library shows to the user in message boxes and the progress
// window, translated through the loaded language modules (the same lookup the
// library's windows use); without a module the English source stands.
#pragma once

#include <QCoreApplication>
#include <string>

namespace tavrilon {

inline std::string CommText(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

}  // namespace tavrilon
