// Mode texts of a serial line ("baud=19200 data=8 parity=N stop=1") and the
// termios settings they stand for.  A mode text changes only what it names; a
// line is always run raw (binary), with the flow control the text asks for.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace tavrilon {

struct TVESerialLineSettings {
  enum class TLineControl { Unchanged, On, Off, Handshake, Toggle };

  std::optional<int> baud;        // bits per second
  std::optional<int> dataBits;    // 5 to 8
  std::optional<char> parity;     // 'N', 'E', 'O', 'M', 'S'
  std::optional<int> stopBits10;  // stop bits times ten: 10, 15, 20
  std::optional<bool> xonXoff;    // "xon"
  std::optional<bool> ctsFlow;    // "octs"
  std::optional<bool> dsrFlow;    // "odsr"
  std::optional<bool> dsrSensitivity;  // "idsr"
  std::optional<bool> timeout;    // "to" (accepted; reads never block here)
  TLineControl dtr = TLineControl::Unchanged;
  TLineControl rts = TLineControl::Unchanged;
};

// Parses "key=value" words separated by blanks, in any order and case:
// baud, data, parity (n, e, o, m, s), stop (1, 1.5, 2), xon, octs, odsr, idsr,
// to (on/off), dtr (on/off/hs), rts (on/off/hs/tg).  Two-digit baud
// abbreviations (11, 15, 30, 60, 12, 24, 48, 96, 19) stand for 110 to 19200.
// False for an unknown key, a bad value or a repeated key.
bool ParseSerialMode(std::string_view text, TVESerialLineSettings& out);

// The termios speed constant of a baud rate, or B0 when termios has none.
speed_t BaudToSpeed(int baud);

// Applies the settings to `t`: raw mode, receiver on, modem-status lines not
// needed for reading (CLOCAL), no flow control, VMIN 1 and VTIME 0 (the port is
// read without blocking), then the fields the text names.  False when the line cannot do what the text asks
// (a rate termios has no constant for, DSR/DTR handshake, RTS toggling).
bool ApplySerialSettings(const TVESerialLineSettings& s, termios& t);

// ParseSerialMode and ApplySerialSettings in one.
bool ApplySerialMode(std::string_view text, termios& t);

}  // namespace tavrilon
