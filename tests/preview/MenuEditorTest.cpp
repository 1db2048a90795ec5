// preview --edit on the headless platform: each gesture checked against the menu file's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/headless/HeadlessPlatform.h"
#include "preview/MenuEditor.h"
#include "preview/MenuPreview.h"
#include "preview/Outlines.h"
#include "preview/PreviewPlatform.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

constexpr std::uint32_t Blue = 0x3060C0;

// One button at 10,10, 80 x 30 (its right edge at 90, its bottom at 40), on 200 x 100.
// Comments, case, CR LF line ends and a quoted value that the writes must keep.
std::string Menu(const std::string& x = "10", const std::string& y = "10",
                 const std::string& width = "80", const std::string& height = "30") {
  // Menu() is the file as written. An edit's expected file is Menu with only the edited values, so
  // a write that touched anything else fails the comparison: the comments, "x = " in lower case,
  // the quotes around Y, the CR LF ends or Prog_2's lines.
  return "; my menu\r\n[Main]\r\nBackground=back.bmp\r\nProgCount=2\r\n\r\n[prog_1]\r\n"
         "; where\r\nx = " +
         x + "\r\nY=\"" + y + "\"\r\nWidth=" + width + "\r\nHeight=" + height +
         "\r\nButtonText=Setup\r\nExePath=setup.exe\r\n[Prog_2]\r\nX=150\r\nY=60\r\n"
         "Width=40\r\nHeight=30\r\nButtonText=Two\r\n";
}

// Read in binary so the CR LF ends reach the comparison unchanged.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), {}};
}

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    headless.SetMonitors({TRect{0, 0, 1280, 1024}});
    // The pointer starts far off the only monitor, so no button is hovered before a step moves it.
    headless.SetCursorPos(TPoint{-1000, -1000});
    dir.Write("back.bmp", SolidBitmap(200, 100, Blue));
    dir.Write("menu.sfa", Menu());
  }

  // Gives the first visible window of kind Normal, so windows of other kinds are passed over, or
  // NoWindow when there is none.
  WindowId MenuWindow() const {
    for (WindowId window : headless.Windows()) {
      const auto& state = headless.State(window);
      if (state.Visible && state.Kind == WindowKind::Normal) return window;
    }
    return NoWindow;
  }
  TPoint OnScreen(TPoint client) const { return ClientToScreen(headless, MenuWindow(), client); }
  std::string Title() const { return headless.State(MenuWindow()).Caption; }
  std::string MenuFile() const { return FileText(dir.Path() / "menu.sfa"); }

  void Drag(TPoint from, TPoint to) {
    headless.MoveMouse(OnScreen(from));
    headless.PressMouse();
    // The midpoint gives the editor a move while the button is held, before the last one; from
    // 50,25 to 70,47 it passes 60,36.
    headless.MoveMouse(OnScreen({(from.X + to.X) / 2, (from.Y + to.Y) / 2}));
    headless.MoveMouse(OnScreen(to));
    headless.ReleaseMouse();
  }

  void Then(std::function<void()> step) {
    headless.AddScript([step](HeadlessPlatform&) { step(); });
  }
  void RunAndClose() {
    Then([this] { headless.RequestClose(MenuWindow()); });
    // The true argument opens the preview for editing. The close request queued last makes Run
    // return, and ScriptLeft then confirms every step ran.
    MenuPreview(platform, dir.Path().string(), out, true).Run();
    EXPECT_EQ(headless.ScriptLeft(), 0u);
  }

  TempDir dir;
  HeadlessPlatform headless;
  std::ostringstream out;
  PreviewPlatform platform{headless, out};
  CurrentPlatformScope current{platform};
};

TEST_F(EditorTest, ADragMovesTheButtonAndWritesOnlyItsPlace) {
  Then([this] {
    EXPECT_EQ(Title(), "editing: click a button or press Tab");
    // Starting inside the button, the drag moves it 20 right and 22 down: x goes from 10 to 30 and
    // Y from 10 to 32.
    Drag({50, 25}, {70, 47});
  });
  Then([this] {
    EXPECT_EQ(MenuFile(), Menu("30", "32"));
    EXPECT_EQ(Title(), "Prog_1  30, 32, 80 x 30");
    // The button is drawn at its new place, selected.
    EXPECT_EQ(headless.Pixel(MenuWindow(), 30, 40), SelectedOutline);
    // Nothing was clicked, launched or shown.
    EXPECT_EQ(out.str().find("clicked"), std::string::npos) << out.str();
    EXPECT_EQ(headless.Windows().size(), 1u);
  });
  RunAndClose();
}

TEST_F(EditorTest, AnEdgeOrCornerDragResizesTheButton) {
  const struct {
    const char* name;
    TPoint grab;
    PointerShape shape;
    std::string x, y, width, height;
  } rows[] = {
      {"left", {10, 25}, PointerShape::SizeWestEast, "5", "10", "85", "30"},
      {"right", {89, 25}, PointerShape::SizeWestEast, "10", "10", "85", "30"},
      {"top", {50, 10}, PointerShape::SizeNorthSouth, "10", "5", "80", "35"},
      {"bottom", {50, 39}, PointerShape::SizeNorthSouth, "10", "10", "80", "35"},
      {"top left", {10, 10}, PointerShape::SizeNorthWest, "5", "5", "85", "35"},
      {"top right", {89, 10}, PointerShape::SizeNorthEast, "10", "5", "85", "35"},
      {"bottom left", {10, 39}, PointerShape::SizeNorthEast, "5", "10", "85", "35"},
      {"bottom right", {89, 39}, PointerShape::SizeNorthWest, "10", "10", "85", "35"},
      {"the middle moves", {50, 25}, PointerShape::Move, "15", "15", "80", "30"},
  };
  for (const auto& row : rows) {
    // Rows are captured by reference; the array outlives RunAndClose, which runs every step.
    Then([this] {
      // Each row starts from the unedited file; reporting the change reloads it, dropping the
      // previous row's resize.
      dir.Write("menu.sfa", Menu());
      headless.ReportFileChange();
    });
    Then([this, &row] {
      headless.MoveMouse(OnScreen(row.grab));
      // Away from the middle, towards the outside, by 5 pixels each way.
      const int dx = row.grab.X < 30 ? -5 : 5;
      const int dy = row.grab.Y < 20 ? -5 : 5;
      Drag(row.grab, {row.grab.X + dx, row.grab.Y + dy});
    });
    Then([this, &row] {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(headless.State(MenuWindow()).Cursor, row.shape);
      EXPECT_EQ(MenuFile(), Menu(row.x, row.y, row.width, row.height));
    });
  }
  RunAndClose();
}

TEST_F(EditorTest, KeysSelectNudgeResizeUndoAndRedo) {
  // Plain arrows move by 1 and Shift arrows by 10; Alt makes them resize instead. Ctrl+Z undoes,
  // while Ctrl+Y and Ctrl+Shift+Z redo: after the undos leave height 30, Ctrl+Y gives 40 and
  // Ctrl+Shift+Z gives 39, and then the redo stack is empty.
  const struct {
    int key;
    unsigned shift;
    std::string x, y, width, height;
  } steps[] = {
      {Keys::VK_RIGHT, 0, "11", "10", "80", "30"},
      {Keys::VK_DOWN, ssShift, "11", "20", "80", "30"},
      {Keys::VK_LEFT, ssShift, "1", "20", "80", "30"},
      {Keys::VK_UP, 0, "1", "19", "80", "30"},
      {Keys::VK_RIGHT, ssAlt, "1", "19", "81", "30"},
      {Keys::VK_DOWN, ssAlt | ssShift, "1", "19", "81", "40"},
      {Keys::VK_UP, ssAlt, "1", "19", "81", "39"},
      {'Z', ssCtrl, "1", "19", "81", "40"},
      {'Z', ssCtrl, "1", "19", "81", "30"},
      {'Y', ssCtrl, "1", "19", "81", "40"},
      {'Z', ssCtrl | ssShift, "1", "19", "81", "39"},
      {'Y', ssCtrl, "1", "19", "81", "39"},  // nothing left to redo
  };
  // Tab with nothing selected selects the first entry.
  Then([this] { headless.PressKey(Keys::VK_TAB); });
  Then([this] { EXPECT_EQ(Title(), "Prog_1  10, 10, 80 x 30"); });
  for (const auto& step : steps) {
    Then([this, &step] { headless.PressKey(step.key, 0, step.shift); });
    Then([this, &step] {
      SCOPED_TRACE(std::to_string(step.key) + " " + std::to_string(step.shift));
      EXPECT_EQ(MenuFile(), Menu(step.x, step.y, step.width, step.height));
      EXPECT_EQ(Title(),
                "Prog_1  " + step.x + ", " + step.y + ", " + step.width + " x " + step.height);
    });
  }
  // Tab goes on to the next entry and round; Enter clicks nothing.
  Then([this] {
    headless.PressKey(Keys::VK_TAB);
    // From Prog_1, Tab goes to Prog_2, and Enter on a selected button must not click it.
    headless.PressKey(Keys::VK_RETURN, '\r');
  });
  Then([this] {
    EXPECT_EQ(Title(), "Prog_2  150, 60, 40 x 30");
    EXPECT_EQ(out.str().find("clicked"), std::string::npos) << out.str();
    headless.PressKey(Keys::VK_TAB);
  });
  // Tab from the last entry wraps to Prog_1, which still has the values the keys left.
  Then([this] { EXPECT_EQ(Title(), "Prog_1  1, 19, 81 x 39"); });
  RunAndClose();
}

TEST_F(EditorTest, AClickOnThePictureAwayFromTheButtonsSelectsNothing) {
  Then([this] { headless.Click(OnScreen({50, 25})); });
  Then([this] {
    EXPECT_EQ(Title(), "Prog_1  10, 10, 80 x 30");
    // 120,80 is on the picture but outside both buttons (Prog_1 covers 10..89 by 10..39, Prog_2
    // covers 150..189 by 60..89), so the selection clears and the arrow after it changes nothing.
    headless.Click(OnScreen({120, 80}));
  });
  Then([this] {
    EXPECT_EQ(Title(), "editing: click a button or press Tab");
    headless.PressKey(Keys::VK_RIGHT);
  });
  Then([this] { EXPECT_EQ(MenuFile(), Menu()); });
  RunAndClose();
}

// At 192 pixels per inch the window is twice the menu's size; the file keeps the menu's pixels.
TEST_F(EditorTest, OnAScaledWindowTheDragIsDividedBackByTheScale) {
  headless.SetPixelsPerInch(192);
  Then([this] {
    EXPECT_EQ(headless.State(MenuWindow()).PixelWidth, 400);
    // At twice the scale the button covers 20..179 by 20..79 in window pixels. The drag's 40,-20
    // halves to 20,-10, so x goes from 10 to 30 and Y from 10 to 0.
    Drag({100, 50}, {140, 30});
  });
  Then([this] {
    EXPECT_EQ(MenuFile(), Menu("30", "0"));
    headless.MoveMouse(OnScreen({60, 30}));  // the left edge, at the window's pixels
  });
  Then([this] { EXPECT_EQ(headless.State(MenuWindow()).Cursor, PointerShape::SizeWestEast); });
  RunAndClose();
}

// The editor's own write brings no reload; a change made in a text editor meanwhile does, and
// the selection stays.
TEST_F(EditorTest, OwnWritesAreNotReloadedOtherChangesAreAndKeepTheSelection) {
  Then([this] {
    Drag({50, 25}, {60, 25});
    // Reporting the change after the editor's own write must not reload the menu.
    headless.ReportFileChange();
  });
  Then([this] {
    // Searching from 1 passes over a "loading" at the very start of the output, so only a later
    // one counts.
    EXPECT_EQ(out.str().find("loading", 1), std::string::npos) << out.str();
    dir.Write("menu.sfa", Menu("20", "50"));
    headless.ReportFileChange();
  });
  Then([this] {
    EXPECT_NE(out.str().find("loading", 1), std::string::npos) << out.str();
    EXPECT_EQ(Title(), "Prog_1  20, 50, 80 x 30");
    // The reload kept Prog_1 selected, so Right moves it from x 20 to 21.
    headless.PressKey(Keys::VK_RIGHT);
  });
  Then([this] { EXPECT_EQ(MenuFile(), Menu("21", "50")); });
  RunAndClose();
}

#ifndef _WIN32
TEST_F(EditorTest, AReadOnlyMenuIsToldAndKept) {
  namespace fs = std::filesystem;
  const fs::path file = dir.Path() / "menu.sfa";
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Then([this] { Drag({50, 25}, {70, 25}); });
  Then([this] {
    EXPECT_EQ(MenuFile(), Menu());
    // The failure is told on the output and in the title, which keeps the old values.
    EXPECT_NE(out.str().find("not written: cannot write"), std::string::npos) << out.str();
    EXPECT_NE(Title().find("Prog_1  10, 10, 80 x 30  (not written: cannot write"),
              std::string::npos)
        << Title();
    headless.PressKey('Z', 0, ssCtrl);  // nothing to undo
  });
  Then([this] { EXPECT_EQ(MenuFile(), Menu()); });
  RunAndClose();
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}
#endif

}  // namespace
