// The simulated logger's own frames, checked against the wire examples, so
// that the end-to-end tests do not rest on the system's framing alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "test_support.h"
#include "tools/logger_sim/logger_sim.h"
#include "tools/logger_sim/pty_logger.h"
#include "tools/recording_builder/recording_builder.h"

namespace tavrilon::test {
namespace {

// Checks the simulated logger at three levels: the bytes of its frames, its answers to bytes
// handed straight to it, and its behaviour behind a pseudo-terminal. The frame tests compare built
// frames with literal bytes. The later ones build requests with the same framing functions, pass
// them through Feed, and then look at both the answer and what the device recorded. In terminal
// mode a wake frame has to be answered before the memory query counts, and a connect request ends
// that mode.
Bytes Ff(size_t n) { return Bytes(n, 0xFF); }

// Joins the parts in the order given, so an expected frame can be written as literal bytes with
// runs of filler between them.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(LoggerSimFrames, MatchTheWireExamples) {
  TPDU idle(TPDUCode::pcIdle, Bytes(), 5);
  // The checksum byte CA brings the unit to zero modulo 256: 01 + 30 + 05 + 00 + 00 = 36 hex, and
  // 36 + CA = 100. The sequence number 5 is the third byte of that unit.
  EXPECT_EQ(sim::TLoggerSim::FrameV1(idle), Cat({{0x1B, 0x1B}, Ff(10), {0x01, 0x30, 0x05, 0x00, 0x00, 0xCA, 0x17}}));
  EXPECT_EQ(sim::TLoggerSim::FrameV2(idle, false, false),
            Cat({Ff(5), {0x1B, 0x02, 0x30, 0x05, 0x00, 0x00, 0xD5, 0xFF, 0x1B, 0x03}, Ff(3)}));
  // A data byte 1B before 00..0F is followed by 0F; before 10 or more it is sent alone.
  Bytes esc = sim::TLoggerSim::FrameV2(TPDU(TPDUCode::pcData, Bytes{0x1B, 0x05, 0x1B, 0x41}, 1), false, false);
  const Bytes expect{0x1B, 0x0F, 0x05, 0x1B, 0x41};
  // Only the escaped payload is searched for, so this check does not depend on the header or the
  // check word. The four data bytes become five because only the first 1B has a low byte after it.
  EXPECT_NE(std::search(esc.begin(), esc.end(), expect.begin(), expect.end()), esc.end());
  // V3: bit 12 of the length marks a compressed payload.
  Bytes v3 = sim::TLoggerSim::FrameV2(TPDU(TPDUCode::pcData, Bytes(5, 0x20), 1), true, true);
  // Five filler bytes and the two-byte start mark come first, then code and sequence number, which
  // puts the length at indexes 9 and 10, high byte first. Five data bytes with bit 12 set give
  // 0x1005.
  EXPECT_EQ(v3[9], 0x10);
  EXPECT_EQ(v3[10], 0x05);
}

TEST(LoggerSimFrames, RequestsOfEveryFramingAreAnswered) {
  for (int protocol : {1, 2, 3}) {
    SCOPED_TRACE(protocol);
    sim::TLoggerOptions o;
    o.protocol = protocol;
    sim::TLoggerSim device(o);
    TPDU request(TPDUCode::pcTime, Bytes(), 9);
    Bytes frame = protocol == 1 ? sim::TLoggerSim::FrameV1(request)
                                : sim::TLoggerSim::FrameV2(request, false, protocol == 3);
    // Fed in two pieces: the device waits for the whole frame.
    Bytes first(frame.begin(), frame.begin() + 7), rest(frame.begin() + 7, frame.end());
    // Seven bytes end inside V1's run of filler, and just after the start mark in V2 and V3, so no
    // framing has a complete unit yet.
    EXPECT_TRUE(device.Feed(first).empty());
    Bytes answer = device.Feed(rest);
    EXPECT_FALSE(answer.empty());
    ASSERT_EQ(device.Requests().size(), 1u);
    EXPECT_EQ(device.Requests()[0].seq, 9);
    // Two requests that arrive together are both answered, in order.
    TPDU idle(TPDUCode::pcIdle, Bytes(), 10);
    Bytes second = protocol == 1 ? sim::TLoggerSim::FrameV1(idle) : sim::TLoggerSim::FrameV2(idle, false, protocol == 3);
    // The first frame is repeated unchanged, so sequence number 9 arrives twice. The device must
    // record it again, giving requests 9, 9 and 10.
    Bytes both = frame;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_GT(device.Feed(both).size(), answer.size());
    ASSERT_EQ(device.Requests().size(), 3u);
    EXPECT_EQ(device.Requests()[2].seq, 10);
  }
}

}  // namespace
}  // namespace tavrilon::test

namespace tavrilon::test {
namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Builds an uncompressed V2 frame, so the devices it is fed to must be using V2 framing; the tests
// below leave the protocol option at its default for this.
Bytes Request(TPDUCode code, uint8_t seq, const std::string& data = "") {
  return sim::TLoggerSim::FrameV2(TPDU(code, Text(data), seq), false, false);
}

// The terminal mode before a framed connection: the wake frame (possibly
// split), which wake frame is answered, the memory-limit reply's variants,
// and framed units afterwards.
TEST(LoggerSimTerminal, AnswersWakeFramesAndTheMemoryQuery) {
  const Bytes wake = sim::TTerminalMode::WakeFrame();
  const Bytes query = Text("k\r");
  // One dialogue: each entry of feeds is a separate Feed call, and the answers are joined before
  // comparing. The wakes field counts every complete wake frame, including those the device leaves
  // unanswered.
  struct Case {
    const char* name;
    sim::TTerminalOptions options;
    std::vector<Bytes> feeds;
    std::string expected;  // everything answered, as text
    int wakes;
  };
  // With from = 4 the first three wake frames stay unanswered, and a query sent before the fourth
  // gets nothing either; with 0 no wake frame is ever answered.
  auto opts = [](int from, int limit, bool label = true, bool cr = true) {
    sim::TTerminalOptions o;
    o.enabled = true;
    o.answerFromWake = from;
    o.memoryLimit = limit;
    o.sendLabel = label;
    o.sendCR = cr;
    return o;
  };
  // The halves are fed separately, so the device has to keep the first five bytes until the rest
  // arrive, and must count one wake frame, not two.
  const Bytes firstHalf(wake.begin(), wake.begin() + 5), secondHalf(wake.begin() + 5, wake.end());
  const Case cases[] = {
      {"first wake answered, then the limit", opts(1, 512), {wake, query}, "TQ52:MemoryLimit: 512\r\nTQ52:", 1},
      {"wake split over two reads", opts(1, 512), {firstHalf, secondHalf}, "TQ52:", 1},
      {"answers only from the 4th wake", opts(4, 256), {wake, wake, wake, query, wake, query},
       "TQ52:MemoryLimit: 256\r\nTQ52:", 4},
      {"never answers", opts(0, 512), {wake, wake, query}, "", 2},
      {"label left out", opts(1, 64, false), {wake, query}, "TQ52:64\r\nTQ52:", 1},
      {"carriage return left out", opts(1, 128, true, false), {wake, query}, "TQ52:MemoryLimit: 128\nTQ52:", 1},
      {"k without a carriage return is no query", opts(1, 512), {wake, Text("kx")}, "TQ52:", 1},
  };
  for (const auto& c : cases) {
    sim::TLoggerOptions o;
    o.terminal = c.options;
    sim::TLoggerSim device(o);
    Bytes all;
    for (const auto& f : c.feeds) {
      const Bytes answer = device.Feed(f);
      all.insert(all.end(), answer.begin(), answer.end());
    }
    EXPECT_EQ(std::string(all.begin(), all.end()), c.expected) << c.name;
    EXPECT_EQ(device.WakeCount(), c.wakes) << c.name;
    EXPECT_TRUE(device.Requests().empty()) << c.name << ": terminal bytes reached the frame reader";
  }
}

TEST(LoggerSimTerminal, FramedUnitsWorkAfterTheTerminalDialogue) {
  sim::TLoggerOptions o;
  o.terminal.enabled = true;
  sim::TLoggerSim device(o);
  const Bytes wake = sim::TTerminalMode::WakeFrame();
  EXPECT_EQ(device.Feed(wake), Text("TQ52:"));
  // The query and the connect request in one read: the answer, then the framed reply.
  Bytes both = Text("k\r");
  const Bytes connect = Request(TPDUCode::pcConnect, 1);
  both.insert(both.end(), connect.begin(), connect.end());
  const Bytes answer = device.Feed(both);
  const std::string limit = "MemoryLimit: 512\r\nTQ52:";
  // Being longer than the limit text shows that a framed reply follows it, and keeps the range
  // taken on the next line inside the answer.
  ASSERT_GT(answer.size(), limit.size());
  EXPECT_EQ(std::string(answer.begin(), answer.begin() + static_cast<long>(limit.size())), limit);
  EXPECT_TRUE(device.Connected());
  // Connected, the wake frame is the file-versions request it is.
  const Bytes versions = device.Feed(wake);
  EXPECT_NE(std::string(versions.begin(), versions.end()), "TQ52:");
  EXPECT_EQ(device.CountRequests(TPDUCode::pcFileVersions), 1u);
  EXPECT_EQ(device.WakeCount(), 1);
  // The terminal log must stop at the query: neither the connect frame that came in the same read
  // nor the second wake frame belongs in it.
  Bytes expected = wake;
  expected.push_back('k');
  expected.push_back('\r');
  EXPECT_EQ(device.TerminalReceived(), expected);
}

// Formatting empties the recordings and marks the memory initialised and
// empty; the parameter blocks and files it did not make stay.
TEST(LoggerSimTerminal, FormatEmptiesOnlyTheRecordings) {
  const std::string folder = MakeTempDir("format");
  // The stream closes when the lambda returns, so the contents are on disk before the device looks
  // at the folder.
  auto write = [&](const std::string& name, const Bytes& data) {
    std::ofstream f(folder + "/" + name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  };
  // A missing file also reads as empty, so an empty result alone does not prove that the file
  // still exists; the file count at the end settles that.
  auto read = [&](const std::string& name) {
    std::ifstream f(folder + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  recording::Status before;
  before.checkRun = 1;
  before.readFlag = 1;
  before.mainBatteryMv = 3456;
  before.backupBatteryMv = 2900;
  before.memSize = 1 << 20;
  before.usedSize = 5000;
  write("STATUS.DAT", recording::Block("STA", 2, recording::StatusPayload(before, 2)));
  write("data.dat", Bytes(300, 1));
  write("NEWDATA.DAT", Bytes(200, 2));
  write("PAR.DAT", Bytes(40, 3));
  write("INIT.DAT", Bytes(50, 4));
  write("NOTES.TXT", Text("kept"));
  sim::TLoggerOptions o;
  o.folder = folder;
  sim::TLoggerSim device(o);
  EXPECT_FALSE(device.Feed(Request(TPDUCode::pcFormat, 1)).empty());
  EXPECT_EQ(device.FormatCount(), 1);
  EXPECT_TRUE(read("data.dat").empty());
  EXPECT_TRUE(read("NEWDATA.DAT").empty());
  EXPECT_EQ(read("PAR.DAT"), Bytes(40, 3));
  EXPECT_EQ(read("INIT.DAT"), Bytes(50, 4));
  EXPECT_EQ(read("NOTES.TXT"), Text("kept"));
  // Starting from the old status shows that formatting changes just these three fields; battery
  // voltages and memory size must come through as they were.
  recording::Status after = before;
  after.checkRun = 2;
  after.readFlag = 0;
  after.usedSize = 0;
  EXPECT_EQ(read("STATUS.DAT"), recording::Block("STA", 2, recording::StatusPayload(after, 2)));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++files;
  // Six files were written above. Deleting an emptied recording would give five, and creating
  // DATA.DAT beside the lower-case data.dat would give seven on a case-sensitive file system.
  EXPECT_EQ(files, 6u) << "a file was made or deleted";
}

// Over a pseudo-terminal the logger notes the line settings the port's user
// had set when the wake frame came.
TEST(LoggerSimTerminal, RecordsTheLineSettingsAtTheWakeFrame) {
  struct Case {
    const char* name;
    speed_t speed;
    tcflag_t cflags;
    tcflag_t iflags;
    sim::TLineSettings expected;
  } cases[] = {
      {"19200 8N1 without flow control", B19200, CS8, 0, {19200, 8, 'N', 1, false, false}},
      // A pseudo-terminal always keeps 8 data bits without parity.
      {"9600 8N2 with both flow controls", B9600, CS8 | CSTOPB | CRTSCTS, IXON | IXOFF,
       {9600, 8, 'N', 2, true, true}},
  };
  for (const auto& c : cases) {
    sim::TLoggerOptions o;
    o.terminal.enabled = true;
    // Shared with the pty wrapper, so the test can still ask the device what it recorded while the
    // wrapper serves the line.
    auto device = std::make_shared<sim::TLoggerSim>(o);
    sim::TPtyLogger logger(device);
    ASSERT_TRUE(logger.Ok());
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal. O_NONBLOCK makes a
    // read without data return at once, so the polling below can reach its time limit.
    const int fd = ::open(logger.PortName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    // The old size, parity, stop-bit and flow-control bits are cleared first, otherwise settings
    // already on the pty would mix with the case's own. CLOCAL ignores modem control lines and
    // CREAD enables the receiver.
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS)) | c.cflags | CREAD | CLOCAL;
    t.c_iflag = (t.c_iflag & ~(IXON | IXOFF | IXANY)) | c.iflags;
    ::cfsetispeed(&t, c.speed);
    ::cfsetospeed(&t, c.speed);
    // This has to come before the wake frame is written, because the device notes the settings in
    // force when that frame arrives.
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
    const Bytes& wake = sim::TTerminalMode::WakeFrame();
    ASSERT_EQ(::write(fd, wake.data(), wake.size()), static_cast<ssize_t>(wake.size()));
    std::string got;
    // The prompt may come in several pieces, so reads are gathered until the whole text matches.
    // Its arrival also shows that the wake frame has been handled before the recorded settings are
    // read.
    EXPECT_TRUE(WaitUntil([&] {
      char buf[64];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      return got == "TQ52:";
    })) << c.name << ": " << got;
    ::close(fd);
    const auto lines = device->LinesAtWake();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.expected) << c.name;
  }
}

}  // namespace
}  // namespace tavrilon::test
