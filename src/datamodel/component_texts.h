// The texts this library shows to the user (messages, questions, progress
// captions, file errors): translated by the "TavrilonComponents" language
// module when one is loaded, else the English source as it stands.
#pragma once

#include <string>

namespace tavrilon {

std::string ComponentText(const char* context, const char* source);

}  // namespace tavrilon
