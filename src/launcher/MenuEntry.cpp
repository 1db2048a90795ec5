#include "launcher/MenuEntry.h"

#include <array>

#include "base/AsciiCase.h"
#include "base/FileName.h"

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
