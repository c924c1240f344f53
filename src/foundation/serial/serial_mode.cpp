#include "foundation/serial/serial_mode.h"

#include <charconv>
#include <cctype>
#include <set>

namespace tavrilon {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool ParseInt(std::string_view s, int& v) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseOnOff(const std::string& s, std::optional<bool>& out) {
  if (s == "on") {
    out = true;
  } else if (s == "off") {
    out = false;
  } else {
    return false;
  }
  return true;
}

bool ParseControl(const std::string& s, bool toggleAllowed, TVESerialLineSettings::TLineControl& out) {
  using C = TVESerialLineSettings::TLineControl;
  if (s == "on") {
    out = C::On;
  } else if (s == "off") {
    out = C::Off;
  } else if (s == "hs") {
    out = C::Handshake;
  } else if (toggleAllowed && s == "tg") {
    out = C::Toggle;
  } else {
    return false;
  }
  return true;
}

int ExpandBaud(int b) {
  switch (b) {
    case 11: return 110;
    case 15: return 150;
    case 30: return 300;
    case 60: return 600;
    case 12: return 1200;
    case 24: return 2400;
    case 48: return 4800;
    case 96: return 9600;
    case 19: return 19200;
    default: return b;
  }
}

}  // namespace

bool ParseSerialMode(std::string_view text, TVESerialLineSettings& out) {
  TVESerialLineSettings s;
  std::set<std::string> seen;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string word = Lower(text.substr(i, end - i));
    i = end;
    auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    std::string key = word.substr(0, eq);
    std::string value = word.substr(eq + 1);
    if (value.empty() || !seen.insert(key).second) return false;
    if (key == "baud") {
      int b = 0;
      if (!ParseInt(value, b) || b <= 0) return false;
      s.baud = ExpandBaud(b);
    } else if (key == "data") {
      int d = 0;
      if (!ParseInt(value, d) || d < 5 || d > 8) return false;
      s.dataBits = d;
    } else if (key == "parity") {
      if (value.size() != 1 || std::string_view("neoms").find(value[0]) == std::string_view::npos) return false;
      s.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
    } else if (key == "stop") {
      if (value == "1") {
        s.stopBits10 = 10;
      } else if (value == "1.5") {
        s.stopBits10 = 15;
      } else if (value == "2") {
        s.stopBits10 = 20;
      } else {
        return false;
      }
    } else if (key == "xon") {
      if (!ParseOnOff(value, s.xonXoff)) return false;
    } else if (key == "octs") {
      if (!ParseOnOff(value, s.ctsFlow)) return false;
    } else if (key == "odsr") {
      if (!ParseOnOff(value, s.dsrFlow)) return false;
    } else if (key == "idsr") {
      if (!ParseOnOff(value, s.dsrSensitivity)) return false;
    } else if (key == "to") {
      if (!ParseOnOff(value, s.timeout)) return false;
    } else if (key == "dtr") {
      if (!ParseControl(value, false, s.dtr)) return false;
    } else if (key == "rts") {
      if (!ParseControl(value, true, s.rts)) return false;
    } else {
      return false;
    }
  }
  out = s;
  return true;
}

speed_t BaudToSpeed(int baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return B0;
  }
}

bool ApplySerialSettings(const TVESerialLineSettings& s, termios& t) {
  using C = TVESerialLineSettings::TLineControl;
  if (s.dsrFlow.value_or(false) || s.dsrSensitivity.value_or(false) || s.dtr == C::Handshake ||
      s.rts == C::Toggle) {
    return false;  // termios has no DSR/DTR handshake and no RTS toggling
  }
  termios n = t;
  cfmakeraw(&n);
  n.c_cflag |= CLOCAL | CREAD;
  n.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  n.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  // With O_NONBLOCK, VMIN 1 makes an empty read answer EAGAIN, so that a read
  // of 0 bytes means the line was hung up.
  n.c_cc[VMIN] = 1;
  n.c_cc[VTIME] = 0;
  if (s.baud) {
    speed_t sp = BaudToSpeed(*s.baud);
    if (sp == B0) return false;
    if (cfsetispeed(&n, sp) != 0 || cfsetospeed(&n, sp) != 0) return false;
  }
  if (s.dataBits) {
    n.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    switch (*s.dataBits) {
      case 5: n.c_cflag |= CS5; break;
      case 6: n.c_cflag |= CS6; break;
      case 7: n.c_cflag |= CS7; break;
      default: n.c_cflag |= CS8; break;
    }
  }
  if (s.parity) {
    n.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    switch (*s.parity) {
      case 'E': n.c_cflag |= PARENB; break;
      case 'O': n.c_cflag |= PARENB | PARODD; break;
      case 'M': n.c_cflag |= PARENB | CMSPAR | PARODD; break;
      case 'S': n.c_cflag |= PARENB | CMSPAR; break;
      default: break;
    }
  }
  if (s.stopBits10) {
    // 1.5 stop bits exist only with 5 data bits, where CSTOPB means 1.5.
    if (*s.stopBits10 == 10) {
      n.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    } else {
      n.c_cflag |= CSTOPB;
    }
  }
  if (s.xonXoff.value_or(false)) n.c_iflag |= IXON | IXOFF;
  if (s.ctsFlow.value_or(false) || s.rts == C::Handshake) n.c_cflag |= CRTSCTS;
  t = n;
  return true;
}

bool ApplySerialMode(std::string_view text, termios& t) {
  TVESerialLineSettings s;
  return ParseSerialMode(text, s) && ApplySerialSettings(s, t);
}

}  // namespace tavrilon
