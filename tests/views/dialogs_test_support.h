// Helpers of the dialog tests: a picture of a widget when the run asks for
// pictures (TAVRILON_SHOT_DIR names the folder), and the texts of the messages
// the scripted dialog service showed.
#pragma once

#include <QDir>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "screenshot.h"
#include "scripted_user_interaction.h"

namespace tavrilon::test {

inline std::vector<std::string> MessageTexts(ScopedDialogs& dialogs) {
  std::vector<std::string> out;
  for (const RecordedDialog& d : dialogs->Dialogs()) out.push_back(d.text);
  return out;
}

}  // namespace tavrilon::test
