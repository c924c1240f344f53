/*
 * Measures how downloads of one recording end when the line is disturbed. RunDownloadSoak builds a
 * rig of simulated logger, pseudo-terminal and the program's own session, proves it with one
 * download with the noise off, then repeats the download with the noise on until the count or the
 * time budget is used up. Each round is compared with the original bytes and counted as exact,
 * failed or silently wrong. A rig that does not come up is reported through setupFailure, with no
 * round counted.
 */
#include "tools/logger_sim/noise_soak.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "comm/links/configuration.h"
#include "comm/session/basic_api.h"
#include "comm/session/session.h"
#include "comm/session/stream_commands.h"
#include "tools/logger_sim/pty_logger.h"

namespace tavrilon::sim {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Empty when the folder could not be made. mkdtemp fills in the X characters inside tmpl itself,
// so the result must be copied out before tmpl goes.
std::string PrivateFolder(const char* what) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(what) + "_XXXXXX")).string();
  const char* d = ::mkdtemp(tmpl.data());
  return d ? std::string(d) : std::string();
}

Bytes Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Owns what a soak run sets up, so that every early return cleans up through the destructor.
struct TRig {
  std::string deviceFolder = PrivateFolder("soak_logger");
  std::string pcFolder = PrivateFolder("soak_pc");
  std::shared_ptr<TLoggerSim> device;
  std::unique_ptr<TPtyLogger> logger;
  std::unique_ptr<TBasicAPI> api;
  // Requests sent again unchanged (same code, number and payload as the one before).
  struct TResent {
    // Guards the count and the last request, which the encode callback updates while the soak loop
    // reads the count.
    std::mutex mutex;
    long count = 0;
    std::optional<TPDU> last;
  };
  std::shared_ptr<TResent> resent = std::make_shared<TResent>();
  long Resent() {
    std::lock_guard<std::mutex> l(resent->mutex);
    return resent->count;
  }
  bool registered = false;

  // Order matters: the session disconnects while the simulated logger still runs to answer it,
  // then the logger's thread ends, and the folders go last because the device works in one of
  // them. A failed disconnect is swallowed, since an exception must not leave a destructor.
  ~TRig() {
    if (api) {
      try {
        api->Disconnect()->WaitForResult();
      } catch (...) {
      }
    }
    api.reset();
    logger.reset();
    if (registered) UnregisterSerialLink();
    std::error_code ec;
    fs::remove_all(deviceFolder, ec);
    fs::remove_all(pcFolder, ec);
  }
};

}  // namespace

TSoakResult RunDownloadSoak(const TSoakSettings& settings, const Bytes& recording) {
  TSoakResult result;
  TRig rig;
  if (rig.deviceFolder.empty() || rig.pcFolder.empty()) {
    result.setupFailure = "no temporary folder";
    return result;
  }
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the device is created on the folder.
  std::ofstream(rig.deviceFolder + "/DATA.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(recording.data()), static_cast<std::streamsize>(recording.size()));
  TLoggerOptions options;
  options.protocol = settings.protocol;
  options.versionReply = settings.protocol >= 3 ? "V3" : "";
  options.reportSize = settings.reportSize;
  options.folder = rig.deviceFolder;
  rig.device = std::make_shared<TLoggerSim>(options);
  rig.logger = std::make_unique<TPtyLogger>(rig.device);
  if (!rig.logger->Ok()) {
    result.setupFailure = "no pseudo-terminal";
    return result;
  }
  auto noise = std::make_shared<TLineNoise>(settings.seed, settings.noise, settings.noise);
  noise->SetEnabled(false);  // the connection is made on a clean line
  rig.logger->SetNoise(noise);
  RegisterSerialLink();
  rig.registered = true;
  rig.api = std::make_unique<TBasicAPI>("Soak");
  rig.api->CreateSession();
  auto config = std::make_shared<TConfiguration>();
  config->SetValue("Link", std::string("Serial Port"));
  // Protocol 2 gives "V2", one of the names that RegisterSerialLink makes sure are registered.
  config->SetValue("Protocol", "V" + std::to_string(settings.protocol));
  config->SetValue("Serial Port", rig.logger->PortName());
  try {
    auto context = rig.api->GetSession()->GetContext();
    context->ApplyConfig(config);
    rig.api->Connect()->WaitForResult();
    auto events = std::dynamic_pointer_cast<IProtocolEvents>(context->GetProtocol());
    if (!events) throw std::runtime_error("the protocol has no events");
    // The callback holds its own reference to the counter, so the counter outlives the rig if the
    // protocol does. Each request is compared with the one just before it: the sequence A, A, A, B
    // counts two.
    events->SetOnEncodePDU([resent = rig.resent](IProtocol&, TPDU& unit) {
      std::lock_guard<std::mutex> l(resent->mutex);
      const TPDU* last = resent->last ? &*resent->last : nullptr;
      if (last && last->Typ() == unit.Typ() && last->SeqSet() == unit.SeqSet() && last->Seq() == unit.Seq() &&
          last->Data() == unit.Data())
        ++resent->count;
      resent->last = unit;
    });
  } catch (const std::exception& e) {
    result.setupFailure = e.what();
    return result;
  }

  // The keep-alive between downloads can fail on a noisy line and close the
  // link; the next download then starts with a new connection, made on a clean line.
  auto context = rig.api->GetSession()->GetContext();
  // Does nothing while connected. Otherwise the noise is switched off for the attempt and put back
  // to its former state, which is off during the first check. A failed attempt is not counted and
  // not reported here; the download that follows has to show the failure.
  auto reconnect = [&] {
    if (context->ContextState() == TSessionContextState::csConnected) return;
    const bool was = noise->Enabled();
    noise->SetEnabled(false);
    try {
      rig.api->Connect()->WaitForResult();
      ++result.reconnects;
    } catch (const std::exception&) {
    }
    noise->SetEnabled(was);
  };

  const std::string target = rig.pcFolder + "/DATA.DAT";
  const std::string working = target + ".part";
  // One download; true when the command reported success.
  auto download = [&](std::string& failure) {
    std::error_code ec;
    // The old target goes first, so a file found there afterwards cannot be the result of an
    // earlier round.
    fs::remove(target, ec);
    reconnect();
    auto get = std::make_shared<TGetRecording>("DATA.DAT", working, "Read data");
    get->SetReplyTimeout(settings.replyTimeoutMs);
    get->QueueCommand(rig.api->GetSession());
    try {
      get->WaitForResult();
    } catch (const std::exception& e) {
      failure = e.what();
      fs::remove(working, ec);
      return false;
    }
    // The target's name appears only after the command succeeded, which keeps a half-written
    // download from passing as a recording.
    fs::rename(working, target, ec);
    if (ec) failure = "cannot rename the download: " + ec.message();
    return !ec;
  };

  // The rig must deliver on a clean line first.
  std::string failure;
  if (!download(failure) || Slurp(target) != recording) {
    result.setupFailure = "the download on a clean line failed: " + failure;
    return result;
  }

  noise->SetEnabled(true);
  const auto start = Clock::now();
  // The budget is checked only before a round starts, so a running download may end after it.
  while (result.downloads < settings.downloads && Clock::now() - start < settings.budget) {
    failure.clear();
    // The counter runs on for the whole rig, so the round's share is the difference. Like the time
    // measured, it covers a reconnect made inside download.
    const long before = rig.Resent();
    const auto t0 = Clock::now();
    const bool ok = download(failure);
    result.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    result.retries += rig.Resent() - before;
    ++result.downloads;
    if (!ok) {
      ++result.failed;
      if (result.firstFailure.empty()) result.firstFailure = failure;
      // Download removed the target beforehand and renames only on success, so a file here means a
      // failure left something under the final name.
      if (fs::exists(target)) ++result.partialLeft;
    } else if (Slurp(target) == recording) {
      ++result.exact;
    } else {
      // The command reported success but the bytes differ. Every round lands in one of three
      // counts, so exact, failed and silentlyWrong add up to downloads.
      ++result.silentlyWrong;
    }
  }
  noise->SetEnabled(false);
  result.damage = noise->Events().size();
  return result;
}

}  // namespace tavrilon::sim
