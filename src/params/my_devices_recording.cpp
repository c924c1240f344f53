// Reading a logger into the register: the recording's block versions, and a
// device added or updated from a loaded recording.
#include "params/my_devices_register.h"

#include "datamodel/params/device_params.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/format.h"
#include "foundation/tr_settings.h"
#include "params/device_changes.h"
#include "params/device_details_migration.h"

namespace tavrilon {

bool TMyDevicesRegister::AddDeviceDetails(TTRDataDB& recording, bool save) {
  const int32_t serial = recording.SerialNumber();
  // `save` is passed as the touch argument, so a known logger gets a new last-seen time and a
  // refreshed row, and nothing is added.
  if (FindDeviceDetails(serial, save, false)) return false;
  TRDeviceDetailsPtr d = NewDeviceDetails();
  d->SetSerialNumber(serial);
  DataDBToFeatures(recording, *d->GetFeatures());
  d->SetLastSeen(Now());
  d->SetDetail(kDetName, Fmt("Unit#%d", serial));
  d->SetDetail(kDetPasswd, recording.Passwd());
  // Asks the features just read from the recording, so DataDBToFeatures has to run first.
  if (d->GetFeatures()->GetHasFeature(kFeatGSM)) {
    d->SetDetailAsInteger(kDetSIMPIN, recording.PinCode());
    d->SetDetail(kDetAPN, "");
  }
  return AddDeviceDetails(d, save);
}

// ---- reading a logger

bool TMyDevicesRegister::RecordingSupported(TTRDataDB& recording) {
  // 999 stands for a version that could not be read; it lies above both limits, so such a
  // recording is refused.
  int32_t ini = 999, par = 999;
  if (TTRSettings::UseNewDataParser) {
    if (!recording.GetInteger(TDataItemType::INI_BlockVersion, ini)) ini = 999;
    if (!recording.GetInteger(TDataItemType::PAR_BlockVersion, par)) par = 999;
  } else {
    const TTRDeviceParams& p = recording.Parameters();
    ini = p.ib_version() < 0 ? 999 : p.ib_version();
    par = p.pb_version() < 0 ? 999 : p.pb_version();
  }
  return ini <= 10 && par <= 8;
}

TMyDevicesRegister::TAddResult TMyDevicesRegister::AddFromRecording(TTRDataDB& recording) {
  if (!RecordingSupported(recording))
    return {TAddOutcome::aoNotSupported, "Tavrilon Device not supported by this program version."};
  if (AddDeviceDetails(recording, true)) {
    // AppendRow puts a new device last, so the last row is the one just added.
    TRDeviceDetailsPtr d = DetailsOfRow(RowCount() - 1);
    return {TAddOutcome::aoAdded,
            Fmt("Successfully added info about Tavrilon device: %s", d->GetDetail(kDetName))};
  }
  // The refused add shows that the serial number is registered, so this lookup finds it; selecting
  // also lifts a filter that hides the row.
  TRDeviceDetailsPtr d = FindDeviceDetails(recording.SerialNumber(), false, true);
  d->SetLastSeen(Now());
  TRDeviceFeaturesPtr fresh = NewDeviceFeatures();
  DataDBToFeatures(recording, *fresh);
  // The text has to be made before SetFeatures replaces the old features it compares with.
  const std::string changes =
      DescribeFeatureChanges(d->HeldFeatures() ? d->HeldFeatures()->GetItems() : TVEStringList{}, fresh->GetItems());
  d->SetFeatures(fresh);
  // The registered name and password stay; the recording supplies only the features and, with GSM,
  // the PIN.
  if (fresh->GetHasFeature(kFeatGSM)) d->SetDetailAsInteger(kDetSIMPIN, recording.PinCode());
  StoreDeviceDetails(*d);
  return {TAddOutcome::aoUpdated, Fmt("Successfully updated info about TQ52 device: %s\r\n\r\n%s",
                                      d->GetDetail(kDetName), changes)};
}

}  // namespace tavrilon
