// A nested object with stored properties, shared by the fuzz targets of the
// property persistence (the stream form and the ini form).
#pragma once

#include <QObject>
#include <QString>

namespace tavrilon::fuzz {

class FuzzFont : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER name)
  Q_PROPERTY(int Size MEMBER size)

 public:
  QString name;
  int size = 0;
};

}  // namespace tavrilon::fuzz
