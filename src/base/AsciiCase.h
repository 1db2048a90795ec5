#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Names in menus (sections, keys, colours, charsets, extensions) ignore the case of ASCII
// letters only: a byte past 0x7F is code-page text whose case depends on the code page, and
// the locale must not change what a name means.

constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsAsciiLetter(char c) {
  return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z';
}

inline void AppendLowerAscii(std::string& out, std::string_view text) {
  for (char c : text) out += LowerAscii(c);
}

inline std::string LowerAscii(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  AppendLowerAscii(lower, text);
  return lower;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

constexpr bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}
