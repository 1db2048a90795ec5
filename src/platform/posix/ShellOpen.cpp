#include "platform/posix/ShellOpen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/posix/CommandLine.h"
#include "platform/posix/Paths.h"
#include "platform/posix/Spawn.h"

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

std::vector<std::string> ProgramArgv(const std::string& path, std::string_view parameters) {
  std::vector<std::string> argv{path};
  for (std::string& argument : SplitCommandLine(parameters)) argv.push_back(std::move(argument));
  return argv;
}

}  // namespace

bool ShellOpen(std::string_view file, std::string_view parameters, std::string_view directory) {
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
