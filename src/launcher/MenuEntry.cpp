#include "launcher/MenuEntry.h"

#include <array>

#include "base/FileName.h"

namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (LowerAscii(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWindowsProgram(std::string_view path) {
  const std::string_view name = ExtractFileName(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  constexpr std::array<std::string_view, 5> Extensions = {".exe", ".msi", ".bat", ".cmd", ".com"};
  for (std::string_view extension : Extensions) {
    if (EqualsIgnoringAsciiCase(name.substr(dot), extension)) return true;
  }
  return false;
}
