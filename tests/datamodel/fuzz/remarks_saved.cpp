// Fuzz target for remarks saved back: a .REM file of any bytes is read through
// the new data parser or the older loader (the first byte picks), its remarks
// are saved as a .REM file of their own, and that file is read again.  Beyond
// "no crash": the remarks read back are the remarks saved, field for field
// (times, levels and label offsets to the bit, texts as shown), in order;
// a store without remarks writes no file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "datamodel/recording/comment_entry.h"
#include "datamodel/recording/tr_data_db.h"
#include "foundation/exceptions.h"
#include "foundation/tr_settings.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

struct Remark {
  double x, y, rx, ry;
  std::string text;
  bool operator==(const Remark& o) const {
    return std::memcmp(&x, &o.x, sizeof x) == 0 && std::memcmp(&y, &o.y, sizeof y) == 0 &&
           std::memcmp(&rx, &o.rx, sizeof rx) == 0 && std::memcmp(&ry, &o.ry, sizeof ry) == 0 && text == o.text;
  }
};

std::vector<Remark> RemarksOf(const TTRDataDB& db) {
  std::vector<Remark> out;
  for (TCommentEntry* c = db.Comments(); c; c = c->GetNext()) {
    // A text is shown up to its first zero byte: what follows it need not survive.
    out.push_back({c->X(), c->Y(), c->rX(), c->rY(), c->Text().substr(0, c->Text().find('\0'))});
  }
  return out;
}

bool Exists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnsweringDialogs().answer = mrNo;
  FuzzInput in(data, size);
  TTRSettings::UseNewDataParser = in.Byte() & 1;
  const std::string read = FuzzFolder() + "/REMARKS.REM", saved = FuzzFolder() + "/SAVED.REM";
  WriteFuzzFile(read, in.Rest());
  RemoveFuzzFile(saved);
  std::vector<Remark> first;
  try {
    TTRDataDB db(read, true, "", false);
    first = RemarksOf(db);
    db.SaveComments(FuzzFolder() + "/SAVED.DAT");
  } catch (const Exception&) {
    // damaged: what was read up to the damage is not saved here
    RemoveFuzzFile(read);
    return 0;
  }
  RemoveFuzzFile(read);
  FUZZ_CHECK(first.empty() != Exists(saved));
  if (first.empty()) return 0;
  for (const bool useNew : {true, false}) {
    TTRSettings::UseNewDataParser = useNew;
    TTRDataDB back(saved, true, "", false);
    FUZZ_CHECK(RemarksOf(back) == first);
  }
  RemoveFuzzFile(saved);
  return 0;
}
