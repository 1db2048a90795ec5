// The keyboard focus among the launcher's entries on the headless platform: the keys that
// move it, the keys that click through it, the cue, and how the mouse and notices share it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MessageForm.h"
#include "launcher/EntryFocus.h"
#include "launcher/LauncherWindow.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/ScopedProcess.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

// Entries 0 1 / 3 4 on a grid; 2 is hidden on both systems, 5 has no size.
const char GridMenu[] =
    "[Main]\nBackground=back.bmp\nProgCount=6\n"
    "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=30\nButtonText=&One\nExePath=e1.txt\n"
    "TerminateAfterStart=0\n"
    "[Prog_2]\nX=200\nY=10\nWidth=100\nHeight=30\nButtonText=Two\nExePath=e2.txt\n"
    "TerminateAfterStart=0\n"
    "[Prog_3]\nX=10\nY=60\nWidth=100\nHeight=30\nButtonText=Three\nExePath=e3.txt\n"
    "Visible.Linux=0\nVisible.Windows=0\n"
    "[Prog_4]\nX=10\nY=110\nWidth=100\nHeight=30\nButtonText=Four\nExePath=e4.txt\n"
    "TerminateAfterStart=0\n"
    "[Prog_5]\nX=200\nY=110\nWidth=100\nHeight=30\nButtonText=Five\nExePath=e5.txt\n"
    "TerminateAfterStart=0\n"
    "[Prog_6]\nX=150\nY=60\nWidth=0\nHeight=0\nButtonText=Six\nExePath=e6.txt\n";

// A key to press and the shift state sent with it, which is none by default.
struct Key {
  int Code;
  unsigned Shift = 0;
};

// Opens the launcher on a grid menu in a temporary folder and drives it with key, mouse and script
// events on the headless platform. Messages are processed after each event, so the window has
// reacted before the checks run.
class EntryFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.SetMonitors({TRect{0, 0, 1280, 1024}});
    platform.SetCursorPos(TPoint{-1000, -1000});
    platform.SetExecutablePath((dir.Path() / "autorun").string());
    dir.Write("back.bmp", SolidBitmap(320, 160, 0x336699));
    for (const char* name : {"e1.txt", "e2.txt", "e3.txt", "e4.txt", "e5.txt", "e6.txt"})
      dir.Write(name, "x");
    startDir = std::filesystem::current_path();
  }
  void TearDown() override {
    application.reset();
    std::filesystem::current_path(startDir);
  }

  TLauncherWindow& Open(const std::string& menu = GridMenu) {
    dir.Write("menu.sfa", menu);
    application = std::make_unique<TApplication>();
    // Shell requests pile up on the platform across opens, so the count before this window is kept
    // and Launched reports only what came after. The key-sequence test opens once per row.
    shellBase = platform.ShellRequests().size();
    TLauncherWindow* form = application->CreateForm<TLauncherWindow>(MenuBesideExecutable());
    form->Show();
    application->ProcessMessages();
    return *form;
  }

  // No character is sent with the key, only its code and shift state.
  void Press(const Key& key) {
    platform.PressKey(key.Code, 0, key.Shift);
    application->ProcessMessages();
  }

  // The files the entries of the window opened last opened, by name.
  std::vector<std::string> Launched() const {
    std::vector<std::string> names;
    const auto& requests = platform.ShellRequests();
    for (std::size_t i = shellBase; i < requests.size(); ++i)
      names.push_back(std::filesystem::path(requests[i].File).filename().string());
    return names;
  }

  // Buttons are found by Tag: the template button carries one entry's tag, and the others are
  // components it owns. Returns null when no button has the tag, yet Cued dereferences the result
  // for every index below EntryCount.
  TSkinSpeedButton* Button(TLauncherWindow& form, int tag) {
    if (form.TemplateButton->Tag() == tag) return form.TemplateButton;
    for (int i = 0; i < form.TemplateButton->ComponentCount(); ++i) {
      auto* button = dynamic_cast<TSkinSpeedButton*>(form.TemplateButton->Components(i));
      if (button && button->Tag() == tag) return button;
    }
    return nullptr;
  }

  // The entries whose buttons draw the focus cue.
  std::vector<int> Cued(TLauncherWindow& form) {
    std::vector<int> cued;
    for (int i = 0; i < form.EntryFocus().EntryCount(); ++i)
      if (Button(form, i)->FocusCue()) cued.push_back(i);
    return cued;
  }

  void MoveMouseTo(TLauncherWindow& form, int entry) {
    const TSkinSpeedButton& button = *Button(form, entry);
    // The button's centre in client coordinates, turned into a screen point for the mouse.
    const TPoint client{button.Left() + button.Width() / 2, button.Top() + button.Height() / 2};
    platform.MoveMouse(ClientToScreen(platform, form.Handle(), client));
    application->ProcessMessages();
  }

  TempDir dir;
  HeadlessPlatform platform;
  ScopedProcess process{platform};
  std::unique_ptr<TApplication> application;
  std::filesystem::path startDir;
  std::size_t shellBase = 0;
};

constexpr int Tab = Keys::VK_TAB;
constexpr int Left = Keys::VK_LEFT;
constexpr int Right = Keys::VK_RIGHT;
constexpr int Up = Keys::VK_UP;
constexpr int Down = Keys::VK_DOWN;
constexpr int Home = Keys::VK_HOME;
constexpr int End = Keys::VK_END;

TEST_F(EntryFocusTest, KeySequencesMoveTheFocusClickAndShowTheCue) {
  struct Row {
    const char* name;
    std::vector<Key> keys;
    int focused;
    bool cue;
    std::vector<std::string> launched;
  };
  // On the grid 0 1 / 3 4, with 2 hidden and 5 zero-sized, Tab cycles 0 → 1 → 3 → 4 → 0 and
  // Shift+Tab from 0 wraps to 4. Down from 0 lands on 3, and End, Up, Left returns to 0. Ctrl+Tab
  // neither moves the focus nor shows the cue.
  const std::vector<Row> rows = {
      {"at start: the first entry, no cue", {}, 0, false, {}},
      {"Tab: the next entry", {{Tab}}, 1, true, {}},
      {"Tab skips the hidden entry", {{Tab}, {Tab}}, 3, true, {}},
      {"Tab wraps past the zero-size entry", {{Tab}, {Tab}, {Tab}, {Tab}}, 0, true, {}},
      {"Shift+Tab wraps backwards", {{Tab, ssShift}}, 4, true, {}},
      {"Shift+Tab back", {{Tab}, {Tab}, {Tab, ssShift}}, 1, true, {}},
      {"End: the last focusable entry", {{End}}, 4, true, {}},
      {"Home: the first", {{End}, {Home}}, 0, true, {}},
      {"Right", {{Right}}, 1, true, {}},
      {"Down passes the hidden entry", {{Down}}, 3, true, {}},
      {"Right then Down", {{Right}, {Down}}, 4, true, {}},
      {"Down then Right", {{Down}, {Right}}, 4, true, {}},
      {"Up and Left come back", {{End}, {Up}, {Left}}, 0, true, {}},
      {"an arrow with nothing that way stays", {{Left}, {Up}}, 0, true, {}},
      {"Alt shows the cue", {{Keys::VK_MENU}}, 0, true, {}},
      {"Enter clicks the focused entry", {{Tab}, {Keys::VK_RETURN}}, 1, true, {"e2.txt"}},
      {"Space clicks without showing the cue", {{Keys::VK_SPACE}}, 0, false, {"e1.txt"}},
      {"Enter after End", {{End}, {Keys::VK_RETURN}}, 4, true, {"e5.txt"}},
      {"Ctrl+Tab is no focus key", {{Tab, ssCtrl}}, 0, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row opens a new window, so it starts from entry 0 with no cue and its own launch count.
    TLauncherWindow& form = Open();
    for (const Key& key : row.keys) Press(key);
    EXPECT_EQ(form.EntryFocus().Focused(), row.focused);
    EXPECT_EQ(form.EntryFocus().CueShown(), row.cue);
    // When the cue is shown, only the focused entry's button draws it.
    EXPECT_EQ(Cued(form), row.cue ? std::vector<int>{row.focused} : std::vector<int>{});
    EXPECT_EQ(Launched(), row.launched);
  }
}

TEST_F(EntryFocusTest, TheAcceleratorStillClicksAndMovesTheFocus) {
  TLauncherWindow& form = Open();
  Press({Tab});
  // Alt+O is One's accelerator: it launches entry 0 and pulls the focus and cue back from entry 1.
  platform.PressKey('O', U'o', ssAlt);
  application->ProcessMessages();
  EXPECT_EQ(Launched(), std::vector<std::string>{"e1.txt"});
  EXPECT_EQ(form.EntryFocus().Focused(), 0);
  EXPECT_EQ(Cued(form), std::vector<int>{0});
}

TEST_F(EntryFocusTest, SpaceClicksOnReleaseWithThePressedLookWhileDown) {
  TLauncherWindow& form = Open();
  // Space down only presses the button; the launch waits for the release.
  platform.KeyDown(Keys::VK_SPACE);
  application->ProcessMessages();
  EXPECT_EQ(Button(form, 0)->State(), bsDown);
  EXPECT_TRUE(Launched().empty());
  platform.KeyUp(Keys::VK_SPACE);
  application->ProcessMessages();
  EXPECT_EQ(Launched(), std::vector<std::string>{"e1.txt"});
  EXPECT_EQ(Button(form, 0)->State(), bsUp);
}

TEST_F(EntryFocusTest, AHeldKeyClicksOnce) {
  for (const int key : {Keys::VK_SPACE, Keys::VK_RETURN}) {
    SCOPED_TRACE(key);
    Open();
    platform.KeyDown(key);
    // The key is held with three repeats, then released, and the result is one launch. Each pass
    // reopens the window, so Launched counts only this key's launches.
    for (int i = 0; i < 3; ++i) platform.KeyDown(key, 0, true);
    platform.KeyUp(key);
    application->ProcessMessages();
    EXPECT_EQ(Launched(), std::vector<std::string>{"e1.txt"});
  }
}

TEST_F(EntryFocusTest, AMoveWhileSpaceIsDownGivesThePressUp) {
  TLauncherWindow& form = Open();
  // Moving the focus while Space is down lets the first button up and drops the press, so the
  // release launches nothing.
  platform.KeyDown(Keys::VK_SPACE);
  application->ProcessMessages();
  Press({Tab});
  platform.KeyUp(Keys::VK_SPACE);
  application->ProcessMessages();
  EXPECT_TRUE(Launched().empty());
  EXPECT_EQ(Button(form, 0)->State(), bsUp);
  EXPECT_EQ(form.EntryFocus().Focused(), 1);
}

// The notice opens while Enter is down: the button looks pressed behind it, a repeat of the
// held key does not close it, and once closed the focus is where it was.
TEST_F(EntryFocusTest, TheNoticeOfAKeyboardClickKeepsTheFocusOnItsEntry) {
  std::string menu = GridMenu;
  // Inserting a PreRunMessage line before entry 1's ExePath gives that entry a notice before it
  // runs.
  menu.replace(menu.find("ExePath=e2.txt"), 0, "PreRunMessage=Before\n");
  std::vector<TSkinButtonState> statesBehind;
  std::vector<bool> noticeShown;
  const auto noticeVisible = [] {
    for (TForm* form : TForm::Forms()) {
      auto* notice = dynamic_cast<TMessageForm*>(form);
      if (notice && notice->Visible()) return true;
    }
    return false;
  };
  TLauncherWindow& form = Open(menu);
  // Each script runs once on the platform. The first records entry 1's look and sends a repeated
  // Enter down; the second records whether the notice is still up, then presses Enter to close it.
  platform.AddScript([&](HeadlessPlatform& p) {
    statesBehind.push_back(Button(form, 1)->State());
    p.KeyDown(Keys::VK_RETURN, 0, true);
  });
  platform.AddScript([&](HeadlessPlatform& p) {
    noticeShown.push_back(noticeVisible());
    p.PressKey(Keys::VK_RETURN, '\r');
  });
  Press({Tab});
  Press({Keys::VK_RETURN});
  application->ProcessMessages();
  EXPECT_EQ(statesBehind, std::vector<TSkinButtonState>{bsDown});
  EXPECT_EQ(noticeShown, std::vector<bool>{true});
  EXPECT_FALSE(noticeVisible());
  EXPECT_EQ(Launched(), std::vector<std::string>{"e2.txt"});
  EXPECT_EQ(form.EntryFocus().Focused(), 1);
  EXPECT_EQ(Cued(form), std::vector<int>{1});
  EXPECT_EQ(Button(form, 1)->State(), bsUp);
}

TEST_F(EntryFocusTest, AMouseClickMovesTheFocusAndHoverShowsBesideIt) {
  TLauncherWindow& form = Open();
  Press({Tab});
  // Hover makes entry 3 hot with the mouse-over look while the cue stays on the focused entry 1.
  // The click then launches entry 3 and moves the focus and the cue there.
  MoveMouseTo(form, 3);
  EXPECT_EQ(form.EntryFocus().Hot(), 3);
  EXPECT_EQ(Button(form, 3)->State(), bsMouseOver);
  EXPECT_EQ(Cued(form), std::vector<int>{1});
  platform.PressMouse();
  platform.ReleaseMouse();
  application->ProcessMessages();
  EXPECT_EQ(Launched(), std::vector<std::string>{"e4.txt"});
  EXPECT_EQ(form.EntryFocus().Focused(), 3);
  EXPECT_EQ(Cued(form), std::vector<int>{3});
}

TEST_F(EntryFocusTest, ClickByKeyboardTakesTheEnterRoad) {
  TLauncherWindow& form = Open();
  // ClickByKeyboard refuses an entry that cannot take the focus. When it accepts one, it launches
  // at once, with no ProcessMessages, and focuses that entry.
  EXPECT_FALSE(form.EntryFocus().ClickByKeyboard(2));  // hidden
  EXPECT_FALSE(form.EntryFocus().ClickByKeyboard(5));  // no size
  EXPECT_TRUE(form.EntryFocus().ClickByKeyboard(4));
  EXPECT_EQ(Launched(), std::vector<std::string>{"e5.txt"});
  EXPECT_EQ(form.EntryFocus().Focused(), 4);
}

TEST_F(EntryFocusTest, AScreenReaderHearsOfEveryMove) {
  TLauncherWindow& form = Open();
  Press({Tab});
  Press({Tab});
  Press({Tab});  // entry 4; Home goes back to 0
  Press({Home});
  Press({Home});  // no move
  using Move = HeadlessPlatform::FocusMove;
  // Only real moves are reported, by entry: three Tabs give 1, 3, 4, the first Home gives 0, and
  // the second Home gives nothing.
  EXPECT_EQ(platform.FocusMoves(),
            (std::vector<Move>{
                {form.Handle(), 1}, {form.Handle(), 3}, {form.Handle(), 4}, {form.Handle(), 0}}));
}

TEST_F(EntryFocusTest, AWindowWithoutEntriesTakesNoFocus) {
  // With no entries the focus is -1 and no key clicks anything; the template button still exists
  // and draws no cue.
  TLauncherWindow& form = Open("[Main]\nBackground=back.bmp\nProgCount=0\n");
  for (const Key key : {Key{Tab}, Key{Right}, Key{Keys::VK_RETURN}, Key{Keys::VK_SPACE}})
    Press(key);
  EXPECT_EQ(form.EntryFocus().Focused(), -1);
  EXPECT_TRUE(Launched().empty());
  EXPECT_FALSE(form.TemplateButton->FocusCue());
}

// A Tab repaints the button it leaves and the one it enters, nothing else.
TEST_F(EntryFocusTest, ATabPresentsOnlyTheTwoButtons) {
  TLauncherWindow& form = Open();
  // Alt shows the cue first, so its repaint falls inside the count taken as before and only the
  // Tab's own presents are checked.
  Press({Keys::VK_MENU});
  const std::size_t before = platform.State(form.Handle()).Presented.size();
  Press({Tab});
  const std::vector<TRect>& presented = platform.State(form.Handle()).Presented;
  ASSERT_GT(presented.size(), before);
  // Every rect presented after the Tab must be one of these two bounds, and each of them must
  // appear.
  const TRect from = Button(form, 0)->BoundsRect();
  const TRect to = Button(form, 1)->BoundsRect();
  bool sawFrom = false, sawTo = false;
  for (std::size_t i = before; i < presented.size(); ++i) {
    const TRect& rect = presented[i];
    EXPECT_TRUE(rect == from || rect == to)
        << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom;
    sawFrom = sawFrom || rect == from;
    sawTo = sawTo || rect == to;
  }
  EXPECT_TRUE(sawFrom);
  EXPECT_TRUE(sawTo);
}

// The cue differs from the hot look alone and from the idle look, and stays inside the button.
TEST_F(EntryFocusTest, TheCueIsDrawnInsideTheFrame) {
  TLauncherWindow& form = Open();
  const auto pixels = [&] { return platform.State(form.Handle()).Pixels; };
  // pixels copies the window's buffer, so idle and cued are snapshots taken before and after Alt
  // shows the cue.
  const std::vector<std::uint32_t> idle = pixels();
  Press({Keys::VK_MENU});
  const std::vector<std::uint32_t> cued = pixels();
  const HeadlessPlatform::WindowState& state = platform.State(form.Handle());
  const TRect button = Button(form, 0)->BoundsRect();
  int changed = 0;
  for (int y = 0; y < state.PixelHeight; ++y) {
    for (int x = 0; x < state.PixelWidth; ++x) {
      // The buffer is row-major, with PixelWidth pixels per row.
      const std::size_t at = static_cast<std::size_t>(y) * state.PixelWidth + x;
      if (idle[at] == cued[at]) continue;
      ++changed;
      EXPECT_TRUE(x >= button.Left && x < button.Right && y >= button.Top && y < button.Bottom)
          << x << "," << y;
    }
  }
  // More pixels must change than the button's perimeter, 2 × (100 + 30) = 260 here, so the cue is
  // more than a one-pixel outline.
  EXPECT_GT(changed, 2 * (button.Width() + button.Height()));
  // Dots of both colours one pixel inside the frame.
  const std::size_t corner = static_cast<std::size_t>(button.Top + 2) * state.PixelWidth;
  // Two pixels in from the top-left corner, the cue's dots go black then white; the mask ignores
  // the top byte.
  EXPECT_EQ(cued[corner + button.Left + 2] & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(cued[corner + button.Left + 3] & 0xFFFFFF, 0xFFFFFFu);
}

// Entry 0 sits at the left, with 1 up and to the right and 2 down and to the right, both centres
// 10 pixels off 0's centre row. Right is then a tie won by the earlier entry 1, goes to 2 once 1
// is not allowed, and Left finds nothing, giving -1.
TEST(NearestPlace, TiesGoToTheEarlierEntry) {
  const std::vector<TRect> places = {{0, 0, 10, 10}, {20, -10, 30, 0}, {20, 10, 30, 20}};
  EXPECT_EQ(NearestPlace(places, {true, true, true}, 0, Keys::VK_RIGHT), 1);
  EXPECT_EQ(NearestPlace(places, {true, false, true}, 0, Keys::VK_RIGHT), 2);
  EXPECT_EQ(NearestPlace(places, {true, true, true}, 1, Keys::VK_DOWN), 2);
  EXPECT_EQ(NearestPlace(places, {true, true, true}, 0, Keys::VK_LEFT), -1);
}

}  // namespace
