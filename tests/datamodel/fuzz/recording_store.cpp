// Loads a recording's file set by name through the store, as the data window
// does: a .DAT file with .PAR, .INI, .STA and .REM siblings whose names may be
// of any case, through the new data parser or the older loader.
//
// Input: a mode byte, a byte naming the file that is opened, then the files'
// contents (DAT, PAR, INI, STA, REM) separated by "|SIBLING|"; a missing piece
// leaves its file out.  Mode bits: 0 older loader, 1-2 case of the names,
// 3 SkipTimeErrors, 4 SkipOutsideStartStop, 5 ExcludeFirstAcc, 6 only the
// parameters, 7 the siblings too (else only the named file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "datamodel/params/device_params.h"
#include "datamodel/recording/row_text.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/date_time.h"
#include "foundation/tr_settings.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

const char* const kExtensions[] = {"DAT", "PAR", "INI", "STA", "REM"};

std::string Cased(const std::string& s, int style, size_t salt) {
  std::string out = s;
  for (size_t i = 0; i < out.size(); ++i) {
    const bool lower = style == 1 || (style == 2 && i > 0) || (style == 3 && ((i + salt) & 1));
    if (lower) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  }
  return out;
}

// Every row is one the store accepted: a valid time, and with SkipTimeErrors
// alone a time before tomorrow.
void CheckRows(TTRDataDB& db) {
  const int n = db.Count();
  const TDateTime tomorrow = Now() + 1;
  for (int i = 0; i < n; ++i) {
    TDataEntry row = db.GetEntry(i);
    if (row.Idx() != i) std::abort();
    const TDateTime t = row.Time();
    if (!TTRSettings::IgnoreTimeErrors && !(t > 0)) std::abort();
    if (TTRSettings::SkipTimeErrors && !TTRSettings::SkipOutsideStartStop && !(t < tomorrow)) std::abort();
  }
  if (db.GetEntry(n).Idx() != -1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnsweringDialogs().answer = (size & 1) ? mrYes : mrNo;
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const uint8_t named = in.Byte();

  TTRSettings::Reset();
  TTRSettings::UseNewDataParser = !(mode & 1);
  TTRSettings::SkipTimeErrors = mode & 8;
  TTRSettings::SkipOutsideStartStop = mode & 16;
  TTRSettings::ExcludeFirstAcc = mode & 32;
  const bool onlyParams = mode & 64;
  const bool siblings = mode & 128;
  const int style = (mode >> 1) & 3;

  static std::vector<std::string> written;
  for (const auto& f : written) RemoveFuzzFile(f);
  written.clear();
  const std::string base = FuzzFolder() + "/" + Cased("REC", style, 0) + ".";
  for (size_t i = 0; i < 5 && !in.Empty(); ++i) {
    const ByteSpan piece = in.Until("|SIBLING|");
    const std::string path = base + Cased(kExtensions[i], style, i + 1);
    WriteFuzzFile(path, piece);
    written.push_back(path);
  }
  // The name opened: one of the written files, a sibling that is missing or a
  // file of another kind (unknown extensions fail for the older loader).
  const std::string opened = base + Cased(named % 6 < 5 ? kExtensions[named % 6] : "BIN", (named >> 3) & 3, 0);

  try {
    TTRDataDB db(opened, named & 128, siblings ? ".DAT .PAR .INI .STA .REM" : "", onlyParams);
    if (onlyParams && TTRSettings::UseNewDataParser && db.Count() != 0) std::abort();
    CheckRows(db);
    // Everything the windows show of a recording.
    TRowTextWriter writer(db.Rows(), nullptr);
    std::string text;
    for (int r = 0; r < db.Count() && r < 64; ++r) {
      writer.AppendDebug(r, text);
      writer.AppendExport(r, text);
    }
    for (TCommentEntry* c = db.Comments(); c; c = c->GetNext()) text += c->Text();
    (void)db.SerialNumber();
    (void)db.BIASInUseString();
    (void)db.GetUserData();
    if (!TTRSettings::UseNewDataParser) {
      try {
        (void)db.Parameters().DebugSave(nullptr, kAllBlockTypes);
      } catch (const std::exception&) {
        // A parameter block the text form cannot show: the store reports it the same way.
      }
    }
  } catch (const Exception&) {
    // A file the store cannot load: reported to the caller.
  }
  return 0;
}
