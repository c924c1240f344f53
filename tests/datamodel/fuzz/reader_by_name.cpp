// Parses a file whose reader the data parser picks by the file's name: text and
// debug files (decoded by their byte-order mark), memory dumps (MEM, BIN, HEX)
// and files without block headers (type from the extension).
//
// Input: a byte choosing the extension and the case of the name, then the
// file's content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datamodel/data_parser.h"
#include "fuzz_support.h"

using namespace tavrilon;
using namespace tavrilon::fuzz;

namespace {

const char* const kExtensions[] = {"TXT", "DBG", "MEM", "BIN", "HEX", "STA", "PAR", "INI",
                                   "DAT", "REM", "GGV", "XYZ", "T",   "TXTX", "",   "DA"};

// The lines of a plain ASCII text as the text reader makes them.
std::string ExpectedLines(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool Ascii(ByteSpan b) {
  for (uint8_t c : b)
    if (c >= 0x80 || c == 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t choice = in.Byte();
  std::string ext = kExtensions[choice % 16];
  if (choice & 0x10)
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const ByteSpan content = in.Rest();
  const std::string path = FuzzFolder() + "/file" + (ext.empty() ? std::string() : "." + ext);
  WriteFuzzFile(path, content);

  IDataInterface set;
  try {
    set = NewDataSetFromFile(path);
  } catch (const Exception&) {
    RemoveFuzzFile(path);
    return 0;  // a file of no known kind
  }
  RemoveFuzzFile(path);

  std::string lines;
  int texts = 0, other = 0;
  for (TDataItem item : *set) {
    const std::string text = item.ToString();
    (void)item.Timestamp();
    if (item.GetItemType() == DIT_Text) {
      if (texts++ > 0) lines += '\n';
      lines += item.GetValue().AsText();
    } else if (item.GetItemType() != DIT_FileName) {
      ++other;
    }
  }
  std::string upper = ext;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A file shorter than a block header gives no items at all (parsing stops
  // where fewer than 6 bytes are left); one that starts like a header may be
  // read as blocks.
  const bool header = content.size() < 6 || (content[0] >= 'A' && content[0] <= 'Z');
  if ((upper == "TXT" || upper == "DBG") && !header && other == 0 && Ascii(content)) {
    // Plain text: every line comes back as it was, without its line end.
    std::string expected =
        ExpectedLines(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    if (!expected.empty() && expected.back() == '\n') expected.pop_back();
    if (lines != expected) std::abort();
  }
  if ((upper == "MEM" || upper == "BIN" || upper == "HEX") && !header && other == 0 && texts != 1)
    std::abort();
  return 0;
}
