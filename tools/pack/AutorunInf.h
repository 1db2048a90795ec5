#pragma once

#include <filesystem>
#include <string>

#include "profile/ProfileText.h"

// autorun.inf, which Windows reads from the root of a disc: the program it offers to start,
// the drive's icon and its label.
struct AutorunInf {
  std::string Label;  // the menu's AppName, in the menu's text encoding
  TTextEncoding Encoding = teAnsi;
  std::string Icon;  // a path from the root, "\" separated
};

// The icon= value: the menu's own Icon (as written in the menu) when it names a file inside
// the menu folder, else the Windows launcher's own icon.
std::string AutorunInfIcon(const std::string& menuIcon, const std::filesystem::path& menuDir);

// The file's bytes, lines ending in CR LF as Windows' profile reader expects. An 8-bit menu's
// label keeps its bytes (the menu's code page is the machine's, for the inf as for the menu);
// a Unicode menu's label beyond ASCII makes the whole file UTF-16 with a byte order mark,
// which the same reader takes as Unicode.
std::string AutorunInfText(const AutorunInf& inf);
