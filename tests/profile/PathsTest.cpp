#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "profile/Paths.h"
#include "support/ScopedProcess.h"

namespace {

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
  EXPECT_EQ(WinExtractFilePath(name), "D:\\\x83\\");
  EXPECT_EQ(WinNormalDir("D:\\\x83\x5C", IsShiftJisLeadByte), "D:\\\x83\x5C\\");
  EXPECT_EQ(WinNormalDir("D:\\\x83\x5C"), "D:\\\x83\x5C");
}

#ifdef _WIN32
// The system's forms go by the process's text code page: in Shift-JIS 0x83 0x5C is one
// character; in a single-byte code page, and in UTF-8 text, 0x5C is a backslash.
TEST(Paths, SystemRulesKeepDoubleByteCharactersOfTheTextCodePageWhole) {
  struct Case {
    int SystemCodePage;
    bool Utf8;
    const char* Directory;
    const char* Normal;
  };
  const Case cases[] = {
      {932, false, "D:\\", "D:\\\x83\x5C\\"},
      {1252, false, "D:\\\x83\\", "D:\\\x83\x5C"},
      {932, true, "D:\\\x83\\", "D:\\\x83\x5C"},
  };
  ScopedProcess process;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.SystemCodePage << (c.Utf8 ? " UTF-8" : ""));
    SetSystemCodePage(c.SystemCodePage);
    SetTextIsUtf8(c.Utf8);
    EXPECT_EQ(ExtractFilePath("D:\\\x83\x5C.sfa"), c.Directory);
    EXPECT_EQ(NormalDir("D:\\\x83\x5C"), c.Normal);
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
