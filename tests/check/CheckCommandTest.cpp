/*
 * Runs the tool's check command on menu files written to temporary folders and pins down what it
 * prints and returns. Text findings appear as file:line: severity: message, followed by a summary
 * line. JSON output puts the findings on standard output and the summary on standard error. The
 * status is 1 when there are errors and 2 for usage mistakes. Other tests cover how the screen
 * density decides whether a caption fits, the Scale key, the escaping of control characters and
 * the --system choice of keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"
#include "support/ToolRun.h"

namespace {

// Runs "autorun-tool check ARGS" in dir.
ToolRun RunCheck(const TempDir& dir, const std::string& args) {
  std::vector<std::string> words = Words(args);
  // Adds the command word in front so that args holds only the command's own arguments; an empty
  // args leaves just "check".
  words.insert(words.begin(), "check");
  return RunTool(dir.Path(), words);
}

// No picture (an error) and an unknown key (a warning).
const char MenuText[] = "[Main]\nProgCont=1\nProgCount=0\n";

}  // namespace

TEST(CheckCommand, PrintsFindingsByLineThenTheSummaryAndFailsOnErrors) {
  TempDir dir;
  dir.Write("menu.sfa", MenuText);
  const ToolRun run = RunCheck(dir, ".");
  // The status is 1 because of the single error; the two warnings appear in the output as well.
  EXPECT_EQ(run.Status, 1) << run.Err;
  // Findings name the file as the DIR argument joined to menu.sfa by FolderEnd.
  const std::string file = std::string(".") + FolderEnd + "menu.sfa";
  EXPECT_EQ(run.Out,
            file +
                ":1: error: Background 'menu.bmp' is not there: the launcher refuses to "
                "start; add the file or correct the name\n" +
                file +
                ":2: warning: unknown key 'ProgCont' is ignored; did you mean 'ProgCount'?\n" +
                file +
                ":3: warning: ProgCount is 0, so the menu has no buttons; write the number "
                "of entries\n"
                "1 error, 2 warnings, no notes\n");
  EXPECT_EQ(run.Err, "");
}

TEST(CheckCommand, JsonIsAnArrayOfTheSameFieldsWithTheSummaryOnStandardError) {
  TempDir dir;
  dir.Write("menu.sfa", "[Main]\nProgCount=0 ; \"none\"\nBackground=\n");
  // When a file is given rather than a folder, the File field holds the path as it was given.
  const ToolRun run = RunCheck(dir, "menu.sfa --json");
  EXPECT_EQ(run.Status, 1);
  // Quotes inside a message are escaped as \". Standard output holds only the array, so it parses
  // as JSON.
  EXPECT_EQ(run.Out,
            R"([{"File":"menu.sfa","Line":2,"Severity":"warning","Message":"[Prog_1] is )"
            R"(missing: entry 1 gets an empty button at 0,0; add the section or lower )"
            R"(ProgCount"},{"File":"menu.sfa","Line":2,"Severity":"warning","Message":)"
            R"("ProgCount '0 ; \"none\"' is no integer, so the launcher takes 1; a comment )"
            R"(needs a line of its own, starting with ';'"},{"File":"menu.sfa","Line":3,)"
            R"("Severity":"error",)"
            R"("Message":"Background is empty, so the launcher has no picture and refuses to )"
            R"(start; name the picture file"}])"
            "\n");
  EXPECT_EQ(run.Err, "1 error, 2 warnings, no notes\n");
}

TEST(CheckCommand, TheDemoChecksClean) {
#ifndef AUTORUN_DEMO_RUN
  GTEST_SKIP() << "this build makes no demo folder";
#else
  TempDir dir;
  const ToolRun run = RunTool(dir.Path(), {"check", AUTORUN_DEMO_RUN});
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out, "no errors, no warnings, no notes\n");
#endif
}

TEST(CheckCommand, UsageErrorsGoToStandardErrorWithStatusTwo) {
  TempDir dir;
  dir.Write("menu.sfa", "");
  // The cases are: no path, an option with no path, --dpi with no value, --dpi 0, two paths, and
  // an unknown option. Each gives status 2, nothing on standard output and the usage text on
  // standard error.
  for (const char* args : {"", "--json", "menu.sfa --dpi", "menu.sfa --dpi 0", "menu.sfa x.sfa",
                           "menu.sfa --verbose"}) {
    const ToolRun run = RunCheck(dir, args);
    EXPECT_EQ(run.Status, 2) << args;
    EXPECT_EQ(run.Out, "") << args;
    EXPECT_NE(run.Err.find("usage: autorun-tool check DIR|FILE [--json] [--dpi N]"),
              std::string::npos)
        << args;
  }
}

TEST(CheckCommand, DpiChangesWhatFits) {
  TempDir dir;
  dir.Write("menu.sfa",
            "[Main]\nBackground=.\n[Prog_1]\nButtonText=Install\nWidth=60\nHeight=24\n"
            "FontInfo=Arial,10\nExePath=.\n");
  const std::string caption = "caption needs";
  EXPECT_EQ(RunCheck(dir, ". --dpi 96").Out.find(caption), std::string::npos);
  // Below 144 the caption grows and the button does not.
  EXPECT_NE(RunCheck(dir, ". --dpi 140").Out.find(caption), std::string::npos);
  // From 144 on the whole window is scaled: what fits at 96 fits.
  EXPECT_EQ(RunCheck(dir, ". --dpi 192").Out.find(caption), std::string::npos);
  // At 144 the whole window is scaled by 3/2, so the boundary density behaves like 96, not like
  // 140.
  EXPECT_EQ(RunCheck(dir, ". --dpi 144").Out.find(caption), std::string::npos);
}

// Without --dpi captions are measured at 96 and at 120 (125 % scaling): the first at which
// one stops fitting is named.
TEST(CheckCommand, CaptionsAreMeasuredAt96And120ByDefault) {
  TempDir dir;
  struct Row {
    int width;
    const char* told;  // empty: nothing about the caption
  };
  // The size a button offers is its Width and Height less 2 each: 40 by 24 gives 38x22, and 50
  // gives 48x22. The 80-wide button is also 30 high, so the caption fits at both densities.
  for (const Row& row : {Row{40, "at 96 dpi, but the button has 38x22"},
                         Row{50,
                             "at 120 dpi (125 % scaling; it fits at 96), but the button has "
                             "48x22"},
                         Row{80, ""}}) {
    dir.Write(
        "menu.sfa",
        "[Main]\nBackground=.\n[Prog_1]\nButtonText=Install\nWidth=" + std::to_string(row.width) +
            "\nHeight=" + (row.width == 80 ? "30" : "24") + "\nFontInfo=Arial,10\nExePath=.\n");
    const std::string out = RunCheck(dir, ".").Out;
    // Counts the "caption needs" findings. A caption that is too big at both densities is still
    // named only once, at the first one.
    const std::size_t count = [&] {
      std::size_t n = 0;
      for (std::size_t at = out.find("caption needs"); at != std::string::npos;
           at = out.find("caption needs", at + 1))
        ++n;
      return n;
    }();
    // An empty told means no caption finding is expected.
    EXPECT_EQ(count, *row.told ? 1u : 0u) << out;
    if (*row.told) {
      EXPECT_NE(out.find(row.told), std::string::npos) << out;
    }
    // --dpi measures at that density alone.
    const std::string at96 = RunCheck(dir, ". --dpi 96").Out;
    // With an explicit --dpi, no 120 dpi measurement appears.
    EXPECT_EQ(at96.find("120 dpi"), std::string::npos) << at96;
  }
}

TEST(CheckCommand, ScaleIsAKnownKeyAndABadFactorIsNamed) {
  TempDir dir;
  // ProgCount=1 with a complete [Prog_1] keeps the missing-section warnings out of the output, so
  // only Scale findings can differ between the two runs.
  const std::string entry =
      "ProgCount=1\n[Prog_1]\nButtonText=Go\nWidth=60\nHeight=24\nExePath=.\n";
  dir.Write("menu.sfa", "[Main]\nBackground=.\nScale=1.5\n" + entry);
  const std::string good = RunCheck(dir, ".").Out;
  EXPECT_EQ(good.find("Scale"), std::string::npos) << good;
  dir.Write("menu.sfa", "[Main]\nBackground=.\nScale=200%\n" + entry);
  const std::string bad = RunCheck(dir, ".").Out;
  EXPECT_NE(bad.find("menu.sfa:3: warning: Scale '200%' is no factor from 1 to 8"),
            std::string::npos)
      << bad;
}

// A menu's values and names reach the terminal as text: an escape sequence in a value could
// otherwise set the terminal's title or fake a line of the output.
TEST(CheckCommand, ControlCharactersInValuesAreShownEscaped) {
  TempDir dir;
  dir.Write("menu.sfa", "[Main]\nBackground=\x1B]0;owned\x07.bmp\nProgCount=0\n");
  const ToolRun run = RunCheck(dir, ".");
  EXPECT_EQ(run.Out.find('\x1B'), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find('\x07'), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\\u001B]0;owned\\u0007.bmp"), std::string::npos) << run.Out;
}

// --system reads the entries with that system's keys, as list does; the usage names it.
TEST(CheckCommand, SystemChoosesWhoseKeysAreChecked) {
  TempDir dir;
  // Only the key for the chosen system is checked, so the other key's value never shows up in the
  // output. An unknown system is a usage error with status 2.
  dir.Write("menu.sfa",
            "[Main]\nBackground=.\n[Prog_1]\nButtonText=Go\nWidth=60\nHeight=24\nExePath=.\n"
            "ExePath.Windows=setup.exe\nExePath.Linux=setup.sh\n");
  const std::string windows = RunCheck(dir, ". --system windows").Out;
  EXPECT_NE(windows.find("ExePath.Windows 'setup.exe' is not there"), std::string::npos) << windows;
  EXPECT_EQ(windows.find("setup.sh"), std::string::npos) << windows;
  const std::string onLinux = RunCheck(dir, ". --system linux").Out;
  EXPECT_NE(onLinux.find("ExePath.Linux 'setup.sh' is not there"), std::string::npos) << onLinux;
  EXPECT_EQ(RunCheck(dir, ". --system macos").Status, 2);
  // Top-level --help lists the full check usage, including --system and --lang, and the line for
  // --help and --version.
  const ToolRun help = RunTool(dir.Path(), {"--help"});
  EXPECT_NE(help.Out.find("autorun-tool check DIR|FILE [--json] [--dpi N] [--system "
                          "linux|windows] [--lang TAG]\n"),
            std::string::npos)
      << help.Out;
  EXPECT_NE(help.Out.find("autorun-tool --help | --version\n"), std::string::npos) << help.Out;
}
