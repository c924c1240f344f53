#include "foundation/readable.h"

namespace tavrilon {
namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
char LowerAscii(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Drop(std::string_view name, int prefixLength) {
  if (prefixLength <= 0) return std::string(name);
  if (static_cast<size_t>(prefixLength) >= name.size()) return {};
  return std::string(name.substr(static_cast<size_t>(prefixLength)));
}

// Shared walk of Prefixed and ToReadable.
std::string Words(std::string s, bool modern) {
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (modern && c == '_') {
      s[i] = ' ';
      continue;
    }
    if (!IsUpper(c)) continue;
    char before = s[i - 1];
    bool lastChar = i + 1 >= s.size();
    bool insert = IsLower(before) ||
                  (!lastChar && IsLower(s[i + 1]) && (!modern || before != ' '));
    if (insert) {
      s.insert(i, 1, ' ');
      ++i;  // continue behind the capital
    }
  }
  return s;
}

std::string AfterLastDot(std::string_view name) {
  auto dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

}  // namespace

std::string TVEReadable::Prefixed(std::string_view name, int prefixLength) {
  return Words(Drop(name, prefixLength), true);
}

std::string TVEReadable::ReadableClassName(std::string_view name, bool stripNamespace) {
  return Prefixed(stripNamespace ? AfterLastDot(name) : std::string(name), 1);
}

std::string ToReadable(std::string_view name, int prefixLength) {
  return Words(Drop(name, prefixLength), false);
}

std::string ReadableClassNameOld(std::string_view name) { return ToReadable(AfterLastDot(name), 1); }

namespace detail {

int FindIdentifier(std::span<const std::string_view> names, std::string_view s) {
  for (size_t i = 0; i < names.size(); ++i) {
    const auto& n = names[i];
    if (n.size() != s.size()) continue;
    bool eq = true;
    for (size_t k = 0; k < n.size() && eq; ++k) eq = LowerAscii(n[k]) == LowerAscii(s[k]);
    if (eq) return static_cast<int>(i);
  }
  return -1;
}

std::string RemoveBlanks(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

}  // namespace detail
}  // namespace tavrilon
