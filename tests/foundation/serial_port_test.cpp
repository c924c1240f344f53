/*
 * Exercises a real serial port object against a pseudo-terminal: the port opens the slave side by
 * name, while the test plays the device on the other end. Bytes written to the port are received
 * from the device, and bytes the device sends are collected in the port's pipe until they are
 * read. Link changes and received data show up with a delay, so the tests wait for a condition
 * before they compare. The first test needs no port and checks how a mode text is turned into
 * termios flags.
 */
#include "foundation/serial/serial_port.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <mutex>
#include <vector>

#include "foundation/main_thread.h"
#include "foundation/serial/serial_mode.h"
#include "pty_device.h"
#include "test_support.h"

namespace tavrilon {
namespace {

using test::PtyDevice;
using test::WaitUntil;

TEST(SerialModeTest, ModeTextsToLineSettings) {
  struct Case {
    const char* text;
    bool ok;
    speed_t speed;
    tcflag_t csize;
    tcflag_t parity;  // PARENB | PARODD | CMSPAR bits
    // Stands for CSTOPB, the one flag termios has for longer stop bits, so stop=1.5 and stop=2
    // both expect true.
    bool twoStop;
    // Stands for CRTSCTS. That single flag covers both directions, which is why octs=on and rts=hs
    // lead to the same expectation.
    bool rtsCts;
    bool xon;
  };
  // Keys and parity letters match in either case, and baud takes short forms: 96 gives 9600 and 19
  // gives 19200. Settings left out fall back to 8 data bits, no parity and one stop bit. A key
  // given twice, an unknown key, a key without a value and a value the key does not take are each
  // refused; hs is valid for rts but not for dtr.
  const Case cases[] = {
      {"baud=19200 data=8 parity=N stop=1", true, B19200, CS8, 0, false, false, false},
      {"baud=9600 data=8 parity=N stop=1", true, B9600, CS8, 0, false, false, false},
      {"baud=115200 data=7 parity=E stop=2", true, B115200, CS7, PARENB, true, false, false},
      {"BAUD=2400 PARITY=o DATA=6 STOP=1", true, B2400, CS6, PARENB | PARODD, false, false, false},
      {"baud=96 parity=m data=5 stop=1.5", true, B9600, CS5, PARENB | PARODD | CMSPAR, true, false, false},
      {"baud=19 parity=s", true, B19200, CS8, PARENB | CMSPAR, false, false, false},
      {"baud=57600 octs=on xon=on", true, B57600, CS8, 0, false, true, true},
      {"  baud=4800   rts=hs  dtr=on ", true, B4800, CS8, 0, false, true, false},
      {"", true, B38400, CS8, 0, false, false, false},
      {"baud=12345", false, B0, 0, 0, false, false, false},
      {"baud=fast", false, B0, 0, 0, false, false, false},
      {"data=9", false, B0, 0, 0, false, false, false},
      {"parity=X", false, B0, 0, 0, false, false, false},
      {"stop=3", false, B0, 0, 0, false, false, false},
      {"baud=9600 baud=19200", false, B0, 0, 0, false, false, false},
      {"speed=9600", false, B0, 0, 0, false, false, false},
      {"baud", false, B0, 0, 0, false, false, false},
      {"dtr=hs", false, B0, 0, 0, false, false, false},
      {"odsr=on", false, B0, 0, 0, false, false, false},
      {"rts=tg", false, B0, 0, 0, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    termios t{};
    // The starting speed differs from the speeds named in the accepted texts, so a speed that was
    // not applied shows up.
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    t.c_cflag |= CS8 | HUPCL;
    // Input translation, echo and line editing start switched on, because only then do the later
    // checks prove that applying a mode clears them.
    t.c_iflag |= IXON | ICRNL;
    t.c_lflag |= ECHO | ICANON;
    termios before = t;
    bool ok = ApplySerialMode(c.text, t);
    ASSERT_EQ(ok, c.ok);
    if (!ok) {
      // Comparing the whole structure also catches a text that fails late, after some of its
      // settings were already taken over.
      EXPECT_EQ(0, std::memcmp(&before, &t, sizeof t)) << "a failed mode leaves the settings alone";
      continue;
    }
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, c.csize);
    // With CMSPAR set, PARODD selects mark parity and its absence space parity, so the three bits
    // have to be compared together.
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
    EXPECT_EQ((t.c_iflag & IXON) != 0, c.xon);
    // Always raw, and the hang-up setting is not the mode's business.
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
    EXPECT_EQ(t.c_iflag & ICRNL, 0u);
    EXPECT_NE(t.c_cflag & (CLOCAL | CREAD), 0u);
    EXPECT_NE(t.c_cflag & HUPCL, 0u);
  }
}

TEST(SerialPortTest, DevicePathOfPortNames) {
  // Only a bare name gets the /dev/ prefix; a name that is already an absolute path stays as it
  // is.
  EXPECT_EQ(TVESerialPort::DevicePath("ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(TVESerialPort::DevicePath("/dev/pts/7"), "/dev/pts/7");
  EXPECT_EQ(TVESerialPort::DevicePath("/dev/serial/by-id/usb-x"), "/dev/serial/by-id/usb-x");
  TVESerialPort port;
  port.SetPortName("ttyS3");
  // The text form shows the name as it was set, not the device path derived from it.
  EXPECT_EQ(port.ToString(), "SerialPort(ttyS3)");
  EXPECT_EQ(port.Mode(), "baud=115200 data=8 parity=N stop=1");
}

// Link notifications and transferred bytes as the port reported them.
struct Recorder {
  // Guards the event list and both byte buffers, since handlers may run on another thread while
  // the test looks at them.
  std::mutex mutex;
  std::vector<std::string> events;
  Bytes rx, tx;
  // Turns false at the first link or receive handler that runs off the main thread and stays
  // false. Transmit handlers do not count towards it.
  bool allOnMainThread = true;

  // The handlers keep a pointer to this recorder, so it must outlive the port. The tests declare
  // it before the port, which makes it the later one to be destroyed.
  void Bind(TVESerialPort& port) {
    // Builds one handler per event name. Keeping the bare pointer is fine because the names passed
    // in are string literals.
    auto note = [this](const char* what) {
      return [this, what](TVESerialPort&) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(what);
        allOnMainThread = allOnMainThread && IsMainThread();
      };
    };
    port.SetOnLinkUp(note("up"));
    port.SetOnLinkDown(note("down"));
    port.SetOnLinkError(note("error"));
    port.SetOnLinkRx([this](TVESerialPort&, const Bytes& b) {
      std::lock_guard<std::mutex> lock(mutex);
      rx.insert(rx.end(), b.begin(), b.end());
      allOnMainThread = allOnMainThread && IsMainThread();
    });
    port.SetOnLinkTx([this](TVESerialPort&, const Bytes& b) {
      std::lock_guard<std::mutex> lock(mutex);
      tx.insert(tx.end(), b.begin(), b.end());
    });
  }
  // Returns a copy, so the caller can compare it after the lock is released while further events
  // arrive.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  size_t RxCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return rx.size();
  }
};

// Makes data in which a lost or repeated block is noticeable. The i * 7 part alone would repeat
// every 256 bytes; i / 251 shifts it, so with seed 3 byte 0 is 3 but byte 256 is 3 + 1792 + 1 =
// 1796, which is 4 as a byte.
Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return b;
}

TEST(SerialPortTest, BytesBothWaysThroughThePipe) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  Recorder rec;
  TVESerialPort port;
  rec.Bind(port);
  port.SetPortName(dev.PortName());
  // A pseudo-terminal has no modem lines: raising DTR and RTS must not fail the open.
  port.SetMode("baud=19200 data=8 parity=N stop=1 dtr=on rts=on");
  port.Open();
  ASSERT_TRUE(port.IsOpen());
  // The up event may come after Open has returned, and the speed is checked only once it is there.
  ASSERT_TRUE(WaitUntil([&] { return !rec.Events().empty(); }));
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"up"});
  EXPECT_EQ(dev.Speed(), B19200);
  EXPECT_TRUE(port.SetDTR(true));

  // PC to device, more than one read chunk.
  Bytes out = Pattern(5000, 3);
  ASSERT_TRUE(port.Write(out));
  EXPECT_EQ(dev.Receive(out.size()), out);

  // Device to PC.
  Bytes in = Pattern(6000, 11);
  ASSERT_TRUE(dev.Send(in));
  // An exact count works here because nothing is read from the pipe until the whole block has
  // arrived.
  ASSERT_TRUE(WaitUntil([&] { return port.Pipe().RxPending() == in.size(); }));
  EXPECT_EQ(port.Read(), in);

  // Delimited reads take one line at a time.
  ASSERT_TRUE(dev.Send("OK\r\nERROR\r\ntail"));
  // 4 bytes for the first line, 7 for the second and 4 for the unfinished tail make 15.
  ASSERT_TRUE(WaitUntil([&] { return port.Pipe().RxPending() == 15; }));
  auto lf = MakeByteSet({'\n'});
  EXPECT_EQ(port.ReadString(lf), "OK\r\n");
  EXPECT_EQ(port.ReadString(lf), "ERROR\r\n");
  // Without a delimiter in what is left, the read hands out the remainder instead of waiting for
  // one.
  EXPECT_EQ(port.ReadString(lf), "tail");
  EXPECT_EQ(port.ReadString(lf), "");

  // The receive handler sees the bytes regardless of the reads above, so its total is 6000 + 15.
  ASSERT_TRUE(WaitUntil([&] { return rec.RxCount() == in.size() + 15; }));
  {
    std::lock_guard<std::mutex> lock(rec.mutex);
    EXPECT_EQ(rec.tx, out);
    EXPECT_TRUE(std::equal(in.begin(), in.end(), rec.rx.begin()));
  }

  port.Close();
  EXPECT_FALSE(port.IsOpen());
  // No wait is needed: the down event has been delivered by the time Close returns.
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"up", "down"}));
  port.Close();  // a closed port: nothing happens
}

TEST(SerialPortTest, EventsRunOnTheMainThreadWhenAsked) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  Recorder rec;
  {
    // The port lives in an inner block so that its destructor has finished before the recorded
    // events are examined.
    TVESerialPort port;
    rec.Bind(port);
    port.SetRunEventsInMainThread(true);
    bool configuredOnMain = false;
    port.SetOnConfigure([&](TVESerialPort&, bool&) { configuredOnMain = IsMainThread(); });
    port.SetPortName(dev.PortName());
    port.Open();
    ASSERT_TRUE(dev.Send("hello"));
    ASSERT_TRUE(WaitUntil([&] { return rec.RxCount() == 5; }));
    EXPECT_TRUE(configuredOnMain);
    // Destruction closes the open port, serving the main-thread queue meanwhile.
  }
  // Events queued before the thread ended have run when the close returns.
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"up", "down"}));
  EXPECT_TRUE(rec.allOnMainThread);
}

struct EchoCase {
  const char* reply;     // what the device sends back after "AT\r"
  const char* expected;  // what reaches the pipe
};

TEST(SerialPortTest, EchoCancellationDropsTheEchoOfWhatWasSent) {
  // In the second case X arrives where T is expected: it is passed on, T stays awaited, and the
  // following T and carriage return are still dropped.
  const EchoCase cases[] = {
      {"AT\rOK", "OK"},
      {"AXT\r", "X"},
      {"A", ""},  // partial echo, then the rest in a later chunk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    PtyDevice dev;
    ASSERT_TRUE(dev.Ok());
    TVESerialPort port;
    port.SetPortName(dev.PortName());
    port.SetCancelEcho(true);
    port.Open();
    ASSERT_TRUE(port.WriteString("AT\r"));
    // Receiving the command first makes sure it has gone out before its echo is sent back.
    ASSERT_EQ(dev.ReceiveString(3), "AT\r");
    ASSERT_TRUE(dev.Send(c.reply));
    std::string rest = std::string(c.reply) == "A" ? "T\r" : "";
    if (!rest.empty()) {
      ASSERT_TRUE(dev.Send(rest));
    }
    // A marker after the echo shows that everything before it was handled.
    ASSERT_TRUE(dev.Send("#"));
    // For the first case this is "OK#", three bytes; for the other two the echo must have vanished
    // without leaving anything extra before the marker.
    std::string want = std::string(c.expected) + "#";
    ASSERT_TRUE(WaitUntil([&] { return port.Pipe().RxPending() == want.size(); }));
    EXPECT_EQ(port.ReadString(), want);
    // The echo is complete: the next write goes out.
    ASSERT_TRUE(port.WriteString("Z"));
    EXPECT_EQ(dev.ReceiveString(1), "Z");
  }
}

TEST(SerialPortTest, EchoThatNeverComesStopsHoldingBackWrites) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  TVESerialPort port;
  port.SetPortName(dev.PortName());
  port.SetCancelEcho(true);
  // Short enough to expire during the test. The device never echoes the command, so the write of B
  // is held until this time is over.
  port.SetEchoTimeout(std::chrono::milliseconds(200));
  port.Open();
  ASSERT_TRUE(port.WriteString("AT\r"));
  ASSERT_EQ(dev.ReceiveString(3), "AT\r");
  ASSERT_TRUE(port.WriteString("B"));
  // The generous limit only keeps a slow machine from failing the test; it is not the delay
  // expected.
  EXPECT_EQ(dev.ReceiveString(1, std::chrono::seconds(10)), "B");
  // The stale echo no longer swallows what the device sends.
  ASSERT_TRUE(dev.Send("AT\r"));
  // At most the echo of B can be awaited by now, and the reply contains no B, so all three bytes
  // come through.
  ASSERT_TRUE(WaitUntil([&] { return port.Pipe().RxPending() == 3; }));
  EXPECT_EQ(port.ReadString(), "AT\r");
}

TEST(SerialPortTest, PortStatus) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  EXPECT_EQ(TVESerialPort::PortStatus("/dev/tavrilon-no-such-port"), TVESerialPortStatus::psPortRemoved);
  EXPECT_EQ(TVESerialPort::PortStatus("tavrilon-no-such-port"), TVESerialPortStatus::psPortRemoved);
  {
    // The probe switches hang-up on close off, so that closing it does not drop DTR.
    termios t = dev.LineSettings();
    // Set beforehand so that the probe has something to clear. Line settings belong to the
    // terminal, not to one descriptor, so the change can still be read after the probe has closed
    // its own.
    t.c_cflag |= HUPCL;
    ASSERT_EQ(::tcsetattr(dev.Slave(), TCSANOW, &t), 0);
    EXPECT_TRUE(TVESerialPort::PortAvailable(dev.PortName()));
    EXPECT_EQ(dev.LineSettings().c_cflag & HUPCL, 0u);
  }

  {
    // Another holder of the port.
    int other = ::open(dev.PortName().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // An flock lock belongs to the open file description, so this one conflicts with another open
    // of the same device even within one process.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(TVESerialPort::PortStatus(dev.PortName()), TVESerialPortStatus::psBusy);
    TVESerialPort port;
    port.SetPortName(dev.PortName());
    try {
      port.Open();
      FAIL() << "opened a port another holder has";
    } catch (const EVESerialPortException& e) {
      EXPECT_STREQ(e.what(), "Failed to open serial port");
    }
    EXPECT_FALSE(port.IsOpen());
    ::close(other);
  }

  // A port this program has open is busy, and the probe does not disturb it.
  TVESerialPort port;
  port.SetPortName(dev.PortName());
  port.Open();
  EXPECT_EQ(TVESerialPort::PortStatus(dev.PortName()), TVESerialPortStatus::psBusy);
  ASSERT_TRUE(port.WriteString("still here"));
  EXPECT_EQ(dev.ReceiveString(10), "still here");
  port.Close();
  // Closing gives up the hold on the device, so the same probe that just answered busy now finds
  // it available.
  EXPECT_TRUE(TVESerialPort::PortAvailable(dev.PortName()));

  TVESerialPort missing;
  missing.SetPortName("/dev/tavrilon-no-such-port");
  EXPECT_THROW(missing.Open(), EVESerialPortException);
}

TEST(SerialPortTest, LinkErrorThenDownWhenTheOtherSideCloses) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  Recorder rec;
  TVESerialPort port;
  rec.Bind(port);
  port.SetPortName(dev.PortName());
  port.Open();
  // Waits for the up event first, so that the hang-up hits a running link and the order of the
  // three events is fixed.
  ASSERT_TRUE(WaitUntil([&] { return rec.Events().size() == 1; }));
  ::close(dev.Slave());  // only the port holds the slave now
  dev.CloseMaster();
  ASSERT_TRUE(WaitUntil([&] { return !port.IsOpen(); }));
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"up", "error", "down"}));
  // The error code is still available after the port has ended by itself.
  EXPECT_NE(port.LastError(), 0);
  port.Close();
}

TEST(SerialPortTest, FailedConfigurationEndsTheStart) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  struct Case {
    bool handlerFails;
    const char* mode;
  };
  // The first case has a valid mode but a handler that reports an error; the second has a willing
  // handler but a speed the mode parser refuses. Both must end alike.
  for (auto c : {Case{true, "baud=9600"}, Case{false, "baud=12345"}}) {
    SCOPED_TRACE(c.mode);
    Recorder rec;
    TVESerialPort port;
    rec.Bind(port);
    port.SetOnConfigure([&](TVESerialPort&, bool& error) { error = c.handlerFails; });
    port.SetPortName(dev.PortName());
    port.SetMode(c.mode);
    port.Open();
    // Open itself does not throw for these failures. They arrive as error and down events, with no
    // up before them.
    ASSERT_TRUE(WaitUntil([&] { return !port.IsOpen(); }));
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"error", "down"}));
    // The port can be opened again once the cause is gone.
    port.SetOnConfigure(nullptr);
    port.SetMode("baud=9600");
    port.Open();
    EXPECT_TRUE(port.IsOpen());
  }
}

TEST(SerialPortTest, ModeChangeReconfiguresAnOpenPort) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  TVESerialPort port;
  int configured = 0;
  port.SetOnConfigure([&](TVESerialPort& p, bool&) {
    ++configured;
    // The handler runs with the device already open, so it can work on the handle.
    EXPECT_GE(p.Handle(), 0);
  });
  port.SetPortName(dev.PortName());
  port.SetMode("baud=19200 data=8 parity=N stop=1");
  port.Open();
  ASSERT_TRUE(WaitUntil([&] { return dev.Speed() == B19200; }));
  // (A pseudo-terminal forces 8 data bits without parity; speed and stop bits show.)
  port.SetMode("baud=9600 data=8 parity=N stop=2");
  termios t = dev.LineSettings();
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  // One call comes from the start and one from the mode change, which has taken effect when
  // SetMode returns.
  EXPECT_EQ(configured, 2);
  port.SetMode("baud=9600 data=8 parity=N stop=2");
  EXPECT_EQ(configured, 2) << "the same mode again does not reconfigure";
  try {
    port.SetMode("baud=12345");
    FAIL() << "a mode the line cannot take was accepted";
  } catch (const EVESerialPortException& e) {
    EXPECT_STREQ(e.what(), "Failed to configure serial port");
  }
  // A refused mode raises an exception but does not end the link: the port stays open and still
  // carries data.
  EXPECT_TRUE(port.IsOpen());
  ASSERT_TRUE(port.WriteString("x"));
  EXPECT_EQ(dev.ReceiveString(1), "x");
}

TEST(SerialPortTest, LineEventsOnlyWhenWatched) {
  PtyDevice dev;
  ASSERT_TRUE(dev.Ok());
  std::mutex mutex;
  TVESerialPortComEvents seen = 0;
  TVESerialPort port;
  port.SetOnComEvent([&](TVESerialPort&, TVESerialPortComEvents e) {
    std::lock_guard<std::mutex> lock(mutex);
    // Flags are accumulated, so it does not matter whether the events come in one call or in
    // several.
    seen |= e;
  });
  auto seenNow = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
  };
  port.SetPortName(dev.PortName());
  port.Open();
  // Nothing watched: traffic raises no line events.
  ASSERT_TRUE(port.WriteString("a"));
  ASSERT_EQ(dev.ReceiveString(1), "a");
  ASSERT_TRUE(dev.Send("b"));
  // The condition itself takes data out of the pipe, which works because a single byte cannot
  // arrive in parts.
  ASSERT_TRUE(WaitUntil([&] { return port.ReadString() == "b"; }));
  EXPECT_EQ(seenNow(), 0u);

  const auto rx = ComEvent(TVESerialPortComEventFlag::evRxChar);
  const auto txEmpty = ComEvent(TVESerialPortComEventFlag::evTxEmpty);
  port.SetComEvents(rx | txEmpty);
  ASSERT_TRUE(port.WriteString("c"));
  ASSERT_EQ(dev.ReceiveString(1), "c");
  ASSERT_TRUE(dev.Send("d"));
  // Equality also shows that no event outside the watched set was reported.
  ASSERT_TRUE(WaitUntil([&] { return seenNow() == (rx | txEmpty); }));
  EXPECT_EQ(TVEType<TVESerialPortComEventFlag>::ToString(seenNow()), "[Rx Char, Tx Empty]");
}

TEST(SerialPortTest, PortNameChangeReopens) {
  PtyDevice a, b;
  ASSERT_TRUE(a.Ok() && b.Ok());
  TVESerialPort port;
  port.SetPortName(a.PortName());
  port.Open();
  // Renaming an open port moves the link: it is open on the new device when the call returns, and
  // the old device is free again, as the last check shows.
  port.SetPortName(b.PortName());
  EXPECT_TRUE(port.IsOpen());
  EXPECT_EQ(port.ToString(), "SerialPort(" + b.PortName() + ")");
  ASSERT_TRUE(port.WriteString("to b"));
  EXPECT_EQ(b.ReceiveString(4), "to b");
  EXPECT_TRUE(TVESerialPort::PortAvailable(a.PortName()));
}

}  // namespace
}  // namespace tavrilon
