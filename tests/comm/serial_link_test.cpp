/*
 * Runs the serial link against a pseudo terminal that plays the logger's end of the line.
 * Connection creates link and protocol by name from the global registries and configures both from
 * one configuration. The tests then check the line speed that results, and frames passing in both
 * directions. Outgoing bytes go from Encode through Write to the device, where a second protocol
 * object decodes them; the reply comes back through Read into Decode, piece by piece.
 */
#include <gtest/gtest.h>

#include "../foundation/pty_device.h"
#include "comm/links/builtin_components.h"
#include "comm/links/configuration.h"
#include "comm/links/registries.h"
#include "comm/links/serial_link.h"
#include "comm/pdu.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::PtyDevice;
using test::WaitUntil;

// Link and protocol made from a stored configuration, as a session context does.
struct Connection {
  ILinkPtr link;
  IProtocolPtr protocol;

  explicit Connection(IConfiguration& config) {
    link = GlobalLinkRegistry()->CreateLink(ConfigValueToString(config.GetValue(ConfigKey::Link)));
    protocol = GlobalProtocolRegistry()->CreateProtocol(ConfigValueToString(config.GetValue(ConfigKey::Protocol)));
    // The protocol goes first: it adds "Serial Mode" to the configuration when that is missing,
    // and the link then takes the line speed from it. With V1 the device sees 9600 baud.
    protocol->Configure(config);
    link->Configure(config);
  }
};

TEST(SerialLinkTest, ProtocolSetsTheLineSpeedWhenTheConfigurationHasNone) {
  TRegisterBuiltinTavrilonComponents builtin;
  struct Case {
    const char* protocol;
    speed_t speed;
  };
  for (auto c : {Case{"V1", B9600}, Case{"V2", B19200}, Case{"V3", B19200}}) {
    SCOPED_TRACE(c.protocol);
    PtyDevice dev;
    ASSERT_TRUE(dev.Ok());
    TConfiguration config;
    config.SetValue(ConfigKey::Link, std::string("Serial Port"));
    config.SetValue(ConfigKey::Protocol, std::string(c.protocol));
    config.SetValue(ConfigKey::SerialPort, dev.PortName());
    Connection conn(config);
    conn.link->Open();
    ASSERT_TRUE(WaitUntil([&] { return dev.Speed() == c.speed; }));
    EXPECT_EQ(conn.link->ToString(), "Serial Port(" + dev.PortName() + ")");
    conn.link->Close();
  }
}

TEST(SerialLinkTest, CarriesFramesBothWays) {
  TRegisterBuiltinTavrilonComponents builtin;
  struct Case {
    const char* protocol;
    const char* extra;  // more configuration
    bool compressed;    // the request goes out compressed
  };
  for (auto c : {Case{"V1", "", false}, Case{"V2", "", false}, Case{"V3", R"(,"Compress":1)", true}}) {
    SCOPED_TRACE(c.protocol);
    PtyDevice dev;
    ASSERT_TRUE(dev.Ok());
    // extra starts with its own comma, so it can follow the last member or be empty.
    TConfiguration config(std::string(R"({"Link":"Serial Port","Protocol":")") + c.protocol +
                          R"(","Serial Port":")" + dev.PortName() +
                          R"(","Serial Mode":"baud=57600 data=8 parity=N stop=1")" + c.extra + "}");
    ASSERT_TRUE(config.IsValid());
    Connection conn(config);
    Bytes sentEvent;
    auto events = std::dynamic_pointer_cast<ILinkEvents>(conn.link);
    ASSERT_TRUE(events);
    events->SetOnSendData([&](ILink&, ByteSpan b) { sentEvent.assign(b.begin(), b.end()); });
    conn.link->Open();
    // 57600 differs from the protocols' defaults of 9600 and 19200, so reaching it shows that the
    // configured mode was used.
    ASSERT_TRUE(WaitUntil([&] { return dev.Speed() == B57600; }));

    // PC to logger: the device side decodes the frame with the same protocol.
    Bytes names;
    // Twenty copies of a 10-byte name make 200 bytes of repeating text, which compresses well for
    // the V3 case.
    for (int i = 0; i < 20; ++i) {
      Bytes name = ToBytes("PARAM.PAR;");
      names.insert(names.end(), name.begin(), name.end());
    }
    TPDU request(TPDUCode::pcGetFile, names, conn.protocol->GetNextSeq());
    Bytes frame = conn.protocol->Encode(request);
    EXPECT_EQ(request.Compressed(), c.compressed);
    conn.link->Write(frame);
    EXPECT_EQ(sentEvent, frame);
    // This side is not configured, yet it reads the compressed V3 request because the frame
    // carries the flag.
    auto device = GlobalProtocolRegistry()->CreateProtocol(c.protocol);
    Bytes wire = dev.Receive(frame.size());
    ASSERT_EQ(wire, frame);
    auto decoded = device->Decode(wire, false);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->Status(), TPDUStatus::psOk);
    EXPECT_EQ(decoded->Code(), TPDUCode::pcGetFile);
    EXPECT_EQ(decoded->Seq(), request.Seq());
    // Compared with names, since encoding may have left request holding coded bytes.
    EXPECT_EQ(decoded->Data(), names);

    // Logger to PC: the reply arrives in pieces and is read until whole.
    TPDU reply(TPDUCode::pcData, Bytes(300, 0x5A), request.Seq());
    Bytes replyFrame = device->Encode(reply);
    // With V2 and V3 the first 7 bytes end right after the start marker, so the decoder must keep
    // them for the second piece.
    ASSERT_TRUE(dev.Send(Bytes(replyFrame.begin(), replyFrame.begin() + 7)));
    ASSERT_TRUE(dev.Send(Bytes(replyFrame.begin() + 7, replyFrame.end())));
    std::optional<TPDU> got;
    bool first = true;
    ASSERT_TRUE(WaitUntil([&] {
      Bytes chunk = conn.link->Read();
      // The first call passes accumulate as false to drop older bytes, even if its chunk is empty.
      // Later calls accumulate and skip empty reads.
      if (chunk.empty() && !first) return false;
      got = conn.protocol->Decode(chunk, !first);
      first = false;
      return got.has_value();
    }));
    EXPECT_EQ(got->Code(), TPDUCode::pcData);
    EXPECT_EQ(got->Data(), Bytes(300, 0x5A));
    conn.link->Close();
  }
}

}  // namespace
}  // namespace tavrilon
