/*
 * Tests CheckMenu by writing a menu file, menu.sfa, into a fresh temporary folder next to a
 * picture and a script, running the checker on it, and comparing the findings' line, severity and
 * message text with what each case expects. Most cases start from one clean menu text, edit it
 * with Replace, and may add files of their own. ExpectFindings runs a table of such cases inside a
 * ScopedProcess with system code page 1252 set, so messages that name a code page come out the
 * same on every machine. Each case needs one matching finding and an exact total count. Cases
 * about links, pipes, run permissions or byte-wise names run only off Windows.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "base/Geometry.h"
#include "check/MenuCheck.h"
#include "launcher/Menu.h"
#include "platform/CodePage.h"
#include "support/ScopedProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A 1-bit BMP of the given size: small files for large pictures.
std::string Bmp(int width, int height) {
  // Each row of 1-bit pixels is padded to a whole number of 4-byte words: for width 320 that is
  // (320 + 31) / 32 * 4 = 10 * 4 = 40 bytes.
  const int stride = (width + 31) / 32 * 4;
  // The pixels start after the 14-byte file header, the 40-byte info header and a palette of two
  // 4-byte colours.
  const std::uint32_t offset = 14 + 40 + 8;
  // The file size for a 320x240 picture is 62 + 40 * 240 = 9662 bytes. The "large BMP" case adds 1
  // MiB of zeros to this, giving the 1058238 bytes its message names.
  const std::uint32_t size = offset + static_cast<std::uint32_t>(stride * height);
  std::string bytes;
  // Appends value in little-endian order, as count bytes. For example, put(40, 4) gives the bytes
  // 40, 0, 0, 0.
  const auto put = [&](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bytes += "BM";
  // The file header is the size, two 16-bit reserved fields written together as one 4-byte zero,
  // and the offset of the pixels.
  put(size, 4), put(0, 4), put(offset, 4);
  // The info header holds its own size (40), the width and the height. A positive height means the
  // rows are stored bottom-up.
  put(40, 4), put(static_cast<std::uint32_t>(width), 4), put(static_cast<std::uint32_t>(height), 4);
  // The rest of the info header is 1 plane, 1 bit per pixel, no compression, image size 0, no
  // resolution, 2 palette colours used and 0 important colours.
  put(1, 2), put(1, 2), put(0, 4), put(0, 4), put(0, 4), put(0, 4), put(2, 4), put(0, 4);
  // Palette entry 0 is black and entry 1 is white.
  put(0x000000, 4), put(0xFFFFFF, 4);
  // All pixel bits are zero, so every pixel takes palette entry 0. The picture's size, not its
  // content, is what the checks use.
  bytes.append(static_cast<std::size_t>(stride * height), '\0');
  return bytes;
}

// A clean menu: a 320x240 picture and one entry that opens a script. Its lines:
// 1 [Main], 2 Background, 3 ProgCount, 4 [Prog_1], 5 X, 6 Y, 7 Width, 8 Height,
// 9 ButtonText, 10 FontInfo, 11 ExePath.
const std::string MainSection = "[Main]\nBackground=pic.bmp\nProgCount=1\n";
// The entry is split into head and tail so that cases can put lines between them, such as an entry
// key inside [Main] or their own tail of target lines.
const std::string EntryHead = "[Prog_1]\nX=10\nY=10\nWidth=150\nHeight=30\n";
const std::string EntryTail = "ButtonText=&Go\nFontInfo=Arial,10,,0,clBlack,0\nExePath=run.sh\n";
const std::string MenuText = MainSection + EntryHead + EntryTail;

std::string Entry(int number, int y, const std::string& caption) {
  return "[Prog_" + std::to_string(number) + "]\nX=10\nY=" + std::to_string(y) +
         "\nWidth=150\nHeight=30\nButtonText=" + caption +
         "\nFontInfo=Arial,10,,0,clBlack,0\nExePath=run.sh\n";
}

// Replaces only the first occurrence of from. A pattern that is not found is a non-fatal test
// failure, and the text then comes back unchanged, so a mistyped case fails instead of quietly
// testing the clean menu.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One expected finding. The menu is the whole file text, and files are written before it.
struct CheckRow {
  const char* name;
  std::string menu;
  // The 1-based line of the finding. 0 stands for the file as a whole, as in the missing-file and
  // UTF-16 cases.
  int line;
  TSeverity severity;
  std::string message;                            // a part of the finding's message
  std::map<std::string, std::string> files = {};  // besides pic.bmp and run.sh
  std::size_t findings = 1;                       // all that the menu gives
};

// The menu folder "menu" in a fresh directory, with the clean menu's files.
class MenuFolder {
 public:
  // Every folder starts with what the clean menu needs: the 320x240 picture and an executable
  // run.sh. This is why the clean menu checks without findings.
  MenuFolder() {
    fs::create_directory(Dir_.Path() / "menu");
    Write("pic.bmp", Bmp(320, 240));
    Write("run.sh", "#!/bin/sh\n");
    // Without the owner's run bit, run.sh would draw the "without the run permission" warning that
    // the other.sh case expects.
    fs::permissions(Dir_.Path() / "menu/run.sh", fs::perms::owner_exec, fs::perm_options::add);
  }
  // Writes through TempDir into the menu folder. Cases write pic.bmp again to put another picture
  // in place of the constructor's.
  void Write(const std::string& name, const std::string& bytes) {
    Dir_.Write("menu/" + name, bytes);
  }
  // Gives the path as a string whether or not the file exists. Tests use it for files they are
  // about to create and for the menu's own path.
  std::string Path(const std::string& name) const { return (Dir_.Path() / "menu" / name).string(); }

 private:
  // The temporary directory lives as long as the MenuFolder, so each case gets a separate folder.
  TempDir Dir_;
};

// Puts each finding on its own indented line for failure output, and returns an empty string when
// there are none.
std::string Describe(const TFindings& findings) {
  std::string text;
  for (const TFinding& finding : findings) text += "\n  " + FindingText(finding);
  return text;
}

// Writes the row's extra files first and the menu last, then checks the menu by its full path.
// Both expectations are non-fatal, so a wrong count is reported even when the match is missing.
void ExpectFinding(const CheckRow& row) {
  MenuFolder folder;
  for (const auto& [name, bytes] : row.files) folder.Write(name, bytes);
  folder.Write("menu.sfa", row.menu);
  const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
  // A finding matches when its line and severity are equal to the row's and its message contains
  // the row's text anywhere. This is why rows can quote just a part of a long message.
  bool found = false;
  for (const TFinding& finding : findings) {
    found = found || (finding.Line == row.line && finding.Severity == row.severity &&
                      finding.Message.find(row.message) != std::string::npos);
  }
  EXPECT_TRUE(found) << row.name << ": no " << SeverityName(row.severity) << " at line " << row.line
                     << " saying \"" << row.message << "\"; got" << Describe(findings);
  // The exact count catches extra findings. Rows whose edit also causes a second finding set
  // findings to 2.
  EXPECT_EQ(findings.size(), row.findings) << row.name << Describe(findings);
}

// The code page is set once, inside the ScopedProcess, before all rows. Messages such as "here
// 1252" or "code page 1252, this system's" depend on it.
void ExpectFindings(const std::vector<CheckRow>& rows) {
  ScopedProcess process;
  SetSystemCodePage(1252);
  for (const CheckRow& row : rows) ExpectFinding(row);
}

// Short names for the severities in the row tables.
constexpr TSeverity E = TSeverity::Error;
constexpr TSeverity W = TSeverity::Warning;
constexpr TSeverity N = TSeverity::Note;

}  // namespace

// The baseline: the clean menu gives no findings. Every row's count assumes this, because rows
// differ from it by one edit.
TEST(Check, TheCleanMenuHasNoFindings) {
  MenuFolder folder;
  folder.Write("menu.sfa", MenuText);
  const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(Check, KeysAndSections) {
  ExpectFindings({
      {"unknown key", Replace(MenuText, "ProgCount=1", "ProgCount=1\nProgCont=1"), 4, W,
       "unknown key 'ProgCont' is ignored; did you mean 'ProgCount'?"},
      {"entry key in [Main]", MainSection + "X=1\n" + EntryHead + EntryTail, 4, W,
       "'X' is ignored in this section; it belongs in an entry's [Prog_N]"},
      {"a key in another spelling",
       Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nHiliteColour=clRed"), 12, W,
       "unknown key 'HiliteColour' is ignored; did you mean 'HighlightColor'?"},
      {"unknown section", MenuText + "[Mian]\n", 12, W,
       "unknown section [Mian] is never read; did you mean [Main]?"},
      {"section beyond ProgCount", MenuText + Entry(2, 50, "&Two"), 12, W,
       "[Prog_2] is never read: ProgCount is 1; raise ProgCount to 2"},
      {"entry number with a leading zero", MenuText + "[Prog_01]\n", 12, W,
       "entry sections are numbered from Prog_1, without leading zeros"},
      {"sections missing below ProgCount",
       Replace(MenuText, "ProgCount=1", "ProgCount=4") + Entry(3, 50, "&Three"),
       3,
       W,
       "[Prog_2] is missing: entry 2 gets an empty button",
       {},
       2},
      {"a run of missing sections", Replace(MenuText, "ProgCount=1", "ProgCount=4"), 3, W,
       "[Prog_2] to [Prog_4] are missing"},
      {"duplicate key", Replace(MenuText, "X=10", "X=10\nx=20"), 6, W,
       "'x' appears again in this section: only the first, at line 5, counts"},
      {"duplicate section", MenuText + "[prog_1]\nX=99\n", 12, W,
       "[prog_1] appears again: only the block at line 4 is read"},
      {"key before the first section", "AppName=Demo\n" + MenuText, 1, W,
       "'AppName' comes before the first section and is never read"},
      {"line without =", Replace(MenuText, "X=10", "X 10"), 5, W, "this line has no '='"},
      {"missing ProgCount", Replace(MenuText, "ProgCount=1\n", ""), 1, N, "ProgCount is missing"},
  });
}

TEST(Check, ValuesThatFallBack) {
  // The messages name the value the launcher takes instead. In the face-name case, 'Arial ' plus
  // 30 x's is 36 characters, and the first 31 keep 25 x's. In the too-long case, 3000 a's less the
  // 2047 read leaves 953 bytes lost. In the web-colour case, #FF8000 turns into $000080FF with its
  // bytes reversed.
  ExpectFindings({
      {"integer with a comment", Replace(MenuText, "ProgCount=1", "ProgCount=1 ; one"), 3, W,
       "ProgCount '1 ; one' is no integer, so the launcher takes 1; a comment needs a line of "
       "its own"},
      {"integer with a unit", Replace(MenuText, "Y=10", "Y=10px"), 6, W,
       "Y '10px' is no integer, so the launcher takes 0"},
      {"no entries",
       Replace(MenuText, "ProgCount=1", "ProgCount=0"),
       3,
       W,
       "ProgCount is 0, so the menu has no buttons",
       {},
       2},
      {"boolean word", MenuText + "TerminateAfterStart=yes\n", 12, W,
       "TerminateAfterStart 'yes' is no number, so the launcher takes 1"},
      {"colour", MenuText + "HighlightColor=pink\n", 12, W,
       "HighlightColor 'pink' is no colour, so the launcher takes clBlack"},
      {"web colour", MenuText + "TopContourColor=#FF8000\n", 12, W,
       "TopContourColor '#FF8000' is no colour, so the launcher takes clBlack; write $000080FF, "
       "the same colour with blue first, then green, then red"},
      {"web colour of another length", MenuText + "TopContourColor=#F80\n", 12, W,
       "write $00BBGGRR (blue first"},
      {"colour name misspelt", MenuText + "HighlightColor=clYelow\n", 12, W,
       "HighlightColor 'clYelow' is no colour, so the launcher takes clBlack; did you mean "
       "clYellow?"},
      {"colour name in another spelling", Replace(MenuText, "clBlack,0", "clGrey,0"), 10, W,
       "FontInfo stops at its colour 'clGrey': the colour and the character set keep their "
       "defaults; did you mean clGray?"},
      {"colour with a comment", MenuText + "HighlightColor=clRed ; red\n", 12, W,
       "a comment needs a line of its own"},
      {"caption with a comment", Replace(MenuText, "&Go", "&Go ; the program"), 9, W,
       "ButtonText keeps '; the program' as part of its value: a comment needs a line of its "
       "own, starting with ';'"},
      {"path with a comment", Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\t; the script"),
       11, E,
       "ExePath 'run.sh\t; the script' is not there: the button opens nothing; a comment needs a "
       "line of its own, starting with ';'"},
      {"font colour stops the parse", Replace(MenuText, "clBlack,0", "pink,204"), 10, W,
       "FontInfo stops at its colour 'pink': the colour and the character set keep their "
       "defaults"},
      {"font size", Replace(MenuText, "Arial,10", "Arial,10pt"), 10, W,
       "FontInfo's size '10pt' is no integer, so the size stays 8"},
      {"font styles as a word", Replace(MenuText, "Arial,10,,", "Arial,10,Underline,"), 10, W,
       "giving 'IU'"},
      {"font pitch", Replace(MenuText, "10,,0,", "10,,fixed,"), 10, W,
       "FontInfo's pitch 'fixed' is no integer"},
      {"character set by name", Replace(MenuText, "clBlack,0", "clBlack,RUSSIAN_CHARSET"), 10, W,
       "'RUSSIAN_CHARSET' is no number, so it stays 1 (DEFAULT_CHARSET); write 204"},
      {"face name cut",
       Replace(MenuText, "Arial", "Arial " + std::string(30, 'x')),
       10,
       W,
       "is cut to its first 31 characters, 'Arial xxxxxxxxxxxxxxxxxxxxxxxxx'",
       {},
       2},
      {"font fields after the sixth", Replace(MenuText, "clBlack,0", "clBlack,0,extra"), 10, W,
       "FontInfo has 7 fields; those after the sixth are ignored"},
      {"quotes kept inside", MenuText + "PreRunMessage=\"a\" \"b\"\n", 12, W,
       "PreRunMessage reads as 'a\" \"b': only the outer pair of quotes is dropped"},
      {"quote never closed", MenuText + "PreRunMessage=\"hello\n", 12, W,
       "opening quote is never closed"},
      {"value too long", MenuText + "AfterRunMessage=" + std::string(3000, 'a') + "\n", 12, W,
       "AfterRunMessage is longer than the 2047 characters the launcher reads, so it loses its "
       "last 953 bytes"},
  });
}

TEST(Check, Files) {
  // Needs AUTORUN_TEST_DATA set to the test data folder; the good-icon check below copies an icon
  // from it.
  const std::string IconMenu =
      std::string(std::getenv("AUTORUN_TEST_DATA")) + "/ico/pillow/python.ico";
  ExpectFindings({
      {"missing picture", Replace(MenuText, "pic.bmp", "nothing.bmp"), 2, E,
       "Background 'nothing.bmp' is not there: the launcher refuses to start"},
      {"default picture missing", Replace(MenuText, "Background=pic.bmp\n", ""), 1, E,
       "Background 'menu.bmp' is not there"},
      {"missing icon", Replace(MenuText, "ProgCount", "Icon=app.ico\nProgCount"), 3, E,
       "Icon 'app.ico' is not there: the launcher refuses to start"},
      {"picture the reader rejects",
       MenuText,
       2,
       E,
       "Background 'pic.bmp' cannot be read (",
       {{"pic.bmp", "not a bitmap"}}},
      {"picture stored as a large BMP",
       MenuText,
       2,
       N,
       "Background 'pic.bmp' is a BMP file of 1058238 bytes; saved as PNG it would take a "
       "fraction of the room",
       {{"pic.bmp", Bmp(320, 240) + std::string(1 << 20, '\0')}}},
      {"icon the reader rejects",
       Replace(MenuText, "ProgCount", "Icon=app.ico\nProgCount"),
       3,
       E,
       "Icon 'app.ico' cannot be read (",
       {{"app.ico", "not an icon"}}},
      {"missing target", Replace(MenuText, "run.sh", "setup.sh"), 11, E,
       "ExePath 'setup.sh' is not there: the button opens nothing"},
#ifdef _WIN32
      {"the Windows target is the one checked",
       Replace(MenuText, "ExePath=run.sh", "ExePath=setup.exe\nExePath.Linux=run.sh"), 11, E,
       "ExePath 'setup.exe' is not there: the button opens nothing"},
#else
      {"the Linux target is the one checked",
       Replace(MenuText, "ExePath=run.sh", "ExePath=setup.exe\nExePath.Linux=tools/setup.sh"), 12,
       E, "ExePath.Linux 'tools/setup.sh' is not there: the button opens nothing"},
#endif
      {"no target", Replace(MenuText, "ExePath=run.sh\n", ""), 4, N,
       "[Prog_1] has no ExePath, so its button opens the menu's folder"},
#ifndef _WIN32  // Windows finds any case itself, and its names are not bytes.
      {"name that matches only without case", Replace(MenuText, "run.sh", "RUN.SH"), 11, W,
       "ExePath 'RUN.SH' matches 'run.sh' only without regard to case"},
      {"name that matches only in UTF-8",
       Replace(MenuText, "run.sh", "caf\xE9.txt"),
       11,
       W,
       "ExePath 'caf\xE9.txt' matches 'caf\xC3\xA9.txt' only with its letters read in code page "
       "1252, this system's, so a system with another language misses it; save menu.sfa as UTF-8",
       {{"caf\xC3\xA9.txt", "text"}}},
#endif
      {"absolute path", Replace(MenuText, "=run.sh", "=/run.sh"), 11, W,
       "ExePath '/run.sh' is absolute"},
      {"path leaving the folder", Replace(MenuText, "run.sh", "../menu/run.sh"), 11, W,
       "leaves the menu's folder"},
#ifndef _WIN32  // Windows keeps no run permission.
      {"script without run bit",
       Replace(MenuText, "run.sh", "other.sh"),
       11,
       W,
       "is a program without the run permission",
       {{"other.sh", "#!/bin/sh\n"}}},
#endif
      {"Windows program in a folder for both systems",
       Replace(MenuText, "run.sh", "setup.exe"),
       11,
       W,
       "[Prog_1] opens 'setup.exe', a Windows program, on Linux too, and this folder serves "
       "both systems; add ExePath.Linux with Linux's own, or Visible.Linux=0",
       {{"setup.exe", "MZ"}, {"autorun", "launcher"}, {"autorun.exe", "launcher"}}},
      {"script in a folder for both systems",
       MenuText,
       11,
       W,
       "[Prog_1] opens 'run.sh', a program Windows cannot start, on Windows too, and this folder "
       "serves both systems; add ExePath.Windows with Windows' own, or Visible.Windows=0",
       {{"autorun", "launcher"}, {"autorun.exe", "launcher"}}},
  });
  // Each system's own target, or the button left out where it cannot work, checks clean in a
  // folder for both systems; one launcher alone asks nothing of the other system.
  for (const std::string& menu :
       {Replace(MenuText, "ExePath=run.sh", "ExePath=setup.exe\nExePath.Linux=run.sh"),
        Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nVisible.Windows=0")}) {
    // In a folder for both systems, each menu gives its Windows program, written as the bytes
    // "MZ", and its script to the right system, or hides the button on Windows. So neither menu
    // draws a finding.
    MenuFolder both;
    both.Write("setup.exe", "MZ");
    both.Write("autorun", "launcher");
    both.Write("autorun.exe", "launcher");
    both.Write("menu.sfa", menu);
    const TFindings findings = CheckMenu(both.Path("menu.sfa"));
    EXPECT_TRUE(findings.empty()) << menu << Describe(findings);
  }
  // With only the autorun launcher present, a script target asks nothing of Windows.
  MenuFolder linuxOnly;
  linuxOnly.Write("autorun", "launcher");
  linuxOnly.Write("menu.sfa", MenuText);
  EXPECT_TRUE(CheckMenu(linuxOnly.Path("menu.sfa")).empty());
  // A good icon checks clean.
  MenuFolder folder;
  // A real icon from the test data, so the icon reader accepts it.
  fs::copy_file(IconMenu, folder.Path("app.ico"));
  folder.Write("menu.sfa", Replace(MenuText, "ProgCount", "Icon=app.ico\nProgCount"));
  const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

#ifndef _WIN32  // Windows has no named pipes in its file system.
// run.sh is replaced by a named pipe of the same name. The checker must look at it without opening
// it, and it counts as a target that is there.
TEST(Check, AnExePathThatIsAPipeIsNotOpened) {
  MenuFolder folder;
  fs::remove(folder.Path("run.sh"));
  // Asserted, so the check never runs on a menu whose target is a plain missing file.
  ASSERT_EQ(mkfifo(folder.Path("run.sh").c_str(), 0700), 0);
  folder.Write("menu.sfa", MenuText);
  // Opening the pipe to look for a program's first bytes would wait for a writer for ever.
  const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}
#endif

#ifndef _WIN32  // Links are made differently there.
// Why a file cannot be had, in the system's own words: a link that leads round in a circle
// is no missing file, and a folder where the picture should be says so.
TEST(Check, FilesThatCannotBeReadAreExplainedInTheSystemsWords) {
  // The expected texts come from the standard error codes, so they match the system's own wording
  // whatever its language.
  const std::string loop = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
  const std::string folder = std::make_error_code(std::errc::is_a_directory).message();
  struct Row {
    const char* Name;
    std::function<void(MenuFolder&)> Make;
    std::string Said;
  };
  // The folder is listed twice so that the fixed prefix and the system's reason are checked
  // separately within one message. The link case points pic.bmp at itself.
  const Row rows[] = {
      {"a link loop", [](MenuFolder& f) { fs::create_symlink("pic.bmp", f.Path("pic.bmp")); },
       "'pic.bmp' cannot be looked at (" + loop + ")"},
      {"a folder", [](MenuFolder& f) { fs::create_directory(f.Path("pic.bmp")); },
       "cannot be read (EFOpenError: Cannot open file"},
      {"a folder", [](MenuFolder& f) { fs::create_directory(f.Path("pic.bmp")); }, ": " + folder},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    MenuFolder f;
    fs::remove(f.Path("pic.bmp"));
    row.Make(f);
    f.Write("menu.sfa", MenuText);
    const TFindings findings = CheckMenu(f.Path("menu.sfa"));
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].Line, 2);
    EXPECT_EQ(findings[0].Severity, TSeverity::Error);
    EXPECT_NE(findings[0].Message.find(row.Said), std::string::npos) << Describe(findings);
  }
}
#endif

// A UTF-8 menu's names are characters: on Windows the files are found by them, not by the
// bytes read in the system's code page (which has no Cyrillic letters at all in the West).
TEST(Check, AUtf8MenuFindsFilesWithNonAsciiNames) {
  MenuFolder folder;
  // The menu folder, taken from menu.sfa's path before that file is written.
  const fs::path menu = fs::path(folder.Path("menu.sfa")).parent_path();
  // Names given as UTF-8 path literals are stored as characters, so the files on disk carry the
  // same letters as the menu's UTF-8 bytes.
  std::ofstream(menu / fs::path(u8"caf\u00e9.bmp"), std::ios::binary) << Bmp(320, 240);
  std::ofstream(menu / fs::path(u8"\u0444\u0430\u0439\u043b.txt"), std::ios::binary) << "text";
  // A UTF-8 byte order mark precedes the menu, so its names are read as UTF-8 rather than in the
  // system code page.
  folder.Write("menu.sfa",
               "\xEF\xBB\xBF" + Replace(Replace(MenuText, "pic.bmp", "caf\xC3\xA9.bmp"), "run.sh",
                                        "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt"));
  const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
  EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(Check, Layout) {
  // The worked edges are as follows. X=200 plus 150 ends at 350, past 320. Y=205 plus 30 ends at
  // 235, inside the picture but past 240 - 39 = 201, where the hidden bottom band starts. X=160
  // plus 150 ends at 310, past 320 - 16 = 304. The same button at X=400 is an error without an &
  // key and a warning with one.
  ExpectFindings({
      {"button outside the picture", Replace(Replace(MenuText, "X=10", "X=400"), "&Go", "Go"), 5, E,
       "[Prog_1]'s button at 400,10 150x30 lies outside the 320x240 picture"},
      {"outside, but its key reaches it", Replace(MenuText, "X=10", "X=400"), 5, W,
       "lies outside the 320x240 picture"},
      {"button past the edge", Replace(MenuText, "X=10", "X=200"), 5, W,
       "reaches past the edge of the 320x240 picture"},
      {"button in the band a frame hides", Replace(MenuText, "Y=10", "Y=205"), 5, W,
       "[Prog_1]'s button at 10,205 150x30 reaches into the bottom 39 pixels of the 320x240 "
       "picture, which the window's frame hides"},
      {"button in both bands", Replace(Replace(MenuText, "Y=10", "Y=205"), "X=10", "X=160"), 5, W,
       "reaches into the right 16 and the bottom 39 pixels of the 320x240 picture"},
      {"button without area", Replace(Replace(MenuText, "Width=150", "Width=0"), "&Go", "Go"), 5, E,
       "is 0x30, so it cannot be clicked"},
      {"overlapping buttons",
       Replace(MenuText, "ProgCount=1", "ProgCount=2") + Entry(2, 30, "&Two"), 13, W,
       "[Prog_2]'s button at 10,30 150x30 overlaps [Prog_1]'s at 10,10 150x30"},
      {"caption wider than its button",
       Replace(MenuText, "&Go", "&Go and install every part of this product"), 9, W,
       "[Prog_1]'s caption needs"},
      {"caption taller than its button", Replace(MenuText, "Arial,10", "Arial,24"), 9, W,
       "make the button taller"},
      {"accelerator used twice",
       Replace(MenuText, "ProgCount=1", "ProgCount=2") + Entry(2, 100, "&gone"), 17, W,
       "&g in [Prog_2] is also the key of [Prog_1]"},
      {"accelerator used twice, in either case of a Cyrillic letter",
       "\xEF\xBB\xBF" +
           Replace(Replace(MenuText, "ProgCount=1", "ProgCount=2"), "&Go",
                   "&\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB") +
           Entry(2, 100, "&\xD1\x84\xD0\xBE\xD0\xBD"),
       17, W, "&\xD1\x84 in [Prog_2] is also the key of [Prog_1]"},
      {"picture larger than common screens",
       MenuText,
       2,
       W,
       "the picture is 1400x800, larger than common screens (1366x768)",
       {{"pic.bmp", Bmp(1400, 800)}}},
  });
}

TEST(Check, KeyboardAndScreenReaders) {
  const std::string twoEntries = Replace(MenuText, "ProgCount=1", "ProgCount=2");
  ExpectFindings({
      {"a button no reader can name", Replace(MenuText, "&Go", ""), 9, W,
       "[Prog_1] has no caption and no Hint, so a screen reader cannot name its button"},
      {"a caption without & among others with one", twoEntries + Entry(2, 100, "Two"), 17, N,
       "[Prog_2]'s caption has no & key while other buttons have one"},
  });
}

TEST(Check, AHintOrAHiddenButtonNeedsNoName) {
  // Unlike the other tests, this one sets up the code page itself because it expects no findings
  // at all.
  ScopedProcess process;
  SetSystemCodePage(1252);
  const std::string named = Replace(MenuText, "ButtonText=&Go", "ButtonText=\nHint=Starts it");
  // The Visible lines are appended after Entry 2, so they belong to [Prog_2] and hide it on both
  // systems.
  const std::string hidden = Replace(MenuText, "ProgCount=1", "ProgCount=2") + Entry(2, 100, "") +
                             "Visible.Linux=0\nVisible.Windows=0\n";
  // No button has an & key, so no caption is singled out for lacking one.
  const std::string noKeys =
      Replace(Replace(MenuText, "ProgCount=1", "ProgCount=2"), "&Go", "Go") + Entry(2, 100, "Two");
  for (const std::string& menu : {named, hidden, noKeys}) {
    MenuFolder folder;
    folder.Write("menu.sfa", menu);
    const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
    EXPECT_TRUE(findings.empty()) << menu << Describe(findings);
  }
}

TEST(Check, Text) {
  ExpectFindings({
      {"font not installed", Replace(MenuText, "Arial", "Comic Sans MS"), 10, W,
       "font 'Comic Sans MS' is not installed here, so the system shows '"},
#ifndef _WIN32  // Windows has the face.
      {"default font not installed", Replace(MenuText, "FontInfo=Arial,10,,0,clBlack,0\n", ""), 4,
       W, "font 'MS Sans Serif' is not installed here"},
#endif
      {"UTF-8 without byte order mark", Replace(MenuText, "&Go", "&Caf\xC3\xA9"), 9, W,
       "the file looks like UTF-8 but has no byte order mark"},
      {"UTF-16 without byte order mark",
       std::string("[\0M\0a\0i\0n\0]\0\n\0", 14),
       0,
       E,
       "the file looks like UTF-16 without a byte order mark",
       {},
       5},
#ifndef _WIN32  // Windows maps the byte to a control character.
      {"bytes the character set cannot show",
       Replace(Replace(MenuText, "&Go", "&Go \x98"), "clBlack,0", "clBlack,204"), 9, W,
       "has bytes that character set 204 (code page 1251) cannot show"},
#endif
      {"UTF-8 without byte order mark in the default character set: one warning",
       Replace(Replace(MenuText, "&Go", "&Caf\xC3\xA9"), "clBlack,0", "clBlack,1"), 9, W,
       "the file looks like UTF-8 but has no byte order mark"},
      {"letters in the default character set",
       Replace(Replace(MenuText, "&Go", "&Caf\xE9"), "clBlack,0", "clBlack,1"), 9, N,
       "which shows them in each machine's own code page (here 1252)"},
  });
}

TEST(Check, AMenuFileOverTheReadersLimitIsAnErrorNamingIt) {
  MenuFolder folder;
  // Writes the clean menu first. The stream below opens with ios::in as well, so the menu's bytes
  // are kept rather than truncated.
  folder.Write("menu.sfa", MenuText);
  {
    // Zeros after the menu, sparse where the file system can.
    std::ofstream grow(folder.Path("menu.sfa"), std::ios::binary | std::ios::in);
    // Seeking to (65 << 20) - 1 = 68157439 and writing one byte makes the file exactly 65 MiB, 1
    // MiB over the limit.
    grow.seekp((std::streamoff{65} << 20) - 1);
    grow.put('\0');
  }
  const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
  ASSERT_FALSE(findings.empty());
  // The first finding is the size error, given in full with the file's path and "error" before the
  // message.
  EXPECT_EQ(FindingText(findings[0]),
            folder.Path("menu.sfa") +
                ": error: the file is larger than 64 MiB: the launcher reads only its first 64 MiB "
                "and ignores the rest; a menu is a few kilobytes, so cut it down");
  // Exactly one more finding is allowed: the line of zeros after the menu.
  ASSERT_EQ(findings.size(), 2u) << Describe(findings);
  EXPECT_NE(findings[1].Message.find("this line has no '='"), std::string::npos)
      << "the zeros after the menu's last line make one line";
}

TEST(Check, AMissingMenuFileIsOneError) {
  // An empty temporary directory, so menu.sfa is not there.
  TempDir dir;
  const TFindings findings = CheckMenu((dir.Path() / "menu.sfa").string());
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Severity, TSeverity::Error);
  EXPECT_EQ(findings[0].Line, 0);
  EXPECT_NE(findings[0].Message.find("no menu file here"), std::string::npos);
}

TEST(Check, LanguageVariants) {
  ScopedProcess process;
  SetSystemCodePage(1252);
  // With "de" as the reader's language, the .de variants are checked as the launcher would use
  // them. A missing .de file is an error, while a missing .fr file is only a warning for that
  // language's readers.
  ChooseReaderLanguage("de");
  MenuFolder clean;
  clean.Write("run-de.sh", "#!/bin/sh\n");
  // The .de variants name run-de.sh, which needs the run bit for the clean menu to stay clean.
  fs::permissions(clean.Path("run-de.sh"), fs::perms::owner_exec, fs::perm_options::add);
  const std::string menu =
      Replace(Replace(MenuText, "ProgCount=1", "ProgCount=1\nAppName.fr=Demo FR\nLanguages=de,fr"),
              "ExePath=run.sh",
              "ExePath=run.sh\nButtonText.de=&Los\nButtonText.pt_BR=&Vai\nButtonText.fr=&Va\n"
              "ExePath.de=run-de.sh\n"
              "ExePath.Linux.de=run-de.sh\nExePath.Windows.de=run-de.sh\nWidth.de=160\n"
              "FontInfo.ja=Arial,10,,0,clBlack,0");
  clean.Write("menu.sfa", menu);
  const TFindings findings = CheckMenu(clean.Path("menu.sfa"));
  EXPECT_TRUE(findings.empty()) << Describe(findings);

  // ExpectFinding is called directly because this test has already set up its process, code page
  // and language.
  for (const CheckRow& row : std::vector<CheckRow>{
           {"a variant that is no language tag",
            Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nButtonText.german=&Los"), 12, W,
            "'ButtonText.german' is never read: 'german' is no language tag"},
           {"an offered language that is no tag",
            Replace(MenuText, "ProgCount=1", "ProgCount=1\nLanguages=de, Deutsch"), 4, W,
            "Languages names 'Deutsch', which is no language tag"},
           {"a slip of the keyboard is still one",
            Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nExePath.Linx=run.sh"), 12, W,
            "did you mean 'ExePath.Linux'?"},
           {"the chosen language's file is the one checked",
            Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nExePath.de=handbuch.pdf"), 12, E,
            "ExePath.de 'handbuch.pdf' is not there: the button opens nothing"},
           {"the chosen language's picture is the one checked",
            Replace(MenuText, "ProgCount=1", "ProgCount=1\nBackground.de=bild.bmp"), 4, E,
            "Background.de 'bild.bmp' is not there: the launcher refuses to start"},
           {"the chosen language's number is the one checked",
            Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nY.de=top"), 12, W,
            "Y.de 'top' is no integer, so the launcher takes 0"},
           {"the chosen language's colour is the one checked",
            Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nHighlightColor.de=#FF0000"), 12, W,
            "HighlightColor.de '#FF0000' is no colour"},
           {"a language that lacks a text the plain key has",
            Replace(MenuText, "ExePath=run.sh",
                    "ExePath=run.sh\nButtonText.de=&Los\nPreRunMessage=Hello"),
            13, W,
            "[Prog_1] has PreRunMessage but no PreRunMessage.de, so readers of 'de' see the plain "
            "text"},
           {"another language's file that is not there",
            Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\nExePath.fr=manuel.pdf"), 12, W,
            "'ExePath.fr' names 'manuel.pdf', which is not there: for readers of 'fr' the button "
            "opens nothing"},
       }) {
    ExpectFinding(row);
  }
}

// Each language's text gets the checks the plain text gets, in the font its readers get.
TEST(Check, EachLanguagesText) {
  ScopedProcess process;
  SetSystemCodePage(1252);
  // With "en" as the reader's language, the ru, de and fr texts are all other readers' variants,
  // yet they get the same checks.
  ChooseReaderLanguage("en");
  const auto withKeys = [](const std::string& keys) {
    return Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\n" + keys);
  };
  const std::string russian = "&\xCF\xF3\xF1\xEA";  // in code page 1251
  MenuFolder clean;
  clean.Write("menu.sfa", withKeys("ButtonText.ru=" + russian +
                                   "\nFontInfo.ru=Arial,10,,0,clBlack,204\nButtonText.de=&Los"));
  // Character set 204 in FontInfo.ru matches the code page the caption was written in, so it gives
  // no finding.
  EXPECT_TRUE(CheckMenu(clean.Path("menu.sfa")).empty())
      << Describe(CheckMenu(clean.Path("menu.sfa")));

  for (const CheckRow& row : std::vector<CheckRow>{
           {"an open quote in a language's text", withKeys("ButtonText.de=\"&Los"), 12, W,
            "ButtonText.de's opening quote is never closed"},
           {"a language's number that another reader gets", withKeys("Width.fr=wide"), 12, W,
            "Width.fr 'wide' is no integer, so the launcher takes 0"},
           {"a language's colour", withKeys("HighlightColor.fr=clYelow"), 12, W,
            "HighlightColor.fr 'clYelow' is no colour"},
           {"a language's font", withKeys("FontInfo.fr=Arial,big"), 12, W,
            "FontInfo.fr's size 'big' is no integer"},
           {"a caption in another script than its character set",
            withKeys("ButtonText.ru=" + russian), 12, W,
            "[Prog_1]'s caption in 'ru' (ButtonText.ru) is read in character set 0 (code page "
            "1252), which has not the letters of 'ru' (code page 1251), so its readers see other "
            "letters; write FontInfo.ru with 204 for 'ru' as its sixth field, or save a menu that "
            "mixes scripts as UTF-8 or UTF-16 with a byte order mark"},
           {"a Hint in another script than its character set",
            withKeys("Hint=Starts it\nHint.ru=" + russian + "\nButtonText.ru=" + russian +
                     "\nFontInfo.ru=Arial,10,,0,clBlack,238"),
            13,
            W,
            "[Prog_1]'s Hint in 'ru' (Hint.ru) is read in character set 238",
            {},
            2},
           {"a language's letters in the default character set",
            withKeys("ButtonText.ru=" + russian + "\nFontInfo.ru=Arial,10,,0,clBlack,1"), 12, N,
            "name the character set in FontInfo.ru's sixth field, e.g. 204 for 'ru', or save a "
            "menu that mixes scripts as UTF-8 or UTF-16"},
#ifndef _WIN32  // Windows maps the byte to a control character.
           {"a language's bytes its character set cannot show",
            withKeys("ButtonText.ru=&\xCF\xF3\x98\nFontInfo.ru=Arial,10,,0,clBlack,204"), 12, W,
            "[Prog_1]'s caption in 'ru' (ButtonText.ru) has bytes that character set 204 (code "
            "page 1251) cannot show, so they show as boxes; set the character set the text was "
            "written in as FontInfo.ru's sixth field, or save a menu that mixes scripts"},
           {"a plain Hint's bytes its character set cannot show",
            Replace(withKeys("Hint=Go \x98"), "clBlack,0", "clBlack,204"), 12, W,
            "[Prog_1]'s Hint has bytes that character set 204 (code page 1251) cannot show"},
#endif
           {"a language's text that is no UTF-8 in a UTF-8 menu",
            "\xEF\xBB\xBF" + withKeys("ButtonText.de=&L\xFFs"), 12, W,
            "[Prog_1]'s caption in 'de' (ButtonText.de) has bytes that are no UTF-8"},
           {"one tag written two ways, the first read",
            withKeys("ButtonText.pt-BR=&Vai\nButtonText.pt_BR=&Vai"), 13, W,
            "'ButtonText.pt_BR' appears again in this section, as 'ButtonText.pt-BR': only the "
            "first, at line 12, counts; remove one of them"},
           {"one tag written two ways, the second read",
            withKeys("ButtonText.pt_br=&Vai\nbuttontext.PT-br=&Vai"), 13, W,
            "'buttontext.PT-br' appears again in this section, as 'ButtonText.pt_br' at line 12: "
            "only this one counts, the launcher looks for '-' before '_'"},
       }) {
    ExpectFinding(row);
  }
}

// The reader drops quotes around a whole value before the command line is split.
TEST(Check, QuotesAroundAWholeCommandLine) {
  const auto withLine = [](const std::string& line) {
    return Replace(MenuText, "ExePath=run.sh", "ExePath=run.sh\n" + line);
  };
  ExpectFindings({
      {"a path with a blank", withLine("ExeCommandLine=\"/opt/My Widget\""), 12, W,
       "ExeCommandLine '\"/opt/My Widget\"' loses the quotes around the whole value as the menu "
       "is read, so the program gets 2 arguments, '/opt/My' and 'Widget' rather than 1 "
       "argument, '/opt/My Widget'; write ExeCommandLine=\"\"/opt/My Widget\"\" (the outer pair "
       "is dropped, the inner one groups), or quote only the part that needs it"},
      {"two quoted words", withLine("ExeCommandLine.Windows=\"a\" \"b c\""), 12, W,
       "so the program gets 2 arguments, 'a b' and 'c' rather than 2 arguments, 'a' and 'b c'; "
       "write "
       "ExeCommandLine.Windows=\"\"a\" \"b c\"\""},
      {"a language's command line", withLine("ExeCommandLine.de=\"Demo Nutzer\""), 12, W,
       "ExeCommandLine.de '\"Demo Nutzer\"' loses the quotes"},
      {"an opening quote never closed", withLine("ExeCommandLine=\"/opt/My Widget"), 12, W,
       "ExeCommandLine's opening quote is never closed"},
  });
  // The well-formed lines are doubled quotes, a quoted single word, quotes around one part only,
  // an empty pair, and single quotes. None of them draws a finding.
  ScopedProcess process;
  for (const char* line :
       {"ExeCommandLine=\"\"/opt/My Widget\"\"", "ExeCommandLine=\"setup\"",
        "ExeCommandLine=--name \"Demo user\"", "ExeCommandLine=\"\"", "ExeCommandLine='a b'"}) {
    MenuFolder folder;
    folder.Write("menu.sfa", withLine(line));
    const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
    EXPECT_TRUE(findings.empty()) << line << Describe(findings);
  }
}

// The band's edge: a button that ends where the frame begins is whole.
TEST(Check, TheFrameBandStartsWhereTheFrameDoes) {
  ScopedProcess process;
  struct Row {
    const char* x;
    const char* y;
    std::size_t findings;
  };
  // X=154 plus 150 ends at 304 = 320 - 16, and Y=171 plus 30 ends at 201 = 240 - 39. Both end
  // exactly where the bands begin, so there is no finding. One pixel more on either axis gives one
  // finding.
  for (const Row& row :
       {Row{"X=154", "Y=171", 0}, Row{"X=155", "Y=171", 1}, Row{"X=154", "Y=172", 1}}) {
    MenuFolder folder;
    folder.Write("menu.sfa", Replace(Replace(MenuText, "X=10", row.x), "Y=10", row.y));
    const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
    EXPECT_EQ(findings.size(), row.findings) << row.x << " " << row.y << Describe(findings);
  }
}

// Links go to the desktop as they are and are checked for their form, not for a file; a
// button that closes or only tells opens nothing.
TEST(Check, LinksAndActions) {
  const auto exePath = [](const std::string& value) {
    return Replace(MenuText, "ExePath=run.sh", "ExePath=" + value);
  };
  ExpectFindings({
      {"a link with a space", exePath("https://example.org/a b"), 11, W,
       "is a link that the desktop hands as it is to a browser or a mail program, but it has "
       "a space or a control character"},
      {"a link without a host", exePath("HTTP:///path"), 11, W, "names no host"},
      {"a port that is no number", exePath("http://example.org:web/"), 11, W,
       "has a port that is no number"},
      {"a mail link without an address", exePath("mailto:someone"), 11, W,
       "names no mail address; write mailto:name@example.org"},
      {"a link with a command line", exePath("https://example.org/\nExeCommandLine=-x"), 12, N,
       "opens a link, which takes no command line, so ExeCommandLine is ignored"},
      {"an unknown action", MenuText + "Action=Clsoe\n", 12, W,
       "Action 'Clsoe' is none of Open, Close and None, so the launcher takes Open"},
      {"a closing button with a file", MenuText + "Action=close\n", 11, N,
       "[Prog_1] has Action=close, so its ExePath 'run.sh' is never opened"},
  });
}

TEST(Check, WellFormedLinksAndButtonsWithoutFilesHaveNoFindings) {
  const char* tails[] = {
      "ExePath=https://example.org/docs?page=1#top\n",
      "ExePath=http://user@example.org:8080\n",
      "ExePath=MailTo:help@example.org?subject=Disc\n",
      "ExePath.Linux=https://example.org/setup.exe\nExePath.Windows=https://example.org/\n",
      "Action=Close\n",
      "Action=NONE\nPreRunMessage=About this disc\n",
      "ExePath=run.sh\nAction=Open\n",
  };
  for (const char* tail : tails) {
    MenuFolder folder;
    // Each tail stands where EntryTail's ExePath line would be. run.sh stays in the folder but is
    // named only by the last tail.
    folder.Write("menu.sfa", MainSection + EntryHead +
                                 "ButtonText=&Go\nFontInfo=Arial,10,,0,clBlack,0\n" + tail);
    const TFindings findings = CheckMenu(folder.Path("menu.sfa"));
    EXPECT_TRUE(findings.empty()) << tail << Describe(findings);
  }
}

// A window scaled for a dense screen that would not fit a full-HD screen's room says by how
// much the launcher scales it there instead, and what picture keeps the factor.
TEST(Check, AScaledWindowLargerThanACommonScreenOfItsDensity) {
  struct Row {
    int PixelsPerInch;
    const char* Scale;  // the [Main] line, or empty
    TPoint Picture;
    std::string Message;  // empty: no finding
  };
  // At 192 pixels per inch the factor is 2: 1000x600 becomes 2000x1200, over 1920x1040. 1.5 gives
  // 1500x900, and 1920/2 by 1040/2 is 960x520. At 144 the factor is 1.5: 1280x700 becomes
  // 1920x1050, 10 rows too tall. 1300x700 at 96 stays within 1366x768, so it draws no finding.
  const Row rows[] = {
      {192,
       "",
       {1000, 600},
       "at 192 pixels per inch the window is scaled by 2 to 2000x1200, larger than the room on "
       "a common screen of that density (1920x1080 less a task bar: 1920x1040), so there the "
       "launcher scales it by 1.5 only (1500x900); a picture of at most 960x520 keeps the "
       "factor 2"},
      {96, "Scale=3\n", {800, 600}, "window is scaled by 3 to 2400x1800"},
      {144, "", {1280, 700}, "scaled by 1.5 to 1920x1050"},
      {192, "", {960, 520}, ""},
      {96, "", {1300, 700}, ""},
      {96, "Scale=1\n", {1300, 700}, ""},
  };
  for (const Row& row : rows) {
    MenuFolder folder;
    folder.Write("pic.bmp", Bmp(row.Picture.X, row.Picture.Y));
    folder.Write("menu.sfa", Replace(MenuText, "ProgCount", std::string(row.Scale) + "ProgCount"));
    // The second argument carries the screen density the check assumes.
    const TFindings findings = CheckMenu(folder.Path("menu.sfa"), {row.PixelsPerInch});
    if (row.Message.empty()) {
      EXPECT_TRUE(findings.empty()) << row.PixelsPerInch << Describe(findings);
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << row.PixelsPerInch << Describe(findings);
    EXPECT_EQ(findings[0].Line, *row.Scale ? 3 : 2);
    EXPECT_EQ(findings[0].Severity, TSeverity::Warning);
    EXPECT_NE(findings[0].Message.find(row.Message), std::string::npos) << findings[0].Message;
  }
}
