// Registration of the parameter layer's streamed classes and creators: the
// feature and details classes with their factories, and the nine versions of
// the parameter model by class name.  Program start registers, exit undoes it.
#pragma once

namespace tavrilon {

void RegisterParameterClasses();
void UnregisterParameterClasses();

}  // namespace tavrilon
