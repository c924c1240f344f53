// Device commands end to end against the simulated logger: connect and login,
// protocol detection, clock, listings, password, call acknowledge, format,
// file transfers and firmware images.
#include <gtest/gtest.h>

#include <sstream>

#include "comm/session/comm_settings.h"
#include "comm/strategy_v3.h"
#include "scripted_user_interaction.h"
#include "session_test_support.h"

namespace tavrilon::test {
namespace {

// Progress reports, which arrive on the command thread (also after completion:
// the context reports "Done" last).
class TProgressLog {
 public:
  // The handler keeps a pointer to this log, so the log must outlive the command that reports to
  // it. The tests declare it before the command for that reason.
  TProgressChangeEvent Handler() {
    return [this](const IProgressPtr& n) {
      TProgress p = n->GetProgress();
      std::lock_guard<std::mutex> l(mutex_);
      log_.push_back(p);
    };
  }
  // A copy is returned, so the caller can go through it without the lock while further reports
  // arrive.
  std::vector<TProgress> All() {
    std::lock_guard<std::mutex> l(mutex_);
    return log_;
  }
  // Gives a default TProgress when nothing was reported, which spares callers a check for an empty
  // log.
  TProgress Last() {
    std::lock_guard<std::mutex> l(mutex_);
    return log_.empty() ? TProgress{} : log_.back();
  }

 private:
  std::mutex mutex_;
  std::vector<TProgress> log_;
};

class DeviceTest : public SessionFixture {
 protected:
  // Lists the type letters of the requests in order of arrival, so a whole conversation can be
  // compared with a short string: T(\"LB\") is a connect followed by a disconnect.
  std::vector<uint8_t> Typs() {
    std::vector<uint8_t> t;
    for (const auto& r : device_->Requests()) t.push_back(r.typ);
    return t;
  }
  static std::vector<uint8_t> T(const std::string& letters) { return std::vector<uint8_t>(letters.begin(), letters.end()); }
  bool Connected() { return Context()->ContextState() == TSessionContextState::csConnected; }
};

// The context is idle after a connect command, which is what lets the keep-alive run. A disconnect
// reports true only when there was a connection to end; otherwise it returns false and leaves the
// device alone.
TEST_F(DeviceTest, PlainConnectAndDisconnect) {
  Start({});
  auto connect = Run(std::make_shared<TConnect>());
  EXPECT_EQ(FailureOf(*connect), "");
  EXPECT_TRUE(connect->GetResult());
  EXPECT_TRUE(Connected());
  EXPECT_TRUE(Context()->GetIsIdle());
  EXPECT_TRUE(device_->Connected());
  auto disconnect = Run(std::make_shared<TDisconnect>());
  EXPECT_TRUE(disconnect->GetResult());
  EXPECT_FALSE(Connected());
  EXPECT_EQ(Typs(), T("LB"));
  // Disconnecting a disconnected context sends nothing.
  EXPECT_FALSE(Run(std::make_shared<TDisconnect>())->GetResult());
  EXPECT_EQ(Typs(), T("LB"));
}

// The second connect adds no request, but the first disconnect already sends its B while the
// context stays connected, as one connect is still open.
TEST_F(DeviceTest, NestedConnectSendsNothingButItsDisconnectDoes) {
  Start({});
  Run(std::make_shared<TConnect>());
  Run(std::make_shared<TConnect>());
  Run(std::make_shared<TDisconnect>());
  EXPECT_TRUE(Connected());
  EXPECT_EQ(Typs(), T("LB"));
  Run(std::make_shared<TDisconnect>());
  EXPECT_FALSE(Connected());
}

// The login shows as three requests: the connect, an empty U, then A with the password and a
// closing zero byte. After a refusal the command itself takes the connection down with a B that
// carries one zero byte, so no half-open context remains.
TEST_F(DeviceTest, LoginWithRightAndWrongPasswords) {
  struct Case {
    std::string given;
    std::string failure;
  } cases[] = {{"secret", ""}, {"wrong", "Wrong password"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.given);
    Start({.password = "secret"});
    auto connect = Run(std::make_shared<TConnect>(k.given));
    EXPECT_EQ(FailureOf(*connect), k.failure);
    auto requests = device_->Requests();
    // The requests are indexed below, so a shorter conversation must stop the test here.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[1].typ, 'U');
    EXPECT_TRUE(requests[1].data.empty());
    EXPECT_EQ(requests[2].typ, 'A');
    Bytes expected(k.given.begin(), k.given.end());
    expected.push_back(0);
    EXPECT_EQ(requests[2].data, expected);
    if (k.failure.empty()) {
      EXPECT_TRUE(device_->LoggedIn());
      EXPECT_TRUE(Connected());
      Run(std::make_shared<TDisconnect>());
    } else {
      EXPECT_EQ(FailureClassOf(*connect), "ECommandLoginRequired");
      EXPECT_EQ(requests.back().typ, 'B');
      EXPECT_EQ(requests.back().data, Bytes{0});
      EXPECT_FALSE(Connected());
    }
    // Each row starts its own device and session, so the fixture is torn down by hand. The
    // framework calls TearDown once more at the end, so it has to bear being called on a fixture
    // already torn down.
    TearDown();
  }
}

TEST_F(DeviceTest, GlobalPasswordIsUsedWhenNoneIsGiven) {
  TCommSettings settings;
  // Constructing the object makes it the global settings, so it must stay alive while the connect
  // command looks up its password there.
  ASSERT_EQ(TCommSettings::Global(), &settings);
  settings.SetPassword("secret");
  Start({.password = "secret"});
  auto connect = Run(std::make_shared<TConnect>());
  EXPECT_EQ(FailureOf(*connect), "");
  EXPECT_TRUE(device_->LoggedIn());
}

// Confirming an empty entry and cancelling are different failures: the first reports that a
// password is required, the second counts as an abort by the user. Neither leaves the context
// connected.
TEST_F(DeviceTest, PasswordDialogAnswers) {
  struct Case {
    const char* name;
    std::string entry;
    bool confirmed;
    std::string failure;
  } cases[] = {
      {"entered", "secret", true, ""},
      {"empty", "", true, "Password required"},
      {"cancelled", "x", false, "Aborted"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ScopedDialogs dialogs;
    // The answer is prepared before the command runs, because the prompt appears in the middle of
    // it.
    dialogs->AnswerText(k.entry, k.confirmed);
    // Not interactive: the password prompt is shown all the same.
    Start({.password = "secret"}, "V2", false);
    auto connect = Run(std::make_shared<TConnect>());
    EXPECT_EQ(FailureOf(*connect), k.failure);
    auto shown = dialogs->Dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "InputQuery");
    // The command runs on its own thread, yet the prompt must appear on the main thread.
    EXPECT_TRUE(shown[0].onMainThread);
    EXPECT_EQ(Connected(), k.failure.empty());
    if (k.failure.empty()) {
      EXPECT_TRUE(device_->LoggedIn());
      Run(std::make_shared<TDisconnect>());
    }
    TearDown();
  }
}

// The detection sends C ahead of the connect's L. Only the reply V3 turns compression on; V2, an
// empty reply and a refusal turn it off. The last row starts with compression on, so finding it
// still on proves that an unknown reply changes nothing.
TEST_F(DeviceTest, ProtocolDetectionSetsCompression) {
  struct Case {
    const char* name;
    sim::TLoggerOptions options;
    bool compress;
    std::string config = "";
  } cases[] = {
      {"V3", {.protocol = 3, .versionReply = "V3"}, true},
      {"V2", {.protocol = 3, .versionReply = "V2"}, false},
      {"empty", {.protocol = 3, .versionReply = ""}, false},
      {"denied", {.protocol = 3, .nackInit = true}, false},
      // No version named: the detection has no result and nothing is reconfigured.
      {"other text", {.protocol = 3, .versionReply = "X3"}, true, ",\"Compress\":1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Start(k.options, "V3", false, k.config);
    auto connect = Run(std::make_shared<TConnect>());
    EXPECT_EQ(FailureOf(*connect), "");
    auto v3 = std::dynamic_pointer_cast<TStrategyV3>(Context()->GetProtocol());
    ASSERT_TRUE(v3);
    EXPECT_EQ(v3->CompressTX(), k.compress);
    EXPECT_EQ(Typs(), T("CL"));
    // Requests are still understood by the device, compressed or not.
    auto clock = Run(std::make_shared<TSetTime>("20270101000000"));
    EXPECT_EQ(FailureOf(*clock), "");
    EXPECT_EQ(device_->Clock(), "20270101000000");
    Run(std::make_shared<TDisconnect>());
    TearDown();
  }
}

// With V1 the connect goes out without the detection request, so L is the only letter seen.
TEST_F(DeviceTest, NoDetectionBelowV3) {
  Start({.protocol = 1}, "V1");
  Run(std::make_shared<TConnect>());
  EXPECT_EQ(Typs(), T("L"));
  Run(std::make_shared<TDisconnect>());
}

TEST_F(DeviceTest, SilentDeviceAsksTheUserToWakeIt) {
  ScopedDialogs dialogs;
  dialogs->AnswerModal(mrAbort);
  Start({}, "V2", true);
  // The fault lasts for 100 requests, far more than the six expected, so the device cannot answer
  // before the dialog appears.
  device_->InjectFault({sim::TFaultKind::Silence, TPDUCode::pcConnect, 100});
  auto connect = Run(std::make_shared<TConnect>());
  EXPECT_EQ(FailureOf(*connect), "Aborted");
  auto shown = dialogs->Dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "TaskMessageDlg");
  EXPECT_EQ(shown[0].title, "Connect to Tavrilon Device");
  // The dialog came after the third time-out (three times two requests); the
  // abort takes effect before another request goes out.
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcConnect), 6u);
  EXPECT_FALSE(Connected());
}

TEST_F(DeviceTest, ClockListingsPasswordCallsAndFormat) {
  Start({.listing = Bytes{'D', 'A', 'T', 0, 1}});
  WriteFile(folder_ + "/DATA.DAT", PatternBytes(10));
  Run(std::make_shared<TConnect>());
  EXPECT_EQ(Run(std::make_shared<TGetTime>())->GetResult(), "20261212103000");
  auto set = Run(std::make_shared<TSetTime>("20250102030405"));
  EXPECT_EQ(set->GetResult(), "20250102030405");
  EXPECT_EQ(set->GetStatus(), "Done");
  // The time travels as its 14 digits without a closing zero, unlike the password below, which has
  // one.
  EXPECT_EQ(device_->Requests().back().data, Bytes({'2', '0', '2', '5', '0', '1', '0', '2', '0', '3', '0', '4', '0', '5'}));
  EXPECT_EQ(device_->Clock(), "20250102030405");
  // The three listing commands hand over the reply bytes unchanged, including the zero byte in the
  // middle.
  EXPECT_EQ(Run(std::make_shared<TWhatFiles>())->GetResult(), (Bytes{'D', 'A', 'T', 0, 1}));
  EXPECT_EQ(Run(std::make_shared<TFileVersions>())->GetResult(), (Bytes{'D', 'A', 'T', 0, 1}));
  EXPECT_EQ(Run(std::make_shared<TListDirectory>())->GetResult(), (Bytes{'D', 'A', 'T', 0, 1}));
  EXPECT_TRUE(Run(std::make_shared<TSetPassword>("abc"))->GetResult());
  EXPECT_EQ(device_->Requests().back().data, (Bytes{'a', 'b', 'c', 0}));
  EXPECT_EQ(device_->Password(), "abc");
  // Accepting a call sends the single character 1, while the other answer is an empty payload; the
  // device counts the two separately.
  Run(std::make_shared<TAckCall>(true));
  EXPECT_EQ(device_->Requests().back().data, Bytes{'1'});
  Run(std::make_shared<TAckCall>(false));
  EXPECT_TRUE(device_->Requests().back().data.empty());
  EXPECT_EQ(device_->AckCalls(true), 1);
  EXPECT_EQ(device_->AckCalls(false), 1);
  EXPECT_TRUE(Run(std::make_shared<TFormatMemory>())->GetResult());
  EXPECT_EQ(device_->FormatCount(), 1);
  // The recording is emptied, not deleted.
  EXPECT_EQ(std::filesystem::file_size(folder_ + "/DATA.DAT"), 0u);
  Run(std::make_shared<TDisconnect>());
}

TEST_F(DeviceTest, FilesTravelByteForByte) {
  // The sizes sit around the 1024-byte unit: empty, a single byte, one below, exact and one above,
  // and two full units.
  const size_t sizes[] = {0, 1, 1023, 1024, 1025, 2048};
  for (const char* protocol : {"V2", "V3", "V1"}) {
    SCOPED_TRACE(protocol);
    // The digit in the name gives the logger's protocol number, so V2 becomes 2 and both sides
    // speak the same one.
    Start({.protocol = protocol[1] - '0', .versionReply = "V3"}, protocol);
    Run(std::make_shared<TConnect>());
    for (size_t size : sizes) {
      SCOPED_TRACE(size);
      // Seeding the pattern with the size gives each round its own content, so a file left over
      // from the previous round cannot pass for the new one.
      Bytes data = PatternBytes(size, static_cast<uint32_t>(size));
      // Download into a PC file.
      WriteFile(folder_ + "/DATA.DAT", data);
      std::string pcFile = MakeTempDir("pc") + "/data.sta";
      TProgressLog progress;
      // The request uses lower case while the file is stored as DATA.DAT; the download has to find
      // it all the same.
      auto get = std::make_shared<TGetFile>("data.dat", pcFile);
      get->SetOnChange(progress.Handler());
      Run(get);
      ASSERT_EQ(FailureOf(*get), "");
      EXPECT_EQ(ReadFile(pcFile), data);
      // Download progress counts bytes, so both the maximum and the final position equal the file
      // size.
      EXPECT_EQ(progress.Last().Max, static_cast<int32_t>(size));
      EXPECT_EQ(progress.Last().Pos, static_cast<int32_t>(size));
      // Upload from a stream of the caller's.
      auto stream = std::make_shared<std::stringstream>(std::string(data.begin(), data.end()));
      auto before = device_->CountRequests(TPDUCode::pcData) + device_->CountRequests(TPDUCode::pcEof);
      TProgressLog sendProgress;
      auto send = std::make_shared<TSendFile>("PAR.DAT", stream);
      send->SetOnChange(sendProgress.Handler());
      Run(send);
      ASSERT_EQ(FailureOf(*send), "");
      EXPECT_EQ(ReadFile(folder_ + "/PAR.DAT"), data);
      auto units = device_->CountRequests(TPDUCode::pcData) + device_->CountRequests(TPDUCode::pcEof) - before;
      // Full and partial data units, then the empty end unit.
      EXPECT_EQ(units, (size + 1023) / 1024 + 1);
      EXPECT_EQ(sendProgress.Last().Max, static_cast<int32_t>(size / 1024 + 1));
      EXPECT_EQ(sendProgress.Last().Pos, static_cast<int32_t>(units));
    }
    Run(std::make_shared<TDisconnect>());
    TearDown();
  }
}

TEST_F(DeviceTest, DownloadAcknowledgesEachDataUnitByItsNumber) {
  Start({});
  // 3000 bytes make three data units of 1024, 1024 and 952 bytes, so five acknowledges follow the
  // request: one for its reply, three for the data and one for the end unit.
  WriteFile(folder_ + "/DATA.DAT", PatternBytes(3000));
  Run(std::make_shared<TConnect>());
  auto get = Run(std::make_shared<TGetFile>("DATA.DAT", ""));
  EXPECT_EQ(FailureOf(*get), "");
  auto r = device_->Requests();
  // G(n) -> A(n); then A(n) -> D(n+1), A(n+1) -> D(n+2), A(n+2) -> D(n+3),
  // A(n+3) -> Z(n+4), A(n+4) -> A: each acknowledge carries the number of the
  // unit it acknowledges.
  size_t g = 0;
  while (g < r.size() && r[g].typ != 'G') ++g;
  // The exact count shows that nothing was sent twice and nothing follows the last acknowledge; it
  // also keeps the indices below in range.
  ASSERT_EQ(g + 6, r.size());
  for (size_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(r[g + i].typ, 'A');
    // Numbers are one byte wide and wrap: if G had number 255, the second acknowledge would carry
    // 0. The cast gives the expected value the same wrap.
    EXPECT_EQ(r[g + i].seq, static_cast<uint8_t>(r[g].seq + i - 1));
  }
}

TEST_F(DeviceTest, EveryUploadUnitIsNumberedAfresh) {
  Start({});
  Run(std::make_shared<TConnect>());
  // 2500 bytes are split into units of 1024, 1024 and 452.
  auto send = Run(std::make_shared<TSendFile>("PAR.DAT", std::make_shared<std::stringstream>(std::string(2500, 'p'))));
  EXPECT_EQ(FailureOf(*send), "");
  auto r = device_->Requests();
  size_t f = 0;
  while (f < r.size() && r[f].typ != 'F') ++f;
  // F, three data units, the end unit: five numbers in a row.
  ASSERT_EQ(f + 5, r.size());
  // Unlike a download's acknowledges, which repeat the number of the unit received, each upload
  // unit takes the next number, again wrapping after 255.
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(r[f + i].seq, static_cast<uint8_t>(r[f].seq + i));
  EXPECT_EQ(r[f + 4].typ, 'Z');
}

TEST_F(DeviceTest, DownloadWithoutSizeAndKeptStream) {
  Start({.reportSize = false});
  Bytes data = PatternBytes(1500);
  WriteFile(folder_ + "/DATA.DAT", data);
  Run(std::make_shared<TConnect>());
  TProgressLog progress;
  auto get = std::make_shared<TGetFile>("DATA.DAT", "");
  // With no file name and no stream given, the command makes its own stream. Clearing this flag
  // keeps that stream after completion so that it can be fetched as the result.
  get->SetFreeStreamWhenDone(false);
  get->SetOnChange(progress.Handler());
  Run(get);
  // Without an announced size there is no maximum to measure against, so the position must stay at
  // 0 in every report.
  for (const auto& p : progress.All()) EXPECT_EQ(p.Pos, 0);
  TStreamPtr stream = get->GetResult();
  ASSERT_TRUE(stream);
  std::string got((std::istreambuf_iterator<char>(*stream)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Bytes(got.begin(), got.end()), data);
  // The first GetResult passed the stream to the caller, so a second call returns null.
  EXPECT_FALSE(get->GetResult());  // handed over once
}

// The logger keeps sending data units after the end of the file. Two units fill the announced 2048
// bytes and the next one exceeds them, so the command fails there, and the low number of
// acknowledges shows that it stopped promptly.
TEST_F(DeviceTest, DownloadWithoutEndIsCappedAtTheAnnouncedSize) {
  Start({});
  WriteFile(folder_ + "/DATA.DAT", PatternBytes(2048));
  Run(std::make_shared<TConnect>());
  device_->InjectFault({sim::TFaultKind::EndlessData, TPDUCode::pcGetFile});
  auto get = Run(std::make_shared<TGetFile>("DATA.DAT", ""));
  EXPECT_EQ(FailureOf(*get), "The device sent more than the 2048 bytes it announced for DATA.DAT");
  EXPECT_LT(device_->CountRequests(TPDUCode::pcAck), 10u);
}

// A logger that misreads one acknowledge of a download passes over a block or
// sends one again, with correct frames and numbers.  The announced size shows
// it; without a size the recording's block chain does.  Neither may end as a
// saved file that differs from the logger's.
TEST_F(DeviceTest, DownloadThatLostOrRepeatedABlockFails) {
  // A block header takes six bytes, the last two being the length with the low byte first, here
  // 100. Header and content together give the 106 bytes of the resize below.
  Bytes recording{'P', 'A', 'R', 8, 100, 0};
  recording.resize(106, 0x11);
  const Bytes dat = PatternBytes(4000);
  recording.insert(recording.end(), {'D', 'A', 'T', 2, 0xA0, 0x0F});  // 4000 bytes follow
  recording.insert(recording.end(), dat.begin(), dat.end());  // 4112 bytes: five blocks on the wire
  // A file the logger itself ended inside its last block.
  const Bytes cutByLogger(recording.begin(), recording.end() - 100);
  struct Case {
    const char* name;
    bool reportSize;
    bool asRecording;
    sim::TFaultKind fault;
    std::string failure;
    const Bytes* file = nullptr;  // the recording when none
  } cases[] = {
      {"block lost, size announced", true, false, sim::TFaultKind::SkipBlock,
       "The device sent 3088 of the 4112 bytes it announced for DATA.DAT"},
      {"block repeated, size announced", true, false, sim::TFaultKind::RepeatBlock,
       "The device sent more than the 4112 bytes it announced for DATA.DAT"},
      {"block lost, no size, recording", false, true, sim::TFaultKind::SkipBlock,
       "The data read from DATA.DAT is damaged: Block DAT at offset 106 runs 1024 bytes past the end of the file"},
      {"block repeated, no size, recording", false, true, sim::TFaultKind::RepeatBlock,
       "The data read from DATA.DAT is damaged: No block header at offset 4112 of 5136 bytes"},
      {"intact, no size, recording", false, true, sim::TFaultKind::DuplicateFrame, ""},
      {"intact, size announced, recording", true, true, sim::TFaultKind::DuplicateFrame, ""},
      {"cut by the logger, size announced, recording", true, true, sim::TFaultKind::DuplicateFrame, "",
       &cutByLogger},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes& file = c.file ? *c.file : recording;
    Start({.reportSize = c.reportSize});
    WriteFile(folder_ + "/DATA.DAT", file);
    Run(std::make_shared<TConnect>());
    // The third data block is the one hit.
    device_->InjectFault({sim::TFaultKind::DuplicateFrame, TPDUCode::pcAck, 2});
    // Faults are used in the order they were injected. The first two acknowledges take the
    // harmless duplicates, and the third, which asks for the third data block, meets the fault
    // under test.
    device_->InjectFault({c.fault, TPDUCode::pcAck});
    auto stream = std::make_shared<std::stringstream>();
    // Only TGetRecording knows the block chain, so the rows without a size use it to notice a lost
    // or repeated block; a plain TGetFile relies on the announced size.
    std::shared_ptr<TGetFile> get = c.asRecording ? std::make_shared<TGetRecording>("DATA.DAT", stream)
                                                  : std::make_shared<TGetFile>("DATA.DAT", stream);
    Run(get);
    EXPECT_EQ(FailureOf(*get), c.failure);
    if (c.failure.empty()) {
      EXPECT_EQ(stream->str(), std::string(file.begin(), file.end()));
    }
    TearDown();
  }
}

// Builds a file of patterned bytes whose length field at offsets 8 to 11, low byte first, holds
// any value, whether or not it fits the file. For 1000 the bytes are 0xE8, 0x03, 0, 0. A file
// under 12 bytes has no room for the field and stays plain pattern.
Bytes FirmwareFile(uint32_t length, size_t fileSize) {
  Bytes f = PatternBytes(fileSize, 99);
  if (fileSize >= 12) {
    f[8] = static_cast<uint8_t>(length);
    f[9] = static_cast<uint8_t>(length >> 8);
    f[10] = static_cast<uint8_t>(length >> 16);
    f[11] = static_cast<uint8_t>(length >> 24);
  }
  return f;
}

TEST_F(DeviceTest, FirmwareImageIsSentWithItsChecksum) {
  Start({});
  std::string file = folder_ + "/../fw.bin";
  // The file is 100 bytes longer than the image it declares; those extra bytes must not be sent.
  Bytes image = FirmwareFile(1000, 1100);
  WriteFile(file, image);
  Run(std::make_shared<TConnect>());
  auto fw = Run(std::make_shared<TDownloadFirmware>("", file));
  EXPECT_EQ(FailureOf(*fw), "");
  Bytes sent = device_->LastFirmware();
  // 1000 image bytes are followed by a checksum of four bytes.
  ASSERT_EQ(sent.size(), 1004u);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 1000, sent.begin()));
  uint32_t sum = 0;
  for (size_t i = 0; i < 1000; ++i) sum += image[i];
  // The checksum is the plain sum of the image bytes, low byte first. The top byte is made
  // unsigned before the shift, since shifting a value of 128 or more by 24 would not fit a signed
  // int.
  EXPECT_EQ(sent[1000] | sent[1001] << 8 | sent[1002] << 16 | static_cast<uint32_t>(sent[1003]) << 24, sum);
  auto requests = device_->Requests();
  // The request that opens the transfer carries no data; the image follows in units of its own.
  auto q = std::find_if(requests.begin(), requests.end(), [](const sim::TSeenRequest& r) { return r.typ == 'Q'; });
  ASSERT_NE(q, requests.end());
  EXPECT_TRUE(q->data.empty());
}

// A file too short for the 80-byte header fails with the bare read error. Once the header is read,
// a bad length is reported as an invalid image instead. The huge length is just 16 below the
// 32-bit limit, so adding the header size to it in 32 bits would wrap to a small number.
TEST_F(DeviceTest, BadFirmwareFilesAreRefused) {
  struct Case {
    const char* name;
    Bytes file;
    std::string failure;
    std::string failureClass;
  } cases[] = {
      {"short header", FirmwareFile(60, 60), "Stream read error", "EFileError"},
      {"length inside the header", FirmwareFile(40, 500),
       "Invalid firmware image file.\r\nThe image length 40 is shorter than the 80-byte header",
       "ECommandAbortException"},
      {"length beyond the file", FirmwareFile(4000, 500), "Invalid firmware image file.\r\nStream read error",
       "ECommandAbortException"},
      {"huge length", FirmwareFile(0xFFFFFFF0u, 500), "Invalid firmware image file.\r\nStream read error",
       "ECommandAbortException"},
  };
  Start({});
  Run(std::make_shared<TConnect>());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::string file = MakeTempDir("fw") + "/fw.bin";
    WriteFile(file, k.file);
    auto fw = Run(std::make_shared<TDownloadFirmware>("", file));
    EXPECT_EQ(FailureOf(*fw), k.failure);
    EXPECT_EQ(FailureClassOf(*fw), k.failureClass);
  }
  // The files are checked before the device is asked, so a refused one never starts an update on
  // the logger.
  EXPECT_EQ(device_->CountRequests(TPDUCode::pcDownloadFirmware), 0u);
}

}  // namespace
}  // namespace tavrilon::test
