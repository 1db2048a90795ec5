#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// 8-bit text meets Unicode here: the code page of each font character set, the system code
// page, and the switch that makes every string of the process UTF-8 (a menu file that starts
// with a UTF-8 byte order mark).

inline constexpr int CP_UTF8 = 65001;
inline constexpr int CP_SYMBOL = 42;  // bytes map to the symbol fonts' U+F0xx range

// The code page that a font character set names; DEFAULT_CHARSET (1) and unknown character
// sets give the system code page.
int CodePageOfCharset(std::uint8_t charset);

// The Windows code page of a locale name such as "ru_RU.UTF-8" or "pl": by its language
// (and for Chinese its territory); 1252 for anything else.
int CodePageOfLocale(std::string_view locale);

// The system code page: the one a test pinned, else the current platform's.
int SystemCodePage();
// Tests pin it; 0 returns to the locale's.
void SetSystemCodePage(int codePage);

// While on, all 8-bit text is UTF-8 whatever a font's character set says.
void SetTextIsUtf8(bool on);
bool TextIsUtf8();

// Sets the switch for the scope's life (text measured for a menu other than the one shown),
// then restores it.
class TextIsUtf8Scope {
 public:
  explicit TextIsUtf8Scope(bool on) : Previous_(TextIsUtf8()) { SetTextIsUtf8(on); }
  ~TextIsUtf8Scope() { SetTextIsUtf8(Previous_); }
  TextIsUtf8Scope(const TextIsUtf8Scope&) = delete;
  TextIsUtf8Scope& operator=(const TextIsUtf8Scope&) = delete;

 private:
  bool Previous_;
};

// What the process's 8-bit strings are in: UTF-8 while TextIsUtf8, else the system code page.
int TextCodePage();
// Whether byte starts a double-byte character in the text code page (the system's table).
bool IsTextLeadByte(unsigned char byte);
// What a font's text is in: UTF-8 while TextIsUtf8, else its character set's code page.
int FontTextCodePage(std::uint8_t charset);

// The capital or small form of a letter of any script, by the current platform's tables;
// any other character, and every character while no platform is current, is its own.
char32_t UpperCharacter(char32_t c);
char32_t LowerCharacter(char32_t c);

// A path of the process's 8-bit text as the file system names it (the current platform's
// rule; the bytes themselves while no platform is current).
std::filesystem::path FileSystemPath(const std::string& path);

// Paths are in the platform's path code page (UTF-8 on Windows), a menu's values in its own
// encoding: a value in codePage as a path to join to a folder, and a path as text in codePage
// for a message (the current platform's rule; the bytes themselves while none is current).
std::string PathOfText(std::string_view text, int codePage);
std::string TextOfPath(std::string_view path, int codePage);

// The language hint for choosing a face that has a character set's glyphs ("ru", "ja", ...).
std::string LanguageOfCharset(std::uint8_t charset);
