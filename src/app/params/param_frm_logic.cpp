/*
 * Works out what the parameter window shows and saves, as free functions that keep no state
 * between calls. For the header, the per-page charge comes out in microampere-seconds, while the
 * bar state and the usage text take mAh, so a conversion belongs between them. For saving,
 * SaveParamsToFile lets the file kind pick one of three ways to write, and the block way goes
 * through SaveCompiledBlocks. The placeholder device and the start/stop shift change the details
 * or set that the editor then works on.
 */
#include "app/params/param_frm_logic.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "app/params/param_frame_ex.h"
#include "app/params/param_window_text.h"
#include "datamodel/data_block_header.h"
#include "datamodel/data_set.h"
#include "datamodel/params/device_params.h"
#include "datamodel/writers/data_compiler.h"
#include "foundation/format.h"
#include "foundation/user_locale.h"

namespace tavrilon {

namespace {

using param_window::Tr;

// Only the part after the last dot is replaced, so "a.b.INI" becomes "a.b.PAR"; a name without a
// suffix just gets `ext` appended.
std::string ChangeExt(const std::string& fileName, const char* ext) {
  QString name = QString::fromStdString(fileName);
  const QString suffix = QFileInfo(name).suffix();
  if (!suffix.isEmpty()) name.chop(suffix.size() + 1);
  return (name + QString::fromLatin1(ext)).toStdString();
}

}  // namespace

std::string ParamFrmCaption(const std::string& modalTitle, const std::string& paramsName, bool readOnly,
                            bool modified) {
  std::string caption = modalTitle + ": " + paramsName;
  // Read only wins: a modified set shown read only gets no asterisk.
  if (readOnly)
    caption += Tr(" [Read Only]");
  else if (modified)
    caption += " *";
  return caption;
}

uint64_t PagePowerUsage(TParametersEx& p, int page, int bat) {
  switch (page) {
    case tabSummary: return p.GetTotalPowerUsage(bat);
    case tabRecord: return p.GetIdlePowerUsage(bat);
    case tabAcc: return p.GetAccPowerUsage(bat);
    case tabTemp: return p.GetTempPowerUsage(bat);
    case tabRh: return p.GetRhPowerUsage(bat);
    case tabAngle: return p.GetAnglePowerUsage(bat);
    case tabGPS: return p.GetGPSPowerUsage(bat);
    case tabGSM: return p.GetGSMPowerUsage(bat);
    case tabTilt: return p.GetTiltPowerUsage(bat);
    case tabPressure: return p.GetPressurePowerUsage(bat);
    case tabExtSw: return p.GetExtSwPowerUsage(bat);
    default: return 0;  // user information, security
  }
}

TBatteryBarState BatteryBarState(double pageUse, double totalUse, int maximum, int used) {
  TBatteryBarState s;
  s.value = pageUse;
  // With a capacity of 1000, 900 used and a total use of 150, 100 remains: the peak is capped at
  // 100 and `enough` is false. Once nothing remains the marker is hidden and `peak` stays 0.
  const double remaining = static_cast<double>(maximum) - used;
  s.peakVisible = remaining > 0;
  if (s.peakVisible) s.peak = std::min(totalUse, remaining);
  s.enough = remaining >= totalUse;
  return s;
}

std::string BatteryUsageText(bool summaryPage, bool secondaryVisible, const std::string& pageCaption,
                             double mainUse, double secondaryUse) {
  if (summaryPage && secondaryVisible)
    return LocalizeDecimalPoint(Fmt(Tr("Primary %.0f mAh , Secondary %.0f mAh"), mainUse, secondaryUse));
  // The caption is joined on after localizing, so the decimal point conversion touches only the
  // figure.
  return pageCaption + LocalizeDecimalPoint(Fmt(": %.1f mAh", mainUse + secondaryUse));
}

TRDeviceDetailsPtr TemplateDeviceDetails() {
  TRDeviceDetailsPtr d = NewDeviceDetails();
  // Callers can get a null pointer when no details could be created.
  if (!d) return d;
  d->SetDetail(kDetName, "Default Template Device");
  d->SetSerialNumber(0);
  TVEStringList lines;
  // INIv=9999 also makes ParamFileKindOf choose the block writers for an ".INI" name.
  for (const char* line : {"ACC=", "TEMP=", "RH=", "TILT=", "ANGLE=", "GPS=", "GSM=", "EXTSW=", "ZIGBEE=",
                           "PRESSURE=", "PARv=9999", "INIv=9999", "UD_SIZE=0"})
    lines.Add(line);
  d->GetFeatures()->SetItems(lines);
  return d;
}

void AdjustStartStop(TParametersEx& p, TDateTime now, double durationDays) {
  using M = params::TINI_RecordPeriodMode;
  double duration = durationDays;
  if (p.StartMode() == M::smTimestamp) {
    // The old length must be read before SetStart overwrites the start. With start 10, stop 13 and
    // now 20, the length 3 is kept and the period becomes 20 to 23.
    if (p.StopMode() == M::smTimestamp) duration = p.Stop() - p.Start();
    p.SetStart(now);
  }
  if (p.StopMode() == M::smTimestamp) p.SetStop(now + duration);
}

TParamFileKind ParamFileKindOf(const std::string& fileName, const ITRDeviceFeatures* features) {
  if (QFileInfo(QString::fromStdString(fileName)).suffix().toUpper() != "INI") return TParamFileKind::pfStream;
  // Without features the version counts as 0, so an ".INI" name gives pfMerged.
  const int iniv = features ? features->GetFeatureAsInteger("INIv") : 0;
  return iniv >= 8 ? TParamFileKind::pfBlocks : TParamFileKind::pfMerged;
}

void SaveCompiledBlocks(TParametersEx& p, const std::string& parFile, const std::string& iniFile,
                        TDateTime writeMoment) {
  const TRDeviceFeaturesPtr features = p.Features();
  // Both files get this same value; without features it is derived from a maximum of 0.
  const int32_t arf = MaxGToArf(features ? features->GetFeatureAsFloat("MaxG") : 0);
  const std::shared_ptr<TDataSet> data = p.Data();
  SaveData(parFile, arf, data, "PAR", writeMoment);
  SaveData(iniFile, arf, data, "INI,GGV", writeMoment);
}

void SaveParamsToFile(TParametersEx& p, const std::string& fileName) {
  const TRDeviceFeaturesPtr features = p.Features();
  switch (ParamFileKindOf(fileName, features.get())) {
    case TParamFileKind::pfStream:
      p.SaveToFile(fileName);
      return;
    case TParamFileKind::pfBlocks:
      SaveCompiledBlocks(p, ChangeExt(fileName, ".PAR"), fileName);
      break;
    case TParamFileKind::pfMerged: {
      std::unique_ptr<TTRDeviceParams> blocks = p.Parameters();
      // Apply comes before both saves, which write from this one `blocks` object; missing features
      // pass versions 0.
      blocks->Apply(features ? features->GetFeatureAsInteger("INIv") : 0,
                    features ? features->GetFeatureAsInteger("PARv") : 0, -1);
      blocks->SaveIb(fileName, Tfile_type::ftDefault);
      blocks->SavePb(fileName, Tfile_type::ftDefault);
      break;
    }
  }
  // Reached after either ".INI" way; an exception while writing skips it, so the set still counts
  // as modified.
  p.ClearModified();
}

}  // namespace tavrilon
