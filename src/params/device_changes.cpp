/*
 * Builds a readable list of differences between two device descriptions. Details are compared as
 * raw texts, features as lists of lines in both directions, and each difference adds a piece that
 * ends in a line break. Pieces can therefore be joined directly, and an empty result means that
 * nothing reportable differs. Neither description is modified.
 */
#include "params/device_changes.h"

#include <algorithm>
#include <cctype>

#include "foundation/config/name_value.h"
#include "foundation/format.h"

namespace tavrilon {

namespace {

TVEStringList FeatureLines(const ITRDeviceDetails& d) {
  // Uses HeldFeatures because GetFeatures would create a set in an object that is only being read.
  if (TRDeviceFeaturesPtr f = d.HeldFeatures()) return f->GetItems();
  return {};
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

TVEStringList WithoutUserDataSize(TVEStringList lines) {
  // Runs backwards so that a deletion shifts only lines already visited. `lines` is a copy, so the
  // caller's list keeps its entry.
  for (int i = lines.Count() - 1; i >= 0; --i)
    if (lines.Names(i) == kFeatUD_SIZE) lines.Delete(i);
  return lines;
}

// Tries a number first, so "-1" is true and "0" is false; then "TRUE" matches in any case, and a
// word such as "yes" gives `def`.
bool DetailTextToBool(const std::string& text, bool def) {
  if (auto n = ParseIntegerText(text)) return *n != 0;
  const std::string l = Lower(text);
  if (l == "true") return true;
  if (l == "false") return false;
  return def;
}

std::string DescribeFeatureChanges(const TVEStringList& from, const TVEStringList& to) {
  TVEStringList removed, added;
  // A line whose value changed appears on both sides: going from "A=1" to "A=2" reports "A=1" as
  // removed and "A=2" as added.
  StringsDiff(from, to, removed);
  StringsDiff(to, from, added);
  // When only the UD_SIZE entry differs, both lists end up empty and so does the text.
  removed = WithoutUserDataSize(removed);
  added = WithoutUserDataSize(added);
  std::string text;
  if (!removed.Empty()) text += Fmt("Removed feature(s): %s.\r\n", FeaturesToText(removed));
  if (!added.Empty()) text += Fmt("Added feature(s): %s.\r\n", FeaturesToText(added));
  return text;
}

std::string DescribeChanges(const ITRDeviceDetails& from, const ITRDeviceDetails& to) {
  std::string text;
  // Compares exactly, so a change of letter case alone counts as a difference.
  auto differs = [&](const char* key) { return from.GetDetail(key) != to.GetDetail(key); };
  auto twoTexts = [&](const char* key, const char* fmt) {
    if (differs(key)) text += Fmt(fmt, from.GetDetail(key), to.GetDetail(key));
  };
  auto flag = [&](const char* key, const char* fmt) {
    if (!differs(key)) return;
    auto word = [](const std::string& v) { return DetailTextToBool(v) ? "True" : "False"; };
    text += Fmt(fmt, word(from.GetDetail(key)), word(to.GetDetail(key)));
  };

  twoTexts(kDetName, "Name changed from '%s' to '%s'.\r\n");
  text += DescribeFeatureChanges(FeatureLines(from), FeatureLines(to));
  // Reports only that the password changed; neither value enters the text.
  if (differs(kDetPasswd)) text += "Default password changed.\r\n";
  twoTexts(kDetSN, "Own GSM number changed from '%s' to '%s'.\r\n");
  // The raw texts decide whether there is a change, but the message prints integers padded to four
  // digits, 12 as "0012".
  if (differs(kDetSIMPIN))
    text += Fmt("SIM PIN code changed from '%.04d' to '%.04d'.\r\n", from.GetDetailAsInteger(kDetSIMPIN),
                to.GetDetailAsInteger(kDetSIMPIN));
  twoTexts(kDetAPN, "GSM Subscription info (APN) changed from '%s' to '%s'.\r\n");
  twoTexts(kDetPN, "Product changed from '%s' to '%s'.\r\n");
  twoTexts(kDetMB, "Main battery changed from '%s' to '%s'.\r\n");
  twoTexts(kDetMBC, "Main battery capacity changed from '%s' to '%s'.\r\n");
  twoTexts(kDetMBU, "Main battery usage changed from '%s' to '%s'.\r\n");
  twoTexts(kDetSB, "Secondary battery changed from '%s' to '%s'.\r\n");
  twoTexts(kDetSBC, "Secondary battery capacity changed from '%s' to '%s'.\r\n");
  twoTexts(kDetSBU, "Secondary battery usage changed from '%s' to '%s'.\r\n");
  twoTexts(kDetEMail, "E-Mail list changed from:\r\n   '%s'\r\nto '%s'.\r\n");
  // Each on a line of its own, so that both flags changing stay readable.
  flag(kDetClearData, "Clear data changed from %s to %s.\r\n");
  flag(kDetNewData, "New data changed from %s to %s.\r\n");
  return text;
}

}  // namespace tavrilon
