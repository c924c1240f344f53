/*
 * Pins down the protocol data unit: its code letters and names, sequence numbers, judgement of
 * replies, texts and in-place compression, and then the exceptions and the device name lookup that
 * go with it. Most tests are tables of cases run through one unit or a request and reply pair,
 * with -1 standing for a sequence number that is not set. The status set on a reply feeds both the
 * check against its request and the text that a command exception appends. Debug output and the
 * name lookup are shared by the whole process, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/comm_exceptions.h"
#include "comm/device_name.h"
#include "comm/pdu.h"
#include "foundation/debug_output.h"

namespace tavrilon {
namespace {

using C = TPDUCode;
using S = TPDUStatus;

TEST(PDU, CodesMapToTheirWireLettersAndReadableNames) {
  // A letter's position is the numeric value of its code, so 0 is 'C' and 7 is 'L'. Reordering the
  // codes without this string would break the mapping.
  const std::string letters = "CANE0DZLBU1KGF423WPQ";
  for (size_t i = 0; i < letters.size(); ++i) {
    auto code = static_cast<C>(i);
    EXPECT_EQ(TPDU::CodeToTyp(code), uint8_t(letters[i]));
    EXPECT_EQ(TPDU::TypToCode(uint8_t(letters[i])), code);
    EXPECT_EQ(TPDU::StrToCode(TPDU::CodeToStr(code)), code) << TPDU::CodeToStr(code);
  }
  EXPECT_EQ(TPDU::CodeToStr(C::pcGetFile), "Get File");
  EXPECT_EQ(TPDU::TypToStr('4'), "Ack Call");
  // Names are matched without regard to letter case.
  EXPECT_EQ(TPDU::StrToTyp("download firmware"), 'Q');
  EXPECT_THROW(TPDU::StrToCode("Sleep"), EConvertError);
  try {
    TPDU::TypToCode('X');
    FAIL();
  } catch (const EAssertionFailed& e) {
    // The message gives the letter as a decimal number: 'X' is 88.
    EXPECT_STREQ(e.what(), "Unknown PDU type: 88");
  }
}

TEST(PDU, ConstructorsAndSequenceNumbers) {
  TPDU a(C::pcData, ToBytes("xy"), 7);
  EXPECT_EQ(a.Typ(), 'D');
  EXPECT_TRUE(a.SeqIs(7));
  EXPECT_EQ(a.Status(), S::psOk);
  EXPECT_FALSE(a.Compressed());
  EXPECT_FALSE(a.Decompressed());
  // A unit can also be built from its wire letter alone; it then has no data and no sequence
  // number.
  TPDU b('L');
  EXPECT_FALSE(b.SeqSet());
  EXPECT_TRUE(b.Data().empty());
  EXPECT_EQ(b.Code(), C::pcConnect);
  uint8_t n = 99;
  // The result tells whether a number is set, so n may be used only after true.
  EXPECT_FALSE(b.GetSeq(n));
  b.SetSeq(3);
  EXPECT_TRUE(b.GetSeq(n));
  EXPECT_EQ(n, 3);
  b.ClearSeq();
  EXPECT_FALSE(b.SeqIs(3));
}

// Data and Ack move on by one and wrap in a byte, 255 to 0; Idle and Init keep their number. A
// Data unit without a number starts at 0.
TEST(PDU, GetNextSeq) {
  struct Case {
    C code;
    int seq;  // -1: none
    uint8_t next;
  } cases[] = {
      {C::pcData, -1, 0},   {C::pcData, 5, 6},   {C::pcData, 255, 0},
      {C::pcIdle, 9, 9},    {C::pcInit, 200, 200}, {C::pcAck, 254, 255},
  };
  for (const auto& c : cases) {
    TPDU u(c.code);
    if (c.seq >= 0) u.SetSeq(uint8_t(c.seq));
    EXPECT_EQ(u.GetNextSeq(), c.next) << u.ToString();
  }
}

// The order of the checks shows in the table. A bad status already on the reply is passed on, even
// with matching numbers. A wrong number then wins over a remote error: Error 9 to Data 4 is out of
// sync, while Error 4 is a remote error. An Init reply may carry another number, and a reply with
// none is accepted, but a numbered reply to an unnumbered request is not.
TEST(PDU, CheckReply) {
  struct Case {
    C request;
    int requestSeq;  // -1: none
    C reply;
    int replySeq;    // -1: none
    S replyStatus;
    S expected;
  } cases[] = {
      {C::pcData, 4, C::pcData, 4, S::psOk, S::psOk},
      {C::pcData, 4, C::pcData, 5, S::psOk, S::psESync},
      {C::pcData, 4, C::pcData, 3, S::psOk, S::psESync},
      {C::pcAck, 4, C::pcData, 5, S::psOk, S::psOk},     // after an ack the device may move on
      {C::pcAck, 255, C::pcData, 0, S::psOk, S::psOk},   // ... and wraps
      {C::pcAck, 4, C::pcAck, 5, S::psOk, S::psESync},   // but not with another ack
      {C::pcAck, 4, C::pcData, 6, S::psOk, S::psESync},
      {C::pcData, -1, C::pcData, 0, S::psOk, S::psESync},
      {C::pcData, -1, C::pcData, -1, S::psOk, S::psOk},
      {C::pcData, 4, C::pcData, -1, S::psOk, S::psOk},
      {C::pcData, 4, C::pcInit, 77, S::psOk, S::psOk},
      {C::pcData, 4, C::pcError, 4, S::psOk, S::psERemote},
      {C::pcData, 4, C::pcError, 9, S::psOk, S::psESync},
      {C::pcData, 4, C::pcData, 4, S::psEChecksum, S::psEChecksum},
      {C::pcData, 4, C::pcInit, 4, S::psENack, S::psENack},
  };
  for (const auto& c : cases) {
    TPDU req(c.request);
    if (c.requestSeq >= 0) req.SetSeq(uint8_t(c.requestSeq));
    TPDU rep(c.reply);
    if (c.replySeq >= 0) rep.SetSeq(uint8_t(c.replySeq));
    rep.SetStatus(c.replyStatus);
    EXPECT_EQ(req.CheckReply(&rep), c.expected) << req.ToString() << " <- " << rep.ToString();
  }
  TPDU req(C::pcData, {}, 1);
  // No reply at all, as a null pointer or an empty optional, is undefined, not a crash or an Ok.
  EXPECT_EQ(req.CheckReply(nullptr), S::psUndefined);
  EXPECT_EQ(req.CheckReply(std::optional<TPDU>()), S::psUndefined);
}

TEST(PDU, Texts) {
  TPDU u(C::pcGetFile, ToBytes("  DATA.DAT\r\n"), 12);
  EXPECT_EQ(u.ToString(), "PDU(Get File G:12, 12 bytes)");
  // The data keeps its 12 bytes, 2 spaces, 8 letters and a line break; only the text form is
  // trimmed.
  EXPECT_EQ(u.DataString(), "DATA.DAT");
  EXPECT_EQ(u.DumpHead(), "Typ:[G] Get File  Seq:12  Length:12  Status: Ok");
  TPDU idle(C::pcIdle);
  idle.SetStatus(S::psEChecksum);
  EXPECT_EQ(idle.ToString(), "PDU(Idle 0:??, 0 bytes)");
  EXPECT_EQ(idle.DumpHead(), "Typ:[0] Idle  Seq:??  Length:0  Status: E Checksum");
  // Without data there is nothing to add, so the full dump is just the head.
  EXPECT_EQ(idle.DumpAll(), idle.DumpHead());
  TPDU ab(C::pcData, ToBytes("AB"), 1);
  EXPECT_EQ(ab.Dump(), ab.DumpHead() + "\r\nData: <41 42> \"AB\"");
  EXPECT_NE(ab.DumpAll().find("0000: 41 42"), std::string::npos);
  // A damaged unit with a letter outside the table still has texts.
  TPDU odd('x', ToBytes("?"), 1);
  EXPECT_EQ(odd.ToString(), "PDU(Unknown x:1, 1 bytes)");

  TPDU s('D');
  // The two UTF-8 bytes of the accented letter become a single '?', so six bytes are stored. The
  // space at the end stays in the data and is trimmed only by DataString.
  s.SetDataString("h\xC3\xA9llo ");
  EXPECT_EQ(s.Data(), ToBytes("h?llo "));
  EXPECT_EQ(s.DataString(), "h?llo");
}

// A remote error is spelled out only when the data is exactly one byte, the error code. With two
// bytes or none the general text is used, and a code without a name still shows its number.
TEST(PDU, StatusString) {
  struct Case {
    S status;
    Bytes data;
    const char* text;
  } cases[] = {
      {S::psUndefined, {}, "Undefined protocol error."},
      {S::psOk, {}, "Procotol status: Ok"},
      {S::psESync, {}, "Communication out-of-sync. Disconnect and try operation again."},
      {S::psENack, {}, "Requested operation denied by tq52."},
      {S::psERemote, {5}, "Error in TQ52: Value Out Of Range (5)"},
      {S::psERemote, {1}, "Error in TQ52: File Not Found (1)"},
      {S::psERemote, {9}, "Error in TQ52: Unknown (9)"},
      {S::psERemote, {5, 0}, "Unknown error in TQ52."},
      {S::psERemote, {}, "Unknown error in TQ52."},
      {S::psEChecksum, {}, "Communicated data was corrupted during transmission. Retry operation."},
      {S(17), {}, "Unknown protocol status."},
  };
  for (const auto& c : cases) {
    TPDU u(C::pcError, c.data, 0);
    u.SetStatus(c.status);
    EXPECT_EQ(u.StatusString(), c.text);
  }
}

TEST(PDU, CompressAndDecompressInPlace) {
  // Empty data counts as compressed at once, though nothing is coded.
  TPDU empty(C::pcData, {}, 0);
  empty.Compress();
  EXPECT_TRUE(empty.Compressed());
  EXPECT_TRUE(empty.Data().empty());

  // Ten bytes gain nothing from coding, so the unit keeps them as they are and is marked as plain.
  TPDU small(C::pcData, Bytes(10, 'a'), 0);
  small.Compress();
  EXPECT_FALSE(small.Compressed());
  EXPECT_TRUE(small.Decompressed());
  EXPECT_EQ(small.Data(), Bytes(10, 'a'));

  std::vector<std::string> lines;
  ScopedDebugSink sink([&](std::string_view l) { lines.emplace_back(l); });
  // Output is switched on just around the one call whose log line is wanted, and off again before
  // the first assertion that could leave the test.
  SetDebugOutputEnabled(true);
  Bytes plain(400, 'z');
  TPDU big(C::pcData, plain, 0);
  big.Compress();
  SetDebugOutputEnabled(false);
  ASSERT_TRUE(big.Compressed());
  EXPECT_LT(big.Data().size(), plain.size());
  EXPECT_GT(big.CompressionRatio(), 90.0);
  bool logged = false;
  for (const auto& l : lines) logged |= l.rfind("Compressed: ", 0) == 0;
  EXPECT_TRUE(logged);
  big.Compress();  // already compressed: unchanged
  Bytes coded = big.Data();

  TPDU received(C::pcData, coded, 0);
  received.Decompress();
  EXPECT_EQ(received.Data(), plain);
  EXPECT_TRUE(received.Decompressed());
  EXPECT_FALSE(received.Compressed());
  // The ratio is the percentage saved, not a quotient of sizes: 400 bytes coded as 40 would give
  // 90.
  EXPECT_NEAR(received.CompressionRatio(), (1.0 - double(coded.size()) / 400.0) * 100.0, 1e-9);

  // New data is plain data.
  big.SetData(plain);
  EXPECT_FALSE(big.Compressed());
  big.Compress();
  // Coding the same bytes again gives the same result, after SetData has cleared the compressed
  // mark.
  EXPECT_EQ(big.Data(), coded);
}

// Decompress must change the unit only once it has succeeded: after the exception the data and the
// mark are as before.
TEST(PDU, DamagedCompressedDataLeavesTheUnitAlone) {
  TPDU u(C::pcData, Bytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 0);
  EXPECT_ANY_THROW(u.Decompress());
  EXPECT_EQ(u.Data(), (Bytes{0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(u.Decompressed());
}

TEST(CommExceptions, CommandExceptionAppendsTheReplyStatus) {
  TPDU reply(C::pcError, Bytes{6}, 2);
  reply.SetStatus(S::psERemote);
  ECommandException a("Login failed", &reply);
  EXPECT_STREQ(a.what(), "Login failed\r\nError in TQ52: Password Error (6)");
  // The arguments fill the format in order, text or number; with a null reply no status line is
  // appended.
  ECommandTimeoutException b("No reply to %s after %d tries", {"Time", 3}, nullptr);
  EXPECT_STREQ(b.what(), "No reply to Time after 3 tries");
  EXPECT_STREQ(b.ClassName(), "ECommandTimeoutException");
  try {
    // Raise throws the object as its own class: a handler for the base type catches it, and the
    // class name is still the derived one.
    b.Raise();
  } catch (const ECommandException& e) {
    EXPECT_STREQ(e.ClassName(), "ECommandTimeoutException");
  }
  ESessionStateException s("SendPDU: Invalid state: Disconnected");
  const ETQ52Exception& root = s;
  EXPECT_STREQ(root.ClassName(), "ESessionStateException");
}

TEST(DeviceName, LookupGoesThroughTheInstalledHandler) {
  EXPECT_EQ(LookupDeviceName(1234), "");
  SetDeviceNameLookup([](uint32_t serial) { return serial == 1234 ? "Truck 7" : ""; });
  EXPECT_EQ(LookupDeviceName(1234), "Truck 7");
  EXPECT_EQ(LookupDeviceName(1), "");
  // Removing the handler restores the empty answer and keeps the lookup from reaching later tests.
  SetDeviceNameLookup(nullptr);
  EXPECT_EQ(LookupDeviceName(1234), "");
}

}  // namespace
}  // namespace tavrilon
