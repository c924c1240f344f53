/*
 * Finds files by name or by wildcard without regard to ASCII case. The folder walk splits a
 * pattern at its last slash, tests each visible entry of that folder against the mask, and hands
 * matching files to a callback. The list variant is the same walk with a callback that collects.
 * The single-name lookup works apart from the walk and compares through Qt.
 */
#include "foundation/find_files.h"

#include <QDir>
#include <QFileInfo>
#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace tavrilon {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string FindFileNoCase(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  // An exact hit returns before the folder is listed, so it wins over a neighbour that differs
  // only in case.
  if (info.isFile()) return path;
  const QDir dir = info.dir();
  if (!dir.exists()) return {};
  const QString want = info.fileName();
  // Hidden and system entries must be asked for, or entryList would leave them out.
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.compare(want, Qt::CaseInsensitive) == 0) return dir.filePath(name).toStdString();
  return {};
}

// Greedy match with one fallback point, the last "*" seen. With "a*bc" and "abbc" the star first
// takes nothing, "c" fails against the second "b", so the star takes one character more and "bc"
// then fits.
bool WildcardMatch(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // "*.*" is the mask for every file: it matches names without an extension too.
  if (m + 2 == mask.size() && mask.substr(m) == ".*") return true;
  return m == mask.size();
}

void TVEFindFiles::Pattern(const std::string& filePattern,
                           const std::function<bool(const std::string&)>& proc, bool recursive) {
  auto slash = filePattern.rfind('/');
  // The folder keeps its slash so that a name can be appended directly. Without a slash it stays
  // empty, and the paths come back without a "./" prefix.
  std::string folder = slash == std::string::npos ? std::string() : filePattern.substr(0, slash + 1);
  std::string mask = slash == std::string::npos ? filePattern : filePattern.substr(slash + 1);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return;
  while (dirent* e = readdir(dir.get())) {
    std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;  // ".", ".." and hidden entries
    if (!WildcardMatch(mask, name)) continue;
    std::string path = folder + name;
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link is
    // skipped.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (recursive) Pattern(path + "/" + mask, proc, recursive);
    } else if (proc(path)) {
      return;
    }
  }
}

void TVEFindFiles::Pattern(const std::string& filePattern, std::vector<std::string>& names, bool recursive) {
  Pattern(filePattern, [&names](const std::string& n) {
    names.push_back(n);
    // Answering false keeps the walk going, so the list receives the later matches too.
    return false;
  }, recursive);
}

}  // namespace tavrilon
