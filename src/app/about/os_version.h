// The operating system description of the About box: from the optional
// system-information library beside the program when it supplies one, else
// from the system's own name and kernel version.
#pragma once

#include <string>

namespace tavrilon {

// The file name of the optional library beside the program.
inline constexpr const char* kOsVersionLibrary = "libtavrilon_osinfo.so";

// `libraryPath`: the library to ask; empty asks the one beside the program.
// A library without "GetOSVersionStringW" shows "OS Version string DLL error: "
// with the loader's text once, and the system's text is used.
std::string GetOSVersionString(const std::string& libraryPath = {});
// The text without the library: "Running in 64 bit mode under\r\n" and the
// system's name and kernel version; "Failed to get OS Version." when the
// system cannot say.
std::string SystemVersionString();

}  // namespace tavrilon
