// The texts the parameter window's load, its checks and the terminal query
// show the user: one translation context, the window's.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <string>

namespace tavrilon::param_window {

inline QString TextArg(const QString& s) { return s; }
inline QString TextArg(const std::string& s) { return QString::fromStdString(s); }

// `text` translated, with its placeholders %1, %2... filled.
template <typename... Args>
std::string Tr(const char* text, const Args&... args) {
  const QString translated = QCoreApplication::translate("TParamFrmEx", text);
  if constexpr (sizeof...(Args) == 0)
    return translated.toStdString();
  else
    return translated.arg(TextArg(args)...).toStdString();
}

}  // namespace tavrilon::param_window
