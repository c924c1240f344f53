#include "app/params/param_load.h"

#include <QCoreApplication>
#include <filesystem>
#include <memory>

#include "app/params/param_frm_logic.h"
#include "app/params/trm_serial_port.h"
#include "comm/comm_exceptions.h"
#include "comm/links/serial_link.h"
#include "comm/utils/tq52_utils.h"
#include "datamodel/data_block_header.h"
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

std::string Tr(const char* text) { return QCoreApplication::translate("TParamFrmEx", text).toStdString(); }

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

// The logger's own blocks with the set's user-settable values.
void MergeDeviceParameters(TParametersEx& loadSet, TTRDataDB& db, const std::string& parFile,
                           const std::string& iniFile, bool useNewDataParser) {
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
    logger.Assign(*own);
  } else {
    const TTRDeviceParams* own = RecordingDeviceParams(db);
    if (!own) throw ECommandException("No device parameters read");
    logger.Assign(*own);
  }
  std::unique_ptr<TTRDeviceParams> fresh = loadSet.Parameters();
  if (logger.pb.max_g != fresh->pb.max_g)
    throw ECommandException(
        Fmt("Max G differ!\r\nTQ52: %d\r\nNew: %d", static_cast<int>(logger.pb.max_g), static_cast<int>(fresh->pb.max_g)));
  fresh->pb.program_version = logger.pb.program_version;
  fresh->pb.serie_nummer = logger.pb.serie_nummer;
  logger.ggv().Clear();
  logger.Merge(*fresh);
  DebugOutputFmt("Merged parameters:\r\n%s",
                 logger.DebugSave(nullptr, BlockTypeBit(TBlockType::btINI) | BlockTypeBit(TBlockType::btPAR)));
  logger.SavePb(parFile, Tfile_type::ftDefault);
  logger.SaveIb(iniFile, Tfile_type::ftDefault);
}

}  // namespace

void PrepareDeviceBlocks(TParametersEx& loadSet, const std::string& parFile, const std::string& iniFile,
                         bool debugMode, bool useNewDataParser) {
  TTRDataDB db(parFile, debugMode, ".INI", false);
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
      SaveCompiledBlocks(loadSet, parFile, iniFile);
    } catch (const std::exception& e) {
      const std::string text = Tr("Error downloading parameters into Tavrilon Device. Aborting.");
      UserInteraction()->MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
      // The batch fails here: nothing is uploaded and no success is reported.
      throw ECommandException(text + "\r\n" + e.what());
    }
    return;
  }
  MergeDeviceParameters(loadSet, db, parFile, iniFile, useNewDataParser);
}

TParamLoadResult LoadParametersIntoDevice(TParametersEx& set, const TLoadSwitches& boxes, const TParamLoadEnv& env,
                                          const std::string& caption) {
  TParamLoadResult result;
  auto loadSet = std::make_shared<TParametersEx9>();
  const bool tilt = set.Features() && set.Features()->GetHasFeature(kFeatTILT);
  const bool bluetooth = env.linkType == kBluetooth;

  TDeviceEnv device = env.device;
  device.beforeBatch = [&]() -> bool {
    if (env.device.beforeBatch && !env.device.beforeBatch()) return false;
    if (!tilt && !bluetooth && env.linkType != kZigbee) {
      if (env.portName.empty()) {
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
      const auto clamp =
          ClampAccLimits(set, result.memoryLimit > TTerminalLink::kLargeMemoryAbove, env.minAccRegLimit2);
      for (const auto& m : clamp.messages) Inform(m);
    }
    // What the load writes: the set with its intervals lengthened.
    set.AssignTo(*loadSet);
    OffsetLoadIntervals(*loadSet, boxes);
    return true;
  };

  const std::string folder = env.tempFolder.empty() ? std::filesystem::temp_directory_path().string() : env.tempFolder;
  const std::string parFile = (std::filesystem::path(folder) / "INIT.PAR").string();
  const std::string iniFile = (std::filesystem::path(folder) / "INIT.INI").string();
  const bool debugMode = env.device.debugMode;
  const bool useNewDataParser = env.device.useNewDataParser;

  result.outcome = RunDeviceBatch(
      device, caption,
      [&](TTQ52Utils& api) {
        result.deviceTime = env.now ? env.now() : Now();
        if (bluetooth) api.Connect();
        api.CheckStatus();
        api.FormatMemory();
        api.SetTime(ClockText(result.deviceTime));
        api.GetFile("PAR.DAT", parFile, "Read device parameters");
        api.GetFile("INIT.DAT", iniFile, "Read device initblock");
        api.Callback("Check device features", [loadSet, parFile, iniFile, debugMode,
                                               useNewDataParser](const ISessionCommandPtr&) {
          // The model and the known devices live on the main thread.
          InvokeOnMainThread([&] { PrepareDeviceBlocks(*loadSet, parFile, iniFile, debugMode, useNewDataParser); });
        });
        api.SendFile("PAR.DAT", parFile, "Load parameters");
        api.SendFile("INIT.DAT", iniFile, "Load initblock");
      },
      {}, !bluetooth);
  return result;
}

}  // namespace tavrilon
