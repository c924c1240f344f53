/*
 * Parses files as a whole in three ways: old binary files whose layout is deduced from their size,
 * text files split into lines, and dumps shown as hexadecimal. For an old file the header picks
 * the block parsers, which read one shared stream in turn, each starting where the one before it
 * stopped. Results go into the caller's data set, and bytes left over in an old file become a
 * warning item.
 */
#include "datamodel/whole_file_parsers.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include "datamodel/block_parsers.h"
#include "foundation/cp1252.h"
#include "foundation/format.h"
#include "foundation/hex_dump.h"
#include "datamodel/component_texts.h"

namespace tavrilon {
namespace {

bool OldFileType(std::string_view t) { return t == "STA" || t == "PAR" || t == "INI" || t == "DAT"; }
bool TextFileType(std::string_view t) { return t == "TXT" || t == "DBG"; }
bool DumpFileType(std::string_view t) { return t == "MEM" || t == "BIN" || t == "HEX"; }

// The caller's header is passed on as it is; deduction from the size happens only in the
// TOLD_BlockParser constructor that takes a stream.
template <typename T>
std::unique_ptr<TDataBlockParser> Create(const TDataBlockHeader& h) {
  return std::make_unique<T>(h);
}

// Sizes that match no case, such as 13 or 140, throw. The version chosen for an INI file is
// provisional, since ParseStream runs its own detection on the stream.
TDataBlockHeader HeaderFromSize(int64_t size) {
  const char* type = nullptr;
  uint8_t version = 0;
  if (size == 12) {
    type = "STA";
  } else if (size == 14) {
    type = "STA";
    version = 1;
  } else if (size == 25) {
    type = "INI";
  } else if (size >= 36 && size <= 102) {
    type = "INI";
    version = 1;
  } else if (size == 132) {
    type = "PAR";
  } else if (size >= 158) {
    type = "DAT";
  } else {
    throw data_block_header::EDataBlockException(
        ComponentText("TDataParser", "Failed to deduce file type from stream size."));
  }
  // The header length is 32-bit, so a larger size is capped at INT32_MAX.
  return TDataBlockHeader(type, version, static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)));
}

// Keeps a block length between 0 and the bytes left: wanting 132 with 100 left gives 100.
int32_t Clamp(int64_t want, const TDataStream& s) {
  return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(want, s.Remaining())));
}

// Lines of a text file: encoding by byte-order mark, else Windows-1252.
std::vector<std::string> TextLines(const Bytes& b) {
  QString text;
  auto starts = [&](std::initializer_list<uint8_t> bom) {
    return b.size() >= bom.size() && std::equal(bom.begin(), bom.end(), b.begin());
  };
  auto decode = [&](QStringConverter::Encoding enc, size_t skip) {
    QStringDecoder dec(enc);
    return QString(dec(QByteArrayView(reinterpret_cast<const char*>(b.data()) + skip,
                                      static_cast<qsizetype>(b.size() - skip))));
  };
  if (starts({0xEF, 0xBB, 0xBF}))
    text = decode(QStringConverter::Utf8, 3);
  else if (starts({0xFF, 0xFE}))
    text = decode(QStringConverter::Utf16LE, 2);
  else if (starts({0xFE, 0xFF}))
    text = decode(QStringConverter::Utf16BE, 2);
  else
    text = QString::fromStdString(Cp1252ToUtf8(b));
  std::vector<std::string> lines;
  qsizetype start = 0, i = 0, n = text.size();
  // CR, LF and the pair CR LF each end one line, so "a\r\n\r\nb" gives "a", an empty line and "b".
  while (i < n) {
    QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(text.mid(start, i - start).toStdString());
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Text after the last break still counts as a line, but a final break adds no empty one.
  if (start < n) lines.push_back(text.mid(start).toStdString());
  return lines;
}

}  // namespace

const TDataBlockParserClass TOLD_BlockParser::kClass{"TOLD_BlockParser", &Create<TOLD_BlockParser>,
                                                     nullptr, &OldFileType};
const TDataBlockParserClass TTXT_Parser::kClass{"TTXT_Parser", &Create<TTXT_Parser>, nullptr, &TextFileType};
const TDataBlockParserClass TDUMP_Parser::kClass{"TDUMP_Parser", &Create<TDUMP_Parser>, nullptr,
                                                 &DumpFileType};

TOLD_BlockParser::TOLD_BlockParser(const TDataStream& stream)
    : TDataBlockParser(HeaderFromSize(stream.Size())) {}

void TOLD_BlockParser::ParseStream(TDataStream& stream, TDataSet& data) {
  Prepare(data);
  std::string type = header_.BlockType();
  if (type == "STA") {
    TSTA_BlockParser p(TDataBlockHeader("STA", header_.BlockVersion(), Clamp(header_.BlockLength(), stream)));
    p.ParseStream(stream, data);
  } else if (type == "PAR") {
    TPAR_BlockParser p(TDataBlockHeader("PAR", header_.BlockVersion(), Clamp(header_.BlockLength(), stream)));
    p.ParseStream(stream, data);
  } else if (type == "INI") {
    TINI_BlockParser p(header_);
    // Detection comes before clamping because the new header reuses the version and length found
    // in the parser afterwards.
    p.DetectOldInitBlockVersion(stream);
    p.SetBlockHeader("INI", p.BlockHeader().BlockVersion(), Clamp(p.BlockHeader().BlockLength(), stream));
    p.ParseStream(stream, data);
  } else if (type == "DAT") {
    {
      // A DAT file holds a PAR section of 132 bytes, then INI, then the data. The order matters:
      // INI detection looks at the stream where PAR parsing left it.
      TPAR_BlockParser par(TDataBlockHeader("PAR", 0, Clamp(132, stream)));
      par.ParseStream(stream, data);
    }
    {
      TINI_BlockParser ini(TDataBlockHeader("INI", 0, 0));
      ini.DetectOldInitBlockVersion(stream);
      ini.SetBlockHeader("INI", ini.BlockHeader().BlockVersion(),
                         Clamp(ini.BlockHeader().BlockLength(), stream));
      ini.ParseStream(stream, data);
    }
    TDAT_BlockParser dat(TDataBlockHeader("DAT", 0, Clamp(stream.Remaining(), stream)));
    dat.ParseStream(stream, data);
  }
  if (stream.Remaining() > 0) {
    data.Add(DIT_Warning,
             TValue::Text(Fmt("%d bytes of unparsed data at end of file.", stream.Remaining())));
    stream.Seek(stream.Size());
  }
}

// Blank lines become items too; a stream without text adds none.
void TTXT_Parser::ParseStream(TDataStream& stream, TDataSet& data) {
  for (auto& line : TextLines(stream.ReadRest())) data.Add(DIT_Text, TValue::Text(std::move(line)));
}

void TDUMP_Parser::ParseStream(TDataStream& stream, TDataSet& data) {
  // A callback replaces the default dump entirely and gets the stream before anything is read
  // here; without one, all the remaining bytes become a single text item.
  if (callback_) {
    callback_(*this, stream, data);
    return;
  }
  Bytes rest = stream.ReadRest();
  data.Add(DIT_Text, TValue::Text(TVEHexDump::DumpBytes(rest, -1, 32, true)));
}

}  // namespace tavrilon
