// Installs the block readers in the fixed order of lookups.  The registry is
// filled once, before the first parse; parsing may then run on any thread (the
// status check of a device command reads its status file on the command thread).
#include <mutex>

#include "datamodel/block_parsers.h"
#include "datamodel/whole_file_parsers.h"

namespace tavrilon {
namespace {

// Ties one version of a block type to the function that parses it. The class is referred to by
// address and not owned.
struct ImplEntry {
  const TDataBlockParserClass* cls;
  int version;
  TDataBlockParserImpl impl;
};

// A new block version becomes readable by adding its row here. Versions need not have a parser
// each: INI 2 and 3 share one, as the two records have the same layout, and so do GGV 1 and 2.
const ImplEntry kImpls[] = {
    {&TSTA_BlockParser::kClass, 0, &TSTAv0_Parser::ParseBlock},
    {&TSTA_BlockParser::kClass, 1, &TSTAv1_Parser::ParseBlock},
    {&TSTA_BlockParser::kClass, 2, &TSTAv2_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 0, &TPARv0_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 1, &TPARv1_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 2, &TPARv2_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 3, &TPARv3_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 4, &TPARv4_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 5, &TPARv5_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 6, &TPARv6_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 7, &TPARv7_Parser::ParseBlock},
    {&TPAR_BlockParser::kClass, 8, &TPARv8_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 0, &TINIv0_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 1, &TINIv1_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 2, &TINIv2_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 3, &TINIv2_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 4, &TINIv4_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 5, &TINIv5_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 6, &TINIv6_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 7, &TINIv7_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 8, &TINIv8_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 9, &TINIv9_Parser::ParseBlock},
    {&TINI_BlockParser::kClass, 10, &TINIv10_Parser::ParseBlock},
    {&TGGV_BlockParser::kClass, 0, &TGGVv0_Parser::ParseBlock},
    {&TGGV_BlockParser::kClass, 1, &TGGVv1_Parser::ParseBlock},
    {&TGGV_BlockParser::kClass, 2, &TGGVv1_Parser::ParseBlock},
    {&TDBG_BlockParser::kClass, 0, &TDBGv0_Parser::ParseBlock},
    {&TREM_BlockParser::kClass, 0, &TREMv0_Parser::ParseBlock},
    {&TREM_BlockParser::kClass, 1, &TREMv1_Parser::ParseBlock},
    {&TREM_BlockParser::kClass, 2, &TREMv2_Parser::ParseBlock},
    {&TDAT_BlockParser::kClass, 0, &TDATv0_Parser::ParseBlock},
    {&TDAT_BlockParser::kClass, 1, &TDATv1_Parser::ParseBlock},
    {&TDAT_BlockParser::kClass, 2, &TDATv2_Parser::ParseBlock},
};

// The classes are installed in this order, so moving an entry changes the order of lookups. The
// last three, TOLD, TTXT and TDUMP, have no rows in the version table above and are installed as
// classes only.
const TDataBlockParserClass* const kClasses[] = {
    &TSTA_BlockParser::kClass, &TPAR_BlockParser::kClass, &TINI_BlockParser::kClass,
    &TGGV_BlockParser::kClass, &TDBG_BlockParser::kClass, &TREM_BlockParser::kClass,
    &TDAT_BlockParser::kClass, &TOLD_BlockParser::kClass, &TTXT_Parser::kClass,
    &TDUMP_Parser::kClass,
};

// Read and written only while InstallLock is held, which is why a plain bool is enough.
bool& Installed() {
  static bool installed = false;
  return installed;
}

// Being local to the function, the mutex is created on first use, so it exists even if installing
// is called during the start-up of another static object.
std::mutex& InstallLock() {
  static std::mutex m;
  return m;
}

}  // namespace

// Can be called repeatedly: the lock makes a second caller wait, and it then finds the flag set
// and returns without installing anything twice.
void InstallDataBlockParsers() {
  std::lock_guard<std::mutex> lock(InstallLock());
  if (Installed()) return;
  for (const auto& e : kImpls) TDataBlockParser::Install(*e.cls, e.version, e.impl);
  for (const auto* c : kClasses) TDataBlockParser::Install(*c);
  // Set last, so an exception during installing does not leave the registry marked as filled.
  Installed() = true;
}

// Walks the same two tables as the installer, so a row added there is withdrawn here too. Clearing
// the flag lets a later InstallDataBlockParsers fill the registry again.
void UninstallDataBlockParsers() {
  std::lock_guard<std::mutex> lock(InstallLock());
  for (const auto& e : kImpls) TDataBlockParser::Uninstall(*e.cls, e.version, e.impl);
  for (const auto* c : kClasses) TDataBlockParser::Uninstall(*c);
  Installed() = false;
}

}  // namespace tavrilon
