/*
 * Splits the folder off a path and gives a folder text a closing separator. The Windows rules take
 * an optional lead-byte test that keeps double-byte characters whole; the POSIX rules need none.
 * ExtractFilePath and NormalDir pick one rule set at compile time.
 */
#include "profile/Paths.h"

#include "base/AsciiCase.h"
#include "platform/CodePage.h"

namespace {

// The offset where the last character of text starts, double-byte characters kept whole.
std::size_t LastCharacterStart(std::string_view text, TLeadByteTest isLeadByte) {
  // A byte alone can't tell whether it is a trailing byte, so the walk starts at the front and
  // steps over whole characters.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    start = i;
    const bool lead = isLeadByte != nullptr && isLeadByte(static_cast<unsigned char>(text[i]));
    // A lead byte that is the text's last byte counts as a character of its own.
    i += lead && i + 1 < text.size() ? 2 : 1;
  }
  return start;
}

bool IsPosixSeparator(char c) {
  return c == '/' || c == '\\';
}

// The system's file calls take "/" for "\" too, so a folder ends at either.
bool IsWinSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

std::string WinExtractFilePath(std::string_view path, TLeadByteTest isLeadByte) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < path.size();) {
    const bool lead = isLeadByte != nullptr && isLeadByte(static_cast<unsigned char>(path[i]));
    if (lead && i + 1 < path.size()) {
      i += 2;
      continue;
    }
    // ":" also ends the folder part, so "C:\dir\file" gives "C:\dir\" and "C:file" gives "C:".
    if (IsWinSeparator(path[i]) || path[i] == ':') end = i + 1;
    ++i;
  }
  return std::string(path.substr(0, end));
}

std::string WinNormalDir(std::string_view dir, TLeadByteTest isLeadByte) {
  if (dir.empty()) return {};
  const std::size_t last = LastCharacterStart(dir, isLeadByte);
  // When the last character is double-byte, its trailing byte is never taken for a separator, so
  // "\" is appended.
  const bool singleByteLast = last == dir.size() - 1;
  if (singleByteLast && (dir[last] == ':' || IsWinSeparator(dir[last]))) return std::string(dir);
  // A single letter such as "C" becomes "C:\", while a single digit only gets "\".
  if (dir.size() == 1 && IsAsciiLetter(dir[0])) return std::string(dir) + ":\\";
  return std::string(dir) + "\\";
}

std::string PosixExtractFilePath(std::string_view path) {
  // For example, "a/b\c" gives "a/b\", and a name with no separator gives empty.
  const std::size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos) return {};
  return std::string(path.substr(0, last + 1));
}

std::string PosixNormalDir(std::string_view dir) {
  if (dir.empty() || IsPosixSeparator(dir.back())) return std::string(dir);
  return std::string(dir) + "/";
}

#ifdef _WIN32
// Paths are UTF-8, whose bytes of other characters are never a separator.
std::string ExtractFilePath(std::string_view path) {
  return WinExtractFilePath(path);
}
std::string NormalDir(std::string_view dir) {
  return WinNormalDir(dir);
}
#else
std::string ExtractFilePath(std::string_view path) {
  return PosixExtractFilePath(path);
}
std::string NormalDir(std::string_view dir) {
  return PosixNormalDir(dir);
}
#endif
