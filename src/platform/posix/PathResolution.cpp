/*
 * Turns a path written Windows-style into one that exists on a case-sensitive file system.
 * Backslashes become slashes and dots are settled by text; when the result does not exist, each
 * component is matched in turn against its folder's entries, ignoring case and, in an 8-bit menu,
 * trying the UTF-8 spelling too. Between OpenFolderListings and CloseFolderListings each folder's
 * listing is kept and shared by all threads under one mutex, so repeated lookups read a folder
 * once; outside that window each lookup reads the folder again.
 */
#include "platform/posix/PathResolution.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "base/Utf8.h"
#include "platform/CodePage.h"
#include "platform/posix/CodePageConversion.h"

namespace posix {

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

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // Empty components are dropped: "/a//b/" gives "a" and "b".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// The path with "." and "name/.." taken out by its text alone, as Windows does: "a/../b" is
// "b" whatever "a" is, even a link or nothing. ".." at the root stays there.
std::string Lexical(const std::string& path) {
  if (path.empty()) return path;
  const bool absolute = path.starts_with('/');
  const std::vector<std::string> components = SplitComponents(path);
  // "a/." and "a/.." name folders, as "a/" does.
  const bool folder =
      path.ends_with('/') ||
      (!components.empty() && (components.back() == "." || components.back() == ".."));
  std::vector<std::string> kept;
  for (const std::string& component : components) {
    if (component == ".") continue;
    // A ".." cancels the name before it unless that name is itself a kept "..", so "../../a" keeps
    // both.
    if (component == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
      continue;
    }
    // At the root a ".." has nothing to leave and is dropped: "/../a" gives "/a".
    if (component == ".." && absolute) continue;
    kept.push_back(component);
  }
  std::string result = absolute ? "/" : "";
  for (const std::string& component : kept) result += component + '/';
  // When everything cancels, "a/.." gives "./"; "a/x/.." keeps "a/".
  if (result.empty()) return folder ? "./" : ".";
  if (!folder && result != "/") result.pop_back();
  return result;
}

char32_t DecodeUtf8Sequence(std::string_view sequence) {
  constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // Expects a whole sequence of 1 to 4 bytes: for C3 A9, C3 & 0x1F is 3, and (3 << 6) | 0x29 is
  // 0xE9.
  char32_t c = static_cast<unsigned char>(sequence[0]) & LeadBits[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i)
    c = (c << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return c;
}

// A name with every letter of every script in capitals, read as UTF-8, the file system's
// encoding. A byte that is no part of a character stays itself, apart from every character.
std::u32string CaseKey(std::string_view name) {
  std::u32string key;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = Utf8SequenceLength(name, i);
    if (length == 0) {
      // Such a byte maps above the last code point, to 0x110000 plus its value, so it can never
      // equal a real character's key.
      key += static_cast<char32_t>(0x110000 + static_cast<unsigned char>(name[i++]));
      continue;
    }
    key += UnicodeUpper(DecodeUtf8Sequence(name.substr(i, length)));
    i += length;
  }
  return key;
}

// A name as the menu wrote it and, in an 8-bit menu, the same characters in UTF-8.
std::vector<std::string> Spellings(const std::string& name) {
  std::vector<std::string> spellings{name};
  const int codePage = TextCodePage();
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
  // Only a non-ASCII name in a code page other than UTF-8 gains a second spelling, and only when
  // the conversion changes its bytes.
  if (codePage == CP_UTF8 || ascii) return spellings;
  std::string utf8 = EncodeText(DecodeText(name, codePage), CP_UTF8);
  if (utf8 != name) spellings.push_back(std::move(utf8));
  return spellings;
}

// A folder's names by their case key.
using FolderListing = std::unordered_map<std::u32string, std::vector<std::string>>;

// Open counts the windows now open; Kept maps each folder as written to its listing and is emptied
// when Open returns to zero. Reads is atomic because unkept reads run outside the lock.
struct FolderListings {
  std::mutex Lock;
  int Open = 0;
  std::unordered_map<std::string, FolderListing> Kept;
  std::atomic<std::size_t> Reads{0};
};

FolderListings& Listings() {
  static FolderListings listings;
  return listings;
}

FolderListing ReadFolder(const std::string& directory) {
  ++Listings().Reads;
  FolderListing listing;
  std::error_code error;
  fs::directory_iterator entry(directory.empty() ? fs::path(".") : fs::path(directory), error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::string name = entry->path().filename().string();
    listing[CaseKey(name)].push_back(std::move(name));
  }
  return listing;
}

// The names in `directory` equal to one of `spellings` but for case, in byte order.
std::vector<std::string> CaseVariants(const std::string& directory,
                                      const std::vector<std::string>& spellings) {
  FolderListings& listings = Listings();
  std::unique_lock lock(listings.Lock);
  FolderListing unkept;
  const FolderListing* listing = &unkept;
  // With a window open the folder is read under the lock and kept; otherwise the lock is let go
  // before reading, so threads can read folders side by side.
  if (listings.Open > 0) {
    auto kept = listings.Kept.find(directory);
    if (kept == listings.Kept.end())
      kept = listings.Kept.emplace(directory, ReadFolder(directory)).first;
    listing = &kept->second;
  } else {
    lock.unlock();
    unkept = ReadFolder(directory);
  }
  std::vector<std::string> variants;
  for (const std::string& spelling : spellings) {
    const auto names = listing->find(CaseKey(spelling));
    if (names != listing->end())
      variants.insert(variants.end(), names->second.begin(), names->second.end());
  }
  // Several spellings can hit the same names, so duplicates are removed; byte order makes the
  // first variant tried the same each time.
  std::sort(variants.begin(), variants.end());
  variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
  return variants;
}

// The existing name in `directory` for `name`: one of its spellings when that exists, else
// the first case variant of them; a directory only when `needDirectory`.
std::optional<std::string> MatchComponent(const std::string& directory, const std::string& name,
                                          bool needDirectory) {
  auto fits = [&](const std::string& candidate) {
    const std::string full = directory + candidate;
    return needDirectory ? IsDirectory(full) : Exists(full);
  };
  // ".." passes through unmatched; after Lexical it can only stand at the start of a relative
  // path.
  if (name == "..") return name;
  const std::vector<std::string> spellings = Spellings(name);
  // An exact spelling is tried before any case variant, so a name that exists as written wins.
  for (const std::string& spelling : spellings) {
    if (fits(spelling)) return spelling;
  }
  for (const std::string& variant : CaseVariants(directory, spellings)) {
    if (fits(variant)) return variant;
  }
  return std::nullopt;
}

std::optional<std::string> MatchEachComponent(const std::string& written) {
  const std::vector<std::string> components = SplitComponents(written);
  std::string resolved = written.starts_with('/') ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    // Each component but the last must be a folder, and the last too when the path ends with a
    // slash.
    const bool needDirectory = !last || written.ends_with('/');
    const std::optional<std::string> match = MatchComponent(resolved, components[i], needDirectory);
    // One component that matches nothing fails the whole path.
    if (!match) return std::nullopt;
    resolved += *match;
    if (!last) resolved += '/';
  }
  if (written.ends_with('/') && !resolved.ends_with('/')) resolved += '/';
  return resolved;
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  const std::string written = Lexical(WithForwardSlashes(path));
  // A path that exists as written reads no folder; when matching fails, the lexical path is
  // returned as it is.
  if (written.empty() || Exists(written)) return written;
  return MatchEachComponent(written).value_or(written);
}

void OpenFolderListings() {
  const std::lock_guard lock(Listings().Lock);
  ++Listings().Open;
}

void CloseFolderListings() {
  const std::lock_guard lock(Listings().Lock);
  // The kept listings are dropped only when the last open window closes, so nested windows share
  // them.
  if (--Listings().Open == 0) Listings().Kept.clear();
}

std::size_t FolderListingReads() {
  return Listings().Reads;
}

bool SetCurrentDir(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  return !resolved.empty() && chdir(resolved.c_str()) == 0;
}

}  // namespace posix
