// Small application routines: slope-graph axes, bit and rectangle helpers, and
// file and environment helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/geometry.h"

namespace tavrilon {

// The pressure-slope graph's axis range and increments (TTRSettings).
TRect SlopeGraphRange();
TPoint SlopeGraphSteps();

// `value` with the bits of `mask` set (state true) or cleared.
uint16_t SetWordBits(uint16_t value, uint16_t mask, bool state);

// The normalized rectangle of two corners.
TRect RectFromPoints(const TPoint& p1, const TPoint& p2);
TRect RectFromPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// True when the two blocks are equal over `count` bytes.
bool SameBytes(const void* a, const void* b, size_t count);

// Deletes the device files (".DAT", ".PAR", ".INI", ".STA", ".REM", ".GGV",
// ".DBG", any case) named like `fileName` with any of those extensions in its
// folder.  Other files of that base name (the user's exports) and folders stay;
// failures are ignored.
void DeleteFilesByBaseName(const std::string& fileName);

// The value of an environment variable ending in "/" ("/" when unset).
std::string GetEnvironmentPath(const std::string& name);
// `fileName` inside this process's private temporary folder (made with mkdtemp).
std::string TempFilePath(const std::string& fileName);

// Makes a write to a pipe or socket whose reader has gone fail with EPIPE
// instead of ending the process with SIGPIPE.  Called first thing by the
// program, the logger simulator and every test program: libraries that write
// to pipes and sockets (the office bridge among them) do not all ask for that
// themselves.
void IgnoreBrokenPipeSignal();

}  // namespace tavrilon
