/*
 * Checks the font-fallback helpers against tables: face names taken from a null-separated font
 * link list, the letter that decides an item's script, and the faces tried for it, linked faces
 * first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/FallbackFaces.h"

using namespace std::string_literals;

using Faces = std::vector<std::wstring>;

TEST(FallbackFaces, FontLinkListsNameTheirFacesOnce) {
  struct Row {
    const char* name;
    std::wstring links;
    Faces faces;
  };
  // Entries are split at nulls: the file comes first, then the face, and anything after the face
  // is ignored. The s suffix keeps the embedded nulls, which a plain wide literal would cut at the
  // first.
  const Row rows[] = {
      {"empty", L"", {}},
      {"file and face", L"SEGUISYM.TTF,Segoe UI Symbol"s, {L"Segoe UI Symbol"}},
      {"several, with scaling and a closing null",
       L"TAHOMA.TTF,Tahoma\0MSGOTHIC.TTC,MS UI Gothic,128,96\0MINGLIU.TTC,PMingLiU\0\0"s,
       {L"Tahoma", L"MS UI Gothic", L"PMingLiU"}},
      {"a file alone names no face", L"MSJH.TTC\0SIMSUN.TTC,SimSun"s, {L"SimSun"}},
      {"repeated in another case", L"A.TTF,Tahoma\0B.TTF,tahoma"s, {L"Tahoma"}},
      {"blanks around the name", L"A.TTF, Nirmala UI ,120"s, {L"Nirmala UI"}},
  };
  // The row's name goes with each failure, since one loop checks them all.
  for (const Row& row : rows) EXPECT_EQ(FontLinkFaces(row.links), row.faces) << row.name;
}

TEST(FallbackFaces, TheScriptLetterTellsTheFacesAfterTheLinkedOnes) {
  struct Row {
    const char* name;
    std::u32string item;
    std::wstring links;
    Faces faces;
  };
  // Rows with no links expect the script's own list alone; a script without a list gives no faces.
  const Row rows[] = {
      {"Thai", U"\u0E17\u0E35\u0E48", L"", {L"Leelawadee UI", L"Leelawadee", L"Tahoma", L"Garuda"}},
      {"Devanagari after a blank",
       U" \u0915\u094D\u0937",
       L"",
       {L"Nirmala UI", L"Mangal", L"Lohit Devanagari"}},
      {"Arabic presentation form", U"\uFEFB", L"", {L"Segoe UI", L"Tahoma"}},
      {"Hebrew, linked faces first and each once",
       U"\u05D0",
       L"TAHOMA.TTF,Tahoma\0MSGOTHIC.TTC,MS UI Gothic"s,
       {L"Tahoma", L"MS UI Gothic", L"Segoe UI"}},
      {"emoji with a skin tone",
       U"\U0001F44D\U0001F3FD",
       L"",
       {L"Segoe UI Emoji", L"Segoe UI Symbol"}},
      {"Latin: only the linked faces",
       U"abc",
       L"SEGUISYM.TTF,Segoe UI Symbol"s,
       {L"Segoe UI Symbol"}},
      {"a script with no list", U"\u16A0", L"", {}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FallbackFaces(row.links, ScriptLetter(row.item)), row.faces) << row.name;
}

TEST(FallbackFaces, AnItemIsKnownByItsFirstLetterOfAScript) {
  struct Row {
    const char* name;
    std::u32string item;
    char32_t letter;
  };
  // Digits, blanks and joiners are skipped. With no script letter the first character past ASCII
  // is taken, else the first character, and an empty item gives 0.
  const Row rows[] = {
      {"empty", U"", 0},
      {"digits before Thai", U"12 \u0E17", U'\u0E17'},
      {"joiner before an emoji", U"\u200D\U0001F44D", U'\U0001F44D'},
      {"no script: the first beyond ASCII", U"a\u16A0b", U'\u16A0'},
      {"ASCII only", U"ab", U'a'},
  };
  for (const Row& row : rows) EXPECT_EQ(ScriptLetter(row.item), row.letter) << row.name;
  // Letters of one script share a fallback; different scripts do not.
  EXPECT_EQ(FallbackScriptOf(U'\u0627'), FallbackScriptOf(U'\uFEFB'));
  EXPECT_EQ(FallbackScriptOf(U'\u05D0'), FallbackScriptOf(U'\uFB2A'));
  EXPECT_NE(FallbackScriptOf(U'\u0E17'), FallbackScriptOf(U'\u0915'));
  // -1 is what a Latin letter gets: no fallback script.
  EXPECT_EQ(FallbackScriptOf(U'a'), -1);
}
