/*
 * Tests how a menu folder is packed into an output folder for a stick, and the autorun.inf text
 * and stick script that packing adds. Each test builds a Scene: a temporary folder with a menu
 * folder, a tool folder holding both launchers, and a request aimed at an output folder not made
 * yet. It then changes files or the request, calls PackMenu once or more, and checks the report's
 * status, output and error text and what the output folder holds. On hosts other than Windows,
 * further tests use links, a fifo, a lowered file size limit and the BeforeWriting hook to drive
 * refusals, rollbacks and races.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

#include "pack/AutorunInf.h"
#include "pack/Pack.h"
#include "pack/StickScript.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A menu with CR LF lines naming back.bmp as Background, art/disc.ico as Icon and ReadMe.txt as
// its one program. Background is the file's fourth line, which is why RefusalListsTheFindings
// looks for ":4:".
const char MenuText[] =
    "[Main]\r\nAppName=Disc Menu\r\nAppTaskName=Disc\r\nBackground=back.bmp\r\n"
    "Icon=art/disc.ico\r\nProgCount=1\r\n"
    "[Prog_1]\r\nX=10\r\nY=10\r\nWidth=40\r\nHeight=20\r\nButtonText=Go\r\n"
    "ExePath=ReadMe.txt\r\n";

// Enough of each system's program for the launcher lookup, which reads the first bytes.
const std::string LinuxLauncher = std::string(
                                      "\x7f"
                                      "ELF",
                                      4) +
                                  " linux launcher";
// Copies in the output folder are compared byte for byte with this string and with LinuxLauncher.
const std::string WindowsLauncherBytes = "MZ windows launcher";

// Binary mode keeps CR LF as written. The range constructor reads up to end of file, so the result
// is the whole content.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The lines of text that start with one of the words pack says of a file.
std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // rfind with start 0 can only match at position 0, so each test is a prefix test.
    if (line.rfind("wrote ", 0) == 0 || line.rfind("unchanged ", 0) == 0 ||
        line.rfind("replaced ", 0) == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

// A menu folder with a picture, an icon and a document, the two launchers beside a tool, and
// an output folder not made yet.
struct Scene {
  // The AUTORUN_TEST_DATA environment variable must name the test data folder, since the icon is
  // read from ico/imagers/smile.ico under it.
  Scene() {
    Dir.Write("menu/menu.sfa", MenuText);
    // A real bitmap, so the menu check finds a readable Background.
    Dir.Write("menu/back.bmp", SolidBitmap(64, 48, 0x336699));
    Dir.Write("menu/art/disc.ico", ReadFile(fs::path(std::getenv("AUTORUN_TEST_DATA")) / "ico" /
                                            "imagers" / "smile.ico"));
    Dir.Write("menu/ReadMe.txt", "read me\n");
    Dir.Write("bin/autorun", LinuxLauncher);
    Dir.Write("bin/autorun.exe", WindowsLauncherBytes);
    // The output folder "out" is named but not created, so tests can check whether pack made it at
    // all.
    Request.MenuDir = (Dir.Path() / "menu").string();
    Request.OutDir = (Dir.Path() / "out").string();
    Request.ToolDir = (Dir.Path() / "bin").string();
  }

  // An empty name gives the output folder itself. make_preferred turns "/" into the host's
  // separator so the path matches what pack prints, e.g. "art/disc.ico" becomes art\disc.ico on
  // Windows.
  fs::path Out(const std::string& name = {}) const {
    return name.empty() ? fs::path(Request.OutDir)
                        : (fs::path(Request.OutDir) / fs::path(name)).make_preferred();
  }
  fs::path Menu(const std::string& name) const { return fs::path(Request.MenuDir) / name; }
  // Each call packs the request as it stands now, so tests change Request between calls to run
  // again with other options.
  PackReport Pack() const { return PackMenu(Request); }

  TempDir Dir;
  PackRequest Request;
};

// One row of the Cases table: a name for the trace, a step that spoils the fresh scene, and the
// expected outcome.
struct PackCase {
  const char* Name;
  std::function<void(Scene&)> Arrange;
  // Expected report status; the rows use 0 for success and 1 for a refusal or failure.
  int Status;
  const char* Err;   // a part of the standard error; empty: nothing there
  bool MenuWritten;  // whether the output folder has menu.sfa afterwards
};

// What pack says beyond the notes that Windows sets no run bits (a test of its own has them).
std::string BeyondRunBitNotes(const std::string& err) {
#ifdef _WIN32
  // Lines are copied whole, newline included, so the kept text reads as the input minus the
  // dropped lines.
  std::string kept;
  std::size_t start = 0;
  while (start < err.size()) {
    // end is one past the next newline, or the string's end when none is left. For "a\nb" (size
    // 3): find gives 1, so end is 2 and the line is "a\n"; then find gives npos, min gives 2, end
    // is 3 and the line is "b".
    const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
    const std::string line = err.substr(start, end - start);
    if (line.find(" needs its run bit on Linux") == std::string::npos) kept += line;
    start = end;
  }
  return kept;
#else
  return err;
#endif
}

// Each row runs on a fresh Scene, so a row's changes never reach the next one.
const PackCase PackCases[] = {
    {"a sound menu", [](Scene&) {}, 0, "", true},
    {"check errors refuse", [](Scene& s) { fs::remove(s.Menu("back.bmp")); }, 1,
     "pack: the menu has errors, so nothing was written (--force packs it all the same)", false},
    {"--force packs a menu with errors",
     [](Scene& s) {
       // Removing the Background the menu names gives the check an error.
       fs::remove(s.Menu("back.bmp"));
       s.Request.Force = true;
     },
     0, "", true},
    {"a different file in the way refuses",
     [](Scene& s) { s.Dir.Write("out/ReadMe.txt", "someone else's\n"); }, 1,
     "ReadMe.txt is there with other content (--force replaces it)\npack: nothing was written",
     false},
    {"a different file of the same size refuses",
     [](Scene& s) { s.Dir.Write("out/ReadMe.txt", "READ ME\n"); }, 1,
     "ReadMe.txt is there with other content (--force replaces it)\npack: nothing was written",
     false},
    {"a folder where a file goes refuses even with --force",
     [](Scene& s) {
       // A folder at the name where pack must put a file.
       fs::create_directories(s.Out("ReadMe.txt"));
       s.Request.Force = true;
     },
     1, "ReadMe.txt is in the way of a file", false},
    {"a file where a folder goes refuses even with --force",
     [](Scene& s) {
       // A plain file at "art", where pack must make the folder for art/disc.ico.
       s.Dir.Write("out/art", "a file");
       s.Request.Force = true;
     },
     1, "is in the way of a folder", false},
    {"no Windows launcher anywhere",
     [](Scene& s) { fs::remove(s.Dir.Path() / "bin" / "autorun.exe"); }, 1,
     "the Windows launcher autorun.exe was not found (looked for ", false},
    {"no Linux launcher anywhere", [](Scene& s) { fs::remove(s.Dir.Path() / "bin" / "autorun"); },
     1, "name it with --linux-launcher FILE", false},
    {"a named launcher that is not there",
     [](Scene& s) { s.Request.WindowsLauncher = (s.Dir.Path() / "none.exe").string(); }, 1,
     "none.exe is not there", false},
    {"a named launcher of the other system",
     [](Scene& s) { s.Request.WindowsLauncher = (s.Dir.Path() / "bin" / "autorun").string(); }, 1,
     "is no Windows program; --windows-launcher names the Windows launcher", false},
    {"launchers in the release folder's siblings",
     [](Scene& s) {
       // The tool folder now holds only the Linux launcher; this row expects pack to find the
       // Windows one in the sibling windows-x86_64 folder.
       s.Dir.Write("release/linux-x86_64/autorun", LinuxLauncher);
       s.Dir.Write("release/windows-x86_64/autorun.exe", WindowsLauncherBytes);
       s.Request.ToolDir = (s.Dir.Path() / "release" / "linux-x86_64").string();
     },
     0, "", true},
    {"the output folder inside the menu folder",
     [](Scene& s) { s.Request.OutDir = s.Menu("stick").string(); }, 1,
     "pack: the output folder lies in the menu folder", false},
    {"the menu folder inside the output folder",
     [](Scene& s) { s.Request.OutDir = s.Dir.Path().string(); }, 1,
     "pack: the menu folder lies in the output folder", false},
    {"a menu folder that is no folder",
     [](Scene& s) { s.Request.MenuDir = s.Menu("menu.sfa").string(); }, 1, "is no folder", false},
    {"the menu's own launchers, autorun.inf and autorun.sh are left out",
     [](Scene& s) {
       // Names in other cases than pack's own files. The row expects success with a note, and
       // Cases then checks that autorun.sh is pack's script, not the menu's.
       s.Dir.Write("menu/autorun", "an old launcher");
       s.Dir.Write("menu/AUTORUN.INF", "[autorun]\r\nopen=setup.exe\r\n");
       s.Dir.Write("menu/Autorun.sh", "exec ./setup\n");
     },
     0, "Autorun.sh: pack puts its own there", true},
};

}  // namespace

// SCOPED_TRACE puts the row's name on every failure inside the loop.
TEST(Pack, Cases) {
  for (const PackCase& row : PackCases) {
    SCOPED_TRACE(row.Name);
    Scene scene;
    row.Arrange(scene);
    const PackReport report = scene.Pack();
    EXPECT_EQ(report.Status, row.Status) << report.Err;
    // A non-empty Err must appear somewhere in the error text; an empty one means the error text
    // must be empty apart from run-bit notes on Windows.
    if (*row.Err) {
      EXPECT_NE(report.Err.find(row.Err), std::string::npos) << report.Err;
    } else {
      EXPECT_EQ(BeyondRunBitNotes(report.Err), "");
    }
    EXPECT_EQ(fs::exists(scene.Out("menu.sfa")), row.MenuWritten);
    // Only when the menu was written do the four files pack adds have to be there.
    if (row.MenuWritten) {
      EXPECT_EQ(ReadFile(scene.Out("autorun")), LinuxLauncher);
      EXPECT_EQ(ReadFile(scene.Out("autorun.exe")), WindowsLauncherBytes);
      // Only the head is compared, since the rest of autorun.inf depends on the menu.
      EXPECT_EQ(ReadFile(scene.Out("autorun.inf")).substr(0, 10), "[autorun]\r");
      EXPECT_EQ(ReadFile(scene.Out("autorun.sh")), StickScript());
    }
  }
}

// On a fresh output folder every file is "wrote". The menu's files come first, in byte order here
// (capital R sorts before lower case), then both launchers, autorun.inf, autorun.sh and last the
// manifest autorun.pack.
TEST(Pack, SaysWhatItWroteOneLinePerFileAfterTheFindings) {
  Scene scene;
  const PackReport report = scene.Pack();
  ASSERT_EQ(report.Status, 0) << report.Err;
  EXPECT_NE(report.Out.find("no errors"), std::string::npos) << report.Out;
  const std::vector<std::string> expected{
      "wrote " + scene.Out("ReadMe.txt").string(),  "wrote " + scene.Out("art/disc.ico").string(),
      "wrote " + scene.Out("back.bmp").string(),    "wrote " + scene.Out("menu.sfa").string(),
      "wrote " + scene.Out("autorun").string(),     "wrote " + scene.Out("autorun.exe").string(),
      "wrote " + scene.Out("autorun.inf").string(), "wrote " + scene.Out("autorun.sh").string(),
      "wrote " + scene.Out("autorun.pack").string()};
  EXPECT_EQ(FileLines(report.Out), expected);
  EXPECT_EQ(ReadFile(scene.Out("menu.sfa")), MenuText);
  // The icon is the menu's own, given with a backslash, and the label is the menu's AppName.
  EXPECT_EQ(ReadFile(scene.Out("autorun.inf")),
            "[autorun]\r\nopen=autorun.exe\r\nicon=art\\disc.ico\r\nlabel=Disc Menu\r\n");
}

// A re-pack leaves identical files, replaces without --force what the last pack wrote and
// nobody changed since, and replaces only when forced what someone changed on the stick.
TEST(Pack, AgainOverTheSameOutputReplacesItsOwnFilesAndOthersOnlyWhenForced) {
  Scene scene;
  // The first pack writes the files and the manifest the later runs rely on.
  ASSERT_EQ(scene.Pack().Status, 0);
  PackReport again = scene.Pack();
  ASSERT_EQ(again.Status, 0) << again.Err;
  const std::vector<std::string> lines = FileLines(again.Out);
  // Nine lines: the four menu files plus the five pack adds, each now "unchanged".
  ASSERT_EQ(lines.size(), 9u) << again.Out;
  EXPECT_EQ(lines.front(), "unchanged " + scene.Out("ReadMe.txt").string());
  EXPECT_EQ(lines.back(), "unchanged " + scene.Out("autorun.pack").string());

  // A changed source replaces the copy without --force, because the copy still matches what the
  // last pack wrote.
  scene.Dir.Write("menu/ReadMe.txt", "read me, changed\n");
  again = scene.Pack();
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(FileLines(again.Out).at(0), "replaced " + scene.Out("ReadMe.txt").string());
  EXPECT_EQ(ReadFile(scene.Out("ReadMe.txt")), "read me, changed\n");

  scene.Dir.Write("menu/ReadMe.txt", "read me, third\n");
  // Changing the copy itself makes it differ from the manifest, so the next run refuses and leaves
  // it as edited.
  scene.Dir.Write("out/ReadMe.txt", "edited on the stick\n");
  again = scene.Pack();
  EXPECT_EQ(again.Status, 1);
  EXPECT_NE(again.Err.find("ReadMe.txt is there with other content (--force replaces it)"),
            std::string::npos)
      << again.Err;
  EXPECT_EQ(ReadFile(scene.Out("ReadMe.txt")), "edited on the stick\n");
  // With Force the edited copy is replaced by the current source.
  scene.Request.Force = true;
  again = scene.Pack();
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(FileLines(again.Out).at(0), "replaced " + scene.Out("ReadMe.txt").string());
  EXPECT_EQ(ReadFile(scene.Out("ReadMe.txt")), "read me, third\n");
}

// Only a manifest of pack's own vouches for the files in the way: a file of that name that is
// no manifest, or one listing another content, leaves them to --force; the menu folder's own
// file of that name is never copied.
TEST(Pack, OnlyAManifestOfPacksOwnLetsFilesBeReplaced) {
  struct Row {
    const char* Name;
    std::string Manifest;
    int Status;
  };
  // Each row leaves ReadMe.txt in the way with content the pack would change, and expects a
  // refusal that leaves it untouched.
  const Row rows[] = {
      {"no manifest", "", 1},
      {"a file that is no manifest", "my notes\n", 1},
      {"a manifest of another content", "autorun pack manifest 1\n8:0000000000000000 ReadMe.txt\n",
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Scene scene;
    // A file named autorun.pack in the menu folder, which must not be copied over pack's manifest.
    scene.Dir.Write("menu/autorun.pack", "the author's own\n");
    scene.Dir.Write("out/ReadMe.txt", "read me, old\n");
    if (!row.Manifest.empty()) scene.Dir.Write("out/autorun.pack", row.Manifest);
    const PackReport report = scene.Pack();
    EXPECT_EQ(report.Status, row.Status) << report.Err;
    EXPECT_EQ(ReadFile(scene.Out("ReadMe.txt")), "read me, old\n");
  }
  Scene scene;
  scene.Dir.Write("menu/autorun.pack", "the author's own\n");
  ASSERT_EQ(scene.Pack().Status, 0);
  // The manifest in the output starts with pack's own header, so the menu's file of that name was
  // not copied.
  EXPECT_EQ(ReadFile(scene.Out("autorun.pack")).rfind("autorun pack manifest 1\n", 0), 0u);
}

// Pack checks the folder as it will be on the stick, with both launchers beside the menu, and
// lists the files the menu names nowhere.
TEST(Pack, ChecksTheFolderAsOnTheStickAndNotesFilesTheMenuNeverNames) {
  Scene scene;
  std::string menu = MenuText;
  // 11 is the length of "ProgCount=1", so exactly that entry becomes "ProgCount=3".
  menu.replace(menu.find("ProgCount=1"), 11, "ProgCount=3");
  menu +=
      "[Prog_2]\r\nX=0\r\nY=32\r\nWidth=20\r\nHeight=10\r\nButtonText=Setup\r\n"
      "ExePath=setup.exe\r\n"
      "[Prog_3]\r\nX=30\r\nY=32\r\nWidth=20\r\nHeight=10\r\nButtonText=Tools\r\n"
      "ExePath=tools\r\n";
  scene.Dir.Write("menu/menu.sfa", menu);
  // setup.exe and the tools folder are named by the new programs, so only extra/notes.txt and
  // old.bmp are left for the note.
  scene.Dir.Write("menu/setup.exe", "MZ");
  scene.Dir.Write("menu/tools/a.txt", "a");
  scene.Dir.Write("menu/extra/notes.txt", "n");
  scene.Dir.Write("menu/old.bmp", "b");
  const PackReport report = scene.Pack();
  EXPECT_EQ(report.Status, 0) << report.Out << report.Err;
  EXPECT_NE(report.Out.find("this folder serves both systems"), std::string::npos) << report.Out;
  // The note lists the unnamed files sorted, with forward slashes.
  EXPECT_NE(report.Err.find("pack: note: the menu names none of these files (a program it starts "
                            "may still use them): extra/notes.txt, old.bmp\n"),
            std::string::npos)
      << report.Err;
}

TEST(Pack, RefusalListsTheFindings) {
  Scene scene;
  // Same error as the "check errors refuse" row; here the findings themselves are checked.
  fs::remove(scene.Menu("back.bmp"));
  const PackReport report = scene.Pack();
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Out.find(":4: error: Background 'back.bmp' is not there"), std::string::npos)
      << report.Out;
  EXPECT_NE(report.Out.find("1 error"), std::string::npos) << report.Out;
  // A refusal at the check stage never creates the output folder.
  EXPECT_FALSE(fs::exists(scene.Out()));
}

#ifdef _WIN32
// Windows keeps no run bits: the Linux launcher and the scripts get a note with the remedy,
// the other files none.
TEST(Pack, OnWindowsTheLinuxLauncherAndScriptsGetANoteOfTheirRunBits) {
  // setup.sh is a copied script, ReadMe.txt a plain file; only the launcher and the script may
  // draw a note.
  Scene scene;
  scene.Dir.Write("menu/tools/setup.sh", "#!/bin/sh\n");
  const auto report = scene.Pack();
  ASSERT_EQ(report.Status, 0) << report.Err;
  for (const char* name : {"autorun needs its run bit", "setup.sh needs its run bit"})
    EXPECT_NE(report.Err.find(name), std::string::npos) << report.Err;
  EXPECT_NE(report.Err.find("chmod +x"), std::string::npos) << report.Err;
  EXPECT_EQ(report.Err.find("ReadMe.txt needs"), std::string::npos) << report.Err;
}
#endif

#ifndef _WIN32

// The tool folder's Linux launcher is made owner read and write only, so any run bits on the copy
// must come from pack.
TEST(Pack, TheLinuxLauncherGetsRunBitsAndCopiesKeepTheirs) {
  Scene scene;
  fs::permissions(scene.Dir.Path() / "bin" / "autorun",
                  fs::perms::owner_read | fs::perms::owner_write);
  scene.Dir.Write("menu/tools/setup.sh", "#!/bin/sh\n");
  // The script's own bits, owner all plus group read and run, must survive the copy unchanged.
  fs::permissions(scene.Menu("tools/setup.sh"),
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_EQ(scene.Pack().Status, 0);
  const auto perms = [&](const char* name) { return fs::status(scene.Out(name)).permissions(); };
  const fs::perms run = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  // All three run bits are set on the launcher, whatever its other bits.
  EXPECT_EQ(perms("autorun") & run, run);
  // autorun.sh gets owner all and read plus run for group and others.
  EXPECT_EQ(perms("autorun.sh"), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  EXPECT_EQ(perms("tools/setup.sh"),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // A plain document gets no run bit.
  EXPECT_EQ(perms("ReadMe.txt") & run, fs::perms::none);
}

// Links: a link to a file inside the folder is copied as that file; one leading out of the
// folder, or to a folder, is left out and said so; nothing is ever written through a link in
// the output folder.
TEST(Pack, LinksAreFollowedOnlyToFilesInsideTheMenuFolder) {
  Scene scene;
  scene.Dir.Write("secret/key.txt", "not for the stick");
  // An absolute link to a file outside the menu folder.
  fs::create_symlink(scene.Dir.Path() / "secret" / "key.txt", scene.Menu("key.txt"));
  // A relative link to a folder outside; escape leads out through "..".
  fs::create_symlink("../secret", scene.Menu("escape"));
  fs::create_symlink("art", scene.Menu("art-again"));
  // A link to a file inside the folder, which pack copies as a plain file under the link's name.
  fs::create_symlink("ReadMe.txt", scene.Menu("Liesmich.txt"));
  // A fifo, so pipe-link points at something that is neither file nor folder.
  ASSERT_EQ(::mkfifo(scene.Menu("pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", scene.Menu("pipe-link"));
  const PackReport report = scene.Pack();
  // Links left out only draw notes; the pack still succeeds.
  EXPECT_EQ(report.Status, 0) << report.Err;
  EXPECT_NE(report.Err.find("key.txt: a link out of the menu folder"), std::string::npos)
      << report.Err;
  EXPECT_NE(report.Err.find("escape: a link out of the menu folder"), std::string::npos);
  EXPECT_NE(report.Err.find("art-again: a link to a folder"), std::string::npos);
  EXPECT_NE(report.Err.find("pipe-link: a link to neither a file nor a folder"), std::string::npos)
      << report.Err;
  EXPECT_FALSE(fs::exists(scene.Out("key.txt")));
  EXPECT_FALSE(fs::exists(scene.Out("escape")));
  EXPECT_FALSE(fs::exists(scene.Out("art-again")));
  EXPECT_FALSE(fs::is_symlink(scene.Out("Liesmich.txt")));
  EXPECT_EQ(ReadFile(scene.Out("Liesmich.txt")), "read me\n");
}

TEST(Pack, WritesNothingThroughALinkInTheOutputFolder) {
  Scene scene;
  fs::create_directories(scene.Dir.Path() / "elsewhere");
  fs::create_directories(scene.Out());
  fs::create_directory_symlink(scene.Dir.Path() / "elsewhere", scene.Out("art"));
  fs::create_symlink(scene.Dir.Path() / "elsewhere" / "readme", scene.Out("ReadMe.txt"));
  scene.Request.Force = true;
  PackReport report = scene.Pack();
  // The folder link refuses the whole run even when forced, and nothing lands in elsewhere.
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Err.find("art is a link, and pack writes through none"), std::string::npos)
      << report.Err;
  EXPECT_TRUE(fs::is_empty(scene.Dir.Path() / "elsewhere"));

  // A link in a file's place is replaced by the file, never written through.
  fs::remove(scene.Out("art"));
  // Force is still on; with the folder link gone, the file link is replaced by a copy of the file.
  report = scene.Pack();
  EXPECT_EQ(report.Status, 0) << report.Err;
  EXPECT_FALSE(fs::is_symlink(scene.Out("ReadMe.txt")));
  EXPECT_EQ(ReadFile(scene.Out("ReadMe.txt")), "read me\n");
  EXPECT_TRUE(fs::is_empty(scene.Dir.Path() / "elsewhere"));
}

// Each name of the output folder, from it.
std::vector<std::string> OutputNames(const Scene& scene) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(scene.Out())) {
    names.push_back(entry.path().lexically_relative(scene.Out()).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Writes beyond a size fail (EFBIG) while it stands, as they do on a full stick.
class FileSizeLimit {
 public:
  // Lowers only the soft limit (rlim_cur) for file size. SIGXFSZ is ignored, since its default
  // action ends the process, so a write past the limit fails with EFBIG instead.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &Old_);
    OldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back both the old limit and the old signal handler, in the scope's exit.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &Old_);
    std::signal(SIGXFSZ, OldHandler_);
  }
  // Copying is deleted so the limit and handler are put back by one object only.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit Old_{};
  void (*OldHandler_)(int) = nullptr;
};

// A Windows launcher that does not fit under the limit, which every other file does.
const std::string LargeWindowsLauncher = "MZ" + std::string(16 * 1024, 'w');
constexpr rlim_t Limit = 12000;

TEST(PackFailure, AFailedWriteLeavesNoStickThatLooksComplete) {
  Scene scene;
  scene.Dir.Write("bin/autorun.exe", LargeWindowsLauncher);
  PackReport report;
  {
    // The block lifts the limit before the checks below read files.
    const FileSizeLimit limit(Limit);
    report = scene.Pack();
  }
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Err.find("autorun.exe: File too large"), std::string::npos) << report.Err;
  EXPECT_NE(report.Err.find("is no complete stick: what this run wrote was taken away again"),
            std::string::npos)
      << report.Err;
  // No "wrote" line is printed when the run was undone.
  EXPECT_TRUE(FileLines(report.Out).empty()) << report.Out;
  EXPECT_FALSE(fs::exists(scene.Out()));
}

TEST(PackFailure, ForceKeepsTheFilesThereUntilTheNewOnesAreKnownToFit) {
  Scene scene;
  ASSERT_EQ(scene.Pack().Status, 0);
  // The whole tree after a good pack, to compare after the failed forced one.
  const std::vector<std::string> before = OutputNames(scene);
  // ReadMe.txt would be replaced under Force; the test checks the old copy is kept, since the
  // larger launcher cannot be written.
  scene.Dir.Write("menu/ReadMe.txt", "read me, changed\n");
  scene.Dir.Write("bin/autorun.exe", LargeWindowsLauncher);
  scene.Request.Force = true;
  PackReport report;
  {
    const FileSizeLimit limit(Limit);
    report = scene.Pack();
  }
  EXPECT_EQ(report.Status, 1);
  EXPECT_EQ(ReadFile(scene.Out("autorun.exe")), WindowsLauncherBytes);
  EXPECT_EQ(ReadFile(scene.Out("ReadMe.txt")), "read me\n");
  EXPECT_EQ(OutputNames(scene), before);
}

TEST(PackFailure, TooLittleSpaceRefusesBeforeWriting) {
  Scene scene;
  // Free space where the scene lives, measured before the large file is made.
  const std::uintmax_t free = fs::space(scene.Dir.Path()).available;
  std::ofstream(scene.Menu("huge.bin")).close();
  // One GiB (1 << 30 bytes) more than is free, in a sparse file, so pack's space estimate must
  // exceed what is available.
  fs::resize_file(scene.Menu("huge.bin"), free + (std::uintmax_t{1} << 30));  // sparse
  PackReport report;
  {
    // Should the copy start all the same, it stops here rather than fill the disk.
    const FileSizeLimit net(1 << 20);
    report = scene.Pack();
  }
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Err.find("bytes free; the files take about"), std::string::npos) << report.Err;
  EXPECT_FALSE(fs::exists(scene.Out()));
}

// What others do to either folder after pack has looked and before it writes.
TEST(PackRace, AFolderSwappedForALinkIsNotWrittenThrough) {
  Scene scene;
  // The art folder exists when pack looks and turns into a link to elsewhere before it writes.
  fs::create_directories(scene.Out("art"));
  fs::create_directories(scene.Dir.Path() / "elsewhere");
  scene.Request.BeforeWriting = [&] {
    fs::remove(scene.Out("art"));
    fs::create_directory_symlink(scene.Dir.Path() / "elsewhere", scene.Out("art"));
  };
  const PackReport report = scene.Pack();
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Err.find("out/art: a link or a file took the place of a folder"),
            std::string::npos)
      << report.Err;
  EXPECT_TRUE(fs::is_empty(scene.Dir.Path() / "elsewhere"));
  EXPECT_FALSE(fs::exists(scene.Out("menu.sfa")));
}

TEST(PackRace, ASourceTurnedIntoALinkIsNotCopied) {
  Scene scene;
  scene.Dir.Write("secret/key.txt", "not for the stick");
  // ReadMe.txt is a plain file when checked and a link to a file outside the menu folder when
  // copied.
  scene.Request.BeforeWriting = [&] {
    fs::remove(scene.Menu("ReadMe.txt"));
    fs::create_symlink(scene.Dir.Path() / "secret" / "key.txt", scene.Menu("ReadMe.txt"));
  };
  const PackReport report = scene.Pack();
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Err.find("ReadMe.txt cannot be read: it is no longer a file"), std::string::npos)
      << report.Err;
  // The run is undone, so the output folder is gone again.
  EXPECT_FALSE(fs::exists(scene.Out()));
}

// Each row writes its files into the menu and expects a refusal with each listed text and no
// output folder.
TEST(PackNames, CaseCollisionsAndNamesWindowsCannotHoldAreRefusedWithTheList) {
  const struct {
    std::vector<const char*> Files;
    std::vector<const char*> Said;
  } rows[] = {
      {{"Data.txt", "data.txt"},
       {"Data.txt and data.txt differ only in case: FAT and exFAT keep one of them"}},
      {{"docs/Guide.txt", "Docs/x.txt"}, {"differ only in case"}},
      {{"con", "aux.txt", "LPT1"},
       {"con: a device's name on Windows", "aux.txt: a device's name on Windows",
        "LPT1: a device's name on Windows"}},
      {{"trail.", "blank "},
       {"trail.: Windows drops its trailing dot or blank", "blank : Windows drops"}},
      {{"a:b", "what?"},
       {"a:b: a character Windows does not take", "what?: a character Windows does not take"}},
  };
  for (const auto& row : rows) {
    // The first file names the row in a failure trace.
    SCOPED_TRACE(row.Files.front());
    Scene scene;
    for (const char* file : row.Files) scene.Dir.Write(std::string("menu/") + file, "x");
    const PackReport report = scene.Pack();
    EXPECT_EQ(report.Status, 1);
    for (const char* said : row.Said) {
      EXPECT_NE(report.Err.find(said), std::string::npos) << report.Err;
    }
    EXPECT_NE(report.Err.find("pack: nothing was written"), std::string::npos);
    EXPECT_FALSE(fs::exists(scene.Out()));
  }
}

// back.bmp becomes a link leading out of the menu folder, so pack leaves it out although the menu
// names it as Background.
TEST(Pack, ALinkTheMenuNeedsThatPackLeavesOutIsAnError) {
  Scene scene;
  fs::create_directories(scene.Dir.Path() / "shared");
  fs::rename(scene.Menu("back.bmp"), scene.Dir.Path() / "shared" / "back.bmp");
  fs::create_symlink("../shared/back.bmp", scene.Menu("back.bmp"));
  PackReport report = scene.Pack();
  EXPECT_EQ(report.Status, 1);
  EXPECT_NE(report.Err.find("back.bmp is its Background in the menu, and pack leaves the link "
                            "out, so the packed menu would miss it (--force packs it all the "
                            "same)"),
            std::string::npos)
      << report.Err;
  EXPECT_FALSE(fs::exists(scene.Out()));
  // Forced, the pack goes ahead and the error becomes a note.
  scene.Request.Force = true;
  report = scene.Pack();
  EXPECT_EQ(report.Status, 0) << report.Err;
  EXPECT_NE(report.Err.find("pack: note: back.bmp is its Background"), std::string::npos);
}

TEST(Pack, NamesWithControlCharactersAreShownEscaped) {
  Scene scene;
  // A name with a newline followed by words that would read like one of pack's "wrote" lines.
  scene.Dir.Write("menu/evil\nwrote fake.txt", "x");
  scene.Dir.Write("menu/\x1b]0;owned\x07.txt", "x");
  // A link to an absent path whose own name is made of control characters.
  fs::create_symlink("/nowhere", scene.Menu("\x1b[2J"));
  const PackReport report = scene.Pack();
  EXPECT_EQ(report.Status, 1);
  EXPECT_EQ(report.Err.find('\x1b'), std::string::npos);
  EXPECT_EQ(report.Err.find("\nwrote fake.txt"), std::string::npos);
  EXPECT_NE(report.Err.find("pack: evil\\nwrote fake.txt: a character Windows does not take"),
            std::string::npos)
      << report.Err;
  EXPECT_NE(report.Err.find("pack: \\u001B]0;owned\\u0007.txt: a character"), std::string::npos);
  EXPECT_NE(report.Err.find("\\u001B[2J: a link to nothing"), std::string::npos);
}

#endif

// autorun.inf: CR LF lines, the label in the menu's own encoding.
// Every shell reads the script alike: one line end, no byte order mark, the plain shell.
TEST(StickScript, IsAPlainShellScriptWithLineFeedsOnly) {
  const std::string_view script = StickScript();
  // The first line is the plain shell's, ending in a line feed with nothing before it.
  EXPECT_EQ(script.substr(0, 10), "#!/bin/sh\n");
  EXPECT_EQ(script.find('\r'), std::string_view::npos);
  EXPECT_EQ(script.back(), '\n');
}

// Each row gives the label, the menu's encoding and the icon; the icon goes into the text as
// given, and open is always autorun.exe here.
TEST(AutorunInf, Text) {
  const struct {
    AutorunInf Inf;
    std::string Expected;
  } rows[] = {
      {{"Disc Menu", teAnsi, "autorun.exe"},
       "[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe\r\nlabel=Disc Menu\r\n"},
      {{"", teAnsi, "art\\disc.ico"}, "[autorun]\r\nopen=autorun.exe\r\nicon=art\\disc.ico\r\n"},
      {{"  Spaced ", teAnsi, "autorun.exe"},
       "[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe\r\nlabel=\"  Spaced \"\r\n"},
      // An 8-bit menu's bytes stay as they are: the code page is the machine's.
      {{"Caf\xE9", teAnsi, "autorun.exe"},
       "[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe\r\nlabel=Caf\xE9\r\n"},
      // A Unicode menu's ASCII name needs no Unicode file.
      {{"Cafe", teUtf8, "autorun.exe"},
       "[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe\r\nlabel=Cafe\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Expected);
    EXPECT_EQ(AutorunInfText(row.Inf), row.Expected);
  }
}

TEST(AutorunInf, AUnicodeNameBeyondAsciiMakesAUtf16FileWithAByteOrderMark) {
  // A UTF-8 label with characters beyond ASCII.
  const std::string text = AutorunInfText({"Men\xC3\xBC \xF0\x9F\x92\xBF", teUtf8, "autorun.exe"});
  // The file starts with the two bytes FF FE, a little-endian byte order mark.
  std::string expected = "\xFF\xFE";
  // Each ASCII character becomes two bytes: itself, then a zero byte.
  for (char c : std::string("[autorun]\r\nopen=autorun.exe\r\nicon=autorun.exe\r\nlabel=Men")) {
    expected += c;
    expected += '\0';
  }
  // The length is given because the literal holds zero bytes, which would end a string built from
  // a plain char pointer.
  expected += std::string("\xFC\0 \0\x3D\xD8\xBF\xDC\r\0\n\0", 12);
  EXPECT_EQ(text, expected);
}

TEST(AutorunInf, IconIsTheMenusWhenItLiesInTheFolderElseTheLaunchers) {
  // The folder stands in for the menu folder: two icons, and a PNG file under an icon-free name.
  TempDir dir;
  dir.Write("art/disc.ico", "icon");
  dir.Write("top.ico", "icon");
  // The PNG signature, so the file is recognised by content, whatever its name.
  dir.Write("face.png", std::string("\x89PNG\r\n\x1A\n", 8) + "rest");
  const struct {
    const char* MenuIcon;
    const char* Expected;
  } rows[] = {
      {"top.ico", "top.ico"},
      {"art/disc.ico", "art\\disc.ico"},
      {"art\\disc.ico", "art\\disc.ico"},
      {"", "autorun.exe"},
      {"face.png", "autorun.exe"},  // the drive's icon cannot be a PNG
      {"missing.ico", "autorun.exe"},
      {"art", "autorun.exe"},
      {"../top.ico", "autorun.exe"},
      {"art/../../x.ico", "autorun.exe"},
      {"/top.ico", "autorun.exe"},
      {"C:\\top.ico", "autorun.exe"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.MenuIcon);
    // A menu icon is kept only when it is a relative path to an icon file inside the folder, with
    // slashes turned into backslashes; a folder, an absent file, a PNG, a path that climbs out, an
    // absolute or drive path, and an empty name all give autorun.exe.
    EXPECT_EQ(AutorunInfIcon(row.MenuIcon, dir.Path()), row.Expected);
  }
}
