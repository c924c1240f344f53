/*
 * Checks the link layer without hardware: the events a link raises around its reads and writes,
 * the matching of USB ids to the logger's cable, the registries that create links and protocols by
 * name, and the JSON configuration. A recording subclass of the link base stands in for a real
 * port, both for the event test and as a product of a registry factory. Observers hear of
 * registrations through named events until they are detached. The global registries are filled by
 * an object's constructor and emptied when it goes out of scope, so the test of them expects no
 * other such object to be alive. The configuration tests end with the texts that cannot be read as
 * an object.
 */
#include <gtest/gtest.h>

#include "comm/comm_exceptions.h"
#include "comm/links/builtin_components.h"
#include "comm/links/configuration.h"
#include "comm/links/link.h"
#include "comm/links/registries.h"
#include "comm/links/serial_link.h"
#include "comm/strategy_v3.h"

namespace tavrilon {
namespace {

// A link that records what reaches it.
class TRecordingLink : public TLink {
 public:
  void Abort() override {}
  void Open() override {}
  void Close() override {}
  void Configure(IConfiguration&) override {}
  std::string LinkTypeName() const override { return "Recording"; }
  std::string EndpointName() const override { return "here"; }

  // Bytes the next read will return. The exchange in DoRead leaves it empty, so one assignment
  // feeds exactly one read.
  Bytes incoming;
  // One entry per write, empty writes included, so a test can tell an empty write from none.
  std::vector<Bytes> written;

 protected:
  Bytes DoRead() override { return std::exchange(incoming, {}); }
  void DoWrite(ByteSpan bytes) override { written.emplace_back(bytes.begin(), bytes.end()); }
};

// Read and Write are the base class's public calls; they go through DoRead and DoWrite and raise
// the data events. The counters add up byte sizes, so 3 received means one read of {1, 2, 3}.
TEST(LinkTest, DataEventsOnlyForBytes) {
  TRecordingLink link;
  int received = 0, sent = 0;
  link.SetOnReceiveData([&](ILink&, ByteSpan b) { received += static_cast<int>(b.size()); });
  link.SetOnSendData([&](ILink&, ByteSpan b) { sent += static_cast<int>(b.size()); });

  EXPECT_TRUE(link.Read().empty());
  EXPECT_EQ(received, 0);
  link.incoming = {1, 2, 3};
  EXPECT_EQ(link.Read(), (Bytes{1, 2, 3}));
  EXPECT_EQ(received, 3);

  link.Write(Bytes{});
  EXPECT_EQ(sent, 0);
  ASSERT_EQ(link.written.size(), 1u) << "an empty write still reaches the link";
  link.Write(Bytes{9, 8});
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(link.written.back(), (Bytes{9, 8}));

  EXPECT_EQ(link.ToString(), "Recording(here)");
  // The recording link overrides neither of these, so this pins the base class's answers: not
  // interactive, and no hardware supported, not even the cable's own id.
  EXPECT_FALSE(link.IsInteractive());
  EXPECT_FALSE(link.SupportsHardware("USB\\VID_10C4&PID_EA60"));
}

TEST(LinkTest, SerialLinkKnowsTheCommunicatorCable) {
  TSerial serial;
  serial.SetSerialPort("ttyUSB3");
  EXPECT_EQ(serial.ToString(), "Serial Port(ttyUSB3)");
  EXPECT_TRUE(serial.IsInteractive());
  struct Case {
    const char* ids;
    bool supported;
  };
  // The text may hold several ids separated by line breaks, and one matching line is enough, as in
  // the case where a foreign adapter's id comes first. Letter case does not matter and more text
  // may follow the product id, but the bus must be USB, the vendor must precede the product, and
  // both must be there.
  const Case cases[] = {
      {"USB\\VID_10C4&PID_EA60&REV_0100\r\nUSB\\VID_10C4&PID_EA60\r\n", true},
      {"usb\\vid_10c4&pid_ea61", true},
      {"USB\\VID_10C4&PID_EA70", false},
      {"FTDIBUS\\VID_10C4&PID_EA60", false},
      {"USB\\PID_EA60&VID_10C4", false},
      {"USB\\VID_10C4", false},
      {"USB\\VID_0403&PID_6001\r\nUSB\\VID_10C4&PID_EA60\\0001", true},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ids);
    EXPECT_EQ(serial.SupportsHardware(std::string(c.ids)), c.supported);
  }
  EXPECT_TRUE(serial.SupportsUSBHardware(0x10C4, 0xEA60));
  EXPECT_TRUE(serial.SupportsUSBHardware(0x10C4, 0xEA61));
  // Vendor and product must match as a pair: the right vendor with another product fails, and so
  // does the right product with another vendor.
  EXPECT_FALSE(serial.SupportsUSBHardware(0x10C4, 0x6001));
  EXPECT_FALSE(serial.SupportsUSBHardware(0x0403, 0xEA60));
}

// Open must throw, not return quietly, and an empty port name gets its own message instead of the
// general one, so the two cases compare whole texts.
TEST(LinkTest, OpeningAMissingPortIsALinkError) {
  const struct {
    const char* port;
    const char* message;
  } cases[] = {
      {"/dev/tavrilon-no-such-port", "Serial port error: Failed to open serial port"},
      // No port chosen for the profile yet: where to choose one.
      {"",
       "No serial port is selected for this profile. Connect the logger's cable and choose its port in the list "
       "\"Select Interface To Use\" on the main window's toolbar."},
  };
  for (const auto& c : cases) {
    TSerial serial;
    serial.SetSerialPort(c.port);
    try {
      serial.Open();
      ADD_FAILURE() << "opened " << c.port;
    } catch (const ELinkException& e) {
      EXPECT_STREQ(e.what(), c.message) << c.port;
    }
  }
}

TEST(RegistryTest, RegistersCreatesAndNotifies) {
  TLinkRegistry registry;
  struct Observer {
    std::vector<std::string> heard;
    void OnRegister(void*) { heard.push_back("Register"); }
    void OnUnregister(void*) { heard.push_back("Unregister"); }
  } observer;
  // The event holds a pointer to the local observer, so it must be detached before the observer is
  // gone if the registry is still to be used.
  registry.Attach("Register", MakeNotifyEvent(&observer, &Observer::OnRegister));
  registry.Attach("Unregister", MakeNotifyEvent(&observer, &Observer::OnUnregister));

  // B is registered before A, yet the list below expects A first: names come back sorted, not in
  // order of registration.
  registry.RegisterLink("B", [] { return std::make_shared<TRecordingLink>(); });
  registry.RegisterLink("A", [] { return std::make_shared<TSerial>(); });
  // A name already taken is refused with an exception, and the refused attempt adds no "Register"
  // to what the observer heard.
  EXPECT_THROW(registry.RegisterLink("A", [] { return std::make_shared<TSerial>(); }), ERegistryError);
  EXPECT_EQ(registry.Links(), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(registry.Find("A"));
  EXPECT_FALSE(registry.Find("a")) << "names are case-sensitive";
  auto one = registry.CreateLink("B");
  auto two = registry.CreateLink("B");
  ASSERT_TRUE(one && two);
  EXPECT_NE(one, two) << "every creation makes a new link";
  EXPECT_EQ(registry.CreateLink("A")->LinkTypeName(), "Serial Port");
  // An unknown name throws; callers do not get a null link to test for.
  EXPECT_THROW(registry.CreateLink("C"), ERegistryError);

  registry.UnregisterLink("C");  // not registered: nothing happens
  registry.UnregisterLink("B");
  EXPECT_EQ(registry.Count(), 1u);
  EXPECT_EQ(observer.heard, (std::vector<std::string>{"Register", "Register", "Unregister", "Unregister"}));
  registry.DetachAll(&observer);
  // A real removal after DetachAll: the count staying at 4 shows that the observer is no longer
  // called.
  registry.UnregisterLink("A");
  EXPECT_EQ(observer.heard.size(), 4u);
}

TEST(RegistryTest, BuiltinComponentsRegisterWhileTheyExist) {
  ASSERT_NE(GlobalLinkRegistry(), nullptr);
  ASSERT_NE(GlobalProtocolRegistry(), nullptr);
  {
    // The inner block sets the lifetime: the components are registered by this object's
    // constructor and must be gone after the closing brace, where both counts are 0.
    TRegisterBuiltinTavrilonComponents builtin;
    EXPECT_EQ(GlobalLinkRegistry()->Links(), (std::vector<std::string>{"Bluetooth", "Serial Port", "Zigbee"}));
    EXPECT_EQ(GlobalProtocolRegistry()->Protocols(), (std::vector<std::string>{"V1", "V2", "V3"}));
    // The name alone decides: a factory for a V3 protocol is refused under the taken name "V2".
    EXPECT_THROW(GlobalProtocolRegistry()->RegisterProtocol("V2", [] { return std::make_shared<TStrategyV3>(); }),
                 ERegistryError);
    for (const char* name : {"V1", "V2", "V3"}) {
      auto p = GlobalProtocolRegistry()->CreateProtocol(name);
      ASSERT_TRUE(p);
      // Ties each name to the right factory; a swapped pair would still create an object but fail
      // here.
      EXPECT_EQ(p->ToString(), name);
    }
    EXPECT_EQ(GlobalLinkRegistry()->CreateLink("Serial Port")->LinkTypeName(), "Serial Port");
  }
  EXPECT_EQ(GlobalLinkRegistry()->Count(), 0u);
  EXPECT_EQ(GlobalProtocolRegistry()->Count(), 0u);
}

TEST(ConfigurationTest, ValuesAsTheJsonHoldsThem) {
  TConfiguration config(R"({"Link":"Serial Port","Idle Timeout":25,"Compress":true,"Ratio":1.5,"List":[1]})");
  ASSERT_TRUE(config.IsValid());
  EXPECT_EQ(config.GetValue("Link"), TConfigValue(std::string("Serial Port")));
  // Whole numbers are held as int64_t, and the comparison covers the kind as well as the value,
  // hence the explicit type.
  EXPECT_EQ(config.GetValue("Idle Timeout"), TConfigValue(int64_t{25}));
  EXPECT_EQ(config.GetValue("Compress"), TConfigValue(true));
  EXPECT_EQ(config.GetValue("Ratio"), TConfigValue(1.5));
  // A missing key gives an empty text, not an empty value.
  EXPECT_EQ(config.GetValue("Serial Port"), TConfigValue(std::string()));
  EXPECT_FALSE(config.ValueExists("Serial Port"));
  // A list counts as present although it is none of the plain kinds read above.
  EXPECT_TRUE(config.ValueExists("List"));

  // In place for an existing key, whatever the new kind.
  config.SetValue("Ratio", std::string("x"));
  EXPECT_EQ(config.GetValue("Ratio"), TConfigValue(std::string("x")));
  // Changing the whole number 25 to 2.5 works because the key exists; the same kind of value is
  // refused below for a new key.
  config.SetValue("Idle Timeout", 2.5);
  EXPECT_EQ(config.GetValue("Idle Timeout"), TConfigValue(2.5));
  // New keys: integers, Booleans and texts only.
  config.SetValue("Serial Port", std::string("ttyUSB0"));
  config.SetValue("ConnectedConfig", int64_t{1});
  config.SetValue("Flag", false);
  try {
    config.SetValue("New", 0.5);
    FAIL() << "a number with a fraction was added";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Supplied Variant type not supported");
  }
  EXPECT_FALSE(config.ValueExists("New"));
  // Empty removes an existing key and changes nothing otherwise.
  config.SetValue("List", TConfigValue());
  config.SetValue("Missing", TConfigValue());
  EXPECT_FALSE(config.ValueExists("List"));
  EXPECT_FALSE(config.ValueExists("Missing"));

  // Encodes and reads back, so that keys changed in place and keys added later are both shown to
  // survive with their kinds.
  TConfiguration copy(config.Encode());
  for (const char* key : {"Link", "Idle Timeout", "Compress", "Ratio", "Serial Port", "ConnectedConfig", "Flag"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(copy.GetValue(key), config.GetValue(key));
  }
  EXPECT_EQ(TConfiguration(R"({"A":1})").Encode(), R"({"A":1})");
}

TEST(ConfigurationTest, TextsThatAreNoObject) {
  TConfiguration empty;
  EXPECT_TRUE(empty.IsValid());
  EXPECT_EQ(empty.Encode(), "{}");

  // JSON cut off in the middle does not throw: the object is built but invalid, and lookups behave
  // as if the key were missing.
  TConfiguration broken("{\"Link\":");
  EXPECT_FALSE(broken.IsValid());
  EXPECT_FALSE(broken.ValueExists("Link"));
  EXPECT_EQ(broken.GetValue("Link"), TConfigValue(std::string()));
  broken.SetValue("Link", std::string("Serial Port"));  // makes the object
  EXPECT_TRUE(broken.IsValid());
  EXPECT_EQ(broken.Encode(), R"({"Link":"Serial Port"})");

  // Complete JSON of the wrong kind is treated differently from broken text: it throws, from the
  // constructor as well as from Decode.
  EXPECT_THROW(TConfiguration("[1,2]"), EInvalidCast);
  TConfiguration config;
  EXPECT_THROW(config.Decode("[]"), EInvalidCast);
  // A failed Decode leaves the configuration invalid instead of keeping the earlier empty object;
  // the next good Decode makes it usable again.
  EXPECT_FALSE(config.IsValid());
  config.Decode(R"({"Protocol":"V3"})");
  EXPECT_EQ(config.GetValue("Protocol"), TConfigValue(std::string("V3")));
}

}  // namespace
}  // namespace tavrilon
