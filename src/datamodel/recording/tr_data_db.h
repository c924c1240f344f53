// TTRDataDB: one loaded recording.  The rows (time-ordered, with per-sensor
// values of every kind), the device parameter set (older loader) or the parsed
// data set (new data parser), and the user's remarks.  It answers questions
// about the logger, finds rows and extreme values, and saves the rows as
// delimited text, as an .XLSX workbook or as a debug dump, and the remarks as a
// .REM file.
//
// Loading state lives in the store and is reset for every file, so different
// stores may load on different threads; one store loads one file at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/data_item_type.h"
#include "datamodel/data_set.h"
#include "datamodel/data_stream.h"
#include "datamodel/recording/comment_entry.h"
#include "datamodel/recording/data_entry.h"
#include "datamodel/recording/entry_store.h"
#include "datamodel/recording/load_progress.h"
#include "foundation/exceptions.h"

namespace tavrilon {

class TAccFilter;
class TTRDeviceParams;

class TTRDataDB {
 public:
  // Called during a CSV or workbook export with a title, a progress text and
  // its two numbers (the row, 1-based, and the rows in all) before the first
  // row and every 25th; answers false to cancel.
  using ProgressFn =
      std::function<bool(const std::string& title, const std::string& text, int position, int count)>;

  // An empty store.
  TTRDataDB();
  // A store loaded from `fileName` and, when `extensions` is not empty, from
  // its sibling files with these extensions (".DAT .PAR .INI .STA .REM"; the
  // file's own extension is added when missing; found without regard to case).
  // `progress`, when given, is told the bytes done of all the files and may
  // cancel: the constructor then throws ELoadCancelled.
  TTRDataDB(const std::string& fileName, bool forceFilterOff, const std::string& extensions, bool onlyParams,
            const LoadProgressFn& progress = {});
  ~TTRDataDB();
  TTRDataDB(const TTRDataDB&) = delete;
  TTRDataDB& operator=(const TTRDataDB&) = delete;

  // ---- loading
  // Adds the file's blocks to the store.  With `progress`, a load the callback
  // cancels leaves the store empty and throws ELoadCancelled.
  void LoadFile(const std::string& fileName, bool forceFilterOff = false, bool onlyParams = false,
                const LoadProgressFn& progress = {});
  void LoadStream(TDataStream& s, bool forceFilterOff, bool onlyParams, const std::string& fileName);
  // The new path: parse into data items, then turn the measurements into rows.
  void LoadStreamEx(TDataStream& s, bool forceFilterOff, bool onlyParams);

  // ---- rows
  int Count() const { return rows_.RowCount(); }
  int32_t CurrentEntry() const { return idx_; }
  void SetCurrentEntry(int32_t i) { idx_ = i; }
  // Row by index; a negative index counts from the end; nil past the end.
  TDataEntry GetEntry(int idx);
  // The first row from `start` on with exactly this time, or a new row (which
  // may not be accepted: its Idx is then -1 and it is dropped before the next
  // row is made).
  TDataEntry FindEntry(TDateTime tid, bool create, int start);

  TDataEntry FindFirst(TDEVset ds, PEntryCompare opt = nullptr);
  TDataEntry FindLast(TDEVset ds, PEntryCompare opt = nullptr);
  TDataEntry FindNext(TDEVset ds, PEntryCompare opt = nullptr);
  TDataEntry FindPrev(TDEVset ds, PEntryCompare opt = nullptr);
  // The extreme value of the kind of `ds` (nil when there is none).
  TEntry FindMax(TDEVset ds, PEntryCompare opt = nullptr);
  TEntry FindMin(TDEVset ds, PEntryCompare opt = nullptr);
  // The row holding every kind of `ds` closest in time to `tid` (with dsACC:
  // whose acceleration lasts at least `excl` ms); the earlier row on a tie.
  TDataEntry FindClosest(TDEVset ds, TDateTime tid, int32_t excl);

  TEntryStore& Rows() { return rows_; }
  int32_t GScaleFact() const { return rows_.GScaleFact; }
  void SetGScaleFact(int32_t v) { rows_.GScaleFact = v; }

  // ---- remarks
  TCommentEntry* Comments() const { return comments_; }
  TCommentEntry* AddCommentEntry();
  void RemoveComment(TCommentEntry*& entry);

  // ---- saving
  // By extension: ".CSV" text export, ".XLSX" workbook, ".DBG" debug dump.
  // False when the user cancelled the export through `progress`
  // (no file is left then); true when the file was written.
  bool SaveTo(const std::string& fileName, const TAccFilter* accFilter, const ProgressFn& progress = {});
  // The remarks as "<name>.REM" (nothing without remarks).
  void SaveComments(const std::string& fileName);
  // Appends one block of remarks from `e` on to `out`; `e` is left at the first
  // remark not written (nil when all were).  A block holds at most
  // kMaxRemarksPerBlock remarks.
  void SaveToBlock(Bytes& out, TCommentEntry*& e);
  static constexpr int kMaxRemarksPerBlock = 32767 / kRemRecordSize;

  // ---- state
  const std::string& file_name() const { return fileName_; }
  // The last error met while loading (a damaged block, a failed DAT block).
  const std::string& LastError() const { return lastError_; }
  // Errors and warnings met while loading (items of the parser, dropped values).
  int WarningCount() const { return warnings_; }
  IDataInterface Data() const { return data_; }
  std::vector<int32_t>& RhSensors() { return rhSensors_; }
  std::vector<int32_t>& TempSensors() { return tempSensors_; }
  // The parameter set of the older loader; with the new data parser on it
  // raises "Attempt to read TTRDataDB.Parameters when configured to use new data parser.".
  TTRDeviceParams& Parameters();

  // ---- questions about the logger
  bool GetBoolean(TDataItemType t, bool& v) const;
  bool GetFloat(TDataItemType t, double& v) const;
  bool GetText(TDataItemType t, std::string& v) const;
  bool GetInteger(TDataItemType t, int32_t& v) const;
  int32_t SerialNumber();
  int32_t PinCode();
  std::string Passwd();
  int32_t HorizonX();
  int32_t HorizonY();
  bool SenseExtSw();
  int32_t DAT_BlockVersion();
  int32_t GetARF();
  std::string GetUserData();
  std::string BIASInUseString();
  TSTA_CheckRun CheckRun();
  int CheckStatus();
  void SetSerialNumber(int32_t serialNumber);

 private:
  struct LoadState;
  void Clear();
  // Loads `names` in turn with one progress over all their bytes.
  void LoadFilesTold(const std::vector<std::string>& names, bool forceFilterOff, bool onlyParams,
                     const LoadProgressFn& progress);
  bool Accept(TDateTime t) const;
  void ResetEntryChains();
  void LoadStreamOld(TDataStream& s, bool forceFilterOff, bool onlyParams, const std::string& fileName);
  void SaveDebugDump(const std::string& fileName);
  bool SaveXlsx(const std::string& fileName, const TAccFilter* accFilter, const ProgressFn& progress);
  bool RowMatches(int row, TDEVset ds, PEntryCompare opt, bool every) const;
  TEntry FindExtreme(TDEVset ds, PEntryCompare opt, bool max);
  std::string ParameterText();
  friend class TOldLoader;
  friend struct TOldRecordDecoder;

  TEntryStore rows_;
  int32_t idx_ = -1;
  std::unique_ptr<TTRDeviceParams> params_;
  TCommentEntry* comments_ = nullptr;
  TCommentEntry* commentsEnd_ = nullptr;
  std::string fileName_ = "(none)";
  std::string lastError_;
  int warnings_ = 0;
  IDataInterface data_;
  std::vector<int32_t> rhSensors_, tempSensors_;

  // Per-load state.
  TLoadProgress* progress_ = nullptr;  // told how far the load is (may be none)
  TDateTime firstRowTime_ = 0;
  TDateTime exclusionSpan_ = 0;
  // Row acceptance window of "skip outside start/stop" (DOS date-times).
  uint32_t acceptStart_ = 0, acceptStop_ = 0;
  bool acceptWindowKnown_ = false;
};

}  // namespace tavrilon
