#include "comm/strategy_v2.h"

#include <algorithm>

namespace tavrilon {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kErr = 0x07;
constexpr uint8_t kEscData = 0x0F;

enum class TSymbol { Data, Start, End, Error, Short };

// Reads the symbols of a received byte stream.  The acknowledge marker is
// invisible to the frame; it and the error marker raise their flags.
class TSymbolReader {
 public:
  TSymbolReader(ByteSpan b, bool& ack, bool& err) : b_(b), ack_(ack), err_(err) {}

  size_t Position() const { return pos_; }

  TSymbol Read(uint8_t& data) {
    for (;;) {
      if (pos_ >= b_.size()) return TSymbol::Short;
      uint8_t c = b_[pos_];
      if (c != kEsc) {
        ++pos_;
        data = c;
        return TSymbol::Data;
      }
      if (pos_ + 1 >= b_.size()) return TSymbol::Short;  // the pair is not complete yet
      uint8_t d = b_[pos_ + 1];
      if (d >= 0x10) {  // a lone 1B; the next byte is read on its own
        ++pos_;
        data = kEsc;
        return TSymbol::Data;
      }
      pos_ += 2;
      switch (d) {
        case kStx:
          return TSymbol::Start;
        case kEtx:
          return TSymbol::End;
        case kAck:
          ack_ = true;
          break;
        case kErr:
          err_ = true;
          return TSymbol::Error;
        case kEscData:
          data = kEsc;
          return TSymbol::Data;
        default:  // unused pair: dropped
          break;
      }
    }
  }

 private:
  ByteSpan b_;
  size_t pos_ = 0;
  bool& ack_;
  bool& err_;
};

// Data bytes with the escaping and check word of V2.
class TFrameWriter {
 public:
  explicit TFrameWriter(Bytes& out) : out_(out) {}

  void Raw(uint8_t b) { out_.push_back(b); }
  void Marker(uint8_t m) {
    out_.push_back(kEsc);
    out_.push_back(m);
    last_ = -1;
  }
  void Data(uint8_t b, bool counted = true) {
    if (last_ == kEsc && b <= 0x0F) out_.push_back(kEscData);
    out_.push_back(b);
    last_ = b;
    if (counted) check_ = TStrategyV2::NextCheck(check_, b);
  }
  void Data(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      uint8_t b = p[i];
      if (last_ == kEsc && b <= 0x0F) out_.push_back(kEscData);
      out_.push_back(b);
      last_ = b;
      check_ = TStrategyV2::NextCheck(check_, b);
    }
  }
  uint16_t Check() const { return check_; }

 private:
  Bytes& out_;
  int last_ = -1;
  uint16_t check_ = 0;
};

}  // namespace

// Scans for a frame start; a marker inside a frame abandons that frame (a
// start marker begins a new one there), and so does a data byte where the
// end marker belongs.
TProtocol::TReadResult TStrategyV2::ReadFrame(ByteSpan bytes) {
  bool ack = false, err = false;
  TSymbolReader r(bytes, ack, err);
  auto finish = [&](TReadResult res) {
    if (ack) SetReceivedAck(true);
    if (err) SetReceivedError(true);
    return res;
  };

  uint8_t d = 0;
  TSymbol s;
  size_t frameStart = 0;
  // Find the first start symbol.
  for (;;) {
    size_t before = r.Position();
    s = r.Read(d);
    if (s == TSymbol::Short) return finish({std::nullopt, r.Position()});
    if (s == TSymbol::Start) {
      frameStart = before;
      break;
    }
  }
  for (;;) {
    // Read one frame; `s` becomes the symbol that broke it off, if any.
    uint16_t check = 0;
    uint8_t head[4];
    Bytes payload;
    size_t at = 0;
    bool broken = false;
    size_t markerAt = 0;
    auto next = [&](uint8_t& out) {
      markerAt = r.Position();
      s = r.Read(out);
      if (s != TSymbol::Data) {
        broken = true;
        return false;
      }
      return true;
    };
    for (at = 0; at < 4 && next(head[at]); ++at) check = NextCheck(check, head[at]);
    size_t length = 0;
    if (!broken) {
      length = DecodeLength(static_cast<uint16_t>(head[2] << 8 | head[3]));
      // A length field may claim more than has arrived (or ever will).  Each
      // data byte takes at least one raw byte, so no more than `room` of them
      // can be read before the bytes run short; room + 1 places suffice.
      const size_t room = bytes.size() - r.Position();
      payload.resize(std::min(length, room + 1));
      for (at = 0; at < length && next(payload[at]); ++at) check = NextCheck(check, payload[at]);
    }
    uint8_t hi = 0, lo = 0;
    if (!broken && next(hi) && next(lo)) {
      markerAt = r.Position();
      s = r.Read(d);
      if (s == TSymbol::End) {
        TPDU unit(head[0], std::move(payload), head[1]);
        if (check != (uint16_t(hi) << 8 | lo) || !TPDU::IsKnownTyp(unit.Typ()))
          unit.SetStatus(TPDUStatus::psEChecksum);
        return finish({std::move(unit), r.Position()});
      }
    }
    // The frame did not come out whole.
    if (s == TSymbol::Short) return finish({std::nullopt, frameStart});
    if (s != TSymbol::Start) {
      // Skip to the next start symbol.
      do {
        markerAt = r.Position();
        s = r.Read(d);
      } while (s != TSymbol::Start && s != TSymbol::Short);
      if (s == TSymbol::Short) return finish({std::nullopt, markerAt});
    }
    frameStart = markerAt;
  }
}

void TStrategyV2::WriteFrame(TPDU& unit, Bytes& out) {
  RequireSeq(unit);
  const Bytes& data = unit.Data();
  RequireLength(data.size(), MaxPayloadLength());
  const uint16_t field = EncodeLength(data.size());

  TFrameWriter w(out);
  if (unit.Typ() == static_cast<uint8_t>('L')) w.Raw(kEsc);
  for (int i = 0; i < 5; ++i) w.Raw(0xFF);
  w.Marker(kStx);
  w.Data(unit.Typ());
  w.Data(unit.Seq());
  w.Data(static_cast<uint8_t>(field >> 8));
  w.Data(static_cast<uint8_t>(field));
  w.Data(data.data(), data.size());
  const uint16_t check = w.Check();
  w.Data(static_cast<uint8_t>(check >> 8), false);
  w.Data(static_cast<uint8_t>(check), false);
  w.Marker(kEtx);
  for (int i = 0; i < 3; ++i) w.Raw(0xFF);
}

}  // namespace tavrilon
