/*
 * Checks the code page layer: which code page a charset or a locale maps to, byte text decoded to
 * and encoded from UTF-32, lead bytes of double-byte pages, and locale-free case changes. Tests
 * that change the system code page or the UTF-8 switch do so only while a ScopedProcess is alive,
 * since these settings are process-wide.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/posix/CodePageConversion.h"
#include "support/CaseRows.h"
#include "support/LeadByteRows.h"
#include "support/ScopedProcess.h"

using namespace posix;

TEST(CodePage, CharsetsNameTheirCodePages) {
  struct Row {
    std::uint8_t charset;
    int codePage;
  };
  const Row rows[] = {{0, 1252},   {2, CP_SYMBOL}, {77, 10000}, {128, 932},  {129, 949},
                      {130, 1361}, {134, 936},     {136, 950},  {161, 1253}, {162, 1254},
                      {163, 1258}, {177, 1255},    {178, 1256}, {186, 1257}, {204, 1251},
                      {222, 874},  {238, 1250},    {255, 437}};
  // Every listed charset maps to a fixed code page, whatever the system code page is.
  for (const Row& row : rows) EXPECT_EQ(CodePageOfCharset(row.charset), row.codePage);
  ScopedProcess process;
  SetSystemCodePage(1251);
  EXPECT_EQ(CodePageOfCharset(1), 1251);
  // Charsets 1 and 99 have no row in the table, so both follow the system code page set just
  // above, 1251.
  EXPECT_EQ(CodePageOfCharset(99), 1251);
  EXPECT_EQ(LanguageOfCharset(1), "ru");
}

TEST(CodePage, SystemCodePageFollowsTheLocaleLanguage) {
  struct Row {
    const char* locale;
    int codePage;
  };
  const Row rows[] = {
      {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251},      {"pl_PL.UTF-8", 1250}, {"cs", 1250},
      {"ja_JP.eucJP", 932},  {"ko_KR.UTF-8", 949}, {"zh_CN.UTF-8", 936},  {"zh_TW.UTF-8", 950},
      {"el_GR", 1253},       {"tr_TR", 1254},      {"he_IL", 1255},       {"ar_EG", 1256},
      {"lt_LT", 1257},       {"vi_VN", 1258},      {"th_TH", 874},        {"en_US.UTF-8", 1252},
      {"C", 1252},           {"", 1252},           {"de_DE@euro", 1252}};
  // Only the language part decides: "uk_UA" and "cs" need no encoding, "@euro" is ignored, and
  // "C", the empty locale and languages without their own page all give 1252.
  for (const Row& row : rows) EXPECT_EQ(CodePageOfLocale(row.locale), row.codePage) << row.locale;
}

TEST(CodePage, DecodesSingleByteCodePages) {
  EXPECT_EQ(DecodeText("\xCF\xF0\xE8", 1251), U"\u041F\u0440\u0438");
  EXPECT_EQ(DecodeText("\x80\xE9", 1252), U"\u20AC\u00E9");
  EXPECT_EQ(DecodeText("\xB9", 1250), U"\u0105");
  EXPECT_EQ(DecodeText("\xE1", 1253), U"\u03B1");
  EXPECT_EQ(DecodeText("\x8A", 10000), U"\u00E4");
  EXPECT_EQ(DecodeText("\xC9", 437), U"\u2554");
  EXPECT_EQ(DecodeText("\xA1", 874), U"\u0E01");
  // The last character is not lost to the combining-mark look-ahead.
  EXPECT_EQ(DecodeText("Vi\xEA\xF2t", 1258), U"Vi\u1EC7t");
  EXPECT_EQ(DecodeText("Vi\xEA", 1258), U"Vi\u00EA");
}

TEST(CodePage, DoubleByteCharactersAreDecodedWhole) {
  // Shift-JIS "ＭＳ" then an ASCII letter; the trail byte 0x6C alone would be "l".
  EXPECT_EQ(DecodeText("\x82\x6C\x82\x72x", 932), U"\uFF2D\uFF33x");
  // Each pair of bytes is one character in 936, 950 and 949.
  EXPECT_EQ(DecodeText("\xC4\xE3\xBA\xC3", 936), U"\u4F60\u597D");
  EXPECT_EQ(DecodeText("\xA7\x41", 950), U"\u4F60");
  EXPECT_EQ(DecodeText("\xB0\xA1", 949), U"\uAC00");
}

TEST(CodePage, UndecodableBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeText("a\x81z", 1252), U"a\uFFFDz");
  EXPECT_EQ(DecodeText("a\x82", 932), U"a\uFFFD");  // a lead byte at the end
  // Malformed UTF-8 gives one replacement character for each bad byte, here two.
  EXPECT_EQ(DecodeText("\xFF\xFE", CP_UTF8), U"\uFFFD\uFFFD");
}

TEST(CodePage, SymbolBytesMapToTheSymbolFontRange) {
  // Each byte b becomes U+F000 plus b: 'a' (0x61) gives U+F061, and 0xB7 gives U+F0B7.
  EXPECT_EQ(DecodeText("a\xB7", CP_SYMBOL), U"\uF061\uF0B7");
}

TEST(CodePage, Utf8SwitchChangesTheTextCodePage) {
  ScopedProcess process;
  SetSystemCodePage(1250);
  EXPECT_EQ(TextCodePage(), 1250);
  // The UTF-8 switch takes precedence over the system code page, which is still 1250.
  SetTextIsUtf8(true);
  EXPECT_EQ(TextCodePage(), CP_UTF8);
}

TEST(CodePage, EncodesBackAndMarksWhatTheCodePageCannotHold) {
  EXPECT_EQ(EncodeText(U"\u041F\u0440", 1251), "\xCF\xF0");
  EXPECT_EQ(EncodeText(U"\uFF2D", 932), "\x82\x6C");
  // A character the code page cannot hold becomes one '?'; characters it can hold pass through.
  EXPECT_EQ(EncodeText(U"a\u4F60", 1252), "a?");
  EXPECT_EQ(EncodeText(U"\u00E9", CP_UTF8), "\xC3\xA9");
}

TEST(CodePage, LeadBytesOfDoubleByteCodePages) {
  // The failure message names the code page and the byte in hex, so a failing row can be found in
  // the table.
  for (const LeadByteRow& row : LeadByteRows) {
    EXPECT_EQ(IsLeadByte(row.Byte, row.CodePage), row.Lead)
        << "code page " << row.CodePage << " byte " << std::hex << int{row.Byte};
  }
}

TEST(CodePage, CaseChangesInEveryScriptWhateverTheLocale) {
  // No locale is set here, so the results cannot come from the process locale.
  for (const CaseRow& row : CaseRows) {
    EXPECT_EQ(UnicodeUpper(row.Character), row.Upper)
        << "U+" << std::hex << static_cast<std::uint32_t>(row.Character);
    EXPECT_EQ(UnicodeLower(row.Character), row.Lower)
        << "U+" << std::hex << static_cast<std::uint32_t>(row.Character);
  }
}
