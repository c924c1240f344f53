// Text lines between the system's string list and Qt's.
#pragma once

#include <QStringList>

#include "foundation/config/string_list.h"

namespace tavrilon {

inline QStringList ToQStringList(const TVEStringList& l) {
  QStringList q;
  q.reserve(l.Count());
  for (const auto& s : l.Lines()) q.append(QString::fromStdString(s));
  return q;
}

inline TVEStringList FromQStringList(const QStringList& q) {
  TVEStringList l;
  for (const QString& s : q) l.Add(s.toStdString());
  return l;
}

}  // namespace tavrilon
