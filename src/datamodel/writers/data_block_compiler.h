// The block writers: TDataBlockCompiler turns the data items of one block back
// into a device block (header and payload).  A writer class answers for one
// block type; its per-version implementations are registered with it.  Each
// implementation mirrors the reader of the same version: it writes the fields
// the reader makes items from, at the same offsets, and leaves every other byte 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datamodel/data_block_header.h"
#include "datamodel/data_set.h"
#include "foundation/bytes.h"
#include "foundation/dos_date_range.h"
#include "foundation/exceptions.h"

namespace tavrilon {

namespace data_block_compiler {
// Raised by the writer framework: unknown block type, unsupported version, a
// block too long for its header.
TAVRILON_EXCEPTION(EDataBlockException, Exception);
}  // namespace data_block_compiler

class TDataBlockCompiler;

// The three operations of one block version's writer.
struct TDataBlockCompilerImpl {
  const char* name;
  void (*SetupCompile)(TDataBlockCompiler& c);
  void (*CompileDataItem)(TDataBlockCompiler& c, const TDataItem& item);
  void (*CompileDone)(TDataBlockCompiler& c);
};

// What the registry knows of a writer class.
struct TDataBlockCompilerClass {
  const char* name;
  bool (*supportsBlockType)(std::string_view type);
};

class TDataBlockCompiler {
 public:
  TDataBlockCompiler(const TDataBlockCompilerClass& cls, int32_t newArf, const TDataBlockHeader& header);
  TDataBlockCompiler(const TDataBlockCompilerClass& cls, int32_t newArf, int32_t blockLength,
                     uint8_t blockVersion, std::string_view blockType);
  TDataBlockCompiler(const TDataBlockCompiler&) = delete;
  TDataBlockCompiler& operator=(const TDataBlockCompiler&) = delete;

  const TDataBlockCompilerClass& Class() const { return *class_; }

  // A writer for the block `header` describes: `aDefault` itself when its class
  // supports the type (header and ARF replaced), else a new one of the first
  // registered class that does.  "Failed to Compile file. Block type '%s' not
  // supported." otherwise.
  static std::unique_ptr<TDataBlockCompiler> Factory(int32_t newArf, const TBlockHeaderDataValue& header,
                                                     std::unique_ptr<TDataBlockCompiler> aDefault);

  // Compiles one block from the items of `data` (a block iterator) and appends
  // header and payload to `stream`.  Nothing is appended when compiling fails.
  void CompileStream(Bytes& stream, const TDataSetBlockIterator& data);

  // Registry.
  static void Install(const TDataBlockCompilerClass& cls);
  static void Uninstall(const TDataBlockCompilerClass& cls);
  static void Install(const TDataBlockCompilerClass& cls, int index, const TDataBlockCompilerImpl& impl);
  static void Uninstall(const TDataBlockCompilerClass& cls, int index, const TDataBlockCompilerImpl& impl);
  static std::vector<const TDataBlockCompilerImpl*> GetImplClasses(const TDataBlockCompilerClass& cls);
  static const std::vector<const TDataBlockCompilerClass*>& InstalledClasses();

  void SetBlockHeader(std::string_view blockType, uint8_t blockVersion, int32_t blockLength);
  void SetBlockHeader(const TDataBlockHeader& value);
  // Sets the length and resizes the payload (zero-filled when `clear`).
  void SetBlockSize(int32_t size, bool clear);

  // DOS date-time to date-time (no time-zone change).
  static double DosDateTimeToDateTime(uint32_t dt);
  // The DOS date-time of a date written into a logger's block as `which`.
  // A date the logger does not hold (before 1980 or after 2043, where the
  // signed word turns negative) raises EDataBlockException naming it, as
  // LoggerDateRefusal says it, so that no block with it is made.
  static uint32_t LoggerDosDateTime(double dt, TLoggerDate which, int period = 0);

  // State the implementations work on.
  const TDataBlockHeader& BlockHeader() const { return header_; }
  Bytes FBytes;
  int32_t FOffset = 0;
  int32_t FARF = 100;
  // The moment the blocks are written at, which a start on download takes;
  // 0: the current time.
  double FNow = 0;
  const TDataSetBlockIterator* FData = nullptr;

 private:
  const TDataBlockCompilerClass* class_;
  TDataBlockHeader header_;
};

// The writer classes of the three block types ("PAR", "INI", "GGV").
extern const TDataBlockCompilerClass TPAR_BlockCompiler;
extern const TDataBlockCompilerClass TINI_BlockCompiler;
extern const TDataBlockCompilerClass TGGV_BlockCompiler;

// Per-version writers.
extern const TDataBlockCompilerImpl TPARv7_Compiler;
extern const TDataBlockCompilerImpl TPARv8_Compiler;
extern const TDataBlockCompilerImpl TINIv8_Compiler;
extern const TDataBlockCompilerImpl TINIv9_Compiler;
extern const TDataBlockCompilerImpl TINIv10_Compiler;
extern const TDataBlockCompilerImpl TGGVv1_Compiler;

// Installs the system's block writers once; UninstallDataBlockCompilers undoes it.
void InstallDataBlockCompilers();
void UninstallDataBlockCompilers();

// Field helpers of the writers: a value that does not fit the field's type
// raises EInvalidCast.
namespace compile {
int64_t IntegerOf(const TValue& v, int64_t min, int64_t max);
// value x factor, rounded to the nearest integer (halves to even), checked
// against the range.
int64_t ScaledOf(const TValue& v, double factor, int64_t min, int64_t max);
void PutI16(Bytes& b, size_t off, int64_t v);
void PutI32(Bytes& b, size_t off, int64_t v);
// A text cut to `maxLen` characters, written at `off` in Windows-1252 and
// zero-terminated when shorter.
void PutText(Bytes& b, size_t off, const std::string& text, size_t maxLen);
}  // namespace compile

}  // namespace tavrilon
