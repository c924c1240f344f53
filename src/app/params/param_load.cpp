#include "app/params/param_load.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/params/param_frm_logic.h"
#include "app/params/param_load_blocks.h"
#include "app/params/param_window_text.h"
#include "app/params/trm_serial_port.h"
#include "comm/comm_exceptions.h"
#include "comm/links/serial_link.h"
#include "comm/utils/tq52_utils.h"
#include "datamodel/data_block_header.h"
#include "datamodel/component_texts.h"
#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "datamodel/writers/data_compiler.h"
#include "foundation/config/name_value.h"
#include "foundation/debug_output.h"
#include "foundation/format.h"
#include "foundation/invoke.h"
#include "foundation/user_interaction.h"
#include "params/device_details_migration.h"
#include "params/device_features.h"
#include "params/parameters_ex.h"
#include "params/recording_params.h"

namespace tavrilon {

namespace {

constexpr const char* kBluetooth = "Bluetooth";
constexpr const char* kZigbee = "Zigbee";

using param_window::Tr;

void Inform(const std::string& text) {
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, 0);
}

// "yyyymmddhhnnss".
std::string ClockText(TDateTime t) {
  const DateTimeParts p = DecodeDateTime(t);
  std::string text;
  auto put = [&](int value, int digits) {
    std::string part = std::to_string(value);
    text += std::string(part.size() < static_cast<size_t>(digits) ? digits - part.size() : 0, '0') + part;
  };
  put(p.year, 4);
  for (int v : {p.month, p.day, p.hour, p.minute, p.second}) put(v, 2);
  return text;
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw ECommandException(Fmt("Cannot write %s", path));
}

// What the user reads when the logger's parameter block cannot be read: the
// detail on the second line.
std::string UnreadableParText(const std::optional<TRawDeviceBlock>& par) {
  std::string detail = "PAR.DAT: no parameter block";
  if (par)
    detail = Fmt("PAR.DAT: %sparameter block version %d, %d bytes", std::string(par->headed ? "" : "headerless "),
                 par->version, static_cast<int>(par->payload.size()));
  return Tr("The parameters read from the Tavrilon device cannot be read as its own. Nothing was changed in it.") +
         "\r\n" + detail;
}

// The compiled parameter block with the logger's own share of its block.
void CarryOverLoggerPar(const std::optional<TRawDeviceBlock>& loggerPar, const std::string& parFile) {
  std::vector<TRawDeviceBlock> written = ReadRawDeviceBlocks(FileBytes(parFile));
  for (auto& b : written)
    if (b.type == "PAR" && CarryOverParBlock(*loggerPar, b)) return WriteFileBytes(parFile, RawDeviceBlocksBytes(written));
  throw ECommandException(UnreadableParText(loggerPar));
}

// The logger's own blocks with the set's user-settable values; a start on
// download is written as `writeMoment`.
void MergeDeviceParameters(TParametersEx& loadSet, TTRDataDB& db, const std::string& parFile,
                           const std::string& iniFile, bool useNewDataParser,
                           const std::optional<TRawDeviceBlock>& loggerPar, TDateTime writeMoment) {
  TTRDeviceParams logger;
  if (useNewDataParser) {
    TParametersEx9 recorded;
    recorded.LoadFromDb(db);
    std::unique_ptr<TTRDeviceParams> own = recorded.Parameters();
    if (auto data = RecordingDataSet(db)) {
      TValue ini, par, minor;
      if (data->FindDataItemValue(INI_BlockVersion, ini) && data->FindDataItemValue(PAR_BlockVersion, par)) {
        const int32_t minorVersion =
            data->FindDataItemValue(INI_MinorVersion, minor) ? static_cast<int32_t>(minor.AsInt64()) : 0;
        own->Apply(static_cast<int32_t>(ini.AsInt64()), static_cast<int32_t>(par.AsInt64()), minorVersion);
      }
      TValue old;
      own->file_type = data->FindDataItemValue(OLD_BlockVersion, old) ? Tfile_type::ftOld : TTRDeviceParams().file_type;
    }
    // The items give the user's settings only: the logger's parameter block
    // itself (program version, calibration, memory limit) is the one it sent.
    if (!loggerPar || loggerPar->version != own->pb_version() || loggerPar->version < 0 || loggerPar->version > 6)
      throw ECommandException(UnreadableParText(loggerPar));
    own->SetPbBytes(loggerPar->version, loggerPar->payload);
    logger.Assign(*own);
  } else {
    const TTRDeviceParams* own = RecordingDeviceParams(db);
    if (!own) throw ECommandException("No device parameters read");
    logger.Assign(*own);
  }
  std::unique_ptr<TTRDeviceParams> fresh = loadSet.Parameters(writeMoment);
  if (logger.pb.max_g != fresh->pb.max_g)
    throw ECommandException(
        Fmt("Max G differ!\r\nTQ52: %d\r\nNew: %d", static_cast<int>(logger.pb.max_g), static_cast<int>(fresh->pb.max_g)));
  fresh->pb.program_version = logger.pb.program_version;
  fresh->pb.serie_nummer = logger.pb.serie_nummer;
  // A set read with the new data parser holds no SIM PIN (it is a device
  // detail there): a set without one keeps the logger's.
  if (fresh->pb.pinkod == 0) fresh->pb.pinkod = logger.pb.pinkod;
  fresh->pb.features = MergeFeatureWord(fresh->pb.features, logger.pb.features, kSetFeatureBitsToPar6);
  logger.ggv().Clear();
  logger.Merge(*fresh);
  DebugOutputFmt("Merged parameters:\r\n%s",
                 logger.DebugSave(nullptr, BlockTypeBit(TBlockType::btINI) | BlockTypeBit(TBlockType::btPAR)));
  // Each file goes back in the layout the logger sent it in: a logger may
  // hold a headed parameter block beside a headerless start-settings file.
  const Bytes iniBytes = FileBytes(iniFile);
  const Tfile_type iniType = iniBytes.empty()                        ? Tfile_type::ftDefault
                             : ReadRawDeviceBlocks(iniBytes).empty() ? Tfile_type::ftOld
                                                                     : Tfile_type::ftNew;
  logger.SavePb(parFile, loggerPar->headed ? Tfile_type::ftNew : Tfile_type::ftOld);
  logger.SaveIb(iniFile, iniType);
}

// The errors the store met reading a logger's blocks (damaged or cut
// blocks), one a line; empty when it read them whole.
std::string StoreErrors(TTRDataDB& db) {
  std::string errors;
  if (std::shared_ptr<TDataSet> data = RecordingDataSet(db)) {
    for (int i = 0; i < data->Count(); ++i) {
      TDataItem item = data->GetItem(i);
      if (item.GetItemType() != DIT_Error) continue;
      std::string text;
      item.GetValue().TryAs(text);
      errors += text + "\r\n";
    }
  }
  return errors;
}

// The new blocks as the program reads a logger's files: they must read
// without error, hold a parameter and a start-settings block of the logger's
// versions, else they are not sent.
void CheckBlocksReadBack(const std::string& parFile, const ITRDeviceFeatures& logger, bool debugMode) {
  std::string problem;
  // What the user is told, above the detail.
  std::string what = Tr("The new parameters did not read back whole. Nothing was changed in the Tavrilon device.");
  try {
    TTRDataDB db(parFile, debugMode, ".INI", false);
    TRDeviceFeaturesPtr back = NewDeviceFeatures();
    DataDBToFeatures(db, *back);
    problem = StoreErrors(db);
    TParametersEx9 set;
    set.LoadFromDb(db);
    for (const char* key : {kFeatINIv, kFeatPARv}) {
      if (back->GetFeature(key).empty() || back->GetFeatureAsInteger(key) < 0 ||
          back->GetFeatureAsInteger(key) != logger.GetFeatureAsInteger(key)) {
        problem += Fmt("%s %s instead of %s. ", std::string(key), back->GetFeature(key), logger.GetFeature(key));
        if (back->GetFeatureAsInteger(key) > logger.GetFeatureAsInteger(key))
          what = Tr("The Tavrilon device's firmware is older than this parameter set needs: read the parameters from "
                    "the device, set them again and load them.");
        else if (!back->GetFeature(key).empty())
          what = Tr("This parameter set was made for older Tavrilon device firmware: read the parameters from the "
                    "device, set them again and load them.");
      }
    }
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (problem.empty()) return;
  const std::string text = Tr("Error downloading parameters into Tavrilon Device. Aborting.");
  UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
  throw ECommandException(what + "\r\n" + problem);
}

// What the checks before the batch hand to it: the set the load writes (the
// window's set with its intervals lengthened) and the load's clock as the
// batch starts, to which the logger's clock is set and as which a start on
// download is written.
struct TLoadBatch {
  std::shared_ptr<TParametersEx9> set = std::make_shared<TParametersEx9>();
  TDateTime moment = 0;
};

// The checks before the batch: the dates, the terminal query of the memory
// limit (loggers without the tilt feature on a plain serial line), the
// acceleration minimums, then the dates again at the moment the load writes.
// Whether the batch may run; `load` is filled when it may.
bool ReadyForBatch(TParametersEx& set, const TLoadSwitches& boxes, const TParamLoadEnv& env,
                   const std::string& caption, TParamLoadResult& result, TLoadBatch& load) {
  const bool tilt = set.Features() && set.Features()->GetHasFeature(kFeatTILT);
  const auto clock = [&env] { return env.now ? env.now() : Now(); };
  // A date the logger does not hold would reach it as another one, and so
  // would a period that stops before it starts or outside the recording:
  // refused before a word goes to it, and again at the moment the load writes.
  const auto refused = [&set](TDateTime now) {
    std::string problem = LoggerDateProblem(set, now);
    if (problem.empty()) problem = SchedulePeriodProblem(set, now);
    if (!problem.empty()) UserInteraction()->MessageDlg(problem, TMsgDlgType::mtError, {TMsgDlgBtn::mbAbort}, 0);
    return !problem.empty();
  };
  if (refused(clock())) return false;
  if (!tilt && env.linkType != kBluetooth && env.linkType != kZigbee) {
    if (env.portName.empty() && !env.trmPort) {
      // Said as the progress window says it for the other commands.
      result.queryFailed = true;
      std::string name = caption;
      std::erase(name, '&');
      Inform(Fmt(Tr("%s failed: %s"), name, Tr(TSerial::kNoPortText)));
      return false;
    }
    TTrmSerialPort serial;
    TSteadyTrmClock steady;
    TTerminalLink link(env.trmPort ? *env.trmPort : static_cast<ITrmPort&>(serial),
                       env.trmClock ? *env.trmClock : static_cast<ITrmClock&>(steady), env.trmUi);
    const auto q = link.QueryMemoryLimit(env.portName);
    result.memoryLimit = q.memoryLimit;
    if (!q.ok) {
      result.queryFailed = true;
      Inform(Tr("Load failed: Communication Error."));
      return false;
    }
  }
  if (!tilt) {
    const auto clamp = ClampAccLimits(set, result.memoryLimit > TTerminalLink::kLargeMemoryAbove, env.minAccRegLimit2);
    for (const auto& m : clamp.messages) Inform(m);
  }
  load.moment = clock();
  if (refused(load.moment)) return false;
  set.AssignTo(*load.set);
  // A copy keeps its own device flags; the intervals' encoding is the set's.
  load.set->SetExtendedTime(set.ExtendedTime());
  OffsetLoadIntervals(*load.set, boxes);
  return true;
}

}  // namespace

void PrepareDeviceBlocks(TParametersEx& loadSet, const std::string& parFile, const std::string& iniFile,
                         bool debugMode, bool useNewDataParser, TDateTime writeMoment) {
  const std::optional<TRawDeviceBlock> loggerPar = LoggerParBlock(FileBytes(parFile));
  // The new blocks keep the logger's own data from its block: without one
  // they would carry zeros in its place.
  if (!loggerPar || !ReadsAsLoggerPar(*loggerPar)) throw ECommandException(UnreadableParText(loggerPar));
  TTRDataDB db(parFile, debugMode, ".INI", false);
  // Blocks made from a damaged reply would carry its gaps into the logger.
  if (const std::string errors = StoreErrors(db); !errors.empty())
    throw ECommandException(
        Tr("The parameters read from the Tavrilon device are damaged. Nothing was changed in it. Read them again, "
           "or have the device checked if they stay damaged.") +
        "\r\n" + errors);
  // A logger is known by its serial number: a set made for another one is
  // loaded only when the user says so.
  if (const std::string stop = ConfirmConnectedDevice(loadSet, db.SerialNumber()); !stop.empty())
    throw ELoadStopped(stop);
  TRDeviceFeaturesPtr logger = NewDeviceFeatures();
  DataDBToFeatures(db, *logger);
  TRDeviceFeaturesPtr wanted = loadSet.Features();
  if (!wanted) wanted = NewDeviceFeatures();
  if (!wanted->IsCompatibleWith(*logger)) {
    TVEStringList diff;
    StringsDiff(wanted->GetItems(), logger->GetItems(), diff);
    UserInteraction()->MessageDlg(Tr("Loading of parameters is aborted!!"), TMsgDlgType::mtWarning,
                                  {TMsgDlgBtn::mbOK}, 0);
    throw ECommandException(Fmt("Selected features not supported by Tavrilon device:\r\n%s", FeaturesToText(diff)));
  }
  if (logger->GetFeatureAsInteger(kFeatINIv) >= 8) {
    try {
      SaveCompiledBlocks(loadSet, parFile, iniFile, writeMoment);
      CarryOverLoggerPar(loggerPar, parFile);
    } catch (const std::exception& e) {
      const std::string text = Tr("Error downloading parameters into Tavrilon Device. Aborting.");
      UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
      // The batch fails here: nothing is uploaded and no success is reported.
      throw ECommandException(text + "\r\n" + e.what());
    }
  } else {
    MergeDeviceParameters(loadSet, db, parFile, iniFile, useNewDataParser, loggerPar, writeMoment);
  }
  CheckBlocksReadBack(parFile, *logger, debugMode);
}

TParamLoadResult LoadParametersIntoDevice(TParametersEx& set, const TLoadSwitches& boxes, const TParamLoadEnv& env,
                                          const std::string& caption) {
  TParamLoadResult result;
  TLoadBatch load;
  TDeviceEnv device = env.device;
  device.beforeBatch = [&]() -> bool {
    if (env.device.beforeBatch && !env.device.beforeBatch()) return false;
    return ReadyForBatch(set, boxes, env, caption, result, load);
  };
  const bool bluetooth = env.linkType == kBluetooth;
  const std::string folder = env.tempFolder.empty() ? std::filesystem::temp_directory_path().string() : env.tempFolder;
  const std::string parFile = (std::filesystem::path(folder) / "INIT.PAR").string();
  const std::string iniFile = (std::filesystem::path(folder) / "INIT.INI").string();
  const bool debugMode = env.device.debugMode;
  const bool useNewDataParser = env.device.useNewDataParser;
  // Set on the main thread when the user stopped the load; read there by the
  // batch's error handler.
  auto stopped = std::make_shared<bool>(false);
  TBatchHandlers handlers;
  handlers.error = [stopped](const APIBatchResultPtr& batch, const std::exception& e) {
    const std::string text = *stopped ? Tr("%s stopped: %s") : ComponentText("TProgressHandlerForm", "%s failed: %s");
    UserInteraction()->ShowMessage(Fmt(text, batch->ToString(), std::string(e.what())));
  };

  result.outcome = RunDeviceBatch(
      device, caption,
      [&](TTQ52Utils& api) {
        result.deviceTime = load.moment;
        if (bluetooth) api.Connect();
        api.CheckStatus();
        // The logger is read and the new blocks made and checked before
        // anything in it changes: a load refused here leaves its recording.
        api.GetFile("PAR.DAT", parFile, "Read device parameters");
        api.GetFile("INIT.DAT", iniFile, "Read device initblock");
        api.Callback("Check device features", [loadSet = load.set, moment = load.moment, parFile, iniFile, debugMode,
                                               useNewDataParser, stopped](const ISessionCommandPtr&) {
          // The model and the known devices live on the main thread.
          InvokeOnMainThread([&] {
            try {
              PrepareDeviceBlocks(*loadSet, parFile, iniFile, debugMode, useNewDataParser, moment);
            } catch (const ELoadStopped&) {
              *stopped = true;
              throw;
            }
          });
        });
        api.FormatMemory();
        api.SetTime(ClockText(result.deviceTime));
        api.SendFile("PAR.DAT", parFile, "Load parameters");
        api.SendFile("INIT.DAT", iniFile, "Load initblock");
      },
      std::move(handlers), !bluetooth);
  return result;
}

}  // namespace tavrilon
