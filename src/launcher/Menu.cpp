#include "launcher/Menu.h"

#include <algorithm>

#include "launcher/MenuScale.h"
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

TMenu::TMenu(const std::string& fileName, TMenuSystem system)
    : FileName_(fileName),
      Dir_(NormalDir(ExtractFilePath(fileName))),
      Ini_(std::make_unique<TExIniFile>(fileName)),
      System_(system) {
  ReadMain();
  const std::int32_t count = std::min(ProgCount_, MaxEntries);
  for (std::int32_t n = 1; n <= count; ++n) {
    Items_.push_back(std::make_unique<TMenuEntry>());
    ReadEntry(n, *Items_.back());
  }
  Encoding_ = Ini_->Encoding();
}

void TMenu::ReadMain() {
  Background_ = Dir_ + Ini_->ReadString("Main", "Background", "menu.bmp");
  if (!Ini_->ReadString("Main", "Icon", "").empty()) {
    Icon_ = Dir_ + Ini_->ReadString("Main", "Icon", "");
  }
  AppName_ = Ini_->ReadString("Main", "AppName", "");
  AppTaskName_ = Ini_->ReadString("Main", "AppTaskName", "");
  ProgCount_ = Ini_->ReadInteger("Main", "ProgCount", 1);
  Scale_ = ParseScale(Ini_->ReadString("Main", "Scale", ""));
}

void TMenu::ReadEntry(std::int32_t number, TMenuEntry& entry) {
  const std::string section = "Prog_" + std::to_string(number);
  entry.X = Ini_->ReadInteger(section, "X", 0);
  entry.Y = Ini_->ReadInteger(section, "Y", 0);
  entry.Width = Ini_->ReadInteger(section, "Width", 0);
  entry.Height = Ini_->ReadInteger(section, "Height", 0);
  entry.ButtonText = Ini_->ReadString(section, "ButtonText", "");
  Ini_->ReadFont(section, "FontInfo", entry.Font);
  entry.HighlightColor = Ini_->ReadColor(section, "HighlightColor", entry.HighlightColor);
  entry.TopContourColor = Ini_->ReadColor(section, "TopContourColor", entry.TopContourColor);
  entry.BottomContourColor =
      Ini_->ReadColor(section, "BottomContourColor", entry.BottomContourColor);
  entry.ExePath = Dir_ + ReadSystemString(section, "ExePath");
  entry.ExeCommandLine = ReadSystemString(section, "ExeCommandLine");
  entry.PreRunMessage = Ini_->ReadString(section, "PreRunMessage", "");
  entry.AfterRunMessage = Ini_->ReadString(section, "AfterRunMessage", "");
  entry.TerminateAfterStart = Ini_->ReadBool(section, "TerminateAfterStart", true);
  entry.Visible =
      Ini_->ReadBool(section, std::string("Visible") + MenuSystemKeySuffix(System_), true);
}

// A key present with an empty value counts: an empty command line for one system only.
std::string TMenu::ReadSystemString(const std::string& section,
                                          const std::string& key) const {
  const std::string chosen =
      ChooseSystemKey(key, MenuSystemKeySuffix(System_),
                      [&](const std::string& name) { return Ini_->ValueExists(section, name); });
  return Ini_->ReadString(section, chosen, "");
}

const TMenuEntry* TMenu::Item(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= Items_.size()) return nullptr;
  return Items_[static_cast<std::size_t>(index)].get();
}
