// autorun-tool pack MENU_DIR OUT_DIR [--force] [--linux-launcher FILE] [--windows-launcher FILE]
// [--dpi N]: the root of a stick or disc for both systems.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "pack/Pack.h"
#include "platform/HostServices.h"

namespace {

// Flags and the two folders may come in any order. A flag that needs a value but comes last fails,
// and so do a third folder, an unknown dash argument and an empty argument. Example: "menu out
// --dpi 120" gives MenuDir "menu", OutDir "out" and PixelsPerInch 120.
std::optional<PackRequest> ParsePackArguments(const std::vector<std::string>& args) {
  PackRequest request;
  std::vector<std::string> folders;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--force") {
      request.Force = true;
    } else if (arg == "--linux-launcher" && hasValue) {
      request.LinuxLauncher = args[++i];
    } else if (arg == "--windows-launcher" && hasValue) {
      request.WindowsLauncher = args[++i];
    } else if (arg == "--dpi" && hasValue) {
      const std::string& text = args[++i];
      const auto [end, error] =
          std::from_chars(text.data(), text.data() + text.size(), request.PixelsPerInch);
      // from_chars must use up the whole text and give a positive number, so "96dpi", "0" and "-5"
      // all end the parse.
      if (error != std::errc() || end != text.data() + text.size() || request.PixelsPerInch <= 0) {
        return std::nullopt;
      }
    } else if (!arg.empty() && arg[0] != '-' && folders.size() < 2) {
      folders.push_back(arg);
    } else {
      return std::nullopt;
    }
  }
  if (folders.size() != 2) return std::nullopt;
  request.MenuDir = folders[0];
  request.OutDir = folders[1];
  return request;
}

void Write(const std::string& text, std::FILE* stream) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

int PackCommand(const std::vector<std::string>& args) {
  std::optional<PackRequest> request = ParsePackArguments(args);
  if (!request) return UsageError(PackUsage);
  // The launchers are looked for beside this program's own file.
  const std::string tool = NewHostServices()->ExecutablePath();
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so ToolDir is empty;
  // otherwise the trailing separator is kept, as in "/opt/t/autorun-tool" giving "/opt/t/".
  request->ToolDir = tool.substr(0, tool.find_last_of("/\\") + 1);
  const PackReport report = PackMenu(*request);
  Write(report.Out, stdout);
  // stdout is flushed before the error text is written, so on a shared terminal the report's
  // normal output shows first.
  std::fflush(stdout);
  Write(report.Err, stderr);
  return report.Status;
}
