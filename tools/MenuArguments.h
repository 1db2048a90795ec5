#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launcher/Menu.h"

// The words of the commands that read one menu: PATH [--dpi N] [--lang TAG], and --json and
// --system linux|windows where allowed.
struct MenuArguments {
  std::string Path;
  int PixelsPerInch = 96;
  bool PixelsPerInchGiven = false;  // --dpi was given
  bool Json = false;
  TMenuSystem System = ThisMenuSystem();
  std::string Language;  // empty: the reader's
};

std::optional<MenuArguments> ParseMenuArguments(const std::vector<std::string>& args,
                                                bool allowJson, bool allowSystem = false);

// The value of --lang: a language tag, else nothing.
std::optional<std::string> LanguageArgument(const std::string& text);
// Every menu the command reads from here on is read in the language (the reader's when empty).
void UseLanguage(const std::string& tag);

// A directory stands for the menu file in it.
std::string MenuFileName(const std::string& path);

bool ExistsOnDisk(const std::string& path);
