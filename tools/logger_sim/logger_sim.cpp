/*
 * Plays the device end of the wire protocol on byte buffers. Feed passes the input to Receive,
 * which lets the terminal mode take its share while no framed connection exists, collects the rest
 * in rxBuffer_ and cuts whole requests from it. Handle logs a request, picks a waiting fault, has
 * Answer change the device state and build the reply, and Frame turns that into bytes; the fault
 * then decides what is really sent. One mutex guards the state: the private methods expect it
 * held, the public ones take it.
 */
#include "tools/logger_sim/logger_sim.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "comm/strategy_v1.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"
#include "tools/logger_sim/memory_format.h"

namespace tavrilon::sim {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kEsc = 0x1B;

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Trailing NULs and white space go, so a padded file name or password from the wire compares equal
// to the plain one.
std::string Text(const Bytes& b) {
  std::string s(b.begin(), b.end());
  while (!s.empty() && (s.back() == '\0' || std::isspace(static_cast<unsigned char>(s.back())))) s.pop_back();
  return s;
}

// Least significant byte first: 0x01020304 becomes 04 03 02 01.
Bytes Le32(uint32_t v) {
  return Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
               static_cast<uint8_t>(v >> 24)};
}

// The V2 data-byte writer: a data byte 00..0F right after a data byte 1B gets a 0F first.
struct V2Writer {
  Bytes& out;
  // The previous data byte, or -1 when there is none; a marker resets it, so its own 1B never
  // causes an escape.
  int last = -1;
  uint16_t check = 0;
  // Markers go out unescaped and stay out of the check.
  void Marker(uint8_t m) {
    out.push_back(kEsc);
    out.push_back(m);
    last = -1;
  }
  // Without the extra 0F, data 1B 03 would read as the end marker; it goes out as 1B 0F 03. The 0F
  // is not part of the check or of the length.
  void Data(uint8_t b, bool counted) {
    if (last == kEsc && b <= 0x0F) out.push_back(0x0F);
    out.push_back(b);
    last = b;
    if (counted) {
      // Subtract the byte and 1, then rotate right by 3 within 16 bits. From 0, a byte 01 gives
      // FFFE and then DFFF.
      uint16_t v = static_cast<uint16_t>(check - b - 1);
      check = static_cast<uint16_t>((v >> 3) | (v << 13));
    }
  }
};

}  // namespace

// The device reads requests with the program's frame readers, but keeps its
// own receive buffer, so every whole frame that arrived is taken in turn.
class TFrameReader {
 public:
  virtual ~TFrameReader() = default;
  // The first request in `bytes`, if whole, and how many leading bytes are done with.
  virtual std::pair<std::optional<TPDU>, size_t> Read(ByteSpan bytes) = 0;
};

namespace {

// Adapts a protocol strategy to TFrameReader. The private base makes ReadFrame reachable even if
// it is protected, and hides the strategy's other members from callers.
template <typename S>
class TStrategyReader : public TFrameReader, private S {
 public:
  std::pair<std::optional<TPDU>, size_t> Read(ByteSpan bytes) override {
    auto r = S::ReadFrame(bytes);
    return {std::move(r.unit), r.consumed};
  }
};

}  // namespace

TLoggerSim::TLoggerSim(TLoggerOptions options) : options_(std::move(options)) {
  if (options_.terminal.enabled) StartTerminal();
  switch (options_.protocol) {
    case 1:
      reader_ = std::make_unique<TStrategyReader<TStrategyV1>>();
      break;
    case 3:
      reader_ = std::make_unique<TStrategyReader<TStrategyV3>>();
      break;
    // Any other number means V2, in step with Frame(), which writes V2 framing for whatever is
    // neither 1 nor 3.
    default:
      reader_ = std::make_unique<TStrategyReader<TStrategyV2>>();
      break;
  }
}

// Defined here because the header only declares TFrameReader, and unique_ptr needs the complete
// type to delete it.
TLoggerSim::~TLoggerSim() = default;

// Layout: two 1B, ten FF, then 01, type, number, length (high byte first) and data, then the sum
// byte and 17. That is 19 bytes around the data, which is not escaped.
Bytes TLoggerSim::FrameV1(const TPDU& unit) {
  const size_t n = unit.Data().size();
  Bytes out;
  out.reserve(19 + n);
  out.insert(out.end(), 2, kEsc);
  out.insert(out.end(), 10, 0xFF);
  Bytes body{0x01, unit.Typ(), unit.Seq(), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  body.insert(body.end(), unit.Data().begin(), unit.Data().end());
  uint8_t sum = 0;
  for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
  out.insert(out.end(), body.begin(), body.end());
  // The negated sum makes body and check add up to 0 modulo 256: a body sum of 30 hex gives D0.
  out.push_back(static_cast<uint8_t>(-sum));
  out.push_back(0x17);
  return out;
}

Bytes TLoggerSim::FrameV2(const TPDU& unit, bool compressedFlag, bool v3, bool corruptCheck) {
  Bytes out;
  out.reserve(16 + 2 * unit.Data().size());  // every data byte may be escaped
  if (unit.Typ() == 'L') out.push_back(kEsc);
  out.insert(out.end(), 5, 0xFF);
  V2Writer w{out};
  w.Marker(0x02);
  size_t n = unit.Data().size();
  uint16_t length = static_cast<uint16_t>(n);
  // V3 keeps the length in the low 12 bits, so at most 4095, and flags compression in bit 12: 300
  // compressed bytes give 0x112C.
  if (v3) length = static_cast<uint16_t>((n & 0x0FFF) | (compressedFlag ? 0x1000 : 0));
  w.Data(unit.Typ(), true);
  w.Data(unit.Seq(), true);
  w.Data(static_cast<uint8_t>(length >> 8), true);
  w.Data(static_cast<uint8_t>(length), true);
  for (uint8_t b : unit.Data()) w.Data(b, true);
  uint16_t check = w.check;
  // Changed after the calculation, so the data stays intact and the check is sure to differ.
  if (corruptCheck) check ^= 0x5A5A;
  // The check bytes are not counted into the check themselves, but they are escaped like data.
  w.Data(static_cast<uint8_t>(check >> 8), false);
  w.Data(static_cast<uint8_t>(check), false);
  w.Marker(0x03);
  out.insert(out.end(), 3, 0xFF);
  return out;
}

// Takes the unit by value because Compress() changes it; the caller's reply stays as it was and
// can be framed again for a fault.
Bytes TLoggerSim::Frame(TPDU unit, bool corruptCheck) {
  if (options_.protocol == 1) {
    Bytes f = FrameV1(unit);
    // The last byte is the closing 17, the one before it the sum.
    if (corruptCheck) f[f.size() - 2] ^= 0x5A;
    return f;
  }
  bool compressed = false;
  if (options_.protocol == 3 && options_.compressReplies && !unit.Data().empty()) {
    unit.Compress();
    // Asked after the attempt, so a unit that was left uncompressed goes out with the flag clear.
    compressed = unit.Compressed();
  }
  return FrameV2(unit, compressed, options_.protocol == 3, corruptCheck);
}

void TLoggerSim::InjectFault(const TFault& fault) {
  std::lock_guard<std::mutex> l(mutex_);
  faults_.push_back(fault);
}

void TLoggerSim::ClearFaults() {
  std::lock_guard<std::mutex> l(mutex_);
  faults_.clear();
}

// Takes the oldest fault that fits `code`; those for other codes are passed over and keep waiting.
// The copy is made first because erase() ends the life of the element. With times = 3 the third
// hit removes it.
std::optional<TFault> TLoggerSim::TakeFault(TPDUCode code) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->on && *it->on != code) continue;
    TFault f = *it;
    if (--it->times <= 0) faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

Bytes TLoggerSim::Feed(ByteSpan bytes) {
  Bytes out = Receive(bytes);
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> l(mutex_);
    hook = beforeAnswer_;
  }
  // Called on a copy with the mutex released, so the hook may use the device's public methods
  // without a deadlock. It runs after each Feed, also when there is nothing to answer.
  if (hook) hook();
  return out;
}

void TLoggerSim::SetBeforeAnswer(std::function<void()> hook) {
  std::lock_guard<std::mutex> l(mutex_);
  beforeAnswer_ = std::move(hook);
}

Bytes TLoggerSim::Receive(ByteSpan bytes) {
  std::lock_guard<std::mutex> l(mutex_);
  bytesIn_ += bytes.size();
  Bytes out;
  if (bytes.empty()) return out;
  // Once a connect request has set connected_, bytes go straight to the frame reader; a disconnect
  // brings the terminal mode back.
  if (terminal_ && !connected_) {
    const Bytes framed = TakeTerminal(bytes, out);
    rxBuffer_.insert(rxBuffer_.end(), framed.begin(), framed.end());
  } else {
    rxBuffer_.insert(rxBuffer_.end(), bytes.begin(), bytes.end());
  }
  // Every whole request that has arrived is answered, in order, also when
  // several arrived together.
  while (!rxBuffer_.empty()) {
    std::optional<TPDU> unit;
    size_t consumed = 0;
    try {
      std::tie(unit, consumed) = reader_->Read(rxBuffer_);
    } catch (const std::exception&) {
      rxBuffer_.clear();  // what the device cannot read is dropped
      break;
    }
    // Done before the test for a unit, so bytes the reader has finished with leave even when no
    // request is whole. The start of an incomplete frame stays for the next Feed.
    rxBuffer_.erase(rxBuffer_.begin(), rxBuffer_.begin() + static_cast<long>(std::min(consumed, rxBuffer_.size())));
    if (!unit) break;
    Handle(*unit, out);
  }
  bytesOut_ += out.size();
  return out;
}

// The request is logged before any test, so Requests() also shows damaged, unknown and silenced
// ones.
void TLoggerSim::Handle(const TPDU& request, Bytes& out) {
  TSeenRequest seen{request.Typ(), request.Seq(), request.SeqSet(), request.Data()};
  requests_.push_back(seen);
  // Returns before TakeFault, so an unreadable request does not use up a fault.
  if (request.Status() != TPDUStatus::psOk || !TPDU::IsKnownTyp(request.Typ())) return;
  const TPDUCode code = request.Code();
  std::optional<TFault> fault = TakeFault(code);
  // Leaves before lastRequest_ is touched: the device state is as if the request had never come,
  // and a repeat is handled as new.
  if (fault && fault->kind == TFaultKind::Silence) return;

  // Only the steps of a transfer are answered from memory when repeated: doing
  // them again would skip or repeat a block.  Everything else is done again.
  const bool transferStep = code == TPDUCode::pcAck || code == TPDUCode::pcData || code == TPDUCode::pcEof;
  // If an acknowledge with number 5 comes twice with the same data, the second gets the same block
  // again instead of the one after it.
  const bool repeated = transferStep && lastRequest_ && lastRequest_->typ == seen.typ &&
                        lastRequest_->seq == seen.seq && lastRequest_->data == seen.data && !lastReply_.empty();
  Bytes frame;
  std::optional<TPDU> reply;
  if (repeated) {
    // The PC did not get the answer: the same request is answered again, not redone.
    frame = lastReply_;
  } else if (fault && fault->kind == TFaultKind::ErrorReply) {
    reply = TPDU(TPDUCode::pcError, Bytes{fault->errorCode}, request.Seq());
    frame = Frame(*reply, false);
  } else {
    // The flag outlives the fault, so a single hit is enough to keep the blocks coming.
    if (fault && fault->kind == TFaultKind::EndlessData) endless_ = true;
    // Moves the read position before Answer cuts the block, held within the file. With 3000 bytes
    // and position 1024, a skip leads to 2048 and a repeat back to 0.
    if (fault && download_ && !download_->eofSent) {
      if (fault->kind == TFaultKind::SkipBlock)
        download_->pos = std::min(download_->pos + 1024, download_->data.size());
      else if (fault->kind == TFaultKind::RepeatBlock)
        download_->pos -= std::min<size_t>(download_->pos, 1024);
    }
    reply = Answer(request);
    if (reply) frame = Frame(*reply, false);
  }
  // Remembers the good frame, before a fault damages or withholds it, so a transfer step repeated
  // after a lost reply gets the proper answer.
  lastRequest_ = seen;
  lastReply_ = frame;
  if (frame.empty()) return;

  if (!fault) {
    out.insert(out.end(), frame.begin(), frame.end());
    return;
  }
  switch (fault->kind) {
    case TFaultKind::DropFrame:
      break;
    case TFaultKind::CorruptCheck:
      if (reply) {
        Bytes bad = Frame(*reply, true);
        out.insert(out.end(), bad.begin(), bad.end());
      }
      break;
    case TFaultKind::WrongSeq:
      if (reply) {
        TPDU wrong = *reply;
        // Numbers are one byte and wrap: 250 becomes 1 here, and the stale case below turns 0 into
        // 255.
        wrong.SetSeq(static_cast<uint8_t>(reply->Seq() + 7));
        Bytes bad = Frame(wrong, false);
        out.insert(out.end(), bad.begin(), bad.end());
      }
      break;
    case TFaultKind::StaleSeq:
      if (reply) {
        TPDU stale = *reply;
        stale.SetSeq(static_cast<uint8_t>(reply->Seq() - 1));
        Bytes bad = Frame(stale, false);
        out.insert(out.end(), bad.begin(), bad.end());
      }
      break;
    case TFaultKind::DuplicateFrame:
      out.insert(out.end(), frame.begin(), frame.end());
      out.insert(out.end(), frame.begin(), frame.end());
      break;
    // V1 has no out-of-band markers: there the reply is simply not sent.
    case TFaultKind::AckMarker:
      if (options_.protocol != 1) {
        out.push_back(kEsc);
        out.push_back(0x06);
      }
      // With the memory cleared, a repeat is not recognised as one and is handled anew.
      lastReply_.clear();
      lastRequest_.reset();
      break;
    case TFaultKind::ErrorMarker:
      if (options_.protocol != 1) {
        out.push_back(kEsc);
        out.push_back(0x07);
      }
      lastReply_.clear();
      lastRequest_.reset();
      break;
    case TFaultKind::InitFlood:
      // The units are numbered from 0; the real reply still follows them.
      for (int i = 0; i < fault->count; ++i) {
        Bytes init = Frame(TPDU(TPDUCode::pcInit, Bytes(), static_cast<uint8_t>(i)), false);
        out.insert(out.end(), init.begin(), init.end());
      }
      out.insert(out.end(), frame.begin(), frame.end());
      break;
    // The remaining kinds took effect while the reply was built, so the frame goes out as it is.
    default:
      out.insert(out.end(), frame.begin(), frame.end());
      break;
  }
}

// Finds a file directly in the folder, ignoring case, and returns the path with the spelling on
// disk. Empty when no folder is set, it cannot be opened or nothing matches.
std::string TLoggerSim::PathOf(const std::string& name) const {
  if (options_.folder.empty() || name.empty()) return {};
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(options_.folder, ec)) {
    if (e.is_regular_file() && Upper(e.path().filename().string()) == Upper(name)) return e.path().string();
  }
  return {};
}

// The device's state machine. Replies carry the request's number, except the steps of a download,
// which carry the next one; nullopt means that nothing is sent.
std::optional<TPDU> TLoggerSim::Answer(const TPDU& request) {
  const uint8_t seq = request.Seq();
  auto reply = [&](TPDUCode c, Bytes d = Bytes()) { return TPDU(c, std::move(d), seq); };
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  switch (request.Code()) {
    case TPDUCode::pcConnect:
      connected_ = true;
      awaitingPassword_ = false;
      if (!options_.password.empty() && !loggedIn_) return reply(TPDUCode::pcAck, text("Login required"));
      return reply(TPDUCode::pcAck);
    case TPDUCode::pcLogin:
      // Login takes two steps: this request is echoed, then the password arrives as the data of a
      // pcAck.
      awaitingPassword_ = true;
      return reply(TPDUCode::pcLogin);
    case TPDUCode::pcAck: {
      // An open download claims the acknowledge before the password check does. A file of 2500
      // bytes goes out as 1024, 1024 and 452 bytes, then pcEof, and the acknowledge of that closes
      // the download. An empty file starts with pcEof.
      if (download_) {
        const uint8_t next = static_cast<uint8_t>(seq + 1);
        if (download_->eofSent) {
          download_.reset();
          endless_ = false;
          return reply(TPDUCode::pcAck);
        }
        if (endless_) return TPDU(TPDUCode::pcData, Bytes(1024, 0x55), next);
        if (download_->pos < download_->data.size()) {
          size_t n = std::min<size_t>(1024, download_->data.size() - download_->pos);
          Bytes block(download_->data.begin() + static_cast<long>(download_->pos),
                      download_->data.begin() + static_cast<long>(download_->pos + n));
          download_->pos += n;
          return TPDU(TPDUCode::pcData, std::move(block), next);
        }
        download_->eofSent = true;
        return TPDU(TPDUCode::pcEof, Bytes(), next);
      }
      if (awaitingPassword_) {
        // Cleared before the comparison, so a wrong password needs a new pcLogin before the next
        // try.
        awaitingPassword_ = false;
        if (Text(request.Data()) == options_.password) {
          loggedIn_ = true;
          return reply(TPDUCode::pcAck);
        }
        return reply(TPDUCode::pcNack);
      }
      return reply(TPDUCode::pcAck);
    }
    case TPDUCode::pcDisconnect:
      connected_ = false;
      loggedIn_ = false;
      // Unfinished transfers are dropped; blocks of an upload collected so far are not stored.
      download_.reset();
      upload_.reset();
      return reply(TPDUCode::pcAck);
    case TPDUCode::pcInit:
      if (options_.nackInit) return reply(TPDUCode::pcNack);
      return reply(TPDUCode::pcAck, text(options_.versionReply));
    case TPDUCode::pcIdle:
      return reply(TPDUCode::pcIdle);
    case TPDUCode::pcTime:
      // Without data the request reads the clock, with data it sets it.
      if (request.Data().empty()) return reply(TPDUCode::pcTime, text(options_.clock));
      options_.clock = Text(request.Data());
      return reply(TPDUCode::pcAck, text(options_.clock));
    case TPDUCode::pcWhatFiles:
    case TPDUCode::pcFileVersions:
    case TPDUCode::pcListDirectory:
      return reply(request.Code(), options_.listing);
    case TPDUCode::pcSetPassword:
      options_.password = Text(request.Data());
      return reply(TPDUCode::pcAck);
    case TPDUCode::pcAckCall:
      // Slot 1 counts requests whose data is exactly the character '1', slot 0 all others;
      // AckCalls() reads them by the same index.
      ++ackCalls_[request.Data() == Bytes{'1'} ? 1 : 0];
      return reply(TPDUCode::pcAck);
    case TPDUCode::pcFormat: {
      ++formatCount_;
      if (!options_.folder.empty()) FormatMemory(options_.folder);
      return reply(TPDUCode::pcAck);
    }
    case TPDUCode::pcGetFile: {
      std::string path = PathOf(Text(request.Data()));
      if (path.empty()) return reply(TPDUCode::pcError, Bytes{1});
      std::ifstream in(path, std::ios::binary);
      // The whole file is read now, so later changes on disk do not affect the running download.
      // The first block waits for the PC's next pcAck.
      Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      download_ = TDownload{std::move(data)};
      if (!options_.reportSize) return reply(TPDUCode::pcAck);
      return reply(TPDUCode::pcAck, Le32(static_cast<uint32_t>(download_->data.size())));
    }
    case TPDUCode::pcSendFile:
      // Replaces an unfinished upload. The data gathers in memory and reaches the disk at pcEof.
      upload_ = TUpload{Text(request.Data()), false, {}};
      return reply(TPDUCode::pcAck);
    case TPDUCode::pcDownloadFirmware:
      upload_ = TUpload{"", true, {}};
      return reply(TPDUCode::pcAck);
    case TPDUCode::pcData:
      if (!upload_) return reply(TPDUCode::pcError, Bytes{4});
      upload_->data.insert(upload_->data.end(), request.Data().begin(), request.Data().end());
      return reply(TPDUCode::pcAck);
    case TPDUCode::pcEof: {
      if (!upload_) return reply(TPDUCode::pcError, Bytes{4});
      TUpload up = std::move(*upload_);
      // Closed before the checks, so a rejected image also needs a new start request.
      upload_.reset();
      if (up.firmware) {
        const Bytes& d = up.data;
        // An image has at least 84 bytes, a little-endian length at offset 8 and, after that many
        // bytes, their sum in four bytes. One of 100 bytes must state 96 and carry the sum of
        // bytes 0 to 95 at the end. Testing the size first keeps the summing loop inside the data.
        bool ok = d.size() >= 84;
        if (ok) {
          uint32_t length = d[8] | d[9] << 8 | d[10] << 16 | static_cast<uint32_t>(d[11]) << 24;
          ok = d.size() == static_cast<size_t>(length) + 4;
          if (ok) {
            uint32_t sum = 0;
            for (size_t i = 0; i < length; ++i) sum += d[i];
            ok = Le32(sum) == Bytes(d.end() - 4, d.end());
          }
        }
        if (!ok) return reply(TPDUCode::pcError, Bytes{7});
        // Reached by an accepted image alone; a rejected one leaves the previous image in place.
        firmware_ = d;
        return reply(TPDUCode::pcAck);
      }
      if (!options_.folder.empty()) {
        // Looks for an existing file first, so an upload of data.dat overwrites DATA.DAT instead
        // of adding a second file beside it.
        std::string path = PathOf(up.name);
        if (path.empty()) path = (fs::path(options_.folder) / up.name).string();
        std::ofstream o(path, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(up.data.data()), static_cast<std::streamsize>(up.data.size()));
      }
      return reply(TPDUCode::pcAck);
    }
    default:
      return std::nullopt;
  }
}

std::vector<TSeenRequest> TLoggerSim::Requests() const {
  std::lock_guard<std::mutex> l(mutex_);
  return requests_;
}

// Compares the raw type byte in the log, so requests that got no answer count too.
size_t TLoggerSim::CountRequests(TPDUCode code) const {
  std::lock_guard<std::mutex> l(mutex_);
  const uint8_t typ = TPDU::CodeToTyp(code);
  return static_cast<size_t>(
      std::count_if(requests_.begin(), requests_.end(), [typ](const TSeenRequest& r) { return r.typ == typ; }));
}

bool TLoggerSim::Connected() const {
  std::lock_guard<std::mutex> l(mutex_);
  return connected_;
}
bool TLoggerSim::LoggedIn() const {
  std::lock_guard<std::mutex> l(mutex_);
  return loggedIn_;
}
std::string TLoggerSim::Clock() const {
  std::lock_guard<std::mutex> l(mutex_);
  return options_.clock;
}
std::string TLoggerSim::Password() const {
  std::lock_guard<std::mutex> l(mutex_);
  return options_.password;
}
int TLoggerSim::FormatCount() const {
  std::lock_guard<std::mutex> l(mutex_);
  return formatCount_;
}
int TLoggerSim::AckCalls(bool clearData) const {
  std::lock_guard<std::mutex> l(mutex_);
  return ackCalls_[clearData ? 1 : 0];
}
Bytes TLoggerSim::LastFirmware() const {
  std::lock_guard<std::mutex> l(mutex_);
  return firmware_;
}
uint64_t TLoggerSim::BytesReceived() const {
  std::lock_guard<std::mutex> l(mutex_);
  return bytesIn_;
}
// Includes terminal answers and the extra or damaged frames of faults, but not replies that were
// held back.
uint64_t TLoggerSim::BytesSent() const {
  std::lock_guard<std::mutex> l(mutex_);
  return bytesOut_;
}

}  // namespace tavrilon::sim
