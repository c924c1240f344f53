// The block readers of the logger's block types.  Each reader class answers for
// one block type; its per-version implementations are registered with it (see
// InstallDataBlockParsers).
#pragma once

#include <cstdint>

#include "datamodel/data_block_parser.h"

namespace tavrilon {

#define TAVRILON_BLOCK_PARSER_CLASS(Name)                                                  \
  static const TDataBlockParserClass kClass;                                              \
  const TDataBlockParserClass& Class() const override { return kClass; }                  \
  using TDataBlockParser::TDataBlockParser

// Status blocks ("STA").
class TSTA_BlockParser : public TDataBlockParser {
 public:
  TAVRILON_BLOCK_PARSER_CLASS(TSTA_BlockParser);
  TDataItemType BlockVersionItemType() const override { return STA_BlockVersion; }
};

// Parameter blocks ("PAR").
class TPAR_BlockParser : public TDataBlockParser {
 public:
  TAVRILON_BLOCK_PARSER_CLASS(TPAR_BlockParser);
  TDataItemType BlockVersionItemType() const override { return PAR_BlockVersion; }
};

// Start-settings blocks ("INI").
class TINI_BlockParser : public TDataBlockParser {
 public:
  TAVRILON_BLOCK_PARSER_CLASS(TINI_BlockParser);
  TDataItemType BlockVersionItemType() const override { return INI_BlockVersion; }
  // Sets version and length of a headerless start-settings block at the
  // stream's position; the position is kept.  An older version with an unknown
  // minor version raises data_block_header::EDataBlockException.
  void DetectOldInitBlockVersion(TDataStream& stream);
};

// GSM/GPS schedule blocks ("GGV").
class TGGV_BlockParser : public TDataBlockParser {
 public:
  TAVRILON_BLOCK_PARSER_CLASS(TGGV_BlockParser);
  TDataItemType BlockVersionItemType() const override { return GGV_BlockVersion; }
};

// Debug blocks ("DBG").
class TDBG_BlockParser : public TDataBlockParser {
 public:
  TAVRILON_BLOCK_PARSER_CLASS(TDBG_BlockParser);
  TDataItemType BlockVersionItemType() const override { return DBG_BlockVersion; }
};

// Remark blocks ("REM"; also headerless .REM files).
class TREM_BlockParser : public TDataBlockParser {
 public:
  TAVRILON_BLOCK_PARSER_CLASS(TREM_BlockParser);
  TDataItemType BlockVersionItemType() const override { return REM_BlockVersion; }
  int32_t FOffset = 0;
  bool CheckBuffer(int32_t size) const { return Length() - FOffset >= size; }
};

// Measurement blocks ("DAT").
class TDAT_BlockParser : public TDataBlockParser {
 public:
  TAVRILON_BLOCK_PARSER_CLASS(TDAT_BlockParser);
  TDataItemType BlockVersionItemType() const override { return DAT_BlockVersion; }

  // Per-block state of the record loop.
  uint32_t FTimestamp = 0;  // DOS date-time of the current record (0: none yet)
  bool FDataEnd = true;
  int32_t FOffset = 0;
  // Version 0 only: scale taken from the data set when the block starts.
  uint8_t x_bias = 0, y_bias = 0, z_bias = 0;
  int32_t G = 10;
  bool NewAcc = false;
};

#undef TAVRILON_BLOCK_PARSER_CLASS

// Per-version implementations (installed by InstallDataBlockParsers).
struct TSTAv0_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TSTAv1_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TSTAv2_Parser { static void ParseBlock(TDataBlockParser& p); };

struct TPARv0_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv1_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv2_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv3_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv4_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv5_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv6_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv7_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TPARv8_Parser { static void ParseBlock(TDataBlockParser& p); };

struct TINIv0_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv1_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv2_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv4_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv5_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv6_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv7_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv8_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv9_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TINIv10_Parser { static void ParseBlock(TDataBlockParser& p); };

struct TGGVv0_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TGGVv1_Parser { static void ParseBlock(TDataBlockParser& p); };

struct TDBGv0_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TREMv0_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TREMv1_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TREMv2_Parser { static void ParseBlock(TDataBlockParser& p); };

struct TDATv0_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TDATv1_Parser { static void ParseBlock(TDataBlockParser& p); };
struct TDATv2_Parser { static void ParseBlock(TDataBlockParser& p); };

}  // namespace tavrilon
