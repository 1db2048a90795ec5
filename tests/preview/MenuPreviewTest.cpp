// The live preview on the headless platform: a change on disc rebuilds the window and tells
// check's findings, a file that cannot be read is told and recovered from, a click tells
// what the launcher would open and opens nothing, and the outline key draws the outlines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "preview/MenuPreview.h"
#include "preview/Outlines.h"
#include "preview/PreviewPlatform.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

constexpr std::uint32_t Blue = 0x3060C0;
constexpr std::uint32_t Red = 0xC03020;

// One button; extra keys for [Main] and for the entry.
std::string Menu(const std::string& main = "", const std::string& entry = "",
                 const std::string& background = "back.bmp") {
  return "[Main]\nBackground=" + background + "\nProgCount=1\n" + main +
         "[Prog_1]\nX=10\nY=10\nWidth=80\nHeight=30\nButtonText=Setup\n"
         "ExePath=setup.exe\nExeCommandLine=/quiet\n" +
         entry;
}

// A preview of a menu in a fresh folder, on a headless desktop; steps run while it waits.
class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest() {
    headless.SetMonitors({TRect{0, 0, 1280, 1024}});
    headless.SetCursorPos(TPoint{-1000, -1000});
    dir.Write("back.bmp", SolidBitmap(200, 100, Blue));
    dir.Write("menu.sfa", Menu());
  }

  std::string Dir() const { return dir.Path().string() + FolderEnd; }

  // The menu's window; none while the menu cannot be loaded.
  WindowId MenuWindow() const {
    for (WindowId window : headless.Windows()) {
      const auto& state = headless.State(window);
      if (state.Visible && state.Kind == WindowKind::Normal) return window;
    }
    return NoWindow;
  }
  std::uint32_t PixelAt(int x, int y) const { return headless.Pixel(MenuWindow(), x, y); }
  TPoint OnScreen(TPoint client) const { return ClientToScreen(headless, MenuWindow(), client); }

  void Then(std::function<void()> step) {
    headless.AddScript([step](HeadlessPlatform&) { step(); });
  }
  void ThenChange(std::function<void()> change) {
    Then([this, change] {
      change();
      headless.ReportFileChange();
    });
  }
  // The last step closes the window; Run returns.
  void RunAndClose() {
    Then([this] {
      ASSERT_NE(MenuWindow(), NoWindow);
      headless.RequestClose(MenuWindow());
    });
    MenuPreview(platform, dir.Path().string(), out).Run();
    EXPECT_EQ(headless.ScriptLeft(), 0u);
  }
  // What was told since the last call.
  std::string Told() {
    std::string told = out.str().substr(toldBefore);
    toldBefore = out.str().size();
    return told;
  }

  TempDir dir;
  HeadlessPlatform headless;
  std::ostringstream out;
  std::size_t toldBefore = 0;
  PreviewPlatform platform{headless, out};
  CurrentPlatformScope current{platform};
};

TEST_F(PreviewTest, AChangedPictureOrMenuRebuildsTheWindowAndTellsTheFindings) {
  Then([this] {
    EXPECT_EQ(PixelAt(150, 80), Blue);
    EXPECT_EQ(headless.WatchedFiles(),
              (std::vector<std::string>{Dir() + "menu.sfa", Dir() + "back.bmp"}));
    const std::string told = Told();
    EXPECT_NE(told.find("menu.sfa:10: error: ExePath 'setup.exe' is not there"), std::string::npos)
        << told;
  });
  ThenChange([this] { dir.Write("back.bmp", SolidBitmap(240, 120, Red)); });
  Then([this] {
    EXPECT_EQ(PixelAt(150, 80), Red);
    EXPECT_EQ(headless.State(MenuWindow()).PixelWidth, 240);
    EXPECT_NE(Told().find("loading " + Dir() + "menu.sfa\n"), std::string::npos);
  });
  // The findings of the new text; a new icon is watched from now on.
  ThenChange([this] {
    dir.Write("setup.exe", "");
    std::filesystem::copy_file(
        std::string(std::getenv("AUTORUN_TEST_DATA")) + "/ico/serenity/serenity.ico",
        dir.Path() / "app.ico");
    dir.Write("menu.sfa", Menu("Icon=app.ico\n", "Captoin=Setup\n"));
  });
  Then([this] {
    const std::string told = Told();
    EXPECT_EQ(told.find("ExePath"), std::string::npos) << told;
    EXPECT_NE(told.find("Captoin"), std::string::npos) << told;
    EXPECT_EQ(headless.WatchedFiles().back(), Dir() + "app.ico");
  });
  RunAndClose();
}

// A file caught while it is being written, or broken: what the launcher would refuse is told
// instead of the window, what it would show (a picture cut short, an empty one) is shown;
// the next change that mends it brings the whole window back.
TEST_F(PreviewTest, AFileCaughtHalfWrittenOrBrokenIsToldAndTheNextChangeRecovers) {
  const std::string picture = SolidBitmap(200, 100, Blue);
  const struct {
    const char* Name;
    std::function<void()> Break;
    bool Refused;
  } cases[] = {
      {"a picture caught half-written",
       [&] { dir.Write("back.bmp", picture.substr(0, picture.size() / 2)); }, false},
      {"a picture caught empty", [&] { dir.Write("back.bmp", ""); }, false},
      {"a picture removed", [&] { std::filesystem::remove(dir.Path() / "back.bmp"); }, true},
      {"a menu naming a missing picture", [&] { dir.Write("menu.sfa", Menu("", "", "none.bmp")); },
       true},
      {"a menu caught half-written", [&] { dir.Write("menu.sfa", Menu().substr(0, 14)); }, true},
      {"an icon that is no icon",
       [&] {
         dir.Write("app.ico", "not an icon");
         dir.Write("menu.sfa", Menu("Icon=app.ico\n"));
       },
       true},
  };
  for (const auto& c : cases) {
    ThenChange(c.Break);
    Then([&] {
      SCOPED_TRACE(c.Name);
      EXPECT_EQ(MenuWindow() == NoWindow, c.Refused);
      const std::string told = Told();
      const bool toldStop = told.find("the launcher would stop here: ") != std::string::npos &&
                            told.find("waiting for the next change") != std::string::npos;
      EXPECT_EQ(toldStop, c.Refused) << told;
    });
    ThenChange([&] {
      dir.Write("back.bmp", picture);
      dir.Write("menu.sfa", Menu());
    });
    Then([&] {
      SCOPED_TRACE(c.Name);
      ASSERT_NE(MenuWindow(), NoWindow);
      EXPECT_EQ(PixelAt(150, 80), Blue);
    });
  }
  RunAndClose();
}

TEST_F(PreviewTest, AMenuThatCannotLoadAtTheStartWaitsForItsFix) {
  std::filesystem::remove(dir.Path() / "back.bmp");
  ThenChange([this] {
    EXPECT_NE(Told().find("the launcher would stop here"), std::string::npos);
    dir.Write("back.bmp", SolidBitmap(200, 100, Blue));
  });
  Then([this] { EXPECT_EQ(PixelAt(150, 80), Blue); });
  RunAndClose();
}

// The launch is told with the file, parameters and folder the launcher would hand the
// desktop; nothing is opened, no folder made current, and the preview stays open although
// the entry asks the launcher to close. The notices are shown.
TEST_F(PreviewTest, AClickTellsWhatWouldBeOpenedAndOpensNothing) {
  // A desktop that reports its own failures, so the launcher hands it even a missing file.
  headless.SetShellReportsOpenFailures(true);
  dir.Write("menu.sfa", Menu("", "PreRunMessage=Insert the disc\n"));
  Then([this] { headless.Click(OnScreen(TPoint{50, 25})); });
  // The notice waits for its OK.
  Then([this] {
    EXPECT_EQ(headless.Windows().size(), 2u);
    headless.PressKey(Keys::VK_RETURN, '\r');
  });
  Then([this] {
    const std::string told = Told();
    EXPECT_NE(told.find("Prog_1 clicked\n"
                        "  the launcher would open: " +
                        Dir() +
                        "setup.exe\n"
                        "  with 1 argument:\n"
                        "    /quiet\n"
                        "  in the folder: " +
                        Dir() +
                        "\n"
                        "  then the launcher would close\n"),
              std::string::npos)
        << told;
    EXPECT_TRUE(headless.ShellRequests().empty());
    EXPECT_TRUE(headless.CurrentDirRequests().empty());
  });
  RunAndClose();
}

// A program named with "/" runs in its own folder, as with "\\", on every system.
TEST_F(PreviewTest, AProgramNamedWithASlashRunsInItsOwnFolder) {
  headless.SetShellReportsOpenFailures(true);
  std::string menu = Menu();
  menu.replace(menu.find("setup.exe"), 9, "sub dir/rec order.exe");
  dir.Write("menu.sfa", menu);
  Then([this] { headless.Click(OnScreen(TPoint{50, 25})); });
  Then([this] {
    const std::string told = Told();
    EXPECT_NE(told.find("  in the folder: " + Dir() + "sub dir/\n"), std::string::npos) << told;
  });
  RunAndClose();
}

TEST_F(PreviewTest, TheOutlineKeyShowsAndHidesTheOutlinesAcrossReloads) {
  const auto outlined = [this] { return PixelAt(10, 25) == ButtonOutline; };
  Then([&] {
    EXPECT_FALSE(outlined());
    headless.PressKey(PreviewPlatform::OutlineKey);
  });
  Then([&] { EXPECT_TRUE(outlined()); });
  ThenChange([this] { dir.Write("back.bmp", SolidBitmap(200, 100, Red)); });
  Then([&] {
    EXPECT_TRUE(outlined());
    EXPECT_EQ(PixelAt(150, 80), Red);
    headless.PressKey(PreviewPlatform::OutlineKey);
  });
  Then([&] { EXPECT_FALSE(outlined()); });
  RunAndClose();
}

// While the author types in an editor, a reload shows the new window where the author put
// the last one and leaves the focus in the editor; a reload asked from the preview itself
// (F5) keeps the focus there.
TEST_F(PreviewTest, AReloadKeepsThePlaceAndLeavesTheFocusWhereItIs) {
  WindowId editor = NoWindow;
  const TRect moved{30, 40, 230, 140};
  Then([&] {
    headless.SetBounds(MenuWindow(), moved);
    editor = headless.NewWindow(WindowKind::Dialog);
    headless.Show(editor, ShowCommand::Show);
    EXPECT_EQ(headless.ActiveWindow(), editor);
  });
  ThenChange([this] { dir.Write("back.bmp", SolidBitmap(200, 100, Red)); });
  Then([&] {
    EXPECT_EQ(PixelAt(150, 80), Red);
    EXPECT_EQ(headless.Bounds(MenuWindow()), moved);
    EXPECT_EQ(headless.ActiveWindow(), editor);
    headless.Activate(MenuWindow());
    headless.PressKey(PreviewPlatform::ReloadKey);
  });
  Then([&] {
    EXPECT_NE(Told().find("loading"), std::string::npos);
    EXPECT_EQ(headless.Bounds(MenuWindow()), moved);
    EXPECT_EQ(headless.ActiveWindow(), MenuWindow());
  });
  RunAndClose();
}

}  // namespace

namespace {

// The window closed while a click's notice waits ends the preview, as it ends the launcher,
// and nothing is told as opened.
TEST_F(PreviewTest, ClosingTheWindowDuringAClicksNoticeEndsThePreview) {
  dir.Write("menu.sfa", Menu("", "PreRunMessage=Insert the disc\n"));
  Then([this] { headless.Click(OnScreen(TPoint{50, 25})); });
  Then([this] { headless.RequestClose(MenuWindow()); });
  MenuPreview(platform, dir.Path().string(), out).Run();
  EXPECT_EQ(headless.ScriptLeft(), 0u);
  EXPECT_EQ(out.str().find("would open"), std::string::npos) << out.str();
}

}  // namespace

// A click tells the program's arguments as the program receives them, one a line.
TEST(PreviewArguments, EachArgumentStandsOnItsOwnLine) {
  struct Row {
    const char* parameters;
    const char* told;
  };
  const Row rows[] = {
      {"", "  with no arguments\n"},
      {"/opt/My Widget", "  with 2 arguments:\n    /opt/My\n    Widget\n"},
      {R"("/opt/My Widget" "" a\"b)",
       "  with 3 arguments:\n    /opt/My Widget\n    (an empty argument)\n    a\"b\n"},
  };
  HeadlessPlatform headless;
  for (const Row& row : rows) {
    std::ostringstream out;
    PreviewPlatform platform(headless, out);
    platform.Host().ShellOpen("prog", row.parameters, "dir/");
    EXPECT_EQ(out.str(), std::string("  the launcher would open: prog\n") + row.told +
                             "  in the folder: dir/\n")
        << row.parameters;
  }
}
