/*
 * Turns a path written for Windows into one that names an existing entry on a case-sensitive file
 * system. ResolvePath first changes every "\" to "/" and returns the path at once when it is empty
 * or exists as written. Otherwise MatchEachComponent walks the components from left to right. For
 * each one, MatchComponent tries the name as written, then the names CaseVariants finds in that
 * folder, and the path is rebuilt from the matches. If any component has no match, the path as
 * written is returned. SetCurrentDir resolves its path before calling chdir.
 */
#include "platform/posix/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string WithForwardSlashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::path(path), error);
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return fs::is_directory(fs::path(path), error);
}

// Only ASCII letters fold, so bytes of a multibyte UTF-8 letter pass unchanged and "Ä" does not
// match "ä".
char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(x) == FoldCase(y);
         });
}

// Empty components are dropped, so "/a//b/" gives {"a", "b"}, and MatchEachComponent restores the
// leading and trailing "/". The loop runs while start <= size so that the text after the last "/"
// is taken.
std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// The names in `directory` equal to `name` but for case, in byte order.
std::vector<std::string> CaseVariants(const std::string& directory, const std::string& name) {
  std::vector<std::string> variants;
  std::error_code error;
  // An empty directory stands for the current one. A folder that cannot be opened or read sets
  // error and ends the loop with the variants found so far.
  fs::directory_iterator entry(directory.empty() ? fs::path(".") : fs::path(directory), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::string candidate = entry->path().filename().string();
    if (EqualIgnoringCase(candidate, name)) variants.push_back(std::move(candidate));
  }
  // Byte order puts uppercase first, so "DATA" comes before "Data", which comes before "data".
  std::sort(variants.begin(), variants.end());
  return variants;
}

// The existing name in `directory` for `name`: itself when it exists, else its first case
// variant; a directory only when `needDirectory`.
std::optional<std::string> MatchComponent(const std::string& directory, const std::string& name,
                                          bool needDirectory) {
  auto fits = [&](const std::string& candidate) {
    // directory is empty or ends with "/", so plain concatenation forms the path.
    const std::string full = directory + candidate;
    return needDirectory ? IsDirectory(full) : Exists(full);
  };
  // "." and ".." pass as written, because a directory listing never contains them.
  if (name == "." || name == ".." || fits(name)) return name;
  for (const std::string& variant : CaseVariants(directory, name)) {
    if (fits(variant)) return variant;
  }
  return std::nullopt;
}

std::optional<std::string> MatchEachComponent(const std::string& written) {
  const std::vector<std::string> components = SplitComponents(written);
  // A leading "/" keeps an absolute path absolute; the loop then appends "/" after every component
  // but the last.
  std::string resolved = written.starts_with('/') ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    // A component must be a directory when more components follow it or the written path ends with
    // "/". For "Setup/SETUP.EXE", "Setup" must be a directory, while "SETUP.EXE" may be any entry.
    const bool needDirectory = !last || written.ends_with('/');
    const std::optional<std::string> match = MatchComponent(resolved, components[i], needDirectory);
    if (!match) return std::nullopt;
    resolved += *match;
    if (!last) resolved += '/';
  }
  // Restores the trailing slash, so "DATA/" becomes "data/". For "/" alone there are no
  // components, resolved is already "/", and nothing is added.
  if (written.ends_with('/') && !resolved.ends_with('/')) resolved += '/';
  return resolved;
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  std::string written = WithForwardSlashes(path);
  // When the whole path exists as written, no folder is listed.
  if (written.empty() || Exists(written)) return written;
  return MatchEachComponent(written).value_or(written);
}

bool SetCurrentDir(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  // Empty input resolves to an empty string, which fails here without calling chdir.
  return !resolved.empty() && chdir(resolved.c_str()) == 0;
}
