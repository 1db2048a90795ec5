/*
 * Maps font character sets, locale names and the system to code pages and language hints, and
 * keeps the process's two text switches. The table lookups are linear scans, and anything a table
 * lacks falls back to the system code page. That is a pinned value, else the current platform's,
 * else 1252 when no platform is current. The pin and the UTF-8 switch live in a TextState held by
 * the current ProcessContext. The path and case helpers pass to the current platform's host when
 * there is one, and otherwise return their input unchanged.
 */
#include "platform/CodePage.h"

#include <array>

#include "base/ProcessContext.h"
#include "platform/Platform.h"

namespace {

// One row per font character set: its code page, and the language hint LanguageOfCharset returns.
struct CharsetCodePage {
  std::uint8_t Charset;
  int CodePage;
  const char* Language;
};

// DEFAULT_CHARSET is not listed: it follows the system code page.
constexpr std::array<CharsetCodePage, 18> CharsetTable{{
    {0, 1252, "en"},
    {2, CP_SYMBOL, "en"},
    {77, 10000, "en"},
    {128, 932, "ja"},
    {129, 949, "ko"},
    {130, 1361, "ko"},
    {134, 936, "zh-cn"},
    {136, 950, "zh-tw"},
    {161, 1253, "el"},
    {162, 1254, "tr"},
    {163, 1258, "vi"},
    {177, 1255, "he"},
    {178, 1256, "ar"},
    {186, 1257, "lt"},
    {204, 1251, "ru"},
    {222, 874, "th"},
    {238, 1250, "pl"},
    {255, 437, "en"},
}};

struct LanguageCodePage {
  const char* Language;
  int CodePage;
};

constexpr std::array<LanguageCodePage, 30> LanguageTable{{
    {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251},
    {"kk", 1251}, {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250},
    {"hr", 1250}, {"ro", 1250}, {"sq", 1250}, {"bs", 1250}, {"el", 1253}, {"tr", 1254},
    {"az", 1254}, {"he", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"et", 1257},
    {"lv", 1257}, {"lt", 1257}, {"vi", 1258}, {"th", 874},  {"ja", 932},  {"ko", 949},
}};

// The per-process state behind SetSystemCodePage and SetTextIsUtf8; a pin of zero means none.
struct TextState {
  int PinnedSystemCodePage = 0;
  bool Utf8 = false;
};

TextState& Text() {
  return ProcessContext::Current().Get<TextState>();
}

}  // namespace

int CodePageOfCharset(std::uint8_t charset) {
  for (const auto& row : CharsetTable) {
    if (row.Charset == charset) return row.CodePage;
  }
  return SystemCodePage();
}

std::string LanguageOfCharset(std::uint8_t charset) {
  for (const auto& row : CharsetTable) {
    if (row.Charset == charset) return row.Language;
  }
  // A charset outside the table takes the language of the first row with the system code page:
  // with 1251 the 204 row gives "ru". The symbol row (charset 2) is never matched this way.
  const int system = SystemCodePage();
  for (const auto& row : CharsetTable) {
    if (row.Charset != 2 && row.CodePage == system) return row.Language;
  }
  return "en";
}

int CodePageOfLocale(std::string_view locale) {
  // The language is what comes before the first of _ . @ -, so "ru_RU.UTF-8" gives "ru"; an empty
  // locale gives an empty language, which no row matches, so 1252.
  const std::string_view language = locale.substr(0, locale.find_first_of("_.@-"));
  if (language == "zh") {
    // Only Chinese looks at the territory, searched anywhere in the name: "zh_TW.UTF-8" gives 950,
    // "zh_CN" gives 936.
    const bool traditional = locale.find("TW") != std::string_view::npos ||
                             locale.find("HK") != std::string_view::npos ||
                             locale.find("MO") != std::string_view::npos;
    return traditional ? 950 : 936;
  }
  for (const auto& row : LanguageTable) {
    if (language == row.Language) return row.CodePage;
  }
  return 1252;
}

int SystemCodePage() {
  // A nonzero pin wins over the platform's ANSI code page.
  if (const int pinned = Text().PinnedSystemCodePage) return pinned;
  return Platform::HasCurrent() ? Platform::Current().Host().AnsiCodePage() : 1252;
}

void SetSystemCodePage(int codePage) {
  Text().PinnedSystemCodePage = codePage;
}

void SetTextIsUtf8(bool on) {
  Text().Utf8 = on;
}
bool TextIsUtf8() {
  return Text().Utf8;
}
int TextCodePage() {
  return TextIsUtf8() ? CP_UTF8 : SystemCodePage();
}
std::filesystem::path FileSystemPath(const std::string& path) {
  return Platform::HasCurrent() ? Platform::Current().Host().FileSystemPath(path)
                                : std::filesystem::path(path);
}
std::string PathOfText(std::string_view text, int codePage) {
  return Platform::HasCurrent() ? Platform::Current().Host().PathOfText(text, codePage)
                                : std::string(text);
}
std::string TextOfPath(std::string_view path, int codePage) {
  return Platform::HasCurrent() ? Platform::Current().Host().TextOfPath(path, codePage)
                                : std::string(path);
}
char32_t UpperCharacter(char32_t c) {
  return Platform::HasCurrent() ? Platform::Current().Host().UpperCharacter(c) : c;
}
char32_t LowerCharacter(char32_t c) {
  return Platform::HasCurrent() ? Platform::Current().Host().LowerCharacter(c) : c;
}
bool IsTextLeadByte(unsigned char byte) {
  return Platform::HasCurrent() && Platform::Current().Host().IsLeadByte(byte, TextCodePage());
}
// Unlike TextCodePage, this uses the font's own character set rather than the system code page
// when UTF-8 is off.
int FontTextCodePage(std::uint8_t charset) {
  return TextIsUtf8() ? CP_UTF8 : CodePageOfCharset(charset);
}
