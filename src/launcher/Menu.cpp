/*
 * Reads a menu file once into TMenu. The constructor reads the [Main] section through ReadMain,
 * then fills one TMenuEntry per Prog_N section through ReadEntry. Most values go through KeyFor,
 * which picks, among the keys present in the section, the variant for the reader's language and,
 * when asked, for this system. AsPath converts names to the path code page, and JoinToDir joins
 * them to the menu's folder. The reader's languages come from the choice stored in the process
 * context, else AUTORUN_LANG, else the platform host.
 */
#include "launcher/Menu.h"

#include <algorithm>
#include <cstdlib>

#include "base/ProcessContext.h"
#include "launcher/MenuScale.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "profile/KeyChoice.h"
#include "profile/Paths.h"

TMenuSystem ThisMenuSystem() {
#ifdef _WIN32
  return msWindows;
#else
  return msLinux;
#endif
}

const char* MenuSystemKeySuffix(TMenuSystem system) {
  return system == msWindows ? ".Windows" : ".Linux";
}

namespace {

struct ChosenLanguageState {
  std::string Tag;
};

}  // namespace

void ChooseReaderLanguage(std::string tag) {
  ProcessContext::Current().Get<ChosenLanguageState>().Tag = std::move(tag);
}

std::vector<std::string> ReaderLanguages() {
  const std::string& chosen = ProcessContext::Current().Get<ChosenLanguageState>().Tag;
  // An explicit choice wins outright as a one-language list; an empty tag falls through to the
  // environment.
  if (!chosen.empty()) return {chosen};
  const char* forced = std::getenv("AUTORUN_LANG");
  // A set but empty AUTORUN_LANG counts as unset.
  if (forced != nullptr && *forced != '\0') return {forced};
  // Without a current platform there is no host to ask, so no language is preferred.
  if (!Platform::HasCurrent()) return {};
  return Platform::Current().Host().PreferredLanguages();
}

TMenu::TMenu(const std::string& fileName, TMenuSystem system,
             const std::vector<std::string>& preferredLanguages)
    : FileName_(fileName),
      Dir_(NormalDir(ExtractFilePath(fileName))),
      Ini_(std::make_unique<TExIniFile>(fileName)),
      System_(system) {
  const TIniFile::TReadBurst oneLook(*Ini_);
  ReadMain(preferredLanguages);
  // A ProgCount of 100000 builds 65536 entries; zero or a negative count builds none, as the loop
  // starts at 1.
  const std::int32_t count = std::min(ProgCount_, MaxEntries);
  for (std::int32_t n = 1; n <= count; ++n) {
    Items_.push_back(std::make_unique<TMenuEntry>());
    ReadEntry(n, *Items_.back());
  }
  Encoding_ = Ini_->Encoding();
}

void TMenu::ReadMain(const std::vector<std::string>& preferredLanguages) {
  // Languages is read under its plain key, because KeyFor needs Languages_, which is only set
  // here.
  Languages_ =
      LanguageOrder(preferredLanguages, LanguageList(Ini_->ReadString("Main", "Languages", "")));
  // Background defaults to menu.bmp in the menu's folder. An absent Icon stays empty rather than
  // becoming the folder itself.
  Background_ = JoinToDir(ReadText("Main", "Background", "menu.bmp"));
  const std::string icon = ReadText("Main", "Icon", "");
  if (!icon.empty()) Icon_ = JoinToDir(icon);
  AppName_ = ReadText("Main", "AppName", "");
  AppTaskName_ = ReadText("Main", "AppTaskName", "");
  ProgCount_ = Ini_->ReadInteger("Main", "ProgCount", 1);
  Scale_ = ParseScale(Ini_->ReadString("Main", "Scale", ""));
}

void TMenu::ReadEntry(std::int32_t number, TMenuEntry& entry) {
  const std::string section = "Prog_" + std::to_string(number);
  entry.X = Ini_->ReadInteger(section, KeyFor(section, "X"), 0);
  entry.Y = Ini_->ReadInteger(section, KeyFor(section, "Y"), 0);
  entry.Width = Ini_->ReadInteger(section, KeyFor(section, "Width"), 0);
  entry.Height = Ini_->ReadInteger(section, KeyFor(section, "Height"), 0);
  entry.ButtonText = ReadText(section, "ButtonText", "");
  entry.Hint = ReadText(section, "Hint", "");
  Ini_->ReadFont(section, KeyFor(section, "FontInfo"), entry.Font);
  entry.HighlightColor =
      Ini_->ReadColor(section, KeyFor(section, "HighlightColor"), entry.HighlightColor);
  entry.TopContourColor =
      Ini_->ReadColor(section, KeyFor(section, "TopContourColor"), entry.TopContourColor);
  entry.BottomContourColor =
      Ini_->ReadColor(section, KeyFor(section, "BottomContourColor"), entry.BottomContourColor);
  // ExePath and ExeCommandLine are the only values read with this system's own variants.
  const std::string exePath = ReadText(section, "ExePath", "", true);
  entry.IsLink = IsLink(exePath);
  // A link keeps its text apart from the code-page conversion. Anything else, even an empty value,
  // is joined to the menu's folder.
  entry.ExePath = entry.IsLink ? AsPath(exePath) : JoinToDir(exePath);
  entry.ExeCommandLine = ReadText(section, "ExeCommandLine", "", true);
  entry.PreRunMessage = ReadText(section, "PreRunMessage", "");
  entry.AfterRunMessage = ReadText(section, "AfterRunMessage", "");
  entry.TerminateAfterStart = Ini_->ReadBool(section, "TerminateAfterStart", true);
  entry.Action = ParseEntryAction(Ini_->ReadString(section, "Action", ""));
  // Only the suffixed key is read (Visible.Linux on Linux); a plain Visible key is ignored.
  entry.Visible =
      Ini_->ReadBool(section, std::string("Visible") + MenuSystemKeySuffix(System_), true);
}

// The folder came from the system as a path; the value is text in the menu's encoding (an
// 8-bit menu's names are in the system code page, as the system's 8-bit file calls take them).
std::string TMenu::AsPath(const std::string& value) const {
  const int codePage = Ini_->Encoding() == teUtf8 ? CP_UTF8 : SystemCodePage();
  return PathOfText(value, codePage);
}

std::string TMenu::JoinToDir(const std::string& value) const {
  return Dir_ + AsPath(value);
}

// A key present with an empty value counts: an empty command line for one system only.
std::string TMenu::KeyFor(const std::string& section, const std::string& key,
                          bool perSystem) const {
  return ChooseKey(key, perSystem ? MenuSystemKeySuffix(System_) : "", Languages_,
                   [&](const std::string& name) { return Ini_->ValueExists(section, name); });
}

std::string TMenu::ReadText(const std::string& section, const std::string& key,
                            const std::string& fallback, bool perSystem) const {
  return Ini_->ReadString(section, KeyFor(section, key, perSystem), fallback);
}

const TMenuEntry* TMenu::Item(std::int32_t index) const {
  // Index 0 is section Prog_1; negative or too-large indexes give null.
  if (index < 0 || static_cast<std::size_t>(index) >= Items_.size()) return nullptr;
  return Items_[static_cast<std::size_t>(index)].get();
}
