// A simulated logger: the device side of the wire protocol in V1, V2 and V3.
// It answers connect (with optional login), protocol detection, keep-alive,
// clock, listings, password, call acknowledge and format requests, serves the
// files of a folder for download, stores uploads there and checks firmware
// images.  Faults can be injected for the replies to come.  The object is
// transport-free: Feed() takes the bytes the PC sent and returns the bytes
// the device sends back; TLoopbackLink and TPtyLogger carry them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "comm/pdu.h"
#include "comm/protocol.h"
#include "foundation/bytes.h"
#include "tools/logger_sim/terminal_mode.h"

namespace tavrilon::sim {

enum class TFaultKind {
  DropFrame,       // the reply is not sent (a repeated request gets it)
  CorruptCheck,    // the reply's check is damaged
  WrongSeq,        // the reply carries a number that fits no request
  StaleSeq,        // the reply carries the number of the request before
  DuplicateFrame,  // the reply is sent twice
  Silence,         // the request is ignored altogether
  AckMarker,       // only the out-of-band acknowledge marker is sent, no reply (V2, V3)
  ErrorMarker,     // only the out-of-band error marker is sent (V2, V3)
  ErrorReply,      // an error reply with `errorCode` instead of the answer
  EndlessData,     // a download never ends: data blocks follow without end marker
  InitFlood,       // the reply is preceded by `count` pcInit units
  // A download step misread by the device (a damaged acknowledge it took for
  // another one): it passes over the next block, or sends the last one again.
  SkipBlock,
  RepeatBlock,
};

struct TFault {
  TFaultKind kind;
  // The fault hits the reply to the next request of this code (any code when unset).
  std::optional<TPDUCode> on;
  int times = 1;          // how many requests it hits
  uint8_t errorCode = 1;  // ErrorReply
  int count = 0;          // InitFlood
};

struct TLoggerOptions {
  int protocol = 2;                // framing: 1, 2 or 3
  std::string versionReply = "";   // text of the acknowledge to pcInit ("V3", "V2", "" = empty)
  bool nackInit = false;           // answer pcInit with a denial instead
  std::string password;            // non-empty: connect asks for a login
  bool compressReplies = true;     // V3: replies go out compressed when that makes them smaller
  bool reportSize = true;          // the download acknowledge carries the file size
  std::string clock = "20261212103000";
  std::string folder;              // files served and stored
  Bytes listing = Bytes{'A', 'B', 'C'};
  TTerminalOptions terminal;       // the terminal mode before a framed connection
};

class TFrameReader;  // the device's reader of request frames

// A request as the device saw it.
struct TSeenRequest {
  uint8_t typ = 0;
  uint8_t seq = 0;
  bool seqSet = false;
  Bytes data;
};

class TLoggerSim {
 public:
  explicit TLoggerSim(TLoggerOptions options);
  ~TLoggerSim();

  // The bytes the device answers to `bytes` from the PC (possibly none).
  Bytes Feed(ByteSpan bytes);
  void InjectFault(const TFault& fault);
  void ClearFaults();
  // Called by Feed once the requests are handled, before their answer leaves
  // (on the feeding thread, the device unlocked): a test holds the answer
  // there until it has done its step.
  void SetBeforeAnswer(std::function<void()> hook);

  // What happened, for checks.
  std::vector<TSeenRequest> Requests() const;
  size_t CountRequests(TPDUCode code) const;
  bool Connected() const;
  bool LoggedIn() const;
  std::string Clock() const;
  std::string Password() const;
  int FormatCount() const;
  int AckCalls(bool clearData) const;
  Bytes LastFirmware() const;
  uint64_t BytesReceived() const;
  uint64_t BytesSent() const;
  const TLoggerOptions& Options() const { return options_; }

  // Terminal mode (terminal_mode.cpp): the probe reads the line settings at
  // each wake frame; the terminal commands received, the wake frames and
  // memory queries seen, and the line settings at each wake frame.
  void SetLineProbe(std::function<std::optional<TLineSettings>()> probe);
  Bytes TerminalReceived() const;
  int WakeCount() const;
  int MemoryQueries() const;
  std::vector<TLineSettings> LinesAtWake() const;

  // The device-side frame of `unit` (public for tests of the wire format).
  static Bytes FrameV1(const TPDU& unit);
  static Bytes FrameV2(const TPDU& unit, bool compressedFlag, bool v3, bool corruptCheck = false);

 private:
  Bytes Receive(ByteSpan bytes);
  void Handle(const TPDU& request, Bytes& out);
  std::optional<TPDU> Answer(const TPDU& request);
  Bytes Frame(TPDU unit, bool corruptCheck);
  std::optional<TFault> TakeFault(TPDUCode code);
  std::string PathOf(const std::string& name) const;
  // The bytes of `bytes` the frame reader gets; terminal answers go to `out`.
  Bytes TakeTerminal(ByteSpan bytes, Bytes& out);
  void StartTerminal();

  mutable std::mutex mutex_;
  TLoggerOptions options_;
  std::unique_ptr<TFrameReader> reader_;
  Bytes rxBuffer_;  // received bytes not yet taken by a request
  std::deque<TFault> faults_;
  std::vector<TSeenRequest> requests_;
  std::optional<TSeenRequest> lastRequest_;
  Bytes lastReply_;
  bool connected_ = false;
  bool loggedIn_ = false;
  int formatCount_ = 0;
  int ackCalls_[2] = {0, 0};
  Bytes firmware_;
  uint64_t bytesIn_ = 0;
  uint64_t bytesOut_ = 0;
  bool endless_ = false;
  bool awaitingPassword_ = false;
  std::unique_ptr<TTerminalMode> terminal_;
  std::function<std::optional<TLineSettings>()> lineProbe_;
  std::function<void()> beforeAnswer_;
  std::vector<TLineSettings> linesAtWake_;

  struct TDownload {
    Bytes data;
    size_t pos = 0;
    bool eofSent = false;
  };
  std::optional<TDownload> download_;
  struct TUpload {
    std::string name;
    bool firmware = false;
    Bytes data;
  };
  std::optional<TUpload> upload_;
};

}  // namespace tavrilon::sim
