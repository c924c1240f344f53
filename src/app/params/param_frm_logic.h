// Rules of the parameter window that need no window: its caption, the
// battery estimate of the header, the device a template is edited for, the
// start/stop adjustment of a new edit, and saving a set by file extension.
#pragma once

#include <cstdint>
#include <string>

#include "params/device_details.h"
#include "params/parameters_ex.h"

namespace tavrilon {

// "<mode>: <name>", then " [Read Only]" or, when modified, " *".
std::string ParamFrmCaption(const std::string& modalTitle, const std::string& paramsName, bool readOnly,
                            bool modified);

// The battery charge the recording takes for the editor's page `page` (the
// frame's tab order; the summary page is the total, the record period the
// idle use, pages without their own figure 0), battery `bat` (0 main, 1
// secondary), in microampere-seconds.
uint64_t PagePowerUsage(TParametersEx& params, int page, int bat);
// Microampere-seconds in mAh.
inline double UasToMah(uint64_t uas) { return static_cast<double>(uas) / 3600000.0; }

// One battery bar as drawn.
struct TBatteryBarState {
  double value = 0;          // the page's use, mAh
  bool peakVisible = false;  // the marker of the total use
  double peak = 0;           // where it sits, mAh
  bool enough = true;        // the remaining charge covers the total use (green start colour)
  bool operator==(const TBatteryBarState&) const = default;
};
// `maximum` is the battery's capacity and `used` what earlier recordings
// took, both mAh; `pageUse` and `totalUse` in mAh.
TBatteryBarState BatteryBarState(double pageUse, double totalUse, int maximum, int used);

// The usage text beside the bars: on the summary page with a secondary
// battery both figures, else the page's caption with the sum of both.
std::string BatteryUsageText(bool summaryPage, bool secondaryVisible, const std::string& pageCaption,
                             double mainUse, double secondaryUse);

// The placeholder device a profile's template is edited for: every function
// offered, block versions beyond any logger's.
TRDeviceDetailsPtr TemplateDeviceDetails();

// A new edit starts now: a time-stamped start moves to `now` (keeping the
// length of a time-stamped period), a time-stamped stop follows after
// `durationDays` (or that kept length).
void AdjustStartStop(TParametersEx& params, TDateTime now, double durationDays);

enum class TParamFileKind { pfStream, pfBlocks, pfMerged };
// ".INI" in any case: blocks written by the block writers (feature "INIv" 8
// or more) or through the logger's own block records (below 8); any other
// name gets the parameter stream.
TParamFileKind ParamFileKindOf(const std::string& fileName, const ITRDeviceFeatures* features);

// The set's blocks as the block writers make them for loggers with init
// block version 8 or more: "PAR" into `parFile`, "INI" and "GGV" into
// `iniFile`, at the resolution of the set's maximum G; a start on download
// is written as `writeMoment` (0: the current time).
void SaveCompiledBlocks(TParametersEx& params, const std::string& parFile, const std::string& iniFile,
                        TDateTime writeMoment = 0);

// Writes the set by its file kind; for ".INI" the parameter block goes to the
// same base name with ".PAR".
void SaveParamsToFile(TParametersEx& params, const std::string& fileName);

}  // namespace tavrilon
