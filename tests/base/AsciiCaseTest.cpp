/*
 * Tests the ASCII-only case helpers on single characters and on strings, and the equality and
 * suffix tests that ignore ASCII case, each against a table of rows.
 */
#include "base/AsciiCase.h"

#include <gtest/gtest.h>

// Code-page bytes past ASCII keep their case: 0xC0 is "A grave" in cp1252 and a different
// letter in cp1251, and 0xE0/0xC0 differ by the same 0x20 as ASCII letters do.
TEST(AsciiCase, ChangesAndRecognisesOnlyAsciiLetters) {
  struct Row {
    char c, lower, upper;
    bool letter;
  };
  // '@' and '[' sit just outside 'A'..'Z', and '`' and '{' just outside 'a'..'z', so a range check
  // that is off by one fails on these rows.
  const Row rows[] = {
      {'A', 'a', 'A', true},  {'Z', 'z', 'Z', true},           {'a', 'a', 'A', true},
      {'z', 'z', 'Z', true},  {'@', '@', '@', false},          {'[', '[', '[', false},
      {'`', '`', '`', false}, {'{', '{', '{', false},          {'0', '0', '0', false},
      {'.', '.', '.', false}, {'\xC0', '\xC0', '\xC0', false}, {'\xE0', '\xE0', '\xE0', false},
  };
  for (const Row& row : rows) {
    // The character is streamed as a number because some rows hold bytes that do not print.
    EXPECT_EQ(LowerAscii(row.c), row.lower) << static_cast<int>(row.c);
    EXPECT_EQ(UpperAscii(row.c), row.upper) << static_cast<int>(row.c);
    EXPECT_EQ(IsAsciiLetter(row.c), row.letter) << static_cast<int>(row.c);
  }
  EXPECT_EQ(LowerAscii("Prog_1.ExePath\xC0Z"), "prog_1.exepath\xC0z");
  std::string text = "[";
  AppendLowerAscii(text, "MAIN");
  EXPECT_EQ(text, "[main");
}

TEST(AsciiCase, ComparesAndMatchesEndingsIgnoringAsciiCase) {
  struct Row {
    const char* a;
    const char* b;
    bool equal, endsWith;
  };
  // A suffix longer than the text, as ".exe" against "exe", gives false. So does a text that only
  // begins with the other, as "Defaults" against "default".
  const Row rows[] = {
      {"clBtnFace", "CLBTNFACE", true, true},
      {"Default", "default", true, true},
      {"", "", true, true},
      {"Setup.EXE", ".exe", false, true},
      {"setup.exe", "SETUP.EXE", true, true},
      {"exe", ".exe", false, false},
      {"a.ex", ".exe", false, false},
      {"\xC0.ico", "\xE0.ico", false, false},
      {"@", "`", false, false},
      {"Defaults", "default", false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(row.a, row.b), row.equal) << row.a << " / " << row.b;
    EXPECT_EQ(EndsWithIgnoringAsciiCase(row.a, row.b), row.endsWith) << row.a << " / " << row.b;
  }
  // This compiles only if EqualsIgnoringAsciiCase can be evaluated in a constant expression.
  static_assert(EqualsIgnoringAsciiCase("RUSSIAN_CHARSET", "russian_charset"));
}
