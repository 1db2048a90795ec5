/*
 * Checks Win32Host against the system it runs on: decoding, encoding, lead bytes and case mapping
 * compared with tables, font face lookup, file status, current folder and executable path, the
 * shell's open, and the preferred languages. Tests that touch files use a folder in the temporary
 * directory named with the process id. The recorder, found through the build's AUTORUN_RECORDER
 * path, writes its arguments and working folder to the file named by AUTORUN_RECORD, which the
 * shell-open test reads back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CodePage.h"
#include "platform/win32/Win32Host.h"
#include "support/CaseRows.h"
#include "support/LeadByteRows.h"
// Last: the system's macros must not rename the names above.
#include "platform/win32/SystemHeaders.h"

namespace {

// Returns the per-process folder, creating it if needed; creation failing because the folder
// exists is ignored, so every test gets the same path. GetTempPathW's result ends in a backslash,
// so the name is appended directly.
std::wstring TempDirectory() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring dir = std::wstring(base) + L"autorun-host-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

// Converts to the system ANSI code page, the encoding in which these tests hand paths to the host.
// Two bytes per UTF-16 unit plus the terminator is room enough for double-byte pages. The returned
// length counts the terminator, hence length - 1, and a failed conversion gives an empty string.
std::string Ansi(const std::wstring& text) {
  std::string out(text.size() * 2 + 1, '\0');
  const int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(),
                                         static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  return out;
}

// Reads the whole file in binary; a missing file gives an empty string, which the polling loop
// below treats as not ready yet.
std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The recorder's path as a Windows path (the build gives it with "/").
std::string RecorderPath() {
  std::string path = AUTORUN_RECORDER;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

// Each row decodes Bytes in CodePage and compares the code points; the rows cover single-byte,
// double-byte and UTF-8 pages and the edge cases their comments name.
TEST(Win32Host, DecodesByTheSystemsCodePages) {
  Win32Host host;
  struct Row {
    int CodePage;
    std::string Bytes;
    std::u32string Expected;
  };
  const Row rows[] = {
      {1252, "A\x80", U"A\u20AC"},
      {1251, "\xC0\xFF", U"\u0410\u044F"},
      {1250, "\x8A", U"\u0160"},
      {932,
       "\x82\xA0"
       "a",
       U"\u3042a"},
      // A double-byte character whose second byte is a backslash stays one character.
      {932, "\x95\x5C", U"\u8868"},
      // A lead byte at the end gives the replacement character; the rest is kept.
      {932, "ab\x82", U"ab\uFFFD"},
      {936, "\xC4\xE3", U"\u4F60"},
      {65001, "\xC3\xA9\xF0\x9F\x98\x80", U"\u00E9\U0001F600"},
      {65001,
       "a\xFF"
       "b",
       U"a\uFFFDb"},
      {CP_SYMBOL, "\x41\xE0", U"\uF041\uF0E0"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(host.DecodeText(row.Bytes, row.CodePage), row.Expected)
        << "code page " << row.CodePage;
  }
}

TEST(Win32Host, LeadBytesAreTheSystemsTable) {
  Win32Host host;
  // LeadByteRows holds the expected answer per code page and byte; a mismatch prints the byte in
  // hex.
  for (const LeadByteRow& row : LeadByteRows) {
    EXPECT_EQ(host.IsLeadByte(row.Byte, row.CodePage), row.Lead)
        << "code page " << row.CodePage << " byte " << std::hex << int{row.Byte};
  }
}

TEST(Win32Host, CaseChangesInEveryScript) {
  Win32Host host;
  // Both mappings work on one code point at a time and are checked for every row.
  for (const CaseRow& row : CaseRows) {
    EXPECT_EQ(host.UpperCharacter(row.Character), row.Upper)
        << "U+" << std::hex << static_cast<std::uint32_t>(row.Character);
    EXPECT_EQ(host.LowerCharacter(row.Character), row.Lower)
        << "U+" << std::hex << static_cast<std::uint32_t>(row.Character);
  }
}

// Characters the code page lacks must come out as "?", never as a similar-looking substitute.
TEST(Win32Host, EncodesWithoutBestFitSubstitutes) {
  Win32Host host;
  struct Row {
    int CodePage;
    std::u32string Text;
    std::string Expected;
  };
  const Row rows[] = {
      {1251, U"\u0410b",
       "\xC0"
       "b"},
      // The system would write "e" for e-acute in Cyrillic; the rule is "?".
      {1251, U"\u00E9", "?"},
      {1252, U"\u3042", "?"},
      {932, U"\u3042", "\x82\xA0"},
      {65001, U"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(host.EncodeText(row.Text, row.CodePage), row.Expected)
        << "code page " << row.CodePage;
  }
}

TEST(Win32Host, FontFamilyIsTheFaceAsListedOrTheOneShownInstead) {
  Win32Host host;
  FontDescription description;
  description.Height = -12;
  // Face names match regardless of case, and the result is spelled as the system lists the face.
  for (const char* face : {"Liberation Mono", "liberation mono", "LIBERATION MONO"}) {
    description.Face = face;
    EXPECT_EQ(host.FontFamily(description), "Liberation Mono") << face;
  }
  description.Face = "No Such Face Anywhere";
  // An unknown face still gives the family the system would draw with instead, which is neither
  // empty nor the name asked for.
  const std::string shown = host.FontFamily(description);
  EXPECT_FALSE(shown.empty());
  EXPECT_NE(shown, description.Face);
}

TEST(Win32Host, AnsiCodePageIsTheSystems) {
  Win32Host host;
  EXPECT_EQ(host.AnsiCodePage(), static_cast<int>(GetACP()));
}

TEST(Win32Host, FileStatusTellsStatesApart) {
  Win32Host host;
  const std::wstring dir = TempDirectory();
  const std::wstring file = dir + L"\\status.txt";
  { std::ofstream(file.c_str(), std::ios::binary) << "12345"; }
  // Queried after the scoped stream above has closed, so the five bytes are on disk.
  const std::optional<FileStatus> first = host.QueryFileStatus(Ansi(file));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Size, 5u);
  EXPECT_TRUE(first->IsRegularFile);
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Within two minutes of now: loose enough for a slow run, tight enough to catch a time in the
  // wrong unit or epoch.
  EXPECT_NEAR(static_cast<double>(first->ModifiedSeconds), static_cast<double>(now), 120.0);
  { std::ofstream(file.c_str(), std::ios::binary) << "1234567"; }
  const std::optional<FileStatus> second = host.QueryFileStatus(Ansi(file));
  ASSERT_TRUE(second.has_value());
  // Two more bytes change Size, so the statuses differ even if both writes fall in the same
  // second.
  EXPECT_NE(*first, *second);

  const std::optional<FileStatus> directory = host.QueryFileStatus(Ansi(dir));
  ASSERT_TRUE(directory.has_value());
  EXPECT_FALSE(directory->IsRegularFile);
  // A missing path gives no status at all.
  EXPECT_FALSE(host.QueryFileStatus(Ansi(dir + L"\\missing.txt")).has_value());
  DeleteFileW(file.c_str());
}

TEST(Win32Host, CurrentDirectoryAndExecutablePath) {
  Win32Host host;
  const std::wstring dir = TempDirectory();
  wchar_t before[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, before);
  // SetCurrentDir is checked against the system's own view, compared without regard to case.
  ASSERT_TRUE(host.SetCurrentDir(Ansi(dir)));
  wchar_t now[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, now);
  EXPECT_EQ(_wcsicmp(now, dir.c_str()), 0);
  EXPECT_FALSE(host.SetCurrentDir(Ansi(dir + L"\\missing")));
  // Restores the folder so later tests in the process are unaffected.
  SetCurrentDirectoryW(before);
  const std::string exe = host.ExecutablePath();
  // Only the binary's name and a drive colon are checked, since the full path depends on where the
  // build put it.
  EXPECT_NE(exe.find("win32_tests.exe"), std::string::npos) << exe;
  EXPECT_NE(exe.find(':'), std::string::npos) << exe;
}

// The shell's "open" of a program: its parameters split by the system's command-line rules
// and its working directory as asked.
TEST(Win32Host, ShellOpenStartsAProgramWithItsParametersInItsDirectory) {
  Win32Host host;
  const std::wstring dir = TempDirectory();
  const std::wstring record = dir + L"\\record.txt";
  DeleteFileW(record.c_str());
  SetEnvironmentVariableW(L"AUTORUN_RECORD", record.c_str());
  // Quotes group "two three" into one argument, and a backslash before a quote keeps the quote
  // inside four"five.
  ASSERT_TRUE(host.ShellOpen(RecorderPath(), R"(one "two three" four\"five)", Ansi(dir)));
  std::string text;
  // The recorder runs apart from this process, so the file is polled, up to 200 rounds of 50 ms,
  // until its last line, the working folder, has arrived.
  for (int round = 0; round < 200 && text.find("cwd:") == std::string::npos; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    text = ReadFile(record);
  }
  // One line per argument, then the working folder, each ending in a newline.
  std::string expected = "arg:one\narg:two three\narg:four\"five\ncwd:" + Ansi(dir) + "\n";
  EXPECT_EQ(text, expected);
  SetEnvironmentVariableW(L"AUTORUN_RECORD", nullptr);
}

namespace {

// A message box of this process: the standard dialog class.
HWND MessageBoxOfThisProcess() {
  // The callback cannot capture, so the result travels out through LPARAM in this struct.
  struct Search {
    HWND Found = nullptr;
  } search;
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (process == GetCurrentProcessId() && IsWindowVisible(hwnd) &&
            std::wstring(name) == L"#32770") {
          reinterpret_cast<Search*>(param)->Found = hwnd;
          // Returning FALSE stops the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

}  // namespace

// No flag hides the shell's own word on a file it cannot open; the request still fails.
TEST(Win32Host, ShellOpenOfAMissingFileLetsTheShellSayWhy) {
  Win32Host host;
  const std::wstring dir = TempDirectory();
  std::atomic<bool> opened{false};
  std::atomic<bool> boxShown{false};
  // The shell's box blocks ShellOpen on this thread, so a second thread looks for the box and
  // presses OK. It stops after 1200 rounds of 50 ms or once ShellOpen has returned.
  std::thread closer([&] {
    for (int round = 0; round < 1200 && !opened; ++round) {
      if (HWND box = MessageBoxOfThisProcess()) {
        boxShown = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const bool started = host.ShellOpen(Ansi(dir + L"\\missing.exe"), "", "");
  // Set before joining, so a closer that never saw a box stops instead of polling for a minute.
  opened = true;
  closer.join();
  EXPECT_FALSE(started);
  EXPECT_TRUE(boxShown);
}

TEST(Win32Host, OpenHandlersAreTheShellsAssociations) {
  Win32Host host;
  const std::wstring dir = TempDirectory();
  // Agrees with the test above, where the shell showed its own box.
  EXPECT_TRUE(host.ShellReportsOpenFailures());
  // The recorder, an executable, has an open handler; a file with an extension no association
  // knows has none.
  EXPECT_TRUE(host.HasOpenHandler(RecorderPath()));
  const std::wstring unknown = dir + L"\\data.autorun-test-unknown";
  std::ofstream(unknown.c_str()) << "x";
  EXPECT_FALSE(host.HasOpenHandler(Ansi(unknown)));
}

// Wine takes the user's interface language from the environment it starts in, so the test
// compares the list with the system's one language rather than setting one.
TEST(Win32Host, PreferredLanguagesStartWithTheUsersInterfaceLanguage) {
  // A temporary host is enough; the list is returned by value.
  const std::vector<std::string> languages = Win32Host().PreferredLanguages();
  ASSERT_FALSE(languages.empty());
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  ASSERT_GT(LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                             LOCALE_NAME_MAX_LENGTH, 0),
            0);
  std::string expected;
  // Locale names are ASCII, so narrowing each wide character gives the expected text.
  for (const wchar_t* c = name; *c != L'\0'; ++c) expected += static_cast<char>(*c);
  EXPECT_EQ(languages.front(), expected);
  // Each entry must be a proper name: not empty and with no zero byte inside.
  for (const std::string& language : languages) {
    EXPECT_FALSE(language.empty());
    EXPECT_EQ(language.find('\0'), std::string::npos) << language;
  }
}
