/*
 * Builds the text of an autorun.inf. The open key always names the Windows launcher. The icon key
 * uses the menu's own icon only if it is a relative path inside the menu folder that resolves to
 * an existing file that is not a PNG; otherwise it falls back to the launcher. A label, if any, is
 * quoted when it has blanks at either end. The text stays as plain bytes for teAnsi or all-ASCII
 * content; otherwise it is turned from UTF-8 into UTF-16 little-endian after a byte-order mark.
 */
#include "pack/AutorunInf.h"

#include <algorithm>
#include <fstream>

#include "pack/LauncherLookup.h"
#include "platform/CodePage.h"
#include "platform/Platform.h"
#include "platform/png/Png.h"

namespace fs = std::filesystem;

namespace {

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The profile reader drops blanks around a value but keeps them inside matching quotes.
std::string ProfileValue(const std::string& value) {
  // "My Disc" stays as it is, while " My Disc" gets quotes so its leading blank survives.
  if (value.empty() || (value.front() != ' ' && value.back() != ' ')) return value;
  return "\"" + value + "\"";
}

std::string Utf16LittleEndian(const std::u32string& text) {
  std::string out;
  const auto put = [&out](char32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>((unit >> 8) & 0xFF);
  };
  for (char32_t c : text) {
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, giving the pair 0xD83D and 0xDE00.
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// A relative path without a drive and without a step up.
bool StaysInside(const std::string& path) {
  if (path.empty() || path.front() == '\\' || path.find(':') != std::string::npos) return false;
  // Wrapping the path in backslashes finds ".." as a whole step anywhere, at the ends included:
  // "..\a" fails while "a\..b" passes.
  return ("\\" + path + "\\").find("\\..\\") == std::string::npos;
}

// The system shows a drive's icon from an icon file or a program, never from a PNG file.
bool IsPngFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char start[8] = {};
  in.read(start, sizeof start);
  // gcount gives the bytes really read, so a file shorter than eight bytes is judged on what it
  // has.
  return IsPng(reinterpret_cast<const std::uint8_t*>(start), static_cast<std::size_t>(in.gcount()));
}

}  // namespace

std::string AutorunInfIcon(const std::string& menuIcon, const fs::path& menuDir) {
  std::string icon = menuIcon;
  // StaysInside looks only at backslashes, so slashes are turned first, and this same form is what
  // the key holds.
  std::replace(icon.begin(), icon.end(), '/', '\\');
  if (StaysInside(icon)) {
    const std::string found = Platform::Current().Host().ResolvePath(menuDir.string() + "/" + icon);
    std::error_code error;
    // With an error_code, a missing or unreadable path does not throw and just counts as not a
    // regular file.
    if (fs::is_regular_file(FileSystemPath(found), error) && !IsPngFile(FileSystemPath(found))) {
      return icon;
    }
  }
  return LauncherFileName(LauncherSystem::Windows);
}

std::string AutorunInfText(const AutorunInf& inf) {
  std::string text = "[autorun]\r\nopen=" + std::string(LauncherFileName(LauncherSystem::Windows)) +
                     "\r\nicon=" + inf.Icon + "\r\n";
  if (!inf.Label.empty()) text += "label=" + ProfileValue(inf.Label) + "\r\n";
  if (inf.Encoding == teAnsi || IsAscii(text)) return text;
  return "\xFF\xFE" + Utf16LittleEndian(Platform::Current().Host().DecodeText(text, CP_UTF8));
}
