// The names of the data window's "Save As": what the dialog is offered, the
// default extension of a name without one, and which extensions the dialog's
// filter lists.
#pragma once

#include <string>

namespace tavrilon {

inline constexpr const char* kSaveAsFilter = "Text file (*.CSV)|*.CSV|Excel 2007 (*.XLSX)|*.XLSX";
// What the main window expects in the shared save dialog afterwards.
inline constexpr const char* kMainSaveFilter =
    "Text file (*.CSV)|*.CSV|Excel 2007 (*.XLSX)|*.XLSX|TavriLon data file (*.DAT)|*.DAT|"
    "TavriLon parameters (*.INI)|*.INI|All files (*.*)|*.*";

// The name without its extension; a "." in a folder name stays.
std::string WithoutExtension(const std::string& fileName);
// The name with ".<defaultExt>" added when its file part has no extension.
std::string WithDefaultExtension(const std::string& fileName, const std::string& defaultExt);
// The extension (after the file part's last ".", any case) equals one of the
// filter's patterns ("|*.CSV" gives "CSV"); an empty one never does.
bool ExtensionListed(const std::string& fileName, const std::string& filter);

}  // namespace tavrilon
