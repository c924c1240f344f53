// Fuzz target for the replies a device sends inside session commands: the
// protocol version text, a file's size and data, the status block the status
// check reads, the clock and the login.  A session context with the program's
// protocol runs each command against a link that answers every read with the
// next scripted reply frame, and with the protocol's error marker once the
// script is used up, so that no command ever waits for a time-out.
//
// Input: a byte choosing the command, protocol and dialog answers, then the
// replies: [code][type if code bit 6][seq][length (two bytes if code bit 5)][data],
// where seq 0xFF answers with the number of the last request and a code of 0xFF
// sends the data as raw bytes.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "comm/pdu.h"
#include "comm/session/device_commands.h"
#include "comm/session/session_context.h"
#include "comm/session/stream_commands.h"
#include "comm/strategy_v2.h"
#include "comm/strategy_v3.h"
#include "comm/utils/tq52_utils.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Reply {
  uint8_t code;
  uint8_t typ;  // the unit's type byte
  uint8_t seq;
  Bytes data;
};

// A link whose device answers from a script.
class ScriptedLink : public ILink {
 public:
  ScriptedLink(std::deque<Reply> script, IProtocolPtr framer, IProtocolPtr reader)
      : script_(std::move(script)), framer_(std::move(framer)), reader_(std::move(reader)) {}

  void Abort() override {}
  void Open() override {}
  void Close() override {}
  Bytes Read() override {
    if (script_.empty()) return Bytes{0x1B, 0x07};  // the error marker: the exchange fails at once
    Reply r = std::move(script_.front());
    script_.pop_front();
    if (r.code == 0xFF) {
      rawServed_ = true;
      return r.data;
    }
    dataBytes_ += r.data.size();
    lastUnit_ = r;
    TPDU unit(r.typ, std::move(r.data), r.seq == 0xFF ? lastSeq_ : r.seq);
    try {
      return framer_->Encode(unit);
    } catch (const Exception&) {
      return Bytes{0x1B, 0x07};
    }
  }
  void Write(ByteSpan bytes) override {
    // The number of the request, as the device reads it.
    if (auto request = reader_->Decode(bytes, false)) lastSeq_ = request->Seq();
  }
  void Configure(IConfiguration&) override {}
  std::string LinkTypeName() const override { return "Scripted"; }
  std::string EndpointName() const override { return "device"; }
  bool IsInteractive() const override { return false; }
  bool SupportsHardware(const TVEHardwareId&) const override { return false; }
  bool SupportsHardware(const std::string&) const override { return false; }
  bool SupportsUSBHardware(uint16_t, uint16_t) const override { return false; }
  std::string ToString() const override { return "Scripted(device)"; }

  size_t DataBytes() const { return dataBytes_; }
  // The last unit the device sent; none once raw bytes went out (they may
  // hold frames of their own, or spoil the frame after them).
  std::optional<Reply> LastUnit() const { return rawServed_ ? std::nullopt : lastUnit_; }
  bool RawServed() const { return rawServed_; }

 private:
  std::deque<Reply> script_;
  IProtocolPtr framer_;
  IProtocolPtr reader_;
  uint8_t lastSeq_ = 0;
  size_t dataBytes_ = 0;
  std::optional<Reply> lastUnit_;
  bool rawServed_ = false;
};

template <typename P>
std::shared_ptr<IProtocol> Make() {
  return std::make_shared<P>();
}

// The command ran to its end: a result or a failure, never still pending.
void CheckFinished(TVEBaseFuture& f) {
  Check(f.GetResultAvailable());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  std::deque<Reply> script;
  while (!in.Empty() && script.size() < 64) {
    Reply r;
    r.code = in.Byte();
    // Bits 0-4 the reply's code, bit 6 a type byte of its own (also unknown ones).
    r.typ = (r.code & 0x40) ? in.Byte() : TPDU::CodeToTyp(static_cast<TPDUCode>((r.code & 0x1F) % 20));
    r.seq = in.Byte();
    const ByteSpan d = in.Take(in.Byte() | (r.code & 0x20 ? in.Byte() << 8 : 0));
    r.data.assign(d.begin(), d.end());
    script.push_back(std::move(r));
  }

  const bool v3 = mode & 8;
  IProtocolPtr protocol = v3 ? Make<TStrategyV3>() : Make<TStrategyV2>();
  auto link = std::make_shared<ScriptedLink>(std::move(script), v3 ? Make<TStrategyV3>() : Make<TStrategyV2>(),
                                             v3 ? Make<TStrategyV3>() : Make<TStrategyV2>());
  auto context = TSessionContext::Create(nullptr);
  context->SetProtocol(protocol);
  context->SetLink(link);
  AnsweringDialogs().answer = (mode & 16) ? mrYes : (mode & 32) ? mrIgnore : mrNo;

  switch (mode % 6) {
    case 0: {
      context->Connect();
      auto command = MakeCommand<TDetectProtocolVersion>();
      context->Execute(command, false);
      // What the device answered: an acknowledge with a text (as the unit
      // reads it, without blanks and control characters at its ends).
      const auto last = link->LastUnit();
      const bool ack = last && last->typ == TPDU::CodeToTyp(TPDUCode::pcAck) && last->data.size() >= 2;
      const std::string text = ack ? TPDU(last->typ, last->data, 0).DataString() : std::string();
      if (!command->GetResultAvailable()) {
        // Only an acknowledge that names no version ends the detection
        // without a result (the connect then keeps its protocol).
        Check(link->RawServed() || (ack && (text.empty() || text[0] != 'V')));
      } else if (!command->GetException() && !link->RawServed()) {
        // The version the device named, or the protocol's own (at most 2).
        int32_t named = -1;
        if (ack && text.size() > 1) {
          int32_t v = 0;
          auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), v);
          if (ec == std::errc() && end == text.data() + text.size()) named = v;
        }
        Check(command->GetResult() == (named != -1 ? named : std::min(protocol->ProtocolVersion(), 2)));
      }
      break;
    }
    case 1:
    case 2: {
      context->Connect();
      auto stream = std::make_shared<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
      auto command = MakeCommand<TGetFile>("DATA.DAT", stream, "Get");
      context->Execute(command, false);
      CheckFinished(*command);
      // A file holds no more than the device sent.
      Check(stream->str().size() <= link->DataBytes());
      break;
    }
    case 3: {
      context->Connect();
      const std::string file = FuzzFolder() + "/STATUS.STA";
      auto get = MakeCommand<TGetFile>("STATUS.DAT", file, "Read Status");
      context->Execute(get, false);
      CheckFinished(*get);
      if (!get->GetException()) {
        try {
          (void)TTQ52Utils::CheckStatusBlock(file);
        } catch (const Exception&) {
          // a damaged status block or one that says the memory failed
        }
      }
      RemoveFuzzFile(file);
      break;
    }
    case 4: {
      context->Connect();
      auto get = MakeCommand<TGetTime>();
      context->Execute(get, false);
      CheckFinished(*get);
      auto set = MakeCommand<TSetTime>("20261212103000");
      context->Execute(set, false);
      CheckFinished(*set);
      break;
    }
    case 5: {
      auto command = MakeCommand<TConnect>("secret");
      context->Execute(command, false);
      CheckFinished(*command);
      break;
    }
  }
  if (context->ContextState() == TSessionContextState::csConnected) context->Disconnect();
  return 0;
}
