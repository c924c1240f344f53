/*
 * Loads recording files into rows, remarks and parameters, searches the rows, and saves them as
 * delimited text, workbook or debug dump. A load runs from the constructor or LoadFile into
 * LoadStream, which hands the stream to one of two parsers chosen by
 * TTRSettings::UseNewDataParser. The same setting later decides whether questions are answered
 * from the items in data_ or from the blocks in params_, so it has to be the same at load and at
 * query. Searches share the cursor idx_: a hit moves it, and FindNext and FindPrev go on from
 * there. Remarks form a doubly linked list owned by the store, and commentsEnd_ also tells whether
 * the file being loaded has brought a remark yet.
 */
#include "datamodel/recording/tr_data_db.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "datamodel/data_block_header.h"
#include "datamodel/export/xlsx_export.h"
#include "datamodel/params/device_params.h"
#include "datamodel/recording/acc_filter.h"
#include "datamodel/recording/row_text.h"
#include "foundation/config/user_file.h"
#include "foundation/debug_output.h"
#include "foundation/find_files.h"
#include "foundation/format.h"
#include "foundation/status_check.h"
#include "foundation/tr_settings.h"
#include "foundation/user_interaction.h"
#include "foundation/user_locale.h"
#include "foundation/util.h"
#include "datamodel/component_texts.h"

namespace tavrilon {
namespace {

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for the
// negative values that bytes above 127 have where char is signed.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The extension of a file name with its dot ("" when none).
std::string ExtOf(const std::string& fileName) {
  // A dot before the last slash belongs to a directory, so "a.b/run" has no extension.
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return fileName.substr(dot);
}

// `ext` must bring its own dot: "x/run.dat" with ".PAR" gives "x/run.PAR". A name without
// extension just gets `ext` appended.
std::string ChangeExt(const std::string& fileName, const std::string& ext) {
  const std::string old = ExtOf(fileName);
  return fileName.substr(0, fileName.size() - old.size()) + ext;
}

// Items of a comma text: separated by commas or blanks; double quotes hold
// either.
std::vector<std::string> CommaItems(const std::string& text) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = text.size();
  // Control characters such as tabs and line ends count as blanks too. The cast keeps bytes above
  // 127 from looking negative and so blank.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (i < n) {
    while (i < n && blank(text[i])) ++i;
    if (i >= n) break;
    std::string item;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          // Inside quotes a doubled quote stands for one quote character; a single one ends the
          // item. An item whose quote is not closed runs to the end of the text.
          if (i + 1 < n && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && !blank(text[i]) && text[i] != ',') item += text[i++];
    }
    items.push_back(item);
    while (i < n && blank(text[i])) ++i;
    // Only one comma is taken per item, so "a,,b" gives "a", "" and "b", while the comma at the
    // end of "a," adds nothing.
    if (i < n && text[i] == ',') ++i;
  }
  return items;
}

// The program-wide workbook export module.
TXLSData& XLSData() {
  static TXLSData data;
  return data;
}

}  // namespace

// ------------------------------------------------------------ construction

TTRDataDB::TTRDataDB() : params_(std::make_unique<TTRDeviceParams>()) {}

// With `extensions` given, the file is tried once under each of them in list order, and names that
// are not found are left out. The file's own extension joins at the end unless listed. Because the
// constructor delegates first, the object counts as complete when the loads begin: if one throws,
// the destructor still runs and frees the remarks read so far.
TTRDataDB::TTRDataDB(const std::string& fileName, bool forceFilterOff, const std::string& extensions,
                     bool onlyParams, const LoadProgressFn& progress)
    : TTRDataDB() {
  TVEDebug::OutputDebugStringFmt("db create: file: %s, Extensions: %s", fileName, extensions);
  fileName_ = fileName;
  std::vector<std::string> names;
  if (extensions.empty()) {
    names.push_back(fileName);
  } else {
    std::vector<std::string> exts = CommaItems(extensions);
    const std::string own = ExtOf(fileName);
    bool has = false;
    // Compared without regard to case, so ".dat" in the list keeps "run.DAT" from being loaded a
    // second time.
    for (const auto& e : exts)
      if (Upper(e) == Upper(own)) has = true;
    if (!has) exts.push_back(own);
    for (const auto& e : exts) {
      std::string name = FindFileNoCase(ChangeExt(fileName, e));
      if (!name.empty()) names.push_back(std::move(name));
    }
  }
  if (progress) LoadFilesTold(names, forceFilterOff, onlyParams, progress);
  else
    for (const auto& name : names) LoadFile(name, forceFilterOff, onlyParams);
  // The test comes first because ParameterText would otherwise be built as an argument even with
  // debug output off.
  if (TVEDebug::Active()) TVEDebug::OutputDebugStringFmt("DB Parameters:\r\n%s", ParameterText());
}

TTRDataDB::~TTRDataDB() {
  while (comments_ != nullptr) {
    // RemoveComment needs this copy. It takes its argument by reference and moves comments_
    // itself, so passing comments_ directly would switch the entry under its hands.
    TCommentEntry* c = comments_;
    RemoveComment(c);
  }
}

std::string TTRDataDB::ParameterText() {
  std::string text;
  if (TTRSettings::UseNewDataParser) {
    if (!data_) return text;
    // Only item types up to GGV_Data in the enum's order are listed; those after it are left out.
    for (TDataItem item : *data_)
      if (item.GetItemType() <= GGV_Data)
        text += std::string(TVEEnum<TDataItemType>::ToStr(item.GetItemType())) + ": " + item.ToString() + "\r\n";
    return text;
  }
  try {
    return params_->DebugSave(nullptr, kAllBlockTypes);
  } catch (const std::exception& e) {
    // The error message stands in for the text, so a failure here does not break the debug output
    // that asked for it.
    return e.what();
  }
}

TTRDeviceParams& TTRDataDB::Parameters() {
  if (TTRSettings::UseNewDataParser)
    throw Exception("Attempt to read TTRDataDB.Parameters when configured to use new data parser.");
  return *params_;
}

// ---------------------------------------------------------------- loading

void TTRDataDB::LoadFile(const std::string& fileName, bool forceFilterOff, bool onlyParams,
                         const LoadProgressFn& progress) {
  // progress_ is null only outside LoadFilesTold. That method sets it and calls back without a
  // callback of its own, so the detour is taken once and the second pass does the reading.
  if (progress && progress_ == nullptr) {
    // A load of its own: the file alone makes the total.
    try {
      LoadFilesTold({fileName}, forceFilterOff, onlyParams, progress);
    } catch (const ELoadCancelled&) {
      // A cancelled load empties the whole store, including rows that earlier files had brought.
      // Other errors pass through without this.
      Clear();
      throw;
    }
    return;
  }
  TVEDebug::OutputDebugStringFmt("Load file: %s", fileName);
  try {
    TFileStream stream(fileName);
    if (progress_) progress_->BeginFile(stream.Size());
    LoadStream(stream, forceFilterOff, onlyParams, fileName);
  } catch (const EConvertError&) {
    // These two kinds of exception keep their type so that callers can tell them apart; the
    // handlers must stay above the general one, which wraps the rest in an Exception naming the
    // file.
    throw;
  } catch (const ELoadCancelled&) {
    TVEDebug::OutputDebugStringFmt(" cancelled: %s", fileName);
    throw;
  } catch (const std::exception& e) {
    TVEDebug::OutputDebugStringFmt(" FAILED: %s", e.what());
    throw Exception(Fmt(ComponentText("TTRDataDB", "Failed to load parameters from: %s\r\n%s"), fileName, e.what()));
  }
}

void TTRDataDB::LoadFilesTold(const std::vector<std::string>& names, bool forceFilterOff, bool onlyParams,
                              const LoadProgressFn& progress) {
  int64_t total = 0;
  for (const auto& name : names) {
    // With the error code, file_size does not throw. A file whose size cannot be read adds nothing
    // to the total, and the load itself then reports the trouble.
    std::error_code ec;
    const auto size = std::filesystem::file_size(name, ec);
    if (!ec) total += static_cast<int64_t>(size);
  }
  TLoadProgress told(progress, total);
  // The store forgets the progress however the load ends.
  struct Reset {
    TLoadProgress*& slot;
    ~Reset() { slot = nullptr; }
  } reset{progress_};
  // `told` lives on this stack frame, so the pointer must not outlast the call; Reset sees to that
  // on errors too.
  progress_ = &told;
  for (const auto& name : names) LoadFile(name, forceFilterOff, onlyParams);
  told.Finish();
}

// Brings the store back to its state before loading, except that fileName_ stays. params_ gets a
// fresh set instead of null because the query methods use it without a check.
void TTRDataDB::Clear() {
  while (comments_ != nullptr) {
    TCommentEntry* c = comments_;
    RemoveComment(c);
  }
  commentsEnd_ = nullptr;
  rows_.Clear();
  idx_ = -1;
  params_ = std::make_unique<TTRDeviceParams>();
  data_.reset();
  rhSensors_.clear();
  tempSensors_.clear();
  lastError_.clear();
  warnings_ = 0;
}

void TTRDataDB::ResetEntryChains() {
  firstRowTime_ = 0;
  exclusionSpan_ = 0;
  if (TTRSettings::ExcludeFirstAcc) {
    const int64_t ms = TTRSettings::ExcludeFirstAccTime;
    // Turns milliseconds into days, the unit of TDateTime, as whole days plus the fraction made of
    // hours, minutes, seconds and rest. For example 129600000 ms gives 1 day and 36 % 24 = 12
    // hours, so 1.5.
    exclusionSpan_ = static_cast<double>(ms / 86400000) +
                     (static_cast<double>((ms / 3600000) % 24) * 3600000.0 + ((ms / 60000) % 60) * 60000.0 +
                      ((ms / 1000) % 60) * 1000.0 + static_cast<double>(ms % 1000)) /
                         kMSecsPerDay;
  }
  // The next file may carry other start and stop times, so Accept has to look them up again.
  acceptWindowKnown_ = false;
}

void TTRDataDB::LoadStream(TDataStream& s, bool forceFilterOff, bool onlyParams, const std::string& fileName) {
  TVEDebug::OutputDebugStringFmt("Load stream: %s (%d bytes)%s", fileName.empty() ? "<no name>" : fileName,
                                 s.Size(), onlyParams ? " [only params]" : "");
  rows_.DiscardPending();
  // Null tells AddCommentEntry that the next remark is the first of this file and replaces the old
  // list. A file without remarks thus leaves the earlier ones in place.
  commentsEnd_ = nullptr;
  ResetEntryChains();
  try {
    if (TTRSettings::UseNewDataParser) LoadStreamEx(s, forceFilterOff, onlyParams);
    else LoadStreamOld(s, forceFilterOff, onlyParams, fileName);
  } catch (...) {
    rows_.DiscardPending();
    // If the load failed before its first remark, the old list is still there. Its end must be
    // found again, or the next remark added would delete the list.
    if (commentsEnd_ == nullptr)
      for (commentsEnd_ = comments_; commentsEnd_ && commentsEnd_->next_;) commentsEnd_ = commentsEnd_->next_;
    throw;
  }
  rows_.DiscardPending();
  // Remarks added later go after the last one loaded.
  if (commentsEnd_ == nullptr)
    for (commentsEnd_ = comments_; commentsEnd_ && commentsEnd_->next_;) commentsEnd_ = commentsEnd_->next_;
  // Comes last because GetARF may need items that this load has just read.
  rows_.Arf = GetARF();
}

bool TTRDataDB::Accept(TDateTime t) const {
  if (!TTRSettings::SkipTimeErrors) return true;
  if (TTRSettings::SkipOutsideStartStop) {
    const uint32_t dos = DateTimeToDosDateTime(t);
    if (TTRSettings::UseNewDataParser) {
      // Start and stop of the recording from the start-settings items.
      auto* self = const_cast<TTRDataDB*>(this);
      // The window is looked up once per load, as Accept runs for each new row. A missing start
      // becomes 0, and a missing or zero stop becomes the largest value, so that side stays open.
      if (!acceptWindowKnown_) {
        double v = 0;
        self->acceptStart_ = GetFloat(INI_Start, v) ? DateTimeToDosDateTime(v) : 0;
        self->acceptStop_ = GetFloat(INI_Stop, v) ? DateTimeToDosDateTime(v) : 0xFFFFFFFFu;
        if (self->acceptStop_ == 0) self->acceptStop_ = 0xFFFFFFFFu;
        self->acceptWindowKnown_ = true;
      }
      return acceptStart_ <= dos && dos <= acceptStop_;
    }
    const int32_t d = static_cast<int32_t>(dos);
    return params_->ib.start_tid <= d && d <= params_->ib.slut_tid;
  }
  // Without the start and stop check, a time must be above zero and at most a day ahead of this
  // computer's clock.
  return 0 < t && t < Now() + 1;
}

// Answers the row with exactly this time, searching from `start`, or makes a new one. A new row
// that Accept refuses is still handed out, so the caller can fill it as usual, but it stays
// pending: idx_ does not move to it, and the next FindEntry or the end of the load discards it.
TDataEntry TTRDataDB::FindEntry(TDateTime tid, bool /*create*/, int start) {
  if (rows_.HasPending()) rows_.DiscardPending();
  const int n = rows_.RowCount();
  for (int i = std::max(start, 0); i < n; ++i)
    if (rows_.Time(i) == tid) {
      idx_ = i;
      return TDataEntry(&rows_, i);
    }
  // Checked only once no row was found, and only while IgnoreTimeErrors is off.
  if (!TTRSettings::IgnoreTimeErrors && tid <= 0)
    throw EAssertionFailed(Fmt("Attempt to create entry with invalid timestamp: %s\r\n", DateTimeToStr(tid)));
  const int row = rows_.NewRow(tid);
  // Set before Accept is asked, so a refused row can also give the first time.
  if (firstRowTime_ == 0) firstRowTime_ = tid;
  if (Accept(tid)) {
    rows_.AcceptPending();
    idx_ = row;
  }
  return TDataEntry(&rows_, row);
}

// ------------------------------------------------------------------ rows

TDataEntry TTRDataDB::GetEntry(int idx) {
  const int n = rows_.RowCount();
  // Negative numbers count from the end: with 10 rows, -3 means row 7. What is still out of range
  // gives an entry with row -1. The cursor idx_ is not touched.
  if (idx < 0) idx += n;
  if (idx < 0 || idx >= n) return TDataEntry(&rows_, -1);
  return TDataEntry(&rows_, idx);
}

bool TTRDataDB::RowMatches(int row, TDEVset ds, PEntryCompare opt, bool every) const {
  if (opt != nullptr && opt->ranged) {
    const TDateTime t = rows_.Time(row);
    // Both ends of the range belong to it.
    if (t < opt->range_from || t > opt->range_to) return false;
  }
  const TDEVset v = rows_.Valid(row);
  // With `every`, the row must have all kinds in `ds`, otherwise one is enough. If `ds` asks for
  // two kinds and the row has one of them, it passes only without `every`. An empty `ds` passes
  // either way.
  if ((v & ds) != ds && (every || (v & ds) == 0)) return false;
  // Applies to rows with an acceleration even when `ds` does not ask for one, and looks only at
  // the row's first acceleration.
  if (opt != nullptr && opt->exclude > 0 && (v & DS(TValidTypes::dsACC))) {
    const int a = rows_.First(TValidTypes::dsACC, row);
    if (a >= 0 && rows_.Acc()[a].length < opt->exclude) return false;
  }
  return true;
}

// Starts at the top whatever the cursor says, and wants all kinds in `ds` on one row. With no
// match, idx_ keeps its place.
TDataEntry TTRDataDB::FindFirst(TDEVset ds, PEntryCompare opt) {
  for (int i = 0; i < rows_.RowCount(); ++i)
    if (RowMatches(i, ds, opt, true)) {
      idx_ = i;
      return TDataEntry(&rows_, i);
    }
  return TDataEntry(&rows_, -1);
}

TDataEntry TTRDataDB::FindLast(TDEVset ds, PEntryCompare opt) {
  for (int i = rows_.RowCount() - 1; i >= 0; --i)
    if (RowMatches(i, ds, opt, true)) {
      idx_ = i;
      return TDataEntry(&rows_, i);
    }
  return TDataEntry(&rows_, -1);
}

// Goes on after the cursor and, unlike FindFirst, is content with one of the kinds in `ds`.
// Changing idx_ between calls, by FindEntry for instance, changes where the walk continues.
TDataEntry TTRDataDB::FindNext(TDEVset ds, PEntryCompare opt) {
  for (int i = std::max(idx_ + 1, 0); i < rows_.RowCount(); ++i)
    if (RowMatches(i, ds, opt, false)) {
      idx_ = i;
      return TDataEntry(&rows_, i);
    }
  return TDataEntry(&rows_, -1);
}

TDataEntry TTRDataDB::FindPrev(TDEVset ds, PEntryCompare opt) {
  // The lower of the two keeps the start inside the rows if there are now fewer than when idx_ was
  // set.
  for (int i = std::min(idx_, rows_.RowCount()) - 1; i >= 0; --i)
    if (RowMatches(i, ds, opt, false)) {
      idx_ = i;
      return TDataEntry(&rows_, i);
    }
  return TDataEntry(&rows_, -1);
}

namespace {

// The first of the largest (max) or smallest values of a scalar chain from
// `from` on, of absolute values when asked: the entry the offers of
// FindExtreme pick when no time range applies, without an entry per value.
int ScalarExtremeIndex(const TEntryChain<TScalarRec>& chain, int from, int n, bool useAbs, bool max) {
  const auto value = [&](int i) {
    const int64_t v = chain[i].value;
    return useAbs ? std::llabs(v) : v;
  };
  int best = from;
  // Read without a check, so `from` must be below `n`. The strict comparisons below keep the
  // earlier of two equal values.
  int64_t bestValue = value(from);
  for (int i = from + 1; i < n; ++i) {
    const int64_t v = value(i);
    if (max ? v > bestValue : v < bestValue) {
      best = i;
      bestValue = v;
    }
  }
  return best;
}

}  // namespace

// FindFirst supplies the starting row, and so moves the cursor. From its entry on, the chain of
// that one kind is walked directly: later entries are not put through RowMatches, and `opt`
// reaches them only through GetMax and GetMin.
TEntry TTRDataDB::FindExtreme(TDEVset ds, PEntryCompare opt, bool max) {
  const TDataEntry row = FindFirst(ds, opt);
  if (!row) return {};
  const TEntry first = row.Entry(ds);
  if (!first) return {};  // a kind without values
  // The quick way is for a given `opt` without time range and for the three scalar kinds; anything
  // else takes the offers below.
  if (opt != nullptr && !opt->ranged) {
    const TEntryChain<TScalarRec>* scalars = first.Kind() == TValidTypes::dsTEMP    ? &rows_.Temp()
                                             : first.Kind() == TValidTypes::dsMOIST ? &rows_.Moist()
                                             : first.Kind() == TValidTypes::dsPRESSURE ? &rows_.Pressure()
                                                                                        : nullptr;
    if (scalars)
      return TEntry(&rows_, first.Kind(),
                    ScalarExtremeIndex(*scalars, first.Index(), rows_.ChainCount(first.Kind()), opt->abs, max));
  }
  auto offer = [max, opt](const TEntry& a, const TEntry& b) { return max ? a.GetMax(b, opt) : a.GetMin(b, opt); };
  // Offering the first entry against itself puts it through the same conditions as the rest, so
  // the winner may start out empty. The loop does the same with each next entry until there is a
  // winner.
  TEntry winner = offer(first, first);
  const int n = rows_.ChainCount(first.Kind());
  for (int i = first.Index() + 1; i < n; ++i) {
    const TEntry next(&rows_, first.Kind(), i);
    winner = winner ? offer(winner, next) : offer(next, next);
  }
  return winner ? winner : TEntry();
}

TEntry TTRDataDB::FindMax(TDEVset ds, PEntryCompare opt) { return FindExtreme(ds, opt, true); }
TEntry TTRDataDB::FindMin(TDEVset ds, PEntryCompare opt) { return FindExtreme(ds, opt, false); }

// Finds the nearest candidate on each side of `tid` in the time index of `ds`, then compares
// distances. When accelerations are asked for and `excl` is above 0, rows whose first acceleration
// is shorter than `excl` are passed over.
TDataEntry TTRDataDB::FindClosest(TDEVset ds, TDateTime tid, int32_t excl) {
  const std::vector<int32_t>& ix = rows_.TimeIndex(ds);
  const bool acc = ds & DS(TValidTypes::dsACC);
  auto qualifies = [&](int32_t row) {
    if (!acc || excl <= 0) return true;
    const int a = rows_.First(TValidTypes::dsACC, row);
    return a >= 0 && rows_.Acc()[a].length >= excl;
  };
  // The binary search relies on the index being sorted by row time. It gives the first place at or
  // after `tid`, which splits the index into the right and left sides.
  const auto pos = std::lower_bound(ix.begin(), ix.end(), tid,
                                    [this](int32_t row, TDateTime t) { return rows_.Time(row) < t; });
  const size_t p = static_cast<size_t>(pos - ix.begin());
  int32_t right = -1;
  for (size_t i = p; i < ix.size(); ++i)
    if (qualifies(ix[i])) {
      right = ix[i];
      break;
    }
  int32_t left = -1;
  for (size_t i = p; i-- > 0;) {
    // After a hit the walk goes on through rows of the same time, so that the one standing first
    // in the index wins, as it does on the right side.
    if (left >= 0 && rows_.Time(ix[i]) != rows_.Time(left)) break;
    if (qualifies(ix[i])) left = ix[i];
  }
  int32_t best = -1;
  if (left < 0) best = right;
  else if (right < 0) best = left;
  else {
    const double dl = std::fabs(rows_.Time(left) - tid), dr = std::fabs(rows_.Time(right) - tid);
    // For tid 10, rows at 8 and 13 are 2 and 3 away, so the left one wins. Rows at 8 and 12 are
    // equally far, and then the lower row number decides.
    best = dl < dr ? left : dr < dl ? right : std::min(left, right);
  }
  return TDataEntry(&rows_, best);
}

// --------------------------------------------------------------- remarks

TCommentEntry* TTRDataDB::AddCommentEntry() {
  // The list owns the entry. Pointers to it go stale when RemoveComment takes it out or the first
  // remark of a later file replaces the list.
  auto* c = new TCommentEntry();
  if (commentsEnd_ == nullptr) {
    // The first remark of a file replaces the remarks of earlier files.
    while (comments_ != nullptr) {
      TCommentEntry* old = comments_;
      comments_ = old->next_;
      delete old;
    }
    comments_ = c;
  } else {
    commentsEnd_->next_ = c;
    c->prev_ = commentsEnd_;
  }
  commentsEnd_ = c;
  return c;
}

// `entry` must be the caller's own variable, not comments_, commentsEnd_ or a next_ or prev_
// field: those are rewritten here while `entry` is still being read. The variable is null
// afterwards, and a null one is ignored.
void TTRDataDB::RemoveComment(TCommentEntry*& entry) {
  if (entry == nullptr) return;
  if (entry == comments_) comments_ = entry->next_;
  if (entry == commentsEnd_) commentsEnd_ = entry->prev_;
  if (entry->prev_) entry->prev_->next_ = entry->next_;
  if (entry->next_) entry->next_->prev_ = entry->prev_;
  delete entry;
  entry = nullptr;
}

// Packs remarks from `e` on into one block until ToBlockValue declines one or kMaxRemarksPerBlock
// is reached. `e` is left at the first remark not packed, where the next call goes on; if it has
// not moved, nothing was packed.
void TTRDataDB::SaveToBlock(Bytes& out, TCommentEntry*& e) {
  Tblock_value bv;
  int count = 0;
  while (e != nullptr && count < kMaxRemarksPerBlock && e->ToBlockValue(bv)) {
    e = e->next_;
    ++count;
  }
  // The length goes out in 16 bits below; the limit here is the largest signed 16-bit value.
  if (bv.length > 32767) throw EAssertionFailed("Assertion failed");
  if (bv.data.empty()) return;
  TVEDebug::OutputDebugStringFmt(" save block: %.3s v%d, %d bytes @%.8X", std::string(bv.head.id, 3),
                                 bv.head.version, bv.length, static_cast<uint32_t>(out.size()));
  // The block starts with three id bytes, one version byte and the length in two bytes, low byte
  // first. The length covers only the data after these six.
  out.insert(out.end(), bv.head.id, bv.head.id + 3);
  out.push_back(bv.head.version);
  AppendLE16(out, static_cast<uint16_t>(bv.length));
  out.insert(out.end(), bv.data.begin(), bv.data.end());
}

void TTRDataDB::SaveComments(const std::string& fileName) {
  // Without remarks nothing is written, so a .REM file from before stays as it is.
  if (comments_ == nullptr) return;
  const std::string name = ChangeExt(fileName, ".REM");
  TVEDebug::OutputDebugStringFmt("Saving comments to %s", name);
  // The whole file is made first; the old file is replaced only when it is.
  Bytes out;
  TCommentEntry* e = comments_;
  while (e != nullptr) {
    TCommentEntry* before = e;
    SaveToBlock(out, e);
    // A remark that no block accepts would keep this loop running for ever. Raising here also
    // comes before the old file is touched.
    if (e == before) throw EAssertionFailed("remark cannot be saved");
  }
  SaveUserFile(name, out);
}

// ---------------------------------------------------------------- saving

bool TTRDataDB::SaveTo(const std::string& fileName, const TAccFilter* accFilter, const ProgressFn& progress) {
  const std::string ext = Upper(ExtOf(fileName));
  if (ext == ".CSV") {
    TDataEntry::RowProgressFn rowProgress;
    // Without a callback rowProgress stays empty. It holds `progress` by reference and so is good
    // only during this call.
    if (progress)
      rowProgress = [&progress](int row, int rows) {
        return progress(ComponentText("TTRDataDB", "Export data"),
                        Fmt(ComponentText("XlsxExport", "%d rows of %d exported..."), row, rows), row, rows);
      };
    return TDataEntry(&rows_, rows_.RowCount() > 0 ? 0 : -1).SaveTo(fileName, accFilter, false, true, rowProgress);
  } else if (ext == ".XLSX") {
    return SaveXlsx(fileName, accFilter, progress);
  } else if (ext == ".DBG") {
    // Answers true below in any case, as the dump tells the user about a failure itself.
    SaveDebugDump(fileName);
  } else {
    throw Exception(Fmt(ComponentText("TTRDataDB", "File format not supported: %s"), ext));
  }
  return true;
}

bool TTRDataDB::SaveXlsx(const std::string& fileName, const TAccFilter* accFilter, const ProgressFn& progress) {
  TXLSData& xls = XLSData();
  // Rows reach the workbook as delimited lines, so it must split them at the separator that the
  // header and the writer use. The module is shared by all exports, hence set anew each time.
  xls.Delimiter = TTRSettings::DataSeparator.First();
  // One writer serves all rows, so its cached date and time texts carry over from row to row.
  TRowTextWriter writer(rows_, accFilter);
  const std::string header = ExportHeaderLine(TTRSettings::DataSeparator);
  return xls.Export(
      fileName, header, rows_.RowCount(),
      [&writer](int row) {
        std::string s;
        writer.AppendExport(row, s);
        return s;
      },
      progress ? progress : TXLSData::ProgressFn([](const std::string&, const std::string&, int, int) { return true; })) ==
         TXLSData::Result::Saved;
}

void TTRDataDB::SaveDebugDump(const std::string& fileName) {
  const std::string heading =
      Fmt("Tavrilon -- Debug info for %s\r\nCreated: %s\r\n\r\n", fileName_, DateTimeToStr(Now()));
  if (TTRSettings::UseNewDataParser) {
    // Without items no file is made at all.
    if (!data_) return;
    TUserFileStream file(fileName);
    file.Write(AsciiOnly(heading));
    std::string buf;
    for (TDataItem item : *data_) {
      buf += std::string(TVEEnum<TDataItemType>::ToStr(item.GetItemType())) + ": " + item.ToString() + "\r\n";
      // Written out whenever it passes 1 MiB, so a long recording does not have to fit into one
      // string.
      if (buf.size() > (1u << 20)) {
        file.Write(AsciiOnly(buf));
        buf.clear();
      }
    }
    file.Write(AsciiOnly(buf));
    file.Commit();
    return;
  }
  TVEDebug::OutputDebugStringFmt("save debug info to: %s", fileName);
  TUserFileStream file(fileName);
  file.Write(AsciiOnly(heading));
  std::string failure;
  try {
    file.Write(AsciiOnly(params_->DebugSave(nullptr, kAllBlockTypes)));
  } catch (const std::exception& e) {
    failure = e.what();
    file.Write(AsciiOnly(Fmt("Failed to extract parameter info: %s\r\n", failure)));
  }
  // If the parameters failed, the rows are skipped. The file is still committed with the failure
  // text in it, and the user is told afterwards.
  if (failure.empty()) {
    try {
      file.Write("\r\nData entries\r\n=============================================\r\n");
      TRowTextWriter writer(rows_, nullptr);
      std::string buf;
      for (int r = 0; r < rows_.RowCount(); ++r) {
        writer.AppendDebug(r, buf);
        if (buf.size() > (1u << 20)) {
          // Needs no AsciiOnly, since the debug text of the writer is ASCII already.
          file.Write(buf);
          buf.clear();
        }
      }
      file.Write(buf);
    } catch (const std::exception& e) {
      failure = e.what();
      file.Write(AsciiOnly(Fmt("Failed to write data: %s\r\n", failure)));
    }
  }
  file.Commit();
  if (!failure.empty())
    UserInteraction()->MessageDlg(Fmt(ComponentText("TTRDataDB", "Failed to save file\r\n%s"), failure), TMsgDlgType::mtError,
                                  {TMsgDlgBtn::mbOK}, 0);
}

// ------------------------------------------------------------- questions

bool TTRDataDB::GetBoolean(TDataItemType t, bool& v) const {
  v = false;
  TValue x;
  if (!data_ || !data_->FindDataItemValue(t, x) || x.IsEmpty()) return false;
  // The assignment in the second half clears whatever a failed TryAs left in `v` and gives the
  // false answer at once.
  return x.TryAs(v) || (v = false);
}

bool TTRDataDB::GetFloat(TDataItemType t, double& v) const {
  v = 0;
  TValue x;
  if (!data_ || !data_->FindDataItemValue(t, x) || x.IsEmpty()) return false;
  if (x.TryAs(v)) return true;
  v = 0;
  return false;
}

bool TTRDataDB::GetText(TDataItemType t, std::string& v) const {
  v.clear();
  TValue x;
  if (!data_ || !data_->FindDataItemValue(t, x) || x.IsEmpty()) return false;
  // Text values are taken as they are; other kinds go through their general text form.
  v = x.kind() == TValue::Kind::Text ? x.AsText() : x.ToString();
  return true;
}

bool TTRDataDB::GetInteger(TDataItemType t, int32_t& v) const {
  v = 0;
  TValue x;
  if (!data_ || !data_->FindDataItemValue(t, x) || x.IsEmpty()) return false;
  int64_t w = 0;
  if (x.TryAs(w)) {
    // Only the low 32 bits of a larger number are kept.
    v = static_cast<int32_t>(w);
    return true;
  }
  return false;
}

int32_t TTRDataDB::SerialNumber() {
  if (TTRSettings::UseNewDataParser) {
    int32_t v = 0;
    // The answer can be ignored because GetInteger sets `v` to 0 when the item is missing. The
    // similar questions below rely on the same rule.
    GetInteger(PAR_SerialNumber, v);
    return v;
  }
  return params_->pb.serie_nummer;
}

int32_t TTRDataDB::PinCode() {
  if (TTRSettings::UseNewDataParser) {
    int32_t v = 0;
    GetInteger(PAR_PINCode, v);
    return v;
  }
  return params_->pb.pinkod;
}

std::string TTRDataDB::Passwd() {
  if (TTRSettings::UseNewDataParser) {
    std::string v;
    GetText(PAR_Password, v);
    return v;
  }
  const auto& p = params_->pb.passwd;
  // The field need not end with a zero: reading stops at the first zero byte or after nine bytes,
  // whichever comes first.
  size_t n = 0;
  while (n < 9 && n < p.size() && p[n] != 0) ++n;
  return std::string(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(n));
}

int32_t TTRDataDB::HorizonX() {
  if (TTRSettings::UseNewDataParser) {
    int32_t v = 0;
    GetInteger(INI_AngleHorizonX, v);
    return v;
  }
  return params_->ib.horisont_x;
}

int32_t TTRDataDB::HorizonY() {
  if (TTRSettings::UseNewDataParser) {
    int32_t v = 0;
    GetInteger(INI_AngleHorizonY, v);
    return v;
  }
  return params_->ib.horisont_y;
}

bool TTRDataDB::SenseExtSw() {
  if (TTRSettings::UseNewDataParser) {
    bool v = false;
    GetBoolean(INI_ExtSwEnabled, v);
    return v;
  }
  // 0x400 is bit 10 of the mask; the other bits do not matter here.
  return (params_->ib.sens_enable & 0x400) != 0;
}

int32_t TTRDataDB::DAT_BlockVersion() {
  if (TTRSettings::UseNewDataParser) {
    int32_t v = 0;
    // The qualifier is needed because inside this class the bare name means this method, not the
    // item type.
    GetInteger(tavrilon::DAT_BlockVersion, v);
    return v;
  }
  return params_->dat_version();
}

int32_t TTRDataDB::GetARF() {
  if (TTRSettings::UseNewDataParser) {
    double maxG = 0;
    // 100 is the value for a recording that gives no maximum, the same as the older parser's fixed
    // answer.
    if (!GetFloat(PAR_MaxG, maxG)) return 100;
    return MaxGToArf(maxG);
  }
  return 100;
}

std::string TTRDataDB::GetUserData() {
  std::string v;
  if (TTRSettings::UseNewDataParser && GetText(PAR_CustomText, v)) return v;
  // The placeholder also stands for recordings read with the older parser, where no text is looked
  // up.
  return "???";
}

std::string TTRDataDB::BIASInUseString() {
  if (TTRSettings::UseNewDataParser) {
    bool v = false;
    TValue x;
    // Three cases are kept apart: no such item means no BIAS is needed, while an item that is
    // present says whether the BIAS is valid.
    if (!data_ || !data_->FindDataItemValue(PAR_BiasValid, x) || x.IsEmpty()) return "No BIAS needed";
    GetBoolean(PAR_BiasValid, v);
    return v ? "BIAS in use" : "No valid BIAS in use";
  }
  return params_->BIASInUseString();
}

TSTA_CheckRun TTRDataDB::CheckRun() {
  if (TTRSettings::UseNewDataParser) {
    TValue x;
    TSTA_CheckRun v{};
    // A missing or unfit item raises, unlike in the number and text questions, so it cannot pass
    // for a real status.
    if (!data_ || !data_->FindDataItemValue(STA_CheckRun, x) || !x.TryAs(v))
      throw EInvalidCast("Invalid class typecast");
    return v;
  }
  return static_cast<TSTA_CheckRun>(params_->sb.check_run & 0xFF);
}

int TTRDataDB::CheckStatus() {
  if (TTRSettings::UseNewDataParser) {
    TValue e, r, f;
    TSTA_CheckEEPROM ee{};
    TSTA_CheckRun run{};
    TSTA_ReadFlag rf{};
    // All three items must be present and of the right type; a status is not worked out from some
    // of them.
    if (!data_ || !data_->FindDataItemValue(STA_CheckEEPROM, e) || !e.TryAs(ee) ||
        !data_->FindDataItemValue(STA_CheckRun, r) || !r.TryAs(run) ||
        !data_->FindDataItemValue(STA_ReadFlag, f) || !f.TryAs(rf))
      throw EInvalidCast("Invalid class typecast");
    return CheckStatusBlock(static_cast<uint8_t>(ee), static_cast<uint8_t>(run), static_cast<uint8_t>(rf));
  }
  return params_->CheckStatusBlock();
}

void TTRDataDB::SetSerialNumber(int32_t serialNumber) {
  // Needs the parameter set of the older loader (raises otherwise).
  TTRDeviceParams& p = Parameters();
  // An unchanged number leaves the parameter file unwritten.
  if (p.pb.serie_nummer == serialNumber) return;
  // A save that fails leaves the file and the set as they were.  Copying a
  // parameter set rebuilds its canonical records from the raw blocks and
  // forgets the DAT version, so those are put back by hand.
  const TTRDeviceParams before(p);
  const int32_t datVersion = p.dat_version();
  const TInit_block ib = p.ib;
  const TParameter_block pb = p.pb;
  const TStatus_block sb = p.sb;
  try {
    p.pb.serie_nummer = serialNumber;
    // A parameter block without a version, shown by a number below 0, is applied as version 0.
    p.Apply(-1, p.pb_version() < 0 ? 0 : p.pb_version(), -1);
    p.SavePb(ChangeExt(fileName_, ".PAR"), Tfile_type::ftDefault);
  } catch (...) {
    // Must come before the lines below: the assignment rebuilds the records and would overwrite
    // the saved copies if they were put back first.
    p = before;
    p.set_dat_version(datVersion);
    p.ib = ib;
    p.pb = pb;
    p.sb = sb;
    throw;
  }
}

}  // namespace tavrilon
