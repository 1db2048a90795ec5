/*
 * Tests the directory helpers of both systems. The Win and Posix forms run everywhere, and
 * ExtractFilePath and NormalDir are checked against the form for the system being built. A
 * lead-byte predicate lets the Windows forms step over two-byte characters, and on Windows a
 * further test has the system forms take paths as UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "profile/Paths.h"
#include "support/ScopedProcess.h"

namespace {

// Returns true for bytes in 0x81 to 0x9F and 0xE0 to 0xFC. Given to the Windows forms, it makes
// the byte after such a byte part of one character.
bool IsShiftJisLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

struct Row {
  const char* input;
  const char* expected;
};

}  // namespace

TEST(Paths, WindowsExtractFilePath) {
  const Row rows[] = {
      {"D:\\menu.sfa", "D:\\"},
      {"menu.sfa", ""},
      {"D:menu.sfa", "D:"},
      {"D:\\disc\\sub\\menu.sfa", "D:\\disc\\sub\\"},
      {"\\\\server\\share\\menu.sfa", "\\\\server\\share\\"},
      // The system's file calls take "/" as "\": the program runs in its own folder.
      {"dir/menu.sfa", "dir/"},
      {"D:\\disc\\sub dir/rec order.exe", "D:\\disc\\sub dir/"},
      {"D:/disc/menu.sfa", "D:/disc/"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WinExtractFilePath(row.input), row.expected) << row.input;
#ifdef _WIN32
    EXPECT_EQ(ExtractFilePath(row.input), row.expected) << row.input;
#endif
  }
}

TEST(Paths, WindowsNormalDir) {
  const Row rows[] = {
      {"C", "C:\\"},      {"z", "z:\\"}, {"C:", "C:"}, {"dir", "dir\\"},
      {"dir\\", "dir\\"}, {"", ""},      {"1", "1\\"}, {"D:\\disc", "D:\\disc\\"},
      {"dir/", "dir/"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WinNormalDir(row.input), row.expected) << row.input;
#ifdef _WIN32
    EXPECT_EQ(NormalDir(row.input), row.expected) << row.input;
#endif
  }
}

TEST(Paths, WindowsRulesNeverTakeASecondByteForABackslash) {
  // 0x83 0x5C is one Shift-JIS character whose second byte is the backslash's code.
  const std::string name = "D:\\\x83\x5C.sfa";
  EXPECT_EQ(WinExtractFilePath(name, IsShiftJisLeadByte), "D:\\");
  // Without the predicate the second byte counts as a separator, so the cut falls after it, and
  // WinNormalDir below sees a trailing separator and adds none.
  EXPECT_EQ(WinExtractFilePath(name), "D:\\\x83\\");
  EXPECT_EQ(WinNormalDir("D:\\\x83\x5C", IsShiftJisLeadByte), "D:\\\x83\x5C\\");
  EXPECT_EQ(WinNormalDir("D:\\\x83\x5C"), "D:\\\x83\x5C");
}

#ifdef _WIN32
// The system's forms take paths as UTF-8 whatever the text code page: a byte of "\xE4\xB8\x80"
// that is a Shift-JIS lead byte does not swallow the separator after it.
TEST(Paths, SystemRulesTakePathsAsUtf8WhateverTheTextCodePage) {
  ScopedProcess process;
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 text" : "8-bit text");
    // The code page stays 932 in both passes; only the text setting changes.
    SetSystemCodePage(932);
    SetTextIsUtf8(utf8);
    EXPECT_EQ(ExtractFilePath("D:\\\xE4\xB8\x80\\menu.sfa"), "D:\\\xE4\xB8\x80\\");
    EXPECT_EQ(NormalDir("D:\\\xE4\xB8\x80"), "D:\\\xE4\xB8\x80\\");
  }
}
#endif

TEST(Paths, PosixRules) {
  const Row extract[] = {
      {"/media/disc/menu.sfa", "/media/disc/"},
      {"/menu.sfa", "/"},
      {"menu.sfa", ""},
      {"disc\\menu.sfa", "disc\\"},
      {"D:menu.sfa", ""},
  };
  for (const Row& row : extract) {
    EXPECT_EQ(PosixExtractFilePath(row.input), row.expected) << row.input;
#ifndef _WIN32
    EXPECT_EQ(ExtractFilePath(row.input), row.expected) << row.input;
#endif
  }
  const Row normal[] = {
      {"", ""}, {"/", "/"}, {"dir", "dir/"}, {"dir/", "dir/"}, {"dir\\", "dir\\"}, {"C", "C/"},
  };
  for (const Row& row : normal) {
    EXPECT_EQ(PosixNormalDir(row.input), row.expected) << row.input;
#ifndef _WIN32
    EXPECT_EQ(NormalDir(row.input), row.expected) << row.input;
#endif
  }
}
