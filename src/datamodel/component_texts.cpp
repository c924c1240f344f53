/*
 * Looks the text up through Qt's translators and returns it as UTF-8.
 */
#include "datamodel/component_texts.h"

#include <QCoreApplication>

namespace tavrilon {

std::string ComponentText(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

}  // namespace tavrilon
