#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Scale.h"
#include "launcher/MenuEntry.h"
#include "profile/ExIniFile.h"

// The systems a menu can give an entry's own keys for: "ExePath.Linux", "Visible.Windows".
enum TMenuSystem { msLinux, msWindows };

// The system the program is built for.
TMenuSystem ThisMenuSystem();
// How the system's keys end: ".Linux", ".Windows".
const char* MenuSystemKeySuffix(TMenuSystem system);

// The reader's languages, most preferred first, as locale names or tags: the one chosen for
// the run (ChooseReaderLanguage), else AUTORUN_LANG when the environment sets it, else the
// system's preference.
std::vector<std::string> ReaderLanguages();
// A tool's choice of the language (a tag) every menu read in the current process context
// takes; empty gives the choice back to the environment.
void ChooseReaderLanguage(std::string tag);

// The menu description, read once from the menu file; never written afterwards. A missing
// or incomplete file gives the defaults, never a failure.
class TMenu {
 public:
  // An entry's own keys for system take the place of its plain ones; values are read in the
  // first of the preferred languages (locale names or tags) that the menu offers and has.
  explicit TMenu(const std::string& fileName, TMenuSystem system = ThisMenuSystem(),
                 const std::vector<std::string>& preferredLanguages = ReaderLanguages());

  // Entries beyond this are never built, whatever ProgCount says, so that a wild count
  // cannot exhaust the machine.
  static constexpr std::int32_t MaxEntries = 65536;

  const std::string& AppName() const { return AppName_; }
  const std::string& AppTaskName() const { return AppTaskName_; }
  const std::string& Background() const { return Background_; }
  const std::string& Icon() const { return Icon_; }
  std::int32_t ProgCount() const { return ProgCount_; }
  // [Main] Scale: the factor the window is scaled by; nothing when absent or not a factor
  // (automatic).
  std::optional<TScale> Scale() const { return Scale_; }
  const std::string& FileName() const { return FileName_; }
  const std::string& Dir() const { return Dir_; }
  const TExIniFile& Ini() const { return *Ini_; }
  const std::vector<std::unique_ptr<TMenuEntry>>& Items() const { return Items_; }
  // The language tags values were looked for under, most wanted first.
  const std::vector<std::string>& Languages() const { return Languages_; }
  // How the file's text was taken, for drawing it.
  TTextEncoding Encoding() const { return Encoding_; }

  // The entry at a 0-based index, or null outside the list.
  const TMenuEntry* Item(std::int32_t index) const;

 private:
  void ReadMain(const std::vector<std::string>& preferredLanguages);
  void ReadEntry(std::int32_t number, TMenuEntry& entry);
  // The key a value of the section is read from, in the reader's language; with this
  // system's own variants ("ExePath.Linux") when perSystem.
  std::string KeyFor(const std::string& section, const std::string& key,
                     bool perSystem = false) const;
  std::string ReadText(const std::string& section, const std::string& key,
                       const std::string& fallback, bool perSystem = false) const;
  // A value as a path or a link in the platform's path code page.
  std::string AsPath(const std::string& value) const;
  // A value naming a file, joined to the menu's folder in the platform's path code page.
  std::string JoinToDir(const std::string& value) const;

  std::string AppName_;
  std::string AppTaskName_;
  std::string Background_;
  std::string Icon_;
  std::int32_t ProgCount_ = 0;
  std::optional<TScale> Scale_;
  std::string FileName_;
  std::string Dir_;
  std::unique_ptr<TExIniFile> Ini_;
  std::vector<std::unique_ptr<TMenuEntry>> Items_;
  TTextEncoding Encoding_ = teAnsi;
  TMenuSystem System_;
  std::vector<std::string> Languages_;
};
