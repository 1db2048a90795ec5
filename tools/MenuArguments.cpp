/*
 * Parses the words of the menu-reading commands and turns a path into its menu file. The parser
 * walks the words once, and each option consumes the word after it. The file-system helpers go
 * through Platform::Current(), so a current platform must be set before they run.
 */
#include "MenuArguments.h"

#include <charconv>
#include <filesystem>

#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "profile/KeyChoice.h"
#include "profile/Paths.h"

namespace {

std::optional<int> PositiveNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Zero, negatives and trailing characters all fail: "0" and "96dpi" give nothing.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

std::optional<TMenuSystem> SystemNamed(const std::string& name) {
  if (name == "linux") return msLinux;
  if (name == "windows") return msWindows;
  return std::nullopt;
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  // The path is resolved by the host first. The error_code overload does not throw, and any error
  // counts as not a directory.
  return std::filesystem::is_directory(FileSystemPath(Platform::Current().Host().ResolvePath(path)),
                                       error);
}

}  // namespace

std::optional<MenuArguments> ParseMenuArguments(const std::vector<std::string>& args,
                                                bool allowJson, bool allowSystem) {
  MenuArguments options;
  bool havePath = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dpi") {
      // A value option as the last word is a usage error.
      if (i + 1 >= args.size()) return std::nullopt;
      const std::optional<int> dpi = PositiveNumber(args[++i]);
      if (!dpi) return std::nullopt;
      options.PixelsPerInch = *dpi;
      options.PixelsPerInchGiven = true;
    } else if (args[i] == "--lang") {
      if (i + 1 >= args.size()) return std::nullopt;
      const std::optional<std::string> tag = LanguageArgument(args[++i]);
      if (!tag) return std::nullopt;
      options.Language = *tag;
    } else if (allowJson && args[i] == "--json") {
      options.Json = true;
    } else if (allowSystem && args[i] == "--system") {
      if (i + 1 >= args.size()) return std::nullopt;
      const std::optional<TMenuSystem> system = SystemNamed(args[++i]);
      if (!system) return std::nullopt;
      options.System = *system;
    } else if (!havePath && !args[i].empty() && args[i][0] != '-') {
      options.Path = args[i];
      havePath = true;
    } else {
      return std::nullopt;
    }
  }
  // No path is a usage error, even if every option was valid.
  if (!havePath) return std::nullopt;
  return options;
}

std::optional<std::string> LanguageArgument(const std::string& text) {
  if (!IsLanguageTag(text)) return std::nullopt;
  return text;
}

void UseLanguage(const std::string& tag) {
  ChooseReaderLanguage(tag);
}

std::string MenuFileName(const std::string& path) {
  if (!IsDirectory(path)) return path;
  // A directory gets menu.sfa after NormalDir. Any other path, existing or not, comes back
  // unchanged.
  return NormalDir(path) + "menu.sfa";
}

bool ExistsOnDisk(const std::string& path) {
  const HostServices& host = Platform::Current().Host();
  // Existence is asked of the host through the resolved path; any status at all counts as
  // existing.
  return host.QueryFileStatus(host.ResolvePath(path)).has_value();
}
