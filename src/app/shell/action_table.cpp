/*
 * Constant tables describe the main window's commands, and four accessors hand them out as
 * read-only spans; no widget is built here. Names tie the tables together: an item string in a
 * menu or the toolbar names a row of kActions, and one that begins with @ names a row of
 * kSubMenus. The compiler does not check these strings, so renaming an action means changing each
 * list that holds it. The item arrays stand before the menu tables because those take spans of
 * them.
 */
#include "app/shell/action_table.h"

#include <QtGlobal>

#include "app/shell/pictures.h"

namespace tavrilon {

namespace {

// Image numbers are plain ints so that -1 can mean none. Test for it before using the number as an
// index into TActionsModule::TavriImages.
constexpr int kNoImage = -1;
constexpr int kOpen = static_cast<int>(TActionImage::aiOpen);
constexpr int kRead = static_cast<int>(TActionImage::aiReadData);
constexpr int kLoad = static_cast<int>(TActionImage::aiLoadParameters);
constexpr int kFlag = static_cast<int>(TActionImage::aiFlag);
using S = TActionState;

// At run time this is the bare literal, so the tables hold source text, need no translator
// installed and stay the same when the language changes. The translation is looked up when a
// caption or hint is shown.
#define T(x) QT_TRANSLATE_NOOP("TMainFrm", x)

// A missing shortcut or hint is an empty string, not null, so each text field can be read without
// a null check. The last field may be left out and is then false; ActionShowCommInterfaces and
// AlwaysReadDataAction set it, which makes them checkable. A row need not be in a list below:
// ActionPrint, ActionLanguage and SetClock are in none of them.
const TActionDef kActions[] = {
    {"ActionOpenFile", "SpeedBar", T("&Open"), "Ctrl+O", T("Open a saved registration"), kOpen, S::asEnabled},
    {"ActionReadTavriLon", "SpeedBar", T("&Read Data From Tavrilon Device"), "Ctrl+R", T("Read Tavrilon Device"),
     kRead, S::asEnabled},
    {"ActionLoadParamTavriLon", "SpeedBar", T("&Load Parameters Into Tavrilon Device"), "Ctrl+L",
     T("Load parameters into Tavrilon Device"), kLoad, S::asEnabled},
    {"ActionFileSave", "File", T("Ex&port as"), "Ctrl+S", "", kNoImage, S::asEnabled},
    {"ActionProperties", "File", T("Propert&ies"), "", T("Properties for TavriLon"), kNoImage, S::asEnabled},
    {"ActionRecentFiles", "File", T("R&ecent Files"), "", T("Show recent used files"), kNoImage, S::asEnabled},
    {"ActionPrinterSetup", "File", T("P&rinter Setup"), "", T("Printer settings"), kNoImage, S::asLater},
    {"ActionExit", "File", T("E&xit"), "Alt+F4", T("Quit TavriLon, prompting to save documents"), kNoImage,
     S::asEnabled},
    {"ActionPrint", "Reports", T("&Print Graph"), "Ctrl+P", T("Print this document"), kNoImage, S::asLater},
    {"ActionProjRpt", "Reports", T("Project report"), "", T("Print Project report"), kNoImage, S::asLater},
    {"ViewStatus", "Edit/View", T("View &Status"), "Ctrl+Alt+S", T("Open status file"), kNoImage, S::asEnabled},
    {"ViewParam", "Edit/View", T("&View Parameters"), "Ctrl+V", T("View parameters"), kNoImage, S::asEnabled},
    {"NewParam", "Edit/View", T("&New Parameters"), "Ctrl+N", T("Initialize a new parameters file"), kNoImage,
     S::asEnabled},
    {"EditParam", "Edit/View", T("&Edit Parameters"), "Ctrl+E", T("Edit parameters"), kNoImage, S::asEnabled},
    {"MyDevicesAction", "Edit/View", T("My Tavrilon &Devices"), "Ctrl+D", "", kNoImage, S::asEnabled},
    {"About", "Help", T("&About..."), "", T("The About box"), kNoImage, S::asEnabled},
    {"Legend", "Help", T("&Legend"), "", T("Show Graph Legend"), kNoImage, S::asEnabled},
    {"ShowCommProgress", "Window", T("&Show Comm Progress"), "",
     T("Show communication progress (Application <-> Server)"), kNoImage, S::asEnabled},
    {"ActionShowCommInterfaces", "Window", T("Show Communication &Interfaces"), "F8", "", kNoImage, S::asHidden,
     true},
    {"ActionLanguage", "Language", T("E&nglish"), "", T("Select active language"), kFlag, S::asEnabled},
    {"WindowArrange", "Window", T("&Arrange"), "", "", kNoImage, S::asEnabled},
    {"WindowCascade", "Window", T("&Cascade"), "", "", kNoImage, S::asEnabled},
    {"WindowClose", "Window", T("C&lose"), "", "", kNoImage, S::asEnabled},
    {"WindowMinimizeAll", "Window", T("&Minimize All"), "", "", kNoImage, S::asEnabled},
    {"WindowTileHorizontal", "Window", T("Tile &Horizontally"), "", "", kNoImage, S::asEnabled},
    {"WindowTileVertical", "Window", T("&Tile Vertically"), "", "", kNoImage, S::asEnabled},
    {"GraphDummy", "Graph", T("&Dummy"), "", "", kNoImage, S::asEnabled},
    {"ReportsDummy", "Reports", T("&Dummy"), "", "", kNoImage, S::asEnabled},
    // The device commands.
    {"ViewTLonStatus", "TavriLon", T("&View Status"), "", T("View Status in TavriLon"), kNoImage, S::asEnabled},
    {"ViewTLonParams", "TavriLon", T("View &Parameters"), "", T("View parameters in Tavrilon Device"), kNoImage,
     S::asEnabled},
    {"InitComm", "TavriLon", T("&Initiate communications"), "", T("Initiate coummunications with TQComm server"),
     kNoImage, S::asEnabled},
    {"ShowClock", "TavriLon", T("Show &Clock"), "", T("Show Clock in TavriLon"), kNoImage, S::asEnabled},
    // Listed in no menu.
    {"SetClock", "TavriLon", T("&Set Clock"), "", T("Set Clock in TavriLon"), kNoImage, S::asEnabled},
    {"FormatMemory", "TavriLon", T("&Format Memory"), "", T("Format Memory in TavriLon"), kNoImage, S::asEnabled},
    {"LowLevelFormatAction", "TavriLon", T("Format Memory (skip checks)"), "Ctrl+F5",
     T("Format connected device, skipping all pre-format checks"), kNoImage, S::asHidden},
    {"AlwaysReadDataAction", "TavriLon", T("Always Read Data"), "Ctrl+F6", "", kNoImage, S::asHidden, true},
    {"CallAction", "TavriLon", T("&Call"), "", T("Make a Call to TavriLon"), kNoImage, S::asLater},
    {"HangupAction", "TavriLon", T("&Hangup"), "", T("Hangup from TavriLon"), kNoImage, S::asLater},
    {"AbortAction", "TavriLon", T("&Abort"), "", T("Cancel current action"), kNoImage, S::asEnabled},
    {"FileVersionsAction", "TavriLon", T("File &versions"), "", T("Get supported versions from TavriLon"), kNoImage,
     S::asEnabled},
    {"DownloadFirmwareAction", "TavriLon", T("&Download Firmware"), "", "", kNoImage, S::asEnabled},
    {"NewProfile", "TavriLon", T("&New Profile"), "", T("Create a new profile"), kNoImage, S::asEnabled},
    {"RemoveUserProfile", "TavriLon", T("&Delete User Profile"), "", T("Delete user profile(s)"), kNoImage,
     S::asEnabled},
    {"ActionTRReadNewData", "TavriLon", T("&Read Only New Data"), "", "", kNoImage, S::asEnabled},
};

// The list, not the action's category, decides the menu: WindowClose has the category Window and
// ActionOpenFile has SpeedBar, yet both stand here.
constexpr const char* kFileItems[] = {"ActionOpenFile", "ActionFileSave", "WindowClose", "ActionProperties",
                                      "ActionRecentFiles", "-", "ActionPrinterSetup", "-", "ActionExit"};
constexpr const char* kEditItems[] = {"ViewStatus", "-", "ViewParam", "NewParam", "EditParam", "-",
                                      "MyDevicesAction"};
// LowLevelFormatAction and AlwaysReadDataAction are asHidden in kActions, and SpecialMenu is
// marked not visible. Each group between separators still has a shown entry, for example
// ProfilesMenu in the first, so leaving out the hidden ones puts no two separators side by side.
// Keep this so when moving items.
constexpr const char* kDeviceItems[] = {"@SpecialMenu", "@ProfilesMenu", "-", "FormatMemory", "LowLevelFormatAction",
                                        "ShowClock", "-", "ViewTLonStatus", "ViewTLonParams", "-",
                                        "AlwaysReadDataAction", "ActionReadTavriLon", "ActionLoadParamTavriLon"};
// ActionShowCommInterfaces is asHidden; ShowCommProgress keeps the group above the separator from
// being empty.
constexpr const char* kWindowItems[] = {"ShowCommProgress", "ActionShowCommInterfaces", "-", "WindowArrange",
                                        "WindowCascade", "WindowMinimizeAll", "WindowTileHorizontal",
                                        "WindowTileVertical"};
constexpr const char* kGraphItems[] = {"GraphDummy"};
constexpr const char* kReportsItems[] = {"ReportsDummy"};
constexpr const char* kHelpItems[] = {"About", "Legend"};
// Reached through @SpecialMenu in kDeviceItems. CallAction and HangupAction are asLater, while
// AbortAction beside them is enabled.
constexpr const char* kSpecialItems[] = {"InitComm", "-", "AbortAction", "CallAction", "HangupAction", "-",
                                         "FileVersionsAction", "DownloadFirmwareAction", "-",
                                         "ActionTRReadNewData"};
constexpr const char* kProfilesItems[] = {"NewProfile", "RemoveUserProfile"};

// The row order is the order on the menu bar. Each span takes its length from its array, so an
// item added to a list needs no count changed here. A row without a fourth field is visible; Graph
// and Reports set it to false, and each holds a single placeholder action.
const TMenuDef kMenus[] = {
    {"FileMenu", T("&File"), kFileItems},
    {"EditViewMenu", T("&Edit/View"), kEditItems},
    {"DeviceMenu", T("T&avrilon Device"), kDeviceItems},
    {"WindowMenu", T("&Window"), kWindowItems},
    {"GraphMenu", T("&Graph"), kGraphItems, false},
    {"ReportsMenu", T("&Reports"), kReportsItems, false},
    {"HelpMenu", T("&Help"), kHelpItems},
};

// The name must equal the item text after the @: "@ProfilesMenu" in kDeviceItems leads to the row
// ProfilesMenu. These rows are kept out of kMenus, since that table is the menu bar itself.
const TMenuDef kSubMenus[] = {
    {"SpecialMenu", T("Sp&ecial"), kSpecialItems, false},
    {"ProfilesMenu", T("Prof&iles"), kProfilesItems},
};

// Uses the same item strings as the menus, here without sub-menus. Each action listed has an image
// in kActions.
constexpr const char* kToolbar[] = {"ActionOpenFile", "-", "ActionReadTavriLon", "ActionLoadParamTavriLon"};

#undef T

}  // namespace

// The spans view arrays of static storage, so they stay valid for the whole run and callers may
// keep them without copying.
std::span<const TActionDef> MainActions() { return kActions; }
std::span<const TMenuDef> MainMenus() { return kMenus; }
std::span<const TMenuDef> MainSubMenus() { return kSubMenus; }
std::span<const char* const> MainToolbar() { return kToolbar; }

}  // namespace tavrilon
