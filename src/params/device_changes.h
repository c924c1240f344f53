// Texts that tell the user how two descriptions of the same logger differ, as
// shown when a logger is read again or when a parameter set and the register
// of known devices disagree.
#pragma once

#include <string>

#include "foundation/config/string_list.h"
#include "params/device_details.h"

namespace tavrilon {

// Detail keys of the data-server settings.
inline constexpr char kDetClearData[] = "ClearData";
inline constexpr char kDetNewData[] = "NewData";

// The feature lines without the UD_SIZE entry, which no text shows.
TVEStringList WithoutUserDataSize(TVEStringList lines);

// "Removed feature(s): ...\r\n" for the lines of `from` missing or different in
// `to`, then "Added feature(s): ...\r\n" the other way round; UD_SIZE is left out.
std::string DescribeFeatureChanges(const TVEStringList& from, const TVEStringList& to);

// One line per detail that differs (name, features, password, own number, PIN,
// APN, product, batteries, e-mail list, data flags), in that order.
std::string DescribeChanges(const ITRDeviceDetails& from, const ITRDeviceDetails& to);

// A Boolean detail text: "-1"/"0" or any number, "True"/"False" in any case;
// `def` for anything else.
bool DetailTextToBool(const std::string& text, bool def = false);

}  // namespace tavrilon
