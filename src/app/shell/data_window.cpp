/*
 * Keeps one data window factory for the whole program, built empty the first time it is used.
 */
#include "app/shell/data_window.h"

namespace tavrilon {

namespace {
TDataWindowFactory& Factory() {
  static TDataWindowFactory factory;
  return factory;
}
}  // namespace

void SetDataWindowFactory(TDataWindowFactory factory) { Factory() = std::move(factory); }
const TDataWindowFactory& DataWindowFactory() { return Factory(); }

}  // namespace tavrilon
