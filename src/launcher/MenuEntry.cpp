/*
 * Classifies entry values by their text alone, with ASCII case ignored. It matches a file name's
 * last extension against Windows program types, the start of an ExePath against link schemes, and
 * an Action value against its names.
 */
#include "launcher/MenuEntry.h"

#include <array>

#include "base/AsciiCase.h"
#include "base/FileName.h"

bool IsWindowsProgram(std::string_view path) {
  const std::string_view name = ExtractFileName(path);
  const std::size_t dot = name.rfind('.');
  // A name with no dot, such as setup, is no program. For a.tar.EXE only .EXE is checked, and dots
  // in folder names never count.
  if (dot == std::string_view::npos) return false;
  constexpr std::array<std::string_view, 5> Extensions = {".exe", ".msi", ".bat", ".cmd", ".com"};
  for (std::string_view extension : Extensions) {
    if (EqualsIgnoringAsciiCase(name.substr(dot), extension)) return true;
  }
  return false;
}

bool IsLink(std::string_view value) {
  constexpr std::array<std::string_view, 3> Schemes = {"http://", "https://", "mailto:"};
  for (std::string_view scheme : Schemes) {
    if (value.size() >= scheme.size() &&
        EqualsIgnoringAsciiCase(value.substr(0, scheme.size()), scheme))
      return true;
  }
  return false;
}

TEntryAction ParseEntryAction(std::string_view value) {
  if (EqualsIgnoringAsciiCase(value, "Close")) return eaClose;
  if (EqualsIgnoringAsciiCase(value, "None")) return eaNone;
  return eaOpen;
}
