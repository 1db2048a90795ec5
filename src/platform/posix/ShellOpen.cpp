#include "platform/posix/PosixHost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/posix/CommandLine.h"
#include "platform/posix/PathResolution.h"
#include "platform/posix/Spawn.h"

namespace posix {

namespace fs = std::filesystem;

namespace {

// Absolute, so that the program's own working directory cannot change what it names and an
// opener never takes a name starting with "-" for an option.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error);
  return error ? std::string() : absolute.string();
}

std::string ParentDirectory(const std::string& absolutePath) {
  return fs::path(absolutePath).parent_path().string();
}

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// Only absolute entries of PATH count: a relative one would let the directory the last
// launch made current (a disc's folder) decide which opener runs.
std::string FindInPath(const std::string& name) {
  const char* variable = std::getenv("PATH");
  const std::string path = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string directory = path.substr(start, end - start);
    if (directory.starts_with('/') && IsExecutableFile(directory + "/" + name)) {
      return directory + "/" + name;
    }
    start = end + 1;
  }
  return {};
}

std::vector<std::string> OpenerFor(const std::string& path) {
  if (std::string xdgOpen = FindInPath("xdg-open"); !xdgOpen.empty()) return {xdgOpen, path};
  if (std::string gio = FindInPath("gio"); !gio.empty()) return {gio, "open", path};
  return {};
}

// A tool that hangs must not hold the launcher's window for long.
constexpr std::chrono::seconds QueryLimit{5};

// The text after prefix on the first line that starts with it, to the line's end.
std::string LineValue(const std::string& text, std::string_view prefix) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.starts_with(prefix)) return std::string(line.substr(prefix.size()));
    start = end + 1;
  }
  return {};
}

std::string TrimBlanks(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<bool> XdgMimeHasHandler(const std::string& xdgMime, const std::string& path) {
  const auto type = CaptureOutput({xdgMime, "query", "filetype", path}, QueryLimit);
  if (!type || TrimBlanks(*type).empty()) return std::nullopt;
  const auto handler = CaptureOutput({xdgMime, "query", "default", TrimBlanks(*type)}, QueryLimit);
  if (!handler) return std::nullopt;
  return !TrimBlanks(*handler).empty();
}

// gio speaks the "C" locale's words here: "  standard::content-type: TYPE", then
// "Default application for ..." or "No default applications for ...", and the lists of
// "Registered applications:" and "Recommended applications:" when there are any.
std::optional<bool> GioHasHandler(const std::string& gio, const std::string& path) {
  const auto info = CaptureOutput({gio, "info", "-a", "standard::content-type", path}, QueryLimit);
  const std::string type = info ? TrimBlanks(LineValue(*info, "  standard::content-type:")) : "";
  if (type.empty()) return std::nullopt;
  const auto applications = CaptureOutput({gio, "mime", type}, QueryLimit);
  if (!applications) return std::nullopt;
  return applications->find("Default application for") != std::string::npos ||
         applications->find("Registered applications:") != std::string::npos ||
         applications->find("Recommended applications:") != std::string::npos;
}

std::vector<std::string> ProgramArgv(const std::string& path, std::string_view parameters) {
  std::vector<std::string> argv{path};
  for (std::string& argument : SplitCommandLine(parameters)) argv.push_back(std::move(argument));
  return argv;
}

}  // namespace

bool PosixHost::ShellOpen(std::string_view file, std::string_view parameters,
                          std::string_view directory) {
  const std::string resolved = ResolvePath(file);
  if (resolved.empty()) return false;
  const std::string path = AbsolutePath(resolved);
  struct stat status {};
  if (path.empty() || stat(path.c_str(), &status) != 0) return false;

  SpawnRequest request;
  request.Directory = directory.empty() ? ParentDirectory(path) : ResolvePath(directory);
  if (IsExecutableFile(path)) {
    request.Argv = ProgramArgv(path, parameters);
    request.FallbackArgv = OpenerFor(path);
  } else {
    request.Argv = OpenerFor(path);
    if (request.Argv.empty()) return false;
  }
  return SpawnDetached(request);
}

// The link stays one argument and starts with its scheme, so no opener takes it for an option.
bool PosixHost::OpenLink(std::string_view link) {
  SpawnRequest request;
  request.Argv = OpenerFor(std::string(link));
  if (request.Argv.empty()) return false;
  return SpawnDetached(request);
}

bool PosixHost::HasOpenHandler(std::string_view file) const {
  const std::string path = AbsolutePath(ResolvePath(file));
  if (path.empty()) return true;
  if (!FindInPath("xdg-open").empty()) {
    const std::string xdgMime = FindInPath("xdg-mime");
    return xdgMime.empty() || XdgMimeHasHandler(xdgMime, path).value_or(true);
  }
  if (const std::string gio = FindInPath("gio"); !gio.empty()) {
    return GioHasHandler(gio, path).value_or(true);
  }
  return false;
}

}  // namespace posix
