// A language that marks every text it translates with "DE:", so a test sees
// which texts a window sets again after a language change.
#pragma once

#include <QString>
#include <QTranslator>

namespace tavrilon::test {

class MarkingTranslator : public QTranslator {
 public:
  QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override {
    return QStringLiteral("DE:") + QString::fromUtf8(source);
  }
  bool isEmpty() const override { return false; }
};

}  // namespace tavrilon::test
