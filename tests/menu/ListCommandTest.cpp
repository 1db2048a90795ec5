/*
 * Runs the tool's list command on menus written into temporary folders and checks what it prints:
 * the menu as one line of JSON on standard output with status 0, usage mistakes as status 2 and an
 * unreadable menu as status 1, each with its text on standard error. RunList turns an argument
 * string into the command's words, and each test compares the output with whole or partial
 * expected JSON. AnsiMenu and AnsiJson are a pair. SystemJson adjusts the expected JSON to the
 * system the test runs on, so one expectation serves both builds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// Runs "autorun-tool list ARGS" in dir.
ToolRun RunList(const TempDir& dir, const std::string& args) {
  // "list" goes in front so the tool sees the command before the path and options; an empty args
  // string leaves "list" alone, which the usage test expects to be rejected.
  std::vector<std::string> words = Words(args);
  words.insert(words.begin(), "list");
  return RunTool(dir.Path(), words);
}

// CRLF line ends and no byte order mark, so the bytes above 0x7F are read as ANSI text. It also
// covers edge cases: Height=-4 is listed as a window height of 0, TopContourColor=-1 as
// "$FFFFFFFF", and the quotes around PreRunMessage are dropped while its leading blanks are kept.
// ProgCount=2 with only [Prog_1] gives a second entry of defaults.
const char AnsiMenu[] =
    "[Main]\r\n"
    "AppName=Caf\xE9 \"menu\" \\ x\r\n"
    "AppTaskName=tab\there\r\n"
    "Icon=app.ico\r\n"
    "ProgCount=2\r\n"
    "[Prog_1]\r\n"
    "X=1\r\nY=2\r\nWidth=3\r\nHeight=-4\r\n"
    "ButtonText=&Go\x01\xFF\r\n"
    "Hint=Starts \"Go\"\xFF\r\n"
    "FontInfo=Arial,12,BU,2,$00123456,204\r\n"
    "HighlightColor=clLime\r\n"
    "TopContourColor=-1\r\n"
    "ExePath=bin\\run.sh\r\n"
    "ExeCommandLine=a/b\r\n"
    "PreRunMessage=\"  pre\"\r\n"
    "TerminateAfterStart=0\r\n";

// Font heights follow the point size at the default 96 pixels per inch: 12 pt gives 12*96/72 = 16,
// shown as -16, and the default 8 pt gives 10.67, rounded to 11. ExePath and Background are joined
// to the menu's folder "menu/". Background falls back to menu.bmp when no key is given.
const char AnsiJson[] =
    R"({"FileName":"menu/menu.sfa","Dir":"menu/","Encoding":"ansi","System":"linux",)"
    R"("AppName":"Caf\u00E9 \"menu\" \\ x","AppTaskName":"tab\there",)"
    R"("Background":"menu/menu.bmp","Icon":"menu/app.ico","ProgCount":2,"Scale":1,)"
    R"("Languages":[],"Language":"","Items":[)"
    R"({"X":1,"Y":2,"Width":3,"Height":-4,)"
    R"("Window":{"Left":1,"Top":2,"Width":3,"Height":0},"ButtonText":"&Go\u0001\u00FF",)"
    R"("Hint":"Starts \"Go\"\u00FF",)"
    R"("Font":{"Name":"Arial","Size":12,"Height":-16,"Style":"BU","Pitch":2,)"
    R"("Color":"$00123456","Charset":204},)"
    R"("HighlightColor":"clLime","TopContourColor":"$FFFFFFFF","BottomContourColor":"clBlack",)"
    R"("ExePath":"menu/bin\\run.sh","ExeCommandLine":"a/b","PreRunMessage":"  pre",)"
    R"("AfterRunMessage":"","TerminateAfterStart":false,"Visible":true,"IsLink":false,"Action":"Open"},)"
    R"({"X":0,"Y":0,"Width":0,"Height":0,)"
    R"("Window":{"Left":0,"Top":0,"Width":0,"Height":0},"ButtonText":"","Hint":"",)"
    R"("Font":{"Name":"MS Sans Serif","Size":8,"Height":-11,"Style":"","Pitch":0,)"
    R"("Color":"clWindowText","Charset":1},)"
    R"("HighlightColor":"clBlack","TopContourColor":"clBlack","BottomContourColor":"clBlack",)"
    R"("ExePath":"menu/","ExeCommandLine":"","PreRunMessage":"",)"
    R"("AfterRunMessage":"","TerminateAfterStart":true,"Visible":true,"IsLink":false,"Action":"Open"}]})"
    "\n";

// AnsiJson as this system lists it: its name, and the menu folder's paths as it writes them.
std::string SystemJson() {
  // Left unchanged off Windows, where the tool writes "/" after the folder and names the system
  // "linux".
  std::string json = AnsiJson;
#ifdef _WIN32
  // Each "menu/" becomes menu followed by one backslash, escaped as two in the JSON. The inserted
  // text is six characters long, so the search resumes just past it and never meets its own
  // output.
  for (std::size_t at = 0; (at = json.find("menu/", at)) != std::string::npos; at += 6) {
    json.replace(at, 5, "menu\\\\");
  }
  // AnsiJson holds exactly one such field, so find always succeeds here.
  const std::string linuxName = R"("System":"linux")";
  json.replace(json.find(linuxName), linuxName.size(), R"("System":"windows")");
#endif
  return json;
}

}  // namespace

// The path given is the folder "menu", which holds MENU.SFA in capitals. The expected FileName
// still reads menu.sfa in lower case.
TEST(ListCommand, WritesTheModelOfTheMenuInADirectoryMatchingItsNameWithoutCase) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "menu");
  dir.Write("menu/MENU.SFA", AnsiMenu);
  const ToolRun run = RunList(dir, "menu");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, SystemJson());
  EXPECT_EQ(run.Err, "");
}

// At 120 pixels per inch, 14 pt becomes 14*120/72 = 23.3 pixels, listed as a height of -23.
TEST(ListCommand, DpiSetsTheScreenPixelsPerInch) {
  TempDir dir;
  dir.Write("menu.sfa", "[Prog_1]\nFontInfo=Times New Roman,14\n");
  const ToolRun run = RunList(dir, "menu.sfa --dpi 120");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find(R"("Name":"Times New Roman","Size":14,"Height":-23,)"), std::string::npos)
      << run.Out;
}

// From 144 on the window is scaled: the factor, each button's place in the scaled window, and
// captions laid out at 96; the menu's Scale takes the screen's place.
TEST(ListCommand, DpiShowsTheScaleOfTheWindow) {
  // 120 pixels per inch leaves Scale at 1 and the window as written. 192 doubles it: X 10 becomes
  // 20, Width 101 becomes 202. Captions are still laid out at 96, so 14 pt gives 18.7, listed as
  // -19. At 144 each value is multiplied by 1.5 and rounded. With Scale=1 in [Main], 192 is used
  // for the font: 14*192/72 = 37.3, listed as -37. Scale=1.5 is listed even at 96.
  TempDir dir;
  const std::string entry =
      "ProgCount=1\n[Prog_1]\nX=10\nY=21\nWidth=101\nHeight=27\nFontInfo=Times New Roman,14\n";
  struct Row {
    const char* Main;
    const char* Dpi;
    const char* Expected;
  };
  const Row rows[] = {
      {"", "120", R"("Scale":1,)"},
      {"", "120", R"("Window":{"Left":10,"Top":21,"Width":101,"Height":27},)"},
      {"", "192", R"("Scale":2,)"},
      {"", "192", R"("Window":{"Left":20,"Top":42,"Width":202,"Height":54},)"},
      {"", "192", R"("Size":14,"Height":-19,)"},
      {"", "144", R"("Window":{"Left":15,"Top":32,"Width":152,"Height":40},)"},
      {"Scale=1\n", "192", R"("Size":14,"Height":-37,)"},
      {"Scale=1.5\n", "96", R"("Scale":1.5,)"},
  };
  // All rows share one folder; each row overwrites menu.sfa before the run.
  for (const Row& row : rows) {
    dir.Write("menu.sfa", std::string("[Main]\n") + row.Main + entry);
    const ToolRun run = RunList(dir, std::string("menu.sfa --dpi ") + row.Dpi);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(row.Expected), std::string::npos) << row.Dpi << " " << run.Out;
  }
}

TEST(ListCommand, UtfEightTextPassesAsCharacters) {
  TempDir dir;
  dir.Write("menu.sfa", "\xEF\xBB\xBF[Main]\nAppName=Caf\xC3\xA9 \xF0\x9F\x98\x80 \xFF\n");
  const ToolRun run = RunList(dir, "menu.sfa");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find(R"("Encoding":"utf-8")"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\"AppName\":\"Caf\xC3\xA9 \xF0\x9F\x98\x80 \\u00FF\""), std::string::npos)
      << run.Out;
}

// menu.sfa exists, so each failure comes from the arguments alone. The list covers a missing path,
// a missing or non-positive or non-numeric --dpi, a second path, an unknown option, and --system
// or --lang without a value or with one the tool rejects. "Linux" with a capital L counts as
// rejected.
TEST(ListCommand, UsageErrorsGoToStandardErrorWithStatusTwo) {
  TempDir dir;
  dir.Write("menu.sfa", "");
  for (const char* args : {"", "--dpi 96", "menu.sfa --dpi", "menu.sfa --dpi 0", "menu.sfa --dpi x",
                           "menu.sfa other.sfa", "menu.sfa --verbose", "menu.sfa --system",
                           "menu.sfa --system macos", "menu.sfa --system Linux", "menu.sfa --lang",
                           "menu.sfa --lang german", "menu.sfa --lang C"}) {
    const ToolRun run = RunList(dir, args);
    EXPECT_EQ(run.Status, 2) << args;
    EXPECT_EQ(run.Out, "") << args;
    EXPECT_NE(run.Err.find("usage: autorun-tool list PATH [--dpi N] [--system linux|windows]"),
              std::string::npos)
        << args;
  }
}

// By default the values of the system the tool runs on; --system shows the other's.
TEST(ListCommand, SystemChoosesWhichKeysOfAnEntryAreShown) {
  // Only the Windows side has its own ExeCommandLine and Visible, and only Linux has its own
  // ExePath. Each side therefore mixes its own keys with plain ones: Linux shows setup.sh with /S,
  // and Windows shows setup.exe with /quiet and is hidden.
  TempDir dir;
  dir.Write("menu.sfa",
            "[Prog_1]\nExePath=setup.exe\nExePath.Linux=setup.sh\nExeCommandLine=/S\n"
            "ExeCommandLine.Windows=/quiet\nVisible.Windows=0\n");
  struct Row {
    const char* Args;
    const char* Shown;
    const char* System;
  };
  const char* linuxEntry =
      R"("ExePath":"setup.sh","ExeCommandLine":"/S",)"
      R"("PreRunMessage":"","AfterRunMessage":"","TerminateAfterStart":true,"Visible":true)";
  const char* windowsEntry =
      R"("ExePath":"setup.exe","ExeCommandLine":"/quiet",)"
      R"("PreRunMessage":"","AfterRunMessage":"","TerminateAfterStart":true,"Visible":false)";
#ifdef _WIN32
  // With no --system, the listing follows the system the test binary was built for.
  const Row own = {"menu.sfa", windowsEntry, "windows"};
#else
  const Row own = {"menu.sfa", linuxEntry, "linux"};
#endif
  // The third row puts --system before the path, so option order does not matter.
  const Row rows[] = {
      own,
      {"menu.sfa --system linux", linuxEntry, "linux"},
      {"--system windows menu.sfa", windowsEntry, "windows"},
  };
  for (const Row& row : rows) {
    const ToolRun run = RunList(dir, row.Args);
    EXPECT_EQ(run.Status, 0) << row.Args << run.Err;
    EXPECT_NE(run.Out.find(row.Shown), std::string::npos) << row.Args << "\n" << run.Out;
    const std::string system = std::string(R"("System":")") + row.System + "\"";
    EXPECT_NE(run.Out.find(system), std::string::npos) << row.Args << "\n" << run.Out;
  }
}

// A link is shown as written, not joined to the menu's folder; the action by its name.
TEST(ListCommand, ShowsLinksAndActions) {
  TempDir dir;
  // The HTTPS scheme in capitals still counts as a link, and its ExePath is listed unchanged.
  // "http:example" has no "//" and is not a link, and the folder here is empty, so it too is
  // listed unchanged. Action "close" is listed as Close, and the unknown "Later" as Open.
  dir.Write("menu.sfa",
            "[Main]\nProgCount=3\n[Prog_1]\nExePath=HTTPS://example.org/a\n"
            "[Prog_2]\nAction=close\n[Prog_3]\nExePath=http:example\nAction=Later\n");
  const ToolRun run = RunList(dir, "menu.sfa");
  EXPECT_EQ(run.Status, 0) << run.Err;
  for (const char* shown : {
           R"("ExePath":"HTTPS://example.org/a",)",
           R"("Visible":true,"IsLink":true,"Action":"Open"})",
           R"("Visible":true,"IsLink":false,"Action":"Close"})",
           R"("ExePath":"http:example",)",
           R"("Visible":true,"IsLink":false,"Action":"Open"}])",
       }) {
    EXPECT_NE(run.Out.find(shown), std::string::npos) << shown << "\n" << run.Out;
  }
}

TEST(ListCommand, MissingMenuIsAnError) {
  TempDir dir;
  // "." is an existing folder with no menu in it, so it fails just like a missing file name.
  for (const char* args : {"nothing.sfa", "."}) {
    const ToolRun run = RunList(dir, args);
    EXPECT_EQ(run.Status, 1) << args;
    EXPECT_EQ(run.Out, "") << args;
    EXPECT_NE(run.Err, "") << args;
  }
}

TEST(ListCommand, LangReadsTheMenuInThatLanguage) {
  TempDir dir;
  // [Main] offers en and de. Language suffixes match in any case (.DE), and an entry's ExePath can
  // have both a system and a language suffix.
  dir.Write("menu.sfa",
            "[Main]\nLanguages=en,de\n[Prog_1]\nButtonText=&Manual\nButtonText.de=&Handbuch\n"
            "Hint=Read it\nHint.de=Lesen\n"
            "ExePath=manual.pdf\nExePath.Linux.de=handbuch.pdf\nExePath.Windows.DE=handbuch.exe\n");
  struct Row {
    const char* args;
    const char* caption;
    const char* path;
    const char* hint;
    const char* language;
  };
  // de_AT matches the offered de. fr is not offered, so the first offered language, en, is used.
  // en has no keys of its own here, so the plain values show.
  for (const Row& row :
       {Row{"menu.sfa --lang de --system linux", "&Handbuch", "handbuch.pdf", "Lesen", "de"},
        Row{"menu.sfa --lang de_AT --system windows", "&Handbuch", "handbuch.exe", "Lesen", "de"},
        Row{"menu.sfa --lang fr --system linux", "&Manual", "manual.pdf", "Read it", "en"},
        Row{"menu.sfa --lang en --system linux", "&Manual", "manual.pdf", "Read it", "en"}}) {
    const ToolRun run = RunList(dir, row.args);
    EXPECT_EQ(run.Status, 0) << row.args << run.Err;
    EXPECT_NE(run.Out.find(std::string(R"("Languages":["en","de"],"Language":")") +
                           row.language + "\""),
              std::string::npos)
        << row.args << run.Out;
    EXPECT_NE(run.Out.find(std::string("\"ButtonText\":\"") + row.caption + "\""),
              std::string::npos)
        << row.args << run.Out;
    EXPECT_NE(run.Out.find(std::string(row.path) + "\""), std::string::npos) << row.args << run.Out;
    EXPECT_NE(run.Out.find(std::string("\"Hint\":\"") + row.hint + "\""), std::string::npos)
        << row.args << run.Out;
  }
}

TEST(ListCommand, ListsEachLanguageOnceAsFirstWritten) {
  TempDir dir;
  // With no Languages key, the list comes from the suffixes in the order first written. pt_BR is
  // listed as pt-BR, and pt-br then adds nothing. DE keeps its capitals. "german" is not listed.
  dir.Write("menu.sfa",
            "[Main]\nAppName.fr=Menu\n[Prog_1]\nButtonText=&Go\nButtonText.pt_BR=&Vai\n"
            "ButtonText.pt-br=&Vai\nExePath.Linux.DE=a.pdf\nHint.fr=Va\nX.german=1\n");
  // pt matches none of the listed languages, and with no Languages key there is no first-offered
  // fallback, so Language stays empty.
  const ToolRun run = RunList(dir, "menu.sfa --lang pt");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find(R"("Languages":["fr","pt-BR","DE"],"Language":"")"), std::string::npos)
      << run.Out;
  // de-CH matches DE, and DE is listed as it was written.
  const ToolRun german = RunList(dir, "menu.sfa --lang de-CH");
  EXPECT_NE(german.Out.find(R"("Language":"DE")"), std::string::npos) << german.Out;
}
