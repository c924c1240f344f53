/*
 * Turns the simulator's command line into settings, writes a starting set of logger files and
 * holds the help text. ParseCliOptions walks the arguments once, fills one TCliOptions and passes
 * each --fault text to ParseFault, which looks its words up in the two name tables. A refusal
 * comes back as an empty optional; ParseCliOptions also puts the reason into `error`. Parsing only
 * notes that --fill was given: the files are written when FillLoggerFolder is called with the
 * folder.
 */
#include "tools/logger_sim/cli_options.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <utility>

#include "tools/logger_sim/sim_profile.h"
#include "tools/recording_builder/recording_builder.h"

namespace tavrilon::sim {

namespace {

// The KIND words of --fault. ParseFault refuses a kind without an entry here, and CliHelpText
// repeats the words by hand, so a new kind needs a line in both.
const std::pair<const char*, TFaultKind> kFaultNames[] = {
    {"drop", TFaultKind::DropFrame},          {"corrupt-check", TFaultKind::CorruptCheck},
    {"wrong-seq", TFaultKind::WrongSeq},      {"stale-seq", TFaultKind::StaleSeq},
    {"duplicate", TFaultKind::DuplicateFrame}, {"silence", TFaultKind::Silence},
    {"ack-marker", TFaultKind::AckMarker},    {"error-marker", TFaultKind::ErrorMarker},
    {"error-reply", TFaultKind::ErrorReply},  {"endless-data", TFaultKind::EndlessData},
    {"init-flood", TFaultKind::InitFlood},    {"skip-block", TFaultKind::SkipBlock},
    {"repeat-block", TFaultKind::RepeatBlock},
};

// The REQUEST words of --fault, each tied to the code of the request whose reply is damaged.
// CliHelpText lists the same words and has to follow changes here.
const std::pair<const char*, TPDUCode> kRequestNames[] = {
    {"connect", TPDUCode::pcConnect},       {"disconnect", TPDUCode::pcDisconnect},
    {"login", TPDUCode::pcLogin},           {"format", TPDUCode::pcFormat},
    {"time", TPDUCode::pcTime},             {"getfile", TPDUCode::pcGetFile},
    {"sendfile", TPDUCode::pcSendFile},     {"ackcall", TPDUCode::pcAckCall},
    {"list", TPDUCode::pcListDirectory},    {"fileversions", TPDUCode::pcFileVersions},
    {"whatfiles", TPDUCode::pcWhatFiles},   {"password", TPDUCode::pcSetPassword},
    {"firmware", TPDUCode::pcDownloadFirmware}, {"data", TPDUCode::pcData},
};

// Accepts the text only if all of it is one number that fits T. For an integer, "12x" stops at the
// x and is refused; so are an empty text, a leading space or plus sign, and a value out of range.
// After a refusal `out` may already be changed, as "12x" stores 12.
template <typename T>
bool Number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// Replaces a file of that name. Binary mode keeps newline bytes as they are on every platform. If
// the file cannot be opened, the write does nothing and the result is false.
bool WriteFile(const std::string& path, const recording::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Takes KIND[:REQUEST][*TIMES] apart from the right: "drop:getfile*2" first gives up "2", then
// "getfile", and leaves "drop". Parts left out keep the defaults of TFault.
std::optional<TFault> ParseFault(const std::string& text) {
  std::string kindText = text, request, times;
  // The star is cut before the colon, since TIMES stands last; the other way round "getfile*2"
  // would be looked up as the request name.
  if (auto star = kindText.find('*'); star != std::string::npos) {
    times = kindText.substr(star + 1);
    kindText.resize(star);
  }
  if (auto colon = kindText.find(':'); colon != std::string::npos) {
    request = kindText.substr(colon + 1);
    kindText.resize(colon);
  }
  std::optional<TFault> fault;
  for (const auto& [name, kind] : kFaultNames)
    if (kindText == name) {
      fault.emplace();
      fault->kind = kind;
    }
  if (!fault) return std::nullopt;
  if (!request.empty()) {
    for (const auto& [name, code] : kRequestNames)
      if (request == name) fault->on = code;
    // A misspelt request is refused, as the fault would otherwise go out without the limit that
    // was asked for.
    if (!fault->on) return std::nullopt;
  }
  // Zero and negative counts are refused along with text that is no number, so a given TIMES is at
  // least 1.
  if (!times.empty() && (!Number(times, fault->times) || fault->times < 1)) return std::nullopt;
  // The three init units the help text promises for init-flood; the other kinds keep the default
  // count.
  if (fault->kind == TFaultKind::InitFlood) fault->count = 3;
  return fault;
}

// Reads the arguments from left to right. An option given again replaces its earlier value, while
// --fault adds to a list. The first argument that is refused ends the parse.
std::optional<TCliOptions> ParseCliOptions(const std::vector<std::string>& args, std::string& error) {
  TCliOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Reads the next argument as a number of the field's own type, and steps over it only when it
    // fits. The loop's own ++i then moves on to the next option.
    auto value = [&](auto& out) {
      if (i + 1 >= args.size() || !Number(args[i + 1], out)) {
        error = a + " needs a number";
        return false;
      }
      ++i;
      return true;
    };
    // Takes the next argument whatever it looks like, so "--password --fill" sets the password
    // "--fill" and does not fill.
    auto text = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    bool ok = true;
    if (a == "--help" || a == "-h") {
      o.help = true;
      // Returns before the folder check, so --help works alone. Arguments after it are not read,
      // but a wrong one before it is still refused.
      return o;
    } else if (a == "--protocol") {
      ok = value(o.logger.protocol);
    } else if (a == "--baud") {
      ok = value(o.baud);
    } else if (a == "--password") {
      ok = text(o.logger.password);
    } else if (a == "--version") {
      ok = text(o.logger.versionReply);
    } else if (a == "--ber") {
      std::string rate;
      ok = text(rate);
      // The rate is fetched as text first so that a bad number gets its own message. The comma
      // joins both assignments into the one statement the `if` governs.
      if (ok && !Number(rate, o.ber)) ok = false, error = "--ber needs a number";
    } else if (a == "--seed") {
      ok = value(o.seed);
    } else if (a == "--terminal") {
      o.logger.terminal.enabled = true;
    } else if (a == "--memory-limit") {
      ok = value(o.logger.terminal.memoryLimit);
      // The limit is an answer of the terminal mode, so giving it turns that mode on, as
      // --answer-from-wake does.
      o.logger.terminal.enabled = true;
    } else if (a == "--answer-from-wake") {
      ok = value(o.logger.terminal.answerFromWake);
      o.logger.terminal.enabled = true;
    } else if (a == "--fill") {
      o.fill = true;
    } else if (a == "--profile") {
      ok = text(o.profile);
      if (ok) {
        // An empty answer means that the name is accepted; otherwise the answer is itself the
        // message for the user.
        error = SimulatorProfileNameRefusal(o.profile);
        if (!error.empty()) return std::nullopt;
      }
    } else if (a == "--fault") {
      std::string f;
      ok = text(f);
      if (ok) {
        auto fault = ParseFault(f);
        if (!fault) {
          error = "unknown fault \"" + f + "\"";
          return std::nullopt;
        }
        o.faults.push_back(*fault);
      }
    } else if (a.starts_with("-")) {
      // Reached only after the known options have been compared. A folder whose name begins with a
      // dash has to be given as "./-name".
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      o.logger.folder = a;
    }
    if (!ok) return std::nullopt;
  }
  // Checked after the loop, because the folder may stand anywhere among the options.
  if (o.logger.folder.empty()) {
    error = "no folder given";
    return std::nullopt;
  }
  return o;
}

// Writes only the files that are missing, so a second run leaves earlier ones, and what a load put
// into them, as they are. One failed write makes the result false, but the others are still tried.
bool FillLoggerFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error code form does not throw, and `ec` is not looked at: without a folder the files
  // count as missing, their writes fail and the result is false.
  fs::create_directories(folder, ec);
  auto missing = [&](const char* name) { return !fs::exists(fs::path(folder) / name); };
  bool ok = true;
  if (missing("STATUS.DAT")) {
    recording::Status s;
    // `&=` always runs the write, also after an earlier failure. The version goes both to the
    // payload and to the block around it, so the two 2s change together; the same holds for the 8
    // and the 10 below.
    ok &= WriteFile(folder + "/STATUS.DAT", recording::Block("STA", 2, recording::StatusPayload(s, 2)));
  }
  if (missing("PAR.DAT")) {
    recording::Parameters p;
    p.programVersion = 710;
    // The help text calls this 4 MiB, so one unit is 64 KiB (64 * 64 KiB). The help also names the
    // program version and the features, and has to follow changes here.
    p.memoryLimit = 64;
    p.features = 0x0001 | 0x0004 | 0x0200;  // GPS at 4800 baud, GSM, extended intervals
    // No number occurs twice in the three axes, so swapped axes or values show when the blocks are
    // compared after a load.
    p.x = {100, 1, 2, 3, 4, 5, 6};
    p.y = {101, 7, 8, 9, 10, 11, 12};
    p.z = {102, 13, 14, 15, 16, 17, 18};
    p.humidK = 33;
    p.humidM = 44;
    ok &= WriteFile(folder + "/PAR.DAT", recording::Block("PAR", 8, recording::ParametersPayload(p, 8)));
  }
  if (missing("INIT.DAT")) {
    recording::StartSettings ini;
    ini.start = recording::DosTime(2026, 1, 1, 8, 0, 0);
    ini.stop = recording::DosTime(2026, 6, 1, 8, 0, 0);
    ini.sensors = 0x000B;
    ini.tempInterval = 300;
    ok &= WriteFile(folder + "/INIT.DAT", recording::Block("INI", 10, recording::StartSettingsPayload(ini, 10)));
  }
  // Only the data part of the made recording is stored; the status, parameter and start blocks
  // above are built on their own.
  if (missing("DATA.DAT")) ok &= WriteFile(folder + "/DATA.DAT", recording::MakeRecording(64 * 1024).dat);
  return ok;
}

// Returns a string literal, which lives as long as the program and is not to be freed. In the raw
// string, line breaks and spaces print as they stand, and quotes need no backslash, but a closing
// parenthesis directly followed by a double quote would end it.
const char* CliHelpText() {
  return R"(usage: logger_sim [OPTIONS] FOLDER

Runs a simulated Tavrilon logger on a pseudo-terminal until Ctrl+C.  The
first line printed is the port to open (e.g. /dev/pts/5) at any speed, 8
data bits, no parity.  The program's port list shows only USB serial ports:
--profile NAME gives the program a connection profile on this port, which
its device commands then use.  The road tests (app_tests, ShellDeviceRoad.*,
ParamLoadRoad.*, OwnBlocksRoad.*) run the same simulated logger.

FOLDER is the logger's memory.  Downloads are served from it (STATUS.DAT,
PAR.DAT, INIT.DAT, DATA.DAT, NEWDATA.DAT, ...) and what the program sends is
written into it under the name it sends (a parameter load replaces PAR.DAT
and INIT.DAT).  A format empties DATA.DAT and NEWDATA.DAT and marks
STATUS.DAT empty; nothing else is deleted.  Keep a copy of the folder to
compare the blocks before and after a load.

A parameter load by hand (README.md, "A simulated logger to try the device
commands on", gives the steps in the program):
  export HOME=$(mktemp -d)
  export XDG_CONFIG_HOME=$HOME/.config
  logger_sim --fill --terminal --profile Sim $HOME/logger &
  tavrilon          (its title reads "Profile: Sim")

Options:
  --fill               write STATUS.DAT, PAR.DAT (version 8, program 710,
                       4 MiB memory limit, calibrated axes, GPS 4800 baud,
                       GSM, extended intervals), INIT.DAT (version 10) and a
                       DATA.DAT into FOLDER where they are missing
  --profile NAME       store the program's connection profile NAME with this
                       port, the serial link and the protocol of --protocol
                       in the user's settings store, the one the program
                       reads ($XDG_CONFIG_HOME/tavrilon/settings.reg, else
                       ~/.config/tavrilon/settings.reg; the second line
                       printed names it), and make it the current profile.
                       A program started afterwards with the same HOME and
                       XDG_CONFIG_HOME reaches this logger.  The profile
                       stays when the simulator ends; the next run with the
                       same NAME gives it the new port.
  --protocol 1|2|3     framing of the wire protocol (default 2)
  --version TEXT       answer to the protocol detection ("V3", "V2"; default
                       empty)
  --password TEXT      the logger asks for this password on connect
  --baud N             behave like a line of N baud (default: unpaced)
  --terminal           answer the direct terminal mode before a connection:
                       the wake frame gets "TQ52:", "k" + CR the memory limit.
                       Loading parameters into a logger without the tilt
                       feature over a serial port needs it.
  --memory-limit N     the memory limit the terminal mode reports (default
                       512; below 128 the program refuses the load); implies
                       --terminal
  --answer-from-wake N the first wake frame that gets an answer (default 1;
                       0: the terminal mode stays silent); implies --terminal
  --ber RATE           flip bits at RATE per bit in both directions
  --seed N             seed of the line noise (default 1)
  --fault KIND[:REQUEST][*TIMES]
                       damage the reply to the next request (of REQUEST when
                       given), TIMES requests long (default 1); may be given
                       more than once.  KIND is one of:
                         drop          the reply is not sent
                         corrupt-check the reply's check word is damaged
                         wrong-seq     the reply's number fits no request
                         stale-seq     the reply carries the previous number
                         duplicate     the reply is sent twice
                         silence       the request is ignored
                         ack-marker    only the acknowledge marker is sent
                         error-marker  only the error marker is sent
                         error-reply   an error reply instead of the answer
                         endless-data  a download never ends
                         init-flood    three init units before the reply
                         skip-block    a download passes over a block
                         repeat-block  a download sends a block again
                       REQUEST is one of: connect, disconnect, login, format,
                       time, getfile, sendfile, ackcall, list, fileversions,
                       whatfiles, password, firmware, data
                       e.g. --fault silence:sendfile, --fault 'drop:getfile*2'
  -h, --help           this text
)";
}

}  // namespace tavrilon::sim
