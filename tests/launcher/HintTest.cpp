// The entries' hints on the headless platform: when the tooltip shows and goes, where it
// shows, and how it looks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/Application.h"
#include "controls/HintWindow.h"
#include "controls/TimerPool.h"
#include "launcher/LauncherWindow.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/ScopedProcess.h"
#include "support/SolidBitmap.h"
#include "support/TempDir.h"

namespace {

// Entries 0 and 1 have hints, 2 has none.
const char HintMenu[] =
    "[Main]\nBackground=back.bmp\nProgCount=3\n"
    "[Prog_1]\nX=10\nY=10\nWidth=100\nHeight=30\nButtonText=One\nHint=Opens one\n"
    "ExePath=e1.txt\nTerminateAfterStart=0\n"
    "[Prog_2]\nX=200\nY=10\nWidth=100\nHeight=30\nButtonText=Two\nHint=Opens two\n"
    "ExePath=e2.txt\nTerminateAfterStart=0\n"
    "[Prog_3]\nX=10\nY=60\nWidth=100\nHeight=30\nButtonText=Three\nExePath=e3.txt\n"
    "TerminateAfterStart=0\n";

constexpr int HoverMs = 500;

// Fixture for the hint tests: each run writes HintMenu into a temporary folder and opens a
// launcher window on the headless platform. It then moves the mouse and advances the virtual
// clock, and reads the hint's state back from form->Hints().
class HintTest : public ::testing::Test {
 public:  // the table's steps drive the fixture
  void SetUp() override {
    platform.SetMonitors({TRect{0, 0, 1280, 1024}});
    // Parks the pointer far off every monitor, so opening the window never starts a hover on a
    // button.
    platform.SetCursorPos(TPoint{-1000, -1000});
    // The executable sits in the temporary folder, so MenuBesideExecutable() finds the menu.sfa
    // and bitmaps written there.
    platform.SetExecutablePath((dir.Path() / "autorun").string());
    dir.Write("back.bmp", SolidBitmap(320, 160, 0x336699));
    for (const char* name : {"e1.txt", "e2.txt", "e3.txt"}) dir.Write(name, "x");
    // Saved so TearDown can restore the working directory if the test changes it.
    startDir = std::filesystem::current_path();
  }
  void TearDown() override {
    // Destroys the application, form and hint window before the directory is restored.
    application.reset();
    std::filesystem::current_path(startDir);
  }

  // The menu must be on disk before CreateForm, which reads it. DriveTimerPoolFrom ties the timer
  // pool to this application, so Wait's clock steps can fire hover timers. The form is shown and
  // messages processed before the first move.
  TLauncherWindow& Open(const std::string& menu = HintMenu) {
    dir.Write("menu.sfa", menu);
    application = std::make_unique<TApplication>();
    DriveTimerPoolFrom(*application);
    form = application->CreateForm<TLauncherWindow>(MenuBesideExecutable());
    form->Show();
    application->ProcessMessages();
    return *form;
  }

  // Tag 0 is TemplateButton itself; later entries' buttons are components of it. An unknown tag
  // gives nullptr.
  TSkinSpeedButton* Button(int tag) {
    if (form->TemplateButton->Tag() == tag) return form->TemplateButton;
    for (int i = 0; i < form->TemplateButton->ComponentCount(); ++i) {
      auto* button = dynamic_cast<TSkinSpeedButton*>(form->TemplateButton->Components(i));
      if (button && button->Tag() == tag) return button;
    }
    return nullptr;
  }

  // The screen point dx, dy from the middle of the entry's button.
  TPoint Over(int entry, int dx = 0, int dy = 0) {
    // Dereferences Button(entry), so entry must exist. For example, entry 0 at X=10, Y=10,
    // Width=100, Height=30 gives client point (60, 25) plus dx, dy, which is then mapped to the
    // screen.
    const TSkinSpeedButton& button = *Button(entry);
    return ClientToScreen(
        platform, form->Handle(),
        {button.Left() + button.Width() / 2 + dx, button.Top() + button.Height() / 2 + dy});
  }

  void MoveTo(TPoint screen) {
    platform.MoveMouse(screen);
    application->ProcessMessages();
  }

  // The virtual clock in the timer's own steps, as the desktop's clock passes.
  void Wait(int ms) {
    // Advances at least ms, rounded up to whole BaseInterval steps; zero or a negative ms advances
    // nothing. Messages are processed after each step, so every timer fires at its own step rather
    // than after one jump.
    for (int passed = 0; passed < ms; passed += TSkinTimerPool::BaseInterval) {
      platform.AdvanceClock(TSkinTimerPool::BaseInterval);
      application->ProcessMessages();
    }
  }

  bool Shown() const { return form->Hints().Showing(); }
  // "" when nothing shows, the same encoding HintCase uses for "no hint".
  std::string ShownText() const { return Shown() ? form->Hints().Window()->Text() : ""; }
  // NoWindow until a hint window has been made.
  WindowId HintWindow() const {
    return form->Hints().Window() ? form->Hints().Window()->Handle() : NoWindow;
  }

  TempDir dir;
  HeadlessPlatform platform;
  // Declared after platform, so it is built after it and destroyed before it.
  ScopedProcess process{platform};
  std::unique_ptr<TApplication> application;
  TLauncherWindow* form = nullptr;
  std::filesystem::path startDir;
};

struct HintCase {
  const char* Name;
  std::function<void(HintTest&)> Steps;
  std::string ShownText;  // empty: no hint shows
};

// Each case opens a fresh window. Afterwards it is reset and the pointer parked again, so no hover
// carries into the next case.
TEST_F(HintTest, ShowsAfterRestAndGoesOnLeaveClickAndKey) {
  const HintCase cases[] = {
      {"a rest shorter than the hover time",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(HoverMs - 50);
       },
       ""},
      {"a rest of the hover time",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(HoverMs);
       },
       "Opens one"},
      {"a move on the button starts the rest again",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(300);
         // A 3-by-1 pixel move inside the same button. 300 + 450 ms exceeds HoverMs in total, yet
         // no hint is expected, so the move must restart the rest.
         t.MoveTo(t.Over(0, 3, 1));
         t.Wait(HoverMs - 50);
       },
       ""},
      {"the rest after a move",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(300);
         t.MoveTo(t.Over(0, 3, 1));
         // 550 ms after the move is past HoverMs on its own.
         t.Wait(HoverMs + 50);
       },
       "Opens one"},
      {"the pointer leaves",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(HoverMs);
         // 200 pixels below the middle of entry 0 (y = 225) is below every button in HintMenu.
         t.MoveTo(t.Over(0, 0, 200));
         t.Wait(HoverMs);
       },
       ""},
      {"a press, and resting on after it",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(HoverMs);
         t.platform.PressMouse();
         t.application->ProcessMessages();
         t.platform.ReleaseMouse();
         t.application->ProcessMessages();
         // Even a rest of twice the hover time after the click is expected to bring no hint back.
         t.Wait(HoverMs * 2);
       },
       ""},
      {"a key",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(HoverMs);
         t.platform.KeyDown(Keys::VK_SHIFT);
         t.application->ProcessMessages();
       },
       ""},
      {"an entry without a hint",
       [](HintTest& t) {
         t.MoveTo(t.Over(2));
         t.Wait(HoverMs * 2);
       },
       ""},
      {"from one button to another",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(HoverMs);
         // Goes straight to entry 1's button, with no stop outside a button.
         t.MoveTo(t.Over(1));
         t.Wait(HoverMs);
       },
       "Opens two"},
      {"moved on to another, not rested yet",
       [](HintTest& t) {
         t.MoveTo(t.Over(0));
         t.Wait(HoverMs);
         t.MoveTo(t.Over(1));
         t.Wait(100);
       },
       ""},
  };
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Open();
    c.Steps(*this);
    EXPECT_EQ(ShownText(), c.ShownText);
    EXPECT_EQ(platform.ActiveWindow(), form->Handle()) << "the hint never takes the focus";
    application.reset();
    platform.SetCursorPos(TPoint{-1000, -1000});
  }
}

TEST_F(HintTest, NothingIsMadeUntilAHintIsNeeded) {
  Open();
  EXPECT_EQ(platform.Windows().size(), 1u);
  // Before any hover, only the menu's window exists and no timer is registered.
  EXPECT_EQ(SkinApplication().TimerPool().Count(), 0);
  MoveTo(Over(2));
  Wait(HoverMs * 2);
  EXPECT_EQ(HintWindow(), NoWindow);
  EXPECT_EQ(platform.Windows().size(), 1u);
}

TEST_F(HintTest, ShowsBelowRightOfThePointerAsAPopupInTheTooltipLook) {
  TooltipStyle style;
  style.BackgroundRgb = 0x203040;
  style.TextRgb = 0xF0E0D0;
  // The platform's tooltip style sets both the colours and the hover delay, so 200 ms suffices
  // here.
  style.HoverMs = 200;
  platform.SetTooltip(style);
  Open();
  const TPoint cursor = Over(0);
  MoveTo(cursor);
  Wait(200);
  ASSERT_TRUE(Shown());
  const HeadlessPlatform::WindowState& state = platform.State(HintWindow());
  EXPECT_EQ(state.Kind, WindowKind::Popup);
  EXPECT_EQ(state.Bounds.Left, cursor.X);
  // The hint's top-left is the pointer moved 20 pixels down.
  EXPECT_EQ(state.Bounds.Top, cursor.Y + 20);
  EXPECT_GT(state.Bounds.Width(), 10);
  const int w = state.Bounds.Width(), h = state.Bounds.Height();
  // The corners and edge midpoints carry the text colour as a one-pixel frame; pixels just inside
  // it carry the background.
  for (TPoint p : {TPoint{0, 0}, TPoint{w - 1, h - 1}, TPoint{w / 2, 0}, TPoint{0, h / 2}})
    EXPECT_EQ(platform.Pixel(HintWindow(), p.X, p.Y), 0xF0E0D0u) << "frame at " << p.X;
  EXPECT_EQ(platform.Pixel(HintWindow(), 1, 1), 0x203040u);
  EXPECT_EQ(platform.Pixel(HintWindow(), w - 2, h - 2), 0x203040u);
}

TEST_F(HintTest, StaysOnTheScreenNearItsRightAndBottomEdges) {
  Open();
  const TPoint cursor = Over(0);
  // The work area ends 30 pixels right of and 25 below the pointer, too little for the hint below
  // it.
  platform.SetWorkArea(TRect{0, 0, cursor.X + 30, cursor.Y + 25});
  MoveTo(cursor);
  Wait(HoverMs);
  ASSERT_TRUE(Shown());
  const TRect bounds = platform.State(HintWindow()).Bounds;
  EXPECT_EQ(bounds.Right, cursor.X + 30);
  EXPECT_EQ(bounds.Bottom, cursor.Y) << "above the pointer where there is no room below";
}

TEST_F(HintTest, LongTextWrapsAtAReadableWidth) {
  std::string menu = HintMenu;
  const std::string longHint(60, 'w');
  // Replaces the 9 characters of "Opens one" with three 60-character words.
  menu.replace(menu.find("Opens one"), 9, longHint + " " + longHint + " " + longHint);
  Open(menu);
  MoveTo(Over(0));
  Wait(HoverMs);
  ASSERT_TRUE(Shown());
  const TRect bounds = platform.State(HintWindow()).Bounds;
  EXPECT_LE(bounds.Width(), 400 + 8);
  EXPECT_GE(bounds.Height(), 3 * 10) << "one line per word";
}

struct PlaceCase {
  const char* Name;
  TPoint Cursor;
  TPoint Expected;
};

// With size 200 x 40 and offset 20: (950, 300) overflows the right edge (1150 > 1000), so x = 1000
// - 200 = 800. (500, 670) would end at 730 > 700, so it goes above: 670 - 40 = 630. A cursor left
// of the area is pulled in to x = 100.
TEST(HintPlace, BelowRightAndKeptInsideTheArea) {
  const TRect area{100, 0, 1000, 700};
  const TPoint size{200, 40};
  const PlaceCase cases[] = {
      {"room everywhere", {500, 300}, {500, 320}},
      {"near the right edge", {950, 300}, {800, 320}},
      {"near the bottom edge", {500, 670}, {500, 630}},
      {"in the bottom-right corner", {990, 690}, {800, 650}},
      {"left of the area", {50, 300}, {100, 320}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(HintPlace(c.Cursor, size, area, 20), c.Expected);
  }
}

}  // namespace
