/*
 * Builds TMenu objects from menu files written into temporary folders and checks the fields read.
 * The areas covered are defaults for a missing file, how ProgCount and section numbers decide the
 * entries, the encoding, per-system and per-language keys, and how the reader's language is
 * chosen. IsWindowsProgram is checked on its own by file extension. The last test swaps in a
 * platform whose host counts file status queries, to show that one load looks at the file only a
 * bounded number of times.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/Menu.h"
#include "platform/HostDecorator.h"
#include "platform/Platform.h"
#include "platform/PlatformDecorator.h"
#include "profile/FontText.h"
#include "support/ScopedProcess.h"
#include "support/TempDir.h"

namespace {

// Paths keep their backslashes and are joined to the menu's folder. BottomContourColor=255 reads
// as clRed, and $00404040 is hexadecimal. Quotes around a whole value are dropped, but quotes
// inside a value stay.
const char FullMenu[] =
    "[Main]\n"
    "AppName=Demo\n"
    "AppTaskName=Demo task\n"
    "Background=pics\\back.bmp\n"
    "Icon=disc.ico\n"
    "ProgCount=2\n"
    "[Prog_1]\n"
    "X=10\nY=20\nWidth=200\nHeight=24\n"
    "ButtonText=&Install\n"
    "FontInfo=Times New Roman,14,B,0,clYellow,204\n"
    "HighlightColor=clLime\nTopContourColor=$00404040\nBottomContourColor=255\n"
    "ExePath=setup\\install.sh\nExeCommandLine=--quiet \"a b\"\n"
    "PreRunMessage=\"  before\"\nAfterRunMessage=after\n"
    "TerminateAfterStart=0\n"
    "[Prog_2]\n"
    "ButtonText=Second\n";

}  // namespace

TEST(Menu, ReadsEveryField) {
  TempDir dir;
  const std::string path = dir.Write("menu.sfa", FullMenu);
  const TMenu menu(path);
  // Dir ends with the folder separator, so joining is plain concatenation.
  const std::string base = dir.Path().string() + FolderEnd;
  EXPECT_EQ(menu.FileName(), path);
  EXPECT_EQ(menu.Dir(), base);
  EXPECT_EQ(menu.AppName(), "Demo");
  EXPECT_EQ(menu.AppTaskName(), "Demo task");
  EXPECT_EQ(menu.Background(), base + "pics\\back.bmp");
  EXPECT_EQ(menu.Icon(), base + "disc.ico");
  EXPECT_EQ(menu.ProgCount(), 2);
  ASSERT_EQ(menu.Items().size(), 2u);

  const TMenuEntry& first = *menu.Item(0);
  EXPECT_EQ(first.X, 10);
  EXPECT_EQ(first.Y, 20);
  EXPECT_EQ(first.Width, 200);
  EXPECT_EQ(first.Height, 24);
  EXPECT_EQ(first.ButtonText, "&Install");
  EXPECT_EQ(FontToString(first.Font), "Times New Roman,14,B,0,clYellow,204");
  EXPECT_EQ(first.HighlightColor, clLime);
  EXPECT_EQ(first.TopContourColor, 0x404040);
  EXPECT_EQ(first.BottomContourColor, clRed);
  EXPECT_EQ(first.ExePath, base + "setup\\install.sh");
  EXPECT_EQ(first.ExeCommandLine, "--quiet \"a b\"");
  EXPECT_EQ(first.PreRunMessage, "  before");
  EXPECT_EQ(first.AfterRunMessage, "after");
  EXPECT_FALSE(first.TerminateAfterStart);

  const TMenuEntry& second = *menu.Item(1);
  EXPECT_EQ(second.ButtonText, "Second");
  // No FontInfo gives the default TFont.
  EXPECT_EQ(FontToString(second.Font), FontToString(TFont()));
  EXPECT_EQ(second.HighlightColor, clBlack);
  // With no ExePath key, the entry's path is the folder itself.
  EXPECT_EQ(second.ExePath, base);
  EXPECT_TRUE(second.TerminateAfterStart);
}

TEST(Menu, MissingFileGivesTheDefaults) {
  TempDir dir;
  // Nothing is written, so every value below is a default. A missing file still yields one entry,
  // and the background falls back to menu.bmp in the folder.
  const TMenu menu((dir.Path() / "menu.sfa").string());
  const std::string base = dir.Path().string() + FolderEnd;
  EXPECT_EQ(menu.Background(), base + "menu.bmp");
  EXPECT_EQ(menu.Icon(), "");
  EXPECT_EQ(menu.AppName(), "");
  EXPECT_EQ(menu.AppTaskName(), "");
  EXPECT_EQ(menu.ProgCount(), 1);
  EXPECT_EQ(menu.Encoding(), teAnsi);
  ASSERT_EQ(menu.Items().size(), 1u);
  const TMenuEntry& entry = *menu.Item(0);
  EXPECT_EQ(entry.X + entry.Y + entry.Width + entry.Height, 0);
  EXPECT_EQ(entry.ButtonText, "");
  EXPECT_EQ(entry.Font.Name(), "MS Sans Serif");
  EXPECT_EQ(entry.Font.Color(), clWindowText);
  EXPECT_EQ(entry.HighlightColor, 0);
  EXPECT_EQ(entry.ExePath, base);
  EXPECT_TRUE(entry.TerminateAfterStart);
}

TEST(Menu, ProgCountDecidesTheEntries) {
  struct Row {
    const char* name;
    const char* file;
    std::size_t entries;
  };
  // A negative count gives no entries. Text that is not a number falls back to the default of 1;
  // this includes "3 ; three", because the comment is not stripped. Blanks around the number are
  // trimmed, and 0x2 is read as hexadecimal.
  const Row rows[] = {
      {"zero", "[Main]\nProgCount=0\n[Prog_1]\nX=1\n", 0},
      {"negative", "[Main]\nProgCount=-5\n", 0},
      {"not a number", "[Main]\nProgCount=two\n", 1},
      {"blanks around it", "[Main]\nProgCount=  3  \n", 3},
      {"comment after it", "[Main]\nProgCount=3 ; three\n", 1},
      {"hexadecimal", "[Main]\nProgCount=0x2\n", 2},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const TMenu menu(dir.Write("menu.sfa", row.file));
    EXPECT_EQ(menu.Items().size(), row.entries) << row.name;
  }
}

TEST(Menu, EntrySectionsAreNumberedFromOneUpToProgCount) {
  TempDir dir;
  // [Prog_0], [Prog_4] beyond the count, and the zero-padded [Prog_02] are all ignored. [prog_3]
  // in lower case matches, so section names compare without case.
  const TMenu menu(
      dir.Write("menu.sfa",
                "[Main]\nProgCount=3\n[Prog_0]\nX=99\n[Prog_1]\nX=1\n[prog_3]\nX=3\n[Prog_4]\nX=4\n"
                "[Prog_02]\nX=2\n"));
  ASSERT_EQ(menu.Items().size(), 3u);
  EXPECT_EQ(menu.Item(0)->X, 1);
  // Entry 2 has no section of its own, so it holds defaults.
  EXPECT_EQ(menu.Item(1)->X, 0);
  EXPECT_EQ(menu.Item(1)->ButtonText, "");
  EXPECT_EQ(menu.Item(2)->X, 3);
}

TEST(Menu, ItemOutOfRangeIsNoEntry) {
  TempDir dir;
  const TMenu menu(dir.Write("menu.sfa", "[Main]\nProgCount=2\n"));
  // Item gives nullptr for any index outside 0 to size-1, down to the most negative int.
  EXPECT_EQ(menu.Item(-1), nullptr);
  EXPECT_EQ(menu.Item(2), nullptr);
  EXPECT_EQ(menu.Item(INT32_MIN), nullptr);
  EXPECT_NE(menu.Item(1), nullptr);
}

TEST(Menu, EmptyIconStaysEmpty) {
  TempDir dir;
  const TMenu menu(dir.Write("menu.sfa", "[Main]\nIcon=\nBackground=\n"));
  // An empty Icon stays empty. An empty Background is joined to the folder and so equals Dir.
  EXPECT_EQ(menu.Icon(), "");
  EXPECT_EQ(menu.Background(), menu.Dir());
}

TEST(Menu, DirOfPathsWithoutADirectoryAndInTheRoot) {
  // A file in the root keeps just the separator as Dir. A bare file name has an empty Dir, so
  // Background is plain menu.bmp.
  EXPECT_EQ(TMenu(std::string(FolderEnd) + "autorun-no-such-menu.sfa").Dir(), FolderEnd);
  const TMenu relative("autorun-no-such-menu.sfa");
  EXPECT_EQ(relative.Dir(), "");
  EXPECT_EQ(relative.Background(), "menu.bmp");
}

TEST(Menu, RecordsTheEncoding) {
  TempDir dir;
  // The byte order mark selects UTF-8 and is not part of the first value. Without it the bytes are
  // kept unchanged and recorded as ANSI.
  const TMenu utf8(dir.Write("a.sfa", "\xEF\xBB\xBF[Main]\nAppName=\xC3\xA9\n"));
  EXPECT_EQ(utf8.Encoding(), teUtf8);
  EXPECT_EQ(utf8.AppName(), "\xC3\xA9");
  const TMenu ansi(dir.Write("b.sfa", "[Main]\nAppName=\xE9\n"));
  EXPECT_EQ(ansi.Encoding(), teAnsi);
  EXPECT_EQ(ansi.AppName(), "\xE9");
}

// A count such as 2147483647 would otherwise build two billion entries.
TEST(Menu, EntriesStopAtTheLimitWhileProgCountKeepsTheValueRead) {
  TempDir dir;
  const TMenu menu(dir.Write("menu.sfa", "[Main]\nProgCount=2147483647\n"));
  EXPECT_EQ(menu.ProgCount(), 2147483647);
  // Entries stop at 65536. The last one kept still has defaults, and index 65536 is out of range.
  EXPECT_EQ(menu.Items().size(), 65536u);
  EXPECT_TRUE(menu.Item(65535)->TerminateAfterStart);
  EXPECT_EQ(menu.Item(65536), nullptr);
}

// An entry's keys for one system take the place of its plain ones there, present even when
// empty; the other system's keys change nothing.
TEST(Menu, SystemKeysTakeThePlaceOfThePlainOnes) {
  struct Row {
    const char* Name;
    const char* Keys;
    TMenuSystem System;
    const char* ExePath;  // relative to the menu's folder
    const char* ExeCommandLine;
    bool Visible;
  };
  // Matching ignores case, order and blanks around key and value. An empty system value still
  // replaces the plain one. Visible is read only with a system suffix, and a value that is not a
  // number leaves the entry shown.
  const Row rows[] = {
      {"plain keys alone", "ExePath=setup.exe\nExeCommandLine=/S\n", msLinux, "setup.exe", "/S",
       true},
      {"plain keys alone, Windows", "ExePath=setup.exe\nExeCommandLine=/S\n", msWindows,
       "setup.exe", "/S", true},
      {"Linux keys on Linux",
       "ExePath=setup.exe\nExePath.Linux=tools/setup.sh\nExeCommandLine=/S\n"
       "ExeCommandLine.Linux=--now\n",
       msLinux, "tools/setup.sh", "--now", true},
      {"Linux keys on Windows",
       "ExePath=setup.exe\nExePath.Linux=tools/setup.sh\nExeCommandLine=/S\n"
       "ExeCommandLine.Linux=--now\n",
       msWindows, "setup.exe", "/S", true},
      {"Windows keys on Windows, in any case and order",
       "exepath.WINDOWS=bin\\setup.exe\nExePath=setup.sh\n ExeCommandLine.Windows = /quiet\n",
       msWindows, "bin\\setup.exe", "/quiet", true},
      {"an empty system value wins",
       "ExePath=setup.exe\nExeCommandLine=/S\nExeCommandLine.Linux=\n", msLinux, "setup.exe", "",
       true},
      {"only the system key", "ExePath.Linux=run.sh\n", msLinux, "run.sh", "", true},
      {"only the other system's key", "ExePath.Linux=run.sh\n", msWindows, "", "", true},
      {"hidden on Linux", "Visible.Linux=0\nVisible.Windows=1\n", msLinux, "", "", false},
      {"hidden on Linux, shown on Windows", "Visible.Linux=0\n", msWindows, "", "", true},
      {"hidden on Windows", "Visible.Windows=0\n", msWindows, "", "", false},
      {"a plain Visible key is no system's", "Visible=0\n", msLinux, "", "", true},
      {"a non-number shows", "Visible.Linux=no\n", msLinux, "", "", true},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const std::string path =
        dir.Write("menu.sfa", std::string("[Main]\nProgCount=1\n[Prog_1]\n") + row.Keys);
    const TMenu menu(path, row.System);
    ASSERT_EQ(menu.Items().size(), 1u) << row.Name;
    const TMenuEntry& entry = *menu.Item(0);
    EXPECT_EQ(entry.ExePath, menu.Dir() + row.ExePath) << row.Name;
    EXPECT_EQ(entry.ExeCommandLine, row.ExeCommandLine) << row.Name;
    EXPECT_EQ(entry.Visible, row.Visible) << row.Name;
  }
}

TEST(Menu, WindowsProgramsAreToldByTheirExtension) {
  struct Row {
    const char* Path;
    bool Windows;
  };
  // The last extension of the last path component decides, compared without case. A trailing
  // separator, an extension inside a folder name, or ".exec" do not count.
  const Row rows[] = {
      {"/disc/setup.exe", true},
      {"/disc/SETUP.EXE", true},
      {"C:\\a\\Install.Msi", true},
      {"run.bat", true},
      {"run.CMD", true},
      {"/disc/edit.com", true},
      {"/disc/setup.sh", false},
      {"/disc/setup.exe.sh", false},
      {"/disc/exe", false},
      {"/disc.exe/setup", false},
      {"/disc/setup.exe/", false},
      {"/disc/.exec", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsWindowsProgram(row.Path), row.Windows) << row.Path;
}

namespace {

// Every value that may be given per language, in German beside the plain one.
const char GermanMenu[] =
    "[Main]\n"
    "AppName=Demo\nAppName.de=Vorführung\n"
    "AppTaskName=Task\nAppTaskName.DE=Aufgabe\n"
    "Background=back.bmp\nBackground.de=back-de.bmp\n"
    "Icon=disc.ico\nIcon.de=disc-de.ico\n"
    "ProgCount=1\n"
    "[Prog_1]\n"
    "X=1\nX.de=2\nY=3\nY.de=4\nWidth=100\nWidth.de=160\nHeight=20\nHeight.de=22\n"
    "ButtonText=&Manual\nButtonText.de=&Handbuch\n"
    "FontInfo=Arial,10,,0,clBlack,0\nFontInfo.de=Arial,9,B,0,clBlack,0\n"
    "HighlightColor=clLime\nHighlightColor.de=clRed\n"
    "TopContourColor=clBlack\nTopContourColor.de=clWhite\n"
    "BottomContourColor=clBlack\nBottomContourColor.de=clWhite\n"
    "ExePath=manual.pdf\nExePath.de=handbuch.pdf\n"
    "ExeCommandLine=/en\nExeCommandLine.de=/de\n"
    "PreRunMessage=Before\nPreRunMessage.de=Vorher\n"
    "AfterRunMessage=After\nAfterRunMessage.de=Nachher\n";

}  // namespace

TEST(Menu, EveryValueIsReadInTheReadersLanguage) {
  TempDir dir;
  const std::string path = dir.Write("menu.sfa", GermanMenu);
  const std::string base = dir.Path().string() + FolderEnd;
  // The preference "de_DE.UTF-8" matches the .de keys; its region and code set do not get in the
  // way.
  const TMenu german(path, msLinux, {"de_DE.UTF-8"});
  EXPECT_EQ(german.AppName(), "Vorführung");
  EXPECT_EQ(german.AppTaskName(), "Aufgabe");
  EXPECT_EQ(german.Background(), base + "back-de.bmp");
  EXPECT_EQ(german.Icon(), base + "disc-de.ico");
  EXPECT_EQ(german.ProgCount(), 1);
  const TMenuEntry& entry = *german.Item(0);
  EXPECT_EQ(entry.X, 2);
  EXPECT_EQ(entry.Y, 4);
  EXPECT_EQ(entry.Width, 160);
  EXPECT_EQ(entry.Height, 22);
  EXPECT_EQ(entry.ButtonText, "&Handbuch");
  EXPECT_EQ(FontToString(entry.Font), "Arial,9,B,0,clBlack,0");
  EXPECT_EQ(entry.HighlightColor, clRed);
  EXPECT_EQ(entry.TopContourColor, clWhite);
  EXPECT_EQ(entry.BottomContourColor, clWhite);
  EXPECT_EQ(entry.ExePath, base + "handbuch.pdf");
  EXPECT_EQ(entry.ExeCommandLine, "/de");
  EXPECT_EQ(entry.PreRunMessage, "Vorher");
  EXPECT_EQ(entry.AfterRunMessage, "Nachher");

  // No preference, French, C, or POSIX followed by English all find no German match, so the plain
  // values are read.
  for (const std::vector<std::string>& others :
       {std::vector<std::string>{}, {"fr_FR"}, {"C"}, {"POSIX", "en"}}) {
    const TMenu plain(path, msLinux, others);
    EXPECT_EQ(plain.AppName(), "Demo");
    EXPECT_EQ(plain.Background(), base + "back.bmp");
    EXPECT_EQ(plain.Item(0)->Width, 100);
    EXPECT_EQ(plain.Item(0)->ButtonText, "&Manual");
    EXPECT_EQ(plain.Item(0)->ExePath, base + "manual.pdf");
  }
}

TEST(Menu, LanguagesInMainLimitAndOrderTheChoice) {
  struct Row {
    const char* name;
    const char* languages;  // [Main] Languages=
    std::vector<std::string> preferences;
    const char* caption;
  };
  // Blanks in the Languages list are trimmed. The first preference found among those offered wins,
  // so fr_CA beats de. With no match, the first offered language is used. If that language has no
  // key, the plain value is used, not the next offered language.
  const Row rows[] = {
      {"no list: the reader's", "", {"fr"}, "Manuel"},
      {"the reader's among those offered", "de, fr", {"fr_CA", "de"}, "Manuel"},
      {"one not offered is passed over", "de,en", {"fr", "de"}, "Handbuch"},
      {"the first offered when the reader's is not", "de,fr", {"it"}, "Handbuch"},
      {"the first offered without any preference", "fr,de", {}, "Manuel"},
      {"the plain key where the offered one has no value", "it,de", {}, "Manual"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const std::string path =
        dir.Write("menu.sfa", std::string("[Main]\nProgCount=1\nLanguages=") + row.languages +
                                  "\n[Prog_1]\nButtonText=Manual\nButtonText.de=Handbuch\n"
                                  "ButtonText.fr=Manuel\n");
    const TMenu menu(path, msLinux, row.preferences);
    EXPECT_EQ(menu.Item(0)->ButtonText, row.caption) << row.name;
  }
}

TEST(Menu, ARunsLanguageComesFromTheToolThenAutorunLangThenTheSystem) {
  ScopedProcess process;
  const auto setAutorunLang = [](const char* value) {
#ifdef _WIN32
    // On Windows, setting the empty string removes the variable, which the unsetenv branch does
    // explicitly elsewhere.
    _putenv_s("AUTORUN_LANG", value);
#else
    if (*value != '\0') {
      setenv("AUTORUN_LANG", value, 1);
    } else {
      unsetenv("AUTORUN_LANG");
    }
#endif
  };
  setAutorunLang("fr");
  EXPECT_EQ(ReaderLanguages(), std::vector<std::string>{"fr"});
  // A language chosen through ChooseReaderLanguage overrides AUTORUN_LANG. Choosing "" clears it,
  // and the variable applies again.
  ChooseReaderLanguage("de");
  EXPECT_EQ(ReaderLanguages(), std::vector<std::string>{"de"});
  ChooseReaderLanguage("");
  EXPECT_EQ(ReaderLanguages(), std::vector<std::string>{"fr"});
  setAutorunLang("");
  // With neither the choice nor the variable set, the host's preferred languages are used.
  EXPECT_EQ(ReaderLanguages(), Platform::Current().Host().PreferredLanguages());

  TempDir dir;
  const std::string path = dir.Write("menu.sfa", GermanMenu);
  ChooseReaderLanguage("de");
  // A TMenu built without a language list takes the reader's languages, here the chosen de.
  EXPECT_EQ(TMenu(path).AppName(), "Vorführung");
}

namespace {

// The current platform with its host's file status queries counted.
class CountingPlatform final : public PlatformDecorator {
 public:
  // Both the base class and Host_ wrap the platform current at construction, so this must be built
  // before the scope swaps in the counter.
  CountingPlatform() : PlatformDecorator(Platform::Current()), Host_(Platform::Current().Host()) {}
  HostServices& Host() override { return Host_; }
  const HostServices& Host() const override { return Host_; }
  int StatusQueries() const { return Host_.Queries; }

 private:
  struct CountingHost final : HostDecorator {
    using HostDecorator::HostDecorator;
    std::optional<FileStatus> QueryFileStatus(const std::string& path) const override {
      ++Queries;
      return HostDecorator::QueryFileStatus(path);
    }
    // mutable because QueryFileStatus is const.
    mutable int Queries = 0;
  };
  CountingHost Host_;
};

// Every entry has both a plain and a German ButtonText, so a German load reads language variants
// throughout the file.
std::string MenuWithEntries(int count) {
  std::string text =
      "[Main]\nAppName=Demo\nAppName.de=Demo\nProgCount=" + std::to_string(count) + "\n";
  for (int n = 1; n <= count; ++n)
    text += "[Prog_" + std::to_string(n) + "]\nButtonText=Entry\nButtonText.de=Eintrag\n";
  return text;
}

}  // namespace

// Each look at the file is a round trip to the system (a server's, under Wine): a load looks
// once, however many values and language variants it reads.
TEST(Menu, ALoadLooksAtTheFileOnceWhateverItReads) {
  CountingPlatform counting;
  CurrentPlatformScope scope(counting);
  TempDir dir;
  // The same bound of 2 holds for 1 and 40 entries, so queries do not grow with the size of the
  // menu.
  for (const int entries : {1, 40}) {
    const std::string path = dir.Write("menu.sfa", MenuWithEntries(entries));
    // Taken after Write, so only the load's queries are counted.
    const int before = counting.StatusQueries();
    const TMenu menu(path, ThisMenuSystem(), {"de-DE", "en-US"});
    EXPECT_EQ(menu.Item(0)->ButtonText, "Eintrag");
    EXPECT_LE(counting.StatusQueries() - before, 2) << entries << " entries";
  }
}
