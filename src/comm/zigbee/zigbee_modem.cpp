// The modem thread of TZigbee: the AT dialogue with the radio modem.
#include <algorithm>

#include "comm/zigbee/zigbee_link.h"
#include "foundation/debug_output.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/hex_dump.h"

namespace tavrilon {
namespace {

using Clock = std::chrono::steady_clock;

const ByteSet kLineEnds = MakeByteSet({'\r', '=', '>'});

bool StartsWith(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Characters [pos, pos + count) of a report, or "" when the line is shorter.
std::string Field(const std::string& line, size_t pos, size_t count) {
  return line.size() >= pos + count ? line.substr(pos, count) : std::string();
}

// A hexadecimal number of two digits; -1 when it is none.
int HexByte(const std::string& text) {
  if (text.size() != 2) return -1;
  int v = 0;
  for (char ch : text) {
    int d = (ch >= '0' && ch <= '9') ? ch - '0'
            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                                       : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

std::string Dump(const Bytes& b) { return TVEHexDump::DumpBytes(b, -1, 16, false); }

}  // namespace

void TZigbee::ModemExecute(TVEThread& thread) {
  TCycle c;
  try {
    // Commands come back as echo; a modem that does not echo is waited for
    // only kEchoTimeout per command.
    Port().SetEchoTimeout(kEchoTimeout);
    Port().SetCancelEcho(true);
    c.chooser = CreateZigbeeChooser();
    c.chooser->BeginPresent();
    c.chooserShown = true;
    while (Port().IsOpen() && ModemTurn(thread, c)) {
    }
  } catch (...) {
    TVEDebug::OutputDebugStringFmt("Zigbee: %s", ExceptionMessage(std::current_exception()));
  }
  try {
    EndChooser(c);
  } catch (...) {
    TVEDebug::OutputDebugStringFmt("Zigbee: %s", ExceptionMessage(std::current_exception()));
  }
  Port().SetCancelEcho(false);
  ModemEnded();
}

bool TZigbee::ModemTurn(TVEThread& thread, TCycle& c) {
  modemWake_.ResetEvent();
  // The user (or the automatic rule) has chosen.
  if (!linkUp_ && c.chooserShown && c.chooser->IsPresentDone()) {
    c.chooserShown = false;
    std::string address = c.chooser->EndPresent();
    if (address.size() == 16) {
      TVEDebug::OutputDebugStringFmt("Zigbee Connect to: [%s] ", address);
      c.address = address;
      Send("AT+ANNCE\r");
      SetLinkUp(true);
    } else {
      SetLinkUp(false);
    }
  }
  const auto now = Clock::now();
  if (!c.pending.empty() && now - c.pendingSince > kChunkTimeout) {
    TVEDebug::OutputDebugStringFmt("Zigbee: chunk of %d bytes not accepted, modem probed again", c.pending.size());
    c.pending.clear();
    c.state = 0;
  }
  if (thread.Terminated() && c.pending.empty()) return false;
  if (c.state > 0 && linkUp_ && c.pending.empty()) {
    Bytes chunk;
    {
      std::lock_guard lock(monitor_);
      chunk = pipe_.SourceRead(kChunkSize);
    }
    if (!chunk.empty()) {
      c.pending = std::move(chunk);
      c.pendingSince = now;
      Send(Fmt("AT+UCASTB:%.2x,%s\r", c.pending.size(), c.address));
    }
  }
  if (auto line = ReadLine(c)) {
    HandleLine(c, *line);
    return true;
  }
  if (c.state <= 0 && c.state > -kProbeTurns) {
    if (c.state % 10 == 0) {
      Send("AT\r");
      WaitModem(kProbePause);
    }
    --c.state;
  }
  if (c.state <= -kProbeTurns) {
    TVEDebug::OutputDebugString("Zigbee: the modem does not answer");
    return false;
  }
  WaitModem(kTurnPause);
  return true;
}

void TZigbee::HandleLine(TCycle& c, const std::string& line) {
  TVEDebug::OutputDebugStringFmt("Zigbee RX: <%s>", line);
  const bool choosing = !linkUp_ && c.chooserShown;
  bool consumed = true;
  if (StartsWith(line, "OK")) {
    if (c.state < 1) {
      Send("ATS0E=2E40\r");
      Send("ATS10=1200\r");
      Send("AT+SN\r");
      c.state = 1;
    }
  } else if (StartsWith(line, "ERROR:")) {
    TVEDebug::OutputDebugStringFmt("**** ZIGBEE %s\r\n", line);
    // The modem answers the name queries in the order they were sent: an error
    // while they are outstanding is the answer to the oldest one, so that the
    // descriptions that follow go to the nodes that were asked for them.
    if (choosing && !c.queries.empty()) c.queries.pop_front();
    const int code = HexByte(Field(line, 6, 2));
    if (code == 0x35) {
      c.pending.clear();
      transmitDone_.SetEvent();
    } else if (code == 0x91) {
      Send("AT+EN\r");
    } else if (code > 0 && linkUp_) {
      // The protocol's error marker: the running exchange fails as a communication
      // error.  A chunk the modem refused this way is not waited for any longer.
      if (!c.pending.empty()) {
        c.pending.clear();
        transmitDone_.SetEvent();
      }
      static const uint8_t kErrorMarker[2] = {0x1B, 0x07};
      {
        std::lock_guard lock(monitor_);
        if (!pipe_.SourceWrite(ByteSpan(kErrorMarker, 2))) TVEDebug::OutputDebugString("Zigbee: receive buffer busy");
      }
      dataReceived_.SetEvent();
    }
  } else if (StartsWith(line, "UCAST:")) {
    if (choosing) {
      std::string eui = Field(line, 6, 16);
      if (!eui.empty()) ReportNode(c, "", eui, "");
    }
    ReceiveUnicast(line, linkUp_);
  } else if (line == ">" || StartsWith(line, ">")) {
    if (!c.pending.empty()) {
      TVEDebug::OutputDebugStringFmt("Zigbee TX Data:\r\n%s\r\n", Dump(c.pending));
      if (!Port().Write(c.pending)) TVEDebug::OutputDebugString("Zigbee: send buffer busy");
    }
  } else if (StartsWith(line, "SEQ:")) {
    c.pending.clear();
    transmitDone_.SetEvent();
  } else if (StartsWith(line, "ACK:") || StartsWith(line, "SR:")) {
  } else if (StartsWith(line, "NACK:")) {
    TVEDebug::OutputDebugStringFmt("Zigbee: %s", line);
  } else if (StartsWith(line, "NEWNODE:")) {
    std::string eui = Field(line, 13, 16);
    if (choosing && !eui.empty()) ReportNode(c, "", eui, "");
  } else if (StartsWith(line, "MED:") || StartsWith(line, "SED:") || StartsWith(line, "FFD:")) {
    std::string eui = Field(line, 4, 16);
    if (choosing && !eui.empty()) ReportNode(c, "", eui, Trimmed(line.size() > 26 ? line.substr(26, 3) : ""));
  } else if (StartsWith(line, "OPEN")) {
    Send("+++");
  } else {
    consumed = false;
  }
  // The answer to the oldest name query.
  if (!consumed && line.find(':') == std::string::npos && !c.queries.empty() && c.chooserShown) {
    std::string eui = c.queries.front();
    c.queries.pop_front();
    c.chooser->PresentDevice(line, eui, "");
  }
}

void TZigbee::ReportNode(TCycle& c, const std::string& desc, const std::string& eui, const std::string& rssi) {
  if (c.chooser->PresentDevice(desc, eui, rssi)) {
    Send(Fmt("ATREMS:%s,0B?\r", eui));
    c.queries.push_back(eui);
  }
}

void TZigbee::ReceiveUnicast(const std::string& line, bool deliver) {
  const int count = HexByte(Field(line, 23, 2));
  if (count <= 0) return;
  // The bytes follow the header raw; they are taken off the line even when
  // nobody wants them, so that they are not read as modem reports.
  Bytes data = ReadRaw(static_cast<size_t>(count), kRawDataTimeout);
  if (!deliver) return;
  TVEDebug::OutputDebugStringFmt("Zigbee RX Data:\r\n%s\r\n", Dump(data));
  {
    std::lock_guard lock(monitor_);
    if (!pipe_.SourceWrite(data)) TVEDebug::OutputDebugString("Zigbee: receive buffer busy");
  }
  dataReceived_.SetEvent();
}

void TZigbee::EndChooser(TCycle& c) {
  c.queries.clear();
  if (!c.chooserShown) return;
  c.chooserShown = false;
  c.chooser->EndPresent();
}

std::optional<std::string> TZigbee::ReadLine(TCycle& c) {
  for (;;) {
    std::string piece = Port().ReadString(kLineEnds);
    if (piece.empty()) return std::nullopt;
    c.line += piece;
    const char last = c.line.back();
    if (last != '\r' && last != '=' && last != '>') continue;
    std::string line = Trimmed(c.line);
    c.line.clear();
    if (!line.empty()) return line;
  }
}

Bytes TZigbee::ReadRaw(size_t count, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  Bytes out;
  while (out.size() < count) {
    modemWake_.ResetEvent();
    Bytes part = Port().Read(count - out.size());
    out.insert(out.end(), part.begin(), part.end());
    if (out.size() >= count) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      TVEDebug::OutputDebugStringFmt("Zigbee: %d of %d data bytes received", out.size(), count);
      break;
    }
    WaitModem(std::min(left, kTurnPause));
  }
  return out;
}

void TZigbee::Send(const std::string& text) {
  if (!Port().WriteString(text)) TVEDebug::OutputDebugStringFmt("Zigbee: could not send %s", Trimmed(text));
}

void TZigbee::WaitModem(std::chrono::milliseconds timeout) { modemWake_.WaitFor(timeout); }

}  // namespace tavrilon
